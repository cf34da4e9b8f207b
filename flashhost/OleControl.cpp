#include "flashhost/OleControl.h"

#include <olectl.h>

#include <algorithm>
#include <new>

#include "base/AnsiText.h"
#include "base/ScopeGuard.h"
#include "base/ScreenMetrics.h"
#include "flashhost/ComBoundary.h"
#include "flashhost/MissingControlNotice.h"
#include "flashhost/OleErrors.h"
#include "flashhost/PropertyBridge.h"
#include "flashhost/SiteFacets.h"
#include "flashhost/StockEvents.h"
#include "ui/Application.h"
#include "ui/WinControl.h"

namespace foliant::flashhost {

TovOleControl::TovOleControl(ui::TComponent* AOwner)
    : ui::TGraphicControl(AOwner),
      FClientSite(std::make_unique<TClientSiteFacet>(SiteHost())),
      FControlSite(std::make_unique<TControlSiteFacet>(SiteHost())),
      FInPlaceFrame(std::make_unique<TInPlaceFrameFacet>(SiteHost())),
      FInPlaceSite(std::make_unique<TInPlaceSiteFacet>(SiteHost(), *FInPlaceFrame)),
      FPlainInPlaceSite(std::make_unique<TPlainInPlaceSiteFacet>(SiteHost(), *FInPlaceSite)),
      FUIWindow(std::make_unique<TUIWindowFacet>(SiteHost(), *FInPlaceFrame)),
      FAmbientDispatch(std::make_unique<TAmbientDispatchFacet>(SiteHost(), static_cast<IAmbientSource&>(*this))),
      FPropertyNotify(std::make_unique<TPropertyNotifyFacet>(SiteHost())),
      FServiceProvider(std::make_unique<TServiceProviderFacet>(SiteHost())),
      FParseDisplayName(std::make_unique<TParseDisplayNameFacet>(SiteHost())) {
  SetColor(ui::clWindow);
}

void TovOleControl::CreateControl() {
  FControlInfo = &DescribeControl();
  ++FControlInfo->Instances;
  FEventSink = std::make_unique<TEventDispatch>(static_cast<IEventRelay&>(*this));

  InstantiateControl();
  if (FCreateFailed) return;
  ControlCreated(FOleObject.Get());

  OleCheck(FOleObject->GetMiscStatus(DVASPECT_CONTENT, &FMiscStatus));
  if (!Has(FControlInfo->SiteOptions, TSiteOptions::soSiteAtConnection) &&
      ((FMiscStatus & OLEMISC_SETCLIENTSITEFIRST) || Has(FControlInfo->SiteOptions, TSiteOptions::soSiteAtCreation)))
    OleCheck(FOleObject->SetClientSite(ClientSite()));
  OleCheck(FOleObject.As(&FPersistStream));
  if (FMiscStatus & OLEMISC_INVISIBLEATRUNTIME) SetVisible(false);
  OleCheck(RequestNewObjectLayout());
}

TovOleControl::~TovOleControl() {
  CloseControl();
  FEventSink.reset();
  if (FControlInfo) --FControlInfo->Instances;
}

void TovOleControl::CloseControl() noexcept {
  if (FOleObject) FOleObject->Close(OLECLOSE_NOSAVE);
  DisconnectControl();
  ReleaseStoredState();
  FPersistStream.Reset();
  if (FOleObject) FOleObject->SetClientSite(nullptr);
  FOleObject.Reset();
  // Whatever the control still holds of the in-place state goes with it.
  FWindowlessObject.Reset();
  FInPlaceObject.Reset();
  FInPlaceActiveObject.Reset();
  FViewObject.Reset();
}

void TovOleControl::InstantiateControl() noexcept {
  const HRESULT hr = CoCreateInstance(FControlInfo->ClassId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                      IID_IOleObject, reinterpret_cast<void**>(FOleObject.ReleaseAndGetAddressOf()));
  if (FAILED(hr) || !FOleObject) CreateFailedWith(FAILED(hr) ? hr : E_NOINTERFACE);
}

// A class that is not registered, or a control that fails to start, is no
// error: the host goes on without a control, and says so in its area.
void TovOleControl::CreateFailedWith(HRESULT Error) noexcept {
  FOleObject.Reset();
  FCreateFailed = true;
  FCreateError = Error;
}

std::string TovOleControl::CreateFailureLine() const {
  return FControlInfo ? ControlCreateFailureLine(FControlInfo->ClassId, FCreateError) : std::string();
}

IOleClientSite* TovOleControl::ClientSite() { return FClientSite.get(); }

HRESULT TovOleControl::SiteQueryInterface(REFIID iid, void** out) noexcept {
  if (!out) return E_POINTER;
  *out = nullptr;
  IUnknown* answer = nullptr;
  if (iid == IID_IUnknown || iid == IID_IOleClientSite) answer = FClientSite.get();
  else if (iid == IID_IOleControlSite) answer = FControlSite.get();
  else if (iid == IID_IOleInPlaceSiteWindowless) answer = FInPlaceSite.get();
  else if (iid == IID_IOleInPlaceSite) answer = FPlainInPlaceSite.get();
  else if (iid == IID_IOleInPlaceFrame) answer = FInPlaceFrame.get();
  else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleWindow) answer = FUIWindow.get();
  else if (iid == IID_IDispatch) answer = FAmbientDispatch.get();
  else if (iid == IID_IPropertyNotifySink) answer = FPropertyNotify.get();
  else if (iid == IID_IServiceProvider) answer = FServiceProvider.get();
  else if (iid == IID_IParseDisplayName) answer = FParseDisplayName.get();
  if (!answer) return ComEntry([&] { return QueryExtraInterface(iid, out); });
  *out = answer;
  SiteAddRef();
  return S_OK;
}

