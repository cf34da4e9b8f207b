#pragma once
// TWideString owns one BSTR, the length-prefixed wide string of OLE
// automation (Windows only). The empty string is the null BSTR, as OLE
// automation treats them alike.

#include <windows.h>
#include <oleauto.h>

#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace foliant {

class TWideString {
 public:
  TWideString() = default;
  explicit TWideString(std::wstring_view Text) {
    if (Text.empty()) return;
    FBstr = SysAllocStringLen(Text.data(), static_cast<UINT>(Text.size()));
    if (!FBstr) throw std::bad_alloc();
  }
  explicit TWideString(const wchar_t* Text) : TWideString(std::wstring_view(Text ? Text : L"")) {}
  ~TWideString() { SysFreeString(FBstr); }
  TWideString(const TWideString& Other) : TWideString(Other.View()) {}
  TWideString(TWideString&& Other) noexcept : FBstr(std::exchange(Other.FBstr, nullptr)) {}
  TWideString& operator=(TWideString Other) noexcept {
    std::swap(FBstr, Other.FBstr);
    return *this;
  }

  // Takes over a BSTR that the caller owned.
  static TWideString Attach(BSTR Owned) noexcept {
    TWideString s;
    s.FBstr = Owned;
    return s;
  }

  BSTR Bstr() const { return FBstr; }
  std::wstring_view View() const { return {FBstr ? FBstr : L"", SysStringLen(FBstr)}; }
  std::wstring Str() const { return std::wstring(View()); }
  bool Empty() const { return SysStringLen(FBstr) == 0; }
  bool operator==(const TWideString& Other) const { return View() == Other.View(); }

 private:
  BSTR FBstr = nullptr;
};

}  // namespace foliant
