#pragma once
// The control's properties, served by dispatch id: each with its name, its
// type and a value held here. A put is converted to the property's type.

#include <windows.h>
#include <oleauto.h>

#include <map>
#include <string>

namespace standin {

class TPropertyTable {
 public:
  TPropertyTable();
  TPropertyTable(const TPropertyTable&) = delete;
  TPropertyTable& operator=(const TPropertyTable&) = delete;
  ~TPropertyTable();

  bool Has(DISPID id) const { return FEntries.count(id) != 0; }
  bool IsReadOnly(DISPID id) const;
  HRESULT Get(DISPID id, VARIANT* result) const;  // a copy; DISP_E_MEMBERNOTFOUND when unknown
  HRESULT Put(DISPID id, const VARIANT& value);   // DISP_E_TYPEMISMATCH when not convertible
  // Sets a read-only property from inside the control.
  void SetInternal(DISPID id, const VARIANT& value);
  // The id of a property or method name, ignoring case; DISPID_UNKNOWN.
  static DISPID IdOfName(const wchar_t* name);

 private:
  struct Entry {
    VARTYPE Type;
    bool ReadOnly;
    VARIANT Value;
  };
  std::map<DISPID, Entry> FEntries;
};

}  // namespace standin