// ---- What the site facets ask of the host ------------------------------------

namespace {
constexpr RECT kUnlimitedClip{0, 0, 32767, 32767};
}  // namespace

HWND TovOleControl::ParentWindow() const {
  return Parent() && Parent()->HandleAllocated() ? Parent()->Handle() : nullptr;
}

void TovOleControl::InPlaceActivated() {
  if (!FOleObject) return;
  FOleObject.As(&FInPlaceObject);
  FOleObject.As(&FInPlaceActiveObject);
  FOleObject.As(&FWindowlessObject);
  FOleObject.As(&FViewObject);
}

void TovOleControl::InPlaceDeactivated() {
  FInPlaceActiveObject.Reset();
  FInPlaceObject.Reset();
  FWindowlessObject.Reset();
  FViewObject.Reset();
}

void TovOleControl::UIDeactivateControl() {
  if (FInPlaceObject) FInPlaceObject->UIDeactivate();
}

void TovOleControl::PosRectRequested(const RECT& Rect) {
  // A request made while one is being passed on is not passed on again: a
  // control that asks from inside SetObjectRects would recurse without end.
  if (!FInPlaceObject || FChangingPosRect) return;
  TRestoreOnExit<bool> changing(FChangingPosRect, true);
  FInPlaceObject->SetObjectRects(&Rect, &kUnlimitedClip);
}

// The control learns a window only once after each right-button press that
// was offered to it: the owner of its own context menu. Every other request
// hears that the host has no window.
HWND TovOleControl::TakePopupOwner() {
  if (!FPopupPending) return nullptr;
  FPopupPending = false;
  return ParentWindow();
}

// Only what GetCapture reports changes; the system's capture is the parent's
// business.
void TovOleControl::SetCaptured(bool Value) {
  if (ParentWindow()) FCaptured = Value;
}

// The rectangle is repainted at once, off screen, and the whole frame shown;
// the first request after the bounds changed repaints all.
void TovOleControl::RepaintRect(const RECT* Rect) {
  if (!Parent()) return;
  FUpdateRect.reset();
  if (Rect) FUpdateRect = *Rect;
  if (FBoundsChanged) {
    FBoundsChanged = false;
    FUpdateRect.reset();
  }
  Paint();
}

