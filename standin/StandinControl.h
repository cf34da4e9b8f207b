#pragma once
// The stand-in control object. One COM identity answers the interfaces a
// container asks of the movie control; each interface is a small facet that
// hands IUnknown to the control, so that the methods several interfaces
// share by name (GetWindow, GetExtent, ...) each answer for their own
// interface.

#include <ocidl.h>
#include <oleidl.h>
#include <urlmon.h>
#include <wrl/client.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "standin/CallRecord.h"
#include "standin/ConnectionPoint.h"
#include "standin/PropertyTable.h"
#include "standin/Stage.h"
#include "standin/StandinTest.h"

namespace standin {

class TStandinControl;

template <class I>
class TFacet : public I {
 public:
  explicit TFacet(TStandinControl& control) : Control(control) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override;
  STDMETHODIMP_(ULONG) AddRef() noexcept override;
  STDMETHODIMP_(ULONG) Release() noexcept override;

 protected:
  TStandinControl& Control;
};

class TOleObjectFacet final : public TFacet<IOleObject> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP SetClientSite(IOleClientSite* site) noexcept override;
  STDMETHODIMP GetClientSite(IOleClientSite** site) noexcept override;
  STDMETHODIMP SetHostNames(LPCOLESTR app, LPCOLESTR object) noexcept override;
  STDMETHODIMP Close(DWORD saveOption) noexcept override;
  STDMETHODIMP SetMoniker(DWORD which, IMoniker* moniker) noexcept override;
  STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) noexcept override;
  STDMETHODIMP InitFromData(IDataObject* data, BOOL creation, DWORD reserved) noexcept override;
  STDMETHODIMP GetClipboardData(DWORD reserved, IDataObject** data) noexcept override;
  STDMETHODIMP DoVerb(LONG verb, LPMSG message, IOleClientSite* site, LONG index, HWND parent,
                      LPCRECT position) noexcept override;
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) noexcept override;
  STDMETHODIMP Update() noexcept override;
  STDMETHODIMP IsUpToDate() noexcept override;
  STDMETHODIMP GetUserClassID(CLSID* id) noexcept override;
  STDMETHODIMP GetUserType(DWORD form, LPOLESTR* type) noexcept override;
  STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) noexcept override;
  STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) noexcept override;
  STDMETHODIMP Advise(IAdviseSink* sink, DWORD* connection) noexcept override;
  STDMETHODIMP Unadvise(DWORD connection) noexcept override;
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** advise) noexcept override;
  STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) noexcept override;
  STDMETHODIMP SetColorScheme(LOGPALETTE* palette) noexcept override;
};

class TPersistFacet final : public TFacet<IPersistStreamInit> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP GetClassID(CLSID* id) noexcept override;
  STDMETHODIMP IsDirty() noexcept override;
  STDMETHODIMP Load(LPSTREAM stream) noexcept override;
  STDMETHODIMP Save(LPSTREAM stream, BOOL clearDirty) noexcept override;
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) noexcept override;
  STDMETHODIMP InitNew() noexcept override;
};

class TOleControlFacet final : public TFacet<IOleControl> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP GetControlInfo(CONTROLINFO* info) noexcept override;
  STDMETHODIMP OnMnemonic(MSG* message) noexcept override;
  STDMETHODIMP OnAmbientPropertyChange(DISPID id) noexcept override;
  STDMETHODIMP FreezeEvents(BOOL freeze) noexcept override;
};

// IDispatch, also answered for the main automation interface's id.
class TDispatchFacet final : public TFacet<IDispatch> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP GetTypeInfoCount(UINT* count) noexcept override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) noexcept override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) noexcept override;
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) noexcept override;
};

class TViewFacet final : public TFacet<IViewObject2> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDC,
                    HDC drawDC, LPCRECTL bounds, LPCRECTL windowBounds,
                    BOOL(STDMETHODCALLTYPE* carryOn)(ULONG_PTR), ULONG_PTR carryOnArg) noexcept override;
  STDMETHODIMP GetColorSet(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDC,
                           LOGPALETTE** colors) noexcept override;
  STDMETHODIMP Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) noexcept override;
  STDMETHODIMP Unfreeze(DWORD freeze) noexcept override;
  STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) noexcept override;
  STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) noexcept override;
  STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) noexcept override;
};

