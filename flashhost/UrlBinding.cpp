#include "flashhost/UrlBinding.h"

#include <wrl/client.h>

#include "flashhost/ByteStream.h"

namespace foliant::flashhost {

using Microsoft::WRL::ComPtr;

HRESULT PushStream(IBindStatusCallback* Callback, IStream* Stream) {
  STATSTG stat{};
  if (FAILED(Stream->Stat(&stat, STATFLAG_NONAME))) return E_FAIL;
  LARGE_INTEGER start{};
  Stream->Seek(start, STREAM_SEEK_SET, nullptr);
  STGMEDIUM medium;
  ZeroMemory(&medium, sizeof medium);
  medium.tymed = TYMED_ISTREAM;
  medium.pstm = Stream;
  Callback->OnStartBinding(0, nullptr);
  Callback->OnProgress(100, 100, BINDSTATUS_ENDDOWNLOADDATA, L"");
  Callback->OnDataAvailable(BSCF_FIRSTDATANOTIFICATION | BSCF_LASTDATANOTIFICATION,
                            static_cast<DWORD>(stat.cbSize.QuadPart), nullptr, &medium);
  Callback->OnStopBinding(S_OK, L"");
  return S_OK;
}

HRESULT PushStream(IBindStatusCallback* Callback, const uint8_t* Data, uint64_t Size,
                   std::shared_ptr<const void> KeepAlive) {
  const ComPtr<IStream> stream = NewByteStream(Data, Size, std::move(KeepAlive));
  return PushStream(Callback, stream.Get());
}

namespace {

// Bound on first use, kept for the life of the program.
struct TPullStreamBinding {
  HMODULE Library = nullptr;
  TPullStreamEntry Entry = nullptr;
  TPullStreamBinding() {
    // Wine exports the function only as a stub that aborts the process when
    // called (its export table names it __wine_stub_URLOpenPullStreamA); no
    // result can be had from trying it, so there it counts as absent.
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

ComPtr<IBindStatusCallback> RegisteredCallback(IBindCtx* Context) {
  ComPtr<IBindStatusCallback> callback;
  if (!Context) return callback;
  ComPtr<IUnknown> holder;
  if (FAILED(Context->GetObjectParam(const_cast<LPOLESTR>(L"_BSCB_Holder_"), &holder)) || !holder) return callback;
  holder.As(&callback);
  return callback;
}

}  // namespace foliant::flashhost
