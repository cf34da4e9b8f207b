// The host against the stand-in control (registered in this test prefix):
// what the host calls on the control, in which order, and what the site
// answers when the control calls back.
#include <windows.h>
#include <olectl.h>
#include <psapi.h>
#include <winternl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "flashhost/OleControl.h"
#include "flashhost/OleErrors.h"
#include "flashhost/testing/FakeViewObject.h"
#include "standin/testing/PopupMenuWatch.h"
#include "standin/testing/StandinCalls.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Panel.h"
#include "ui/testing/Probe.h"

namespace foliant::flashhost {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr GUID kMovieControl = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID kMovieEvents = {0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID kNobody = {0x0BADF00D, 0x1234, 0x5678, {0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78}};

// A host described like the player: the movie control, its four events.
class TTestHost : public TovOleControl {
 public:
  explicit TTestHost(const GUID& classId = kMovieControl) : TovOleControl(nullptr) {
    FInfo.ClassId = classId;
    FInfo.EventInterfaceId = kMovieEvents;
    FInfo.EventIds = {-609, 1958, 150, 197};
    FInfo.Version = 401;
    CreateControl();
  }

  TovEventHandler Slots[4];
  // Run inside the host's own handling of a property change and of new
  // bounds, where a derived host's code runs.
  std::function<void()> InsideOnChanged, InsideSetBounds;
  TovControlInfo& Info() { return FInfo; }
  IOleObject* Control() { return OleObject(); }
  bool HasInPlaceObject() const { return InPlaceObject() != nullptr; }
  using TovOleControl::RequestNewObjectLayout;
  // The control's view as the host draws it; tests put their own in place.
  void UseView(IViewObject* View) { SetViewObject(View); }
  const bitmap::TovBitmap& Back() const { return *BackBitmap(); }
  const bitmap::TovBitmap& Frame() const { return *FrameBitmap(); }
  bool HasSurfaces() const { return BackBitmap() || WorkBitmap() || FrameBitmap(); }
  // Every call of Paint, also those that draw nothing.
  int PaintCalls = 0;
  // The messages that reached the library's default processing, which
  // raises while ThrowInDefault is set.
  std::vector<UINT> Defaulted;
  bool ThrowInDefault = false;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override {
    if (InsideSetBounds) InsideSetBounds();
    TovOleControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  }
  void Paint() override {
    ++PaintCalls;
    TovOleControl::Paint();
  }

 protected:
  TovControlInfo& DescribeControl() override { return FInfo; }
  TovEventHandler* EventSlots() override { return Slots; }
  void DefaultProcessing(ui::TMessage& Message) override {
    Defaulted.push_back(Message.Msg);
    if (ThrowInDefault) throw std::runtime_error("default processing failed");
    TovOleControl::DefaultProcessing(Message);
  }
  HRESULT OnChanged(DISPID DispID) override {
    if (InsideOnChanged) InsideOnChanged();
    return TovOleControl::OnChanged(DispID);
  }

 private:
  TovControlInfo FInfo;
};

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    FForm = new ui::TForm(nullptr);
    FForm->SetBounds(0, 0, 640, 480);
  }
  void TearDown() override {
    delete FForm;
    OleUninitialize();
  }

  // The player's order: created, window mode written (which connects),
  // activated, then placed by the form.
  std::unique_ptr<TTestHost> MakeActiveHost() {
    auto host = std::make_unique<TTestHost>();
    host->WriteWideStringProperty(133, TWideString(L"Transparent"));
    host->SetParent(FForm);
    host->ActivateControl();
    return host;
  }

  static Microsoft::WRL::ComPtr<standin::IStandinTest> TestOf(TTestHost& host) {
    return standin::TestInterfaceOf(host.Control());
  }
  static std::vector<std::string> Calls(standin::IStandinTest* test) { return standin::RecordedCalls(test); }
  // The record line of a message offered to the control.
  static std::string Offered(UINT msg, WPARAM w, LPARAM l) {
    char line[120];
    std::snprintf(line, sizeof line, "IOleInPlaceObjectWindowless::OnWindowMessage 0x%llX 0x%llX 0x%llX",
                  static_cast<unsigned long long>(msg), static_cast<unsigned long long>(w),
                  static_cast<unsigned long long>(static_cast<UINT_PTR>(l)));
    return line;
  }
  static bool Contains(const std::vector<std::string>& calls, const std::string& line) {
    return std::find(calls.begin(), calls.end(), line) != calls.end();
  }

  ui::TForm* FForm = nullptr;
};

TEST_F(HostTest, CreatesConnectsActivatesAndReleasesInOrder) {
  std::vector<std::string> created, placed;
  Microsoft::WRL::ComPtr<standin::IStandinTest> test;
  {
    auto host = MakeActiveHost();
    test = TestOf(*host);
    ASSERT_TRUE(test);
    created = Calls(test.Get());
    test->ClearCalls();
    host->SetBounds(10, 20, 300, 200);
    placed = Calls(test.Get());
    test->ClearCalls();
  }
  const std::vector<std::string> destroyed = Calls(test.Get());

  EXPECT_THAT(created, ElementsAre(
      // created
      "IOleObject::GetMiscStatus 1",
      "IOleObject::SetClientSite site",  // the control asks for its site first
      "IUnknown::QueryInterface IPersistStreamInit",
      "IOleObject::GetExtent 1",
      // connected by the first property write
      "IOleObject::GetClientSite",
      "IPersistStreamInit::InitNew",
      "IUnknown::QueryInterface IOleControl",
      "IUnknown::QueryInterface IDispatch",
      "IUnknown::QueryInterface IPerPropertyBrowsing",
      "IUnknown::QueryInterface IConnectionPointContainer",
      "IConnectionPointContainer::FindConnectionPoint IPropertyNotifySink",
      "IConnectionPoint::Advise IPropertyNotifySink",
      "IUnknown::QueryInterface IConnectionPointContainer",
      "IConnectionPointContainer::FindConnectionPoint EventInterface",
      "IConnectionPoint::Advise EventInterface",
      "IOleControl::OnAmbientPropertyChange -1",
      "IOleObject::GetExtent 1",
      "IShockwaveFlash::PropertyPut 133 bstr:\"Transparent\"",
      // given a parent
      "IOleObject::GetClientSite",
      "IOleControl::OnAmbientPropertyChange -1",
      // activated in place, windowless
      "IOleObject::DoVerb -5 site 0 null (0,0,192,192)",
      "IUnknown::QueryInterface IOleInPlaceObject",
      "IUnknown::QueryInterface IOleInPlaceActiveObject",
      "IUnknown::QueryInterface IOleInPlaceObjectWindowless",
      "IUnknown::QueryInterface IViewObject",
      "IViewObject::Draw 32 -1 dc null",  // the control's repaint request, served at once
      "IOleInPlaceObjectWindowless::OnWindowMessage 0x7 0x0 0x0"));
  EXPECT_THAT(placed, ElementsAre("IOleInPlaceObject::SetObjectRects (0,0,300,200) (0,0,300,200)",
                                  "IOleInPlaceObject::SetObjectRects (0,0,300,200) (0,0,300,200)"));
  EXPECT_THAT(destroyed, ElementsAre(
      "IOleObject::Close 1",  // by the destructor
      "IOleObject::Close 1",  // and again by the disconnection
      "IUnknown::QueryInterface IConnectionPointContainer",
      "IConnectionPointContainer::FindConnectionPoint EventInterface",
      "IConnectionPoint::Unadvise EventInterface 1",
      "IUnknown::QueryInterface IConnectionPointContainer",
      "IConnectionPointContainer::FindConnectionPoint IPropertyNotifySink",
      "IConnectionPoint::Unadvise IPropertyNotifySink 1",
      "IOleObject::SetClientSite null"));
}

