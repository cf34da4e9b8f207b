#pragma once
// TStorageMoniker: a moniker that names one thing a bind host resolved, for
// the control to bind to storage. It is a COM object of its own, freed with
// its last reference. Only BindToStorage does anything: the derived class
// delivers the bytes to the callback registered in the bind context, and the
// out-parameter is null whatever the outcome (the bytes travel through the
// callback). Every other method answers E_NOTIMPL, clearing first the output
// that would carry a new interface.

#include <windows.h>
#include <objidl.h>

namespace foliant::flashhost {

class TStorageMoniker : public IMoniker {
 public:
  TStorageMoniker(const TStorageMoniker&) = delete;
  TStorageMoniker& operator=(const TStorageMoniker&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override;
  ULONG STDMETHODCALLTYPE AddRef() noexcept override;
  ULONG STDMETHODCALLTYPE Release() noexcept override;

  HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsDirty() noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Load(IStream*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE BindToObject(IBindCtx*, IMoniker*, REFIID, void** out) noexcept override {
    return Cleared(out);
  }
  // pmkToLeft and riid are not looked at.
  HRESULT STDMETHODCALLTYPE BindToStorage(IBindCtx* context, IMoniker*, REFIID, void** out) noexcept override;
  HRESULT STDMETHODCALLTYPE Reduce(IBindCtx*, DWORD, IMoniker**, IMoniker** reduced) noexcept override {
    return Cleared(reduced);
  }
  HRESULT STDMETHODCALLTYPE ComposeWith(IMoniker*, BOOL, IMoniker** composite) noexcept override {
    return Cleared(composite);
  }
  HRESULT STDMETHODCALLTYPE Enum(BOOL, IEnumMoniker** enumerator) noexcept override { return Cleared(enumerator); }
  HRESULT STDMETHODCALLTYPE IsEqual(IMoniker*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Hash(DWORD*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsRunning(IBindCtx*, IMoniker*, IMoniker*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) noexcept override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Inverse(IMoniker** inverse) noexcept override { return Cleared(inverse); }
  HRESULT STDMETHODCALLTYPE CommonPrefixWith(IMoniker*, IMoniker** prefix) noexcept override {
    return Cleared(prefix);
  }
  HRESULT STDMETHODCALLTYPE RelativePathTo(IMoniker*, IMoniker** relative) noexcept override {
    return Cleared(relative);
  }
  // The moniker has no display name.
  HRESULT STDMETHODCALLTYPE GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) noexcept override {
    return Cleared(name);
  }
  HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG*,
                                             IMoniker** out) noexcept override {
    return Cleared(out);
  }
  HRESULT STDMETHODCALLTYPE IsSystemMoniker(DWORD*) noexcept override { return E_NOTIMPL; }

 protected:
  TStorageMoniker() = default;
  virtual ~TStorageMoniker() = default;

  // Delivers what the moniker names to the callback registered in Context;
  // may raise (the boundary answers for it).
  virtual HRESULT BindStorage(IBindCtx* Context) = 0;

 private:
  template <class T>
  static HRESULT Cleared(T** out) noexcept {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }

  LONG FRefs = 1;
};

}  // namespace foliant::flashhost
