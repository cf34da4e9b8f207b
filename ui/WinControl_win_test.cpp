// Windowless children inside real windows: mouse routing and capture,
// painting by the parent, client alignment, painting into any DC.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/Form.h"
#include "ui/GraphicControl.h"
#include "ui/Panel.h"
#include "ui/testing/Probe.h"

namespace foliant::ui {
namespace {

using testing::TProbe;
using testing::TSurface;

// Both coordinates are cut to 16 bits, x in the low word and y in the high word, as the window's
// mouse messages carry them.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
// The cast to short brings the sign back. While a button is held the mouse may be above or left of
// the control: a y of -15 travels as 0xFFF1 and would read as 65521 without the cast.
POINT PointOf(LPARAM l) { return {static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))}; }

// A form with one windowless probe on it. The probe covers client x 10..59 and y 20..49, and the
// coordinates in the tests below are chosen against these edges.
class WindowlessChildren : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    probe = new testing::TProbe(form.get());
    probe->SetParent(form.get());
    probe->SetBounds(10, 20, 50, 30);
  }
  // SendMessageA returns only after the form's window procedure has run, so a test can look at the
  // probe at once. Mouse coordinates are given in the form's client area.
  LRESULT Send(UINT msg, WPARAM w, LPARAM l) { return SendMessageA(form->Handle(), msg, w, l); }

  std::unique_ptr<TForm> form;
  testing::TProbe* probe = nullptr;
};

// The probe's origin (10, 20) is taken off each point: (15, 25) arrives as (5, 5), and (59, 49),
// the last pixel inside, as (49, 29).
TEST_F(WindowlessChildren, MouseMessagesArriveWithControlRelativeCoordinates) {
  // No expected coordinate is -1, so a handler that did not run would show.
  int downX = -1, downY = -1;
  probe->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
    EXPECT_EQ(b, TMouseButton::mbRight);
    downX = x;
    downY = y;
  };
  Send(WM_MOUSEMOVE, 0, At(15, 25));
  Send(WM_RBUTTONDOWN, MK_RBUTTON, At(59, 49));
  Send(WM_RBUTTONUP, 0, At(59, 49));
  Send(WM_MOUSEMOVE, 0, At(60, 50));  // just outside: right and bottom are exclusive

  const auto moves = probe->Received(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(PointOf(moves[0].LParam).x, 5);
  EXPECT_EQ(PointOf(moves[0].LParam).y, 5);
  const auto downs = probe->Received(WM_RBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].WParam, static_cast<WPARAM>(MK_RBUTTON));
  EXPECT_EQ(downX, 49);
  EXPECT_EQ(downY, 29);
}

// A graphic control that tells which canvas it has, outside the paint
// message and inside it, around a paint message nested in its own.
class TCanvasProbe : public TGraphicControl {
 public:
  explicit TCanvasProbe(TComponent* AOwner) : TGraphicControl(AOwner) {}
  HDC CanvasNow() { return Canvas(); }
  HDC Nested = nullptr;  // painted with this from inside Paint, when set
  std::vector<HDC> Seen;

 protected:
  // Seen gets the canvas at entry and, after a nested paint, the canvas again. With Nested set,
  // one outer paint leaves three entries: outer, inner, outer.
  void Paint() override {
    Seen.push_back(Canvas());
    // Nested is cleared before the inner message goes out. That message comes back into this same
    // method, which would otherwise nest without end.
    if (HDC inner = std::exchange(Nested, nullptr)) {
      Perform(WM_PAINT, reinterpret_cast<WPARAM>(inner), 0);
      Seen.push_back(Canvas());
    }
  }
};

// A window origin of (-10, -20) puts logical (0, 0) at client (10, 20), so the control draws from
// its own corner. The clip box is read in the same logical units and so starts at (0, 0), with the
// control's size as its right and bottom.
TEST_F(WindowlessChildren, OutsideThePaintMessageTheCanvasIsTheParentWindowAtTheControl) {
  auto* control = new TCanvasProbe(form.get());
  control->SetParent(form.get());
  control->SetBounds(10, 20, 50, 30);
  // The device context of a hidden window has an empty visible region, so the clip boxes below
  // could not match without this.
  form->Show();
  struct Case {
    const char* what;
    std::function<void()> change;
    POINT origin;
    RECT clip;
  };
  const Case cases[] = {{"placed", [] {}, {-10, -20}, {0, 0, 50, 30}},
                        {"moved and resized", [&] { control->SetBounds(30, 40, 20, 10); }, {-30, -40}, {0, 0, 20, 10}}};
  for (const Case& c : cases) {
    c.change();
    HDC dc = control->CanvasNow();
    ASSERT_NE(dc, nullptr) << c.what;
    // A second request without a change between must give the same device context, not a fresh
    // one.
    EXPECT_EQ(control->CanvasNow(), dc) << c.what << ": kept";
    POINT origin{};
    GetWindowOrgEx(dc, &origin);
    EXPECT_EQ(origin.x, c.origin.x) << c.what;
    EXPECT_EQ(origin.y, c.origin.y) << c.what;
    RECT clip{};
    GetClipBox(dc, &clip);
    EXPECT_TRUE(EqualRect(&clip, &c.clip)) << c.what << ": " << clip.left << "," << clip.top << "," << clip.right
                                           << "," << clip.bottom;
  }
  // The canvas belongs to the parent's window, so a control taken off its parent must give up the
  // one it kept and answer null.
  control->SetParent(nullptr);
  EXPECT_EQ(control->CanvasNow(), nullptr) << "no parent window";
  delete control;
}

