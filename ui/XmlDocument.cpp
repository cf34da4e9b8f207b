/*
 * Loads XML through the system's MSXML parser and reads elements from the tree it builds. The
 * constructor makes the parser and sets its options before anything is loaded; LoadFromBytes then
 * fills it, and the free functions walk down from the nodes it holds. Failed calls and unexpected
 * content are raised as EXmlDocError, but FindChildElement answers null instead, and ChildElement
 * turns that null into an error.
 */
#include "ui/XmlDocument.h"

#include <shlwapi.h>

#include "base/AnsiText.h"
#include "base/ComAdopt.h"
#include "base/WideString.h"

namespace foliant::ui {

using Microsoft::WRL::ComPtr;

namespace {

// Msxml2.DOMDocument.3.0 and IXMLDOMDocument2; defined here as the import
// libraries lack them.
const CLSID kDomDocument30 = {0xf5078f32, 0xc551, 0x11d3, {0x89, 0xb9, 0x00, 0x00, 0xf8, 0x1f, 0xe2, 0x21}};
const IID kXmlDomDocument2 = {0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// Only the name of the step reaches the message; the HRESULT itself is dropped.
void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) throw EXmlDocError(std::string(what) + " failed");
}

void SetBooleanProperty(IXMLDOMDocument2* doc, const wchar_t* name, bool value) {
  TWideString bname(name);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  // VARIANT_TRUE is -1, not 1, so a bool must be translated and not just assigned.
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  doc->setProperty(bname.Bstr(), v);  // an older parser that lacks the property keeps its default
}

void SetIntegerProperty(IXMLDOMDocument2* doc, const wchar_t* name, long value) {
  TWideString bname(name);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  doc->setProperty(bname.Bstr(), v);  // an older parser that lacks the property keeps its default
}

// A book's configuration nests a few levels; a document nested without end
// would take the parser's stack with it (a book is outside input).
constexpr long kMaxElementDepth = 256;

}  // namespace

TXmlDocument::TXmlDocument() {
  Check(CoCreateInstance(kDomDocument30, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                         reinterpret_cast<void**>(FDoc.GetAddressOf())),
        "Creating the XML document");
  // With async off, load returns only when parsing is done, and LoadFromBytes can trust its result
  // at once.
  Check(FDoc->put_async(VARIANT_FALSE), "async");
  Check(FDoc->put_validateOnParse(VARIANT_FALSE), "validateOnParse");
  Check(FDoc->put_resolveExternals(VARIANT_FALSE), "resolveExternals");
  Check(FDoc->put_preserveWhiteSpace(VARIANT_FALSE), "preserveWhiteSpace");
  // The newer interface is optional: where the query fails, the document works on without these
  // two limits.
  ComPtr<IXMLDOMDocument2> doc2;
  // Wine's parser ignores this property; entity references still never
  // count as text (ElementText), and external entities are not resolved.
  if (SUCCEEDED(FDoc->QueryInterface(kXmlDomDocument2, reinterpret_cast<void**>(doc2.GetAddressOf())))) {
    SetBooleanProperty(doc2.Get(), L"ProhibitDTD", true);
    SetIntegerProperty(doc2.Get(), L"MaxElementDepth", kMaxElementDepth);
  }
}

// The size limit keeps the cast to UINT below from cutting the length. The stream holds its own
// copy of the bytes, so Data is needed only during the call.
void TXmlDocument::LoadFromBytes(const void* Data, size_t Size) {
  if (Size > 0x7FFFFFFF) throw EXmlDocError("XML document too large");
  const ComPtr<IStream> stream =
      AdoptNew(SHCreateMemStream(static_cast<const BYTE*>(Data), static_cast<UINT>(Size)));
  if (!stream) throw EXmlDocError("Out of memory");
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_UNKNOWN;
  source.punkVal = stream.Get();  // borrowed: the variant is not cleared
  VARIANT_BOOL ok = VARIANT_FALSE;
  const HRESULT hr = FDoc->load(source, &ok);
  // A malformed document can come back as S_FALSE, which FAILED does not catch, so the flag is
  // tested too.
  if (FAILED(hr) || ok != VARIANT_TRUE) {
    std::string reason = "XML document is not well-formed";
    ComPtr<IXMLDOMParseError> error;
    BSTR text = nullptr;
    // Each step runs only if the one before it succeeded; if any gives nothing, the general reason
    // above stands.
    if (SUCCEEDED(FDoc->get_parseError(&error)) && error && SUCCEEDED(error->get_reason(&text)) && text) {
      const TWideString owned = TWideString::Attach(text);
      const std::string narrow = WideToAnsi(owned.View());
      if (!narrow.empty()) reason = narrow;
    }
    throw EXmlDocError(reason);
  }
}

// Only direct children are looked at, and the comparison is exact, including case and any
// namespace prefix. A failing DOM call also ends in null or a skipped child, so a caller cannot
// tell it from a missing element.
ComPtr<IXMLDOMNode> FindChildElement(IXMLDOMNode* Parent, const std::wstring& Name) {
  ComPtr<IXMLDOMNodeList> children;
  long count = 0;
  if (FAILED(Parent->get_childNodes(&children)) || !children || FAILED(children->get_length(&count))) return nullptr;
  for (long i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> child;
    DOMNodeType type = NODE_INVALID;
    if (FAILED(children->get_item(i, &child)) || !child || FAILED(child->get_nodeType(&type)) ||
        type != NODE_ELEMENT)
      continue;
    BSTR name = nullptr;
    if (SUCCEEDED(child->get_nodeName(&name))) {
      // Attach takes over the string the parser allocated, so it is freed on the early return as
      // well.
      const TWideString owned = TWideString::Attach(name);
      if (owned.View() == Name) return child;
    }
  }
  return nullptr;
}

ComPtr<IXMLDOMNode> ChildElement(IXMLDOMNode* Parent, const std::wstring& Name) {
  ComPtr<IXMLDOMNode> node = FindChildElement(Parent, Name);
  if (!node) throw EXmlDocError("Node \"" + WideToAnsi(Name) + "\" not found");
  return node;
}

std::wstring ElementText(IXMLDOMNode* Element) {
  ComPtr<IXMLDOMNodeList> children;
  Check(Element->get_childNodes(&children), "childNodes");
  long count = 0;
  Check(children->get_length(&count), "length");
  if (count == 0) return std::wstring();
  ComPtr<IXMLDOMNode> only;
  // The node is fetched only when it is the sole child. With two or more, say text, a comment and
  // text, it stays null, the type stays NODE_INVALID and the check below raises.
  if (count == 1) Check(children->get_item(0, &only), "item");
  DOMNodeType type = NODE_INVALID;
  if (only) Check(only->get_nodeType(&type), "nodeType");
  if (type != NODE_TEXT && type != NODE_CDATA_SECTION)
    throw EXmlDocError("Element does not contain a single text node");
  VARIANT value;
  VariantInit(&value);
  // Reaching this line means the type was text or CDATA, so the node is not null.
  Check(only->get_nodeValue(&value), "nodeValue");
  std::wstring text;
  if (value.vt == VT_BSTR && value.bstrVal) text.assign(value.bstrVal, SysStringLen(value.bstrVal));
  // The variant owns its string, which is freed only after the text has been copied out.
  VariantClear(&value);
  return text;
}

}  // namespace foliant::ui
