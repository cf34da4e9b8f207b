#pragma once
// Wide strings of OLE automation and their narrow (ANSI code page) form.

#include <windows.h>

#include <oleauto.h>

#include <string>
#include <string_view>

namespace foliant::ui {

// Owns one BSTR.
class TBstr {
 public:
  enum Adopt { adopt };
  TBstr() = default;
  explicit TBstr(std::wstring_view text);
  TBstr(BSTR owned, Adopt) : bstr_(owned) {}
  ~TBstr() { SysFreeString(bstr_); }
  TBstr(const TBstr&) = delete;
  TBstr& operator=(const TBstr&) = delete;

  BSTR Get() const { return bstr_; }
  std::wstring_view View() const { return {bstr_ ? bstr_ : L"", bstr_ ? SysStringLen(bstr_) : 0u}; }

 private:
  BSTR bstr_ = nullptr;
};

// The text in the ANSI code page; characters the code page lacks become its
// default character (no best-fit look-alikes).
std::string WideToAnsi(std::wstring_view text);

}  // namespace foliant::ui
