#pragma once
// Text of a request as Beast gives it (a field, the target), seen as the
// standard library's string_view that the serving rules take.

#include <string_view>

#include <boost/beast/core/string.hpp>

namespace foliant::webserve {

inline std::string_view View(boost::beast::string_view Text) { return {Text.data(), Text.size()}; }

}  // namespace foliant::webserve
