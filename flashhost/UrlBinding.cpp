#include "flashhost/UrlBinding.h"

#include <wrl/client.h>

#include "flashhost/ByteStream.h"

namespace foliant::flashhost {

using Microsoft::WRL::ComPtr;

HRESULT PushStream(IBindStatusCallback* Callback, const uint8_t* Data, uint64_t Size,
                   std::shared_ptr<const void> KeepAlive) {
  ComPtr<IStream> stream;
  stream.Attach(NewByteStream(Data, Size, std::move(KeepAlive)));
  STGMEDIUM medium;
  ZeroMemory(&medium, sizeof medium);
  medium.tymed = TYMED_ISTREAM;
  medium.pstm = stream.Get();
  Callback->OnStartBinding(0, nullptr);
  Callback->OnProgress(100, 100, BINDSTATUS_ENDDOWNLOADDATA, L"");
  Callback->OnDataAvailable(BSCF_FIRSTDATANOTIFICATION | BSCF_LASTDATANOTIFICATION, static_cast<DWORD>(Size),
                            nullptr, &medium);
  Callback->OnStopBinding(S_OK, L"");
  return S_OK;
}

namespace {

// Bound on first use, kept for the life of the program.
struct TPullStreamBinding {
  HMODULE Library = nullptr;
  TPullStreamEntry Entry = nullptr;
  TPullStreamBinding() {
    // Wine exports the function only as a stub that aborts the process when
    // called; there it counts as absent, so such a bind fails instead.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll && GetProcAddress(ntdll, "wine_get_version")) return;
    Library = LoadLibraryA("urlmon.dll");
    if (Library)
      Entry = reinterpret_cast<TPullStreamEntry>(
          reinterpret_cast<void*>(GetProcAddress(Library, "URLOpenPullStreamA")));
  }
  ~TPullStreamBinding() {
    if (Library) FreeLibrary(Library);
  }
};

TPullStreamBinding& Binding() {
  static TPullStreamBinding binding;
  return binding;
}

}  // namespace

TPullStreamEntry PullStreamEntry() { return Binding().Entry; }
void SetPullStreamEntry(TPullStreamEntry Entry) { Binding().Entry = Entry; }

IBindStatusCallback* RegisteredCallback(IBindCtx* Context) {
  if (!Context) return nullptr;
  ComPtr<IUnknown> holder;
  if (FAILED(Context->GetObjectParam(const_cast<LPOLESTR>(L"_BSCB_Holder_"), &holder)) || !holder) return nullptr;
  IBindStatusCallback* callback = nullptr;
  if (FAILED(holder->QueryInterface(IID_IBindStatusCallback, reinterpret_cast<void**>(&callback)))) return nullptr;
  return callback;
}

}  // namespace foliant::flashhost