TEST_F(HostTest, ClassNotRegisteredLeavesAnInertHost) {
  TTestHost host(kNobody);
  EXPECT_TRUE(host.CreateFailed());
  EXPECT_EQ(host.Control(), nullptr);
  // Kept for the debug log, which is switched on only after the host exists.
  EXPECT_EQ(host.CreateError(), REGDB_E_CLASSNOTREG);
  EXPECT_THAT(host.CreateFailureLine(),
              ::testing::StartsWith("Control {0BADF00D-1234-5678-9ABC-DEF012345678} not created: HRESULT 0x80040154 ("));
  host.SetParent(FForm);
  host.ActivateControl();  // nothing to activate
  host.WriteIntegerProperty(105, 3);
  EXPECT_EQ(host.ReadIntegerProperty(105), 0);
  EXPECT_EQ(host.ReadWideStringProperty(170).Str(), L"");
  host.SetBounds(10, 20, 30, 40);
  EXPECT_EQ(host.BoundsRect().right, 40);
  EXPECT_EQ(host.Info().Instances, 1);
}

TEST_F(HostTest, ActivationWithoutAnInPlaceObjectFails) {
  TTestHost host;
  TestOf(host)->FailCall(L"IOleObject::DoVerb", DISPID_UNKNOWN, E_FAIL, nullptr);
  host.SetParent(FForm);
  try {
    host.ActivateControl();
    ADD_FAILURE() << "activated";
  } catch (const EOleError& e) {
    EXPECT_STREQ(e.what(), "OLE control activation failed");
  }
  EXPECT_FALSE(host.HasInPlaceObject());
}

TEST_F(HostTest, AnswersExactlyItsInterfacesAndNeverFreesItself) {
  auto host = MakeActiveHost();
  IOleClientSite* site = host->ClientSite();
  const IID answered[] = {IID_IUnknown, IID_IOleClientSite, IID_IOleControlSite, IID_IOleInPlaceSite,
                          IID_IOleInPlaceSiteWindowless, IID_IOleInPlaceFrame, IID_IOleInPlaceUIWindow,
                          IID_IOleWindow, IID_IDispatch, IID_IPropertyNotifySink, IID_IServiceProvider,
                          IID_IParseDisplayName};
  const LONG before = host->RefCount();
  for (const IID& iid : answered) {
    IUnknown* out = nullptr;
    EXPECT_EQ(site->QueryInterface(iid, reinterpret_cast<void**>(&out)), S_OK);
    ASSERT_NE(out, nullptr);
    // Every facet is the same object.
    IUnknown* identity = nullptr;
    out->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    EXPECT_EQ(identity, static_cast<IUnknown*>(site));
    identity->Release();
    out->Release();
  }
  EXPECT_EQ(host->RefCount(), before);
  // Monikers are the bind host's, each an object of its own.
  for (const IID& iid : {IID_IOleInPlaceSiteEx, IID_IBindHost, IID_IOleContainer, IID_IMoniker}) {
    void* out = site;
    EXPECT_EQ(site->QueryInterface(iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(site->Release(), static_cast<ULONG>(before - 1));  // a count, not a lifetime
  site->AddRef();
}

TEST_F(HostTest, EachGetWindowAnswersForItsOwnInterface) {
  auto host = MakeActiveHost();
  IOleClientSite* site = host->ClientSite();
  struct Case {
    IID iid;
    HRESULT result;
  };
  const Case cases[] = {{IID_IOleInPlaceSite, E_FAIL},
                        {IID_IOleInPlaceSiteWindowless, E_FAIL},  // no right-button press pending
                        {IID_IOleInPlaceUIWindow, E_FAIL},
                        {IID_IOleWindow, E_FAIL},
                        {IID_IOleInPlaceFrame, S_OK}};
  for (const Case& c : cases) {
    Microsoft::WRL::ComPtr<IOleWindow> window;
    ASSERT_EQ(site->QueryInterface(c.iid, reinterpret_cast<void**>(window.GetAddressOf())), S_OK);
    HWND answer = reinterpret_cast<HWND>(1);
    EXPECT_EQ(window->GetWindow(&answer), c.result);
    EXPECT_EQ(answer, nullptr);
  }

}

TEST_F(HostTest, RightButtonPressLendsTheControlAWindowOnce) {
  struct Case {
    bool disablePopup;
    bool menuShown;
    bool pressOffered;
  };
  for (const Case c : {Case{false, true, true}, Case{true, false, false}}) {
    auto host = MakeActiveHost();
    host->SetDisableFlashPopup(c.disablePopup);
    FForm->Show();
    auto test = TestOf(*host);
    test->ClearCalls();
    int pressesSeen = 0;
    host->OnMouseDown = [&](ui::TObject*, ui::TMouseButton, ui::TShiftState, int, int) { ++pressesSeen; };

    const bool menuShown =
        standin::PopupMenuShownDuring([&] { host->Perform(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5)); });
    host->Perform(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));

    EXPECT_EQ(menuShown, c.menuShown) << c.disablePopup;
    EXPECT_EQ(pressesSeen, 1) << "the host's own notification always";
    const std::vector<std::string> calls = Calls(test.Get());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "IOleInPlaceObjectWindowless::OnWindowMessage 0x204 0x2 0x50005"),
              c.pressOffered ? 1 : 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "IOleInPlaceObjectWindowless::OnWindowMessage 0x205 0x0 0x50005"),
              1);
    // The control used the one answer the press earned; the next request fails.
    HWND owner = reinterpret_cast<HWND>(1);
    EXPECT_EQ(test->GetWindow(&owner), E_FAIL);
    EXPECT_EQ(owner, nullptr);
  }
}

TEST_F(HostTest, SiteMethodsGiveTheirFixedAnswers) {
  auto host = MakeActiveHost();
  IOleClientSite* site = host->ClientSite();
  Microsoft::WRL::ComPtr<IOleControlSite> control;
  Microsoft::WRL::ComPtr<IOleInPlaceSiteWindowless> inPlace;
  Microsoft::WRL::ComPtr<IOleInPlaceFrame> frame;
  site->QueryInterface(IID_PPV_ARGS(&control));
  site->QueryInterface(IID_PPV_ARGS(&inPlace));
  site->QueryInterface(IID_PPV_ARGS(&frame));

  IMoniker* moniker = reinterpret_cast<IMoniker*>(1);
  IOleContainer* container = reinterpret_cast<IOleContainer*>(1);
  IDispatch* extended = reinterpret_cast<IDispatch*>(1);
  RECT border{};
  struct Case {
    const char* what;
    HRESULT got, expected;
  } cases[] = {
      {"SaveObject", site->SaveObject(), S_OK},
      {"GetMoniker", site->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER, &moniker), E_NOTIMPL},
      {"GetContainer", site->GetContainer(&container), E_NOINTERFACE},
      {"ShowObject", site->ShowObject(), S_OK},
      {"OnShowWindow", site->OnShowWindow(TRUE), S_OK},
      {"OnControlInfoChanged", control->OnControlInfoChanged(), E_NOTIMPL},
      {"LockInPlaceActive", control->LockInPlaceActive(TRUE), E_NOTIMPL},
      {"GetExtendedControl", control->GetExtendedControl(&extended), E_NOTIMPL},
      {"OnFocus", control->OnFocus(TRUE), E_NOTIMPL},
      {"ShowPropertyFrame", control->ShowPropertyFrame(), E_NOTIMPL},
      {"CanInPlaceActivate", inPlace->CanInPlaceActivate(), S_OK},
      {"CanWindowlessActivate", inPlace->CanWindowlessActivate(), S_OK},
      {"Scroll", inPlace->Scroll(SIZE{1, 1}), E_NOTIMPL},
      {"DiscardUndoState", inPlace->DiscardUndoState(), E_NOTIMPL},
      {"RequestUIActivate", inPlace->RequestUIActivate(), S_OK},
      {"GetFocus", inPlace->GetFocus(), S_OK},
      {"GetCapture", inPlace->GetCapture(), S_FALSE},
      {"GetBorder", frame->GetBorder(&border), INPLACE_E_NOTOOLSPACE},
      {"RequestBorderSpace", frame->RequestBorderSpace(nullptr), INPLACE_E_NOTOOLSPACE},
      {"SetBorderSpace", frame->SetBorderSpace(nullptr), E_NOTIMPL},
      {"SetStatusText", frame->SetStatusText(L"x"), S_OK},
      {"EnableModeless", frame->EnableModeless(TRUE), S_OK},
      {"TranslateAccelerator", frame->TranslateAccelerator(nullptr, 0), S_FALSE},
      {"ContextSensitiveHelp", frame->ContextSensitiveHelp(TRUE), S_OK},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  EXPECT_EQ(moniker, nullptr);
  EXPECT_EQ(container, nullptr);
  EXPECT_EQ(extended, nullptr);

  EXPECT_EQ(inPlace->SetCapture(TRUE), S_OK);
  EXPECT_EQ(inPlace->GetCapture(), S_OK);
  RECT adjusted{7, 7, 9, 9};
  EXPECT_EQ(inPlace->AdjustRect(&adjusted), S_OK);
  EXPECT_EQ(adjusted.right, host->Width());
}

