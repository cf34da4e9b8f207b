// The private test interface: site calls on demand, events, chosen failures
// and the record of host calls.
#include <shlwapi.h>

#include "standin/ComEntry.h"
#include "standin/MovieBinder.h"
#include "standin/StandinControl.h"

namespace standin {

namespace {
// Every site call needs the in-place site; before activation there is none.
constexpr HRESULT kNotActive = OLE_E_NOT_INPLACEACTIVE;
}  // namespace

// The site's HRESULT goes back untouched, success codes included, so a test sees exactly what the
// host answered. InPlaceSite has to be checked on each call, because a test can call before
// activation, when there is no site to call through.
STDMETHODIMP TTestFacet::InvalidateRect(const RECT* rect, BOOL erase) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (!Control.InPlaceSite) return kNotActive;
    return Control.InPlaceSite->InvalidateRect(rect, erase);
  });
}

STDMETHODIMP TTestFacet::InvalidateRgn(HRGN region, BOOL erase) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (!Control.InPlaceSite) return kNotActive;
    return Control.InPlaceSite->InvalidateRgn(region, erase);
  });
}

STDMETHODIMP TTestFacet::SetCapture(BOOL capture) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (!Control.InPlaceSite) return kNotActive;
    return Control.InPlaceSite->SetCapture(capture);
  });
}

STDMETHODIMP TTestFacet::GetCapture() noexcept {
  return ComEntry([&]() -> HRESULT {
    if (!Control.InPlaceSite) return kNotActive;
    // The answer is the HRESULT itself: S_OK when the control holds the capture and S_FALSE when
    // it does not. Folding success codes together here would lose it.
    return Control.InPlaceSite->GetCapture();
  });
}

STDMETHODIMP TTestFacet::SetFocus(BOOL focus) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (!Control.InPlaceSite) return kNotActive;
    return Control.InPlaceSite->SetFocus(focus);
  });
}

STDMETHODIMP TTestFacet::GetFocus() noexcept {
  return ComEntry([&]() -> HRESULT {
    if (!Control.InPlaceSite) return kNotActive;
    return Control.InPlaceSite->GetFocus();
  });
}

STDMETHODIMP TTestFacet::GetWindow(HWND* window) noexcept {
  return ComEntry([&]() -> HRESULT {
    // The out pointer is checked and cleared before the site check, so a caller that gets
    // kNotActive also finds a null window rather than a stale one.
    if (!window) return E_POINTER;
    *window = nullptr;
    if (!Control.InPlaceSite) return kNotActive;
    return Control.InPlaceSite->GetWindow(window);
  });
}

STDMETHODIMP TTestFacet::OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (!Control.InPlaceSite) return kNotActive;
    return Control.InPlaceSite->OnDefWindowMessage(message, wParam, lParam, result);
  });
}

STDMETHODIMP TTestFacet::FireEvent(DISPID id, const VARIANT* args, UINT count) noexcept {
  return ComEntry([&]() -> HRESULT {
    // A null array is accepted only with a count of zero, which is how an event without arguments
    // is raised.
    if (count > 0 && !args) return E_POINTER;
    return Control.Fire(id, args, count);
  });
}

STDMETHODIMP TTestFacet::NotifyChanged(DISPID id) noexcept {
  return ComEntry([&] { return Control.NotifyChanged(id); });
}

STDMETHODIMP TTestFacet::BindName(LPCWSTR name, IStream** data) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (!name || !data) return E_POINTER;
    *data = nullptr;
    // The bind goes through Control.Site, not InPlaceSite, so this call has no activation check.
    const TBindOutcome outcome = BindUrl(Control.Site.Get(), name);
    if (FAILED(outcome.Result)) return outcome.Result;
    *data = SHCreateMemStream(outcome.Bytes.data(), UINT(outcome.Bytes.size()));
    // SHCreateMemStream copies the bytes, so the stream outlives outcome. Returning outcome.Result
    // rather than S_OK keeps whichever success code the bind gave.
    return *data ? outcome.Result : E_OUTOFMEMORY;
  });
}

STDMETHODIMP TTestFacet::FailCall(LPCWSTR method, DISPID id, HRESULT result, LPCWSTR description) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (!method) return E_POINTER;
    // Failures add up: each call appends an entry, and earlier ones stay until ClearFailures. The
    // method name is stored as UTF-8, the encoding GetCall reads the record lines in, and a null
    // description becomes an empty one.
    Control.Failures.push_back({Utf8(method), id, result, description ? description : L""});
    return S_OK;
  });
}

