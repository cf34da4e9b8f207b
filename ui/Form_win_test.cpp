// Forms as top-level windows: size and centring, window state, style
// changes, key events.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/Application.h"
#include "ui/Form.h"

namespace foliant::ui {
namespace {

RECT WindowRect(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  return r;
}

TEST(Form, ShownCentredOnTheDesktopInItsOuterSize) {
  TForm form(nullptr);
  form.SetCaption("Centred");
  // Odd sizes make the centring round, so the expected positions below must divide in the same way
  // as Show.
  form.SetBounds(0, 0, 401, 301);
  form.SetPosition(TPosition::poDesktopCenter);
  EXPECT_FALSE(IsWindowVisible(form.Handle())) << "a form is hidden until shown";
  form.Show();
  const RECT r = WindowRect(form.Handle());
  EXPECT_EQ(r.right - r.left, 401);
  EXPECT_EQ(r.bottom - r.top, 301);
  EXPECT_EQ(r.left, GetSystemMetrics(SM_XVIRTUALSCREEN) + (GetSystemMetrics(SM_CXVIRTUALSCREEN) - 401) / 2);
  EXPECT_EQ(r.top, GetSystemMetrics(SM_YVIRTUALSCREEN) + (GetSystemMetrics(SM_CYVIRTUALSCREEN) - 301) / 2);
  EXPECT_EQ(form.Caption(), "Centred");
  EXPECT_TRUE(IsWindowVisible(form.Handle()));
}

TEST(Form, WindowStateSetBeforeShowingAppliesWhenShown) {
  TForm form(nullptr);
  // While the form is hidden this only records the state, hence the window is not yet zoomed; the
  // later change to normal acts at once because the form is showing.
  form.SetWindowState(TWindowState::wsMaximized);
  EXPECT_FALSE(IsZoomed(form.Handle()));
  form.Show();
  EXPECT_TRUE(IsZoomed(form.Handle()));
  form.SetWindowState(TWindowState::wsNormal);
  EXPECT_FALSE(IsZoomed(form.Handle()));
}

TEST(Form, StateFollowsTheSystemsMaximiseAndRestore) {
  TForm form(nullptr);
  form.Show();
  // The window is changed directly, bypassing SetWindowState, so WM_SIZE is the only way the form
  // can learn of it.
  ShowWindow(form.Handle(), SW_MAXIMIZE);
  EXPECT_EQ(form.WindowState(), TWindowState::wsMaximized);
  ShowWindow(form.Handle(), SW_RESTORE);
  EXPECT_EQ(form.WindowState(), TWindowState::wsNormal);
}

TEST(Form, BoundsGivenWhileHiddenAndMaximisedHoldOnceShown) {
  TForm form(nullptr);
  form.SetWindowState(TWindowState::wsMaximized);
  // This style has no caption or sizing border, leaving a bare window that can cover the primary
  // screen exactly.
  form.SetWindowStyle(WS_MAXIMIZEBOX);
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  // Hidden and maximised, the form keeps these bounds and applies them after ShowWindow has
  // maximised it. Moving the window does not end its zoomed state, so both checks can hold
  // together.
  form.SetBounds(0, 0, w, h);
  form.Show();
  const RECT r = WindowRect(form.Handle());
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, w);
  EXPECT_EQ(r.bottom, h);
  EXPECT_TRUE(IsZoomed(form.Handle()));
}

TEST(Form, WindowStyleIsReplacedWhole) {
  TForm form(nullptr);
  form.Show();
  form.SetWindowStyle(WS_MAXIMIZEBOX);
  // WS_CLIPSIBLINGS is masked out because the system adds it to top-level windows by itself.
  EXPECT_EQ(GetWindowLongA(form.Handle(), GWL_STYLE) & ~WS_CLIPSIBLINGS, WS_MAXIMIZEBOX)
      << "caption, frame, menu and the visible bit all go";
  form.SetWindowStyle(WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(GetWindowLongA(form.Handle(), GWL_STYLE) & ~WS_CLIPSIBLINGS, WS_OVERLAPPEDWINDOW);
}

TEST(Form, KeyMessagesRaiseTheKeyEventsInOrder) {
  TForm form(nullptr);
  std::vector<std::pair<char, int>> events;
  form.OnKeyDown = [&](TObject* s, WORD& k, TShiftState) {
    EXPECT_EQ(s, &form);
    events.push_back({'d', k});
  };
  form.OnKeyPress = [&](TObject*, char& k) { events.push_back({'p', static_cast<unsigned char>(k)}); };
  form.OnKeyUp = [&](TObject*, WORD& k, TShiftState) { events.push_back({'u', k}); };
  // SendMessageA returns after the window procedure has run, so the events are complete without a
  // message loop.
  SendMessageA(form.Handle(), WM_KEYDOWN, 'A', 0x001E0001);
  // A character above 0x7F checks that the value survives the passage through a signed char.
  SendMessageA(form.Handle(), WM_CHAR, 0xE9, 0x001E0001);
  SendMessageA(form.Handle(), WM_KEYUP, 'A', 0xC01E0001);
  EXPECT_EQ(events, (std::vector<std::pair<char, int>>{{'d', 'A'}, {'p', 0xE9}, {'u', 'A'}}));
}

TEST(Form, ExceptionInTheCreationEventIsReportedAndCreationGoesOn) {
  std::vector<std::string> reported;
  // The handler refers to a local vector, so it is taken off again as soon as the form has been
  // created.
  Application().OnException = [&](TObject*, const std::exception& e) { reported.push_back(e.what()); };
  struct TFailing : TForm {
    // The event is assigned in the constructor and raised by CreateForm afterwards, once the whole
    // object exists.
    explicit TFailing(TComponent* o) : TForm(o) {
      OnCreate = [](TObject*) { throw std::runtime_error("control failed"); };
    }
  };
  // The form has no owner, so the test frees it itself.
  std::unique_ptr<TFailing> form(CreateForm<TFailing>(nullptr));
  Application().OnException = nullptr;
  EXPECT_EQ(reported, std::vector<std::string>{"control failed"});
  ASSERT_NE(form, nullptr);
  form->Show();
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
}

}  // namespace
}  // namespace foliant::ui
