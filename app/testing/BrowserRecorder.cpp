// A stand-in for the reader's web browser in the player's tests: registered
// as the handler of http addresses for the test's user, it appends the
// address it is asked to open, one line each, to the file that
// FOLIANT_BROWSER_RECORD names, and opens nothing.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  wchar_t record[MAX_PATH * 2] = {};
  if (!GetEnvironmentVariableW(L"FOLIANT_BROWSER_RECORD", record, MAX_PATH * 2)) return 2;
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return 3;
  std::string line;
  for (int i = 1; i < count; ++i) {
    if (i > 1) line += ' ';
    for (const wchar_t* c = args[i]; *c; ++c) line += *c < 0x80 ? char(*c) : '?';  // addresses are ASCII
  }
  LocalFree(args);
  line += '\n';
  FILE* file = _wfopen(record, L"ab");
  if (!file) return 4;
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
  return 0;
}