// IOleInPlaceObjectWindowless, also answered for IOleInPlaceObject.
class TInPlaceObjectFacet final : public TFacet<IOleInPlaceObjectWindowless> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP GetWindow(HWND* window) noexcept override;
  STDMETHODIMP ContextSensitiveHelp(BOOL enter) noexcept override;
  STDMETHODIMP InPlaceDeactivate() noexcept override;
  STDMETHODIMP UIDeactivate() noexcept override;
  STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) noexcept override;
  STDMETHODIMP ReactivateAndUndo() noexcept override;
  STDMETHODIMP OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) noexcept override;
  STDMETHODIMP GetDropTarget(IDropTarget** target) noexcept override;
};

class TActiveObjectFacet final : public TFacet<IOleInPlaceActiveObject> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP GetWindow(HWND* window) noexcept override;
  STDMETHODIMP ContextSensitiveHelp(BOOL enter) noexcept override;
  STDMETHODIMP TranslateAccelerator(LPMSG message) noexcept override;
  STDMETHODIMP OnFrameWindowActivate(BOOL activate) noexcept override;
  STDMETHODIMP OnDocWindowActivate(BOOL activate) noexcept override;
  STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) noexcept override;
  STDMETHODIMP EnableModeless(BOOL enable) noexcept override;
};

class TContainerFacet final : public TFacet<IConnectionPointContainer> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) noexcept override;
  STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** point) noexcept override;
};

class TTestFacet final : public TFacet<IStandinTest> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP InvalidateRect(const RECT* rect, BOOL erase) noexcept override;
  STDMETHODIMP InvalidateRgn(HRGN region, BOOL erase) noexcept override;
  STDMETHODIMP SetCapture(BOOL capture) noexcept override;
  STDMETHODIMP GetCapture() noexcept override;
  STDMETHODIMP SetFocus(BOOL focus) noexcept override;
  STDMETHODIMP GetFocus() noexcept override;
  STDMETHODIMP GetWindow(HWND* window) noexcept override;
  STDMETHODIMP OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) noexcept override;
  STDMETHODIMP FireEvent(DISPID id, const VARIANT* args, UINT count) noexcept override;
  STDMETHODIMP NotifyChanged(DISPID id) noexcept override;
  STDMETHODIMP BindName(LPCWSTR name, IStream** data) noexcept override;
  STDMETHODIMP FailCall(LPCWSTR method, DISPID id, HRESULT result, LPCWSTR description) noexcept override;
  STDMETHODIMP ClearFailures() noexcept override;
  STDMETHODIMP GetCallCount(LONG* count) noexcept override;
  STDMETHODIMP GetCall(LONG index, BSTR* line) noexcept override;
  STDMETHODIMP ClearCalls() noexcept override;
  STDMETHODIMP GetLayer(LONG layer, BSTR* description) noexcept override;
  STDMETHODIMP CallBackOnClose(LPCWSTR name, DISPID id) noexcept override;
  STDMETHODIMP GetCloseCallBacks(HRESULT* bind, LONG* bytes, HRESULT* event) noexcept override;
  STDMETHODIMP HandBackOn(UINT received, UINT handedBack) noexcept override;
  STDMETHODIMP AskPosRectOnSetObjectRects(BOOL ask) noexcept override;
  STDMETHODIMP AdvanceFrames(LONG frames) noexcept override;
  STDMETHODIMP GetFrameInterval(UINT* milliseconds) noexcept override;
};

class TStandinControl final : public IUnknown {
 public:
  TStandinControl();
  TStandinControl(const TStandinControl&) = delete;
  TStandinControl& operator=(const TStandinControl&) = delete;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override;
  STDMETHODIMP_(ULONG) AddRef() noexcept override;
  STDMETHODIMP_(ULONG) Release() noexcept override;
  // QueryInterface without a record line, for the class factory.
  HRESULT Find(REFIID riid, void** ppv);

  // Records one host call and answers the failure a test chose for it (S_OK
  // when none). `id` is the dispatch id of IDispatch calls.
  HRESULT Call(const char* method, const std::string& args = {}, DISPID id = DISPID_UNKNOWN,
               EXCEPINFO* exception = nullptr);

  // Site.
  Microsoft::WRL::ComPtr<IOleClientSite> Site;
  Microsoft::WRL::ComPtr<IOleInPlaceSiteWindowless> InPlaceSite;  // while in place active
  HRESULT ActivateInPlace(IOleClientSite* site);
  void DeactivateInPlace();
  void Invalidate();  // asks the site for a full repaint while active
  void ShowContextMenu();