STDMETHODIMP TTestFacet::ClearFailures() noexcept {
  Control.Failures.clear();
  return S_OK;
}

STDMETHODIMP TTestFacet::GetCallCount(LONG* count) noexcept {
  if (!count) return E_POINTER;
  *count = LONG(Control.Record.Lines().size());
  return S_OK;
}

STDMETHODIMP TTestFacet::GetCall(LONG index, BSTR* line) noexcept {
  if (!line) return E_POINTER;
  *line = nullptr;
  const auto& lines = Control.Record.Lines();
  // Valid indexes run from 0 to GetCallCount minus 1: with three lines, 2 is the last one and 3
  // gives E_INVALIDARG. ClearCalls makes every index invalid until the host calls again.
  if (index < 0 || size_t(index) >= lines.size()) return E_INVALIDARG;
  const std::string& text = lines[size_t(index)];
  // The first conversion only measures, in UTF-16 units and without a terminator, since the length
  // is passed explicitly; SysAllocStringLen adds the terminator itself. An empty line measures 0
  // and yields an empty BSTR, not a failure.
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  *line = SysAllocStringLen(nullptr, UINT(n));
  if (!*line) return E_OUTOFMEMORY;
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), *line, n);
  return S_OK;
}

STDMETHODIMP TTestFacet::ClearCalls() noexcept {
  Control.Record.Clear();
  return S_OK;
}

STDMETHODIMP TTestFacet::GetLayer(LONG layer, BSTR* description) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (!description) return E_POINTER;
    // The description is UTF-8 as well, so it is measured, allocated and converted in the same two
    // passes as in GetCall.
    const std::string text = Control.Stage.Describe(int(layer));
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    *description = SysAllocStringLen(nullptr, UINT(n));
    if (!*description) return E_OUTOFMEMORY;
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), *description, n);
    return S_OK;
  });
}

STDMETHODIMP TTestFacet::CallBackOnClose(LPCWSTR name, DISPID id) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (!name) return E_POINTER;
    // Starting from a fresh value drops the results of an earlier close, so GetCloseCallBacks
    // cannot report them for this one. A second call before the close replaces the first.
    Control.CloseCallBacks = {};
    Control.CloseCallBacks.Pending = true;
    // The bind host is fetched now and kept, so the bind during Close does not depend on what the
    // site would give by then.
    Control.CloseCallBacks.BindHost = BindHostOf(Control.Site.Get());
    Control.CloseCallBacks.Name = name;
    Control.CloseCallBacks.Event = id;
    return S_OK;
  });
}

STDMETHODIMP TTestFacet::GetCloseCallBacks(HRESULT* bind, LONG* bytes, HRESULT* event) noexcept {
  // All three pointers are required and checked before anything is written, so a failed call
  // leaves the caller's values alone.
  if (!bind || !bytes || !event) return E_POINTER;
  *bind = Control.CloseCallBacks.BindResult;
  *bytes = Control.CloseCallBacks.Bytes;
  *event = Control.CloseCallBacks.EventResult;
  return S_OK;
}

STDMETHODIMP TTestFacet::HandBackOn(UINT received, UINT handedBack) noexcept {
  return ComEntry([&] {
    // Each received message has at most one entry, and a later call for it replaces the earlier
    // one. Zero removes the entry, so message 0 itself can never be the one handed back.
    if (handedBack) Control.HandBacks[received] = handedBack;
    else Control.HandBacks.erase(received);
    return S_OK;
  });
}

STDMETHODIMP TTestFacet::AskPosRectOnSetObjectRects(BOOL ask) noexcept {
  Control.AskPosRect = ask != FALSE;
  return S_OK;
}

STDMETHODIMP TTestFacet::AdvanceFrames(LONG frames) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (frames < 0) return E_INVALIDARG;
    if (!Control.InPlaceSite) return kNotActive;
    // The timer stops before the stage is examined, so even a call that returns S_FALSE, or one
    // with frames of 0, leaves it stopped. The two error returns above leave it running.
    Control.StopFrameTimerForTests();
    if (!Control.Stage.IsAnimated()) return S_FALSE;
    for (LONG i = 0; i < frames; ++i) Control.StepFrame();
    return S_OK;
  });
}

STDMETHODIMP TTestFacet::GetFrameInterval(UINT* milliseconds) noexcept {
  if (!milliseconds) return E_POINTER;
  *milliseconds = Control.FrameInterval();
  // An interval of 0 stands for no running timer, which is also the answer after AdvanceFrames has
  // stopped it.
  return *milliseconds ? S_OK : S_FALSE;
}

}  // namespace standin
