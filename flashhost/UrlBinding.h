#pragma once
// Delivery of a resolved name to the control's bind-status callback, and the
// system's pull-stream download for names no source of ours serves.

#include <urlmon.h>
#include <wrl/client.h>

#include <cstdint>
#include <memory>

namespace foliant::flashhost {

// Hands the whole of Stream, from its position 0, to the callback: start,
// progress 100 of 100 (end of download data), one notification that is both
// first and last with the stream's size, stop. The callback's results are
// ignored; it may keep the stream.
HRESULT PushStream(IBindStatusCallback* Callback, IStream* Stream);

// The same for bytes in memory, kept alive through KeepAlive for as long as
// the callback holds their stream.
HRESULT PushStream(IBindStatusCallback* Callback, const uint8_t* Data, uint64_t Size,
                   std::shared_ptr<const void> KeepAlive);

// urlmon's URLOpenPullStreamA, looked up once; null when the library or the
// function is missing. Tests may put their own in its place.
using TPullStreamEntry = HRESULT(WINAPI*)(IUnknown* Caller, LPCSTR Url, DWORD Reserved,
                                          IBindStatusCallback* Callback);
TPullStreamEntry PullStreamEntry();
void SetPullStreamEntry(TPullStreamEntry Entry);

// The callback the control registered in the bind context ("_BSCB_Holder_");
// null when there is no context, holder or callback.
Microsoft::WRL::ComPtr<IBindStatusCallback> RegisteredCallback(IBindCtx* Context);

}  // namespace foliant::flashhost
