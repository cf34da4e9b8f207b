// The player's way out where the movie control is missing: real books made
// from foliant.exe, a web reader block and a payload, started as their own
// processes. The notice's button is pressed through the input queue, the
// browser the player starts is our recorder (registered for this user as the
// http handler), and the served page is fetched over a socket.
#include <winsock2.h>
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/AppPath.h"
#include "base/ScopeGuard.h"
#include "app/testing/NoticeWindows.h"
#include "app/testing/RecordingBrowser.h"
#include "app/testing/RunningBook.h"
#include "base/testing/ChildProcess.h"
#include "base/testing/FileContents.h"
#include "log/LogText.h"
#include "payload/PayloadWriter.h"
#include "payload/testing/BookBuilder.h"
#include "ui/testing/SystemInput.h"
#include "ui/testing/WindowWatch.h"
#include "webserve/BookAddress.h"
#include "webserve/testing/WebReaderBytes.h"

namespace foliant::app {
namespace {

namespace fs = std::filesystem;
using payload::testing::TTempFile;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kPage = "<!DOCTYPE html><title>The test book's page</title>";

// ExeConfig.xml's WindowOpenMode: 1 opens 640 x 480, 3 full screen.
std::string Book(bool withWebReader, const char* openMode = "1", const std::string& caption = "Web Book") {
  static const std::string player = foliant::testing::ReadWholeFile(GetAppDirFile("foliant.exe"));
  const std::string block =
      withWebReader ? webserve::testing::WebReaderBytes({{"page/index.html", kPage}, {"page/page.js", "//"}}) : "";
  const std::string config =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ExeConfig><ExeCaption>" + caption + "</ExeCaption>"
      "<WindowOpenMode>" + std::string(openMode) + "</WindowOpenMode><WindowOpenWidth>640</WindowOpenWidth>"
      "<WindowOpenHeight>480</WindowOpenHeight></ExeConfig>";
  return payload::testing::BookBytes(
      {payload::BuildDirectoryText({"book.swf", "ExeConfig.xml"}), "FWS\x0A", config}, true, player + block);
}

using testing::kNoticeButtonCaption;
using testing::MovieControlRegistered;
using testing::NoticeOf;
using testing::ReadShared;
using testing::TAppPathsBrowser;
using testing::TNoticeWindows;
using testing::TRecordingBrowser;
using testing::TRunningBook;
using ui::testing::ClassOf;
using ui::testing::VisibleWindowOf;
using ui::testing::WaitFor;
using ui::testing::WindowText;

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// ---- Talking to the server ---------------------------------------------------

struct TWinsock {
  TWinsock() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~TWinsock() { WSACleanup(); }
};

void StartWinsock() { static TWinsock winsock; }

SOCKET Connect(int port) {
  StartWinsock();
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

// A page's connection as the page opens it (a WebSocket to /foliant/alive
// from the page's own origin); closing the socket is closing the page.
class TOpenPage {
 public:
  explicit TOpenPage(int port) : FSocket(Connect(port)) {
    if (FSocket == INVALID_SOCKET) return;
    const DWORD timeout = 5000;
    setsockopt(FSocket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    const std::string here = "127.0.0.1:" + std::to_string(port);
    const std::string request = "GET /foliant/alive HTTP/1.1\r\nHost: " + here +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                                "Origin: http://" + here + "\r\n\r\n";
    send(FSocket, request.data(), int(request.size()), 0);
    char buffer[1024];
    for (int got; FAnswer.find("\r\n\r\n") == std::string::npos &&
                  (got = recv(FSocket, buffer, sizeof buffer, 0)) > 0;)
      FAnswer.append(buffer, size_t(got));
  }
  ~TOpenPage() { Close(); }
  TOpenPage(const TOpenPage&) = delete;
  TOpenPage& operator=(const TOpenPage&) = delete;

  bool Open() const { return FAnswer.starts_with("HTTP/1.1 101"); }
  void Close() {
    if (FSocket != INVALID_SOCKET) closesocket(FSocket);
    FSocket = INVALID_SOCKET;
  }

 private:
  SOCKET FSocket;
  std::string FAnswer;
};

// A program that holds a loopback port while the object lives.
class THeldPort {
 public:
  explicit THeldPort(int port) : FSocket((StartWinsock(), socket(AF_INET, SOCK_STREAM, IPPROTO_TCP))) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(u_short(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    FHeld = bind(FSocket, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && listen(FSocket, 1) == 0;
  }
  ~THeldPort() { closesocket(FSocket); }
  THeldPort(const THeldPort&) = delete;
  THeldPort& operator=(const THeldPort&) = delete;
  bool Held() const { return FHeld; }

 private:
  SOCKET FSocket;
  bool FHeld = false;
};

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

using ui::testing::ClickOn;
using ui::testing::PressKey;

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

// The ports the book takes, in order (its key: caption and file name).
std::array<uint16_t, webserve::kBookPortCount> PortsOf(const std::string& caption, const std::string& fileName) {
  return webserve::BookPorts(webserve::BookKey("", caption, fileName));
}

bool Iconic(HWND window) {
  return WaitFor([&] { return IsIconic(window) != FALSE; });
}

// Where a Chromium-family browser is registered, the page opens in its app
// window at start-up, sized as the book's window, with no key pressed; the
// book's window steps aside. The book ends once its page has been closed
// for a moment, but not on a reload.
TEST(WebReaderWithoutControl, OpensItsPageInAnAppWindowAndEndsWhenThePageCloses) {
  for (const char* program : {"msedge.exe", "chrome.exe"}) {
    SCOPED_TRACE(program);
    TMissingControl missing;
    TRecordingBrowser record;
    TAppPathsBrowser browser(program);
    TTempFile book(Book(true), "appbook.exe");
    const fs::path log = book.FsPath().parent_path() / "appbook.log";
    TRunningBook running(book.Path(), "-D -F" + log.string());
    ASSERT_TRUE(WaitFor([&] { return record.Addresses().size() == 1; })) << "no browser started";
    const int port = PortsOf("Web Book", "appbook.exe")[0];
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    EXPECT_EQ(record.Addresses()[0], "--app=" + url + " --window-size=640,480");
    EXPECT_TRUE(Iconic(running.Window())) << "the book's window stayed in front of its page";
    TNoticeWindows notice = NoticeOf(running.Window());
    ASSERT_NE(notice.Text, nullptr);
    EXPECT_THAT(WindowText(notice.Text), HasSubstr(url));
    EXPECT_THAT(ReadShared(log), HasSubstr("Page opened in an app window of "));
    EXPECT_EQ(Status(Get(port, "127.0.0.1:" + std::to_string(port))), "HTTP/1.1 200 OK");

    {
      TOpenPage page(port);
      ASSERT_TRUE(page.Open());
      page.Close();
      TOpenPage reloaded(port);  // the same page again, at once
      ASSERT_TRUE(reloaded.Open());
      EXPECT_FALSE(running.Wait(5000)) << "a reload ended the book";
    }
    EXPECT_EQ(running.Wait(10000), std::optional<uint32_t>(0)) << "the book outlived its page";
    EXPECT_TRUE(RefusedWithin(port, 1000)) << "serving outlived the book";
  }
}

// Without such a browser the default one opens the page; the book then runs
// until its own window closes, which ends the serving at once. The notice's
// button opens the page again at the same address.
TEST(WebReaderWithoutControl, WithoutAnAppBrowserTheDefaultBrowserOpensAndTheButtonOpensItAgain) {
  TMissingControl missing;
  TRecordingBrowser browser;
  TTempFile book(Book(true), "webbook.exe");
  const fs::path log = book.FsPath().parent_path() / "webbook.log";
  TRunningBook running(book.Path(), "-D -F" + log.string());
  const HWND window = running.Window();
  ASSERT_TRUE(WaitFor([&] { return browser.Addresses().size() == 1; })) << "the page did not open at start-up";
  const std::string url = browser.Addresses()[0];
  const std::smatch served = Served(url);
  ASSERT_FALSE(served.empty()) << url;
  const int port = std::stoi(served[1]);
  EXPECT_EQ(port, PortsOf("Web Book", "webbook.exe")[0]);
  EXPECT_TRUE(WaitFor([&] { return ReadShared(log).find(": Web reader at " + url + "\r\n") != std::string::npos; }))
      << ReadShared(log);

  // The window has stepped aside; the reader brings it back: the notice
  // and its button.
  auto bringBack = [&] {
    EXPECT_TRUE(Iconic(window)) << "the window did not step aside";
    ShowWindow(window, SW_RESTORE);
    return WaitFor([&] { return !IsIconic(window); });
  };
  ASSERT_TRUE(bringBack());
  BringForward(window);
  TNoticeWindows notice;
  ASSERT_TRUE(WaitFor([&] { return (notice = NoticeOf(window)).Button != nullptr; })) << "no button shows";
  EXPECT_EQ(WindowText(notice.Button), kNoticeButtonCaption);
  EXPECT_THAT(WindowText(notice.Text), HasSubstr(url));
  EXPECT_THAT(WindowText(notice.Text), HasSubstr("Closing this window ends it"));
  const std::string page = Get(port, "127.0.0.1:" + std::to_string(port));
  EXPECT_EQ(Status(page), "HTTP/1.1 200 OK");
  EXPECT_EQ(Body(page), kPage);
  EXPECT_EQ(Status(Get(port, "example.com:" + std::to_string(port))), "HTTP/1.1 403 Forbidden");
  {
    // With the page in a tab of the default browser, closing it is no
    // reason to end: the reader may still be reading elsewhere.
    TOpenPage tab(port);
    ASSERT_TRUE(tab.Open());
  }
  EXPECT_FALSE(running.Wait(5000)) << "the book ended with a page it did not open in an app window";

  // Pressed, by Enter, the mouse and Space: the same address again. Each
  // time the window steps aside, and the reader brings it back.
  ASSERT_TRUE(ReadyForKeys(window, notice.Button)) << "the button has no keyboard focus";
  ASSERT_TRUE(PressKey(VK_RETURN));
  ASSERT_TRUE(WaitFor([&] { return browser.Addresses().size() == 2; })) << "Enter opened no browser";
  ASSERT_TRUE(bringBack());
  ASSERT_TRUE(ReadyForKeys(window, notice.Button)) << "the window did not come forward";
  // Wine drops a click that comes within a moment of a window's restoring,
  // though the window is up, in front and under the cursor.
  Sleep(1000);
  ASSERT_TRUE(ClickOn(notice.Button));
  ASSERT_TRUE(WaitFor([&] { return browser.Addresses().size() == 3; }))
      << "a click opened no browser; under the cursor: " << ClassOf(WindowFromPoint([] {
           POINT p{};
           GetCursorPos(&p);
           return p;
         }())) << ", iconic " << IsIconic(window) << ", foreground " << (GetForegroundWindow() == window);
  ASSERT_TRUE(bringBack());
  ASSERT_TRUE(ReadyForKeys(window, notice.Button)) << "the button has no keyboard focus";
  ASSERT_TRUE(PressKey(VK_SPACE));
  ASSERT_TRUE(WaitFor([&] { return browser.Addresses().size() == 4; })) << "Space opened no browser";
  EXPECT_THAT(browser.Addresses(), ::testing::Each(url));

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(RefusedWithin(port, 1000)) << "the port still answers a second after the window closed";
  EXPECT_EQ(running.Wait(10000), std::optional<uint32_t>(0));
}

// One address per book: the same at every opening, another for another
// book; a port another program holds leads to the book's next one.
TEST(WebReaderWithoutControl, EachBookKeepsItsOwnAddress) {
  TMissingControl missing;
  TRecordingBrowser browser;
  TTempFile atlas(Book(true, "1", "Atlas"), "atlas.exe");
  TTempFile herbal(Book(true, "1", "Herbal"), "herbal.exe");
  auto opening = [&](const TTempFile& book) {
    const size_t before = browser.Addresses().size();
    TRunningBook running(book.Path(), "");
    if (!WaitFor([&] { return browser.Addresses().size() == before + 1; })) return std::string("no address");
    return browser.Addresses().back();
  };
  const auto atlasPorts = PortsOf("Atlas", "atlas.exe");
  const std::string first = opening(atlas);
  EXPECT_EQ(first, "http://127.0.0.1:" + std::to_string(atlasPorts[0]) + "/");
  EXPECT_EQ(opening(atlas), first);
  EXPECT_EQ(opening(herbal), "http://127.0.0.1:" + std::to_string(PortsOf("Herbal", "herbal.exe")[0]) + "/");
  {
    THeldPort squatter(atlasPorts[0]);
    ASSERT_TRUE(squatter.Held());
    EXPECT_EQ(opening(atlas), "http://127.0.0.1:" + std::to_string(atlasPorts[1]) + "/");
  }
}

// Started again while it serves, the book asks the running one to open its
// page once more and ends at once, showing no window of its own.
TEST(WebReaderWithoutControl, ASecondStartOpensTheRunningBooksPage) {
  TMissingControl missing;
  TRecordingBrowser browser;
  TTempFile book(Book(true), "twice.exe");
  TRunningBook running(book.Path(), "");
  ASSERT_TRUE(WaitFor([&] { return browser.Addresses().size() == 1; }));
  {
    foliant::testing::TChildProcess again(book.Path());
    EXPECT_EQ(again.Wait(20000), std::optional<uint32_t>(0));
    EXPECT_EQ(VisibleWindowOf(again.Id(), "TfrmMain"), nullptr);
  }
  ASSERT_TRUE(WaitFor([&] { return browser.Addresses().size() == 2; })) << "the running book opened no page";
  EXPECT_EQ(browser.Addresses()[1], browser.Addresses()[0]);
  EXPECT_FALSE(running.Wait(0)) << "the running book ended";
}

// A browser that starts but never shows the page (our recorder shows
// nothing): the book's window comes back and says so, rather than running
// out of sight.
TEST(WebReaderWithoutControl, ABrowserThatShowsNoPageGivesTheWindowBack) {
  TMissingControl missing;
  TRecordingBrowser record;
  TAppPathsBrowser browser("msedge.exe");
  TTempFile book(Book(true), "unseen.exe");
  const fs::path log = book.FsPath().parent_path() / "unseen.log";
  TRunningBook running(book.Path(), "-D -F" + log.string());
  ASSERT_TRUE(Iconic(running.Window()));
  EXPECT_TRUE(WaitFor([&] { return !IsIconic(running.Window()); }, 45000)) << "the window stayed away";
  const TNoticeWindows notice = NoticeOf(running.Window());
  ASSERT_NE(notice.Text, nullptr);
  EXPECT_THAT(WindowText(notice.Text), HasSubstr("has not shown this book's page"));
  EXPECT_THAT(ReadShared(log), HasSubstr("The book's page did not open in the web browser"));
  EXPECT_FALSE(running.Wait(0)) << "the book ended";
}

// The focused button takes Enter and Space; every other key goes on to the
// book's window, so Esc still leaves full screen.
TEST(WebReaderWithoutControl, EscOnTheButtonLeavesFullScreen) {
  TMissingControl missing;
  TRecordingBrowser browser;
  TTempFile book(Book(true, "3"), "fullscreen.exe");
  TRunningBook running(book.Path(), "");
  const HWND window = running.Window();
  ASSERT_TRUE(WaitFor([&] { return browser.Addresses().size() == 1; }));
  ASSERT_TRUE(Iconic(window));
  ShowWindow(window, SW_RESTORE);
  BringForward(window);
  TNoticeWindows notice;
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
  EXPECT_EQ(browser.Addresses().size(), 1u) << "Esc pressed the button";
}

TEST(WebReaderWithoutControl, ABookWithoutAWebReaderSaysSoAndHasNoButton) {
  TMissingControl missing;
  TRecordingBrowser browser;
  TTempFile book(Book(false), "plainbook.exe");
  const fs::path log = book.FsPath().parent_path() / "plainbook.log";
  {
    TRunningBook running(book.Path(), "-D -F" + log.string());
    TNoticeWindows notice;
    ASSERT_TRUE(WaitFor([&] { return (notice = NoticeOf(running.Window())).Text != nullptr; })) << "no notice shows";
    EXPECT_THAT(WindowText(notice.Text), HasSubstr("not installed"));
    EXPECT_THAT(WindowText(notice.Text), HasSubstr("no web reader"));
    EXPECT_EQ(notice.Button, nullptr);
    EXPECT_FALSE(IsIconic(running.Window()));
  }
  EXPECT_THAT(ReadShared(log), Not(HasSubstr("Web reader at")));
  EXPECT_TRUE(browser.Addresses().empty());
}

// A book cut short (a copy or download that stopped) or changed since it
// was made says so in its window, with or without the control, and serves
// nothing.
TEST(WebReaderWithoutControl, ADamagedBookSaysSoInItsWindow) {
  TMissingControl missing;
  TRecordingBrowser browser;
  const std::string whole = Book(true);
  std::string changed = whole;
  changed[changed.size() - 40] ^= 1;  // in the digest
  const struct {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"cut short", whole.substr(0, whole.size() - 100), "is damaged or incomplete"},
      {"changed", changed, "is damaged: the files it carries no longer match"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TTempFile book(c.bytes, "damaged.exe");
    const fs::path log = book.FsPath().parent_path() / "damaged.log";
    {
      TRunningBook running(book.Path(), "-D -F" + log.string());
      TNoticeWindows notice;
      ASSERT_TRUE(WaitFor([&] { return (notice = NoticeOf(running.Window())).Text != nullptr; }))
          << "no notice shows";
      EXPECT_THAT(WindowText(notice.Text), HasSubstr("damaged.exe " + std::string(c.says)));
      EXPECT_THAT(WindowText(notice.Text), HasSubstr("Copy it again"));
      EXPECT_EQ(notice.Button, nullptr);
    }
    EXPECT_THAT(ReadShared(log), Not(HasSubstr("Web reader at")));
    fs::remove(log);
  }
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
    const TNoticeWindows notice = NoticeOf(running.Window());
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
    const TNoticeWindows notice = NoticeOf(running.Window());
    ASSERT_NE(notice.Text, nullptr);
    EXPECT_THAT(WindowText(notice.Text), HasSubstr(url));
    EXPECT_THAT(WindowText(notice.Text), HasSubstr("Closing this window ends it"));
    ASSERT_NE(notice.Button, nullptr);
    EXPECT_EQ(WindowText(notice.Button), kNoticeButtonCaption);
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

// The Windows half of web_reader_sample_test.js (and of the start-up
// bench, app/bench/web_reader_first_frame.js): the sample book made by
// foliant-pack, where the control is missing. Started, it serves itself and
// opens its page; the address goes to the script, which opens it in
// Chromium and says when it has seen the book's page; then the window
// closes and serving ends. Beside the address, for the bench: when the book
// was started, when the recording browser wrote the address and when it was
// handed over. Skipped unless the script runs it.
TEST(WebReaderSampleBook, ItServesItselfUntilTheBrowserHasSeenIt) {
  char book[MAX_PATH] = {}, urlFile[MAX_PATH] = {}, seenFile[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("FOLIANT_SAMPLE_BOOK", book, MAX_PATH) ||
      !GetEnvironmentVariableA("FOLIANT_SAMPLE_URL", urlFile, MAX_PATH) ||
      !GetEnvironmentVariableA("FOLIANT_SAMPLE_SEEN", seenFile, MAX_PATH))
    GTEST_SKIP() << "run by web_reader_sample_test.js";
  TMissingControl missing;
  TRecordingBrowser browser;
  const long long started = UnixMs();
  TRunningBook running(book, "");
  const HWND window = running.Window();
  ASSERT_TRUE(WaitFor([&] { return browser.Addresses().size() == 1; })) << "the book opened no browser";
  const std::string url = browser.Addresses()[0];
  const std::smatch served = Served(url);
  ASSERT_FALSE(served.empty()) << url;
  foliant::testing::WriteWholeFile(urlFile, url + "\nstart_ms=" + std::to_string(started) + " recorded_ms=" +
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