void TovOleControl::RepaintAll() {
  if (!Parent()) return;
  FUpdateRect.reset();
  Paint();
}

void TovOleControl::SetClientSiteIfMissing() {
  ComPtr<IOleClientSite> current;
  HRESULT hr;
  try {
    hr = FOleObject->GetClientSite(&current);
  } catch (...) {
    hr = E_FAIL;
  }
  if (FAILED(hr) || !current) OleCheck(FOleObject->SetClientSite(ClientSite()));
}

void TovOleControl::ConnectControl() {
  if (!FOleObject || FOleControl) return;
  try {
    SetClientSiteIfMissing();
    if (!FStoredState) {
      OleCheck(FPersistStream->InitNew());
    } else {
      ComPtr<IStream> stream;
      OleCheck(CreateStreamOnHGlobal(FStoredState, FALSE, &stream));
      OleCheck(FPersistStream->Load(stream.Get()));
      ReleaseStoredState();
    }
    OleCheck(FOleObject.As(&FOleControl));
    OleCheck(FOleObject.As(&FControlDispatch));
    FOleObject.As(&FPropertyBrowsing);  // optional

    Advise(IID_IPropertyNotifySink, FPropertyNotify.get(), FPropertyNotifyCookie);
    Advise(FControlInfo->EventInterfaceId, static_cast<IDispatch*>(FEventSink.get()), FEventCookie);

    const std::pair<TStockFlags, DISPID> mirrored[] = {
        {TStockFlags::csBackColor, DISPID_BACKCOLOR}, {TStockFlags::csEnabled, DISPID_ENABLED},
        {TStockFlags::csFont, DISPID_FONT}, {TStockFlags::csForeColor, DISPID_FORECOLOR}};
    for (const auto& [flag, id] : mirrored)
      if (Has(FControlInfo->StockFlags, flag)) OnChanged(id);

    FOleControl->OnAmbientPropertyChange(DISPID_UNKNOWN);
    RequestNewObjectLayout();
  } catch (...) {
    DisconnectControl();
    throw;
  }
}

void TovOleControl::Advise(REFIID iid, IUnknown* sink, DWORD& cookie) {
  cookie = 0;
  ComPtr<IConnectionPointContainer> container;
  ComPtr<IConnectionPoint> point;
  if (FAILED(FOleObject.As(&container)) || FAILED(container->FindConnectionPoint(iid, &point))) return;
  DWORD got = 0;
  if (SUCCEEDED(point->Advise(sink, &got))) cookie = got;
}

void TovOleControl::Unadvise(REFIID iid, DWORD& cookie) noexcept {
  if (cookie == 0 || !FOleObject) return;
  ComPtr<IConnectionPointContainer> container;
  ComPtr<IConnectionPoint> point;
  if (FAILED(FOleObject.As(&container)) || FAILED(container->FindConnectionPoint(iid, &point))) return;
  if (SUCCEEDED(point->Unadvise(cookie))) cookie = 0;
}

void TovOleControl::DisconnectControl() noexcept {
  if (!(FMiscStatus & OLEMISC_INVISIBLEATRUNTIME) && FOleObject) FOleObject->Close(OLECLOSE_NOSAVE);
  if (FControlInfo) {
    Unadvise(FControlInfo->EventInterfaceId, FEventCookie);
    Unadvise(IID_IPropertyNotifySink, FPropertyNotifyCookie);
  }
  FPropertyBrowsing.Reset();
  FControlDispatch.Reset();
  FOleControl.Reset();
}

HRESULT TovOleControl::RequestNewObjectLayout() {
  SIZEL extent{};
  const HRESULT hr = FOleObject->GetExtent(DVASPECT_CONTENT, &extent);
  if (FAILED(hr)) return hr;
  const int ppi = ScreenPixelsPerInch();
  int width = MulDiv(extent.cx, ppi, 2540);
  int height = MulDiv(extent.cy, ppi, 2540);
  if ((FMiscStatus & OLEMISC_INVISIBLEATRUNTIME) && !FOleControl) {
    width = std::min(width, 32);
    height = std::min(height, 32);
  }
  SetBounds(Left(), Top(), width, height);
  return S_OK;
}

