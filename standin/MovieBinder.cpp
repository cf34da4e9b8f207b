/*
 * Downloads one URL into a byte vector, with the outcome reported by value instead of through
 * callbacks to the caller. BindUrl looks up the site's bind host and hands it to BindUrlThrough,
 * which makes a fresh bind context and callback object, picks a moniker and passes all three to
 * BindMoniker. During the bind, the callback object gathers bytes and the stop result; BindMoniker
 * then merges these with the moniker's own return code into the TBindOutcome. The callback must be
 * registered before the bind and is revoked after it.
 */
#include "standin/MovieBinder.h"

#include <servprov.h>
#include <urlmon.h>
#include <wrl/client.h>

#include "base/ComAdopt.h"
#include "standin/ComEntry.h"

namespace standin {
namespace {

using Microsoft::WRL::ComPtr;

// Collects what the binding delivers. Synchronous: no BINDF_ASYNCHRONOUS.
class TBindCallback final : public IBindStatusCallback {
 public:
  std::vector<uint8_t> Bytes;
  // Set as soon as a stream is offered, even if it yields no bytes, so an empty file counts as
  // delivered and not as missing data.
  bool GotData = false;
  // Starts as S_OK so that a bind which never reports a stop is judged by BindToStorage's result
  // alone.
  HRESULT StopResult = S_OK;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override {
    if (!ppv) return E_POINTER;
    // urlmon also asks for optional interfaces such as IHttpNegotiate; these get E_NOINTERFACE and
    // the bind goes on without them.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IBindStatusCallback)) {
      *ppv = static_cast<IBindStatusCallback*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() noexcept override { return ULONG(InterlockedIncrement(&FRefs)); }
  STDMETHODIMP_(ULONG) Release() noexcept override {
    // The count is kept in a local because the object, FRefs included, is gone after delete this.
    const LONG n = InterlockedDecrement(&FRefs);
    if (n == 0) delete this;
    return ULONG(n);
  }

  STDMETHODIMP OnStartBinding(DWORD, IBinding*) noexcept override { return S_OK; }
  STDMETHODIMP GetPriority(LONG* priority) noexcept override {
    if (priority) *priority = THREAD_PRIORITY_NORMAL;
    return S_OK;
  }
  STDMETHODIMP OnLowResource(DWORD) noexcept override { return S_OK; }
  STDMETHODIMP OnProgress(ULONG, ULONG, ULONG, LPCWSTR) noexcept override { return S_OK; }
  STDMETHODIMP OnStopBinding(HRESULT result, LPCWSTR) noexcept override {
    StopResult = result;
    return S_OK;
  }
  STDMETHODIMP GetBindInfo(DWORD* flags, BINDINFO* info) noexcept override {
    if (flags) *flags = BINDF_GETNEWESTVERSION | BINDF_NOWRITECACHE;
    if (info) {
      // The size is the caller's and has to survive the clearing, which wipes cbSize too. Clearing
      // by that size also keeps within a structure shorter than the one compiled here.
      const ULONG size = info->cbSize;
      ZeroMemory(info, size);
      info->cbSize = size;
      info->dwBindVerb = BINDVERB_GET;
    }
    return S_OK;
  }
  STDMETHODIMP OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM* medium) noexcept override {
    // Other media are passed over with S_OK, so the bind goes on; GotData stays false and
    // BindMoniker can still turn to the returned object.
    if (!medium || medium->tymed != TYMED_ISTREAM || !medium->pstm) return S_OK;
    GotData = true;
    return ComEntry([&] {
      // Whatever the stream holds now; a later notification reads on from here.
      uint8_t chunk[16384];
      for (;;) {
        ULONG read = 0;
        const HRESULT hr = medium->pstm->Read(chunk, sizeof chunk, &read);
        // Bytes are kept before the result is looked at, since S_FALSE can come with the last part
        // of the data. A stream of 20000 bytes gives 16384, then 3616.
        if (read > 0) Bytes.insert(Bytes.end(), chunk, chunk + read);
        if (FAILED(hr) || hr == S_FALSE || read == 0) break;
      }
      return S_OK;
    });
  }
  STDMETHODIMP OnObjectAvailable(REFIID, IUnknown*) noexcept override { return S_OK; }

