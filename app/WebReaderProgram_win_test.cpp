// The player's way out where the movie control is missing: real books made
// from foliant.exe, a web reader block and a payload, started as their own
// processes. The notice's button is pressed through the input queue, the
// browser the player starts is our recorder (registered for this user as the
// http handler), and the served page is fetched over a socket.
#include <winsock2.h>
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/AppPath.h"
#include "base/ScopeGuard.h"
#include "app/testing/RunningBook.h"
#include "base/testing/ChildProcess.h"
#include "base/testing/FileContents.h"
#include "log/LogText.h"
#include "payload/PayloadWriter.h"
#include "payload/testing/BookBuilder.h"
#include "webserve/testing/WebReaderBytes.h"

namespace foliant::app {
namespace {

namespace fs = std::filesystem;
using payload::testing::TTempFile;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kButtonCaption = "Read this book in your web browser";
const std::string kPage = "<!DOCTYPE html><title>The test book's page</title>";

// ExeConfig.xml's WindowOpenMode: 1 opens 640 x 480, 3 full screen.
std::string Book(bool withWebReader, const char* openMode = "1") {
  static const std::string player = foliant::testing::ReadWholeFile(GetAppDirFile("foliant.exe"));
  const std::string block =
      withWebReader ? webserve::testing::WebReaderBytes({{"page/index.html", kPage}, {"page/page.js", "//"}}) : "";
  const std::string config =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ExeConfig><ExeCaption>Web Book</ExeCaption>"
      "<WindowOpenMode>" + std::string(openMode) + "</WindowOpenMode><WindowOpenWidth>640</WindowOpenWidth>"
      "<WindowOpenHeight>480</WindowOpenHeight></ExeConfig>";
  return payload::testing::BookBytes(
      {payload::BuildDirectoryText({"book.swf", "ExeConfig.xml"}), "FWS\x0A", config}, true, player + block);
}

using testing::ClassOf;
using testing::MovieControlRegistered;
using testing::ReadShared;
using testing::TRunningBook;
using testing::WaitFor;
using testing::WindowText;

// The notice's windows inside the book's window, where they show.
struct TNotice {
  HWND Text = nullptr;
  HWND Button = nullptr;
};

TNotice NoticeOf(HWND book) {
  TNotice found;
  EnumChildWindows(
      book,
      [](HWND w, LPARAM p) CALLBACK -> BOOL {
        auto* notice = reinterpret_cast<TNotice*>(p);
        if (!IsWindowVisible(w) || ClassOf(GetParent(w)) != "TWebReaderNotice") return TRUE;
        const std::string cls = ClassOf(w);
        if (lstrcmpiA(cls.c_str(), "Static") == 0) notice->Text = w;
        if (lstrcmpiA(cls.c_str(), "Button") == 0) notice->Button = w;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// One registry value set while the object lives, the former one (or none)
// put back afterwards.
class TRegistryValue {
 public:
  TRegistryValue(HKEY root, const std::string& key, const std::string& value) : FRoot(root), FKey(key) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS) {
      char former[1024] = {};
      DWORD size = sizeof former - 1;
      if (RegQueryValueExA(k, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(former), &size) == ERROR_SUCCESS)
        FFormer = former;
      RegCloseKey(k);
    }
    if (!Set(value)) throw std::runtime_error("cannot write " + key);
  }
  ~TRegistryValue() {
    if (FFormer)
      Set(*FFormer);
    else
      RegDeleteKeyValueA(FRoot, FKey.c_str(), nullptr);
  }
  TRegistryValue(const TRegistryValue&) = delete;
  TRegistryValue& operator=(const TRegistryValue&) = delete;

 private:
  bool Set(const std::string& value) {
    HKEY k = nullptr;
    if (RegCreateKeyExA(FRoot, FKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS)
      return false;
    const bool set = RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                    DWORD(value.size() + 1)) == ERROR_SUCCESS;
    RegCloseKey(k);
    return set;
  }

  HKEY FRoot;
  std::string FKey;
  std::optional<std::string> FFormer;
};

// Our recorder as the http handler while the object lives: every address
// the player opens lands as a line in a file, and no browser starts.
// Windows looks for the user's handler first; Wine reads only the
// machine's classes (HKEY_CLASSES_ROOT), so both are set, each put back
// afterwards.
class TRecordingBrowser {
 public:
  TRecordingBrowser()
      : FRecord(fs::temp_directory_path() / ("foliant-browser-" + std::to_string(GetCurrentProcessId()) + ".txt")),
        FCommand("\"" + GetAppDirFile("foliant_browser_recorder.exe") + "\" \"%1\""),
        FUser(HKEY_CURRENT_USER, "Software\\Classes\\http\\shell\\open\\command", FCommand),
        FMachine(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", FCommand) {
    fs::remove(FRecord);
    SetEnvironmentVariableW(L"FOLIANT_BROWSER_RECORD", FRecord.wstring().c_str());
  }
  ~TRecordingBrowser() {
    SetEnvironmentVariableW(L"FOLIANT_BROWSER_RECORD", nullptr);
    std::error_code ec;
    fs::remove(FRecord, ec);
  }
  TRecordingBrowser(const TRecordingBrowser&) = delete;
  TRecordingBrowser& operator=(const TRecordingBrowser&) = delete;

  std::vector<std::string> Addresses() const { return log::SplitLines(ReadShared(FRecord)); }
  const fs::path& Record() const { return FRecord; }

 private:
  fs::path FRecord;
  std::string FCommand;
  TRegistryValue FUser;
  TRegistryValue FMachine;
};

// ---- Talking to the server ---------------------------------------------------

struct TWinsock {
  TWinsock() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~TWinsock() { WSACleanup(); }
};

SOCKET Connect(int port) {
  static TWinsock winsock;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(u_short(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

// The whole answer to a GET of / with this Host header; empty when nothing answers.
std::string Get(int port, const std::string& host) {
  const SOCKET s = Connect(port);
  if (s == INVALID_SOCKET) return std::string();
  const DWORD timeout = 5000;
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  const std::string request = "GET / HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
  send(s, request.data(), int(request.size()), 0);
  std::string answer;
  char buffer[4096];
  for (int got; (got = recv(s, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, size_t(got));
  closesocket(s);
  return answer;
}

// Whether connecting to the port fails within that time.
bool RefusedWithin(int port, int milliseconds) {
  return WaitFor([&] {
    const SOCKET s = Connect(port);
    if (s != INVALID_SOCKET) closesocket(s);
    return s == INVALID_SOCKET;
  }, milliseconds);
}

std::string Status(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }
std::string Body(const std::string& answer) {
  const size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

// ---- Input through the system's queue ----------------------------------------

bool PressKey(WORD vk) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  return SendInput(2, in, sizeof(INPUT)) == 2;
}

bool ClickOn(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  if (!SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2)) return false;
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  return SendInput(2, in, sizeof(INPUT)) == 2;
}

void BringForward(HWND window) {
  SetForegroundWindow(window);
  BringWindowToTop(window);
}

// Keys sent now reach the button: its window is the foreground one (a
// window that has just changed its style or state may not be yet) and the
// button has the focus.
bool ReadyForKeys(HWND window, HWND button) {
  return WaitFor([&] {
    if (GetForegroundWindow() != window) BringForward(window);
    return GetForegroundWindow() == window && FocusOf(window) == button;
  });
}

// Where the control is missing: not registered (the bare prefix) or
// refusing to start (the stand-in told so).
class TMissingControl {
 public:
  TMissingControl() {
    if (MovieControlRegistered()) SetEnvironmentVariableW(L"FOLIANT_STANDIN_FAIL", L"IClassFactory::CreateInstance");
  }
  ~TMissingControl() { SetEnvironmentVariableW(L"FOLIANT_STANDIN_FAIL", nullptr); }
};

std::smatch Served(const std::string& url) {
  std::smatch m;
  std::regex_match(url, m, std::regex(R"(http://127\.0\.0\.1:(\d+)/)"));
  return m;
}

// ---- The cases -----------------------------------------------------------------

TEST(WebReaderWithoutControl, TheButtonServesTheBookOpensTheBrowserAgainAndClosingEndsIt) {
  TMissingControl missing;
  TRecordingBrowser browser;
  TTempFile book(Book(true), "webbook.exe");
  const fs::path log = book.FsPath().parent_path() / "webbook.log";
  TRunningBook running(book.Path(), "-D -F" + log.string());
  const HWND window = running.Window();
  BringForward(window);

  TNotice notice;
  ASSERT_TRUE(WaitFor([&] { return (notice = NoticeOf(window)).Button != nullptr; })) << "no button shows";
  EXPECT_EQ(WindowText(notice.Button), kButtonCaption);
  ASSERT_NE(notice.Text, nullptr);
  EXPECT_THAT(WindowText(notice.Text), HasSubstr("not installed"));
  EXPECT_THAT(WindowText(notice.Text), HasSubstr("web browser"));
  ASSERT_TRUE(ReadyForKeys(window, notice.Button)) << "the button has no keyboard focus";
  EXPECT_TRUE(browser.Addresses().empty()) << "the browser opened before the button was pressed";

  ASSERT_TRUE(PressKey(VK_RETURN));
  ASSERT_TRUE(WaitFor([&] { return browser.Addresses().size() == 1; })) << "Enter opened no browser";
  const std::string url = browser.Addresses()[0];
  const std::smatch served = Served(url);
  ASSERT_FALSE(served.empty()) << url;
  const int port = std::stoi(served[1]);
  EXPECT_TRUE(WaitFor([&] { return ReadShared(log).find(": Web reader at " + url + "\r\n") != std::string::npos; }))
      << ReadShared(log);
  EXPECT_TRUE(WaitFor([&] { return WindowText(notice.Text).find(url) != std::string::npos; }))
      << WindowText(notice.Text);
  EXPECT_THAT(WindowText(notice.Text), HasSubstr("Closing this window ends it"));

  const std::string page = Get(port, "127.0.0.1:" + std::to_string(port));
  EXPECT_EQ(Status(page), "HTTP/1.1 200 OK");
  EXPECT_EQ(Body(page), kPage);
  EXPECT_EQ(Status(Get(port, "example.com:" + std::to_string(port))), "HTTP/1.1 403 Forbidden");

  // Pressed again, by the mouse and by Space: the same address again.
  ASSERT_TRUE(ClickOn(notice.Button));
  ASSERT_TRUE(WaitFor([&] { return browser.Addresses().size() == 2; })) << "a click opened no browser";
  ASSERT_TRUE(ReadyForKeys(window, notice.Button)) << "the button has no keyboard focus";
  ASSERT_TRUE(PressKey(VK_SPACE));
  ASSERT_TRUE(WaitFor([&] { return browser.Addresses().size() == 3; })) << "Space opened no browser";
  EXPECT_THAT(browser.Addresses(), ::testing::Each(url));
  EXPECT_EQ(Status(Get(port, "127.0.0.1:" + std::to_string(port))), "HTTP/1.1 200 OK") << "served by the same server";

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(RefusedWithin(port, 1000)) << "the port still answers a second after the window closed";
  EXPECT_EQ(running.Wait(10000), std::optional<uint32_t>(0));
}

// The focused button takes Enter and Space; every other key goes on to the
// book's window, so Esc still leaves full screen.
TEST(WebReaderWithoutControl, EscOnTheButtonLeavesFullScreen) {
  TMissingControl missing;
  TRecordingBrowser browser;
  TTempFile book(Book(true, "3"), "fullscreen.exe");
  TRunningBook running(book.Path(), "");
  const HWND window = running.Window();
  BringForward(window);
  TNotice notice;
  ASSERT_TRUE(WaitFor([&] { return (notice = NoticeOf(window)).Button != nullptr; })) << "no button shows";
  ASSERT_TRUE(ReadyForKeys(window, notice.Button)) << "the button has no keyboard focus";
  auto framed = [&] { return (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION; };
  ASSERT_FALSE(framed()) << "the book did not open full screen";
  ASSERT_TRUE(PressKey(VK_ESCAPE));
  // As Esc does with the movie: the ordinary frame back. (Whether the window
  // is maximised again is the main window's own test; for a book that opens
  // full screen, Wine without a window manager leaves it maximised only now
  // and then.)
  EXPECT_TRUE(WaitFor(framed)) << "Esc did not leave full screen";
  EXPECT_TRUE(browser.Addresses().empty()) << "Esc pressed the button";
}

TEST(WebReaderWithoutControl, ABookWithoutAWebReaderSaysSoAndHasNoButton) {
  TMissingControl missing;
  TRecordingBrowser browser;
  TTempFile book(Book(false), "plainbook.exe");
  const fs::path log = book.FsPath().parent_path() / "plainbook.log";
  {
    TRunningBook running(book.Path(), "-D -F" + log.string());
    TNotice notice;
    ASSERT_TRUE(WaitFor([&] { return (notice = NoticeOf(running.Window())).Text != nullptr; })) << "no notice shows";
    EXPECT_THAT(WindowText(notice.Text), HasSubstr("not installed"));
    EXPECT_THAT(WindowText(notice.Text), HasSubstr("no web reader"));
    EXPECT_EQ(notice.Button, nullptr);
  }
  EXPECT_THAT(ReadShared(log), Not(HasSubstr("Web reader at")));
  EXPECT_TRUE(browser.Addresses().empty());
}

TEST(WebReaderWithControl, TheBookPlaysWithNoButtonAndNoServer) {
  if (!MovieControlRegistered()) GTEST_SKIP() << "no movie control in this prefix";
  TRecordingBrowser browser;
  TTempFile book(Book(true), "playing.exe");
  const fs::path log = book.FsPath().parent_path() / "playing.log";
  {
    TRunningBook running(book.Path(), "-D -F" + log.string());
    ASSERT_TRUE(WaitFor([&] { return ReadShared(log).find("Loading book.swf...") != std::string::npos; }));
    Sleep(500);
    const TNotice notice = NoticeOf(running.Window());
    EXPECT_EQ(notice.Text, nullptr);
    EXPECT_EQ(notice.Button, nullptr);
  }
  EXPECT_THAT(ReadShared(log), Not(HasSubstr("Web reader at")));
  EXPECT_TRUE(browser.Addresses().empty());
}

// -W: the browser instead of the movie, even with the control there.
TEST(WebReaderWithControl, DashWServesTheBookAtStartUp) {
  if (!MovieControlRegistered()) GTEST_SKIP() << "no movie control in this prefix";
  TRecordingBrowser browser;
  TTempFile book(Book(true), "wanted.exe");
  const fs::path log = book.FsPath().parent_path() / "wanted.log";
  {
    TRunningBook running(book.Path(), "-W -D -F" + log.string());
    ASSERT_TRUE(WaitFor([&] { return browser.Addresses().size() == 1; })) << "no browser opened";
    const std::string url = browser.Addresses()[0];
    ASSERT_FALSE(Served(url).empty()) << url;
    EXPECT_TRUE(WaitFor([&] { return ReadShared(log).find(": Web reader at " + url + "\r\n") != std::string::npos; }))
        << ReadShared(log);
    const TNotice notice = NoticeOf(running.Window());
    ASSERT_NE(notice.Text, nullptr);
    EXPECT_THAT(WindowText(notice.Text), HasSubstr(url));
    EXPECT_THAT(WindowText(notice.Text), HasSubstr("Closing this window ends it"));
    ASSERT_NE(notice.Button, nullptr);
    EXPECT_EQ(WindowText(notice.Button), kButtonCaption);
  }
  EXPECT_THAT(ReadShared(log), Not(HasSubstr("Loading book.swf..."))) << "the movie played as well";
}

// Unix time in ms: the host's clock under Wine, the same as Node's Date.now().
long long UnixMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch()).count();
}

// When the file was last written, in Unix ms.
long long WrittenUnixMs(const fs::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.wstring().c_str(), GetFileExInfoStandard, &data)) return 0;
  const unsigned long long ticks =  // 100 ns since 1601
      (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return static_cast<long long>(ticks / 10000) - 11644473600000LL;
}

// The Windows half of web_reader_sample_test.js (and of the key-press bench,
// app/bench/web_reader_first_frame.js): the sample book made by
// foliant-pack, where the control is missing. Enter serves it; the address
// goes to the script, which opens it in Chromium and says when it has seen
// the book's page; then the window closes and serving ends. Beside the
// address, for the bench: when Enter was pressed, when the recording
// browser wrote the address and when it was handed over. Skipped unless
// the script runs it.
TEST(WebReaderSampleBook, EnterServesItUntilTheBrowserHasSeenIt) {
  char book[MAX_PATH] = {}, urlFile[MAX_PATH] = {}, seenFile[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("FOLIANT_SAMPLE_BOOK", book, MAX_PATH) ||
      !GetEnvironmentVariableA("FOLIANT_SAMPLE_URL", urlFile, MAX_PATH) ||
      !GetEnvironmentVariableA("FOLIANT_SAMPLE_SEEN", seenFile, MAX_PATH))
    GTEST_SKIP() << "run by web_reader_sample_test.js";
  TMissingControl missing;
  TRecordingBrowser browser;
  TRunningBook running(book, "");
  const HWND window = running.Window();
  BringForward(window);
  TNotice notice;
  ASSERT_TRUE(WaitFor([&] { return (notice = NoticeOf(window)).Button != nullptr; })) << "no button shows";
  ASSERT_TRUE(ReadyForKeys(window, notice.Button)) << "the button has no keyboard focus";
  const long long pressed = UnixMs();
  ASSERT_TRUE(PressKey(VK_RETURN));
  ASSERT_TRUE(WaitFor([&] { return browser.Addresses().size() == 1; })) << "Enter opened no browser";
  const std::string url = browser.Addresses()[0];
  const std::smatch served = Served(url);
  ASSERT_FALSE(served.empty()) << url;
  foliant::testing::WriteWholeFile(urlFile, url + "\nkey_ms=" + std::to_string(pressed) + " recorded_ms=" +
                                                std::to_string(WrittenUnixMs(browser.Record())) +
                                                " handed_ms=" + std::to_string(UnixMs()) + "\n");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(seenFile); }, 240000)) << "the script never saw the page";

  const int port = std::stoi(served[1]);
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(RefusedWithin(port, 1000)) << "the port still answers a second after the window closed";
  EXPECT_EQ(running.Wait(10000), std::optional<uint32_t>(0));
}

}  // namespace
}  // namespace foliant::app