// Drawing that follows a nested paint must still land on the surface the outer message named. The
// form is not shown here: both device contexts are memory surfaces, passed as wParam.
TEST_F(WindowlessChildren, APaintMessageNestedInPaintGivesTheOuterCanvasBack) {
  auto* control = new TCanvasProbe(form.get());
  control->SetParent(form.get());
  TSurface outer(4, 4), inner(4, 4);
  control->Nested = inner.DC();
  control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(outer.DC()), 0);
  ASSERT_EQ(control->Seen.size(), 3u);
  EXPECT_EQ(control->Seen[0], outer.DC());
  EXPECT_EQ(control->Seen[1], inner.DC());
  EXPECT_EQ(control->Seen[2], outer.DC());
}

// The move to (200, 5) is outside the probe but reaches it as (190, -15), since the press at (30,
// 30) gave it the mouse. Only that move is counted; the one after the release goes by position
// again.
TEST_F(WindowlessChildren, AHeldButtonKeepsTheMouseOnTheControl) {
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(30, 30));
  // Windows knows only the form's window, so the system capture is the form's, and the form itself
  // remembers which windowless child holds the mouse. Both must be gone after the release.
  EXPECT_EQ(GetCapture(), form->Handle());
  EXPECT_EQ(TWinControl::CaptureControl(), probe);
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(200, 5));
  Send(WM_LBUTTONUP, 0, At(200, 5));
  Send(WM_MOUSEMOVE, 0, At(200, 5));  // released: no longer routed

  const auto moves = probe->Received(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(PointOf(moves[0].LParam).x, 190);
  EXPECT_EQ(PointOf(moves[0].LParam).y, -15);
  EXPECT_EQ(probe->Received(WM_LBUTTONUP).size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(TWinControl::CaptureControl(), nullptr);
}

TEST_F(WindowlessChildren, ClickNeedsPressAndReleaseInside) {
  int clicks = 0;
  probe->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, probe);
    ++clicks;
  };
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(30, 30));
  Send(WM_LBUTTONUP, 0, At(300, 200));  // released elsewhere
  EXPECT_EQ(clicks, 0);
  // This point is inside, so a press still remembered from the first pair would count as a click
  // here.
  Send(WM_LBUTTONUP, 0, At(30, 30));  // release without a press on it
  EXPECT_EQ(clicks, 0);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(30, 30));
  // The release is one pixel from the press; it is enough that both are inside.
  Send(WM_LBUTTONUP, 0, At(31, 31));
  EXPECT_EQ(clicks, 1);
}

// Both probes contain (45, 25). The one added later lies on top and takes the move; once hidden,
// it lets the next move through to the first. The counts add up over the test, so the upper
// probe's stays at 1.
TEST_F(WindowlessChildren, TheTopmostVisibleControlTakesTheMouse) {
  auto* over = new testing::TProbe(form.get());
  over->SetParent(form.get());
  over->SetBounds(40, 20, 50, 30);  // overlaps the first on x 40..59
  Send(WM_MOUSEMOVE, 0, At(45, 25));
  EXPECT_EQ(over->Received(WM_MOUSEMOVE).size(), 1u);
  EXPECT_TRUE(probe->Received(WM_MOUSEMOVE).empty());

  over->SetVisible(false);
  Send(WM_MOUSEMOVE, 0, At(45, 25));
  EXPECT_EQ(over->Received(WM_MOUSEMOVE).size(), 1u);
  EXPECT_EQ(probe->Received(WM_MOUSEMOVE).size(), 1u);
}

