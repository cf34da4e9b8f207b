/*
 * Keeps the sinks a host connects for one outgoing interface and hands them out to whoever fires
 * its events. Advise and Unadvise report to the recorder before anything else, so refused calls
 * are recorded too, and a failure it answers ends the call with the list unchanged. References
 * taken on a point are counted on its container.
 */
#include "standin/ConnectionPoint.h"

#include <olectl.h>

#include "standin/CallRecord.h"
#include "standin/ComEntry.h"

namespace standin {

TConnectionPoint::TConnectionPoint(IConnectionPointContainer& container, const IID& iid, TRecorder record)
    : FContainer(container), FIid(iid), FRecord(std::move(record)) {}

STDMETHODIMP TConnectionPoint::QueryInterface(REFIID riid, void** ppv) noexcept {
  if (!ppv) return E_POINTER;
  // The container's other interfaces are not reachable from here, though the reference count is
  // shared with it.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint)) {
    *ppv = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP TConnectionPoint::GetConnectionInterface(IID* iid) noexcept {
  if (!iid) return E_POINTER;
  *iid = FIid;
  return S_OK;
}

STDMETHODIMP TConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) noexcept {
  if (!container) return E_POINTER;
  *container = &FContainer;
  FContainer.AddRef();
  return S_OK;
}

STDMETHODIMP TConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = FRecord("IConnectionPoint::Advise", InterfaceName(FIid)); FAILED(hr)) return hr;
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    // A sink answers the outgoing interface's id; an event sink may answer
    // only IDispatch, which is what it is called through anyway.
    Microsoft::WRL::ComPtr<IUnknown> answer;
    // For a property sink the second test is skipped, so IDispatch does not do in place of
    // IPropertyNotifySink.
    if (FAILED(sink->QueryInterface(FIid, reinterpret_cast<void**>(answer.GetAddressOf()))) &&
        (IsEqualIID(FIid, IID_IPropertyNotifySink) ||
         FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(answer.GetAddressOf())))))
      return CONNECT_E_CANNOTCONNECT;
    *cookie = FNextCookie++;
    FSinks.emplace_back(*cookie, answer);
    return S_OK;
  });
}

STDMETHODIMP TConnectionPoint::Unadvise(DWORD cookie) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = FRecord("IConnectionPoint::Unadvise", InterfaceName(FIid) + " " + std::to_string(cookie));
        FAILED(hr))
      return hr;
    for (auto it = FSinks.begin(); it != FSinks.end(); ++it)
      if (it->first == cookie) {
        // Erasing releases the sink and invalidates the iterator, so the loop must be left at
        // once.
        FSinks.erase(it);
        return S_OK;
      }
    return CONNECT_E_NOCONNECTION;
  });
}

STDMETHODIMP TConnectionPoint::EnumConnections(IEnumConnections** connections) noexcept {
  if (connections) *connections = nullptr;
  return E_NOTIMPL;
}

// The copies hold their own references, so a sink removed during the caller's loop stays alive
// until the loop is done with it.
std::vector<Microsoft::WRL::ComPtr<IUnknown>> TConnectionPoint::Sinks() const {
  std::vector<Microsoft::WRL::ComPtr<IUnknown>> sinks;
  for (const auto& entry : FSinks) sinks.push_back(entry.second);
  return sinks;
}

}  // namespace standin
