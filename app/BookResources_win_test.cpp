// The player's own icon, and a book's own icon and version texts, as the
// system reads them: the book made by this tree's foliant-pack from this
// tree's player with an icon of three sizes (a PNG-compressed 256 among
// them, its cover green where the player's is blue) and version texts,
// read with the resource, icon and version functions, its checksum checked
// as the system computes it, and started under Wine with the movie control.
#include <windows.h>
// After windows.h, which they need.
#include <imagehlp.h>
#include <winver.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/testing/MadeBook.h"
#include "app/testing/RunningBook.h"
#include "base/AppPath.h"
#include "base/testing/ChildProcess.h"
#include "base/testing/FileContents.h"
#include "ui/Form.h"
#include "ui/testing/Screen.h"
#include "ui/testing/WindowWatch.h"

namespace foliant::app {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::ReadShared;
using testing::TRunningBook;
using ui::testing::WindowText;

constexpr COLORREF kPlayerCover = RGB(43, 76, 126), kBookCover = RGB(0x2E, 0x7D, 0x32);
constexpr const char* kCaption = "Foliant Sample Book";  // sample/book/ExeConfig.xml

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A program's resources, loaded as data.
class TResources {
 public:
  explicit TResources(const std::string& path)
      : FModule(LoadLibraryExW(Wide(path).c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
    if (!FModule) throw std::runtime_error("cannot load " + path + " as data");
  }
  ~TResources() { FreeLibrary(FModule); }
  TResources(const TResources&) = delete;
  TResources& operator=(const TResources&) = delete;

  std::string Resource(LPCWSTR name, LPCWSTR type) const {
    HRSRC found = FindResourceW(FModule, name, type);
    if (!found) return {};
    const void* bytes = LockResource(LoadResource(FModule, found));
    return bytes ? std::string(static_cast<const char*>(bytes), SizeofResource(FModule, found)) : std::string();
  }

  // The icon groups' ids, in the order Explorer meets them.
  std::vector<uintptr_t> GroupIds() const {
    std::vector<uintptr_t> ids;
    EnumResourceNamesW(
        FModule, MAKEINTRESOURCEW(14),
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR p) CALLBACK -> BOOL {
          reinterpret_cast<std::vector<uintptr_t>*>(p)->push_back(reinterpret_cast<uintptr_t>(name));
          return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&ids));
    return ids;
  }

  // The sizes the group lists, each as its width.
  std::vector<int> GroupSizes() const {
    const std::string group = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));
    std::vector<int> sizes;
    if (group.size() < 6) return sizes;
    const int count = static_cast<uint8_t>(group[4]) | static_cast<uint8_t>(group[5]) << 8;
    for (int i = 0; i < count && 6 + 14 * (i + 1) <= static_cast<int>(group.size()); ++i) {
      const int width = static_cast<uint8_t>(group[6 + 14 * i]);
      sizes.push_back(width ? width : 256);
    }
    return sizes;
  }

  // The group's image of that size made into an icon as the shell makes it.
  HICON IconOfSize(int size) const {
    std::string group = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));
    if (group.empty()) return nullptr;
    const int id = LookupIconIdFromDirectoryEx(reinterpret_cast<PBYTE>(group.data()), TRUE, size, size,
                                               LR_DEFAULTCOLOR);
    std::string image = Resource(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));
    if (image.empty()) return nullptr;
    return CreateIconFromResourceEx(reinterpret_cast<PBYTE>(image.data()), static_cast<DWORD>(image.size()), TRUE,
                                    0x00030000, size, size, LR_DEFAULTCOLOR);
  }

  HMODULE Module() const { return FModule; }

 private:
  HMODULE FModule;
};

// The icon's width and its colour at a point on the cover (the middle,
// a little below the title plate).
struct TIconLook {
  int Width = 0;
  COLORREF Cover = 0;
  int CoverAlpha = 0;
};

TIconLook Look(HICON icon) {
  TIconLook look;
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return look;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  const int w = bitmap.bmWidth, h = bitmap.bmHeight;
  look.Width = w;
  BITMAPINFO bi = ui::testing::TopDownBitmapInfo(w, h);
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, info.hbmColor, 0, h, pixels.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  const uint8_t* p = &pixels[(static_cast<size_t>(h) * 62 / 100 * w + w / 2) * 4];
  look.Cover = RGB(p[2], p[1], p[0]);
  look.CoverAlpha = p[3];
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return look;
}

