// The control's automation: properties by dispatch id and the methods
// FlashVersion, LoadMovie, SetVariable and GetVariable.
#include "standin/ComEntry.h"
#include "standin/StandinControl.h"
#include "standin/StandinIds.h"

namespace standin {
namespace {

// Argument `i` in declaration order (the array holds them last first),
// converted to `type`.
HRESULT Argument(const DISPPARAMS* params, UINT i, VARTYPE type, VARIANT& out, UINT* argError) {
  // With two arguments, index 0 is read from rgvarg[1] and index 1 from rgvarg[0]. The caller must
  // have checked the count first, since an index past it would wrap around. On success the caller
  // owns the converted value and must clear it; on failure argError gets the position in the
  // array, not the declared one.
  VariantInit(&out);
  const UINT at = params->cArgs - 1 - i;
  const HRESULT hr = VariantChangeType(&out, &params->rgvarg[at], 0, type);
  if (FAILED(hr)) {
    if (argError) *argError = at;
    return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

std::string ArgumentsText(const DISPPARAMS* params) {
  std::string text;
  if (!params) return text;
  // Counts down so that the text shows the arguments in declared order; testing before the
  // decrement ends the loop at zero, although the index is unsigned.
  for (UINT i = params->cArgs; i-- > 0;) {
    if (!text.empty()) text += ' ';
    text += VariantText(params->rgvarg[i]);
  }
  return text;
}

}  // namespace

STDMETHODIMP TDispatchFacet::GetTypeInfoCount(UINT* count) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IShockwaveFlash::GetTypeInfoCount"); FAILED(hr)) return hr;
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  });
}

