#pragma once
// TEventDispatch is the sink the host connects to the control's outgoing
// event interface. It belongs to its host and counts references on the
// host's count; every event goes to the host, and the control hears S_OK
// back unless the host's handling raised (see ComEntry).

#include <windows.h>
#include <oaidl.h>

namespace foliant::flashhost {

// What the sink needs of its host.
class IEventRelay {
 public:
  virtual ULONG AddRefHost() = 0;
  virtual ULONG ReleaseHost() = 0;
  virtual const GUID& EventInterfaceId() const = 0;
  virtual void FireStockEvent(DISPID id, DISPPARAMS* params) = 0;
  virtual void FireEvent(DISPID id, DISPPARAMS* params) = 0;

 protected:
  ~IEventRelay() = default;
};

class TEventDispatch final : public IDispatch {
 public:
  explicit TEventDispatch(IEventRelay& host) : FHost(host) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override;
  ULONG STDMETHODCALLTYPE AddRef() noexcept override { return FHost.AddRefHost(); }
  ULONG STDMETHODCALLTYPE Release() noexcept override { return FHost.ReleaseHost(); }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) noexcept override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) noexcept override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) noexcept override;

 private:
  IEventRelay& FHost;
};

}  // namespace foliant::flashhost
