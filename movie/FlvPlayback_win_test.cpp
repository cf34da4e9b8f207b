// In a program that carries no volume movie: a level that needs it raises
// to its writer, one that goes to a playing video does not.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "movie/FlashPlayer.h"
#include "movie/FlvPlayback.h"
#include "standin/testing/StandinCalls.h"
#include "ui/Form.h"

namespace foliant::movie {
namespace {

class NoVolumeMovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    FForm = new ui::TForm(nullptr);
    FPlayer = new TovFlashPlayer(FForm);
    FPlayer->SetParent(FForm);
  }
  void TearDown() override {
    // The form goes before OleUninitialize, because COM objects must be released while OLE is
    // still initialised on this thread.
    delete FForm;
    OleUninitialize();
  }

  bool LoadedIntoLayer1() {
    // Searching backwards from position 0 matches a prefix only, and the space after the 1 keeps a
    // layer such as 10 from matching.
    for (const std::string& call : standin::RecordedCalls(standin::TestInterfaceOf(FPlayer->ControlInterface()).Get()))
      if (call.rfind("IShockwaveFlash::LoadMovie i4:1 ", 0) == 0) return true;
    return false;
  }

  ui::TForm* FForm = nullptr;
  TovFlashPlayer* FPlayer = nullptr;
};

TEST_F(NoVolumeMovieTest, AVolumeMovieThatIsMissingRaises) {
  try {
    LoadVolumeMovie();
    ADD_FAILURE() << "a volume movie was found";
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource SETVOLUME not found");
  }
  FPlayer->LoadMovie(0, L"book.swf");
  EXPECT_THROW(FPlayer->SetVolume(40), EResNotFound);
  // The exception does not roll the setting back: 40 still reads back, and so does the flag set
  // below.
  EXPECT_EQ(FPlayer->Volume(), 40) << "the level is kept";
  EXPECT_THROW(FPlayer->SetVolumeControl(true), EResNotFound);
  EXPECT_TRUE(FPlayer->VolumeControl());
  EXPECT_FALSE(LoadedIntoLayer1());

  // The resource is still missing, but with an FLV clip in layer 0 the same two setters do not
  // need it, so neither may raise.
  FPlayer->LoadMovie(0, L"clip.flv");
  EXPECT_NO_THROW(FPlayer->SetVolume(30));
  EXPECT_NO_THROW(FPlayer->SetVolumeControl(true));
}

}  // namespace
}  // namespace foliant::movie
