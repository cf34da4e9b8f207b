#pragma once
// The exceptions that failures inside the player raise. Each carries the
// message text that the boundary routines absorb or the application reports.

#include <stdexcept>
#include <string>

namespace foliant {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A failed internal check; the text is "<message> (<unit>, line <n>)".
class EAssertionFailed : public Exception {
 public:
  EAssertionFailed(const std::string& message, const char* unit, int line);
};

class ERangeError : public Exception {
 public:
  ERangeError() : Exception("Range check error") {}
};

class EFOpenError : public Exception {
 public:
  EFOpenError(const std::string& fileName, const std::string& reason);
};

class EReadError : public Exception {
 public:
  EReadError() : Exception("Stream read error") {}
};

class EWriteError : public Exception {
 public:
  EWriteError() : Exception("Stream write error") {}
};

}  // namespace foliant
