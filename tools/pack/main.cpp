#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "base/Utf8Path.h"
#include "tools/pack/DropFolder.h"
#include "tools/pack/OwnConsole.h"
#include "tools/pack/PackCommand.h"
#include "tools/pack/serve/ServeCommand.h"
#include "tools/pack/web/WebCommand.h"
#include "webserve/EmbeddedWebReader.h"

// serve and web are run apart from the other commands, so that only the program
// carries the server and its files, not every test of the commands.
// toolDir: where our players ship, beside this program. Started in a console
// of its own (from Explorer), the program keeps its window open until a key
// is pressed, so that what it printed can be read.
static int RunCommand(const std::vector<std::string>& args, const std::filesystem::path& toolDir) {
  using namespace foliant::pack;
  int code;
  if (!args.empty() && args[0] == "serve")
    code = serve::RunServeCommand(args, std::cout, std::cerr);
  else if (!args.empty() && args[0] == "web")
    code = web::RunWebCommand(args, std::cout, std::cerr);
  else if (IsDroppedFolder(args))
    code = BuildDroppedFolder(foliant::PathFromUtf8(args[0]), std::cout, std::cerr, toolDir,
                              foliant::webserve::EmbeddedWebReaderBytes());
  else
    code = RunPackCommand(args, std::cout, std::cerr, toolDir, foliant::webserve::EmbeddedWebReaderBytes());
  if (HasOwnConsole()) WaitForKeyToClose(std::cout);
  return code;
}

#ifdef _WIN32
#include <windows.h>

#include <string>

#include "tools/pack/builder/BuilderWindow.h"
#include "tools/pack/builder/WindowArgs.h"

// The folder of this program, where our players ship.
std::filesystem::path ToolDir() {
  std::wstring name(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
  if (n == 0 || n >= name.size()) return {};
  name.resize(n);
  return std::filesystem::path(name).parent_path();
}

// Wide arguments, so that any file name reaches the tool intact.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, arg.data(), n, nullptr, nullptr);
    args.push_back(arg);
  }
  // No arguments (a double click in Explorer) or --window: the builder
  // window instead of a command.
  if (const auto window = foliant::pack::builder::WindowRequest(args))
    return foliant::pack::builder::RunBuilderWindow(
        window->Folder ? std::optional(foliant::PathFromUtf8(*window->Folder)) : std::nullopt, ToolDir());
  SetConsoleOutputCP(CP_UTF8);
  return RunCommand(args, ToolDir());
}
#else
// The folder of this program, where our players ship.
std::filesystem::path ToolDir() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

int main(int argc, char** argv) {
  return RunCommand(std::vector<std::string>(argv + 1, argv + argc), ToolDir());
}
#endif