void TovOleControl::ActivateControl() {
  if (FCreateFailed) return;
  ConnectControl();
  if (FMiscStatus & OLEMISC_INVISIBLEATRUNTIME) return;
  RECT bounds = BoundsRect();
  FOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, ClientSite(), 0, nullptr, &bounds);
  if (!FInPlaceObject) throw EOleError("OLE control activation failed");
  if (FWindowlessObject) {
    LRESULT ignored = 0;
    FWindowlessObject->OnWindowMessage(WM_SETFOCUS, 0, 0, &ignored);
  }
}

void TovOleControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const RECT before = BoundsRect();
  ui::TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!FCreateFailed && !FSettingBounds) {
    TRestoreOnExit<bool> setting(FSettingBounds, true);
    // The control's coordinates start at the host's top-left corner; where
    // the host sits in its parent never reaches the control this way.
    const RECT r{0, 0, AWidth, AHeight};
    if (FInPlaceObject) FInPlaceObject->SetObjectRects(&r, &r);
    if (FWindowlessObject) FWindowlessObject->SetObjectRects(&r, &r);
  }
  // A call of its own (not one made while the control's rectangles are
  // being set) starts afresh even with the same rectangle: after the control
  // was given new content (a movie loaded), nothing it showed before may
  // survive around its next partial repaint.
  const RECT after = BoundsRect();
  if (!EqualRect(&before, &after) || !FSettingBounds) BoundsChanged();
}

// The surfaces follow the host's size; the background under its new place
// is taken, and the control's next repaint request repaints all. A host
// without a control has nothing to compose: it keeps no surfaces.
void TovOleControl::BoundsChanged() {
  if (FCreateFailed) return;
  if (!FBackBitmap) {
    FBackBitmap = std::make_unique<bitmap::TovBitmap>();
    FWorkBitmap = std::make_unique<bitmap::TovBitmap>();
    FFrameBitmap = std::make_unique<bitmap::TovBitmap>();
  }
  FBackBitmap->SetSize(Width(), Height());
  FWorkBitmap->SetSize(Width(), Height());
  FFrameBitmap->SetSize(Width(), Height());
  CaptureBackground();
  FBoundsChanged = true;
}

void TovOleControl::SetParent(ui::TWinControl* AParent) {
  ui::TGraphicControl::SetParent(AParent);
  if (FCreateFailed || !AParent || !FOleObject) return;
  SetClientSiteIfMissing();
  if (FOleControl) FOleControl->OnAmbientPropertyChange(DISPID_UNKNOWN);
}

void TovOleControl::SetName(const std::string& NewName) {
  const std::string oldName = Name();
  ui::TGraphicControl::SetName(NewName);
  if (!FOleControl) return;
  FOleControl->OnAmbientPropertyChange(DISPID_AMBIENT_DISPLAYNAME);
  const TStockFlags flags = FControlInfo->StockFlags;
  if (Has(flags, TStockFlags::csCaption) || Has(flags, TStockFlags::csText)) {
    const DISPID id = Has(flags, TStockFlags::csCaption) ? DISPID_CAPTION : DISPID_TEXT;
    if (ReadStringProperty(id) == oldName) WriteStringProperty(id, NewName);
  }
}

// ---- Persisted state --------------------------------------------------------

void TovOleControl::ReleaseStoredState() noexcept {
  if (FStoredState) GlobalFree(FStoredState);
  FStoredState = nullptr;
}

void TovOleControl::ReadStoredState(const std::string& Bytes) {
  ReleaseStoredState();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, Bytes.size());
  void* memory = block ? GlobalLock(block) : nullptr;
  if (!memory) {
    // No state is kept when it cannot be read.
    if (block) GlobalFree(block);
    return;
  }
  std::copy(Bytes.begin(), Bytes.end(), static_cast<char*>(memory));
  GlobalUnlock(block);
  FStoredState = block;
}

