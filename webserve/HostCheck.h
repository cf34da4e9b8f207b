#pragma once
// Which Host headers the book's server answers. A page elsewhere could make
// the browser send requests to the loopback port under a name of its own
// that it points at 127.0.0.1 (DNS rebinding); such a request names that
// other host and is refused. "localhost" is accepted too: no other site can
// be reached under that name.

#include <cstdint>
#include <string_view>

namespace foliant::webserve {

// True for "127.0.0.1:<Port>" and "localhost:<Port>" (its letters in any
// case) only.
bool IsOwnHost(std::string_view Host, uint16_t Port);

}  // namespace foliant::webserve
