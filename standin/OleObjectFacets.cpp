// IOleObject, IPersistStreamInit and IOleControl of the stand-in control.
#include <olectl.h>

#include "standin/ComEntry.h"
#include "standin/StandinControl.h"
#include "standin/StandinIds.h"

namespace standin {
namespace {

// Tells only whether a pointer is set, so the recorded text does not vary with addresses.
std::string Ptr(const void* p) { return p ? "ptr" : "null"; }

// Saved state: a tag, a version and the extent in HIMETRIC.
constexpr DWORD kStateTag = 0x55665567;
constexpr DWORD kStateVersion = 0x900;

}  // namespace

// --- IOleObject

STDMETHODIMP TOleObjectFacet::SetClientSite(IOleClientSite* site) noexcept {
  return ComEntry([&]() -> HRESULT {
    // A failed result from Control.Call is returned at once, leaving site and activation as they
    // were. The other methods here keep to this order too: Call first, changes to the control
    // after.
    if (HRESULT hr = Control.Call("IOleObject::SetClientSite", site ? "site" : "null"); FAILED(hr)) return hr;
    if (!site) {
      // Deactivation runs before the assignment below, while Control.Site still holds the old
      // site. The kept bind host came with a site as well, so it is let go here.
      Control.DeactivateInPlace();
      Control.CloseCallBacks.BindHost.Reset();
    }
    Control.Site = site;
    return S_OK;
  });
}

STDMETHODIMP TOleObjectFacet::GetClientSite(IOleClientSite** site) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleObject::GetClientSite"); FAILED(hr)) return hr;
    if (!site) return E_POINTER;
    *site = Control.Site.Get();
    // The caller receives its own reference and must release it. With no site set, the result is a
    // null pointer together with S_OK.
    if (*site) (*site)->AddRef();
    return S_OK;
  });
}

STDMETHODIMP TOleObjectFacet::SetHostNames(LPCOLESTR app, LPCOLESTR object) noexcept {
  return ComEntry([&]() -> HRESULT {
    return Control.Call("IOleObject::SetHostNames", QuotedText(app) + " " + QuotedText(object));
  });
}

STDMETHODIMP TOleObjectFacet::Close(DWORD saveOption) noexcept {
  return ComEntry([&]() -> HRESULT {
    // The save option only goes into the call text; nothing is saved here, whatever its value.
    if (HRESULT hr = Control.Call("IOleObject::Close", std::to_string(saveOption)); FAILED(hr)) return hr;
    // The close callback comes before the deactivation, so it runs while the control may still be
    // active in place.
    Control.CallBackOnClose();
    Control.DeactivateInPlace();
    return S_OK;
  });
}

STDMETHODIMP TOleObjectFacet::SetMoniker(DWORD which, IMoniker* moniker) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleObject::SetMoniker", std::to_string(which) + " " + Ptr(moniker)); FAILED(hr))
      return hr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP TOleObjectFacet::GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) noexcept {
  return ComEntry([&]() -> HRESULT {
    // Cleared ahead of Control.Call, so the caller finds null on both the failing path and the
    // E_NOTIMPL one. The other methods with an unsupported out parameter do the same.
    if (moniker) *moniker = nullptr;
    if (HRESULT hr = Control.Call("IOleObject::GetMoniker", std::to_string(assign) + " " + std::to_string(which));
        FAILED(hr))
      return hr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP TOleObjectFacet::InitFromData(IDataObject*, BOOL, DWORD) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleObject::InitFromData"); FAILED(hr)) return hr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP TOleObjectFacet::GetClipboardData(DWORD, IDataObject** data) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (data) *data = nullptr;
    if (HRESULT hr = Control.Call("IOleObject::GetClipboardData"); FAILED(hr)) return hr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP TOleObjectFacet::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG index, HWND parent,
                                     LPCRECT position) noexcept {
  return ComEntry([&]() -> HRESULT {
    // The index, the parent window and the position are recorded as text only; activation below
    // uses none of them.
    if (HRESULT hr = Control.Call("IOleObject::DoVerb", std::to_string(verb) + " " + (site ? "site" : "null") + " " +
                                                            std::to_string(index) + " " + Ptr(parent) + " " +
                                                            RectText(position));
        FAILED(hr))
      return hr;
    switch (verb) {
      // These four verbs share one path, so showing the control and UI-activating it both come
      // down to in-place activation.
      case OLEIVERB_INPLACEACTIVATE:
      case OLEIVERB_UIACTIVATE:
      case OLEIVERB_SHOW:
      case OLEIVERB_PRIMARY: {
        // A site passed with the verb takes precedence for this activation; the one stored by
        // SetClientSite serves when the argument is null.
        const HRESULT hr = Control.ActivateInPlace(site ? site : Control.Site.Get());
        // A repaint is requested only once activation has succeeded; a failure goes back to the
        // container unchanged.
        if (SUCCEEDED(hr)) Control.Invalidate();
        return hr;
      }
      case OLEIVERB_HIDE:
        Control.DeactivateInPlace();
        return S_OK;
      default:
        // This is a success code, so SUCCEEDED holds for a verb that did nothing. OLEIVERB_OPEN,
        // for example, ends up here, and a caller has to compare the value to notice.
        return OLEOBJ_S_INVALIDVERB;
    }
  });
}

STDMETHODIMP TOleObjectFacet::EnumVerbs(IEnumOLEVERB** verbs) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (verbs) *verbs = nullptr;
    if (HRESULT hr = Control.Call("IOleObject::EnumVerbs"); FAILED(hr)) return hr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP TOleObjectFacet::Update() noexcept {
  // There is nothing to bring up to date, so the result of Control.Call is itself the answer, as
  // in IsUpToDate below.
  return ComEntry([&] { return Control.Call("IOleObject::Update"); });
}
STDMETHODIMP TOleObjectFacet::IsUpToDate() noexcept {
  return ComEntry([&] { return Control.Call("IOleObject::IsUpToDate"); });
}

STDMETHODIMP TOleObjectFacet::GetUserClassID(CLSID* id) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleObject::GetUserClassID"); FAILED(hr)) return hr;
    if (!id) return E_POINTER;
    *id = kControlClassId;
    return S_OK;
  });
}

