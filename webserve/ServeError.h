#pragma once
// A refusal of the book's server, with the text the program prints.

#include "base/Errors.h"

namespace foliant::webserve {

class EServeError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace foliant::webserve
