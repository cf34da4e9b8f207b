// The sample book as a reader meets it: sample/book made into a book by
// this tree's foliant-pack with this tree's player (its web reader
// included), started under Wine with the movie control registered (the
// shell tests' prefix) or missing (the bare prefix). sample_book_test.sh
// runs it instead on the book the native foliant-pack made, named in
// FOLIANT_SAMPLE_BOOK, with FOLIANT_SAMPLE_TRACE naming where the control's
// record of the run is left (it compares the 32-bit and the 64-bit player's
// records).
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/testing/MadeBook.h"
#include "app/testing/NoticeWindows.h"
#include "app/testing/RecordingBrowser.h"
#include "app/testing/RunningBook.h"
#include "base/AppPath.h"
#include "base/testing/ChildProcess.h"
#include "base/testing/FileContents.h"
#include "standin/swf/StageLayout.h"
#include "ui/testing/Screen.h"
#include "ui/testing/WindowWatch.h"

namespace foliant::app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The program's bitness is the player's: both come from the same tree.
constexpr const char* kBits = sizeof(void*) == 8 ? "64-bit" : "32-bit";

std::string Environment(const char* name) {
  char value[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableA(name, value, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::string(value, n) : std::string();
}

// What the book's ExeConfig.xml says, read from the sample's folder (through
// Wine's Z: drive) independently of the player's own reading.
struct TSampleConfig {
  std::string Caption;
  int Width = 0, Height = 0;
};

TSampleConfig SampleConfig() {
  const std::string xml = foliant::testing::ReadWholeFile(std::string("Z:") + FOLIANT_SAMPLE_BOOK_DIR +
                                                          "/ExeConfig.xml");
  auto element = [&](const std::string& name) {
    std::smatch m;
    if (!std::regex_search(xml, m, std::regex("<" + name + ">([^<]*)</" + name + ">")))
      throw std::runtime_error("ExeConfig.xml has no " + name);
    return m[1].str();
  };
  TSampleConfig config;
  config.Caption = element("ExeCaption");
  if (element("WindowOpenMode") != "1") throw std::runtime_error("the sample no longer opens at a fixed size");
  config.Width = std::stoi(element("WindowOpenWidth"));
  config.Height = std::stoi(element("WindowOpenHeight"));
  return config;
}

// The sample's movie loads its page (600 x 400) at the stage's top left; the
// stage is 760 x 500 (tools/sample/make_sample_book.py).
constexpr int kStageWidth = 760, kStageHeight = 500;
constexpr COLORREF kTitleBar = RGB(0xB0, 0x3A, 0x2E), kPaper = RGB(0xFB, 0xF5, 0xE6);

using testing::InOrder;
using testing::MovieControlRegistered;
using testing::ReadShared;
using testing::TextLines;
using testing::TRunningBook;
using ui::testing::ColourText;
using ui::testing::ScreenPixel;
using ui::testing::WaitFor;
using ui::testing::WindowText;

class SampleBook : public ::testing::Test {
 protected:
  void SetUp() override {
    FBook = Environment("FOLIANT_SAMPLE_BOOK");
    if (FBook.empty()) {
      // Made once by this tree's foliant-pack, removed when the program ends.
      static const testing::TMadeBook made(FOLIANT_TREE_PACK, FOLIANT_SAMPLE_BOOK_DIR, "sample-book.exe");
      FBook = made.Path();
    }
    FFolder = fs::path(FBook).parent_path();
  }

  std::string FBook;
  fs::path FFolder;
};

// The window as ExeConfig.xml says, the movie bound from the payload and
// its page drawn where the stage puts it, the control let go on closing.
TEST_F(SampleBook, OpensItsWindowAndPlaysItsMovieWithTheControl) {
  if (!MovieControlRegistered()) GTEST_SKIP() << "no movie control in this prefix";
  const TSampleConfig config = SampleConfig();
  const fs::path log = FFolder / "with-control.log";
  std::string trace = Environment("FOLIANT_SAMPLE_TRACE");
  if (trace.empty()) trace = (FFolder / "with-control-trace.txt").string();
  fs::remove(log);
  fs::remove(trace);
  SetEnvironmentVariableA("FOLIANT_STANDIN_TRACE", trace.c_str());
  // The pointer away from where the window opens: no mouse message reaches
  // the control by chance, so the record holds the player's calls alone.
  SetCursorPos(0, 0);
  {
    TRunningBook running(FBook, "-D \"-F" + log.string() + "\"");
    SetEnvironmentVariableA("FOLIANT_STANDIN_TRACE", nullptr);
    const HWND window = running.Window();
    EXPECT_EQ(WindowText(window), config.Caption);
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, config.Width);
    EXPECT_EQ(r.bottom - r.top, config.Height);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION, WS_CAPTION);

    // The player fills the client area inside the panel's one-pixel bevel.
    RECT client{};
    GetClientRect(window, &client);
    const standin::swf::StageLayout layout =
        standin::swf::FitStage({0, 0, client.right - 2, client.bottom - 2}, kStageWidth, kStageHeight);
    ASSERT_GT(layout.Scale, 0);
    auto at = [&](int x, int y) {
      const standin::swf::StageRect s = layout.Map(x, y, 1, 1);
      return POINT{(s.Left + s.Right) / 2 + 1, (s.Top + s.Bottom) / 2 + 1};
    };
    ASSERT_TRUE(WaitFor([&] { return ScreenPixel(window, at(300, 30)) == kTitleBar; }))
        << "the page never showed; its title bar shows " << ColourText(ScreenPixel(window, at(300, 30)));
    // The transparent movie leaves the panel's face around the page.
    const struct {
      const char* what;
      POINT at;
      COLORREF expect;
    } points[] = {
        {"the page's paper below the text", at(300, 390), kPaper},
        {"the stage right of the page", at(680, 200), GetSysColor(COLOR_BTNFACE)},
        {"the stage below the page", at(300, 460), GetSysColor(COLOR_BTNFACE)},
    };
    for (const auto& p : points)
      EXPECT_EQ(ColourText(ScreenPixel(window, p.at)), ColourText(p.expect)) << p.what;
    EXPECT_TRUE(running.Close()) << "closing the window did not end the book";
  }

  // Both files came from the book's payload: its movie, then the page the movie asked for.
  const std::vector<std::string> logLines = TextLines(ReadShared(log));
  std::vector<std::string> served;
  const std::string loading = ": Player loading  file from exe ,";
  for (const std::string& line : logLines) {
    const size_t at = line.find(loading);
    if (at != std::string::npos) served.push_back(line.substr(at + loading.size()));
  }
  EXPECT_THAT(served, ::testing::ElementsAre("[book.swf]", "stream is ok..", "[pages/page1.png]", "stream is ok.."))
      << ReadShared(log);
  EXPECT_TRUE(InOrder(TextLines(ReadShared(trace)),
                      {
                          "IOleObject::SetClientSite site",
                          "IShockwaveFlash::LoadMovie i4:0 bstr:\"http://book.foliant.invalid/book.swf\"",
                          "IOleObject::Close 1",
                          "IOleObject::SetClientSite null",
                      }))
      << ReadShared(trace);
}