STDMETHODIMP TOleObjectFacet::GetUserType(DWORD form, LPOLESTR* type) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (type) *type = nullptr;
    if (HRESULT hr = Control.Call("IOleObject::GetUserType", std::to_string(form)); FAILED(hr)) return hr;
    // Also a success code: it sends the caller to the registry for the type name, while the out
    // pointer stays null.
    return OLE_S_USEREG;
  });
}

STDMETHODIMP TOleObjectFacet::SetExtent(DWORD aspect, SIZEL* size) noexcept {
  return ComEntry([&]() -> HRESULT {
    // The text is built before the null check, so a null size is recorded as "null" and only then
    // refused.
    if (HRESULT hr = Control.Call("IOleObject::SetExtent",
                                  std::to_string(aspect) + " " +
                                      (size ? std::to_string(size->cx) + "x" + std::to_string(size->cy) : "null"));
        FAILED(hr))
      return hr;
    // The pointer is tested before the aspect, so a null size with a wrong aspect gives E_POINTER.
    if (!size) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    // The extent is in HIMETRIC, hundredths of a millimetre, so 2540 by 2540 is a square inch. It
    // is the part of the control that Save writes out.
    Control.Extent = *size;
    // Set even when the new extent equals the old one; IsDirty then answers S_OK until a Load, or
    // a Save that clears the flag.
    Control.Dirty = true;
    return S_OK;
  });
}

STDMETHODIMP TOleObjectFacet::GetExtent(DWORD aspect, SIZEL* size) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleObject::GetExtent", std::to_string(aspect)); FAILED(hr)) return hr;
    if (!size) return E_POINTER;
    // Only the content aspect has an extent. For the others the caller's structure is left
    // unwritten.
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    *size = Control.Extent;
    return S_OK;
  });
}

STDMETHODIMP TOleObjectFacet::Advise(IAdviseSink*, DWORD* connection) noexcept {
  return ComEntry([&]() -> HRESULT {
    // Zero means no connection. The sink is not kept, so no reference to it is taken and Unadvise
    // has nothing to undo.
    if (connection) *connection = 0;
    if (HRESULT hr = Control.Call("IOleObject::Advise"); FAILED(hr)) return hr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP TOleObjectFacet::Unadvise(DWORD connection) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleObject::Unadvise", std::to_string(connection)); FAILED(hr)) return hr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP TOleObjectFacet::EnumAdvise(IEnumSTATDATA** advise) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (advise) *advise = nullptr;
    if (HRESULT hr = Control.Call("IOleObject::EnumAdvise"); FAILED(hr)) return hr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP TOleObjectFacet::GetMiscStatus(DWORD aspect, DWORD* status) noexcept {
  return ComEntry([&]() -> HRESULT {
    // The aspect is only recorded; the same status bits are returned for each one.
    if (HRESULT hr = Control.Call("IOleObject::GetMiscStatus", std::to_string(aspect)); FAILED(hr)) return hr;
    if (!status) return E_POINTER;
    *status = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT |
              OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
    return S_OK;
  });
}

STDMETHODIMP TOleObjectFacet::SetColorScheme(LOGPALETTE*) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleObject::SetColorScheme"); FAILED(hr)) return hr;
    return E_NOTIMPL;
  });
}