TEST_F(HostTest, CaptureNeedsAParentWindow) {
  TTestHost host;  // never given a parent
  Microsoft::WRL::ComPtr<IOleInPlaceSiteWindowless> inPlace;
  host.ClientSite()->QueryInterface(IID_PPV_ARGS(&inPlace));
  EXPECT_EQ(inPlace->SetCapture(TRUE), S_OK);
  EXPECT_EQ(inPlace->GetCapture(), S_FALSE);
}

TEST_F(HostTest, LayoutFollowsTheControlsExtentInPixels) {
  TTestHost host;
  // The control's extent is 5080 HIMETRIC square: two inches.
  EXPECT_EQ(host.Width(), 192);
  EXPECT_EQ(host.Height(), 192);
}

TEST_F(HostTest, WindowContextReportsParentCoordinatesAndTheControlItsOwn) {
  auto host = MakeActiveHost();
  host->SetBounds(10, 20, 300, 200);
  Microsoft::WRL::ComPtr<IOleInPlaceSite> inPlace;
  host->ClientSite()->QueryInterface(IID_PPV_ARGS(&inPlace));
  IOleInPlaceFrame* frame = nullptr;
  IOleInPlaceUIWindow* document = reinterpret_cast<IOleInPlaceUIWindow*>(1);
  RECT position{}, clip{};
  OLEINPLACEFRAMEINFO info{sizeof info, TRUE, reinterpret_cast<HWND>(1), reinterpret_cast<HACCEL>(1), 9};
  EXPECT_EQ(inPlace->GetWindowContext(&frame, &document, &position, &clip, &info), S_OK);
  ASSERT_NE(frame, nullptr);
  frame->Release();
  EXPECT_EQ(document, nullptr);
  EXPECT_EQ(position.left, 10);
  EXPECT_EQ(position.top, 20);
  EXPECT_EQ(position.right, 310);
  EXPECT_EQ(position.bottom, 220);
  EXPECT_EQ(clip.right, 32767);
  EXPECT_EQ(clip.bottom, 32767);
  EXPECT_FALSE(info.fMDIApp);
  EXPECT_EQ(info.hwndFrame, nullptr);
  EXPECT_EQ(info.haccel, nullptr);
  EXPECT_EQ(info.cAccelEntries, 0u);

  auto test = TestOf(*host);
  test->ClearCalls();
  const RECT requested{5, 5, 100, 100};
  EXPECT_EQ(inPlace->OnPosRectChange(&requested), S_OK);
  EXPECT_THAT(Calls(test.Get()), ElementsAre("IOleInPlaceObject::SetObjectRects (5,5,100,100) (0,0,32767,32767)"));
  EXPECT_EQ(host->Left(), 10);
  EXPECT_EQ(host->Width(), 300);
}

// A message the control hands back, or one that comes round again through
// the default processing of what it handed back, is not offered to it
// again: the control sees the press once.
TEST_F(HostTest, HandedBackMessagesAreNotOfferedAgainInAnyCycle) {
  struct Case {
    const char* what;
    UINT handedBack;
  };
  const Case cases[] = {{"the press itself", WM_LBUTTONDOWN},
                        {"a release, whose default processing presses again", WM_LBUTTONUP}};
  for (const Case& c : cases) {
    auto host = MakeActiveHost();
    auto test = TestOf(*host);
    ASSERT_EQ(test->HandBackOn(WM_LBUTTONDOWN, c.handedBack), S_OK);
    int presses = 0;
    host->OnMouseDown = [&](ui::TObject*, ui::TMouseButton, ui::TShiftState, int, int) { ++presses; };
    host->OnMouseUp = [&](ui::TObject*, ui::TMouseButton, ui::TShiftState, int, int) {
      host->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    };
    test->ClearCalls();
    host->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    const std::vector<std::string> calls = Calls(test.Get());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "IOleInPlaceObjectWindowless::OnWindowMessage 0x201 0x1 0x50005"),
              1)
        << c.what;
    EXPECT_GE(presses, 1) << c.what << ": the host's own processing still runs";
  }
}

// Every message is offered to the control as it came; then the host handles
// component notifications itself: a dialog key goes to the default
// processing, activation of the user interface stops at the control, a
// change of look repaints the host.
TEST_F(HostTest, MessagesAreOfferedFirstThenTheHostHandlesItsNotifications) {
  struct Case {
    const char* what;
    UINT msg;
    WPARAM w;
    bool defaulted, repainted;
  };
  const Case cases[] = {{"a key press", WM_KEYDOWN, 0x20, true, false},
                        {"a dialog key", ui::CM_DIALOGKEY, VK_TAB, true, false},
                        {"user interface activated", ui::CM_UIACTIVATE, 0, false, false},
                        {"user interface deactivated", ui::CM_UIDEACTIVATE, 0, false, false},
                        {"colour changed", ui::CM_COLORCHANGED, 0, false, true},
                        {"enabled changed", ui::CM_ENABLEDCHANGED, 0, false, true},
                        {"font changed", ui::CM_FONTCHANGED, 0, false, true}};
  auto host = MakeActiveHost();
  host->SetBounds(10, 20, 100, 50);
  FForm->Show();
  auto test = TestOf(*host);
  for (const Case& c : cases) {
    test->ClearCalls();
    host->Defaulted.clear();
    ValidateRect(FForm->Handle(), nullptr);
    host->Perform(c.msg, c.w, 0);
    EXPECT_TRUE(Contains(Calls(test.Get()), Offered(c.msg, c.w, 0))) << c.what;
    EXPECT_EQ(host->Defaulted == std::vector<UINT>{c.msg}, c.defaulted) << c.what;
    RECT dirty{};
    EXPECT_EQ(GetUpdateRect(FForm->Handle(), &dirty, FALSE) != FALSE, c.repainted) << c.what;
    if (c.repainted) {
      const RECT bounds = host->BoundsRect();
      EXPECT_TRUE(EqualRect(&dirty, &bounds)) << c.what;
    }
  }
}

TEST_F(HostTest, WhatTheDefaultProcessingRaisesEndsInTheHostAndNothingElseDoes) {
  auto host = MakeActiveHost();
  host->ThrowInDefault = true;
  EXPECT_NO_THROW(host->Perform(ui::CM_DIALOGKEY, VK_TAB, 0));
  EXPECT_NO_THROW(host->Perform(WM_KEYDOWN, 0x20, 0));
  EXPECT_EQ(host->Defaulted, (std::vector<UINT>{ui::CM_DIALOGKEY, WM_KEYDOWN}));

  host->OnMouseMove = [](ui::TObject*, ui::TShiftState, int, int) { throw std::runtime_error("handler failed"); };
  EXPECT_THROW(host->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)), std::runtime_error);
}

