#pragma once
// TovOleControl hosts one OLE control inside a form without giving it a
// window: the host is a graphic control of its parent, and the hosted control
// runs windowless and in place. The host is the control's client site and
// in-place site; each site interface is a small facet of its own (their
// GetWindow methods answer differently) that hands IUnknown to the host and
// asks it, through ISiteHost, for what the control's call needs.
//
// The host's reference count never frees it: its owner in the form does.

#include <windows.h>
#include <ocidl.h>
#include <oleidl.h>
#include <wrl/client.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flashhost/AmbientProperties.h"
#include "flashhost/ControlInfo.h"
#include "flashhost/EventDispatch.h"
#include "flashhost/OleValues.h"
#include "flashhost/SiteHost.h"
#include "bitmap/Bitmap.h"
#include "ui/GraphicControl.h"

namespace foliant::ui {
class TForm;
}

namespace foliant::flashhost {

class TClientSiteFacet;
class TControlSiteFacet;
class TInPlaceSiteFacet;
class TPlainInPlaceSiteFacet;
class TInPlaceFrameFacet;
class TUIWindowFacet;
class TAmbientDispatchFacet;
class TPropertyNotifyFacet;
class TServiceProviderFacet;
class TParseDisplayNameFacet;

using Microsoft::WRL::ComPtr;

class TovOleControl : public ui::TGraphicControl, private ISiteHost, private IEventRelay, private IAmbientSource {
 public:
  explicit TovOleControl(ui::TComponent* AOwner);
  ~TovOleControl() override;

  // The control exists: creating it did not fail.
  bool ControlAvailable() const { return !FCreateFailed; }
  bool CreateFailed() const { return FCreateFailed; }
  // Why creating the control failed (S_OK while it did not), and the line
  // the debug log gets for it.
  HRESULT CreateError() const { return FCreateError; }
  std::string CreateFailureLine() const;

  void ActivateControl();

  // Property traffic by dispatch id (the typed forms send the variant types
  // the control expects: booleans as -1/0, the empty wide string as a null
  // reference). Reads on a host whose control failed give empty values,
  // writes do nothing; a failed Invoke raises.
  void ReadProperty(DISPID Index, VARIANT* Value);
  int32_t ReadIntegerProperty(DISPID Index);
  int16_t ReadBoolProperty(DISPID Index);
  TWideString ReadWideStringProperty(DISPID Index);
  std::string ReadStringProperty(DISPID Index);
  void WriteProperty(DISPID Index, VARIANT* Value);
  void WriteIntegerProperty(DISPID Index, int32_t Value);
  void WriteBoolProperty(DISPID Index, int16_t Value);
  void WriteWideStringProperty(DISPID Index, const TWideString& Value);
  void WriteStringProperty(DISPID Index, const std::string& Value);
  // A variant holding the control's IDispatch (an empty reference without one).
  void ControlAutomation(VARIANT* Result);

  // The persisted state, as the form stream carries it.
  void ReadStoredState(const std::string& Bytes);
  std::string WriteStoredState();

