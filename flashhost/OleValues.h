#pragma once
// Owning wrappers for the OLE automation values that cross the host's
// boundary: the length-prefixed wide string and the tagged variant.

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <utility>

namespace foliant {

// A BSTR owned by this object. The empty string is the null BSTR, as OLE
// automation treats them alike.
class TWideString {
 public:
  TWideString() = default;
  explicit TWideString(const std::wstring& text)
      : bstr_(text.empty() ? nullptr : SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  explicit TWideString(const wchar_t* text) : TWideString(std::wstring(text ? text : L"")) {}
  ~TWideString() { SysFreeString(bstr_); }
  TWideString(const TWideString& other) : TWideString(other.Str()) {}
  TWideString(TWideString&& other) noexcept : bstr_(std::exchange(other.bstr_, nullptr)) {}
  TWideString& operator=(TWideString other) noexcept {
    std::swap(bstr_, other.bstr_);
    return *this;
  }

  // Takes over a BSTR that the caller owned.
  static TWideString Attach(BSTR bstr) {
    TWideString s;
    s.bstr_ = bstr;
    return s;
  }

  BSTR Bstr() const { return bstr_; }
  std::wstring Str() const { return std::wstring(bstr_ ? bstr_ : L"", SysStringLen(bstr_)); }
  bool Empty() const { return SysStringLen(bstr_) == 0; }
  bool operator==(const TWideString& other) const { return Str() == other.Str(); }

 private:
  BSTR bstr_ = nullptr;
};

// A VARIANT cleared when it goes.
// Starts with every byte zero, so that reading the value of an empty
// variant without looking at its type gives 0.
struct TOleVariant : VARIANT {
  TOleVariant() : VARIANT{} { VariantInit(this); }
  ~TOleVariant() { VariantClear(this); }
  TOleVariant(const TOleVariant&) = delete;
  TOleVariant& operator=(const TOleVariant&) = delete;
  void Clear() { VariantClear(this); }
};

}  // namespace foliant
