// The DLL's entry points: the class object of the stand-in control and its
// registration under the control's class id (regsvr32).
#include <olectl.h>
#include <windows.h>

#include <string>

#include "standin/ComEntry.h"
#include "standin/StandinControl.h"
#include "standin/StandinIds.h"

namespace standin {
namespace {

HMODULE gModule = nullptr;
LONG gLocks = 0;

class TClassFactory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // One static factory: counted through the module's lock count.
  STDMETHODIMP_(ULONG) AddRef() noexcept override { return 2; }
  STDMETHODIMP_(ULONG) Release() noexcept override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // A machine where the control is registered but will not start.
    wchar_t fail[64] = L"";
    const DWORD n = GetEnvironmentVariableW(kFailVariable, fail, DWORD(std::size(fail)));
    if (n > 0 && n < std::size(fail) && std::wstring(fail) == L"IClassFactory::CreateInstance")
      return CLASS_E_CLASSNOTAVAILABLE;
    return ComEntry([&] {
      auto* control = new TStandinControl;
      // Not recorded: the control's record starts with the host's first call.
      const HRESULT hr = control->Find(riid, ppv);
      control->Release();
      return hr;
    });
  }
  STDMETHODIMP LockServer(BOOL lock) noexcept override {
    if (lock) InterlockedIncrement(&gLocks);
    else InterlockedDecrement(&gLocks);
    return S_OK;
  }
};

TClassFactory gFactory;

std::wstring ClassKey() {
  wchar_t id[40];
  StringFromGUID2(kControlClassId, id, 40);
  return std::wstring(L"CLSID\\") + id;
}

bool SetText(HKEY key, const wchar_t* name, const std::wstring& value) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        DWORD((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace
}  // namespace standin

using namespace standin;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    gModule = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualCLSID(clsid, kControlClassId)) return CLASS_E_CLASSNOTAVAILABLE;
  return gFactory.QueryInterface(riid, ppv);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return gLiveObjects == 0 && gLocks == 0 ? S_OK : S_FALSE; }

// Registers the stand-in for the class id of the movie control, in the
// registry it runs against: only ever a private Wine prefix of a build tree.
extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
  return ComEntry([] {
    wchar_t path[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameW(gModule, path, DWORD(std::size(path)));
    if (n == 0 || n >= std::size(path)) return SELFREG_E_CLASS;
    HKEY classKey = nullptr, serverKey = nullptr;
    const std::wstring key = ClassKey();
    bool ok = RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &classKey,
                              nullptr) == ERROR_SUCCESS;
    ok = ok && SetText(classKey, nullptr, L"Foliant stand-in movie control");
    ok = ok && RegCreateKeyExW(classKey, L"InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr, &serverKey,
                               nullptr) == ERROR_SUCCESS;
    ok = ok && SetText(serverKey, nullptr, path) && SetText(serverKey, L"ThreadingModel", L"Apartment");
    if (serverKey) RegCloseKey(serverKey);
    if (classKey) RegCloseKey(classKey);
    return ok ? S_OK : SELFREG_E_CLASS;
  });
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
  return ComEntry([] {
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey().c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
  });
}