// After a mouse message the control handled, the cursor is the control's
// (it is asked with WM_SETCURSOR and sets its hand over the stage) or, with
// DisableFlashCursor, the host's.
// Messages it did not handle, or beyond the wheel, leave the cursor alone.
TEST_F(HostTest, TheCursorIsSetOnlyAfterMouseMessagesTheControlHandled) {
  struct Case {
    const char* what;
    UINT msg;
    bool controlFails, disableCursor;
    ui::TCursor hostCursor;
    LPCSTR cursor;  // IDC_WAIT: left as it was
    bool controlAsked;
  };
  const Case cases[] = {
      {"a handled move", WM_MOUSEMOVE, false, false, ui::TCursor::crCross, IDC_HAND, true},
      // A wheel turn carries screen coordinates: the stand-in, asked, knows of
      // no point over its stage and leaves the cursor.
      {"a handled wheel turn", WM_MOUSEWHEEL, false, false, ui::TCursor::crCross, IDC_WAIT, true},
      {"past the wheel", 0x020B, false, false, ui::TCursor::crCross, IDC_WAIT, false},
      {"a handled move, the host's cursor", WM_MOUSEMOVE, false, true, ui::TCursor::crDefault, IDC_ARROW, false},
      {"a handled move, the host's own cross", WM_MOUSEMOVE, false, true, ui::TCursor::crCross, IDC_CROSS, false},
      {"an unhandled move", WM_MOUSEMOVE, true, false, ui::TCursor::crCross, IDC_WAIT, false},
      {"an unhandled move, the host's cursor", WM_MOUSEMOVE, true, true, ui::TCursor::crCross, IDC_WAIT, false},
  };
  for (const Case& c : cases) {
    auto host = MakeActiveHost();
    host->SetDisableFlashCursor(c.disableCursor);
    host->SetCursor(c.hostCursor);
    auto test = TestOf(*host);
    if (c.controlFails)
      test->FailCall(L"IOleInPlaceObjectWindowless::OnWindowMessage", DISPID_UNKNOWN, E_FAIL, nullptr);
    test->ClearCalls();
    ::SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    host->Perform(c.msg, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, c.cursor)) << c.what;
    const std::vector<std::string> calls = Calls(test.Get());
    EXPECT_TRUE(Contains(calls, Offered(c.msg, 0, MAKELPARAM(5, 5)))) << c.what;
    EXPECT_EQ(Contains(calls, Offered(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE))), c.controlAsked)
        << c.what;
  }
}

TEST_F(HostTest, AHostWhoseControlFailedGivesEveryMessageTheStandardProcessingOnly) {
  TTestHost host(kNobody);
  host.SetParent(FForm);
  host.SetBounds(10, 20, 100, 50);
  int presses = 0;
  host.OnMouseDown = [&](ui::TObject*, ui::TMouseButton, ui::TShiftState, int, int) { ++presses; };
  ::SetCursor(LoadCursorA(nullptr, IDC_WAIT));

  host.Perform(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  host.Perform(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  host.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(6, 6));
  host.Perform(WM_KEYDOWN, 0x20, 0);
  host.Perform(ui::CM_DIALOGKEY, VK_TAB, 0);
  host.Perform(ui::CM_UIACTIVATE, 0, 0);

  EXPECT_EQ(presses, 1);
  EXPECT_EQ(host.Defaulted,
            (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEMOVE, WM_KEYDOWN, ui::CM_DIALOGKEY}));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  Microsoft::WRL::ComPtr<IOleInPlaceSiteWindowless> inPlace;
  ASSERT_EQ(host.ClientSite()->QueryInterface(IID_PPV_ARGS(&inPlace)), S_OK);
  HWND window = reinterpret_cast<HWND>(1);
  EXPECT_EQ(inPlace->GetWindow(&window), E_FAIL) << "the press lent no window";
}

// A control that asks for a rectangle from inside SetObjectRects gets its
// request passed on once, not again from inside that.
TEST_F(HostTest, APositionRequestMadeWhileRectanglesAreSetIsPassedOnOnce) {
  auto host = MakeActiveHost();
  auto test = TestOf(*host);
  ASSERT_EQ(test->AskPosRectOnSetObjectRects(TRUE), S_OK);
  Microsoft::WRL::ComPtr<IOleInPlaceSite> inPlace;
  host->ClientSite()->QueryInterface(IID_PPV_ARGS(&inPlace));
  const RECT requested{5, 5, 100, 100};
  struct Case {
    const char* what;
    std::function<void()> start;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"the host sets its bounds", [&] { host->SetBounds(10, 20, 300, 200); },
       {"IOleInPlaceObject::SetObjectRects (0,0,300,200) (0,0,300,200)",
        "IOleInPlaceObject::SetObjectRects (0,0,300,200) (0,0,32767,32767)",
        "IOleInPlaceObject::SetObjectRects (0,0,300,200) (0,0,300,200)",
        "IOleInPlaceObject::SetObjectRects (0,0,300,200) (0,0,32767,32767)"}},
      {"the control asks", [&] { EXPECT_EQ(inPlace->OnPosRectChange(&requested), S_OK); },
       {"IOleInPlaceObject::SetObjectRects (5,5,100,100) (0,0,32767,32767)"}},
  };
  for (const Case& c : cases) {
    test->ClearCalls();
    c.start();
    EXPECT_EQ(Calls(test.Get()), c.calls) << c.what;
  }
}

TEST_F(HostTest, TransformsCoordinatesBothWays) {
  TTestHost host;
  Microsoft::WRL::ComPtr<IOleControlSite> control;
  host.ClientSite()->QueryInterface(IID_PPV_ARGS(&control));
  POINTL himetric{2540, 5080};
  POINTF container{};
  EXPECT_EQ(control->TransformCoords(&himetric, &container, XFORMCOORDS_HIMETRICTOCONTAINER | XFORMCOORDS_SIZE), S_OK);
  EXPECT_EQ(container.x, 96.0f);
  EXPECT_EQ(container.y, 192.0f);
  container = POINTF{96.0f, 0.5f};
  EXPECT_EQ(control->TransformCoords(&himetric, &container, XFORMCOORDS_CONTAINERTOHIMETRIC | XFORMCOORDS_POSITION), S_OK);
  EXPECT_EQ(himetric.x, 2540);
  EXPECT_EQ(himetric.y, 13);  // 13.229 rounds to 13
}

TEST_F(HostTest, PropertiesTravelWithTheirVariantTypes) {
  auto host = MakeActiveHost();
  auto test = TestOf(*host);
  test->ClearCalls();
  host->WriteBoolProperty(106, 1);
  host->WriteBoolProperty(106, 0);
  host->WriteWideStringProperty(170, TWideString());
  host->WriteIntegerProperty(105, 2);
  EXPECT_THAT(Calls(test.Get()),
              ElementsAre("IShockwaveFlash::PropertyPut 106 bool:-1", "IShockwaveFlash::PropertyPut 106 bool:0",
                          "IShockwaveFlash::PropertyPut 170 bstr:null", "IShockwaveFlash::PropertyPut 105 i4:2"));
  EXPECT_EQ(host->ReadIntegerProperty(105), 2);
  EXPECT_EQ(host->ReadWideStringProperty(133).Str(), L"Transparent");
  EXPECT_EQ(host->ReadStringProperty(133), "Transparent");

  test->FailCall(L"IShockwaveFlash::PropertyGet", 105, DISP_E_EXCEPTION, L"quality refused");
  try {
    host->ReadIntegerProperty(105);
    ADD_FAILURE() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_STREQ(e.what(), "quality refused");
  }
  test->FailCall(L"IShockwaveFlash::PropertyPut", 106, E_ACCESSDENIED, nullptr);
  try {
    host->WriteBoolProperty(106, 1);
    ADD_FAILURE() << "no exception";
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode, E_ACCESSDENIED);
    EXPECT_EQ(std::string(e.what()), OleErrorText(E_ACCESSDENIED));
  }
}

