/*
 * Holds the control's property values by dispatch id and resolves names to ids. A constant table
 * defines each property, and the constructor turns it into map entries that own their VARIANTs.
 * Get hands out copies, while Put and SetInternal convert to the declared type first and then swap
 * the value in, so an entry keeps its type for life. Method names are resolved here too, but have
 * no value.
 */
#include "standin/PropertyTable.h"

#include "standin/StandinIds.h"

namespace standin {
namespace {

struct Definition {
  DISPID Id;
  const wchar_t* Name;
  VARTYPE Type;
  bool ReadOnly;
  // Which of the two starting values counts depends on Type; the constructor ignores the other.
  LONG Number;           // starting value of VT_I4 and VT_BOOL (as 0 / nonzero)
  const wchar_t* Text;   // starting value of VT_BSTR
};

// Each id must occur once: emplace keeps the first entry and would drop a second along with its
// string.
constexpr Definition kProperties[] = {
    {props::kReadyState, L"ReadyState", VT_I4, true, 0, nullptr},
    {props::kMovie, L"Movie", VT_BSTR, false, 0, L""},
    {props::kQuality, L"Quality", VT_I4, false, 1, nullptr},
    {props::kLoop, L"Loop", VT_BOOL, false, 1, nullptr},
    {props::kFrameNum, L"FrameNum", VT_I4, false, 0, nullptr},
    {props::kScaleMode, L"ScaleMode", VT_I4, false, 0, nullptr},
    {props::kAlignMode, L"AlignMode", VT_I4, false, 0, nullptr},
    {props::kBackgroundColor, L"BackgroundColor", VT_I4, false, -1, nullptr},
    {props::kTotalFrames, L"TotalFrames", VT_I4, true, 0, nullptr},
    {props::kPlaying, L"Playing", VT_BOOL, false, 1, nullptr},
    {props::kWMode, L"WMode", VT_BSTR, false, 0, L"Window"},
    {props::kSAlign, L"SAlign", VT_BSTR, false, 0, L""},
    {props::kMenu, L"Menu", VT_BOOL, false, 1, nullptr},
    {props::kBase, L"Base", VT_BSTR, false, 0, L""},
    {props::kScale, L"Scale", VT_BSTR, false, 0, L"ShowAll"},
    {props::kDeviceFont, L"DeviceFont", VT_BOOL, false, 0, nullptr},
    {props::kEmbedMovie, L"EmbedMovie", VT_BOOL, false, 0, nullptr},
    {props::kBGColor, L"BGColor", VT_BSTR, false, 0, L""},
    {props::kQuality2, L"Quality2", VT_BSTR, false, 0, L"High"},
    {props::kSWRemote, L"SWRemote", VT_BSTR, false, 0, L""},
    {props::kFlashVars, L"FlashVars", VT_BSTR, false, 0, L""},
    {props::kAllowScriptAccess, L"AllowScriptAccess", VT_BSTR, false, 0, L"sameDomain"},
    {props::kMovieData, L"MovieData", VT_BSTR, false, 0, L""},
    {props::kSeamlessTabbing, L"SeamlessTabbing", VT_BOOL, false, 1, nullptr},
};

// Looked up by IdOfName only. The constructor makes no entries from this list.
constexpr struct {
  DISPID Id;
  const wchar_t* Name;
} kMethods[] = {
    {methods::kFlashVersion, L"FlashVersion"},
    {methods::kLoadMovie, L"LoadMovie"},
    {methods::kSetVariable, L"SetVariable"},
    {methods::kGetVariable, L"GetVariable"},
};

}  // namespace

TPropertyTable::TPropertyTable() {
  for (const Definition& d : kProperties) {
    Entry e{d.Type, d.ReadOnly, {}};
    VariantInit(&e.Value);
    V_VT(&e.Value) = d.Type;
    if (d.Type == VT_I4) V_I4(&e.Value) = d.Number;
    // VARIANT_TRUE is -1, so the 1 in the table cannot be stored as it is.
    if (d.Type == VT_BOOL) V_BOOL(&e.Value) = d.Number ? VARIANT_TRUE : VARIANT_FALSE;
    if (d.Type == VT_BSTR) V_BSTR(&e.Value) = SysAllocString(d.Text);
    // The map gets a bitwise copy of the VARIANT and with it the string. The local has no
    // destructor that clears it, so the string is freed once, by the table.
    FEntries.emplace(d.Id, e);
  }
}

TPropertyTable::~TPropertyTable() {
  for (auto& [id, e] : FEntries) VariantClear(&e.Value);
}

bool TPropertyTable::IsReadOnly(DISPID id) const {
  const auto it = FEntries.find(id);
  return it != FEntries.end() && it->second.ReadOnly;
}

HRESULT TPropertyTable::Get(DISPID id, VARIANT* result) const {
  const auto it = FEntries.find(id);
  if (it == FEntries.end()) return DISP_E_MEMBERNOTFOUND;
  // The target is treated as uninitialized: anything it held is not freed. The copy has its own
  // string, which the caller must clear.
  VariantInit(result);
  return VariantCopy(result, const_cast<VARIANT*>(&it->second.Value));
}

HRESULT TPropertyTable::Put(DISPID id, const VARIANT& value) {
  const auto it = FEntries.find(id);
  // A read-only property answers like an unknown one; IsReadOnly tells them apart.
  if (it == FEntries.end() || it->second.ReadOnly) return DISP_E_MEMBERNOTFOUND;
  VARIANT converted;
  VariantInit(&converted);
  // A null string is a valid empty string.
  if (it->second.Type == VT_BSTR && V_VT(&value) == VT_BSTR && !V_BSTR(&value)) {
    V_VT(&converted) = VT_BSTR;
    V_BSTR(&converted) = SysAllocString(L"");
  } else if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, it->second.Type))) {
    // The stored value is still untouched here. For Quality, the string "12" is converted to 12,
    // while "abc" ends here.
    return DISP_E_TYPEMISMATCH;
  }
  VariantClear(&it->second.Value);
  // Ownership moves into the entry with this plain assignment, so converted must not be cleared
  // afterwards.
  it->second.Value = converted;
  return S_OK;
}

void TPropertyTable::SetInternal(DISPID id, const VARIANT& value) {
  const auto it = FEntries.find(id);
  // Unlike Put, this ignores ReadOnly and reports nothing: an unknown id or a value that cannot be
  // converted leaves the table as it was.
  if (it == FEntries.end()) return;
  VARIANT converted;
  VariantInit(&converted);
  if (SUCCEEDED(VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, it->second.Type))) {
    VariantClear(&it->second.Value);
    it->second.Value = converted;
  }
}

DISPID TPropertyTable::IdOfName(const wchar_t* name) {
  if (!name) return DISPID_UNKNOWN;
  for (const Definition& d : kProperties)
    if (_wcsicmp(d.Name, name) == 0) return d.Id;
  for (const auto& m : kMethods)
    if (_wcsicmp(m.Name, name) == 0) return m.Id;
  return DISPID_UNKNOWN;
}

}  // namespace standin
