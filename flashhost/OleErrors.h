#pragma once
// Errors of OLE calls. A failing HRESULT from the control becomes an
// exception carrying the system's text for the code; a failed Invoke that
// came with exception information carries the control's own description.

#include <windows.h>
#include <oleauto.h>

#include <string>

#include "base/Errors.h"

namespace foliant::flashhost {

class EOleError : public Exception {
 public:
  using Exception::Exception;
};

class EOleSysError : public EOleError {
 public:
  explicit EOleSysError(HRESULT code);
  EOleSysError(const std::string& message, HRESULT code) : EOleError(message), ErrorCode(code) {}
  HRESULT ErrorCode;
};

class EOleException : public EOleSysError {
 public:
  EOleException(const std::string& message, HRESULT code, std::string source, std::string helpFile,
                int helpContext)
      : EOleSysError(message, code), Source(std::move(source)), HelpFile(std::move(helpFile)),
        HelpContext(helpContext) {}
  std::string Source;
  std::string HelpFile;
  int HelpContext;
};

// The system's text for an HRESULT, or a generic one naming the code.
std::string OleErrorText(HRESULT code);

// Raises EOleSysError for a failing code.
inline void OleCheck(HRESULT code) {
  if (FAILED(code)) throw EOleSysError(code);
}

// The narrow (ANSI code page) form of a BSTR; a null BSTR is empty.
std::string NarrowFromBstr(BSTR text);

}  // namespace foliant::flashhost
