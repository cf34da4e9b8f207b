#include "flashhost/ComBoundary.h"

#include <exception>

#include "ui/Application.h"

namespace foliant::flashhost {

void ReportCurrentException() noexcept {
  try {
    try {
      throw;
    } catch (const std::exception& e) {
      ui::Application().HandleException(e);
    } catch (...) {
      ui::Application().HandleException(EUnknownException());
    }
  } catch (...) {
    // Nothing more can be done when the report itself fails.
  }
}

}  // namespace foliant::flashhost
