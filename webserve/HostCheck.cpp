/*
 * Compares the whole lowered header with each loopback name plus port, so a header without a port
 * fails.
 */
#include "webserve/HostCheck.h"

#include <string>

#include "base/NarrowText.h"

namespace foliant::webserve {

bool IsOwnHost(std::string_view Host, uint16_t Port) {
  const std::string port = ":" + std::to_string(Port);
  const std::string host = LowerAscii(Host);
  return host == "127.0.0.1" + port || host == "localhost" + port;
}

}  // namespace foliant::webserve