TEST_F(WindowlessChildren, AReplacedWindowProcSeesEveryMessageAndCanPassItOn) {
  std::vector<UINT> seen;
  // The present procedure is kept before the property is replaced; the new one calls it to let the
  // control handle the message.
  TWndMethod old = probe->WindowProc;
  probe->WindowProc = [&](TMessage& m) {
    seen.push_back(m.Msg);
    old(m);
  };
  EXPECT_EQ(probe->Perform(WM_KEYDOWN, 0x20, 0), 0);
  Send(WM_MOUSEMOVE, 0, At(15, 25));
  // The comparison is of the whole list, so it also shows that the move brought no further message
  // to the probe.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_KEYDOWN, WM_MOUSEMOVE}));
  EXPECT_EQ(probe->Received(WM_KEYDOWN).size(), 1u) << "the control's own procedure still runs";
}

TEST_F(WindowlessChildren, TheCursorIsTheOneOfTheControlUnderTheMouse) {
  form->Show();
  probe->SetCursor(TCursor::crHandPoint);
  // WM_SETCURSOR carries no coordinates, so the real mouse pointer is moved to the point first.
  // The wait cursor is set before the message, so that a cursor left from an earlier call cannot
  // pass for an answer.
  auto cursorAt = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(form->Handle(), &p);
    SetCursorPos(p.x, p.y);
    ::SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    // The low word of lParam is the hit-test result and the high word the mouse message that
    // caused it.
    Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(form->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  };
  // System cursors are shared: loading one again gives the same handle, so handles can be
  // compared.
  EXPECT_EQ(cursorAt(30, 30), LoadCursorA(nullptr, IDC_HAND));
  EXPECT_EQ(cursorAt(200, 200), LoadCursorA(nullptr, IDC_ARROW)) << "the window's own, elsewhere";
}

TEST_F(WindowlessChildren, AChangeOfLookRepaintsTheControlAndNothingElseDoes) {
  form->Show();
  struct Case {
    const char* what;
    std::function<void()> act;
    bool repainted;
  };
  // The colour and enabled cases choose a value that differs from the present one, so each is a
  // real change whatever state the cases before it left.
  const Case cases[] = {
      {"colour changed", [&] { probe->Perform(CM_COLORCHANGED, 0, 0); }, true},
      {"enabled changed", [&] { probe->Perform(CM_ENABLEDCHANGED, 0, 0); }, true},
      {"font changed", [&] { probe->Perform(CM_FONTCHANGED, 0, 0); }, true},
      {"a new colour", [&] { probe->SetColor(probe->Color() == clWindow ? clBtnFace : clWindow); }, true},
      {"disabled", [&] { probe->SetEnabled(!probe->Enabled()); }, true},
      {"a dialog key", [&] { probe->Perform(CM_DIALOGKEY, VK_TAB, 0); }, false},
  };
  for (const Case& c : cases) {
    // This empties the form's update region, so that what is found after the act comes from that
    // act alone.
    ValidateRect(form->Handle(), nullptr);
    c.act();
    RECT r{};
    // The region is only read, not erased or validated. Its rectangle must equal the probe's
    // bounds: repainting the whole form would fail as well as repainting nothing.
    const bool dirty = GetUpdateRect(form->Handle(), &r, FALSE);
    EXPECT_EQ(dirty, c.repainted) << c.what;
    if (c.repainted) {
      const RECT bounds = probe->BoundsRect();
      EXPECT_TRUE(EqualRect(&r, &bounds)) << c.what << ": " << r.left << "," << r.top << "," << r.right << ","
                                          << r.bottom;
    }
  }
}

// The form with a panel that fills it and a probe that fills the panel.
class PanelLayout : public ::testing::Test {
 protected:
  // The form is given as owner of both controls, while the parent, which decides where a control
  // is laid out and painted, is the form for the panel and the panel for the probe.
  void SetUp() override {
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetAlign(TAlign::alClient);
    probe = new testing::TProbe(form.get(), RGB(0, 0, 255));
    probe->SetParent(panel);
    probe->SetAlign(TAlign::alClient);
  }
  // A client rectangle starts at (0, 0), so its right and bottom are also its width and height.
  RECT Client() const {
    RECT r;
    GetClientRect(form->Handle(), &r);
    return r;
  }
  std::unique_ptr<TForm> form;
  TPanel* panel = nullptr;
  testing::TProbe* probe = nullptr;
};

// The panel's bevel takes one pixel on each side, so the probe starts at (1, 1) and is two pixels
// narrower and lower than the form's client area.
TEST_F(PanelLayout, ClientAlignedChildrenFillTheirParentInsideTheBevel) {
  const RECT c = Client();
  EXPECT_EQ(panel->Left(), 0);
  EXPECT_EQ(panel->Top(), 0);
  EXPECT_EQ(panel->Width(), c.right);
  EXPECT_EQ(panel->Height(), c.bottom);
  EXPECT_EQ(probe->Left(), 1);
  EXPECT_EQ(probe->Top(), 1);
  EXPECT_EQ(probe->Width(), c.right - 2);
  EXPECT_EQ(probe->Height(), c.bottom - 2);

  form->SetBounds(0, 0, 500, 260);  // a resize lays them out again
  const RECT bigger = Client();
  EXPECT_EQ(panel->Width(), bigger.right);
  EXPECT_EQ(probe->Height(), bigger.bottom - 2);
}