TEST_F(HostTest, EventsReachTheirSlotsInDeclarationOrder) {
  auto host = MakeActiveHost();
  std::vector<std::wstring> fsCommands;
  int readyState = -1;
  host->Slots[0] = [&](TovOleControl*, const std::vector<TEventArgument>& a) { readyState = a.at(0).Integer(); };
  host->Slots[2] = [&](TovOleControl* sender, const std::vector<TEventArgument>& a) {
    EXPECT_EQ(sender, host.get());
    fsCommands.push_back(a.at(0).WideString());
    fsCommands.push_back(a.at(1).WideString());
  };
  auto test = TestOf(*host);

  VARIANT args[2] = {};
  V_VT(&args[0]) = VT_BSTR;
  V_BSTR(&args[0]) = SysAllocString(L"fullscreen");
  V_VT(&args[1]) = VT_BSTR;
  V_BSTR(&args[1]) = SysAllocString(L"true");
  EXPECT_EQ(test->FireEvent(150, args, 2), S_OK);
  EXPECT_THAT(fsCommands, ElementsAre(L"fullscreen", L"true"));
  VariantClear(&args[0]);
  VariantClear(&args[1]);

  VARIANT state{};
  V_VT(&state) = VT_I4;
  V_I4(&state) = 4;
  EXPECT_EQ(test->FireEvent(-609, &state, 1), S_OK);
  EXPECT_EQ(readyState, 4);
  EXPECT_EQ(test->FireEvent(4242, &state, 1), S_OK);  // not in the table: dropped
  EXPECT_EQ(test->FireEvent(1958, &state, 1), S_OK);  // an empty slot: dropped
}

TEST_F(HostTest, EachHostOfAClassHasItsOwnHandlers) {
  auto first = MakeActiveHost();
  auto second = MakeActiveHost();
  std::vector<TovOleControl*> senders;
  for (TTestHost* host : {first.get(), second.get()})
    host->Slots[0] = [&senders, host](TovOleControl* sender, const std::vector<TEventArgument>&) {
      EXPECT_EQ(sender, host);
      senders.push_back(host);
    };
  VARIANT state{};
  V_VT(&state) = VT_I4;
  V_I4(&state) = 4;
  TestOf(*first)->FireEvent(-609, &state, 1);
  TestOf(*second)->FireEvent(-609, &state, 1);
  EXPECT_THAT(senders, ElementsAre(first.get(), second.get()));
}

TEST_F(HostTest, HandlerExceptionsGoToTheApplicationNotTheControl) {
  auto host = MakeActiveHost();
  host->Slots[3] = [](TovOleControl*, const std::vector<TEventArgument>&) {
    throw Exception("handler failed");
  };
  std::string reported;
  ui::Application().OnException = [&](ui::TObject*, const std::exception& e) { reported = e.what(); };
  VARIANT request{};
  V_VT(&request) = VT_BSTR;
  V_BSTR(&request) = SysAllocString(L"<invoke/>");
  EXPECT_EQ(TestOf(*host)->FireEvent(197, &request, 1), S_OK);
  VariantClear(&request);
  ui::Application().OnException = nullptr;
  EXPECT_EQ(reported, "handler failed");
}

// Every way the control calls into the host: what its handlers raise, even
// something that is no std::exception, reaches the application, and the
// control hears E_FAIL instead of an exception.
TEST_F(HostTest, AnythingAHandlerRaisesAnswersTheControlWithAFailure) {
  auto host = MakeActiveHost();
  auto test = TestOf(*host);
  const auto raise = [] { throw 42; };
  VARIANT request{};
  V_VT(&request) = VT_BSTR;
  V_BSTR(&request) = SysAllocString(L"<invoke/>");
  struct Case {
    const char* what;
    std::function<void()> arm;
    std::function<HRESULT()> call;
  };
  const Case cases[] = {
      {"event handler",
       [&] { host->Slots[3] = [&](TovOleControl*, const std::vector<TEventArgument>&) { raise(); }; },
       [&] { return test->FireEvent(197, &request, 1); }},
      {"property change", [&] { host->InsideOnChanged = raise; }, [&] { return test->NotifyChanged(105); }},
      {"message handed back",
       [&] { host->OnMouseDown = [&](ui::TObject*, ui::TMouseButton, ui::TShiftState, int, int) { raise(); }; },
       [&] {
         LRESULT result = 0;
         return test->OnDefWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), &result);
       }},
      {"layout request", [&] { host->InsideSetBounds = raise; },
       [&] { return host->ClientSite()->RequestNewObjectLayout(); }},
  };
  std::vector<std::string> reported;
  ui::Application().OnException = [&](ui::TObject*, const std::exception& e) { reported.push_back(e.what()); };
  for (const Case& c : cases) {
    reported.clear();
    c.arm();
    EXPECT_EQ(c.call(), E_FAIL) << c.what;
    EXPECT_THAT(reported, ElementsAre("Unknown exception")) << c.what;
  }
  ui::Application().OnException = nullptr;
  VariantClear(&request);
}

TEST_F(HostTest, StockMouseEventsBecomeTheHostsOwn) {
  auto host = MakeActiveHost();
  ui::TMouseButton button{};
  ui::TShiftState shift = ui::TShiftState::None;
  int x = 0, y = 0;
  host->OnMouseDown = [&](ui::TObject*, ui::TMouseButton b, ui::TShiftState s, int px, int py) {
    button = b;
    shift = s;
    x = px;
    y = py;
  };
  VARIANT args[4] = {};
  const int values[4] = {2, 3, 40, 50};  // button, shift, x, y
  for (int i = 0; i < 4; ++i) {
    V_VT(&args[i]) = VT_I2;
    V_I2(&args[i]) = static_cast<SHORT>(values[i]);
  }
  EXPECT_EQ(TestOf(*host)->FireEvent(DISPID_MOUSEDOWN, args, 4), S_OK);
  EXPECT_EQ(button, ui::TMouseButton::mbRight);
  EXPECT_EQ(shift, ui::TShiftState::ssRight | ui::TShiftState::ssShift | ui::TShiftState::ssCtrl);  // 21
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 50);

  shift = ui::TShiftState::None;
  EXPECT_EQ(TestOf(*host)->FireEvent(DISPID_MOUSEDOWN, args, 3), S_OK);  // too few: nothing
  EXPECT_EQ(shift, ui::TShiftState::None);
}

