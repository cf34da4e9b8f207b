/*
 * Gives the control its COM identity and does the work its facets hand over: answering interface
 * queries, recording host calls, activating in place, loading layers and calling the container
 * back. QueryInterface and the two connection points report to Call, which records first and may
 * then answer a failure chosen by a test. LoadLayer binds a file, fills the stage, fires events
 * and follows the movie's frame 1 actions, which can lead back into LoadLayer. Animation needs
 * both an in-place site and an animated layer 0, in either order, so activation and the outermost
 * load each try to start the frame timer.
 */
#include "standin/StandinControl.h"

#include <algorithm>
#include <cstdio>

#include "standin/ComEntry.h"
#include "standin/MovieBinder.h"
#include "standin/StandinIds.h"
#include "standin/swf/SwfReader.h"
#include "standin/swf/UrlRequest.h"

namespace standin {

LONG gLiveObjects = 0;

namespace {

// A movie whose frame 1 loads movies that load movies... stops here.
constexpr int kMaxNestedLoads = 8;

// Converts in two passes: the first call only counts the wide characters, the second fills a
// string of that size. The explicit length keeps a terminator out of the count.
std::wstring Widen(const std::string& text, UINT codePage) {
  // MultiByteToWideChar treats a length of 0 as an error, so empty text never reaches it.
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring out(size_t(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), out.data(), n);
  return out;
}

// The controls whose frame timers run, by timer id: thread timers of the UI
// thread, which is the only thread that touches them.
std::map<UINT_PTR, TStandinControl*>& FrameTimers() {
  static std::map<UINT_PTR, TStandinControl*> timers;
  return timers;
}

void CALLBACK FrameTick(HWND, UINT, UINT_PTR id, DWORD) noexcept {
  const auto it = FrameTimers().find(id);
  // KillTimer does not take back a WM_TIMER already in the queue, so a tick can arrive for a timer
  // that has left the map.
  if (it == FrameTimers().end()) {
    KillTimer(nullptr, id);
    return;
  }
  TStandinControl* control = it->second;
  control->AddRef();  // the site's repaint may release the control
  try {
    control->StepFrame();
  } catch (...) {
    // Nothing may leave a timer callback; the next tick tries again.
  }
  // May be the last reference and delete the control, so nothing after this line may use it.
  control->Release();
}

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

}  // namespace

// Both connection points get a callback into Call, so what the host does on them is recorded and
// can be made to fail like its other calls. The reference count starts at 1, which belongs to the
// creator.
TStandinControl::TStandinControl()
    : PropertyPoint(Container, IID_IPropertyNotifySink,
                    [this](const std::string& m, const std::string& a) { return Call(m.c_str(), a); }),
      EventPoint(Container, kEventInterfaceId,
                 [this](const std::string& m, const std::string& a) { return Call(m.c_str(), a); }) {
  wchar_t method[256];
  const DWORD n = GetEnvironmentVariableW(kFailVariable, method, DWORD(std::size(method)));
  // The length is 0 when the variable is unset, and at least the buffer's size when the value does
  // not fit; both are ignored. DISPID_UNKNOWN makes the failure match the method under any
  // dispatch id.
  if (n > 0 && n < std::size(method)) Failures.push_back({Utf8(method), DISPID_UNKNOWN, E_FAIL, L""});
  InterlockedIncrement(&gLiveObjects);
}

TStandinControl::~TStandinControl() {
  // FrameTimers holds a plain pointer to this control, so the entry has to go before the object
  // does.
  StopFrameTimer();
  PropertyPoint.DropAll();
  EventPoint.DropAll();
  InterlockedDecrement(&gLiveObjects);
}

HRESULT TStandinControl::Find(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // Every facet inherits from one interface only, so its IUnknown pointer is also the pointer to
  // the interface asked for and can be handed out without another cast.
  IUnknown* answer = nullptr;
  if (IsEqualIID(riid, IID_IUnknown)) answer = this;
  else if (IsEqualIID(riid, IID_IOleObject)) answer = &OleObject;
  else if (IsEqualIID(riid, IID_IPersistStreamInit) || IsEqualIID(riid, IID_IPersist)) answer = &Persist;
  else if (IsEqualIID(riid, IID_IOleControl)) answer = &OleControl;
  else if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kMainInterfaceId)) answer = &Dispatch;
  else if (IsEqualIID(riid, IID_IViewObject) || IsEqualIID(riid, IID_IViewObject2)) answer = &View;
  else if (IsEqualIID(riid, IID_IOleInPlaceObject) || IsEqualIID(riid, IID_IOleInPlaceObjectWindowless))
    answer = &InPlaceObject;
  else if (IsEqualIID(riid, IID_IOleInPlaceActiveObject)) answer = &ActiveObject;
  else if (IsEqualIID(riid, IID_IConnectionPointContainer)) answer = &Container;
  else if (IsEqualIID(riid, kTestInterfaceId)) answer = &Test;
  if (!answer) return E_NOINTERFACE;
  // A facet forwards AddRef to the control, so all interfaces share one count.
  answer->AddRef();
  *ppv = answer;
  return S_OK;
}