STDMETHODIMP TDispatchFacet::GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (info) *info = nullptr;
    if (HRESULT hr = Control.Call("IShockwaveFlash::GetTypeInfo"); FAILED(hr)) return hr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP TDispatchFacet::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) noexcept {
  return ComEntry([&]() -> HRESULT {
    // Checked ahead of the record because the record line reads names[0]; a call refused here
    // leaves no line.
    if (!names || !ids || count == 0) return E_POINTER;
    if (HRESULT hr = Control.Call("IShockwaveFlash::GetIDsOfNames", QuotedText(names[0])); FAILED(hr)) return hr;
    HRESULT result = S_OK;
    for (UINT i = 0; i < count; ++i) {
      // Only the member name is known; named arguments are not.
      ids[i] = i == 0 ? TPropertyTable::IdOfName(names[0]) : DISPID_UNKNOWN;
      // One unknown name fails the whole call, yet the loop goes on so that each id is filled in.
      if (ids[i] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
    }
    return result;
  });
}

// Handles the four methods first, then property puts, then gets. In each branch Control.Call comes
// before the argument checks, so a malformed call is recorded as well, and a failure from it is
// returned before anything changes.
STDMETHODIMP TDispatchFacet::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                    EXCEPINFO* exception, UINT* argError) noexcept {
  return ComEntry([&]() -> HRESULT {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // With an empty list in place of null, the checks below can read the counts freely.
    if (!params) params = &none;
    const std::string idText = std::to_string(id);
    const std::string args = ArgumentsText(params);

    if (id == methods::kFlashVersion || id == methods::kLoadMovie || id == methods::kSetVariable ||
        id == methods::kGetVariable) {
      static const struct {
        DISPID Id;
        const char* Method;
        UINT Args;
      } kMethods[] = {{methods::kFlashVersion, "IShockwaveFlash::FlashVersion", 0},
                      {methods::kLoadMovie, "IShockwaveFlash::LoadMovie", 2},
                      {methods::kSetVariable, "IShockwaveFlash::SetVariable", 2},
                      {methods::kGetVariable, "IShockwaveFlash::GetVariable", 1}};
      // The search has no end test: the condition above admits just the ids in this table, so a
      // new method must be added to both.
      const auto* m = &kMethods[0];
      while (m->Id != id) ++m;
      if (HRESULT hr = Control.Call(m->Method, args, id, exception); FAILED(hr)) return hr;
      // A method id used with property flags alone ends here and never reaches the property
      // branches.
      if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
      if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
      if (params->cArgs != m->Args) return DISP_E_BADPARAMCOUNT;

      if (id == methods::kFlashVersion) {
        if (result) {
          VariantInit(result);
          V_VT(result) = VT_I4;
          // The major version sits in the high word: 11 gives 11 * 65536 = 720896.
          V_I4(result) = LONG(unsigned(Control.MajorVersion()) << 16);
        }
        return S_OK;
      }
      VARIANT first, second;
      if (HRESULT hr = Argument(params, 0, id == methods::kLoadMovie ? VT_I4 : VT_BSTR, first, argError); FAILED(hr))
        return hr;
      if (id == methods::kGetVariable) {
        // Copied before VariantClear frees the BSTR; a null BSTR counts as an empty string.
        const std::wstring name = V_BSTR(&first) ? V_BSTR(&first) : L"";
        VariantClear(&first);
        if (result) {
          const auto it = Control.Variables.find(name);
          VariantInit(result);
          V_VT(result) = VT_BSTR;
          // An unset variable answers an empty string, not an error.
          V_BSTR(result) = SysAllocString(it == Control.Variables.end() ? L"" : it->second.c_str());
        }
        return S_OK;
      }
      if (HRESULT hr = Argument(params, 1, VT_BSTR, second, argError); FAILED(hr)) {
        // The first argument is already converted by now and would leak without this.
        VariantClear(&first);
        return hr;
      }
      const std::wstring text = V_BSTR(&second) ? V_BSTR(&second) : L"";
      if (id == methods::kSetVariable)
        Control.Variables[V_BSTR(&first) ? V_BSTR(&first) : L""] = text;
      // Must be read before the clear below, which empties the variant.
      const LONG layer = id == methods::kLoadMovie ? V_I4(&first) : 0;
      VariantClear(&first);
      VariantClear(&second);
      if (id == methods::kLoadMovie) {
        // Refused after both variants are cleared, so this return leaks nothing.
        if (layer < 0) return E_INVALIDARG;
        Control.LoadLayer(int(layer), text);
      }
      return S_OK;
    }

    // Tested before the get flag, so a call carrying both flags is taken as a put.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      if (HRESULT hr = Control.Call("IShockwaveFlash::PropertyPut", idText + " " + args, id, exception); FAILED(hr))
        return hr;
      if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      // Automation marks the new value of a put as an argument named DISPID_PROPERTYPUT; a plain
      // positional one is refused.
      if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTOPTIONAL;
      if (HRESULT hr = Control.Properties.Put(id, params->rgvarg[0]); FAILED(hr)) {
        // A put has a single argument, so the faulty one is at index 0.
        if (hr == DISP_E_TYPEMISMATCH && argError) *argError = 0;
        return hr;
      }
      // Reached after an accepted put only; a refused value leaves the flag as it was.
      Control.Dirty = true;
      if (id == props::kMovie) {
        VARIANT url;
        // The text is read back from the table, since the caller's argument need not be a BSTR. An
        // empty movie is stored but loads nothing; any other text goes to layer 0, as LoadMovie
        // does with layer 0.
        Control.Properties.Get(id, &url);
        const std::wstring text = V_BSTR(&url) ? V_BSTR(&url) : L"";
        VariantClear(&url);
        if (!text.empty()) Control.LoadLayer(0, text);
      }
      return S_OK;
    }
    if (flags & DISPATCH_PROPERTYGET) {
      if (HRESULT hr = Control.Call("IShockwaveFlash::PropertyGet", idText, id, exception); FAILED(hr)) return hr;
      if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
      if (!result) return E_POINTER;
      return Control.Properties.Get(id, result);
    }
    // Flags that ask for neither a put nor a get still leave a line before the refusal.
    if (HRESULT hr = Control.Call("IShockwaveFlash::Invoke", idText + " " + args, id, exception); FAILED(hr))
      return hr;
    return DISP_E_MEMBERNOTFOUND;
  });
}

}  // namespace standin