// The surface leaves a margin of 10 pixels on every side. The panel's corner lands on (10, 10),
// its bevel fills that outermost line, and the probe starts at (11, 11).
TEST_F(PanelLayout, PaintToDrawsTheWindowWithItsChildrenWhereAsked) {
  const int w = panel->Width(), h = panel->Height();
  testing::TSurface surface(w + 20, h + 20);
  RECT all{0, 0, w + 20, h + 20};
  // The margin gets a known colour, so that any painting outside the panel would show.
  FillRect(surface.DC(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  panel->PaintTo(surface.DC(), 10, 10);

  EXPECT_EQ(surface.Pixel(5, 5), RGB(0, 0, 0)) << "nothing outside the control";
  EXPECT_EQ(surface.Pixel(10 + w + 2, 10 + h + 2), RGB(0, 0, 0));
  EXPECT_EQ(surface.Pixel(10, 10), GetSysColor(COLOR_BTNHIGHLIGHT)) << "raised bevel, top left";
  EXPECT_EQ(surface.Pixel(10 + w - 1, 10 + h - 1), GetSysColor(COLOR_BTNSHADOW)) << "raised bevel, bottom right";
  EXPECT_EQ(surface.Pixel(11, 11), RGB(0, 0, 255)) << "the windowless child at its place in the panel";
  EXPECT_EQ(surface.Pixel(10 + w - 2, 10 + h - 2), RGB(0, 0, 255));
}

// The framed panel starts at (20, 30) and is 100 by 60. With an edge of 2 pixels its client area
// runs from (22, 32) to (117, 87), and the points just outside, (21, 31) and (118, 88), belong to
// the edge.
TEST_F(PanelLayout, PaintToHonoursAChildWindowsSunkenEdge) {
  // A framed window in the middle of the panel; a probe fills its client.
  probe->SetAlign(TAlign::alNone);
  // Hidden, the probe leaves the panel's own colour to be seen at (5, 5).
  probe->SetVisible(false);
  auto* framed = new TPanel(form.get());
  // Without a bevel the edge is all that lies between the window's border and its client-aligned
  // child.
  framed->SetBevelOuter(TPanelBevel::bvNone);
  framed->SetBounds(20, 30, 100, 60);
  framed->SetParent(panel);
  SetWindowLongA(framed->Handle(), GWL_EXSTYLE, WS_EX_CLIENTEDGE);
  // A changed frame style takes effect on the client area only when the frame is calculated again,
  // which SWP_FRAMECHANGED asks for; the other flags leave position, size and stacking order
  // alone.
  SetWindowPos(framed->Handle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  auto* inner = new testing::TProbe(form.get(), RGB(0, 0, 255));
  inner->SetParent(framed);
  inner->SetAlign(TAlign::alClient);

  testing::TSurface surface(panel->Width(), panel->Height());
  panel->PaintTo(surface.DC(), 0, 0);
  EXPECT_EQ(surface.Pixel(5, 5), GetSysColor(COLOR_BTNFACE)) << "the panel's own colour";
  EXPECT_EQ(surface.Pixel(22, 32), RGB(0, 0, 255)) << "client starts after the 2-pixel edge";
  EXPECT_NE(surface.Pixel(21, 31), RGB(0, 0, 255));
  EXPECT_EQ(surface.Pixel(20 + 100 - 3, 30 + 60 - 3), RGB(0, 0, 255));
  EXPECT_NE(surface.Pixel(20 + 100 - 2, 30 + 60 - 2), RGB(0, 0, 255));
}

TEST_F(PanelLayout, TheParentPaintsItsWindowlessChildOnScreen) {
  form->SetPosition(TPosition::poDesktopCenter);
  form->Show();
  // UpdateWindow sends the pending paint message at once, so the pixel can be read without a
  // message loop.
  UpdateWindow(form->Handle());
  POINT p{probe->Left() + 5, probe->Top() + 5};
  // A null target window means screen coordinates, which the screen's device context below needs.
  MapWindowPoints(panel->Handle(), nullptr, &p, 1);
  HDC screen = GetDC(nullptr);
  const COLORREF pixel = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(pixel, RGB(0, 0, 255));
  EXPECT_GE(probe->Received(WM_PAINT).size(), 1u) << "painting goes through the control's message procedure";
  EXPECT_NE(probe->Received(WM_PAINT).back().WParam, 0u) << "with the device context as wParam";
}

}  // namespace
}  // namespace foliant::ui
