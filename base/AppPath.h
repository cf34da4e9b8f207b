#pragma once
// Names of the running executable and of files beside it.

#include <string>

namespace foliant {

// The running executable's full path, whatever its length.
std::string GetAppFileName();

// Path with a trailing "\" when it is not empty and has none.
std::string AddPathDelimiter(const std::string& Path);

// Everything up to and including the last "\" or ":" of a path.
std::string ExtractFilePath(const std::string& FileName);

// Name in the running executable's directory.
std::string GetAppDirFile(const std::string& Name);

}  // namespace foliant
