// The finished player: real books made from foliant.exe and a payload,
// started as their own processes and watched from outside.
#include <windows.h>
#include <zlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/testing/RunningBook.h"
#include "base/testing/ChildProcess.h"
#include "base/testing/FileContents.h"
#include "base/AppPath.h"
#include "base/ScopeGuard.h"
#include "payload/PayloadWriter.h"
#include "payload/testing/BookBuilder.h"
#include "standin/swf/StageLayout.h"
#include "standin/swf/testing/SwfBytes.h"
#include "ui/testing/Screen.h"
#include "ui/testing/WindowWatch.h"

namespace foliant::app {
namespace {

namespace fs = std::filesystem;
using foliant::testing::ReadWholeFile;
using foliant::testing::WriteWholeFile;
using payload::testing::TTempFile;
using testing::InOrder;
using testing::MovieControlRegistered;
using testing::TextLines;
using ui::testing::ColourText;
using ui::testing::ScreenPixel;
using ui::testing::ScreenPixels;
using ui::testing::VisibleWindowOf;
using ui::testing::WaitFor;
using ui::testing::WindowText;

constexpr LONG kStateBits = WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

const std::string& PlayerBytes() {
  static const std::string bytes = foliant::testing::ReadWholeFile(GetAppDirFile("foliant.exe"));
  return bytes;
}

// foliant.exe followed by a payload of the named files.
std::string Book(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::string> names, items(1);
  for (const auto& [name, bytes] : files) {
    names.push_back(name);
    items.push_back(bytes);
  }
  items[0] = payload::BuildDirectoryText(names);
  return payload::testing::BookBytes(items, true, PlayerBytes());
}

std::string Config(const std::string& caption, const std::string& mode, const std::string& width = "800",
                   const std::string& height = "600") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ExeConfig><ExeCaption>" + caption +
         "</ExeCaption><WindowOpenMode>" + mode + "</WindowOpenMode><WindowOpenWidth>" + width +
         "</WindowOpenWidth><WindowOpenHeight>" + height + "</WindowOpenHeight></ExeConfig>";
}

std::string BookWithConfig(const std::string& config) {
  return Book({{"book.swf", "FWS\x0A"}, {"ExeConfig.xml", config}});
}

// A started book (closed, or killed, with the object) and what these tests
// read of its window.
class TRunningBook : public testing::TRunningBook {
 public:
  explicit TRunningBook(const std::string& exe, const std::string& args = "") : testing::TRunningBook(exe, args) {}

