// The builder window driven as an author drives it: a folder opened or
// dropped, keys and clicks through the system's input queue, the book it
// makes read back by the tool's own verify.

#include "tools/pack/builder/BuilderForm_win.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <shlobj.h>

#include <atomic>
#include <thread>

#include "base/Utf8Path.h"
#include "base/testing/FileContents.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/resources/testing/IconFixture.h"
#include "tools/pack/testing/PackRun.h"
#include "ui/Application.h"
#include "ui/testing/Screen.h"
#include "ui/testing/SystemInput.h"
#include "ui/testing/WindowWatch.h"

namespace foliant::pack::builder {
namespace {

namespace fs = std::filesystem;
using foliant::testing::ReadWholeFile;
using foliant::testing::WriteWholeFile;

std::string TextOf(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Utf8FromPath(fs::path(text));
}

// Dispatches the form's messages until Done holds or the time is up.
template <class Condition>
bool PumpUntil(Condition Done, int Milliseconds = 30000) {
  return ui::testing::WaitFor(
      [&] {
        ui::Application().ProcessMessages();
        return Done();
      },
      Milliseconds);
}

using ui::testing::ClickOn;
using ui::testing::PressKey;

// A real drop's handle: DROPFILES and the wide name, doubly ended.
HDROP DropOf(const fs::path& folder) {
  const std::wstring name = folder.wstring();
  const size_t bytes = sizeof(DROPFILES) + (name.size() + 2) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::copy(name.begin(), name.end(), reinterpret_cast<wchar_t*>(drop + 1));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// A scratch folder holding the tool's folder (a player beside it: any
// Windows program serves, this test's own) and a book folder with the
// sample book's movie; the form on screen, with that tool folder.
class BuilderFormTest : public ::testing::Test {
 public:
  void SetUp() override {
    FRoot = pack::testing::FreshTestFolder("builder-test");
    fs::create_directories(FRoot / "tool");
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    fs::copy_file(self, FRoot / "tool" / "foliant32.exe");
    FBook = FRoot / "My Book";
    fs::create_directories(FBook / "pages");
    fs::copy_file(std::string("Z:") + FOLIANT_SAMPLE_BOOK_DIR + "/book.swf", FBook / "book.swf");
    WriteWholeFile(FBook / "ExeConfig.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- mine -->\n<ExeConfig>\n"
                   "  <ExeCaption>Old</ExeCaption>\n  <WindowOpenMode>2</WindowOpenMode>\n</ExeConfig>\n");
    WriteWholeFile(FBook / "pages" / "p1.png", "page one");
    FForm = new TBuilderForm(nullptr);
    FForm->SetToolDir(FRoot / "tool");
    FForm->Show();
    FWindows = FForm->Windows();
  }
  void TearDown() override {
    delete FForm;
    fs::remove_all(FRoot);
  }

  // The window in front, ready for keys.
  bool Forward() {
    return PumpUntil([&] {
      if (GetForegroundWindow() != FForm->Handle()) SetForegroundWindow(FForm->Handle());
      return GetForegroundWindow() == FForm->Handle();
    });
  }
  // The files the scratch folder holds beside the tool and the book folder.
  std::vector<std::string> Beside() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(FRoot))
      if (entry.path().filename() != "tool" && entry.path() != FBook) names.push_back(Utf8FromPath(entry.path().filename()));
    return names;
  }

