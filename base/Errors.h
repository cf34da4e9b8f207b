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

// A stored component or one of its values is damaged or of another kind than
// the reader expects; the message says which and where.
class EFilerError : public Exception {
 public:
  explicit EFilerError(const std::string& message) : Exception(message) {}
};

// The running program has no resource of that name.
class EResNotFound : public Exception {
 public:
  explicit EResNotFound(const std::string& name) : Exception("Resource " + name + " not found") {}
};

}  // namespace foliant