STDMETHODIMP TStandinControl::QueryInterface(REFIID riid, void** ppv) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The test interface's own queries are no host calls.
    if (!IsEqualIID(riid, kTestInterfaceId)) {
      // Recorded before the lookup, so a query for an interface the control lacks leaves a line
      // too. On a chosen failure *ppv is already null.
      if (HRESULT hr = Call("IUnknown::QueryInterface", InterfaceName(riid)); FAILED(hr)) return hr;
    }
    return Find(riid, ppv);
  });
}

STDMETHODIMP_(ULONG) TStandinControl::AddRef() noexcept { return ULONG(InterlockedIncrement(&FRefs)); }

STDMETHODIMP_(ULONG) TStandinControl::Release() noexcept {
  // The new count is kept in a local because FRefs is gone once the object has deleted itself.
  const LONG n = InterlockedDecrement(&FRefs);
  if (n == 0) delete this;
  return ULONG(n);
}

HRESULT TStandinControl::Call(const char* method, const std::string& args, DISPID id, EXCEPINFO* exception) {
  Record.Add(args.empty() ? std::string(method) : std::string(method) + " " + args);
  for (const TFailure& f : Failures) {
    // The first match in the order of Failures wins. A failure set for one dispatch id leaves the
    // same method's other ids alone; one set for DISPID_UNKNOWN catches them all.
    if (f.Method != method || (f.Id != DISPID_UNKNOWN && f.Id != id)) continue;
    if (f.Result == DISP_E_EXCEPTION && exception) {
      *exception = {};
      // The strings pass to the caller, who has to free them.
      exception->bstrSource = SysAllocString(L"Stand-in control");
      exception->bstrDescription = SysAllocString(f.Description.c_str());
      exception->scode = E_FAIL;
    }
    return f.Result;
  }
  return S_OK;
}

HRESULT TStandinControl::ActivateInPlace(IOleClientSite* site) {
  // A second activation succeeds without asking the site anything.
  if (InPlaceSite) return S_OK;
  if (!site) return E_UNEXPECTED;
  Microsoft::WRL::ComPtr<IOleInPlaceSiteWindowless> windowless;
  // The stand-in draws only windowless; a site that cannot have that gets nothing.
  if (FAILED(site->QueryInterface(IID_PPV_ARGS(&windowless)))) return E_NOINTERFACE;
  // Compared with S_OK because a site says no with S_FALSE, which SUCCEEDED would take for a yes.
  if (windowless->CanWindowlessActivate() != S_OK) return E_FAIL;
  BOOL noRedraw = FALSE;
  if (HRESULT hr = windowless->OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS); FAILED(hr)) return hr;
  // Set only once the site has accepted the activation, so a non-null InPlaceSite means that an
  // OnInPlaceDeactivate is owed.
  InPlaceSite = windowless;

  Microsoft::WRL::ComPtr<IOleInPlaceFrame> frame;
  Microsoft::WRL::ComPtr<IOleInPlaceUIWindow> document;
  RECT position{}, clip{};
  OLEINPLACEFRAMEINFO frameInfo{};
  frameInfo.cb = sizeof frameInfo;
  // When this fails the activation still stands and the rectangles keep their old values.
  if (SUCCEEDED(windowless->GetWindowContext(&frame, &document, &position, &clip, &frameInfo))) {
    ObjectRect = position;
    ClipRect = clip;
  }
  StartFrameTimer();
  return S_OK;
}

void TStandinControl::DeactivateInPlace() {
  StopFrameTimer();
  if (!InPlaceSite) return;
  // Moved out before the call, so the control already counts as inactive if the site calls back
  // into it from OnInPlaceDeactivate.
  Microsoft::WRL::ComPtr<IOleInPlaceSiteWindowless> site = std::move(InPlaceSite);
  site->OnInPlaceDeactivate();
}

void TStandinControl::Invalidate() {
  if (InPlaceSite) InPlaceSite->InvalidateRect(nullptr, FALSE);
}