  fs::path FRoot, FBook;
  TBuilderForm* FForm = nullptr;
  TBuilderForm::TWindows FWindows{};
};

// --window FOLDER opens it; the author edits the caption and presses Enter
// in it: the settings go into ExeConfig.xml (the rest of it kept) and the
// book made beside the folder verifies. Put on the web then writes the
// folder's web edition beside it; Tab walks the fields.
TEST_F(BuilderFormTest, EnterInAFieldMakesTheBookAndItVerifies) {
  FForm->OpenFolder(FBook);
  EXPECT_EQ(TextOf(FWindows.Folder), Utf8FromPath(FBook));
  EXPECT_EQ(TextOf(FWindows.Caption), "Old");
  ASSERT_TRUE(Forward());
  SetFocus(FWindows.Caption);
  SetWindowTextW(FWindows.Caption, L"A book of mine");
  ASSERT_TRUE(PressKey(VK_RETURN));
  ASSERT_TRUE(PumpUntil([&] { return TextOf(FWindows.Status).starts_with("Made "); })) << TextOf(FWindows.Status);
  const fs::path book = FRoot / "My Book.exe";
  EXPECT_NE(TextOf(FWindows.Status).find(Utf8FromPath(book)), std::string::npos);
  EXPECT_NO_THROW(VerifyBook(book));
  int items = 0;
  ListBook(book, [&](const TListedEntry& entry) { items += entry.Index ? 1 : 0; });
  EXPECT_EQ(items, 3);
  EXPECT_EQ(ReadWholeFile(FBook / "ExeConfig.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- mine -->\n<ExeConfig>\n"
            "  <ExeCaption>A book of mine</ExeCaption>\n  <WindowOpenMode>2</WindowOpenMode>\n</ExeConfig>\n");
  EXPECT_TRUE(IsWindowEnabled(FWindows.Open));

  ASSERT_TRUE(ClickOn(FWindows.Web));
  ASSERT_TRUE(PumpUntil([&] { return TextOf(FWindows.Status).starts_with("The web edition is in "); }))
      << TextOf(FWindows.Status) << "\n" << TextOf(FWindows.Findings);
  EXPECT_TRUE(fs::is_regular_file(FRoot / "My Book-web" / "index.html"));
  EXPECT_EQ(ReadWholeFile(FRoot / "My Book-web" / "book" / "pages" / "p1.png"), "page one");

  // Tab walks on from a field to the next, and back with Shift.
  ASSERT_TRUE(Forward());
  SetFocus(FWindows.Caption);
  ASSERT_TRUE(PressKey(VK_TAB));
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() != FWindows.Caption && IsChild(FForm->Handle(), GetFocus()); }));
  INPUT shiftTab[4] = {};
  for (INPUT& in : shiftTab) in.type = INPUT_KEYBOARD;
  shiftTab[0].ki.wVk = shiftTab[3].ki.wVk = VK_SHIFT;
  shiftTab[1].ki.wVk = shiftTab[2].ki.wVk = VK_TAB;
  shiftTab[2].ki.dwFlags = shiftTab[3].ki.dwFlags = KEYEVENTF_KEYUP;
  ASSERT_EQ(SendInput(4, shiftTab, sizeof(INPUT)), 4u);
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == FWindows.Caption; }));
}

// A folder dropped on the window opens in it, its icon in the preview; a
// folder without a movie is refused in the window, naming it, and Enter
// then makes nothing.
TEST_F(BuilderFormTest, ADroppedFolderOpensAndAnEmptyOneIsRefused) {
  WriteWholeFile(FBook / "book.ico", resources::testing::MakeIconFile({{48, false}}));
  PostMessageW(FForm->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(FBook)), 0);
  ASSERT_TRUE(PumpUntil([&] { return TextOf(FWindows.Folder) == Utf8FromPath(FBook); }));
  EXPECT_EQ(TextOf(FWindows.Icon), Utf8FromPath(FBook / "book.ico"));
  const RECT preview = FForm->IconPreviewBounds();
  const POINT middle{(preview.left + preview.right) / 2, (preview.top + preview.bottom) / 2};
  EXPECT_TRUE(PumpUntil([&] { return ui::testing::ScreenPixel(FForm->Handle(), middle) != GetSysColor(COLOR_BTNFACE); }))
      << "the icon shows in the preview";

  fs::create_directories(FRoot / "Empty");
  PostMessageW(FForm->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(FRoot / "Empty")), 0);
  ASSERT_TRUE(PumpUntil([&] { return TextOf(FWindows.Folder) == Utf8FromPath(FRoot / "Empty"); }));
  const std::string findings = TextOf(FWindows.Findings);
  EXPECT_TRUE(findings.starts_with("error: ")) << findings;
  EXPECT_NE(findings.find("book.swf"), std::string::npos) << findings;
  ASSERT_TRUE(Forward());
  ASSERT_TRUE(PressKey(VK_RETURN));
  ASSERT_TRUE(PumpUntil([&] { return TextOf(FWindows.Status).starts_with("The book was not made"); }))
      << TextOf(FWindows.Status);
  EXPECT_EQ(Beside(), std::vector<std::string>{"Empty"});
}

