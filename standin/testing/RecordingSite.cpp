/*
 * Plays the host's side for a control under test: a bind host that serves files from memory, a
 * windowless site and an event sink. The control asks the site for the bind host through
 * QueryService, has it make a moniker for a name, and then binds that moniker to receive the data.
 * The name is kept in the bind host between those two calls, so they must come as a pair. Calls
 * are turned into short text lines that tests can compare in order.
 */
#include "standin/testing/RecordingSite.h"

#include <shlwapi.h>
#include <wrl/client.h>

#include "base/ComAdopt.h"
#include "standin/CallRecord.h"
#include "standin/StandinIds.h"

namespace standin::testing {

using Microsoft::WRL::ComPtr;

namespace {
// Expects a pointer already cast to the interface asked for, since with several base interfaces
// the address differs from one to another. The reference added here belongs to the caller.
template <class I>
HRESULT Answer(I* object, void** ppv) {
  *ppv = object;
  object->AddRef();
  return S_OK;
}
}  // namespace

// --- bind host

STDMETHODIMP TTestBindHost::QueryInterface(REFIID riid, void** ppv) {
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IBindHost))
    return Answer(static_cast<IBindHost*>(this), ppv);
  // The bind host is its own moniker, so it can hold only one pending name; a second CreateMoniker
  // before the bind replaces the first.
  if (IsEqualIID(riid, IID_IMoniker)) return Answer(static_cast<IMoniker*>(this), ppv);
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP TTestBindHost::CreateMoniker(LPOLESTR name, IBindCtx*, IMoniker** moniker, DWORD) {
  Log.push_back("CreateMoniker " + Utf8(name));
  *moniker = nullptr;
  // The out pointer is already null and the name already logged when the refusal is returned.
  if (RefuseNames) return E_NOTIMPL;
  FName = name;
  return Answer(static_cast<IMoniker*>(this), reinterpret_cast<void**>(moniker));
}

STDMETHODIMP TTestBindHost::BindToStorage(IBindCtx* context, IMoniker*, REFIID, void**) {
  // Runs before the callback and the file are looked up, so what the hook changes in Files still
  // counts for this bind.
  if (OnBind) OnBind();
  // As a host does: the control's callback is found under "_BSCB_Holder_".
  ComPtr<IUnknown> holder;
  ComPtr<IBindStatusCallback> callback;
  if (!context || FAILED(context->GetObjectParam(const_cast<LPOLESTR>(L"_BSCB_Holder_"), &holder)) ||
      FAILED(holder.As(&callback))) {
    Log.push_back("BindToStorage " + Utf8(FName.c_str()) + " without callback");
    return E_FAIL;
  }
  const std::wstring name = std::move(FName);
  // A moved-from string has no guaranteed content, so it is cleared explicitly; a bind without a
  // new name then looks up the empty name.
  FName.clear();
  const auto file = Files.find(name);
  Log.push_back("BindToStorage " + Utf8(name.c_str()) + (file == Files.end() ? " unknown" : ""));
  if (file == Files.end()) return E_FAIL;
  const ComPtr<IStream> stream = foliant::AdoptNew(SHCreateMemStream(file->second.data(), UINT(file->second.size())));
  STGMEDIUM medium{};
  medium.tymed = TYMED_ISTREAM;
  // A borrowed pointer: the local ComPtr holds the stream until this method returns, so a callback
  // that wants it longer must take its own reference.
  medium.pstm = stream.Get();
  // The whole download happens inside this call, with the file in a single notification flagged as
  // both first and last. The control is therefore called back before its own BindToStorage call
  // returns.
  callback->OnStartBinding(0, nullptr);
  callback->OnProgress(100, 100, BINDSTATUS_ENDDOWNLOADDATA, L"");
  callback->OnDataAvailable(BSCF_FIRSTDATANOTIFICATION | BSCF_LASTDATANOTIFICATION, DWORD(file->second.size()),
                            nullptr, &medium);
  callback->OnStopBinding(S_OK, L"");
  return S_OK;
}

// --- site