  // Whether the background under the control is what the parent paints
  // there (a snapshot of it) rather than the host's Color. A change takes a
  // new background and repaints at once.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool DisableFlashPopup() const { return FDisableFlashPopup; }
  void SetDisableFlashPopup(bool Value) { FDisableFlashPopup = Value; }
  bool DisableFlashCursor() const { return FDisableFlashCursor; }
  void SetDisableFlashCursor(bool Value) { FDisableFlashCursor = Value; }
  ui::TFont& Font() { return FFont; }
  ui::TColor FontColor() const { return FFontColor; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(ui::TWinControl* AParent) override;
  void SetName(const std::string& NewName) override;

  // The site as the control sees it.
  IOleClientSite* ClientSite();
  HRESULT SiteQueryInterface(REFIID iid, void** out) noexcept override;
  ULONG SiteAddRef() noexcept override { return ++FRefCount; }
  ULONG SiteRelease() noexcept override { return --FRefCount; }
  LONG RefCount() const { return FRefCount; }

  // Raised at the start of every paint of a host that has a parent window.
  ui::TNotifyEvent OnPaint;

 protected:
  void FireStockEvent(DISPID DispID, DISPPARAMS* Params) override;
  void FireEvent(DISPID DispID, DISPPARAMS* Params) override;
  // The descriptor of the hosted control's class, shared by its hosts.
  virtual TovControlInfo& DescribeControl() = 0;
  virtual void ControlCreated(IUnknown* /*Control*/) {}
  virtual bool IgnoreStreamError(const std::exception& E);
  HRESULT OnChanged(DISPID DispID) override;
  HRESULT OnRequestEdit(DISPID /*DispID*/) override { return S_OK; }
  // Further interfaces of a derived host (the player adds its bind host).
  virtual HRESULT QueryExtraInterface(REFIID /*iid*/, void** /*out*/) { return E_NOINTERFACE; }
  // What the host shows in its area when the control could not be created;
  // a bare host shows nothing but its Color.
  virtual std::string MissingControlText() const { return std::string(); }

  // The derived class's handler table, slot i for EventIds[i]; none drops
  // the event. Being virtual, it is none while the host itself is being
  // destroyed, when the derived part and its handlers are already gone.
  virtual TovEventHandler* EventSlots() { return nullptr; }
  TovEventHandler* FindEventHandler(DISPID DispID);

  // Construction steps that need the derived class: it calls this first
  // thing in its own constructor, once DescribeControl can reach it.
  void CreateControl();

  // The host as its facets see it, for a derived host's own facets.
  ISiteHost& SiteHost() noexcept { return *this; }

  // The control and what the host holds of it; none while there is none.
  IOleObject* OleObject() const noexcept { return FOleObject.Get(); }
  IOleInPlaceObject* InPlaceObject() const noexcept { return FInPlaceObject.Get(); }
  // The view the host draws: the control's while it is in place active. A
  // host may draw another view in its place (tests, benchmarks).
  void SetViewObject(IViewObject* View) noexcept { FViewObject = View; }
  // The background under the control, the work surface and the frame last
  // shown; none before the bounds were first set, nor ever in a host whose
  // control could not be created.
  const bitmap::TovBitmap* BackBitmap() const noexcept { return FBackBitmap.get(); }
  const bitmap::TovBitmap* FrameBitmap() const noexcept { return FFrameBitmap.get(); }
  const bitmap::TovBitmap* WorkBitmap() const noexcept { return FWorkBitmap.get(); }

  void ConnectControl();
  void DisconnectControl() noexcept;
  // Closes the control and takes back its site, so that it lets go of
  // everything it may call on the host. A derived host whose parts the
  // control may call (its bind host, its handlers) calls this from its own
  // destructor, while those parts still exist; after that it does nothing.
  void CloseControl() noexcept;
  HRESULT RequestNewObjectLayout() override;
  void SaveStateToMemory();
  void ReleaseStoredState() noexcept;

  // Offers messages to the windowless control before the standard
  // processing of a graphic control.
  void WndProc(ui::TMessage& Message) override;
  // The host's own handling of component notifications (after the control
  // was offered them): a dialog key goes to DefaultHandler, activation of
  // the user interface is the control's business alone and goes no further;
  // the rest is a graphic control's.
  void Dispatch(ui::TMessage& Message) override;
  // Runs DefaultProcessing and swallows whatever it raises.
  void DefaultHandler(ui::TMessage& Message) override;
  // The library's default processing of a message, that of any graphic
  // control. A derived host may add to it.
  virtual void DefaultProcessing(ui::TMessage& Message) { ui::TGraphicControl::DefaultHandler(Message); }
  // Composes a frame off screen and draws it whole onto the canvas: the
  // background, the control drawn over it (only FUpdateRect when one is
  // set, onto the previous frame), then the whole frame. Without a control,
  // the host's Color and MissingControlText.
  void Paint() override;
  // Takes the background for the next frames: the parent with everything it
  // paints under the host, or the host's Color when not Transparent.
  void CaptureBackground();
  void Loaded() override;
  // The control's request for default processing of a message: it goes
  // through the whole message entry again, but is not offered back.
  LRESULT HandBack(UINT Msg, WPARAM WParam, LPARAM LParam) override;
  // Whether a message of this number is on its way to the control, or
  // handed back by it, further up the current call chain.
  bool InFlight(UINT Msg) const noexcept;

 private:
  void InstantiateControl() noexcept;
  void CreateFailedWith(HRESULT Error) noexcept;
  void BoundsChanged();
  void SetClientSiteIfMissing();
  void Advise(REFIID iid, IUnknown* sink, DWORD& cookie);
  void Unadvise(REFIID iid, DWORD& cookie) noexcept;
  HWND ParentWindow() const;

  // ISiteHost
  void InPlaceActivated() override;
  void InPlaceDeactivated() override;
  void SetActiveObject(IOleInPlaceActiveObject* Object) override { FInPlaceActiveObject = Object; }
  void UIDeactivateControl() override;
  void PosRectRequested(const RECT& Rect) override;
  RECT SiteBounds() const override { return BoundsRect(); }
  HWND TakePopupOwner() override;
  bool Captured() const override { return FCaptured; }
  void SetCaptured(bool Value) override;
  HDC SiteCanvas() override { return Canvas(); }
  void RepaintRect(const RECT* Rect) override;
  void RepaintAll() override;

  // IEventRelay
  ULONG AddRefHost() noexcept override { return SiteAddRef(); }
  ULONG ReleaseHost() noexcept override { return SiteRelease(); }
  const GUID& EventInterfaceId() const noexcept override { return FControlInfo->EventInterfaceId; }

  // IAmbientSource
  int32_t AmbientBackColor() override { return static_cast<int32_t>(Color()); }
  std::wstring AmbientDisplayName() override;
  ComPtr<IDispatch> AmbientFont() override;
  int32_t AmbientForeColor() override { return static_cast<int32_t>(FFontColor); }

  // The host's persisted, connection and in-place state.
  bool FSettingBounds = false;
  LONG FRefCount = 0;
  TovControlInfo* FControlInfo = nullptr;
  std::unique_ptr<TEventDispatch> FEventSink;
  HGLOBAL FStoredState = nullptr;
  ComPtr<IOleObject> FOleObject;
  ComPtr<IPersistStreamInit> FPersistStream;
  ComPtr<IDispatch> FControlDispatch;
  // Optional; held from connection on, though nothing asks it yet.
  ComPtr<IPerPropertyBrowsing> FPropertyBrowsing;
  ComPtr<IViewObject> FViewObject;
  DWORD FPropertyNotifyCookie = 0;
  DWORD FEventCookie = 0;
  DWORD FMiscStatus = 0;
  bool FUpdatingColor = false;
  bool FUpdatingFont = false;
  bool FUpdatingEnabled = false;
  bool FTransparent = true;
  bool FDisableFlashPopup = false;
  bool FDisableFlashCursor = false;
  ComPtr<IOleControl> FOleControl;
  ComPtr<IOleInPlaceObject> FInPlaceObject;
  // Held while in place active; document-window activation would use it,
  // but the form layer has no MDI frames.
  ComPtr<IOleInPlaceActiveObject> FInPlaceActiveObject;
  bool FCreateFailed = false;
  HRESULT FCreateError = S_OK;
  bool FCaptured = false;
  bool FPopupPending = false;
  ComPtr<IOleInPlaceObjectWindowless> FWindowlessObject;
  // Messages offered to the control or handed back by it, innermost first;
  // each entry lives on the stack of the call that made it.
  struct TMessageInFlight;
  const TMessageInFlight* FInFlight = nullptr;
  // Set while a rectangle the control asked for is passed on to it.
  bool FChangingPosRect = false;

  // Off-screen painting, all of the host's size once bounds were first set:
  // the background under the control, the scratch surface one invalidated
  // rectangle is drawn on, and the frame last shown (kept between paints).
  std::unique_ptr<bitmap::TovBitmap> FBackBitmap;
  std::unique_ptr<bitmap::TovBitmap> FWorkBitmap;
  std::unique_ptr<bitmap::TovBitmap> FFrameBitmap;
  // The rectangle the paint in progress serves; none repaints all.
  std::optional<RECT> FUpdateRect;
  // Bounds changed since the control last asked for a repaint.
  bool FBoundsChanged = false;
  // Loading completed: the next paint first takes the background.
  bool FBackgroundPending = false;
  // The parent is being painted into the background: the host paints nothing.
  bool FCapturingBackground = false;

  ui::TFont FFont;
  ui::TColor FFontColor = ui::clWindowText;

  std::unique_ptr<TClientSiteFacet> FClientSite;
  std::unique_ptr<TControlSiteFacet> FControlSite;
  std::unique_ptr<TInPlaceFrameFacet> FInPlaceFrame;
  std::unique_ptr<TInPlaceSiteFacet> FInPlaceSite;
  std::unique_ptr<TPlainInPlaceSiteFacet> FPlainInPlaceSite;
  std::unique_ptr<TUIWindowFacet> FUIWindow;
  std::unique_ptr<TAmbientDispatchFacet> FAmbientDispatch;
  std::unique_ptr<TPropertyNotifyFacet> FPropertyNotify;
  std::unique_ptr<TServiceProviderFacet> FServiceProvider;
  std::unique_ptr<TParseDisplayNameFacet> FParseDisplayName;
};

}  // namespace foliant::flashhost
