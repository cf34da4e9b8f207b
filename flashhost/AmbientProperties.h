#pragma once
// The site's answers to the control's questions about its surroundings.

#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <cstdint>
#include <string>

namespace foliant::flashhost {

// What the answers are made of; the host supplies it.
class IAmbientSource {
 public:
  virtual int32_t AmbientBackColor() = 0;       // the form library's colour encoding
  virtual std::wstring AmbientDisplayName() = 0;
  virtual Microsoft::WRL::ComPtr<IDispatch> AmbientFont() = 0;  // none when it cannot be made
  virtual int32_t AmbientForeColor() = 0;
  virtual bool InDesignEnvironment() { return false; }

 protected:
  ~IAmbientSource() = default;
};

// IDispatch::Invoke of the site: only property gets with a result variant
// are answered; every other id and every put is DISP_E_MEMBERNOTFOUND.
HRESULT AnswerAmbientProperty(DISPID id, WORD flags, VARIANT* result, IAmbientSource& source);

}  // namespace foliant::flashhost
