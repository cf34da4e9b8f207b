#pragma once
// The stand-in control object. One COM identity answers the interfaces a
// container asks of the movie control; each interface is a small facet that
// hands IUnknown to the control, so that the methods several interfaces
// share by name (GetWindow, GetExtent, ...) each answer for their own
// interface.

#include <ocidl.h>
#include <oleidl.h>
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
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

 protected:
  TStandinControl& Control;
};

class TOleObjectFacet final : public TFacet<IOleObject> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP SetClientSite(IOleClientSite* site) override;
  STDMETHODIMP GetClientSite(IOleClientSite** site) override;
  STDMETHODIMP SetHostNames(LPCOLESTR app, LPCOLESTR object) override;
  STDMETHODIMP Close(DWORD saveOption) override;
  STDMETHODIMP SetMoniker(DWORD which, IMoniker* moniker) override;
  STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
  STDMETHODIMP InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
  STDMETHODIMP GetClipboardData(DWORD reserved, IDataObject** data) override;
  STDMETHODIMP DoVerb(LONG verb, LPMSG message, IOleClientSite* site, LONG index, HWND parent,
                      LPCRECT position) override;
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override;
  STDMETHODIMP Update() override;
  STDMETHODIMP IsUpToDate() override;
  STDMETHODIMP GetUserClassID(CLSID* id) override;
  STDMETHODIMP GetUserType(DWORD form, LPOLESTR* type) override;
  STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
  STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
  STDMETHODIMP Advise(IAdviseSink* sink, DWORD* connection) override;
  STDMETHODIMP Unadvise(DWORD connection) override;
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** advise) override;
  STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
  STDMETHODIMP SetColorScheme(LOGPALETTE* palette) override;
};

class TPersistFacet final : public TFacet<IPersistStreamInit> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP GetClassID(CLSID* id) override;
  STDMETHODIMP IsDirty() override;
  STDMETHODIMP Load(LPSTREAM stream) override;
  STDMETHODIMP Save(LPSTREAM stream, BOOL clearDirty) override;
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
  STDMETHODIMP InitNew() override;
};

class TOleControlFacet final : public TFacet<IOleControl> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
  STDMETHODIMP OnMnemonic(MSG* message) override;
  STDMETHODIMP OnAmbientPropertyChange(DISPID id) override;
  STDMETHODIMP FreezeEvents(BOOL freeze) override;
};

// IDispatch, also answered for the main automation interface's id.
class TDispatchFacet final : public TFacet<IDispatch> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) override;
};

class TViewFacet final : public TFacet<IViewObject2> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDC,
                    HDC drawDC, LPCRECTL bounds, LPCRECTL windowBounds,
                    BOOL(STDMETHODCALLTYPE* carryOn)(ULONG_PTR), ULONG_PTR carryOnArg) override;
  STDMETHODIMP GetColorSet(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDC,
                           LOGPALETTE** colors) override;
  STDMETHODIMP Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) override;
  STDMETHODIMP Unfreeze(DWORD freeze) override;
  STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) override;
};

// IOleInPlaceObjectWindowless, also answered for IOleInPlaceObject.
class TInPlaceObjectFacet final : public TFacet<IOleInPlaceObjectWindowless> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;
  STDMETHODIMP InPlaceDeactivate() override;
  STDMETHODIMP UIDeactivate() override;
  STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) override;
  STDMETHODIMP ReactivateAndUndo() override;
  STDMETHODIMP OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  STDMETHODIMP GetDropTarget(IDropTarget** target) override;
};

class TActiveObjectFacet final : public TFacet<IOleInPlaceActiveObject> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;
  STDMETHODIMP TranslateAccelerator(LPMSG message) override;
  STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
  STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
  STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) override;
  STDMETHODIMP EnableModeless(BOOL enable) override;
};

class TContainerFacet final : public TFacet<IConnectionPointContainer> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override;
  STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;
};

class TTestFacet final : public TFacet<IStandinTest> {
 public:
  using TFacet::TFacet;
  STDMETHODIMP InvalidateRect(const RECT* rect, BOOL erase) override;
  STDMETHODIMP InvalidateRgn(HRGN region, BOOL erase) override;
  STDMETHODIMP SetCapture(BOOL capture) override;
  STDMETHODIMP GetCapture() override;
  STDMETHODIMP SetFocus(BOOL focus) override;
  STDMETHODIMP GetFocus() override;
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  STDMETHODIMP FireEvent(DISPID id, const VARIANT* args, UINT count) override;
  STDMETHODIMP NotifyChanged(DISPID id) override;
  STDMETHODIMP BindName(LPCWSTR name, IStream** data) override;
  STDMETHODIMP FailCall(LPCWSTR method, DISPID id, HRESULT result, LPCWSTR description) override;
  STDMETHODIMP ClearFailures() override;
  STDMETHODIMP GetCallCount(LONG* count) override;
  STDMETHODIMP GetCall(LONG index, BSTR* line) override;
  STDMETHODIMP ClearCalls() override;
  STDMETHODIMP GetLayer(LONG layer, BSTR* description) override;
};

class TStandinControl final : public IUnknown {
 public:
  TStandinControl();
  TStandinControl(const TStandinControl&) = delete;
  TStandinControl& operator=(const TStandinControl&) = delete;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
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

  // Movies and pictures.
  void LoadLayer(int layer, const std::wstring& url);
  int MajorVersion() const;

  // Events.
  HRESULT Fire(DISPID id, const VARIANT* args, UINT count);
  HRESULT NotifyChanged(DISPID id);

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
};

template <class I>
STDMETHODIMP TFacet<I>::QueryInterface(REFIID riid, void** ppv) {
  return Control.QueryInterface(riid, ppv);
}
template <class I>
STDMETHODIMP_(ULONG) TFacet<I>::AddRef() {
  return Control.AddRef();
}
template <class I>
STDMETHODIMP_(ULONG) TFacet<I>::Release() {
  return Control.Release();
}

// Number of live control objects, for DllCanUnloadNow.
extern LONG gLiveObjects;

}  // namespace standin
