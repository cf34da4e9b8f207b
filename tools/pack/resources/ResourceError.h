#pragma once
// A player, an icon file or a version text the resource step cannot take,
// with the text the tool prints.

#include "base/Errors.h"

namespace foliant::pack::resources {

class EResourceError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace foliant::pack::resources
