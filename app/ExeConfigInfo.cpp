#include "app/ExeConfigInfo.h"

#include <vector>

#include "base/IntegerText.h"
#include "base/AnsiText.h"
#include "ui/XmlDocument.h"

namespace foliant::app {

namespace {

// Integer texts are ASCII; any other character makes the text invalid
// rather than being folded into a look-alike digit.
int32_t IntegerOr(const std::wstring& text, int32_t fallback) {
  std::string narrow;
  narrow.reserve(text.size());
  for (wchar_t c : text) {
    if (c > 0x7F) return fallback;
    narrow += static_cast<char>(c);
  }
  return IntegerTextOr(narrow, fallback);
}

}  // namespace

void TExeConfigInfo::LoadFromStream(TStream* Stream) {
  ui::TXmlDocument doc;
  if (Stream) {
    std::vector<uint8_t> bytes(static_cast<size_t>(Stream->Size()));
    Stream->SetPosition(0);
    if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), bytes.size());
    doc.LoadFromBytes(bytes.data(), bytes.size());
  }
  auto root = ui::ChildElement(doc.Node(), L"ExeConfig");
  const std::wstring caption = ui::ElementText(ui::ChildElement(root.Get(), L"ExeCaption").Get());
  ExeCaption = WideToAnsi(caption);
  ExeCaptionUtf8 = WideToUtf8(caption);
  WindowOpenMode = IntegerOr(ui::ElementText(ui::ChildElement(root.Get(), L"WindowOpenMode").Get()), 2);
  WindowOpenWidth = IntegerOr(ui::ElementText(ui::ChildElement(root.Get(), L"WindowOpenWidth").Get()), 800);
  WindowOpenHeight = IntegerOr(ui::ElementText(ui::ChildElement(root.Get(), L"WindowOpenHeight").Get()), 600);
  // What names the book across renames (its web reader's address); books
  // without it are named by caption and file.
  if (const auto id = ui::FindChildElement(root.Get(), L"BookId")) BookId = WideToUtf8(ui::ElementText(id.Get()));
}

}  // namespace foliant::app