std::wstring VersionText(const std::vector<char>& block, const std::wstring& name) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), (L"\\StringFileInfo\\040904B0\\" + name).c_str(), &value, &length) || !value)
    return L"(none)";
  return std::wstring(static_cast<const wchar_t*>(value), length ? length - 1 : 0);
}

// The player's image part of a book: up to the end of its last section,
// or of the symbol table's strings after it, which hold the long section
// names (the debug link's).
size_t ImageSize(const std::string& file) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(file.data());
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(file.data() + dos->e_lfanew);
  const auto* section = IMAGE_FIRST_SECTION(nt);
  size_t end = 0;
  for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i)
    end = std::max<size_t>(end, section[i].PointerToRawData + section[i].SizeOfRawData);
  if (const DWORD symbols = nt->FileHeader.PointerToSymbolTable) {
    const size_t strings = size_t(symbols) + 18 * size_t(nt->FileHeader.NumberOfSymbols);
    DWORD stringsSize = 0;
    std::memcpy(&stringsSize, file.data() + strings, 4);
    end = std::max(end, strings + size_t(stringsSize));
  }
  return end;
}

// The icon a window says it shows in its caption and the taskbar.
HICON WindowIcon(HWND window, WPARAM kind) {
  DWORD_PTR icon = 0;
  SendMessageTimeoutA(window, WM_GETICON, kind, 0, SMTO_NORMAL, 5000, &icon);
  return reinterpret_cast<HICON>(icon);
}

// The sample book with the green icon and version texts, made once by this
// tree's foliant-pack.
const testing::TMadeBook& Book() {
  static const testing::TMadeBook made(FOLIANT_TREE_PACK, FOLIANT_SAMPLE_BOOK_DIR, "Own Book.exe",
                                       "--icon \"Z:" FOLIANT_TEST_BOOK_ICON "\" --version 1.2.3.4"
                                       " --company \"Example Books\" --copyright \"(c) 2026 Example\"");
  return made;
}

TEST(PlayerIcon, ThePlayerCarriesItsIconInFourSizesAsItsFirstGroup) {
  const TResources player(GetAppDirFile("foliant.exe"));
  EXPECT_THAT(player.GroupIds(), ElementsAre(1u));
  EXPECT_THAT(player.GroupSizes(), ElementsAre(16, 32, 48, 256));
  for (int size : {16, 32, 48, 256}) {
    const HICON icon = player.IconOfSize(size);
    const TIconLook look = Look(icon);
    EXPECT_EQ(look.Width, size) << size;
    EXPECT_EQ(look.Cover, kPlayerCover) << size;
    EXPECT_EQ(look.CoverAlpha, 255) << size;
    if (icon) DestroyIcon(icon);
  }
}

