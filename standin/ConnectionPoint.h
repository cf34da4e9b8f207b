#pragma once
// One connection point of the control: the sinks of one outgoing interface,
// each under its cookie. Its reference count is the control's, so that the
// control and its points live and die together.

#include <ocidl.h>
#include <wrl/client.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

class TConnectionPoint final : public IConnectionPoint {
 public:
  // `record` is told of every Advise and Unadvise; it answers the failure
  // chosen for that call (S_OK when none).
  using TRecorder = std::function<HRESULT(const std::string& method, const std::string& args)>;
  TConnectionPoint(IConnectionPointContainer& container, const IID& iid, TRecorder record);

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override;
  STDMETHODIMP_(ULONG) AddRef() noexcept override { return FContainer.AddRef(); }
  STDMETHODIMP_(ULONG) Release() noexcept override { return FContainer.Release(); }
  STDMETHODIMP GetConnectionInterface(IID* iid) noexcept override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) noexcept override;
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) noexcept override;
  STDMETHODIMP Unadvise(DWORD cookie) noexcept override;
  STDMETHODIMP EnumConnections(IEnumConnections** connections) noexcept override;

  const IID& Interface() const { return FIid; }
  // The sinks as they are now: a sink may unadvise while it is being called.
  std::vector<Microsoft::WRL::ComPtr<IUnknown>> Sinks() const;
  void DropAll() { FSinks.clear(); }

 private:
  IConnectionPointContainer& FContainer;
  IID FIid;
  TRecorder FRecord;
  DWORD FNextCookie = 1;
  std::vector<std::pair<DWORD, Microsoft::WRL::ComPtr<IUnknown>>> FSinks;
};

}  // namespace standin
