#include "tools/pack/OwnConsole.h"

#include <windows.h>

namespace foliant::pack {

bool HasOwnConsole() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return false;  // 0: no console at all
  // Output sent to a file or a pipe, or input from one, means a caller reads
  // or drives us: waiting would only stall it.
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE), output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode;
  return GetConsoleMode(input, &mode) && GetConsoleMode(output, &mode);
}

void WaitForKeyToClose(std::ostream& out) {
  out << "\nPress any key to close this window." << std::flush;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  FlushConsoleInputBuffer(input);  // keys pressed while the book was built do not count
  INPUT_RECORD record;
  DWORD read;
  while (ReadConsoleInputW(input, &record, 1, &read) && read == 1)
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
  out << "\n" << std::flush;
}

}  // namespace foliant::pack
