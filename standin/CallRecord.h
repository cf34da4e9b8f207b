#pragma once
// The ordered record of the calls the host makes to the control: kept in
// memory for in-process tests and, when FOLIANT_STANDIN_TRACE names a file,
// appended to that file one line per call as they happen.

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <vector>

namespace standin {

class TCallRecord {
 public:
  TCallRecord();  // reads the trace file name from the environment
  void Add(std::string line);
  const std::vector<std::string>& Lines() const { return FLines; }
  void Clear() { FLines.clear(); }

 private:
  std::vector<std::string> FLines;
  std::wstring FTraceFile;
};

// Text forms used in record lines.
std::string Utf8(const wchar_t* text, int length = -1);
std::string QuotedText(const wchar_t* text, int length = -1);  // "..." with \" \\ \n escapes; null -> null
std::string VariantText(const VARIANT& value);  // i4:5 bool:-1 bstr:"x" bstr:null empty dispatch ...
std::string RectText(const RECT* rect);         // (l,t,r,b) or null
std::string InterfaceName(REFIID iid);          // well-known names, else {GUID}

}  // namespace standin
