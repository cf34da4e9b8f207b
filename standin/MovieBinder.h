#pragma once
// Fetches the bytes of one URL the way the control fetches every file: the
// client site's IServiceProvider gives IBindHost, CreateMoniker gives the
// moniker, and BindToStorage runs with a bind context in which the control's
// IBindStatusCallback is registered (RegisterBindStatusCallback, so a bind
// host finds it under "_BSCB_Holder_"). The bytes arrive through
// OnDataAvailable as an IStream. Without a bind host, or when the bind host
// refuses the name, urlmon's own URL moniker does the work.

#include <objidl.h>
#include <oleidl.h>
#include <urlmon.h>
#include <wrl/client.h>

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

struct TBindOutcome {
  HRESULT Result = E_FAIL;
  std::vector<uint8_t> Bytes;
  bool ViaBindHost = false;
};

TBindOutcome BindUrl(IOleClientSite* site, const std::wstring& url);

// The site's bind host; none when it has none.
Microsoft::WRL::ComPtr<IBindHost> BindHostOf(IOleClientSite* site);
// The same through a bind host already in hand (or urlmon, without one).
TBindOutcome BindUrlThrough(IBindHost* bindHost, const std::wstring& url);

}  // namespace standin
