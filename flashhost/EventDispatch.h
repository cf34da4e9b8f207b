#pragma once
// TEventDispatch is the sink the host connects to the control's outgoing
// event interface. It belongs to its host and counts references on the
// host's count; every event goes to the host, and the control always hears
// S_OK back.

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

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return FHost.AddRefHost(); }
  ULONG STDMETHODCALLTYPE Release() override { return FHost.ReleaseHost(); }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override;

 private:
  IEventRelay& FHost;
};

}  // namespace foliant::flashhost
