/*
 * Collects one text line per call, in memory and optionally in a trace file, and turns call
 * arguments into the text those lines hold. The formatting functions keep no state and build on
 * one another: VariantText quotes strings through QuotedText, which converts through Utf8. Record
 * text is therefore UTF-8 throughout, and null stays distinct from an empty string in it.
 */
#include "standin/CallRecord.h"

#include <ocidl.h>
#include <oleidl.h>
#include <urlmon.h>

#include <cstdio>

#include "standin/StandinIds.h"
#include "standin/StandinTest.h"

namespace standin {

// A result of zero means the variable is unset or empty. When the buffer is too small the call
// answers the size it needs, which is not below the buffer's, so an overlong path leaves tracing
// off instead of being cut short.
TCallRecord::TCallRecord() {
  wchar_t path[MAX_PATH * 2];
  const DWORD n = GetEnvironmentVariableW(kTraceFileVariable, path, DWORD(std::size(path)));
  if (n > 0 && n < std::size(path)) FTraceFile.assign(path, n);
}

// A trace file that can't be opened is passed over silently; the line still reaches the record in
// memory.
void TCallRecord::Add(std::string line) {
  if (!FTraceFile.empty()) {
    // Opened per line so that several controls (and processes) can share
    // one file and nothing is lost when a process ends abruptly.
    if (FILE* f = _wfopen(FTraceFile.c_str(), L"ab")) {
      fwrite(line.data(), 1, line.size(), f);
      fputc('\n', f);
      fclose(f);
    }
  }
  FLines.push_back(std::move(line));
}

// A negative length means the text is null-terminated; a given length is taken as it is, so
// embedded nulls survive. The first conversion only measures, the second fills the string.
std::string Utf8(const wchar_t* text, int length) {
  if (!text) return {};
  if (length < 0) length = int(wcslen(text));
  if (length == 0) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
  return out;
}

// Escaping byte by byte is sound because UTF-8 never uses these ASCII values inside a multi-byte
// character. Null gives a bare null, an empty string gives a pair of quotes.
std::string QuotedText(const wchar_t* text, int length) {
  if (!text) return "null";
  std::string out = "\"";
  for (char c : Utf8(text, length)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// Matches the exact type, so a by-reference value falls to the default: VT_BYREF | VT_I4 is 0x4003
// and prints as vt:16387. A true VARIANT_BOOL prints as -1.
std::string VariantText(const VARIANT& v) {
  switch (V_VT(&v)) {
    case VT_EMPTY: return "empty";
    case VT_NULL: return "null";
    case VT_I2: return "i2:" + std::to_string(V_I2(&v));
    case VT_I4: return "i4:" + std::to_string(V_I4(&v));
    case VT_UI4: return "ui4:" + std::to_string(V_UI4(&v));
    case VT_INT: return "int:" + std::to_string(V_INT(&v));
    case VT_R8: return "r8:" + std::to_string(V_R8(&v));
    case VT_BOOL: return "bool:" + std::to_string(V_BOOL(&v));
    case VT_BSTR:
      // SysStringLen gives the stored length, so text after an embedded null is kept.
      return "bstr:" + (V_BSTR(&v) ? QuotedText(V_BSTR(&v), int(SysStringLen(V_BSTR(&v)))) : "null");
    case VT_DISPATCH: return V_DISPATCH(&v) ? "dispatch" : "dispatch:null";
    case VT_UNKNOWN: return V_UNKNOWN(&v) ? "unknown" : "unknown:null";
    default: return "vt:" + std::to_string(V_VT(&v));
  }
}

std::string RectText(const RECT* r) {
  if (!r) return "null";
  return "(" + std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) +
         "," + std::to_string(r->bottom) + ")";
}

std::string InterfaceName(REFIID iid) {
  static const struct {
    const IID* id;
    const char* name;
  } known[] = {
      {&IID_IUnknown, "IUnknown"},
      {&IID_IOleObject, "IOleObject"},
      {&IID_IPersist, "IPersist"},
      {&IID_IPersistStreamInit, "IPersistStreamInit"},
      {&IID_IPersistStream, "IPersistStream"},
      {&IID_IPersistStorage, "IPersistStorage"},
      {&IID_IPersistPropertyBag, "IPersistPropertyBag"},
      {&IID_IOleControl, "IOleControl"},
      {&IID_IDispatch, "IDispatch"},
      {&kMainInterfaceId, "IShockwaveFlash"},
      {&kEventInterfaceId, "EventInterface"},
      {&kTestInterfaceId, "IStandinTest"},
      {&IID_IViewObject, "IViewObject"},
      {&IID_IViewObject2, "IViewObject2"},
      {&IID_IViewObjectEx, "IViewObjectEx"},
      {&IID_IOleWindow, "IOleWindow"},
      {&IID_IOleInPlaceObject, "IOleInPlaceObject"},
      {&IID_IOleInPlaceObjectWindowless, "IOleInPlaceObjectWindowless"},
      {&IID_IOleInPlaceActiveObject, "IOleInPlaceActiveObject"},
      {&IID_IConnectionPointContainer, "IConnectionPointContainer"},
      {&IID_IPropertyNotifySink, "IPropertyNotifySink"},
      {&IID_IPerPropertyBrowsing, "IPerPropertyBrowsing"},
      {&IID_IProvideClassInfo, "IProvideClassInfo"},
      {&IID_IProvideClassInfo2, "IProvideClassInfo2"},
      {&IID_IMarshal, "IMarshal"},
      {&IID_IDataObject, "IDataObject"},
      {&IID_IOleCache, "IOleCache"},
      {&IID_IRunnableObject, "IRunnableObject"},
      {&IID_IQuickActivate, "IQuickActivate"},
      {&IID_IObjectWithSite, "IObjectWithSite"},
      {&IID_ISpecifyPropertyPages, "ISpecifyPropertyPages"},
      {&IID_IBindHost, "IBindHost"},
  };
  for (const auto& k : known)
    if (IsEqualIID(iid, *k.id)) return k.name;
  // A GUID in braces takes 38 characters and the terminator one more, so 40 is enough.
  wchar_t text[40];
  StringFromGUID2(iid, text, 40);
  return Utf8(text);
}

}  // namespace standin