// Where the control is missing, the book opens its web reader, and its
// window says which control the book needs and where the book went.
TEST_F(SampleBook, WithoutTheControlTheNoticeNamesTheControlOfItsBitness) {
  if (MovieControlRegistered()) GTEST_SKIP() << "the movie control is registered in this prefix";
  const TSampleConfig config = SampleConfig();
  testing::TRecordingBrowser browser;
  TRunningBook running(FBook, "");
  ASSERT_TRUE(WaitFor([&] { return browser.Addresses().size() == 1; })) << "the book opened no page";
  ShowWindow(running.Window(), SW_RESTORE);
  EXPECT_EQ(WindowText(running.Window()), config.Caption);
  testing::TNoticeWindows notice;
  ASSERT_TRUE(WaitFor([&] {
    notice = testing::NoticeOf(running.Window());
    return notice.Text != nullptr && notice.Button != nullptr;
  })) << "no notice with a button shows";
  EXPECT_THAT(WindowText(notice.Text),
              HasSubstr(std::string("Flash Player ActiveX control, which is not installed for ") + kBits +
                        " programs"));
  EXPECT_THAT(WindowText(notice.Text), HasSubstr("This book is open in your web browser at\r\n" +
                                                 browser.Addresses()[0]));
  EXPECT_EQ(WindowText(notice.Button), testing::kNoticeButtonCaption);
  EXPECT_TRUE(running.Close());
}

}  // namespace
}  // namespace foliant::app