void TovOleControl::SaveStateToMemory() {
  ReleaseStoredState();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
  if (!block) throw std::bad_alloc();
  try {
    ComPtr<IStream> stream;
    OleCheck(CreateStreamOnHGlobal(block, FALSE, &stream));
    OleCheck(FPersistStream->Save(stream.Get(), TRUE));
    // The stream may have moved the block while it grew.
    OleCheck(GetHGlobalFromStream(stream.Get(), &block));
  } catch (...) {
    GlobalFree(block);
    throw;
  }
  FStoredState = block;
}

std::string TovOleControl::WriteStoredState() {
  const bool temporary = !FStoredState;
  if (temporary) SaveStateToMemory();
  std::string bytes;
  if (FStoredState) {
    const SIZE_T size = GlobalSize(FStoredState);
    if (const void* memory = GlobalLock(FStoredState)) {
      bytes.assign(static_cast<const char*>(memory), size);
      GlobalUnlock(FStoredState);
    }
  }
  if (temporary) ReleaseStoredState();
  return bytes;
}

bool TovOleControl::IgnoreStreamError(const std::exception& E) {
  return IsDesigning() && dynamic_cast<const EOleSysError*>(&E) != nullptr;
}

// ---- Properties -------------------------------------------------------------

void TovOleControl::ReadProperty(DISPID Index, VARIANT* Value) {
  VariantClear(Value);
  if (FCreateFailed) return;
  ConnectControl();
  V_VT(Value) = VT_EMPTY;
  InvokePropertyGet(FControlDispatch.Get(), Index, Value);
}

int32_t TovOleControl::ReadIntegerProperty(DISPID Index) {
  TOleVariant value;
  ReadProperty(Index, &value);
  return HeldInteger(value);
}

int16_t TovOleControl::ReadBoolProperty(DISPID Index) {
  TOleVariant value;
  ReadProperty(Index, &value);
  return HeldBool(value);
}

TWideString TovOleControl::ReadWideStringProperty(DISPID Index) {
  TOleVariant value;
  ReadProperty(Index, &value);
  if (V_VT(&value) != VT_BSTR) return TWideString();
  V_VT(&value) = VT_EMPTY;  // the string now belongs to the caller
  return TWideString::Attach(V_BSTR(&value));
}

std::string TovOleControl::ReadStringProperty(DISPID Index) {
  TOleVariant value;
  ReadProperty(Index, &value);
  if (V_VT(&value) == VT_EMPTY || V_VT(&value) == VT_NULL) return std::string();
  OleCheck(VariantChangeTypeEx(&value, &value, LOCALE_USER_DEFAULT, 0, VT_BSTR));
  return NarrowFromBstr(V_BSTR(&value));
}

void TovOleControl::WriteProperty(DISPID Index, VARIANT* Value) {
  if (FCreateFailed) return;
  ConnectControl();
  InvokePropertyPut(FControlDispatch.Get(), Index, Value);
}

void TovOleControl::WriteIntegerProperty(DISPID Index, int32_t Value) {
  VARIANT v = IntegerVariant(Value);
  WriteProperty(Index, &v);
}

void TovOleControl::WriteBoolProperty(DISPID Index, int16_t Value) {
  VARIANT v = BoolVariant(Value);
  WriteProperty(Index, &v);
}

void TovOleControl::WriteWideStringProperty(DISPID Index, const TWideString& Value) {
  VARIANT v = BorrowedStringVariant(Value.Bstr());
  WriteProperty(Index, &v);
}

void TovOleControl::WriteStringProperty(DISPID Index, const std::string& Value) {
  WriteWideStringProperty(Index, TWideString(AnsiToWide(Value)));
}

void TovOleControl::ControlAutomation(VARIANT* Result) {
  VariantClear(Result);
  ConnectControl();
  V_VT(Result) = VT_DISPATCH;
  V_DISPATCH(Result) = nullptr;
  if (FOleObject) FOleObject->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&V_DISPATCH(Result)));
}

