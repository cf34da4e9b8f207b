#pragma once
// For tests of the host side: the stand-in's test interface behind a control
// object, and the record of the calls the host made to the control.

#include <windows.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "standin/StandinTest.h"

namespace standin {

// Null when the object is not the stand-in.
inline Microsoft::WRL::ComPtr<IStandinTest> TestInterfaceOf(IUnknown* control) {
  Microsoft::WRL::ComPtr<IStandinTest> test;
  if (control) control->QueryInterface(kTestInterfaceId, reinterpret_cast<void**>(test.GetAddressOf()));
  return test;
}

// One line a call, "Interface::Method arguments"; the interface queries
// ("IUnknown::QueryInterface ...") are left out unless asked for.
inline std::vector<std::string> RecordedCalls(IStandinTest* test, bool withQueries = true) {
  LONG count = 0;
  test->GetCallCount(&count);
  std::vector<std::string> lines;
  for (LONG i = 0; i < count; ++i) {
    BSTR line = nullptr;
    test->GetCall(i, &line);
    const int n = WideCharToMultiByte(CP_UTF8, 0, line, static_cast<int>(SysStringLen(line)), nullptr, 0, nullptr,
                                      nullptr);
    std::string text(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line, static_cast<int>(SysStringLen(line)), text.data(), n, nullptr, nullptr);
    SysFreeString(line);
    if (withQueries || text.rfind("IUnknown::", 0) != 0) lines.push_back(text);
  }
  return lines;
}

}  // namespace standin