STDMETHODIMP TRecordingSite::QueryInterface(REFIID riid, void** ppv) {
  // IUnknown is answered through the same base as IOleClientSite each time, because COM compares
  // IUnknown pointers to tell whether two interfaces belong to one object.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite))
    return Answer(static_cast<IOleClientSite*>(this), ppv);
  // These interfaces derive from one another in a single line, so the most derived pointer serves
  // for all four.
  if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceSite) ||
      IsEqualIID(riid, IID_IOleInPlaceSiteEx) || IsEqualIID(riid, IID_IOleInPlaceSiteWindowless))
    return Answer(static_cast<IOleInPlaceSiteWindowless*>(this), ppv);
  if (IsEqualIID(riid, IID_IServiceProvider)) return Answer(static_cast<IServiceProvider*>(this), ppv);
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP TRecordingSite::GetWindow(HWND* window) {
  *window = Window;
  return Note("GetWindow", Window ? S_OK : E_FAIL);
}

STDMETHODIMP TRecordingSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                              LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
  *frame = nullptr;
  *doc = nullptr;
  *position = Position;
  *clip = {0, 0, 32767, 32767};
  // No frame window and no accelerators are offered; the very large clip rectangle set above
  // leaves an ordinary position unclipped.
  info->fMDIApp = FALSE;
  info->hwndFrame = nullptr;
  info->haccel = nullptr;
  info->cAccelEntries = 0;
  return Note("GetWindowContext", S_OK);
}

STDMETHODIMP TRecordingSite::OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) {
  if (noRedraw) *noRedraw = FALSE;
  return Note("OnInPlaceActivateEx " + std::to_string(flags), S_OK);
}

STDMETHODIMP TRecordingSite::SetCapture(BOOL capture) {
  Captured = capture != FALSE;
  return Note("SetCapture " + std::to_string(capture), S_OK);
}

STDMETHODIMP TRecordingSite::InvalidateRect(LPCRECT rect, BOOL erase) {
  return Note("InvalidateRect " + RectText(rect) + " " + std::to_string(erase), S_OK);
}

STDMETHODIMP TRecordingSite::InvalidateRgn(HRGN region, BOOL erase) {
  RECT box{};
  // Only the bounding box is recorded, so a region of several pieces reads like one rectangle. A
  // null region is passed on as null, which keeps it distinct from an empty one.
  if (region) GetRgnBox(region, &box);
  return Note("InvalidateRgn " + RectText(region ? &box : nullptr) + " " + std::to_string(erase), S_OK);
}

STDMETHODIMP TRecordingSite::OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // A fixed, recognisable value, by which a test can tell that the site's result was passed on.
  if (result) *result = 42;
  return Note("OnDefWindowMessage " + std::to_string(message) + " " + std::to_string(wParam) + " " +
                  std::to_string(lParam),
              S_OK);
}

STDMETHODIMP TRecordingSite::QueryService(REFGUID service, REFIID riid, void** ppv) {
  *ppv = nullptr;
  Log.push_back("QueryService " + InterfaceName(service));
  // With no bind host set, this service is refused like an unknown one, but the request is still
  // in the log.
  if (BindHost && IsEqualGUID(service, SID_SBindHost)) return BindHost->QueryInterface(riid, ppv);
  return E_NOINTERFACE;
}

// --- sinks

STDMETHODIMP TRecordingSink::QueryInterface(REFIID riid, void** ppv) {
  // Events arrive through IDispatch::Invoke, so the event interface gets the same pointer as
  // IDispatch.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kEventInterfaceId))
    return Answer(static_cast<IDispatch*>(this), ppv);
  if (IsEqualIID(riid, IID_IPropertyNotifySink)) return Answer(static_cast<IPropertyNotifySink*>(this), ppv);
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP TRecordingSink::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                    UINT*) {
  // Runs before this event is logged, so events set off by the hook appear ahead of it.
  if (OnInvoke) OnInvoke();
  std::string line = "Invoke " + std::to_string(id) + (flags == DISPATCH_METHOD ? "" : " flags?");
  // COM stores arguments last to first, and they are logged in that stored order: an event fired
  // with (1, 2) ends in "2 1".
  for (UINT i = 0; i < params->cArgs; ++i) line += " " + VariantText(params->rgvarg[i]);
  Log.push_back(line);
  return S_OK;
}

STDMETHODIMP TRecordingSink::OnChanged(DISPID id) {
  Log.push_back("OnChanged " + std::to_string(id));
  return S_OK;
}

}  // namespace standin::testing
