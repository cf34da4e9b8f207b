#pragma once
// Whether a request takes gzip, by its Accept-Encoding header: "gzip" (or
// "x-gzip") or "*" listed with a weight above zero, and gzip not refused
// by name with "q=0".

#include <string_view>

namespace foliant::webserve {

bool AcceptsGzip(std::string_view Header);

}  // namespace foliant::webserve
