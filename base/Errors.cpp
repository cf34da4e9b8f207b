/*
 * Composes the message texts of the exceptions built from several parts and passes each finished
 * text to the Exception base, so what() returns it whole.
 */
#include "base/Errors.h"

namespace foliant {

namespace {
std::string FormatAssertion(const std::string& message, const char* unit, int line) {
  std::string text = message;
  text.append(" (").append(unit).append(", line ").append(std::to_string(line)).append(")");
  return text;
}
}  // namespace

EAssertionFailed::EAssertionFailed(const std::string& message, const char* unit, int line)
    : Exception(FormatAssertion(message, unit, line)) {}

EFOpenError::EFOpenError(const std::string& fileName, const std::string& reason)
    : Exception("Cannot open file \"" + fileName + "\". " + reason) {}

}  // namespace foliant