TEST_F(HostTest, AmbientPropertiesAnswerTheControl) {
  auto host = MakeActiveHost();
  host->SetName("Player");
  Microsoft::WRL::ComPtr<IDispatch> ambient;
  host->ClientSite()->QueryInterface(IID_PPV_ARGS(&ambient));
  DISPPARAMS none{};
  VARIANT result{};
  EXPECT_EQ(ambient->Invoke(DISPID_AMBIENT_DISPLAYASDEFAULT, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result,
                            nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(ambient->Invoke(DISPID_AMBIENT_BACKCOLOR, IID_NULL, 0, DISPATCH_PROPERTYPUT, &none, &result, nullptr,
                            nullptr),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(ambient->Invoke(DISPID_AMBIENT_DISPLAYNAME, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                            nullptr),
            S_OK);
  EXPECT_EQ(std::wstring(V_BSTR(&result)), L"Player");
  VariantClear(&result);
  EXPECT_EQ(ambient->Invoke(DISPID_AMBIENT_FONT, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                            nullptr),
            S_OK);
  EXPECT_EQ(V_VT(&result), VT_DISPATCH);
  EXPECT_NE(V_DISPATCH(&result), nullptr);
  VariantClear(&result);
  EXPECT_EQ(ambient->Invoke(DISPID_AMBIENT_BACKCOLOR, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                            nullptr),
            S_OK);
  EXPECT_EQ(static_cast<uint32_t>(V_I4(&result)), ui::clWindow);
}

// The movie control has no stock colours: mirroring one it reports fails
// inside the host, which swallows that OLE error and answers S_OK.
TEST_F(HostTest, ChangedPropertiesThatCannotBeReadAreNotMirrored) {
  auto host = MakeActiveHost();
  auto test = TestOf(*host);
  for (DISPID id : {DISPID_BACKCOLOR, DISPID_FORECOLOR, DISPID_ENABLED, DISPID_FONT, 105})
    EXPECT_EQ(test->NotifyChanged(id), S_OK) << id;
  EXPECT_EQ(host->Color(), ui::clWindow);
  EXPECT_TRUE(host->Enabled());
}

// The stand-in keeps its extent in its stored state. One host's control is
// resized and saved; a fresh host given those bytes before it connects hands
// them to its own control, which then has that extent, and lays itself out by
// it.
TEST_F(HostTest, StoredStateRoundTripsThroughTheControl) {
  std::string saved, untouched;
  {
    auto host = MakeActiveHost();
    untouched = host->WriteStoredState();
    SIZEL extent{7620, 2540};  // three inches by one
    ASSERT_EQ(host->Control()->SetExtent(DVASPECT_CONTENT, &extent), S_OK);
    saved = host->WriteStoredState();
  }
  ASSERT_NE(saved, untouched);

  TTestHost fresh;
  SIZEL extent{};
  ASSERT_EQ(fresh.Control()->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
  EXPECT_EQ(extent.cx, 5080);  // the default until the state arrives
  fresh.ReadStoredState(saved);
  auto test = TestOf(fresh);
  test->ClearCalls();
  fresh.WriteWideStringProperty(133, TWideString(L"Transparent"));  // connects
  fresh.SetParent(FForm);
  fresh.ActivateControl();

  const std::vector<std::string> calls = Calls(test.Get());
  EXPECT_THAT(calls, ::testing::Contains("IPersistStreamInit::Load stream"));
  EXPECT_THAT(calls, ::testing::Not(::testing::Contains("IPersistStreamInit::InitNew")));
  ASSERT_EQ(fresh.Control()->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
  EXPECT_EQ(extent.cx, 7620);
  EXPECT_EQ(extent.cy, 2540);
  EXPECT_EQ(fresh.Width(), 288);
  EXPECT_EQ(fresh.Height(), 96);
  // The host gave its copy away: what it writes now, the control saves.
  test->ClearCalls();
  EXPECT_EQ(fresh.WriteStoredState(), saved);
  EXPECT_THAT(Calls(test.Get()), ::testing::Contains("IPersistStreamInit::Save stream true"));
}

// A value read after the control was initialised stays with the host.
TEST_F(HostTest, StoredStateReadAfterConnectingStaysWithTheHost) {
  auto host = MakeActiveHost();
  const std::string bytes(290, '\x55');
  host->ReadStoredState(bytes);
  auto test = TestOf(*host);
  test->ClearCalls();
  host->ActivateControl();
  EXPECT_EQ(host->WriteStoredState(), bytes);
  for (const std::string& line : Calls(test.Get())) EXPECT_THAT(line, ::testing::Not(HasSubstr("IPersistStreamInit")));
}


// ---- Off-screen painting ----------------------------------------------------

// A view in place of the control's: every Draw paints each logical pixel
// (x, y) of its 100 x 100 area that the bounds allow (all without bounds) in
// a colour of that pixel and of the call's generation, and is recorded. A
// wrong origin, rectangle or copy shows as pixels of the wrong place or age.
class TPatternView : public testing::TFakeViewObject {
 public:
  struct TCall {
    DWORD Aspect;
    LONG Index;
    bool Bounded;
    RECT Bounds;
  };
  std::vector<TCall> Calls;

  static uint32_t Pattern(int Generation, int X, int Y) {
    return static_cast<uint32_t>((Generation * 40 + 20) % 256) << 16 | X << 8 | Y;
  }
  int Generation() const { return static_cast<int>(Calls.size()); }

  HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG index, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds,
                                 LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
    RECT area{0, 0, 100, 100};
    if (bounds) area = RECT{bounds->left, bounds->top, std::min<LONG>(bounds->right, 100), std::min<LONG>(bounds->bottom, 100)};
    Calls.push_back({aspect, index, bounds != nullptr, area});
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        const uint32_t c = Pattern(Generation(), x, y);
        SetPixelV(dc, x, y, RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF));
      }
    return S_OK;
  }
};

uint32_t Rgb(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }

uint32_t RgbAt(const bitmap::TovBitmap& b, int X, int Y) { return *b.PixelPtr(X, Y) & 0xFFFFFF; }

// The first pixel of a W x H area where got(x, y) differs from expected(x, y),
// or "" when none does.
std::string FirstDifference(int W, int H, const std::function<uint32_t(int, int)>& got,
                            const std::function<uint32_t(int, int)>& expected) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (got(x, y) != expected(x, y)) {
        char text[80];
        std::snprintf(text, sizeof text, "(%d,%d): %06X, expected %06X", x, y, got(x, y), expected(x, y));
        return text;
      }
  return "";
}

class PaintTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    FPanel = new ui::TPanel(FForm);
    FPanel->SetBevelOuter(ui::TPanelBevel::bvNone);
    FPanel->SetColor(RGB(0, 0, 255));
    FPanel->SetBounds(0, 0, 300, 200);
    FPanel->SetParent(FForm);
  }

  // An active 100 x 100 host at the top-left corner of a blue panel, drawn
  // by a pattern view, the form shown and painted.
  std::unique_ptr<TTestHost> MakePaintedHost() {
    auto host = MakeActiveHost();
    host->SetParent(FPanel);
    host->SetBounds(0, 0, 100, 100);
    host->UseView(&FView);
    FForm->Show();
    UpdateWindow(FForm->Handle());
    return host;
  }

  ui::TPanel* FPanel = nullptr;
  TPatternView FView;
};

TEST_F(PaintTest, APartialRepaintReplacesOnlyItsRectangleAndTheWholeFrameReachesTheWindow) {
  auto host = MakePaintedHost();
  auto test = TestOf(*host);
  ASSERT_EQ(test->InvalidateRect(nullptr, FALSE), S_OK);
  const int full = FView.Generation();
  // The window loses what it showed: only a whole frame brings all of it back.
  HDC window = GetDC(FPanel->Handle());
  const RECT hostArea{0, 0, 100, 100};
  FillRect(window, &hostArea, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const RECT r{10, 10, 20, 20};
  ASSERT_EQ(test->InvalidateRect(&r, TRUE), S_OK);
  ASSERT_EQ(FView.Generation(), full + 1) << "painted inside the request";
  const TPatternView::TCall& partial = FView.Calls.back();
  EXPECT_EQ(partial.Aspect, static_cast<DWORD>(DVASPECT_TRANSPARENT));
  EXPECT_EQ(partial.Index, -1);
  EXPECT_TRUE(partial.Bounded);
  EXPECT_EQ(partial.Bounds.right, 20);
  EXPECT_EQ(partial.Bounds.bottom, 20);

  const auto expected = [&](int x, int y) {
    const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
    return TPatternView::Pattern(inside ? full + 1 : full, x, y);
  };
  EXPECT_EQ(FirstDifference(100, 100, [&](int x, int y) { return RgbAt(host->Frame(), x, y); }, expected), "");

  ui::testing::TSurface shown(100, 100);
  BitBlt(shown.DC(), 0, 0, 100, 100, window, 0, 0, SRCCOPY);
  ReleaseDC(FPanel->Handle(), window);
  EXPECT_EQ(FirstDifference(100, 100, [&](int x, int y) { return Rgb(shown.Pixel(x, y)); }, expected), "");
}

// One host, in this order: the first request after its bounds changed, the
// same request once more, and a request for no rectangle.
TEST_F(PaintTest, RepaintsAllAfterABoundsChangeAndForNoRectangle) {
  auto host = MakePaintedHost();
  auto test = TestOf(*host);
  const RECT small{10, 10, 20, 20};
  struct Case {
    const char* what;
    bool moveFirst;
    const RECT* rect;
    bool all;
  };
  const Case cases[] = {{"first request after moving", true, &small, true},
                        {"the same request again", false, &small, false},
                        {"no rectangle", false, nullptr, true}};
  ASSERT_EQ(test->InvalidateRect(nullptr, FALSE), S_OK);
  for (const Case& c : cases) {
    if (c.moveFirst) host->SetBounds(host->Left() + 5, 0, 100, 100);
    const int before = FView.Generation();
    ASSERT_EQ(test->InvalidateRect(c.rect, FALSE), S_OK);
    ASSERT_EQ(FView.Generation(), before + 1) << c.what;
    EXPECT_EQ(FView.Calls.back().Bounded, !c.all) << c.what;
    // Outside the small rectangle only a repaint of all is new.
    EXPECT_EQ(RgbAt(host->Frame(), 50, 50), TPatternView::Pattern(c.all ? before + 1 : before, 50, 50)) << c.what;
  }
}

TEST_F(PaintTest, AnOpaqueHostsBackgroundIsItsColour) {
  auto host = MakeActiveHost();
  host->SetColor(RGB(255, 0, 0));
  host->SetTransparent(false);
  const bitmap::TovBitmap& back = host->Back();
  ASSERT_GT(back.Width(), 0);
  EXPECT_EQ(FirstDifference(back.Width(), back.Height(), [&](int x, int y) { return *back.PixelPtr(x, y); },
                            [](int, int) { return 0xFFFF0000u; }),
            "");
}

// A green probe sits under the host's top-left corner in a blue parent; the
// parent's frame is drawn in the background too, so the snapshot is taken
// past it, wherever the system starts the parent's client area.
TEST_F(PaintTest, TheBackgroundIsTheParentUnderTheHostPastTheParentsFrame) {
  struct Case {
    const char* what;
    bool form;  // the captioned form itself, else a panel on it
    LONG style, exStyle;
  };
  const Case cases[] = {{"sunken client edge", false, 0, WS_EX_CLIENTEDGE},
                        {"plain border", false, WS_BORDER, 0},
                        {"client edge and border", false, WS_BORDER, WS_EX_CLIENTEDGE},
                        {"captioned form", true, 0, 0}};  // last: its probe stays on the form
  for (const Case& c : cases) {
    std::unique_ptr<ui::TPanel> panel;
    ui::TWinControl* parent = FForm;
    int at = 320;  // on the form, clear of the fixture's panel
    if (c.form) {
      FForm->SetColor(RGB(0, 0, 255));
      ASSERT_TRUE(GetWindowLongA(FForm->Handle(), GWL_STYLE) & WS_CAPTION);
    } else {
      panel = std::make_unique<ui::TPanel>(nullptr);
      panel->SetBevelOuter(ui::TPanelBevel::bvNone);
      panel->SetColor(RGB(0, 0, 255));
      panel->SetBounds(10, 10, 200, 150);
      panel->SetParent(FForm);
      HWND window = panel->Handle();
      SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | c.style);
      SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | c.exStyle);
      SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
      parent = panel.get();
      at = 20;
    }
    auto* probe = new ui::testing::TProbe(nullptr, RGB(0, 255, 0));
    probe->SetBounds(at, at, 10, 10);
    probe->SetParent(parent);
    {
      auto host = MakeActiveHost();
      host->SetParent(parent);
      host->SetBounds(at, at, 60, 60);
      EXPECT_EQ(RgbAt(host->Back(), 0, 0), 0x00FF00u) << c.what;
      EXPECT_EQ(RgbAt(host->Back(), 9, 9), 0x00FF00u) << c.what;
      EXPECT_EQ(RgbAt(host->Back(), 10, 10), 0x0000FFu) << c.what;
    }
  }
}