// A form of ours shows the program's icon (this program carries the
// player's icon resources too): in its class, big and small, and as the
// icons the window says it shows in its caption and the taskbar.
TEST(PlayerIcon, AFormShowsTheProgramsIcon) {
  ui::TForm form(nullptr, "TIconProbeForm");
  ASSERT_NE(form.Handle(), nullptr);
  const auto classIcon = reinterpret_cast<HICON>(GetClassLongPtrA(form.Handle(), GCLP_HICON));
  const auto classSmall = reinterpret_cast<HICON>(GetClassLongPtrA(form.Handle(), GCLP_HICONSM));
  EXPECT_EQ(Look(classIcon).Cover, kPlayerCover);
  EXPECT_EQ(Look(classIcon).Width, GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(Look(classSmall).Width, GetSystemMetrics(SM_CXSMICON));
  EXPECT_EQ(Look(WindowIcon(form.Handle(), ICON_BIG)).Cover, kPlayerCover);
  EXPECT_EQ(Look(WindowIcon(form.Handle(), ICON_SMALL)).Width, GetSystemMetrics(SM_CXSMICON));
}

TEST(BookResources, TheBookCarriesItsOwnIconInPlaceOfThePlayers) {
  const TResources book(Book().Path());
  EXPECT_THAT(book.GroupIds(), ElementsAre(1u));
  EXPECT_THAT(book.GroupSizes(), ElementsAre(16, 32, 256));
  for (int size : {16, 32, 256}) {
    const HICON icon = book.IconOfSize(size);
    const TIconLook look = Look(icon);
    EXPECT_EQ(look.Width, size) << size;
    EXPECT_EQ(look.Cover, kBookCover) << size;
    if (icon) DestroyIcon(icon);
  }
  // As a window loads it, by the group's id.
  const auto icon = static_cast<HICON>(LoadImageW(book.Module(), MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
  EXPECT_EQ(Look(icon).Cover, kBookCover);
  if (icon) DestroyIcon(icon);
  // The player's movies are still there.
  EXPECT_FALSE(book.Resource(L"FLVPLAYBACK", MAKEINTRESOURCEW(10)).empty());
}

// The sample book made with no options: it names itself all the same.
const testing::TMadeBook& PlainBook() {
  static const testing::TMadeBook made(FOLIANT_TREE_PACK, FOLIANT_SAMPLE_BOOK_DIR, "Plain Book.exe", "");
  return made;
}

// What Explorer shows for a book, read as it reads it: the book's own
// texts, whether the author gave them or not; the player is named only in
// the comment.
TEST(BookResources, TheBookCarriesItsVersionTexts) {
  const std::wstring caption = Wide(kCaption);
  const struct {
    const char* what;
    const testing::TMadeBook& book;
    DWORD versionMS, versionLS;
    std::vector<std::pair<std::wstring, std::wstring>> texts;
  } cases[] = {
      {"texts given",
       Book(),
       0x00010002u,
       0x00030004u,
       {{L"CompanyName", L"Example Books"},
        {L"LegalCopyright", L"(c) 2026 Example"},
        {L"FileDescription", caption},
        {L"ProductName", caption},
        {L"FileVersion", L"1.2.3.4"},
        {L"ProductVersion", L"1.2.3.4"},
        {L"OriginalFilename", L"Own Book.exe"},
        {L"InternalName", L"Own Book.exe"},
        {L"Comments", L"Foliant book player"}}},
      {"no options",
       PlainBook(),
       0x00010000u,
       0x00000000u,
       {{L"CompanyName", L"(none)"},
        {L"FileDescription", caption},
        {L"ProductName", caption},
        {L"FileVersion", L"1.0.0.0"},
        {L"OriginalFilename", L"Plain Book.exe"},
        {L"InternalName", L"Plain Book.exe"},
        {L"Comments", L"Foliant book player"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring path = Wide(c.book.Path());
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, c.versionMS);
    EXPECT_EQ(fixed->dwFileVersionLS, c.versionLS);
    EXPECT_EQ(fixed->dwProductVersionMS, c.versionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, c.versionLS);
    for (const auto& [name, value] : c.texts)
      EXPECT_EQ(VersionText(block, name), value) << std::string(name.begin(), name.end());
  }
}

// The header's checksum is the system's for the whole book, payload and all.
TEST(BookResources, TheChecksumIsTheSystems) {
  const std::string file = foliant::testing::ReadWholeFile(Book().Path());
  ASSERT_GT(ImageSize(file), 0u);
  // The system sums whole words: past an odd end it reads one byte more,
  // which in a mapped file is zero.
  std::string mapped = file + std::string(1, '\0');
  DWORD headerSum = 0, checkSum = 0;
  ASSERT_TRUE(CheckSumMappedFile(mapped.data(), static_cast<DWORD>(file.size()), &headerSum, &checkSum));
  EXPECT_EQ(headerSum, checkSum);
  EXPECT_NE(checkSum, 0u);
}

// The book still opens: its caption, its movie served from the payload.
// (Wine answers no icon for another process's window, so the windows'
// icons are checked in this program's own form above.)
TEST(BookResources, TheBookOpensWithTheControl) {
  if (!testing::MovieControlRegistered()) GTEST_SKIP() << "no movie control in this prefix";
  const fs::path log = Book().Folder() / "run.log";
  {
    TRunningBook running(Book().Path(), "-D \"-F" + log.string() + "\"");
    EXPECT_EQ(WindowText(running.Window()), kCaption);
    EXPECT_TRUE(ui::testing::WaitFor([&] { return ReadShared(log).find("[pages/page1.png]") != std::string::npos; }))
        << ReadShared(log);
    EXPECT_TRUE(running.Close());
  }
  const std::string text = ReadShared(log);
  EXPECT_THAT(text, HasSubstr("Player loading  file from exe ,[book.swf]"));
  EXPECT_THAT(text, HasSubstr("stream is ok.."));
}

}  // namespace
}  // namespace foliant::app