void TStandinControl::ShowContextMenu() {
  if (!InPlaceSite) return;
  HWND owner = nullptr;
  if (InPlaceSite->GetWindow(&owner) != S_OK || !owner) return;
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 1, L"Stand-in movie control");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, 2, L"Redraw");
  // The menu's own loop has the mouse from here on.
  InPlaceSite->SetCapture(FALSE);
  POINT at{};
  // TrackPopupMenu takes screen coordinates, which is what GetCursorPos gives.
  GetCursorPos(&at);
  const UINT chosen = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0,
                                          owner, nullptr));
  DestroyMenu(menu);
  // Item 1 is greyed and a dismissed menu returns 0, so 2 is the only choice to act on. Invalidate
  // checks the site again, since the menu's loop dispatches messages that may have ended the
  // activation.
  if (chosen == 2) Invalidate();
}

// The environment comes before the registry, and the default last. Both are read at each call, so
// a change shows at once.
int TStandinControl::MajorVersion() const {
  wchar_t text[16];
  const DWORD n = GetEnvironmentVariableW(kMajorVersionVariable, text, DWORD(std::size(text)));
  if (n > 0 && n < std::size(text)) return _wtoi(text);
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, kMajorVersionValue, RRF_RT_REG_DWORD, nullptr, &value,
                   &size) == ERROR_SUCCESS)
    return int(value);
  return kDefaultMajorVersion;
}

void TStandinControl::LoadLayer(int layer, const std::wstring& url) {
  if (FLoadDepth >= kMaxNestedLoads) {
    TLayer& refused = Stage.Replace(layer);
    refused.Url = url;
    refused.Error = "too many nested loads";
    return;
  }
  // The depth goes back down even when a container's call raises through here.
  struct TDepth {
    int& Depth;
    ~TDepth() { --Depth; }
  } depth{++FLoadDepth};
  // Bound before the stage is touched: if the container raises here, the layers stay as they were.
  const TBindOutcome bound = BindUrl(Site.Get(), url);
  if (layer == 0) Stage.Clear();  // a new movie in layer 0 unloads every layer
  TLayer& target = Stage.Replace(layer);
  target.Url = url;

  std::vector<swf::GetUrl> actions;
  UINT codePage = CP_ACP;
  const std::vector<uint8_t>& bytes = bound.Bytes;
  if (FAILED(bound.Result)) {
    target.Error = "binding failed with " + Hex(bound.Result);
  } else if (bytes.size() >= 3 && (bytes[0] == 'F' || bytes[0] == 'C') && bytes[1] == 'W' && bytes[2] == 'S') {
    swf::ReadResult read = swf::ReadMovie(bytes);
    if (!read.Movie) {
      target.Error = read.Error;
    } else {
      // The actions and the version are taken out before the movie is moved into the layer below.
      actions = read.Movie->FrameOneUrls;
      // Strings in movies from version 6 on are UTF-8; older ones use the system's code page.
      codePage = read.Movie->Version >= 6 ? CP_UTF8 : CP_ACP;
      if (layer == 0) {
        VARIANT v;
        V_VT(&v) = VT_I4;
        V_I4(&v) = read.Movie->FrameCount;
        Properties.SetInternal(props::kTotalFrames, v);
        V_I4(&v) = 4;  // complete
        Properties.SetInternal(props::kReadyState, v);
      }
      target.Movie = std::move(read.Movie);
    }
  } else {
    std::string error;
    target.Picture = TPicture::Decode(bytes, error);
    if (!target.Picture) target.Error = error;
  }
  if (!target.Error.empty())
    OutputDebugStringA(("stand-in control: layer " + std::to_string(layer) + ": " + target.Error + "\n").c_str());

  if (layer == 0 && target.Movie) {
    VARIANT state;
    V_VT(&state) = VT_I4;
    V_I4(&state) = 4;
    Fire(events::kReadyStateChange, &state, 1);
  }
  // Frame 1 plays: its getURL actions in order. `target` may be replaced by
  // a nested load from here on, so only copies are used.
  for (const swf::GetUrl& action : actions) {
    const swf::UrlRequest request = swf::ClassifyGetUrl(action);
    if (request.What == swf::UrlRequest::Kind::FsCommand) {
      // Written in reading order, command first; Fire turns them round. The strings stay owned
      // here and are cleared after the call.
      VARIANT args[2];
      V_VT(&args[0]) = VT_BSTR;
      V_BSTR(&args[0]) = SysAllocString(Widen(request.Command, codePage).c_str());
      V_VT(&args[1]) = VT_BSTR;
      V_BSTR(&args[1]) = SysAllocString(Widen(request.Args, codePage).c_str());
      Fire(events::kFSCommand, args, 2);
      VariantClear(&args[0]);
      VariantClear(&args[1]);
    } else if (request.What == swf::UrlRequest::Kind::LoadLayer) {
      // Resolved against the URL of the movie that asks, in UTF-8 throughout.
      const std::string relative = Utf8(Widen(request.Url, codePage).c_str());
      LoadLayer(request.Layer, Widen(swf::ResolveUrl(Utf8(url.c_str()), relative), CP_UTF8));
    }
  }
  // The depth is 1 only in the outermost load, so a movie that pulls in several layers causes one
  // repaint, after they are all in place.
  if (FLoadDepth == 1) {
    Invalidate();
    StartFrameTimer();
  }
}