  // Drawing: WMode "Transparent" (any case) leaves the stage background out.
  bool IsTransparent() const;
  // The pointer's last place, in the site's window coordinates, as the mouse
  // messages offered to OnWindowMessage gave it; none before the first.
  std::optional<POINT> Pointer;
  bool PointerOverContent() const;

  // Animation. While in place active with an animated stage a thread timer
  // runs at the movie's frame rate; each tick is one StepFrame, which asks
  // the site to repaint the part that changed. Once a test steps frames
  // itself (StopFrameTimerForTests) the timer never runs again.
  void StartFrameTimer();  // (re)starts it, or stops it when nothing moves
  void StopFrameTimer();
  void StopFrameTimerForTests();
  bool StepFrame();  // false on a still stage
  UINT FrameInterval() const { return FFrameTimer ? FFrameInterval : 0; }

  // Movies and pictures.
  void LoadLayer(int layer, const std::wstring& url);
  int MajorVersion() const;

  // Events.
  HRESULT Fire(DISPID id, const VARIANT* args, UINT count);
  HRESULT NotifyChanged(DISPID id);

  // What Close calls back when a test asked for it, and what was answered.
  struct TCloseCallBacks {
    bool Pending = false;
    Microsoft::WRL::ComPtr<IBindHost> BindHost;
    std::wstring Name;
    DISPID Event = DISPID_UNKNOWN;
    HRESULT BindResult = E_PENDING;
    LONG Bytes = 0;
    HRESULT EventResult = E_PENDING;
  } CloseCallBacks;
  void CallBackOnClose();

  // Site calls the control makes from inside a host call when a test asked
  // for them: messages handed back for default processing (received ->
  // handed back) and the object rectangle asked for again when it is set.
  std::map<UINT, UINT> HandBacks;
  bool AskPosRect = false;
  // Runs such a call unless they are already nested kMaxNestedSiteCalls
  // deep: a host that keeps answering with another host call then ends
  // instead of exhausting the stack.
  template <class SiteCall>
  void NestedSiteCall(SiteCall&& call) {
    if (FSiteCallDepth >= kMaxNestedSiteCalls) return;
    struct TDepth {
      int& Depth;
      ~TDepth() { --Depth; }
    } depth{++FSiteCallDepth};
    call();
  }
  static constexpr int kMaxNestedSiteCalls = 16;

  RECT ObjectRect{0, 0, 0, 0};
  RECT ClipRect{0, 0, 0, 0};
  SIZEL Extent{5080, 5080};  // HIMETRIC
  bool Dirty = false;
  int FrozenEvents = 0;
  TPropertyTable Properties;
  std::map<std::wstring, std::wstring> Variables;
  TStage Stage;
  TCallRecord Record;

  struct TFailure {
    std::string Method;
    DISPID Id;
    HRESULT Result;
    std::wstring Description;
  };
  std::vector<TFailure> Failures;

  TOleObjectFacet OleObject{*this};
  TPersistFacet Persist{*this};
  TOleControlFacet OleControl{*this};
  TDispatchFacet Dispatch{*this};
  TViewFacet View{*this};
  TInPlaceObjectFacet InPlaceObject{*this};
  TActiveObjectFacet ActiveObject{*this};
  TContainerFacet Container{*this};
  TTestFacet Test{*this};
  TConnectionPoint PropertyPoint;
  TConnectionPoint EventPoint;

 private:
  ~TStandinControl();
  LONG FRefs = 1;
  int FLoadDepth = 0;
  int FSiteCallDepth = 0;
  UINT_PTR FFrameTimer = 0;
  UINT FFrameInterval = 0;
  bool FFramesByTest = false;
};

template <class I>
STDMETHODIMP TFacet<I>::QueryInterface(REFIID riid, void** ppv) noexcept {
  return Control.QueryInterface(riid, ppv);
}
template <class I>
STDMETHODIMP_(ULONG) TFacet<I>::AddRef() noexcept {
  return Control.AddRef();
}
template <class I>
STDMETHODIMP_(ULONG) TFacet<I>::Release() noexcept {
  return Control.Release();
}

// Number of live control objects, for DllCanUnloadNow.
extern LONG gLiveObjects;

}  // namespace standin
