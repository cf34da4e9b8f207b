#pragma once
// The book's window as its ExeConfig.xml sets it (caption, open mode, size),
// read and written back by the builder window. Writing changes only the
// texts of those elements: every other element, comment and blank of the
// author's file stays as it was.

#include <string>
#include <string_view>

namespace foliant::pack::builder {

// The texts as the file holds them (UTF-8), or the player's defaults for
// elements the file lacks: a form shows what is there, and says what is
// wrong with it, rather than quietly mending it.
struct TWindowSettings {
  std::string Caption;
  std::string OpenMode = "2";  // 1 given size, 2 maximised, 3 full screen
  std::string Width = "800";
  std::string Height = "600";

  bool operator==(const TWindowSettings&) const = default;
};

// The settings of an ExeConfig.xml; the defaults for an empty or unreadable
// document.
TWindowSettings ReadWindowSettings(std::string_view Xml);

// The document with each setting that differs from what it reads as put
// into its element: the element's text replaced where it stands, an
// element the document lacks added before </ExeConfig>, a whole document
// written when Xml holds no ExeConfig element. Characters outside ASCII are
// written as character references unless the document is UTF-8, so that
// they read the same in any declared encoding. Raises std::runtime_error
// for a UTF-16 document, which it cannot edit as bytes.
std::string WriteWindowSettings(std::string_view Xml, const TWindowSettings& Settings);

}  // namespace foliant::pack::builder
