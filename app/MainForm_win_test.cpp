// The main window in process: design-time settings, start-up, key
// forwarding to the player, full screen and the movie's commands.
#include <windows.h>

#include <ole2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayerControlData.h"
#include "app/MainForm.h"
#include "standin/testing/StandinCalls.h"
#include "ui/Application.h"

namespace foliant::app {
namespace {

const HRESULT ole = OleInitialize(nullptr);

// These bits change with showing, maximising and sibling clipping. With them masked out, the
// remaining style can be compared for equality: a visible, maximised window with an ordinary frame
// leaves exactly WS_OVERLAPPEDWINDOW.
constexpr LONG kStateBits = WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE | WS_CLIPSIBLINGS;

LONG Style(const ui::TForm& form) { return GetWindowLongA(form.Handle(), GWL_STYLE) & ~kStateBits; }

RECT WindowRect(const ui::TForm& form) {
  RECT r;
  GetWindowRect(form.Handle(), &r);
  return r;
}

class MainWindow : public ::testing::Test {
 protected:
  // The title is set before the form is created, so a test can tell that start-up replaced it. The
  // hook goes in afterwards, so key messages are recorded only once the window is complete.
  void SetUp() override {
    ui::Application().Title = "test";
    form.reset(ui::CreateForm<TfrmMain>(nullptr));
    // Every message the player receives, then its own processing.
    ui::TWndMethod old = form->Player->WindowProc;
    // The old procedure is captured by value because it must outlive SetUp. The message is copied
    // before that procedure runs, so the record shows it as it arrived.
    form->Player->WindowProc = [this, old](ui::TMessage& m) {
      if (m.Msg >= WM_KEYFIRST && m.Msg <= WM_KEYLAST) playerKeys.push_back(m);
      old(m);
    };
  }
  // SendMessage returns only when the window has handled the message, so results can be checked at
  // once. The lParam is deliberately not zero: a zero at the player then shows that the form did
  // not pass it through.
  void Key(UINT msg, WPARAM w) { SendMessageA(form->Handle(), msg, w, 0x00010001); }
  // Full screen means no caption or sizing border, just the maximise box bit, and a rectangle that
  // covers the primary screen exactly from 0,0.
  bool FullScreen() const {
    const RECT r = WindowRect(*form);
    return Style(*form) == WS_MAXIMIZEBOX && IsWindowVisible(form->Handle()) && r.left == 0 && r.top == 0 &&
           r.right == GetSystemMetrics(SM_CXSCREEN) && r.bottom == GetSystemMetrics(SM_CYSCREEN);
  }
  bool MaximisedWithFrame() const {
    return Style(*form) == WS_OVERLAPPEDWINDOW && IsZoomed(form->Handle()) && IsWindowVisible(form->Handle());
  }