// Bounds set again unchanged (as the player does after loading a movie)
// start afresh: the background is taken again, and the next partial repaint
// request repaints all, so nothing of the frame before survives around it.
TEST_F(PaintTest, TheSameBoundsSetAgainRetakeTheBackgroundAndRepaintAllNext) {
  auto host = MakePaintedHost();
  auto test = TestOf(*host);
  const RECT small{10, 10, 20, 20};
  ASSERT_EQ(test->InvalidateRect(nullptr, FALSE), S_OK);
  ASSERT_EQ(test->InvalidateRect(&small, FALSE), S_OK);
  ASSERT_TRUE(FView.Calls.back().Bounded) << "a partial request is served in part";
  FPanel->SetColor(RGB(255, 0, 0));
  host->SetBounds(host->Left(), host->Top(), host->Width(), host->Height());
  EXPECT_EQ(RgbAt(host->Back(), 50, 50), 0xFF0000u) << "the parent's new colour";
  const int before = FView.Generation();
  ASSERT_EQ(test->InvalidateRect(&small, FALSE), S_OK);
  ASSERT_EQ(FView.Generation(), before + 1);
  EXPECT_FALSE(FView.Calls.back().Bounded);
  EXPECT_EQ(RgbAt(host->Frame(), 50, 50), TPatternView::Pattern(before + 1, 50, 50));
}

// A host whose control could not be created has nothing to compose: it keeps
// no surfaces, takes no background from its parent however often it is
// resized, and shows its notice on its Color.
TEST_F(PaintTest, AHostWithoutItsControlKeepsNoSurfacesAndPaintsNothingOfItsParent) {
  auto* probe = new ui::testing::TProbe(FForm, RGB(0, 255, 0));
  probe->SetBounds(0, 0, 10, 10);
  probe->SetParent(FPanel);
  FForm->Show();
  UpdateWindow(FForm->Handle());
  TTestHost host(kNobody);
  host.SetColor(RGB(255, 0, 0));
  host.SetParent(FPanel);
  const size_t probePaints = probe->Received(WM_PAINT).size();
  for (int width : {100, 120, 120, 90}) host.SetBounds(0, 0, width, 80);
  host.SetTransparent(false);
  host.SetTransparent(true);
  EXPECT_EQ(probe->Received(WM_PAINT).size(), probePaints) << "the parent painted into a background";
  EXPECT_FALSE(host.HasSurfaces());

  UpdateWindow(FForm->Handle());
  HDC window = GetDC(FPanel->Handle());
  EXPECT_EQ(Rgb(GetPixel(window, 2, 2)), 0xFF0000u) << "the notice's background";
  ReleaseDC(FPanel->Handle(), window);
}

TEST_F(PaintTest, ChangingTransparentRetakesTheBackgroundAndRepaintsAtOnce) {
  auto* probe = new ui::testing::TProbe(FForm, RGB(0, 255, 0));
  probe->SetBounds(0, 0, 10, 10);
  probe->SetParent(FPanel);
  auto host = MakePaintedHost();
  host->SetColor(RGB(255, 0, 0));
  int paints = 0;
  host->OnPaint = [&](ui::TObject*) { ++paints; };
  struct Case {
    bool value;
    size_t parentPaints;  // the probe painted into the background
    int paints;
    uint32_t background;
  };
  const Case cases[] = {{true, 0, 0, 0x00FF00}, {false, 0, 1, 0xFF0000}, {true, 1, 1, 0x00FF00}};
  for (const Case& c : cases) {
    const size_t probePaints = probe->Received(WM_PAINT).size();
    const size_t draws = FView.Calls.size();
    paints = 0;
    host->SetTransparent(c.value);
    EXPECT_EQ(probe->Received(WM_PAINT).size() - probePaints, c.parentPaints) << c.value;
    EXPECT_EQ(paints, c.paints) << c.value;
    EXPECT_EQ(FView.Calls.size() - draws, static_cast<size_t>(c.paints)) << c.value;
    EXPECT_EQ(RgbAt(host->Back(), 5, 5), c.background) << c.value;
  }
}

// While the host loads, its bounds change takes no background; the first
// paint after loading completed takes it.
TEST_F(PaintTest, TheFirstPaintAfterLoadingTakesTheBackground) {
  auto* probe = new ui::testing::TProbe(FForm, RGB(0, 255, 0));
  probe->SetBounds(0, 0, 10, 10);
  probe->SetParent(FPanel);
  auto host = MakeActiveHost();
  host->SetParent(FPanel);
  auto test = TestOf(*host);
  struct Case {
    const char* what;
    std::function<void()> step;
    size_t parentPaints;
  };
  const Case cases[] = {{"bounds set while loading", [&] { host->BeginLoading(); host->SetBounds(0, 0, 100, 100); }, 0},
                        {"loading completed", [&] { host->EndLoading(); }, 0},
                        {"first paint", [&] { test->InvalidateRect(nullptr, FALSE); }, 1},
                        {"next paint", [&] { test->InvalidateRect(nullptr, FALSE); }, 0}};
  for (const Case& c : cases) {
    const size_t before = probe->Received(WM_PAINT).size();
    c.step();
    EXPECT_EQ(probe->Received(WM_PAINT).size() - before, c.parentPaints) << c.what;
  }
  EXPECT_EQ(RgbAt(host->Back(), 5, 5), 0x00FF00u);
}