// Without an icon of its own the book carries its player's, and the preview
// shows that: the chosen player's, none where that player is missing.
TEST_F(BuilderFormTest, ThePreviewShowsThePlayersIconWhenTheBookHasNone) {
  fs::copy_file(std::string("Z:") + FOLIANT_PLAYER, FRoot / "tool" / "foliant32.exe",
                fs::copy_options::overwrite_existing);
  PostMessageW(FForm->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(FBook)), 0);
  ASSERT_TRUE(PumpUntil([&] { return TextOf(FWindows.Folder) == Utf8FromPath(FBook); }));
  EXPECT_EQ(TextOf(FWindows.Icon), "");
  const RECT preview = FForm->IconPreviewBounds();
  const POINT middle{(preview.left + preview.right) / 2, (preview.top + preview.bottom) / 2};
  const auto drawn = [&] { return ui::testing::ScreenPixel(FForm->Handle(), middle) != GetSysColor(COLOR_BTNFACE); };
  EXPECT_TRUE(PumpUntil(drawn)) << "the 32-bit player's icon shows";
  // The 64-bit player, chosen with the arrow key, which the tool's folder
  // lacks: no icon to show.
  ASSERT_TRUE(Forward());
  SetFocus(FWindows.Player);
  ASSERT_TRUE(PressKey(VK_DOWN));
  EXPECT_TRUE(PumpUntil([&] { return SendMessageW(FWindows.Player, CB_GETCURSEL, 0, 0) == 1; }));
  EXPECT_TRUE(PumpUntil([&] { return !drawn(); })) << "no icon for a missing player";
}

// Choose... opens the system's folder dialog; the folder typed into it and
// taken with Enter opens in the window.
TEST_F(BuilderFormTest, AFolderChosenInTheSystemsDialogOpens) {
  const DWORD self = GetCurrentProcessId();
  std::atomic<bool> typed{false};
  // The dialog is modal: it is answered from another thread, as the author
  // would, while the form's thread waits in it.
  std::thread author([&] {
    HWND dialog = nullptr;
    ui::testing::WaitFor([&] { return (dialog = ui::testing::VisibleWindowOf(self, "#32770")) != nullptr; });
    if (!dialog) return;
    HWND name = nullptr;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM found) CALLBACK -> BOOL {
          if (ui::testing::ClassOf(child) != "Edit" || !IsWindowVisible(child)) return TRUE;
          *reinterpret_cast<HWND*>(found) = child;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&name));
    if (name) {
      SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(FBook.wstring().c_str()));
      typed = true;
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
    // A dialog still open would hold the form's thread for ever.
    if (!ui::testing::WaitFor([&] { return !IsWindow(dialog); }, 10000)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  ASSERT_TRUE(Forward());
  ASSERT_TRUE(ClickOn(FWindows.ChooseFolder));
  const bool opened = PumpUntil([&] { return TextOf(FWindows.Folder) == Utf8FromPath(FBook); });
  author.join();
  EXPECT_TRUE(typed) << "no folder dialog with a name box showed";
  EXPECT_TRUE(opened) << TextOf(FWindows.Folder);
  EXPECT_EQ(TextOf(FWindows.Caption), "Old");
}

// A large folder: Make book shows how far it has got; Cancel stops it and
// nothing is left beside the folder.
TEST_F(BuilderFormTest, CancelStopsTheBookAndLeavesNothing) {
  {
    // 512 MB that the file system keeps as a hole: quick to make, long to copy.
    HANDLE big = CreateFileW((FBook / "pages" / "big.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(big, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = 512LL << 20;
    SetFilePointerEx(big, size, nullptr, FILE_BEGIN);
    SetEndOfFile(big);
    CloseHandle(big);
  }
  FForm->OpenFolder(FBook);
  ASSERT_TRUE(Forward());
  ASSERT_TRUE(ClickOn(FWindows.Make));
  ASSERT_TRUE(PumpUntil([&] { return TextOf(FWindows.Status).find("% of its files copied") != std::string::npos; }))
      << TextOf(FWindows.Status);
  EXPECT_TRUE(IsWindowEnabled(FWindows.Cancel));
  EXPECT_FALSE(IsWindowEnabled(FWindows.Make));
  EXPECT_TRUE(IsWindowVisible(FWindows.Progress));
  EXPECT_TRUE(PumpUntil([&] { return SendMessageW(FWindows.Progress, PBM_GETPOS, 0, 0) > 0; })) << "the bar moves";
  ASSERT_TRUE(ClickOn(FWindows.Cancel));
  ASSERT_TRUE(PumpUntil([&] { return TextOf(FWindows.Status).starts_with("Cancelled: no book was made"); }))
      << TextOf(FWindows.Status);
  EXPECT_EQ(Beside(), std::vector<std::string>{});
  EXPECT_FALSE(IsWindowEnabled(FWindows.Open));
  EXPECT_FALSE(IsWindowVisible(FWindows.Progress));
}

}  // namespace
}  // namespace foliant::pack::builder
