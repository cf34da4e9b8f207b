// foliant-pack.exe started alone, as a double click in Explorer starts it
// (in a console made for it), or with --window FOLDER: it opens the builder
// window, lets its own console go, and ends with 0 once the window closes.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

#include "base/testing/FileContents.h"
#include "tools/pack/builder/BuilderForm_win.h"
#include "tools/pack/testing/PackRun.h"
#include "ui/testing/WindowWatch.h"

namespace foliant::pack::builder {
namespace {

namespace fs = std::filesystem;

// The texts of the window's children, asked of them (GetWindowText reads
// another process's windows' stored titles only, which a text box's is not).
std::vector<std::wstring> ChildTexts(HWND window) {
  std::vector<std::wstring> texts;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM into) CALLBACK -> BOOL {
        std::wstring text(static_cast<size_t>(SendMessageW(child, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
        text.resize(static_cast<size_t>(
            SendMessageW(child, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
        reinterpret_cast<std::vector<std::wstring>*>(into)->push_back(text);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  return texts;
}

TEST(BuilderProgram, AloneOrWithWindowItOpensTheWindowAndEndsWhenItCloses) {
  const fs::path root = pack::testing::FreshTestFolder("builder-program");
  fs::create_directories(root / "My Book");
  foliant::testing::WriteWholeFile(root / "My Book" / "book.swf", "FWS\x05movie");
  const fs::path tool = std::string("Z:") + FOLIANT_TREE_PACK;
  struct Case {
    const char* what;
    std::wstring args;
    std::wstring shown;  // in one of its fields
  };
  const Case cases[] = {
      {"alone", L"", L"Drop the book's folder on this window, or choose it above."},
      {"--window FOLDER", L" --window \"" + (root / "My Book").wstring() + L"\"", (root / "My Book").wstring()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::wstring command = L"\"" + tool.wstring() + L"\"" + c.args;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                               root.wstring().c_str(), &startup, &process))
        << GetLastError();
    HWND window = nullptr;
    EXPECT_TRUE(ui::testing::WaitFor(
        [&] { return (window = ui::testing::VisibleWindowOf(process.dwProcessId, kBuilderWindowClass)) != nullptr; }));
    if (window) {
      const std::vector<std::wstring> texts = ChildTexts(window);
      EXPECT_NE(std::find(texts.begin(), texts.end(), c.shown), texts.end());
      FreeConsole();
      const bool attached = AttachConsole(process.dwProcessId);
      if (attached) FreeConsole();
      EXPECT_FALSE(attached) << "the console made for the tool is let go";
      PostMessageW(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 0u);
    TerminateProcess(process.hProcess, 9);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace foliant::pack::builder