bool TStandinControl::IsTransparent() const {
  VARIANT mode;
  VariantInit(&mode);
  if (FAILED(Properties.Get(props::kWMode, &mode))) return false;
  const bool transparent = V_VT(&mode) == VT_BSTR && V_BSTR(&mode) && _wcsicmp(V_BSTR(&mode), L"Transparent") == 0;
  VariantClear(&mode);
  return transparent;
}

bool TStandinControl::PointerOverContent() const {
  if (!Pointer) return false;
  const RECT area = Stage.StageArea(ObjectRect);
  // PtInRect leaves out the right and bottom edges, and an empty stage area contains no point.
  return PtInRect(&area, *Pointer) != FALSE;
}

void TStandinControl::StartFrameTimer() {
  StopFrameTimer();
  if (!InPlaceSite || FFramesByTest || !Stage.IsAnimated()) return;
  // The interval is rounded to the nearest millisecond: 24 frames a second give 41.67 + 0.5, cut
  // to 42. It is never below 1.
  const double rate = Stage.FrameRate();
  // A rate of 0 (or below one frame a minute) plays as slowly as that.
  FFrameInterval = rate > 1.0 / 60 ? std::max(1u, UINT(1000 / rate + 0.5)) : 60000;
  // Without a window Windows picks the id and calls FrameTick when the thread dispatches its
  // messages. An id of 0 means failure and is not entered in the map.
  FFrameTimer = SetTimer(nullptr, 0, FFrameInterval, FrameTick);
  if (FFrameTimer) FrameTimers()[FFrameTimer] = this;
}

void TStandinControl::StopFrameTimer() {
  if (!FFrameTimer) return;
  KillTimer(nullptr, FFrameTimer);
  FrameTimers().erase(FFrameTimer);
  FFrameTimer = 0;
}

void TStandinControl::StopFrameTimerForTests() {
  FFramesByTest = true;
  StopFrameTimer();
}

bool TStandinControl::StepFrame() {
  if (!Stage.IsAnimated()) return false;
  const RECT changed = Stage.Advance(ObjectRect);
  // The frame passes even while inactive; only the repaint needs a site.
  if (InPlaceSite && !IsRectEmpty(&changed)) InPlaceSite->InvalidateRect(&changed, FALSE);
  return true;
}

HRESULT TStandinControl::Fire(DISPID id, const VARIANT* args, UINT count) {
  if (FrozenEvents > 0) return S_FALSE;
  // Dispatch convention: the last argument comes first.
  std::vector<VARIANT> reversed(count);
  // A shallow copy: strings still belong to the caller, so the copies are not cleared.
  for (UINT i = 0; i < count; ++i) reversed[i] = args[count - 1 - i];
  DISPPARAMS params{reversed.data(), nullptr, count, 0};
  HRESULT result = S_OK;
  for (const auto& sink : EventPoint.Sinks()) {
    Microsoft::WRL::ComPtr<IDispatch> dispatch;
    if (FAILED(sink.As(&dispatch))) continue;
    VARIANT answer;
    VariantInit(&answer);
    EXCEPINFO exception{};
    UINT argError = 0;
    const HRESULT hr =
        dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &answer, &exception, &argError);
    VariantClear(&answer);
    // The sink allocates these for its caller; SysFreeString accepts null.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    // A failing sink does not keep later ones from being called; the first failure is the answer.
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

void TStandinControl::CallBackOnClose() {
  if (!CloseCallBacks.Pending) return;
  // Cleared before the calls out, so a container that closes the control again from inside them
  // starts no second round.
  CloseCallBacks.Pending = false;
  const Microsoft::WRL::ComPtr<IBindHost> bindHost = std::move(CloseCallBacks.BindHost);
  const TBindOutcome bound = BindUrlThrough(bindHost.Get(), CloseCallBacks.Name);
  CloseCallBacks.BindResult = bound.Result;
  CloseCallBacks.Bytes = LONG(bound.Bytes.size());
  CloseCallBacks.EventResult = Fire(CloseCallBacks.Event, nullptr, 0);
}

// Tells the sinks in the manner of Fire, but frozen events do not hold it back.
HRESULT TStandinControl::NotifyChanged(DISPID id) {
  HRESULT result = S_OK;
  for (const auto& sink : PropertyPoint.Sinks()) {
    Microsoft::WRL::ComPtr<IPropertyNotifySink> notify;
    if (FAILED(sink.As(&notify))) continue;
    const HRESULT hr = notify->OnChanged(id);
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

}  // namespace standin