HRESULT TovOleControl::OnChanged(DISPID DispID) {
  try {
    switch (DispID) {
      case DISPID_BACKCOLOR:
        if (!FUpdatingColor) {
          TRestoreOnExit<bool> guard(FUpdatingColor, true);
          SetColor(static_cast<ui::TColor>(ReadIntegerProperty(DISPID_BACKCOLOR)));
        }
        break;
      case DISPID_FONT:
        if (!FUpdatingFont) {
          TRestoreOnExit<bool> guard(FUpdatingFont, true);
          TOleVariant value;
          ReadProperty(DISPID_FONT, &value);
          ComPtr<IFont> font;
          if (V_VT(&value) == VT_DISPATCH && V_DISPATCH(&value) &&
              SUCCEEDED(V_DISPATCH(&value)->QueryInterface(IID_IFont, reinterpret_cast<void**>(font.GetAddressOf())))) {
            BSTR name = nullptr;
            CY size{};
            if (SUCCEEDED(font->get_Name(&name)) && SUCCEEDED(font->get_Size(&size)))
              FFont.Assign(NarrowFromBstr(name), static_cast<int>((size.int64 + 5000) / 10000));
            SysFreeString(name);
          }
        }
        break;
      case DISPID_FORECOLOR:
        if (!FUpdatingFont) {
          TRestoreOnExit<bool> guard(FUpdatingFont, true);
          FFontColor = static_cast<ui::TColor>(ReadIntegerProperty(DISPID_FORECOLOR));
        }
        break;
      case DISPID_ENABLED:
        if (!FUpdatingEnabled) {
          TRestoreOnExit<bool> guard(FUpdatingEnabled, true);
          SetEnabled(ReadBoolProperty(DISPID_ENABLED) != 0);
        }
        break;
      default:
        break;
    }
  } catch (const EOleError&) {
    // A property the control cannot report is simply not mirrored.
  }
  return S_OK;
}

// ---- Events -----------------------------------------------------------------

TovEventHandler* TovOleControl::FindEventHandler(DISPID DispID) {
  TovEventHandler* slots = EventSlots();
  if (!FControlInfo || !slots) return nullptr;
  const auto& ids = FControlInfo->EventIds;
  const auto at = std::find(ids.begin(), ids.end(), DispID);
  if (at == ids.end()) return nullptr;
  return slots + (at - ids.begin());
}

void TovOleControl::FireEvent(DISPID DispID, DISPPARAMS* Params) {
  TovEventHandler* slot = FindEventHandler(DispID);
  if (!slot || !*slot) return;
  const std::vector<TEventArgument> args = EventArgumentsInDeclarationOrder(Params);
  try {
    // A copy runs: the handler may assign a new one to its own slot.
    const TovEventHandler handler = *slot;
    handler(this, args);
  } catch (const std::exception& e) {
    // Never to the control: the application reports it.
    ui::Application().HandleException(e);
  }
}

void TovOleControl::FireStockEvent(DISPID DispID, DISPPARAMS* Params) {
  try {
    const std::vector<TEventArgument> raw = EventArgumentsInDeclarationOrder(Params);
    auto integerArg = [Params](size_t declared) {
      // Arguments arrive last first.
      VARIANT& v = Params->rgvarg[Params->cArgs - 1 - declared];
      TOleVariant converted;
      OleCheck(VariantChangeTypeEx(&converted, &v, LOCALE_USER_DEFAULT, 0, VT_I4));
      return static_cast<int32_t>(V_I4(&converted));
    };
    switch (DispID) {
      case DISPID_CLICK: Click(); break;
      case DISPID_DBLCLICK:
        if (OnDblClick) OnDblClick(this);
        break;
      case DISPID_MOUSEDOWN:
      case DISPID_MOUSEMOVE:
      case DISPID_MOUSEUP: {
        if (raw.size() < 4) break;
        const TStockMouseArgs m = TranslateStockMouse(integerArg(0), integerArg(1));
        const auto button = static_cast<ui::TMouseButton>(m.Button);
        const auto shift = static_cast<ui::TShiftState>(m.Shift);
        const int x = integerArg(2), y = integerArg(3);
        if (DispID == DISPID_MOUSEDOWN) MouseDown(button, shift, x, y);
        else if (DispID == DISPID_MOUSEMOVE) MouseMove(shift, x, y);
        else MouseUp(button, shift, x, y);
        break;
      }
      default:  // key events raise nothing
        break;
    }
  } catch (const std::exception& e) {
    ui::Application().HandleException(e);
  }
}

