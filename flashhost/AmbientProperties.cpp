/*
 * Answers a control's ambient property request by filling the caller's VARIANT. Colours, name,
 * font and design state are asked of the IAmbientSource on each request, the locale is the user's
 * default, and the other flags are constants. A refused request leaves the variant untouched.
 */
#include "flashhost/AmbientProperties.h"

#include <olectl.h>

namespace foliant::flashhost {

namespace {
void SetBool(VARIANT* v, bool value) {
  V_VT(v) = VT_BOOL;
  // VARIANT_TRUE is -1, all bits set, so a C++ bool cannot be stored as it is.
  V_BOOL(v) = value ? VARIANT_TRUE : VARIANT_FALSE;
}
void SetInteger(VARIANT* v, int32_t value) {
  V_VT(v) = VT_I4;
  V_I4(v) = value;
}
}  // namespace

HRESULT AnswerAmbientProperty(DISPID id, WORD flags, VARIANT* result, IAmbientSource& source) {
  if (!(flags & DISPATCH_PROPERTYGET) || !result) return DISP_E_MEMBERNOTFOUND;
  switch (id) {
    case DISPID_AMBIENT_BACKCOLOR: SetInteger(result, source.AmbientBackColor()); break;
    case DISPID_AMBIENT_DISPLAYNAME: {
      const std::wstring name = source.AmbientDisplayName();
      V_VT(result) = VT_BSTR;
      // The caller takes over this string; passing the length keeps any embedded null characters.
      V_BSTR(result) = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
      break;
    }
    case DISPID_AMBIENT_FONT:
      V_VT(result) = VT_DISPATCH;
      // Detach hands the reference to the caller. Without a font the answer is still S_OK, with a
      // null VT_DISPATCH.
      V_DISPATCH(result) = source.AmbientFont().Detach();
      break;
    case DISPID_AMBIENT_FORECOLOR: SetInteger(result, source.AmbientForeColor()); break;
    case DISPID_AMBIENT_LOCALEID: SetInteger(result, static_cast<int32_t>(GetUserDefaultLCID())); break;
    case DISPID_AMBIENT_MESSAGEREFLECT: SetBool(result, true); break;
    case DISPID_AMBIENT_USERMODE: SetBool(result, !source.InDesignEnvironment()); break;
    case DISPID_AMBIENT_UIDEAD: SetBool(result, source.InDesignEnvironment()); break;
    case DISPID_AMBIENT_SHOWGRABHANDLES: SetBool(result, false); break;
    case DISPID_AMBIENT_SHOWHATCHING: SetBool(result, false); break;
    case DISPID_AMBIENT_SUPPORTSMNEMONICS: SetBool(result, true); break;
    case DISPID_AMBIENT_AUTOCLIP: SetBool(result, true); break;
    default: return DISP_E_MEMBERNOTFOUND;
  }
  return S_OK;
}

}  // namespace foliant::flashhost
