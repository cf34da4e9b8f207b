// Controls of the system's classes inside our windows: the button's
// presses and the keys it passes on, and the colours a parent hands back
// to its system children.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/StaticText.h"

namespace foliant::ui {
namespace {

class SystemControls : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    form->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { formKeys.push_back("down " + std::to_string(key)); };
    form->OnKeyPress = [this](TObject*, char& key) { formKeys.push_back("press " + std::to_string(int(key))); };
    button = new TButton(form.get());
    button->SetCaption("Open");
    button->SetDefault(true);
    button->SetBounds(10, 10, 120, 30);
    button->OnClick = [this](TObject*) { ++clicks; };
    button->SetParent(form.get());
  }
  LRESULT Send(UINT msg, WPARAM w, LPARAM l) { return SendMessageA(button->Handle(), msg, w, l); }

  std::unique_ptr<TForm> form;
  TButton* button = nullptr;
  int clicks = 0;
  std::vector<std::string> formKeys;
};

TEST_F(SystemControls, AButtonIsTheSystemsWithItsCaptionAndFrame) {
  ASSERT_NE(button->Handle(), nullptr);
  char name[32] = {}, caption[32] = {};
  GetClassNameA(button->Handle(), name, sizeof name);
  GetWindowTextA(button->Handle(), caption, sizeof caption);
  EXPECT_EQ(lstrcmpiA(name, "Button"), 0) << name;
  EXPECT_STREQ(caption, "Open");
  EXPECT_EQ(GetWindowLongA(button->Handle(), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetParent(button->Handle()), form->Handle());
}

// The system's press (BM_CLICK: down and up, then BN_CLICKED to the
// parent) and the keys: Enter on its stroke only, Space the button's own,
// the rest on to the form's key events.
TEST_F(SystemControls, AButtonIsPressedOnceAndPassesOtherKeysToItsForm) {
  const struct {
    const char* what;
    UINT msg;
    WPARAM key;
    DWORD flags;  // a key message's lParam
    int clicks;
    std::vector<std::string> formKeys;
  } cases[] = {
      {"the system's click", BM_CLICK, 0, 0, 1, {}},
      {"Enter pressed", WM_KEYDOWN, VK_RETURN, 0x00000001, 1, {}},
      {"Enter repeated", WM_KEYDOWN, VK_RETURN, 0x40000001, 0, {}},
      {"Enter's character", WM_CHAR, '\r', 0x00000001, 0, {}},
      {"Enter released", WM_KEYUP, VK_RETURN, 0xC0000001, 0, {}},
      {"Space's character", WM_CHAR, ' ', 0x00000001, 0, {}},
      {"Esc pressed", WM_KEYDOWN, VK_ESCAPE, 0x00000001, 0, {"down 27"}},
      {"Esc's character", WM_CHAR, 27, 0x00000001, 0, {"press 27"}},
      {"a letter", WM_KEYDOWN, 'A', 0x00000001, 0, {"down 65"}},
  };
  for (const auto& c : cases) {
    clicks = 0;
    formKeys.clear();
    Send(c.msg, c.key, static_cast<LPARAM>(c.flags));
    EXPECT_EQ(clicks, c.clicks) << c.what;
    EXPECT_EQ(formKeys, c.formKeys) << c.what;
  }
}

TEST_F(SystemControls, AnExceptionFromAPressIsReportedAndGoesNoFurther) {
  std::vector<std::string> reported;
  Application().OnException = [&](TObject*, const std::exception& e) { reported.push_back(e.what()); };
  button->OnClick = [](TObject*) { throw std::runtime_error("no browser"); };
  Send(BM_CLICK, 0, 0);
  Send(WM_KEYDOWN, VK_RETURN, 1);
  Application().OnException = nullptr;
  EXPECT_EQ(reported, (std::vector<std::string>{"no browser", "no browser"}));
}

// A static text drawn by its class on the Color its control says, its
// letters in the window text colour.
TEST_F(SystemControls, AStaticTextIsDrawnOnItsColour) {
  auto* text = new TStaticText(form.get());
  text->SetAlignment(TAlignment::taCenter);
  text->SetCaption("A & B");
  text->SetColor(RGB(0, 0, 255));
  text->SetBounds(10, 60, 200, 40);
  text->SetParent(form.get());
  form->Show();
  UpdateWindow(form->Handle());
  char caption[16] = {};
  GetWindowTextA(text->Handle(), caption, sizeof caption);
  EXPECT_STREQ(caption, "A & B");
  EXPECT_TRUE(GetWindowLongA(text->Handle(), GWL_STYLE) & SS_NOPREFIX);
  HDC dc = GetDC(text->Handle());
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 255)) << "the corner, away from the centred text";
  int letters = 0;
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 40; ++y) letters += GetPixel(dc, x, y) == GetSysColor(COLOR_WINDOWTEXT);
  ReleaseDC(text->Handle(), dc);
  EXPECT_GT(letters, 10) << "no letters drawn in the window text colour";
}

// A text box holds UTF-8 text, given before or after its window is made,
// says each change, and passes Enter, Tab and Escape on to its form (on one
// line: a box of lines keeps Enter for itself).
TEST_F(SystemControls, ATextBoxHoldsUtf8AndPassesTheFormsKeysOn) {
  auto* edit = new TEdit(form.get());
  edit->SetText("caf\xC3\xA9");  // before its window
  edit->SetBounds(10, 50, 200, 24);
  edit->SetParent(form.get());
  ASSERT_NE(edit->Handle(), nullptr);
  EXPECT_EQ(edit->Text(), "caf\xC3\xA9");
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->SetText("\xE2\x82\xAC 5");
  EXPECT_EQ(edit->Text(), "\xE2\x82\xAC 5");
  EXPECT_EQ(changes, 1);
  for (const WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_TAB), WPARAM('A')})
    SendMessageA(edit->Handle(), WM_KEYDOWN, key, 0);
  EXPECT_EQ(formKeys, (std::vector<std::string>{"down 13", "down 9"})) << "A is the box's own";

  auto* lines = new TEdit(form.get());
  lines->SetMultiLine(true);
  lines->SetBounds(10, 80, 200, 60);
  lines->SetParent(form.get());
  EXPECT_NE(GetWindowLongA(lines->Handle(), GWL_STYLE) & ES_MULTILINE, 0);
  SendMessageA(lines->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(formKeys.size(), 2u);
}

// A list's items and choice, given before its window is made, are the
// window's; a choice made in the window is read back and said.
TEST_F(SystemControls, AListKeepsItsItemsAndChoice) {
  auto* list = new TComboBox(form.get());
  list->SetItems({"one", "two", "three"});
  list->SetItemIndex(1);
  list->SetBounds(10, 50, 120, 100);
  int changes = 0;
  list->OnChange = [&](TObject*) { ++changes; };
  list->SetParent(form.get());
  ASSERT_NE(list->Handle(), nullptr);
  EXPECT_EQ(SendMessageA(list->Handle(), CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(list->ItemIndex(), 1);
  SendMessageA(list->Handle(), WM_KEYDOWN, VK_DOWN, 0);  // the system's own choice by key
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace foliant::ui
