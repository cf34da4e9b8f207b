// foliant-pack.exe as Explorer starts it: in a console made for it alone,
// given a folder. It builds the book, says so and keeps its window open
// until a key is pressed there; started with its output going elsewhere it
// ends at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/testing/FileContents.h"
#include "tools/pack/testing/PackRun.h"

namespace foliant::pack {
namespace {

namespace fs = std::filesystem;
using foliant::testing::WriteWholeFile;

// The tool in a folder of its own, with a 32-bit player beside it, and a
// book folder.
class OwnConsoleTest : public ::testing::Test {
 public:
  void SetUp() override {
    FRoot = testing::FreshTestFolder("own-console");
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
    fs::copy_file(fs::path(self).parent_path() / "foliant-pack.exe", FRoot / "foliant-pack.exe");
    WriteWholeFile(FRoot / "foliant32.exe", "MZ 32-bit player");
    fs::create_directories(FRoot / "MyBook");
    WriteWholeFile(FRoot / "MyBook" / "book.swf", "FWS\x05movie");
    WriteWholeFile(FRoot / "MyBook" / "ExeConfig.xml", "<ExeConfig><ExeCaption>Mine</ExeCaption></ExeConfig>");
  }
  void TearDown() override {
    if (FProcess.hProcess) {
      TerminateProcess(FProcess.hProcess, 9);
      CloseHandle(FProcess.hProcess);
      CloseHandle(FProcess.hThread);
    }
    std::error_code ec;
    fs::remove_all(FRoot, ec);
  }

  // Starts the tool on the book folder in a new console; its output goes to
  // that console, or to `output` when given.
  void Start(HANDLE output = nullptr) {
    std::wstring command = L"\"" + (FRoot / "foliant-pack.exe").wstring() + L"\" \"" + (FRoot / "MyBook").wstring() +
                           L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (output) {
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdOutput = startup.hStdError = output;
    }
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, output != nullptr, CREATE_NEW_CONSOLE,
                               nullptr, FRoot.wstring().c_str(), &startup, &FProcess))
        << GetLastError();
  }

  // Waits up to `ms` for the tool to end; true when it has.
  bool Ended(DWORD ms) const { return WaitForSingleObject(FProcess.hProcess, ms) == WAIT_OBJECT_0; }

  bool BookWritten(DWORD ms) const {
    for (DWORD waited = 0; waited < ms; waited += 50, Sleep(50))
      if (fs::exists(FRoot / "MyBook.exe")) return true;
    return false;
  }

  fs::path FRoot;
  PROCESS_INFORMATION FProcess{};
};

// What the tool's console window shows, its rows joined as they wrap.
std::string ScreenText(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(screen, &info)) return {};
  std::string text(size_t(info.dwSize.X) * (info.dwCursorPosition.Y + 1), ' ');
  DWORD read = 0;
  ReadConsoleOutputCharacterA(screen, text.data(), DWORD(text.size()), COORD{0, 0}, &read);
  text.resize(read);
  return text;
}

TEST_F(OwnConsoleTest, WaitsForAKeyInAConsoleOfItsOwn) {
  Start();
  ASSERT_TRUE(BookWritten(60000));
  EXPECT_FALSE(Ended(2000)) << "the window closed before a key was pressed";

  // Into the tool's console, as the author's key press would come.
  FreeConsole();
  ASSERT_TRUE(AttachConsole(FProcess.dwProcessId)) << GetLastError();
  const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  const std::string shown = ScreenText(screen);
  EXPECT_NE(shown.find("MyBook.exe: 2 items, "), std::string::npos) << shown;
  EXPECT_NE(shown.find("Press any key to close this window."), std::string::npos) << shown;
  const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(input, INVALID_HANDLE_VALUE) << GetLastError();
  INPUT_RECORD keys[2]{};
  for (int i = 0; i < 2; ++i) {
    keys[i].EventType = KEY_EVENT;
    keys[i].Event.KeyEvent.bKeyDown = i == 0;
    keys[i].Event.KeyEvent.wRepeatCount = 1;
    keys[i].Event.KeyEvent.wVirtualKeyCode = 'X';
    keys[i].Event.KeyEvent.uChar.UnicodeChar = L'x';
  }
  DWORD written = 0;
  ASSERT_TRUE(WriteConsoleInputW(input, keys, 2, &written)) << GetLastError();
  CloseHandle(input);
  CloseHandle(screen);
  FreeConsole();

  ASSERT_TRUE(Ended(30000)) << "the key did not close the window";
  DWORD code = 99;
  GetExitCodeProcess(FProcess.hProcess, &code);
  EXPECT_EQ(code, 0u);
}

TEST_F(OwnConsoleTest, OutputSentElsewhereNeedsNoKey) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE log = CreateFileW((FRoot / "out.txt").wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                 CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(log, INVALID_HANDLE_VALUE);
  Start(log);
  const bool ended = Ended(60000);
  CloseHandle(log);
  ASSERT_TRUE(ended) << "the tool waited although nobody sees its window";
  EXPECT_TRUE(fs::exists(FRoot / "MyBook.exe"));
  EXPECT_EQ(foliant::testing::ReadWholeFile(FRoot / "out.txt").find("Press any key"), std::string::npos);
}

}  // namespace
}  // namespace foliant::pack