TEST_F(PaintTest, AHostOfNoWidthRaisesOnPaintAndDrawsNothing) {
  auto host = MakeActiveHost();
  host->SetBounds(0, 0, 0, 50);
  host->UseView(&FView);
  int paints = 0;
  host->OnPaint = [&](ui::TObject*) { ++paints; };
  EXPECT_EQ(TestOf(*host)->InvalidateRect(nullptr, FALSE), S_OK);
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(FView.Calls.empty());
}

TEST_F(PaintTest, TheHostIsNotPaintedIntoItsOwnBackground) {
  auto host = MakePaintedHost();
  ASSERT_FALSE(FView.Calls.empty());
  int paints = 0;
  host->OnPaint = [&](ui::TObject*) { ++paints; };
  const size_t draws = FView.Calls.size();
  const int calls = host->PaintCalls;
  host->SetBounds(0, 0, 100, 90);  // takes the background
  EXPECT_GT(host->PaintCalls, calls) << "the parent paints its children into the background";
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(FView.Calls.size(), draws);
  EXPECT_EQ(RgbAt(host->Back(), 50, 50), 0x0000FFu) << "the parent's colour";
}

TEST_F(PaintTest, SiteDrawingAnswers) {
  auto host = MakePaintedHost();
  host->SetBounds(10, 20, 100, 100);
  Microsoft::WRL::ComPtr<IOleInPlaceSiteWindowless> site;
  host->ClientSite()->QueryInterface(IID_PPV_ARGS(&site));

  const RECT asked{1, 2, 3, 4};
  HDC dc = nullptr, again = nullptr;
  EXPECT_EQ(site->GetDC(&asked, OLEDC_NODRAW | OLEDC_OFFSCREEN, &dc), S_OK);
  ASSERT_NE(dc, nullptr);
  POINT origin{};
  GetWindowOrgEx(dc, &origin);
  EXPECT_EQ(origin.x, -10) << "the host's top-left corner is the origin";
  EXPECT_EQ(origin.y, -20);
  RECT clip{};
  GetClipBox(dc, &clip);
  EXPECT_EQ(clip.right, 100) << "clipped to the host";
  EXPECT_EQ(clip.bottom, 100);
  EXPECT_EQ(site->ReleaseDC(dc), S_OK);
  EXPECT_EQ(site->GetDC(nullptr, 0, &again), S_OK);
  EXPECT_EQ(again, dc) << "the host's own canvas, kept";

  RECT adjusted{7, 7, 9, 9};
  EXPECT_EQ(site->AdjustRect(&adjusted), S_OK);
  EXPECT_EQ(adjusted.left, 0);
  EXPECT_EQ(adjusted.top, 0);
  EXPECT_EQ(adjusted.right, 100);
  EXPECT_EQ(adjusted.bottom, 100);
  EXPECT_EQ(site->ScrollRect(5, 5, nullptr, nullptr), S_OK);

  const size_t draws = FView.Calls.size();
  HRGN region = CreateRectRgn(0, 0, 5, 5);
  EXPECT_EQ(site->InvalidateRgn(region, TRUE), S_OK);
  DeleteObject(region);
  ASSERT_EQ(FView.Calls.size(), draws + 1) << "painted inside the request";
  EXPECT_FALSE(FView.Calls.back().Bounded) << "all of it";
}

TEST_F(PaintTest, RepaintRequestsOfAHostWithoutParentPaintNothing) {
  TTestHost host;
  host.UseView(&FView);
  int paints = 0;
  host.OnPaint = [&](ui::TObject*) { ++paints; };
  Microsoft::WRL::ComPtr<IOleInPlaceSiteWindowless> site;
  host.ClientSite()->QueryInterface(IID_PPV_ARGS(&site));
  const RECT r{0, 0, 5, 5};
  EXPECT_EQ(site->InvalidateRect(&r, FALSE), S_OK);
  EXPECT_EQ(site->InvalidateRgn(nullptr, FALSE), S_OK);
  EXPECT_EQ(paints, 0);
  EXPECT_TRUE(FView.Calls.empty());
}


// ---- Soak: resources over many repaints and bounds changes ------------------

// A view like the control's on a quiet page: every Draw fills one small
// rectangle with a stock brush, so that all it costs is the host's own work.
class TSmallRectView : public testing::TFakeViewObject {
 public:
  HRESULT STDMETHODCALLTYPE Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL, LPCRECTL,
                                 BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
    const RECT r{8, 8, 24, 24};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return S_OK;
  }
};

struct TResourceCounts {
  DWORD GdiObjects;
  SIZE_T PrivateBytes;
};

// The live entries of the process's GDI handle table, which the process
// environment block maps (24-byte entries in 32-bit and 64-bit processes
// alike, the type at byte 14, 0 when free). Wine answers GetGuiResources
// with 0 but keeps this table.
DWORD CountGdiHandleTableEntries() {
#ifdef _WIN64
  constexpr size_t kTableInPeb = 0xF8;
#else
  constexpr size_t kTableInPeb = 0x94;
#endif
  PROCESS_BASIC_INFORMATION process{};
  if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &process, sizeof process, nullptr) != 0)
    return 0;
  const auto* peb = reinterpret_cast<const unsigned char*>(process.PebBaseAddress);
  const auto* table = *reinterpret_cast<const unsigned char* const*>(peb + kTableInPeb);
  if (!table) return 0;
  DWORD live = 0;
  for (int i = 0; i < 0x10000; ++i)
    if (table[i * 24 + 14] != 0) ++live;
  return live;
}

// The committed private pages of the address space. Wine answers
// PrivateUsage with 0.
SIZE_T CountCommittedPrivateBytes() {
  SIZE_T bytes = 0;
  MEMORY_BASIC_INFORMATION region;
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize)
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += region.RegionSize;
  return bytes;
}

// What the system counts where it does, what the tables hold where not.
TResourceCounts CountResources() {
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
  DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (gdi == 0) gdi = CountGdiHandleTableEntries();
  SIZE_T bytes = memory.PrivateUsage;
  if (bytes == 0) bytes = CountCommittedPrivateBytes();
  return {gdi, bytes};
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Repaint requests as the control makes them, through its windowless site:
// one in ten for all, the others for a 16 x 16 rectangle that wanders over
// the host; a bounds change (place and size) after every fiftieth.
void Churn(TTestHost& host, standin::IStandinTest* control, int Requests, int& Step) {
  for (int i = 0; i < Requests; ++i, ++Step) {
    if (Step % 10 == 0) {
      ASSERT_EQ(control->InvalidateRect(nullptr, FALSE), S_OK);
    } else {
      const int x = Step * 7 % 80, y = Step * 13 % 60;
      const RECT r{x, y, x + 16, y + 16};
      ASSERT_EQ(control->InvalidateRect(&r, FALSE), S_OK);
    }
    if (Step % 50 == 49) {
      const int k = Step / 50;
      host.SetBounds(k % 5 * 10, k % 3 * 10, 100 + k % 7 * 20, 80 + k % 4 * 20);
      PumpMessages();
    }
  }
}

TEST_F(PaintTest, ManyRepaintsAndBoundsChangesLeaveGdiObjectsAndPrivateMemoryWhereTheyWere) {
  auto host = MakePaintedHost();
  auto control = TestOf(*host);
  TSmallRectView view;
  host->UseView(&view);
  int step = 0;
  Churn(*host, control.Get(), 500, step);  // warm-up: 50 repaints of all, 10 bounds changes
  PumpMessages();
  const TResourceCounts before = CountResources();
  ASSERT_GT(before.GdiObjects, 0u) << "the system does not count GDI objects";
  ASSERT_GT(before.PrivateBytes, 0u) << "the system does not count private memory";

  Churn(*host, control.Get(), 10000, step);  // 200 bounds changes
  PumpMessages();
  const TResourceCounts after = CountResources();
  EXPECT_LE(after.GdiObjects, before.GdiObjects + 4) << "GDI objects: " << before.GdiObjects << " -> " << after.GdiObjects;
  EXPECT_LE(after.PrivateBytes, before.PrivateBytes + 2 * 1024 * 1024)
      << "private bytes: " << before.PrivateBytes << " -> " << after.PrivateBytes;
}

}  // namespace
}  // namespace foliant::flashhost
