#pragma once
// A small wrapper over the system's MSXML DOM: load a document from bytes,
// find a child element by name, read an element's text. COM must already be
// initialised on the calling thread.

#include <windows.h>

#include <msxml2.h>
#include <wrl/client.h>

#include <cstddef>
#include <string>

#include "base/Errors.h"

namespace foliant::ui {

class EXmlDocError : public Exception {
 public:
  explicit EXmlDocError(const std::string& message) : Exception(message) {}
};

class TXmlDocument {
 public:
  // A new, empty document: no validation, no external entities, no DTD
  // where the parser lets that be forbidden, white-space-only text dropped.
  TXmlDocument();

  // Parses the bytes as a whole document; its encoding comes from its
  // byte-order mark or declaration. Raises EXmlDocError when not well-formed.
  void LoadFromBytes(const void* Data, size_t Size);

  IXMLDOMNode* Node() const { return FDoc.Get(); }

 private:
  Microsoft::WRL::ComPtr<IXMLDOMDocument> FDoc;
};

// The first child element of Parent with exactly this name, or none.
Microsoft::WRL::ComPtr<IXMLDOMNode> FindChildElement(IXMLDOMNode* Parent, const std::wstring& Name);

// The first child element with this name; raises EXmlDocError when missing.
Microsoft::WRL::ComPtr<IXMLDOMNode> ChildElement(IXMLDOMNode* Parent, const std::wstring& Name);

// The element's text: empty without content, the value of its only child
// when that is a text or CDATA section; any other content raises EXmlDocError.
std::wstring ElementText(IXMLDOMNode* Element);

}  // namespace foliant::ui