  std::string Title() const { return WindowText(Window()); }
  RECT Rect() const {
    RECT r;
    GetWindowRect(Window(), &r);
    return r;
  }
  LONG Style() const { return GetWindowLongA(Window(), GWL_STYLE) & ~kStateBits; }
  bool Zoomed() const { return IsZoomed(Window()); }
  bool FullScreen() const {
    const RECT r = Rect();
    return Style() == WS_MAXIMIZEBOX && r.left == 0 && r.top == 0 && r.right == GetSystemMetrics(SM_CXSCREEN) &&
           r.bottom == GetSystemMetrics(SM_CYSCREEN);
  }
  bool MaximisedWithFrame() const { return Zoomed() && (Style() & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW; }
  bool Centred(int width, int height) const {
    const RECT r = Rect();
    return r.right - r.left == width && r.bottom - r.top == height &&
           r.left == GetSystemMetrics(SM_XVIRTUALSCREEN) + (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2 &&
           r.top == GetSystemMetrics(SM_YVIRTUALSCREEN) + (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2 &&
           !Zoomed() && (Style() & WS_CAPTION) == WS_CAPTION;
  }
  // A key stroke as the window receives it, each message handled before
  // the next is sent.
  void Type(WORD vk, char ch) {
    SendMessageTimeoutA(Window(), WM_KEYDOWN, vk, 1, SMTO_BLOCK, 5000, nullptr);
    SendMessageTimeoutA(Window(), WM_CHAR, static_cast<unsigned char>(ch), 1, SMTO_BLOCK, 5000, nullptr);
    SendMessageTimeoutA(Window(), WM_KEYUP, vk, 0xC0000001, SMTO_BLOCK, 5000, nullptr);
  }
};

TEST(Book, WithoutConfigurationOpensAsDesigned) {
  TTempFile book(Book({{"book.swf", "FWS\x0A"}}));
  TRunningBook running(book.Path());
  EXPECT_EQ(running.Title(), "Foliant");
  EXPECT_TRUE(running.Centred(765, 541));
  EXPECT_TRUE(running.Close()) << "closing the window ends the program with 0";
}

enum TOpening { Centred, Maximised, FullScreen };

TEST(Book, OpensAsItsConfigurationSays) {
  const struct {
    const char* mode;
    const char* width;
    const char* height;
    TOpening expect;
    int w, h;
  } cases[] = {
      {"1", "1024", "700", Centred, 1024, 700},
      {"2", "1", "1", Maximised, 0, 0},
      {"3", "1", "1", FullScreen, 0, 0},
      {"", "1024", "700", Maximised, 0, 0},
      {"one", "1024", "700", Maximised, 0, 0},
      {"4", "1024", "700", Centred, 765, 541},  // the design-time size
      {"0", "1024", "700", Centred, 765, 541},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("mode \"") + c.mode + "\"");
    TTempFile book(BookWithConfig(Config("Configured Book", c.mode, c.width, c.height)));
    TRunningBook running(book.Path());
    EXPECT_EQ(running.Title(), "Configured Book");
    switch (c.expect) {
      case Centred: EXPECT_TRUE(running.Centred(c.w, c.h)); break;
      case Maximised: EXPECT_TRUE(running.MaximisedWithFrame()); break;
      case FullScreen: EXPECT_TRUE(running.FullScreen()); break;
    }
  }
}

TEST(Book, AFaultyConfigurationAppliesNothing) {
  const struct {
    const char* name;
    std::string config;
  } cases[] = {
      {"height missing", "<ExeConfig><ExeCaption>Not Shown</ExeCaption><WindowOpenMode>2</WindowOpenMode>"
                         "<WindowOpenWidth>1</WindowOpenWidth></ExeConfig>"},
      {"root in other letter case", "<EXECONFIG><ExeCaption>Not Shown</ExeCaption><WindowOpenMode>2</WindowOpenMode>"
                                    "<WindowOpenWidth>1</WindowOpenWidth><WindowOpenHeight>1</WindowOpenHeight>"
                                    "</EXECONFIG>"},
      {"not well-formed", Config("Not Shown", "2").substr(10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTempFile book(BookWithConfig(c.config));
    TRunningBook running(book.Path());
    EXPECT_EQ(running.Title(), "Foliant");
    EXPECT_TRUE(running.Centred(765, 541));
  }
}

TEST(Book, ACaptionOutsideTheCodePageShowsItsDefaultCharacter) {
  CPINFO cp{};
  ASSERT_TRUE(GetCPInfo(CP_ACP, &cp));
  if (cp.MaxCharSize > 1) GTEST_SKIP() << "a multi-byte ANSI code page holds the test's characters";
  TTempFile book(BookWithConfig(Config("Book \xE4\xB8\xAD", "1", "640", "480")));
  TRunningBook running(book.Path());
  EXPECT_EQ(running.Title(), std::string("Book ") + static_cast<char>(cp.DefaultChar[0]));
}

TEST(Book, EscMaximisesWithAnOrdinaryFrame) {
  for (const char* mode : {"1", "3"}) {
    SCOPED_TRACE(std::string("mode ") + mode);
    TTempFile book(BookWithConfig(Config("Esc", mode, "640", "480")));
    TRunningBook running(book.Path());
    running.Type('A', 'a');
    EXPECT_EQ(running.Zoomed(), std::string(mode) == "3") << "another key changes nothing";
    running.Type(VK_ESCAPE, 27);
    EXPECT_TRUE(running.MaximisedWithFrame());
    EXPECT_EQ(running.Style(), WS_OVERLAPPEDWINDOW);
  }
}

// Log files: one book in a fresh folder per case.
TEST(BookLog, ABareNameLandsBesideTheBookWithTheStartUpLines) {
  TTempFile book(BookWithConfig(Config("Logged", "1", "640", "480")));
  const fs::path log = book.FsPath().parent_path() / "book.log";
  {
    TRunningBook running(book.Path(), "-d -Fbook.log");
    EXPECT_EQ(running.Title(), "Logged");
  }
  const std::regex lines(R"(\d{4}-\d\d-\d\d \d\d(.)\d\d\1\d\d: ConfigFileName:ExeConfig\.xml\r\n)"
                         R"(\d{4}-\d\d-\d\d \d\d.\d\d.\d\d: Loading book\.swf\.\.\.\r\n)"
                         // The movie control then binds the book from the payload.
                         R"(\d{4}-\d\d-\d\d \d\d.\d\d.\d\d: File URL:Furl=<exe>book\.swf\r\n)"
                         R"(\d{4}-\d\d-\d\d \d\d.\d\d.\d\d: Player loading  file from exe ,\[book\.swf\]\r\n)"
                         R"(\d{4}-\d\d-\d\d \d\d.\d\d.\d\d: Player loading  file from exe ,stream is ok\.\.\r\n)");
  const std::string text = foliant::testing::ReadWholeFile(log);
  EXPECT_TRUE(std::regex_match(text, lines)) << text;
}

TEST(BookLog, NothingIsWrittenWithoutBothSwitches) {
  for (const char* args : {"", "-D", "-Fbook.log", "-D -F"}) {
    SCOPED_TRACE(args);
    TTempFile book(BookWithConfig(Config("Quiet", "1", "640", "480")));
    { TRunningBook running(book.Path(), args); }
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(book.FsPath().parent_path())) {
      (void)entry;
      ++files;
    }
    EXPECT_EQ(files, 1u) << "only the book itself";
  }
}

TEST(BookLog, AQuotedNameWithABlankGetsItsFolderMade) {
  TTempFile book(BookWithConfig(Config("Logged", "1", "640", "480")));
  const fs::path log = book.FsPath().parent_path() / "My Logs" / "deeper" / "a.log";
  { TRunningBook running(book.Path(), "-D \"-F" + log.string() + "\""); }
  EXPECT_NE(foliant::testing::ReadWholeFile(log).find(": Loading book.swf...\r\n"), std::string::npos);
}

TEST(BookLog, OldLfLinesComeBackWithCrLf) {
  TTempFile book(BookWithConfig(Config("Logged", "1", "640", "480")));
  const fs::path log = book.FsPath().parent_path() / "old.log";
  foliant::testing::WriteWholeFile(log, "old one\nold two\n");
  { TRunningBook running(book.Path(), "-D -F" + log.string()); }
  const std::string text = foliant::testing::ReadWholeFile(log);
  EXPECT_EQ(text.rfind("old one\r\nold two\r\n", 0), 0u) << text;
  EXPECT_NE(text.find(": ConfigFileName:ExeConfig.xml\r\n"), std::string::npos);
}

TEST(BookLog, ALockedLogOrAnUnmakeableFolderLeavesStartUpAlone) {
  TTempFile book(BookWithConfig(Config("Still Configured", "1", "640", "480")));
  const fs::path log = book.FsPath().parent_path() / "locked.log";
  foliant::testing::WriteWholeFile(log, "kept\r\n");
  HANDLE held = CreateFileA(log.string().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  {
    TRunningBook running(book.Path(), "-D -F" + log.string());
    EXPECT_EQ(running.Title(), "Still Configured");
    EXPECT_TRUE(running.Centred(640, 480));
  }
  CloseHandle(held);
  EXPECT_EQ(foliant::testing::ReadWholeFile(log), "kept\r\n");

  const DWORD drives = GetLogicalDrives();
  char letter = 0;
  for (char c = 'Y'; c > 'D'; --c)
    if (!(drives & (1u << (c - 'A')))) letter = c;
  ASSERT_NE(letter, 0);
  TRunningBook running(book.Path(), std::string("-D -F") + letter + ":\\nowhere\\a.log");
  EXPECT_EQ(running.Title(), "Still Configured");
  EXPECT_TRUE(running.Centred(640, 480));
}

// ---- The movie control ------------------------------------------------------

TEST(RunningBookWithControl, CreatesActivatesLoadsAndReleasesTheControlInOrder) {
  if (!MovieControlRegistered()) GTEST_SKIP() << "no movie control in this prefix";
  TTempFile book(BookWithConfig(Config("Traced", "1", "640", "480")), "traced.exe");
  const fs::path trace = book.FsPath().parent_path() / "control-trace.txt";
  // The control writes every call the player makes to it into this file.
  SetEnvironmentVariableA("FOLIANT_STANDIN_TRACE", trace.string().c_str());
  {
    TRunningBook running(book.Path());
    EXPECT_EQ(running.Title(), "Traced");
    EXPECT_TRUE(running.Centred(640, 480));
  }
  SetEnvironmentVariableA("FOLIANT_STANDIN_TRACE", nullptr);

  const std::string text = foliant::testing::ReadWholeFile(trace);
  EXPECT_TRUE(InOrder(TextLines(text),
                      {
                          "IOleObject::GetMiscStatus 1",
                          "IOleObject::SetClientSite site",
                          "IPersistStreamInit::InitNew",
                          "IConnectionPoint::Advise IPropertyNotifySink",
                          "IConnectionPoint::Advise EventInterface",
                          "IShockwaveFlash::PropertyPut 133 bstr:\"Transparent\"",
                          "IOleObject::DoVerb -5 site 0 null (0,0,192,192)",
                          "IOleInPlaceObjectWindowless::OnWindowMessage 0x7 0x0 0x0",
                          "IShockwaveFlash::FlashVersion",
                          "IShockwaveFlash::LoadMovie i4:0 bstr:\"http://book.foliant.invalid/book.swf\"",
                          "IOleObject::Close 1",
                          "IConnectionPoint::Unadvise EventInterface 1",
                          "IConnectionPoint::Unadvise IPropertyNotifySink 1",
                          "IOleObject::SetClientSite null",
                      }))
      << text;
}

// ---- Input through the system's queue ---------------------------------------

// The trace file's lines so far; none while the file does not exist yet.
std::vector<std::string> TraceLines(const fs::path& trace) { return TextLines(testing::ReadShared(trace)); }

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A visible popup menu window of the process, if one shows.
HWND VisibleMenuOf(DWORD pid) { return VisibleWindowOf(pid, "#32768"); }

std::string Hex(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", value);
  return text;
}

std::string WindowMessageLine(UINT message, WPARAM wParam, int x, int y) {
  return "IOleInPlaceObjectWindowless::OnWindowMessage " + Hex(message) + " " + Hex(wParam) + " " +
         Hex(static_cast<unsigned long long>(static_cast<DWORD>(MAKELPARAM(x, y))));
}

// The player fills the panel that fills the main window's client area; the
// panel's raised bevel, one pixel wide, insets the player by one pixel.
constexpr POINT kPlayerInClientArea{1, 1};

// A book with the control, its calls traced to a file beside it, and its
// window in front and in place: the control has been given its movie.
class TTracedBook {
 public:
  explicit TTracedBook(const std::string& name)
      : FBook(BookWithConfig(Config("Input", "1", "640", "480")), name + ".exe"),
        FTrace(FBook.FsPath().parent_path() / (name + "-trace.txt")) {
    SetEnvironmentVariableA("FOLIANT_STANDIN_TRACE", FTrace.string().c_str());
    FRunning = std::make_unique<TRunningBook>(FBook.Path());
    SetEnvironmentVariableA("FOLIANT_STANDIN_TRACE", nullptr);
    FLoaded = WaitFor([&] {
      for (const std::string& line : Lines())
        if (line.rfind("IShockwaveFlash::LoadMovie ", 0) == 0) return true;
      return false;
    });
    SetForegroundWindow(FRunning->Window());
  }

  bool Loaded() const { return FLoaded; }
  TRunningBook& Running() { return *FRunning; }
  std::vector<std::string> Lines() const { return TraceLines(FTrace); }
  DWORD Pid() const {
    DWORD pid = 0;
    GetWindowThreadProcessId(FRunning->Window(), &pid);
    return pid;
  }
  // Puts the cursor on this point of the main window's client area; whether
  // it got there with a window of the book under it.
  bool PointAt(POINT client) {
    POINT screen = client;
    ClientToScreen(FRunning->Window(), &screen);
    if (!SetCursorPos(screen.x, screen.y)) return false;
    DWORD pid = 0;
    GetWindowThreadProcessId(WindowFromPoint(screen), &pid);
    return pid == Pid();
  }

 private:
  TTempFile FBook;
  fs::path FTrace;
  std::unique_ptr<TRunningBook> FRunning;
  bool FLoaded = false;
};

// Button presses and releases through the system's input queue (SendInput,
// which Wine routes to the window under the cursor like real hardware
// input), at the cursor's place, as a user's mouse gives them.
bool SendButtons(std::initializer_list<DWORD> flags) {
  std::vector<INPUT> inputs;
  for (DWORD f : flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = f;
    inputs.push_back(in);
  }
  return SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

TEST(RunningBookWithControl, AClickThroughTheInputQueueReachesTheControlInPlayerCoordinates) {
  if (!MovieControlRegistered()) GTEST_SKIP() << "no movie control in this prefix";
  TTracedBook book("clicked");
  ASSERT_TRUE(book.Loaded()) << "the control never got its movie";
  for (const POINT at : {POINT{120, 90}, POINT{7, 300}}) {
    SCOPED_TRACE("client point " + std::to_string(at.x) + "," + std::to_string(at.y));
    ASSERT_TRUE(book.PointAt(at)) << "the book's window is not under the cursor";
    ASSERT_TRUE(SendButtons({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}));
    const int x = at.x - kPlayerInClientArea.x, y = at.y - kPlayerInClientArea.y;
    const std::string down = WindowMessageLine(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    const std::string up = WindowMessageLine(WM_LBUTTONUP, 0, x, y);
    EXPECT_TRUE(WaitFor([&] { return InOrder(book.Lines(), {down, up}); }))
        << "expected\n" << down << "\n" << up << "\nin\n" << Joined(book.Lines());
  }
}

// The main window's player keeps the control's own context menu away: the
// control never sees the right press, so it shows no menu; the release
// still reaches it.
TEST(RunningBookWithControl, ARightPressThroughTheInputQueueNeitherReachesTheControlNorShowsAMenu) {
  if (!MovieControlRegistered()) GTEST_SKIP() << "no movie control in this prefix";
  TTracedBook book("right-pressed");
  ASSERT_TRUE(book.Loaded()) << "the control never got its movie";
  const POINT at{200, 150};
  ASSERT_TRUE(book.PointAt(at)) << "the book's window is not under the cursor";
  ASSERT_TRUE(SendButtons({MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP}));
  const int x = at.x - kPlayerInClientArea.x, y = at.y - kPlayerInClientArea.y;
  const std::string up = WindowMessageLine(WM_RBUTTONUP, 0, x, y);
  HWND menu = nullptr;
  // A menu's modal loop would swallow the release, so the wait ends on
  // whichever comes first.
  const bool released = WaitFor([&] {
    menu = VisibleMenuOf(book.Pid());
    return menu || Contains(book.Lines(), up);
  });
  EXPECT_EQ(menu, nullptr) << "a popup menu showed";
  if (menu) PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(released && Contains(book.Lines(), up)) << "the release never reached the control:\n"
                                                      << Joined(book.Lines());
  const std::vector<std::string> lines = book.Lines();
  const std::string press = "IOleInPlaceObjectWindowless::OnWindowMessage " + Hex(WM_RBUTTONDOWN) + " ";
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.rfind(press, 0) == 0; }))
      << "the control saw the right press:\n" << Joined(lines);
  EXPECT_EQ(VisibleMenuOf(book.Pid()), nullptr);
}

// ---- Pixels on the screen --------------------------------------------------

// A PNG of one colour, made here: RGB, 8 bits, no filter.
std::string SolidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  auto be32 = [](std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(char(uint8_t(v >> s)));
  };
  auto chunk = [&](std::string& out, const char* kind, const std::string& data) {
    be32(out, uint32_t(data.size()));
    const std::string body = std::string(kind, 4) + data;
    out += body;
    be32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
  };
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) raw += {char(r), char(g), char(b)};
  }
  uLongf size = compressBound(uLong(raw.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           uLong(raw.size()));
  packed.resize(size);
  std::string header;
  be32(header, uint32_t(width));
  be32(header, uint32_t(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);
  std::string png("\x89PNG\r\n\x1A\n", 8);
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", {});
  return png;
}

// What the user sees, read back from the screen: the player draws the
// control's content over the panel, so where the (transparent) movie draws
// nothing the panel's face shows, around the player the panel's raised
// bevel, and where the movie's picture lies the picture.
TEST(RunningBookWithControl, TheScreenShowsThePanelWhereTheMovieIsTransparentAndTheMovieWhereItDraws) {
  if (!MovieControlRegistered()) GTEST_SKIP() << "no movie control in this prefix";
  constexpr int kStageWidth = 200, kStageHeight = 100, kPictureWidth = 40, kPictureHeight = 30;
  constexpr COLORREF kPictureColour = RGB(0, 0, 0xFF);
  standin::swf::testing::MovieRecipe recipe;
  recipe.Width = kStageWidth;
  recipe.Height = kStageHeight;
  recipe.Background = std::vector<uint8_t>{0x10, 0x80, 0x30};  // must not show: the player is transparent
  recipe.GetUrls = {{"pages/page1.png", "_level1"}};  // found in the payload under this whole name
  const standin::swf::testing::Bytes movie = standin::swf::testing::MovieBytes(recipe);
  TTempFile book(Book({{"book.swf", std::string(movie.begin(), movie.end())},
                       {"pages/page1.png", SolidPng(kPictureWidth, kPictureHeight, 0, 0, 0xFF)},
                       {"ExeConfig.xml", Config("Pixels", "1", "640", "480")}}),
                 "pixels.exe");
  TRunningBook running(book.Path());
  const HWND window = running.Window();
  SetForegroundWindow(window);
  BringWindowToTop(window);

  RECT client{};
  ASSERT_TRUE(GetClientRect(window, &client));
  const int width = client.right, height = client.bottom;
  ASSERT_GT(width, 100);
  ASSERT_GT(height, 100);
  // The control's object rectangle is the player, inside the bevel.
  const standin::swf::StageLayout layout = standin::swf::FitStage(
      {0, 0, width - 2 * kPlayerInClientArea.x, height - 2 * kPlayerInClientArea.y}, kStageWidth, kStageHeight);
  ASSERT_GT(layout.Scale, 0);
  auto inClient = [&](int stageX, int stageY) {
    const standin::swf::StageRect r = layout.Map(stageX, stageY, 1, 1);
    return POINT{(r.Left + r.Right) / 2 + kPlayerInClientArea.x, (r.Top + r.Bottom) / 2 + kPlayerInClientArea.y};
  };
  const POINT pictureCentre = inClient(kPictureWidth / 2, kPictureHeight / 2);
  ASSERT_TRUE(WaitFor([&] { return ScreenPixel(window, pictureCentre) == kPictureColour; }))
      << "the picture never showed; at its centre the screen shows "
      << ColourText(ScreenPixel(window, pictureCentre));

  const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                 shadow = GetSysColor(COLOR_BTNSHADOW);
  ASSERT_NE(face, kPictureColour);
  const struct {
    const char* what;
    POINT at;
    COLORREF expect;
  } points[] = {
      {"picture, near its top-left corner", inClient(2, 2), kPictureColour},
      {"picture, near its bottom-right corner", inClient(kPictureWidth - 3, kPictureHeight - 3), kPictureColour},
      {"stage right of the picture", inClient(kPictureWidth + 3, kPictureHeight / 2), face},
      {"stage below the picture", inClient(kPictureWidth / 2, kPictureHeight + 3), face},
      {"stage, far corner", inClient(kStageWidth - 3, kStageHeight - 3), face},
      {"bevel, top edge", POINT{width / 2, 0}, light},
      {"bevel, left edge", POINT{0, height / 2}, light},
      {"bevel, bottom edge", POINT{width / 2, height - 1}, shadow},
      {"bevel, right edge", POINT{width - 1, height / 2}, shadow},
      {"inside the bevel at the bottom", POINT{width / 2, height - 2}, face},
      {"inside the bevel at the right", POINT{width - 2, height / 2}, face},
  };
  for (const auto& p : points) {
    const COLORREF seen = ScreenPixel(window, p.at);
    EXPECT_EQ(seen, p.expect) << p.what << " at client " << p.at.x << "," << p.at.y << ": expected "
                              << ColourText(p.expect) << ", the screen shows " << ColourText(seen);
  }
}

// Run in a prefix where the control is not registered: the player has no
// control, and the book still opens its window.
TEST(RunningBookWithoutControl, StillOpensItsWindow) {
  if (MovieControlRegistered()) GTEST_SKIP() << "the movie control is registered in this prefix";
  TTempFile book(BookWithConfig(Config("No Control Here", "1", "640", "480")), "bare.exe");
  TRunningBook running(book.Path());
  EXPECT_EQ(running.Title(), "No Control Here");
  EXPECT_TRUE(IsWindowVisible(running.Window()));
}

// Pixels near the window text colour: the notice's letters, smoothed or not.
size_t TextPixels(const std::vector<COLORREF>& pixels) {
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  return size_t(std::count_if(pixels.begin(), pixels.end(), [&](COLORREF c) {
    return std::abs(GetRValue(c) - GetRValue(text)) + std::abs(GetGValue(c) - GetGValue(text)) +
               std::abs(GetBValue(c) - GetBValue(text)) < 96;
  }));
}

// The player's area in the client rectangle: inside the panel's bevel.
RECT PlayerArea(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return RECT{kPlayerInClientArea.x, kPlayerInClientArea.y, client.right - kPlayerInClientArea.x,
              client.bottom - kPlayerInClientArea.y};
}

// Where the control cannot be created (no class registered: the bare
// prefix; a control that will not start: the stand-in told to refuse), the
// player's area says what the book needs in the window's colours, and the
// debug log names the class and the error. The window still opens as
// configured.
TEST(RunningBookWithoutControl, ItsAreaSaysWhatTheBookNeedsAndTheLogSaysWhy) {
  const bool registered = MovieControlRegistered();
  // CLASS_E_CLASSNOTAVAILABLE from the refusing stand-in, REGDB_E_CLASSNOTREG without one.
  const std::string error = registered ? "0x80040111" : "0x80040154";
  if (registered) SetEnvironmentVariableW(L"FOLIANT_STANDIN_FAIL", L"IClassFactory::CreateInstance");
  const TScopeGuard unset([] { SetEnvironmentVariableW(L"FOLIANT_STANDIN_FAIL", nullptr); });
  TTempFile book(BookWithConfig(Config("No Control Here", "1", "640", "480")), "nocontrol.exe");
  const fs::path log = book.FsPath().parent_path() / "nocontrol.log";
  {
    TRunningBook running(book.Path(), "-D -F" + log.string());
    const HWND window = running.Window();
    SetForegroundWindow(window);
    BringWindowToTop(window);
    EXPECT_TRUE(running.Centred(640, 480));
    const RECT area = PlayerArea(window);
    const int width = area.right - area.left, height = area.bottom - area.top;
    std::vector<COLORREF> pixels;
    ASSERT_TRUE(WaitFor([&] {
      pixels = ScreenPixels(window, area);
      return TextPixels(pixels) > 300;
    })) << "no text in the player's area: " << TextPixels(pixels) << " text-coloured pixels";
    // The text stands in the middle of an area of the window's colour.
    const COLORREF back = GetSysColor(COLOR_WINDOW);
    for (const POINT p : {POINT{2, 2}, POINT{width - 3, 2}, POINT{2, height - 3}, POINT{width - 3, height - 3},
                          POINT{width / 2, 8}, POINT{width / 2, height - 9}})
      EXPECT_EQ(ColourText(pixels[size_t(p.y) * width + p.x]), ColourText(back)) << "at " << p.x << "," << p.y;
    std::vector<COLORREF> band(pixels.begin() + size_t(height / 3) * width,
                               pixels.begin() + size_t(2 * height / 3) * width);
    EXPECT_EQ(TextPixels(band), TextPixels(pixels)) << "text outside the middle third";
  }
  const std::string text = foliant::testing::ReadWholeFile(log);
  EXPECT_THAT(text, ::testing::ContainsRegex(R"(: Control \{D27CDB6E-AE6D-11CF-96B8-444553540000\} not created: HRESULT )" +
                                             error + R"( \(.+\)\r\n)"));
  EXPECT_THAT(text, ::testing::HasSubstr("Loading book.swf...")) << "start-up went on";
}

// With the control, nothing of the notice shows and the log has no such line.
TEST(RunningBookWithControl, ShowsNoNotice) {
  if (!MovieControlRegistered()) GTEST_SKIP() << "no movie control in this prefix";
  TTempFile book(BookWithConfig(Config("Control Here", "1", "640", "480")), "control.exe");
  const fs::path log = book.FsPath().parent_path() / "control.log";
  {
    TRunningBook running(book.Path(), "-D -F" + log.string());
    const HWND window = running.Window();
    SetForegroundWindow(window);
    BringWindowToTop(window);
    const RECT area = PlayerArea(window);
    const POINT centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    // The (transparent) control shows the panel's face once painted.
    ASSERT_TRUE(WaitFor([&] { return ScreenPixel(window, centre) == GetSysColor(COLOR_BTNFACE); }));
    EXPECT_EQ(TextPixels(ScreenPixels(window, area)), 0u);
  }
  EXPECT_THAT(foliant::testing::ReadWholeFile(log), ::testing::Not(::testing::HasSubstr("not created")));
}

}  // namespace
}  // namespace foliant::app