  std::unique_ptr<TfrmMain> form;
  std::vector<ui::TMessage> playerKeys;
};

TEST_F(MainWindow, DesignTimeSettingsAndStartUp) {
  EXPECT_EQ(form->Caption(), "Foliant");
  EXPECT_EQ(ui::Application().Title, "Foliant") << "FormCreate names the application after the caption";
  EXPECT_EQ(form->Width(), 765);
  EXPECT_EQ(form->Height(), 541);
  EXPECT_EQ(form->Color(), ui::clBtnFace);
  EXPECT_EQ(form->Font().Name(), "Tahoma");
  EXPECT_EQ(form->Font().Size(), 8);
  EXPECT_EQ(form->Position(), ui::TPosition::poDesktopCenter);
  EXPECT_EQ(form->WindowState(), ui::TWindowState::wsNormal) << "this test program carries no configuration";
  EXPECT_EQ(form->Player->Movie(), L"book.swf");
  EXPECT_TRUE(form->Player->DisableFlashPopup());
  EXPECT_EQ(form->Player->Volume(), 100);
  EXPECT_FALSE(form->Player->VolumeControl());
  EXPECT_EQ(form->Player->FLVPlaybackSkin(), movie::TovFLVSkins::flvclearskin);

  // The panel fills the client area and the player the panel inside its bevel.
  RECT client;
  // A client rectangle starts at 0,0, so its right and bottom are its width and height.
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(form->pnl1->Parent(), form.get());
  EXPECT_EQ(form->pnl1->Width(), client.right);
  EXPECT_EQ(form->pnl1->Height(), client.bottom);
  EXPECT_EQ(form->Player->Parent(), form->pnl1);
  // The bevel takes one pixel on each side: the player starts at 1 and is 2 smaller than the
  // client area, 638 wide in one of 640.
  EXPECT_EQ(form->Player->Left(), 1);
  EXPECT_EQ(form->Player->Top(), 1);
  EXPECT_EQ(form->Player->Width(), client.right - 2);
  EXPECT_EQ(form->Player->Height(), client.bottom - 2);
}

TEST_F(MainWindow, KeysReachThePlayerAsMessagesWithLParamZero) {
  form->Show();
  Key(WM_KEYDOWN, VK_SPACE);
  Key(WM_CHAR, ' ');
  Key(WM_KEYUP, VK_SPACE);
  Key(WM_CHAR, 0xE9);  // a character above 127 stays positive
  // The loop below indexes four entries, so a wrong count has to stop the test here.
  ASSERT_EQ(playerKeys.size(), 4u);
  const UINT msgs[] = {WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_CHAR};
  // FormKeyPress gets its key as a char, and 0xE9 is -23 where char is signed. Widened directly it
  // would arrive with its high bits set instead of as 233.
  const WPARAM params[] = {VK_SPACE, ' ', VK_SPACE, 0xE9};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(playerKeys[i].Msg, msgs[i]) << i;
    EXPECT_EQ(playerKeys[i].WParam, params[i]) << i;
    EXPECT_EQ(playerKeys[i].LParam, 0) << i;
  }
  EXPECT_FALSE(IsZoomed(form->Handle())) << "no key but Esc changes the mode";
}

TEST_F(MainWindow, EscMaximisesWithAFrameFromEveryMode) {
  form->Show();
  Key(WM_CHAR, VK_ESCAPE);
  EXPECT_TRUE(MaximisedWithFrame()) << "from ordinary";
  ASSERT_FALSE(playerKeys.empty());
  EXPECT_EQ(playerKeys.back().WParam, static_cast<WPARAM>(27)) << "forwarded first";
  Key(WM_CHAR, VK_ESCAPE);
  EXPECT_TRUE(MaximisedWithFrame()) << "from maximised";
  form->EnterFullScreen();
  // Without full screen as the real starting point, the last check would only repeat the one from
  // maximised.
  ASSERT_TRUE(FullScreen());
  Key(WM_CHAR, VK_ESCAPE);
  EXPECT_TRUE(MaximisedWithFrame()) << "from full screen";
}

TEST_F(MainWindow, TheMoviesFullScreenCommandsAndNothingElse) {
  form->Show();
  const LONG before = Style(*form);
  const struct {
    const wchar_t* command;
    const wchar_t* args;
    bool changes;
  } ignored[] = {
      {L"Fullscreen", L"true", false}, {L"fullscreen", L"TRUE", false}, {L"fullscreen", L"", false},
      {L"fullscreen", L"1", false},    {L"quit", L"true", false},       {L"fullscreen ", L"true", false},
  };
  // The cases share one window that stays in its ordinary mode. They show that letter case, a
  // trailing blank and the exact argument all count.
  for (const auto& c : ignored) {
    form->PlayerHandleFSCommand(form->Player, c.command, c.args);
    EXPECT_FALSE(IsZoomed(form->Handle())) << ::testing::PrintToString(std::wstring(c.command));
    EXPECT_EQ(Style(*form), before);
  }
  form->PlayerHandleFSCommand(form->Player, L"fullscreen", L"true");
  EXPECT_TRUE(FullScreen());
  // A repeated command must set the mode, not toggle it.
  form->PlayerHandleFSCommand(form->Player, L"fullscreen", L"true");
  EXPECT_TRUE(FullScreen()) << "again from full screen";
  form->PlayerHandleFSCommand(form->Player, L"fullscreen", L"false");
  EXPECT_TRUE(MaximisedWithFrame());
  form->PlayerHandleFSCommand(form->Player, L"fullscreen", L"true");
  EXPECT_TRUE(FullScreen()) << "from maximised";
}

TEST_F(MainWindow, FullScreenBeforeTheFirstShowHoldsWhenShown) {
  form->EnterFullScreen();
  // The window handle exists before the first Show, so the style can change early. FullScreen also
  // asks for visibility and can hold only after Show.
  EXPECT_FALSE(IsWindowVisible(form->Handle())) << "the style change keeps it hidden";
  form->Show();
  EXPECT_TRUE(FullScreen());
  Key(WM_CHAR, VK_ESCAPE);
  EXPECT_TRUE(MaximisedWithFrame()) << std::hex << GetWindowLongA(form->Handle(), GWL_STYLE) << " state "
                                    << static_cast<int>(form->WindowState());
}

}  // namespace
}  // namespace foliant::app