 private:
  // Private, so the object can only live on the heap and end through Release.
  ~TBindCallback() = default;
  LONG FRefs = 1;
};

void ReadWhole(IStream* stream, std::vector<uint8_t>& bytes) {
  uint8_t chunk[16384];
  for (;;) {
    ULONG read = 0;
    const HRESULT hr = stream->Read(chunk, sizeof chunk, &read);
    if (read > 0) bytes.insert(bytes.end(), chunk, chunk + read);
    if (FAILED(hr) || hr == S_FALSE || read == 0) break;
  }
}

HRESULT BindMoniker(IMoniker* moniker, IBindCtx* context, TBindCallback* callback, TBindOutcome& outcome) {
  ComPtr<IUnknown> object;
  HRESULT hr = moniker->BindToStorage(context, nullptr, IID_IStream, &object);
  // The returned stream is read only if the callback got none; otherwise the same data could be
  // appended twice.
  if (SUCCEEDED(hr) && !callback->GotData && object) {
    // Some binders hand the stream back directly instead of through the callback.
    ComPtr<IStream> stream;
    if (SUCCEEDED(object.As(&stream))) ReadWhole(stream.Get(), callback->Bytes);
  } else if (SUCCEEDED(hr) && !callback->GotData) {
    hr = INET_E_DATA_NOT_AVAILABLE;
  }
  // A failure reported at the stop turns an otherwise successful bind into a failed one, and
  // outcome.Bytes then stays empty.
  if (SUCCEEDED(hr) && FAILED(callback->StopResult)) hr = callback->StopResult;
  outcome.Result = hr;
  if (SUCCEEDED(hr)) outcome.Bytes = std::move(callback->Bytes);
  return hr;
}

}  // namespace

ComPtr<IBindHost> BindHostOf(IOleClientSite* site) {
  ComPtr<IBindHost> bindHost;
  if (site) {
    ComPtr<IServiceProvider> services;
    if (SUCCEEDED(site->QueryInterface(IID_PPV_ARGS(&services))))
      services->QueryService(SID_SBindHost, IID_PPV_ARGS(&bindHost));
  }
  return bindHost;
}

TBindOutcome BindUrl(IOleClientSite* site, const std::wstring& url) {
  // The temporary ComPtr lives until the end of this statement, so the raw pointer stays valid for
  // the whole bind.
  return BindUrlThrough(BindHostOf(site).Get(), url);
}

TBindOutcome BindUrlThrough(IBindHost* bindHost, const std::wstring& url) {
  TBindOutcome outcome;
  ComPtr<IBindCtx> context;
  if (FAILED(outcome.Result = CreateBindCtx(0, &context))) return outcome;
  const ComPtr<TBindCallback> callback = foliant::AdoptNew(new TBindCallback);
  ComPtr<IBindStatusCallback> previous;
  if (FAILED(outcome.Result = RegisterBindStatusCallback(context.Get(), callback.Get(), &previous, 0)))
    return outcome;

  ComPtr<IMoniker> moniker;
  if (bindHost && SUCCEEDED(bindHost->CreateMoniker(const_cast<LPOLESTR>(url.c_str()), context.Get(),
                                                    &moniker, 0)) &&
      moniker) {
    // Set before the bind runs, so it stays true if that bind fails; urlmon is not tried as a
    // second chance then.
    outcome.ViaBindHost = true;
  } else {
    // No bind host, or it refused the name: urlmon binds it.
    moniker.Reset();
    // On failure the moniker stays null, the bind is skipped and this result is what the caller
    // gets.
    outcome.Result = CreateURLMonikerEx(nullptr, url.c_str(), &moniker, URL_MK_UNIFORM);
  }
  if (moniker) BindMoniker(moniker.Get(), context.Get(), callback.Get(), outcome);
  RevokeBindStatusCallback(context.Get(), callback.Get());
  return outcome;
}

}  // namespace standin