// --- IPersistStreamInit

STDMETHODIMP TPersistFacet::GetClassID(CLSID* id) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IPersistStreamInit::GetClassID"); FAILED(hr)) return hr;
    if (!id) return E_POINTER;
    *id = kControlClassId;
    return S_OK;
  });
}

STDMETHODIMP TPersistFacet::IsDirty() noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IPersistStreamInit::IsDirty"); FAILED(hr)) return hr;
    // S_FALSE means clean and is a success code too, so callers must compare with S_OK instead of
    // using SUCCEEDED.
    return Control.Dirty ? S_OK : S_FALSE;
  });
}

STDMETHODIMP TPersistFacet::Load(LPSTREAM stream) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IPersistStreamInit::Load", stream ? "stream" : "null"); FAILED(hr)) return hr;
    if (!stream) return E_POINTER;
    // Four DWORDs in the order Save writes them: tag, version, width, height. The layout has to
    // change in both methods together, and in GetSizeMax.
    DWORD state[4] = {};
    ULONG read = 0;
    // A stream that ends early fails like one with a wrong tag. The control is touched only after
    // these checks, so a failed load keeps the old extent and dirty flag.
    if (FAILED(stream->Read(state, sizeof state, &read)) || read != sizeof state || state[0] != kStateTag)
      return E_FAIL;
    // The casts undo those in Save: an extent of -1 is stored as 0xFFFFFFFF and comes back as -1.
    Control.Extent = {LONG(state[2]), LONG(state[3])};
    Control.Dirty = false;
    return S_OK;
  });
}

STDMETHODIMP TPersistFacet::Save(LPSTREAM stream, BOOL clearDirty) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IPersistStreamInit::Save", std::string(stream ? "stream" : "null") + " " +
                                                                   (clearDirty ? "true" : "false"));
        FAILED(hr))
      return hr;
    if (!stream) return E_POINTER;
    const DWORD state[4] = {kStateTag, kStateVersion, DWORD(Control.Extent.cx), DWORD(Control.Extent.cy)};
    if (HRESULT hr = stream->Write(state, sizeof state, nullptr); FAILED(hr)) return hr;
    // Cleared only after the write has succeeded, so a failed save leaves the control dirty. A
    // caller saving a copy passes FALSE and the flag stays.
    if (clearDirty) Control.Dirty = false;
    return S_OK;
  });
}

STDMETHODIMP TPersistFacet::GetSizeMax(ULARGE_INTEGER* size) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IPersistStreamInit::GetSizeMax"); FAILED(hr)) return hr;
    if (!size) return E_POINTER;
    // Exactly the size of the array in Save, 4 times 4 or 16 bytes. A container may allocate its
    // storage from this number.
    size->QuadPart = 4 * sizeof(DWORD);
    return S_OK;
  });
}

STDMETHODIMP TPersistFacet::InitNew() noexcept {
  // Keeps the extent and the dirty flag as they are; only the call itself is made.
  return ComEntry([&] { return Control.Call("IPersistStreamInit::InitNew"); });
}

// --- IOleControl

STDMETHODIMP TOleControlFacet::GetControlInfo(CONTROLINFO* info) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleControl::GetControlInfo"); FAILED(hr)) return hr;
    if (!info) return E_POINTER;
    // An empty accelerator table: with a count of zero the container has no keys to match for this
    // control, and thus no mnemonic to send.
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
  });
}

STDMETHODIMP TOleControlFacet::OnMnemonic(MSG*) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleControl::OnMnemonic"); FAILED(hr)) return hr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP TOleControlFacet::OnAmbientPropertyChange(DISPID id) noexcept {
  return ComEntry([&]() -> HRESULT {
    return Control.Call("IOleControl::OnAmbientPropertyChange", std::to_string(id));
  });
}

STDMETHODIMP TOleControlFacet::FreezeEvents(BOOL freeze) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleControl::FreezeEvents", freeze ? "true" : "false"); FAILED(hr)) return hr;
    // Freezes nest: two freezes and one thaw leave the count at 1, still frozen. A thaw without a
    // freeze leaves it at 0, so it cannot cancel a later freeze.
    Control.FrozenEvents += freeze ? 1 : (Control.FrozenEvents > 0 ? -1 : 0);
    return S_OK;
  });
}

}  // namespace standin