// ---- Ambient properties -----------------------------------------------------

std::wstring TovOleControl::AmbientDisplayName() {
  return AnsiToWide(Name());
}

ComPtr<IDispatch> TovOleControl::AmbientFont() {
  std::wstring name = AnsiToWide(FFont.Name());
  FONTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  desc.lpstrName = name.data();
  desc.cySize.int64 = static_cast<LONGLONG>(FFont.Size()) * 10000;
  desc.sWeight = FW_NORMAL;
  desc.sCharset = DEFAULT_CHARSET;
  ComPtr<IDispatch> font;
  if (FAILED(OleCreateFontIndirect(&desc, IID_IFontDisp, reinterpret_cast<void**>(font.GetAddressOf()))))
    return nullptr;
  return font;
}

// ---- Messages and painting --------------------------------------------------

struct TovOleControl::TMessageInFlight {
  TMessageInFlight(TovOleControl& AHost, UINT AMsg) noexcept : Host(AHost), Msg(AMsg), Outer(AHost.FInFlight) {
    Host.FInFlight = this;
  }
  ~TMessageInFlight() { Host.FInFlight = Outer; }
  TMessageInFlight(const TMessageInFlight&) = delete;
  TMessageInFlight& operator=(const TMessageInFlight&) = delete;

  TovOleControl& Host;
  const UINT Msg;
  const TMessageInFlight* const Outer;
};

bool TovOleControl::InFlight(UINT Msg) const noexcept {
  for (const TMessageInFlight* m = FInFlight; m; m = m->Outer)
    if (m->Msg == Msg) return true;
  return false;
}

void TovOleControl::WndProc(ui::TMessage& Message) {
  if (FCreateFailed || IsDesigning() || Message.Msg == WM_PAINT) {
    ui::TGraphicControl::WndProc(Message);
    return;
  }
  if (Message.Msg == WM_RBUTTONDOWN) {
    if (FDisableFlashPopup) {
      ui::TGraphicControl::WndProc(Message);
      return;
    }
    FPopupPending = true;
  }
  // A message already offered to the control or handed back by it further up
  // this call chain is not offered again: a control that hands back what it
  // is handling, or whose handed-back message comes round again through the
  // default processing (A, B, A...), would recurse without end.
  if (FWindowlessObject && !InFlight(Message.Msg)) {
    const TMessageInFlight offered(*this, Message.Msg);
    const HRESULT hr = FWindowlessObject->OnWindowMessage(Message.Msg, Message.WParam, Message.LParam, &Message.Result);
    if (hr == S_OK && Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSEWHEEL) {
      if (FDisableFlashCursor) {
        ::SetCursor(ui::CursorHandle(Cursor()));
      } else {
        LRESULT scratch = 0;
        FWindowlessObject->OnWindowMessage(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), &scratch);
      }
    }
  }
  ui::TGraphicControl::WndProc(Message);
}

void TovOleControl::Dispatch(ui::TMessage& Message) {
  switch (Message.Msg) {
    case ui::CM_DIALOGKEY:
      DefaultHandler(Message);
      return;
    case ui::CM_UIACTIVATE:
    case ui::CM_UIDEACTIVATE:
      return;
    // Activation of an MDI child's document window would reach the control
    // through FInPlaceActiveObject here; the form layer has no MDI, so no
    // such message exists to handle.
    default:
      ui::TGraphicControl::Dispatch(Message);
  }
}

void TovOleControl::DefaultHandler(ui::TMessage& Message) {
  try {
    DefaultProcessing(Message);
  } catch (...) {
    // What the default processing raises ends here; the message was
    // delivered to the control and to the host's own handling already.
  }
}

