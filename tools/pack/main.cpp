#include <iostream>

#include "tools/pack/PackCommand.h"
#include "tools/pack/serve/ServeCommand.h"

// serve is run apart from the other commands, so that only the program
// carries the server and its files, not every test of the commands.
static int RunCommand(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "serve") return foliant::pack::serve::RunServeCommand(args, std::cout, std::cerr);
  return foliant::pack::RunPackCommand(args, std::cout, std::cerr);
}

#ifdef _WIN32
#include <windows.h>

// Wide arguments, so that any file name reaches the tool intact.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, arg.data(), n, nullptr, nullptr);
    args.push_back(arg);
  }
  SetConsoleOutputCP(CP_UTF8);
  return RunCommand(args);
}
#else
int main(int argc, char** argv) {
  return RunCommand(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
