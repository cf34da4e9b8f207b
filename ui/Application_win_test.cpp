// The application's message loop and its standard exception handling.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/testing/Probe.h"

namespace foliant::ui {
namespace {

// '7' gets a stop because digits lie above '.' in ASCII, and '!' lies below it. An empty message
// stays empty, having no last character to judge.
TEST(ExceptionText, EndsWithAFullStopUnlessItEndsInPunctuation) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Range check error", "Range check error."},
      {"Content Valid failed!", "Content Valid failed!"},
      {"Done.", "Done."},
      {"value 7", "value 7."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExceptionText(std::runtime_error(c.message)), c.shown) << c.message;
}

TEST(Application, AnExceptionInAMessageHandlerIsReportedAndTheLoopGoesOn) {
  TForm form(nullptr);
  auto* probe = new testing::TProbe(&form);
  probe->SetParent(&form);
  probe->SetBounds(0, 0, 50, 50);
  probe->OnMouseMove = [](TObject*, TShiftState, int x, int) {
    if (x == 1) throw std::runtime_error("movie failed");
  };
  std::vector<std::string> reported;
  Application().OnException = [&](TObject* sender, const std::exception& e) {
    EXPECT_EQ(sender, &Application());
    reported.push_back(e.what());
  };
  // Posted to the form, but both points lie within the probe's 50 by 50 area, so the probe gets
  // them. The first makes its handler throw; the second arriving shows that the loop went on.
  PostMessageA(form.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
  PostMessageA(form.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  Application().ProcessMessages();
  // The handler refers to a local of this test while the application outlives it, so it must be
  // taken off before the test ends.
  Application().OnException = nullptr;
  EXPECT_EQ(reported, std::vector<std::string>{"movie failed"});
  EXPECT_EQ(probe->Received(WM_MOUSEMOVE).size(), 2u);
}

// Finds the message box by its title from another thread, reads its text
// and presses OK.
TEST(Application, ShowExceptionShowsTheMessageUnderTheApplicationTitle) {
  Application().Title = "Shell Probe";
  // Both threads use this flag, hence atomic; text needs no lock because it is read only after
  // join.
  std::atomic<bool> found{false};
  std::string text;
  std::thread closer([&] {
    // At most 200 rounds of 50 ms, about ten seconds.
    for (int i = 0; i < 200 && !found; ++i) {
      HWND box = FindWindowA("#32770", "Shell Probe");
      if (box) {
        EnumChildWindows(
            box,
            [](HWND child, LPARAM p) CALLBACK -> BOOL {
              char cls[32], buf[256];
              GetClassNameA(child, cls, sizeof cls);
              // The icon is a Static control as well but has no text, so the length test leaves
              // the message alone.
              if (lstrcmpiA(cls, "Static") == 0 && GetWindowTextA(child, buf, sizeof buf) > 0)
                *reinterpret_cast<std::string*>(p) = buf;
              return TRUE;
            },
            reinterpret_cast<LPARAM>(&text));
        found = true;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        break;
      }
      Sleep(50);
    }
  });
  // Blocks until the other thread answers the box, so that thread must be started first.
  Application().ShowException(std::runtime_error("Can not find extent section"));
  closer.join();
  EXPECT_TRUE(found);
  EXPECT_EQ(text, "Can not find extent section.");
}

TEST(Application, ClosingTheMainFormEndsRun) {
  TForm* form = Application().CreateForm<TForm>();
  // Holds only if no earlier form is still the main form, since CreateForm keeps the first.
  ASSERT_EQ(Application().MainForm(), form);
  PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
  Application().Run();  // returns once the main form is closed
  // Nothing clears this flag again, so a later Run in the same process would dispatch no messages.
  EXPECT_TRUE(Application().Terminated());
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  delete form;
  EXPECT_EQ(Application().MainForm(), nullptr);
}

}  // namespace
}  // namespace foliant::ui