LRESULT TovOleControl::HandBack(UINT Msg, WPARAM WParam, LPARAM LParam) {
  const TMessageInFlight handedBack(*this, Msg);
  return Perform(Msg, WParam, LParam);
}

void TovOleControl::Loaded() {
  ui::TGraphicControl::Loaded();
  FBackgroundPending = true;
}

void TovOleControl::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  CaptureBackground();
  Paint();
}

void TovOleControl::CaptureBackground() {
  ui::TWinControl* parent = Parent();
  if (FCreateFailed || !parent || !parent->HandleAllocated() || IsLoading()) return;
  const bool surfaces = FBackBitmap && FFrameBitmap && FFrameBitmap->DC();
  if (!FTransparent) {
    if (surfaces) FBackBitmap->Fill(bitmap::TovBitmap::ColorToTovColor(ui::ColorToRGB(Color()), 255));
    return;
  }
  // The parent paints its windowless children too, the host among them: the
  // host must not land in its own background.
  TRestoreOnExit<bool> capturing(FCapturingBackground, true);
  if (!surfaces) return;
  // PaintTo places the parent's client area where the system puts it inside
  // the window, past whatever frame it has (a caption, a thick or dialog
  // frame, an edge and a border); the client point under the host's top-left
  // corner lands at (0, 0).
  HWND window = parent->Handle();
  RECT frame{};
  GetWindowRect(window, &frame);
  POINT client{0, 0};
  ClientToScreen(window, &client);
  parent->PaintTo(FBackBitmap->DC(), -Left() - (client.x - frame.left), -Top() - (client.y - frame.top));
}

void TovOleControl::Paint() {
  // However this paint ends, the rectangle it served is done with.
  const TScopeGuard endOfPaint([this] { FUpdateRect.reset(); });
  if (FCapturingBackground) return;
  if (!Parent() || !Parent()->HandleAllocated()) return;
  if (FBackgroundPending) {
    FBackgroundPending = false;
    CaptureBackground();
  }
  if (OnPaint) OnPaint(this);
  if (FCreateFailed) {
    if (HDC canvas = Canvas(); canvas && Width() > 0 && Height() > 0)
      DrawMissingControlNotice(canvas, RECT{0, 0, Width(), Height()}, ui::ColorToRGB(Color()), MissingControlText());
    return;
  }
  if (Width() <= 0 || Height() <= 0 || !FViewObject || !FFrameBitmap || FFrameBitmap->Empty()) return;

  FFrameBitmap->SetAlphaBlend(false);
  FFrameBitmap->SetTransparent(false);
  if (FUpdateRect) {
    // The control draws the rectangle onto a copy of the background with
    // the rectangle's top-left corner at the surface's (0, 0); that part
    // then replaces the rectangle in the frame.
    const RECT u = *FUpdateRect;
    FBackBitmap->DrawTo(*FWorkBitmap, 0, 0, bitmap::TRect{u.left, u.top, u.right, u.bottom});
    HDC work = FWorkBitmap->DC();
    POINT origin{};
    GetWindowOrgEx(work, &origin);
    SetWindowOrgEx(work, origin.x + u.left, origin.y + u.top, nullptr);
    const RECTL bounds{0, 0, u.right, u.bottom};
    FViewObject->Draw(DVASPECT_TRANSPARENT, -1, nullptr, nullptr, nullptr, work, &bounds, nullptr, nullptr, 0);
    SetWindowOrgEx(work, origin.x, origin.y, nullptr);
    FWorkBitmap->DrawTo(*FFrameBitmap, u.left, u.top, bitmap::TRect{0, 0, u.right - u.left, u.bottom - u.top});
  } else {
    FBackBitmap->DrawTo(*FFrameBitmap, 0, 0);
    FViewObject->Draw(DVASPECT_TRANSPARENT, -1, nullptr, nullptr, nullptr, FFrameBitmap->DC(), nullptr, nullptr,
                      nullptr, 0);
  }
  // The screen only ever receives whole frames.
  if (HDC canvas = Canvas()) FFrameBitmap->DrawTo(canvas, 0, 0);
}

}  // namespace foliant::flashhost
