/*
 * Plays the container around a control under test: a site to live in, a bind host to fetch named
 * data from, and a sink for events and property changes. A control given the site can ask it
 * through QueryService for the bind host, create a moniker there from a name and bind that moniker
 * to storage. The objects keep a reference to a log passed in by the test; given the same log,
 * their lines interleave in call order. Reference counts are kept but free nothing, so the test
 * owns log and objects and must let the control go before them.
 */
#pragma once
// A small container of the test's own for the stand-in control, in the
// manner of Wine's conformance tests: every call the control makes on it is
// written to one shared log, in order, so a test can check what was called
// and when. Answers are fixed or set by the test.

#include <ocidl.h>
#include <oleidl.h>
#include <servprov.h>
#include <urlmon.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace standin::testing {

using TLog = std::vector<std::string>;


// Host and moniker are one object, sharing one reference count and one current name. IUnknown is a
// base twice over, so a cast to it must go through IBindHost or IMoniker first, or it is
// ambiguous.
class TTestBindHost final : public IBindHost, public IMoniker {
 public:
  explicit TTestBindHost(TLog& log) : Log(log) {}
  // Keys compare exactly, letter case included: L"A.gif" and L"a.gif" are two entries.
  std::map<std::wstring, std::vector<uint8_t>> Files;  // name as the control asks for it
  bool RefuseNames = false;  // CreateMoniker answers E_NOTIMPL, as for an unknown extension
  std::function<void()> OnBind;  // run first in BindToStorage: a test may raise from it
  // Starts at 0, not 1, as the test's own hold is not counted. Back at 0 after the control is gone
  // means its AddRef and Release calls were balanced.
  LONG Refs = 0;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ULONG(++Refs); }
  // Reaching 0 deletes nothing, so the object may live on the stack. One Release too many takes
  // the count to -1, returned as 0xFFFFFFFF.
  STDMETHODIMP_(ULONG) Release() override { return ULONG(--Refs); }
  // IBindHost
  STDMETHODIMP CreateMoniker(LPOLESTR name, IBindCtx* context, IMoniker** moniker, DWORD reserved) override;
  // Binding through the host is refused, which leaves the moniker's own BindToStorage as the route
  // to try. Nothing is logged here and the out pointer is left as it came.
  STDMETHODIMP MonikerBindToStorage(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID, void**) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP MonikerBindToObject(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID, void**) override {
    return E_NOTIMPL;
  }
  // IMoniker: only BindToStorage does anything.
  STDMETHODIMP GetClassID(CLSID*) override { return E_NOTIMPL; }
  STDMETHODIMP IsDirty() override { return E_NOTIMPL; }
  STDMETHODIMP Load(IStream*) override { return E_NOTIMPL; }
  STDMETHODIMP Save(IStream*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  STDMETHODIMP BindToObject(IBindCtx*, IMoniker*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP BindToStorage(IBindCtx* context, IMoniker* left, REFIID riid, void** object) override;
  // Here and in the refusals below that hand out an interface, the pointer is cleared before
  // failing, as COM expects; a caller that releases whatever it holds would otherwise release
  // garbage.
  STDMETHODIMP Reduce(IBindCtx*, DWORD, IMoniker**, IMoniker** reduced) override {
    if (reduced) *reduced = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP ComposeWith(IMoniker*, BOOL, IMoniker** composite) override {
    if (composite) *composite = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP Enum(BOOL, IEnumMoniker** e) override {
    if (e) *e = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP IsEqual(IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP Hash(DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP IsRunning(IBindCtx*, IMoniker*, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override { return E_NOTIMPL; }
  STDMETHODIMP Inverse(IMoniker** m) override {
    if (m) *m = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP CommonPrefixWith(IMoniker*, IMoniker** m) override {
    if (m) *m = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP RelativePathTo(IMoniker*, IMoniker** m) override {
    if (m) *m = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR*) override { return E_NOTIMPL; }
  STDMETHODIMP ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG*, IMoniker** m) override {
    if (m) *m = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP IsSystemMoniker(DWORD*) override { return E_NOTIMPL; }

 private:
  TLog& Log;
  // One name is held for the whole object, not one per moniker: after creating a.gif and then
  // b.gif, only b.gif is left to bind. Creating and binding must therefore go in pairs.
  std::wstring FName;  // the name of the last CreateMoniker, served by the next bind
};

// Most methods are a fixed answer passed through Note; the public fields below are the answers a
// test may change, even between two calls.
class TRecordingSite final : public IOleClientSite, public IOleInPlaceSiteWindowless, public IServiceProvider {
 public:
  explicit TRecordingSite(TLog& log) : Log(log) {}
  HWND Window = nullptr;                 // GetWindow's answer; none -> E_FAIL
  // Left, top, right, bottom: 300 wide and 200 high. As the origin is not 0,0, a control that
  // mixes up the container's coordinates with its own gets visibly different numbers.
  RECT Position{10, 20, 310, 220};       // GetWindowContext's position
  // A plain pointer the site does not own: the test keeps the bind host alive for as long as the
  // control may use it.
  IBindHost* BindHost = nullptr;         // answered by QueryService when set
  // When false the answer is S_FALSE, which still passes SUCCEEDED; a control has to compare with
  // S_OK to notice the refusal.
  bool Windowless = true;                // CanWindowlessActivate answers S_OK
  // Read by GetCapture: true gives S_OK, false S_FALSE.
  bool Captured = false;
  LONG Refs = 0;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ULONG(++Refs); }
  STDMETHODIMP_(ULONG) Release() override { return ULONG(--Refs); }
  // IOleClientSite
  STDMETHODIMP SaveObject() override { return Note("SaveObject", S_OK); }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** m) override {
    if (m) *m = nullptr;
    return Note("GetMoniker", E_NOTIMPL);
  }
  // E_NOINTERFACE is the usual answer of a simple container that offers no IOleContainer, so the
  // control has to manage without one.
  STDMETHODIMP GetContainer(IOleContainer** c) override {
    if (c) *c = nullptr;
    return Note("GetContainer", E_NOINTERFACE);
  }
  STDMETHODIMP ShowObject() override { return Note("ShowObject", S_OK); }
  STDMETHODIMP OnShowWindow(BOOL) override { return Note("OnShowWindow", S_OK); }
  STDMETHODIMP RequestNewObjectLayout() override { return Note("RequestNewObjectLayout", E_NOTIMPL); }
  // IOleWindow
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return Note("ContextSensitiveHelp", S_OK); }
  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return Note("CanInPlaceActivate", S_OK); }
  STDMETHODIMP OnInPlaceActivate() override { return Note("OnInPlaceActivate", S_OK); }
  STDMETHODIMP OnUIActivate() override { return Note("OnUIActivate", S_OK); }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT position, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO info) override;
  STDMETHODIMP Scroll(SIZE) override { return Note("Scroll", E_NOTIMPL); }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return Note("OnUIDeactivate", S_OK); }
  STDMETHODIMP OnInPlaceDeactivate() override { return Note("OnInPlaceDeactivate", S_OK); }
  STDMETHODIMP DiscardUndoState() override { return Note("DiscardUndoState", E_NOTIMPL); }
  STDMETHODIMP DeactivateAndUndo() override { return Note("DeactivateAndUndo", S_OK); }
  // The rectangle asked for is neither logged nor taken over: Position stays as it was despite the
  // S_OK.
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return Note("OnPosRectChange", S_OK); }
  // IOleInPlaceSiteEx
  STDMETHODIMP OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) override;
  // Has a log line distinct from OnInPlaceDeactivate, so a test can tell which of the two the
  // control used. The redraw argument is not recorded.
  STDMETHODIMP OnInPlaceDeactivateEx(BOOL) override { return Note("OnInPlaceDeactivateEx", S_OK); }
  STDMETHODIMP RequestUIActivate() override { return Note("RequestUIActivate", S_OK); }
  // IOleInPlaceSiteWindowless
  STDMETHODIMP CanWindowlessActivate() override { return Note("CanWindowlessActivate", Windowless ? S_OK : S_FALSE); }
  STDMETHODIMP GetCapture() override { return Note("GetCapture", Captured ? S_OK : S_FALSE); }
  STDMETHODIMP SetCapture(BOOL capture) override;
  // Unlike GetCapture this follows no state: the control is told it has the focus even after
  // SetFocus(FALSE).
  STDMETHODIMP GetFocus() override { return Note("GetFocus", S_OK); }
  // Any nonzero value counts as true, so -1 is also logged as "SetFocus 1".
  STDMETHODIMP SetFocus(BOOL focus) override { return Note(focus ? "SetFocus 1" : "SetFocus 0", S_OK); }
  // No device context is ever lent, so a control that wants to draw outside a paint call must cope
  // with the failure.
  STDMETHODIMP GetDC(LPCRECT, DWORD, HDC* dc) override {
    if (dc) *dc = nullptr;
    return Note("GetDC", E_FAIL);
  }
  STDMETHODIMP ReleaseDC(HDC) override { return Note("ReleaseDC", S_OK); }
  STDMETHODIMP InvalidateRect(LPCRECT rect, BOOL erase) override;
  STDMETHODIMP InvalidateRgn(HRGN region, BOOL erase) override;
  STDMETHODIMP ScrollRect(INT, INT, LPCRECT, LPCRECT) override { return Note("ScrollRect", S_OK); }
  STDMETHODIMP AdjustRect(LPRECT) override { return Note("AdjustRect", S_OK); }
  STDMETHODIMP OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // IServiceProvider
  STDMETHODIMP QueryService(REFGUID service, REFIID riid, void** ppv) override;

 private:
  // Logs the call and passes the answer through, so a method can do both in its return statement:
  // Note("GetDC", E_FAIL) adds "GetDC" and returns E_FAIL. The answer itself does not appear in
  // the log.
  HRESULT Note(std::string call, HRESULT answer) {
    Log.push_back(std::move(call));
    return answer;
  }
  TLog& Log;
};

// Event sink and property sink: logs "Invoke <id> <arguments as the array
// holds them>" and "OnChanged <id>".
class TRecordingSink final : public IDispatch, public IPropertyNotifySink {
 public:
  explicit TRecordingSink(TLog& log) : Log(log) {}
  LONG Refs = 0;
  std::function<void()> OnInvoke;  // run first in Invoke: a test may raise from it
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ULONG(++Refs); }
  STDMETHODIMP_(ULONG) Release() override { return ULONG(--Refs); }
  // Zero means no type information, in keeping with GetTypeInfo's refusal. The pointer is written
  // unchecked and must not be null.
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Names are not resolved, so the caller must already know the DISPID it passes to Invoke.
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // DISPPARAMS holds positional arguments last to first: an event fired with (1, 2, 3) has 3, 2, 1
  // in its array.
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                      UINT*) override;
  STDMETHODIMP OnChanged(DISPID id) override;
  // S_OK lets the property change go ahead, where S_FALSE would forbid it. The request leaves no
  // log line.
  STDMETHODIMP OnRequestEdit(DISPID) override { return S_OK; }

 private:
  TLog& Log;
};

}  // namespace standin::testing