// ---- With the movie control (the stand-in registered in this prefix) -------

namespace foliant::app {
namespace {

Microsoft::WRL::ComPtr<standin::IStandinTest> ControlTest(movie::TovFlashPlayer& player) {
  return standin::TestInterfaceOf(player.ControlInterface());
}

std::vector<std::string> ControlCalls(standin::IStandinTest* test) { return standin::RecordedCalls(test); }

TEST(PlayerControlData, HasTheLayoutTheControlWrites) {
  const std::string data = PlayerControlData();
  // The sum is 16 bytes of header, 19 strings at 6 bytes each (114), 5 objects at 18 (90) and 70
  // bytes of characters with their closing zeros.
  ASSERT_EQ(data.size(), 290u);
  // The values are little-endian: D8 13 00 00 is 0x13D8, or 5080. The explicit lengths matter
  // because a plain C string would end at the first zero byte, after four.
  EXPECT_EQ(data.substr(0, 16), std::string("\x67\x55\x66\x55\x00\x09\x00\x00\xD8\x13\x00\x00\xD8\x13\x00\x00", 16));
  const auto wide = [](const char* s) {
    std::string w;
    for (; *s; ++s) w += std::string(1, *s) + '\0';
    return w + std::string(2, '\0');
  };
  for (const char* s : {"Transparent", "High", "ShowAll", "all", "false"})
    EXPECT_NE(data.find(wide(s)), std::string::npos) << s;
}

TEST_F(MainWindow, TheStoredStateNeverReachesTheControl) {
  auto test = ControlTest(*form->Player);
  ASSERT_TRUE(test) << "the stand-in control is registered in this prefix";
  const std::vector<std::string> calls = ControlCalls(test.Get());
  // Finding InitNew first proves that start-up was recorded, which gives the absence of Load below
  // its meaning.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "IPersistStreamInit::InitNew"), calls.end());
  for (const std::string& line : calls) EXPECT_EQ(line.find("IPersistStreamInit::Load"), std::string::npos);
}

TEST_F(MainWindow, KeysAndCommandsTravelThroughTheControl) {
  form->Show();
  auto test = ControlTest(*form->Player);
  ASSERT_TRUE(test);
  // Start-up calls are dropped, so the line found below must come from this key stroke.
  test->ClearCalls();
  Key(WM_KEYDOWN, VK_SPACE);
  const std::vector<std::string> calls = ControlCalls(test.Get());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "IOleInPlaceObjectWindowless::OnWindowMessage 0x100 0x20 0x0"),
            calls.end());

  VARIANT pair[2] = {};
  V_VT(&pair[0]) = VT_BSTR;
  V_BSTR(&pair[0]) = SysAllocString(L"fullscreen");
  V_VT(&pair[1]) = VT_BSTR;
  V_BSTR(&pair[1]) = SysAllocString(L"true");
  test->FireEvent(150, pair, 2);
  // The strings are freed before the message loop runs, so the waiting command cannot depend on
  // the caller's BSTRs.
  VariantClear(&pair[0]);
  VariantClear(&pair[1]);
  EXPECT_FALSE(FullScreen()) << "the command waits for the message loop";
  ui::Application().ProcessMessages();
  EXPECT_TRUE(FullScreen());
}

}  // namespace
}  // namespace foliant::app
