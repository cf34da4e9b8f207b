// The player against the stand-in control: creation order, loading by name,
// its published properties on the live control, and the movie's commands
// reaching the application from the message loop.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/AnsiText.h"
#include "flashhost/OleErrors.h"
#include "movie/CommandHandler.h"
#include "movie/FlashPlayer.h"
#include "movie/list/FlashList.h"
#include "movie/list/FlashListStreaming.h"
#include "standin/testing/StandinCalls.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace foliant::movie {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// What a self-replacing handler saw (see InstallSelfReplacing). Kept outside
// the handler: it reads them even when its own captures were destroyed.
std::vector<std::wstring> gSeen;
// Holds the first handler's captured string without owning it, so it expires when the last copy of
// that handler goes. That makes the loss of the captures something the test can ask about.
std::weak_ptr<const std::wstring> gCapture;

// Puts into `slot` a handler that assigns another in its own place, then
// uses what it captured.
template <class Handler>
void InstallSelfReplacing(Handler* slot) {
  // Once this function returns, the string is owned only by the handler in the slot and by copies
  // made of it. If this local lived on, the weak pointer could not report that the handler was
  // destroyed.
  auto capture = std::make_shared<const std::wstring>(L"first");
  gCapture = capture;
  *slot = [slot, capture](auto&&...) {
    *slot = [](auto&&...) { gSeen.push_back(L"second"); };
    // The assignment above destroys the handler stored in the slot. The capture can still be read
    // only when the relay is running a copy, so the global weak pointer is asked first; reading
    // the capture after its closure was gone would be undefined behaviour.
    gSeen.push_back(gCapture.expired() ? L"its captures were destroyed" : *capture);
  };
}

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // OLE must be up on this thread before a player is made, because the player's constructor
    // already creates and activates its control.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    FForm = new ui::TForm(nullptr);
    FForm->SetBounds(0, 0, 640, 480);
  }
  void TearDown() override {
    // The form goes before OleUninitialize, so that COM objects held by what it owns can be
    // released while OLE is still running.
    delete FForm;
    // Environment variables belong to the whole process, so a value left here would also steer the
    // players of the next test. Passing null removes the variable.
    SetEnvironmentVariableW(L"FOLIANT_STANDIN_MAJOR", nullptr);
    SetEnvironmentVariableW(L"FOLIANT_STANDIN_FAIL", nullptr);
    OleUninitialize();
  }

  // Makes a player owned by the form. The control is created, given its window mode and activated
  // inside the constructor, and the parent is set only after that. Tests that need the player's
  // end at a definite moment delete it themselves.
  TovFlashPlayer* MakePlayer() {
    auto* player = new TovFlashPlayer(FForm);
    player->SetParent(FForm);
    return player;
  }

  // Goes through ControlInterface, which fetches the control's main interface on first use and
  // then keeps it. The pointer returned is a reference of its own, so a test can still question
  // the control after its player was deleted.
  static Microsoft::WRL::ComPtr<standin::IStandinTest> TestOf(TovFlashPlayer& player) {
    return standin::TestInterfaceOf(player.ControlInterface());
  }
  static std::vector<std::string> Calls(standin::IStandinTest* test) { return standin::RecordedCalls(test, false); }

  // Raises the movie's command event with the command first and its arguments second, the order in
  // which the player's relay reads them with WideArg(a, 0) and WideArg(a, 1).
  static void FireCommand(standin::IStandinTest* test, const wchar_t* command, const wchar_t* args) {
    VARIANT pair[2] = {};
    V_VT(&pair[0]) = VT_BSTR;
    V_BSTR(&pair[0]) = SysAllocString(command);
    V_VT(&pair[1]) = VT_BSTR;
    V_BSTR(&pair[1]) = SysAllocString(args);
    test->FireEvent(150, pair, 2);
    // The strings can be freed now although delivery comes later: the relay runs during FireEvent,
    // and FSCommandHook has copied both texts into the player before it posts.
    VariantClear(&pair[0]);
    VariantClear(&pair[1]);
  }

  ui::TForm* FForm = nullptr;
};

TEST_F(PlayerTest, WindowModeIsTheFirstPropertyThenTheControlIsActivated) {
  TovFlashPlayer* player = MakePlayer();
  const std::vector<std::string> calls = Calls(TestOf(*player).Get());
  // This put is written by the constructor, between CreateControl and ActivateControl. The test
  // looks up its place in the record and compares positions, so other host traffic in between does
  // not matter.
  const auto put = std::find(calls.begin(), calls.end(), "IShockwaveFlash::PropertyPut 133 bstr:\"Transparent\"");
  const auto initNew = std::find(calls.begin(), calls.end(), "IPersistStreamInit::InitNew");
  const auto verb = std::find_if(calls.begin(), calls.end(),
                                 [](const std::string& l) { return l.rfind("IOleObject::DoVerb -5", 0) == 0; });
  ASSERT_NE(put, calls.end()) << ::testing::PrintToString(calls);
  ASSERT_NE(verb, calls.end()) << ::testing::PrintToString(calls);
  // A missing InitNew fails here too: its iterator would then be the end of the record, which is
  // not before the put.
  EXPECT_LT(initNew, put);
  EXPECT_LT(put, verb);
  // Nothing may touch the control's main interface before the window mode is written, since the
  // constructor relies on that put being the first property traffic, the one that connects the
  // control.
  for (auto it = calls.begin(); it != put; ++it) EXPECT_THAT(*it, ::testing::Not(HasSubstr("IShockwaveFlash::")));
  EXPECT_TRUE(player->ControlAvailable());
}

TEST_F(PlayerTest, LoadsNamesUnderTheVirtualBase) {
  struct Case {
    const wchar_t* major;
    const wchar_t* name;
    std::string url;
  };
  // A name counts as absolute when it holds ":/", and only a major version below 10 gets it
  // unchanged. So "C:/books/intro.swf" stays as it is for 9 but goes under the base for 10, while
  // "C:\books\intro.swf" has no ":/" and goes under the base even for 9.
  const Case cases[] = {
      {L"10", L"book.swf", "http://book.foliant.invalid/book.swf"},
      {L"9", L"book.swf", "http://book.foliant.invalid/book.swf"},
      {L"9", L"C:/books/intro.swf", "C:/books/intro.swf"},
      {L"10", L"C:/books/intro.swf", "http://book.foliant.invalid/C:/books/intro.swf"},
      // the record writes a backslash doubled
      {L"9", L"C:\\books\\intro.swf", "http://book.foliant.invalid/C:\\\\books\\\\intro.swf"},
  };
  for (const Case& c : cases) {
    // The version is set before the player is made, so the control is created with it already in
    // place. Each case therefore uses a new player.
    SetEnvironmentVariableW(L"FOLIANT_STANDIN_MAJOR", c.major);
    TovFlashPlayer* player = MakePlayer();
    auto test = TestOf(*player);
    // Drops the traffic of creation and activation, so that the version query is the first entry
    // and the load the second.
    test->ClearCalls();
    player->LoadMovie(0, c.name);
    const std::vector<std::string> calls = Calls(test.Get());
    // At least two, not exactly two: LoadMovie ends by setting the bounds again, which may add
    // host calls to the record.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "IShockwaveFlash::FlashVersion");
    EXPECT_EQ(calls[1], "IShockwaveFlash::LoadMovie i4:0 bstr:\"" + c.url + "\"");
    EXPECT_EQ(player->Movie(), c.name);
    delete player;
  }
}

TEST_F(PlayerTest, ControlFailuresReachTheCaller) {
  TovFlashPlayer* player = MakePlayer();
  auto test = TestOf(*player);
  test->FailCall(L"IShockwaveFlash::LoadMovie", DISPID_UNKNOWN, E_ACCESSDENIED, nullptr);
  EXPECT_THROW(player->LoadMovie(0, L"book.swf"), flashhost::EOleSysError);
  // LoadMovie stores the name only after the control has accepted the load, so a load that throws
  // leaves the former name, here the empty one of a new player.
  EXPECT_EQ(player->Movie(), L"");
  // With DISP_E_EXCEPTION the control supplies a text of its own, and CallMethod passes the filled
  // EXCEPINFO on, so the exception carries that text. The failure above had only a result code and
  // arrives as EOleSysError.
  test->FailCall(L"IShockwaveFlash::SetVariable", DISPID_UNKNOWN, DISP_E_EXCEPTION, L"no such variable");
  try {
    player->SetVariable(L"flv.volume", L"40");
    ADD_FAILURE() << "no exception";
  } catch (const flashhost::EOleException& e) {
    EXPECT_STREQ(e.what(), "no such variable");
  }
  test->ClearFailures();
  test->ClearCalls();
  player->SetVariable(L"flv.volume", L"40");
  // The record shows the name before the value. CallMethod is given them in this declared order
  // and reverses them for Invoke, which takes arguments last first; without the reversal the two
  // would arrive swapped.
  EXPECT_THAT(Calls(test.Get()), ElementsAre("IShockwaveFlash::SetVariable bstr:\"flv.volume\" bstr:\"40\""));
}

TEST_F(PlayerTest, PublishedPropertiesGoToTheLiveControl) {
  TovFlashPlayer* player = MakePlayer();
  auto test = TestOf(*player);
  test->ClearCalls();
  player->SetQuality(2);
  player->SetLoop(false);
  player->SetFrameNum(3);
  player->SetScaleMode(1);
  player->SetAlignMode(5);
  player->SetBackgroundColor(0x102030);
  player->SetPlaying(true);
  player->SetSAlign(TWideString(L"LT"));
  player->SetMenu(false);
  player->SetBase(TWideString(L"http://book.foliant.invalid/"));
  player->SetScale(TWideString(L"ShowAll"));
  player->SetDeviceFont(true);
  player->SetEmbedMovie(false);
  player->SetBGColor(TWideString(L"#FFFFFF"));
  player->SetQuality2(TWideString(L"High"));
  player->SetSWRemote(TWideString(L"x"));
  player->SetFlashVars(TWideString());
  player->SetAllowScriptAccess(TWideString(L"always"));
  player->SetMovieData(TWideString(L"data"));
  player->SetSeamlessTabbing(true);
  // ElementsAre also fixes the order and allows no further call, so each setter causes exactly one
  // put. A true value travels as -1, the COM form of true; 0x102030 is written in decimal as
  // 1056816; and the empty FlashVars text is a null string.
  EXPECT_THAT(Calls(test.Get()),
              ElementsAre("IShockwaveFlash::PropertyPut 105 i4:2", "IShockwaveFlash::PropertyPut 106 bool:0",
                          "IShockwaveFlash::PropertyPut 107 i4:3", "IShockwaveFlash::PropertyPut 120 i4:1",
                          "IShockwaveFlash::PropertyPut 121 i4:5", "IShockwaveFlash::PropertyPut 123 i4:1056816",
                          "IShockwaveFlash::PropertyPut 125 bool:-1", "IShockwaveFlash::PropertyPut 134 bstr:\"LT\"",
                          "IShockwaveFlash::PropertyPut 135 bool:0",
                          "IShockwaveFlash::PropertyPut 136 bstr:\"http://book.foliant.invalid/\"",
                          "IShockwaveFlash::PropertyPut 137 bstr:\"ShowAll\"", "IShockwaveFlash::PropertyPut 138 bool:-1",
                          "IShockwaveFlash::PropertyPut 139 bool:0", "IShockwaveFlash::PropertyPut 140 bstr:\"#FFFFFF\"",
                          "IShockwaveFlash::PropertyPut 141 bstr:\"High\"", "IShockwaveFlash::PropertyPut 159 bstr:\"x\"",
                          "IShockwaveFlash::PropertyPut 170 bstr:null",
                          "IShockwaveFlash::PropertyPut 171 bstr:\"always\"",
                          "IShockwaveFlash::PropertyPut 190 bstr:\"data\"", "IShockwaveFlash::PropertyPut 192 bool:-1"));
  // The player keeps no copy of these values, so each getter asks the control again. The null
  // string written for FlashVars comes back as empty text.
  EXPECT_EQ(player->Quality(), 2);
  EXPECT_FALSE(player->Loop());
  EXPECT_EQ(player->BackgroundColor(), 0x102030);
  EXPECT_EQ(player->Scale().Str(), L"ShowAll");
  EXPECT_EQ(player->FlashVars().Str(), L"");
  EXPECT_TRUE(player->SeamlessTabbing());
}

TEST_F(PlayerTest, MovieCommandsArriveFromTheMessageLoop) {
  TovFlashPlayer* player = MakePlayer();
  std::vector<std::wstring> delivered;
  player->OnHandleFSCommand = [&](ui::TObject* sender, const std::wstring& command, const std::wstring& args) {
    EXPECT_EQ(sender, player);
    delivered.push_back(command + L"|" + args);
  };
  auto test = TestOf(*player);

  // Raising the event only stores the pair and posts a message, so the handler must not have run
  // when this returns. It runs when ProcessMessages dispatches that message.
  FireCommand(test.Get(), L"fullscreen", L"true");
  EXPECT_TRUE(delivered.empty()) << "not inside the control's event call";
  ui::Application().ProcessMessages();
  EXPECT_THAT(delivered, ElementsAre(L"fullscreen|true"));

  // Two commands before the loop runs: the second pair, then empty strings.
  delivered.clear();
  FireCommand(test.Get(), L"first", L"1");
  FireCommand(test.Get(), L"second", L"2");
  ui::Application().ProcessMessages();
  // Each event posts its own message, but there is one pair of fields. The first message delivers
  // "second" and "2" and empties the fields; the second still calls the handler, now with two
  // empty strings, which the test joins to "|".
  EXPECT_THAT(delivered, ElementsAre(L"second|2", L"|"));
}

// Players are told apart by serial numbers, never by address: a command
// raised by a player that is gone reaches no player made in its place.
TEST_F(PlayerTest, ACommandReachesOnlyThePlayerThatRaisedIt) {
  // Both players are built in the same raw storage, so they surely have the same address. With
  // ordinary allocation that would be left to chance, and the test could pass even if players were
  // told apart by address.
  alignas(TovFlashPlayer) std::byte storage[sizeof(TovFlashPlayer)];
  auto* first = new (storage) TovFlashPlayer(nullptr);
  FireCommand(TestOf(*first).Get(), L"quit", L"");
  // The command raised above is still waiting in the message queue. The destructor takes the first
  // player's serial off the command handler, so when the message is dispatched after the second
  // player exists, its number matches nobody. It is called by name because placement new has no
  // matching delete.
  first->~TovFlashPlayer();
  auto* second = new (storage) TovFlashPlayer(nullptr);
  std::vector<std::wstring> delivered;
  second->OnHandleFSCommand = [&](ui::TObject*, const std::wstring& command, const std::wstring&) {
    delivered.push_back(command);
  };
  ui::Application().ProcessMessages();
  EXPECT_TRUE(delivered.empty());
  FireCommand(TestOf(*second).Get(), L"fullscreen", L"true");
  ui::Application().ProcessMessages();
  EXPECT_THAT(delivered, ElementsAre(L"fullscreen"));
  second->~TovFlashPlayer();
}

TEST_F(PlayerTest, APlayerWhoseConstructionFailsIsNotRegistered) {
  // Building into known storage gives the test the address at which the player would have lived,
  // even though the constructor throws and returns no pointer.
  alignas(TovFlashPlayer) std::byte storage[sizeof(TovFlashPlayer)];
  // Makes activation fail. ActivateControl runs late in the constructor, just before
  // PlayerCreated, so the exception leaves before the player is registered.
  SetEnvironmentVariableW(L"FOLIANT_STANDIN_FAIL", L"IOleObject::DoVerb");
  try {
    new (storage) TovFlashPlayer(nullptr);
    ADD_FAILURE() << "the player was activated";
    // Reached only if the constructor did not throw. The player then really exists and must be
    // destroyed by hand, or it would stay registered with an address inside a dead stack frame.
    std::launder(reinterpret_cast<TovFlashPlayer*>(storage))->~TovFlashPlayer();
  } catch (const flashhost::EOleError& e) {
    EXPECT_STREQ(e.what(), "OLE control activation failed");
  }
  SetEnvironmentVariableW(L"FOLIANT_STANDIN_FAIL", nullptr);
  // The pointer serves only as an address to look up; no player lives there. After a throwing
  // constructor the player's destructor does not run, so an entry made too early would never have
  // been removed.
  EXPECT_FALSE(TovCommandHandler::Instance().Registered(reinterpret_cast<TovFlashPlayer*>(storage)));
}

// Delivery runs inside the system's dispatch of a message: whatever the
// application's handler raises goes to its exception handling there.
TEST_F(PlayerTest, WhatACommandHandlerRaisesGoesToTheApplication) {
  TovFlashPlayer* player = MakePlayer();
  struct Case {
    const char* what;
    std::function<void()> raise;
    const char* reported;
  };
  // A std::exception is reported with its own text. Something else thrown, here an int, has no
  // text to pass on and reaches OnException as "Unknown exception".
  const Case cases[] = {{"standard exception", [] { throw std::runtime_error("command failed"); }, "command failed"},
                        {"anything else", [] { throw 42; }, "Unknown exception"}};
  std::vector<std::string> reported;
  ui::Application().OnException = [&](ui::TObject*, const std::exception& e) { reported.push_back(e.what()); };
  for (const Case& c : cases) {
    reported.clear();
    player->OnHandleFSCommand = [&](ui::TObject*, const std::wstring&, const std::wstring&) { c.raise(); };
    // The exception must not come out of ProcessMessages, or the test itself would end with it. It
    // is expected in the application's OnException, once for each command.
    FireCommand(TestOf(*player).Get(), L"quit", L"");
    ui::Application().ProcessMessages();
    EXPECT_THAT(reported, ElementsAre(c.reported)) << c.what;
  }
  // The handler refers to a local vector while the application object outlives the test, so it has
  // to be removed before the vector goes.
  ui::Application().OnException = nullptr;
}

TEST_F(PlayerTest, CommandsForAPlayerThatIsGoneAreDropped) {
  TovFlashPlayer* player = MakePlayer();
  bool delivered = false;
  player->OnHandleFSCommand = [&](ui::TObject*, const std::wstring&, const std::wstring&) { delivered = true; };
  FireCommand(TestOf(*player).Get(), L"fullscreen", L"true");
  // The player goes while its command is still queued. Unlike the test with shared storage, no
  // other player follows; the message must simply find no receiver.
  delete player;
  ui::Application().ProcessMessages();
  EXPECT_FALSE(delivered);
}

// The control may call the bind host and raise events until it has let go
// of its site: a player being destroyed still serves the bind, and drops the
// event since its handlers are going.
TEST_F(PlayerTest, TheControlMayCallBackWhileItIsClosed) {
  TovFlashPlayer* player = MakePlayer();
  const std::string movie = "FWS-closing";
  TMemoryStream source;
  source.WriteBuffer(movie.data(), movie.size());
  // Gives the control a stream name that only this player can serve, so the bind made during
  // closing shows whether the player's published streams and binder still work at that point.
  player->LoadMovieFromStream(1, source);
  auto test = TestOf(*player);
  std::string line;
  for (const std::string& call : Calls(test.Get()))
    if (call.rfind("IShockwaveFlash::LoadMovie i4:1 ", 0) == 0) line = call;
  std::smatch m;
  // The match refers to positions inside the line, so the line must stay unchanged until the name
  // has been taken out below.
  ASSERT_TRUE(std::regex_search(line, m, std::regex("bstr:\"([^\"]*)\""))) << line;
  // Prepares the control to bind this name and to raise a ready state event while it is being
  // closed. What came of both is read back after the player is gone.
  ASSERT_EQ(test->CallBackOnClose(std::wstring(m[1].first, m[1].second).c_str(), flash::kReadyStateChange), S_OK);
  bool handled = false;
  player->OnReadyStateChange = [&](ui::TObject*, int) { handled = true; };

  delete player;
  // Both results start as E_PENDING, which is neither expected value, so a callback that was never
  // made would show as a failure.
  HRESULT bind = E_PENDING, event = E_PENDING;
  LONG bytes = 0;
  ASSERT_EQ(test->GetCloseCallBacks(&bind, &bytes, &event), S_OK);
  EXPECT_EQ(bind, S_OK);
  EXPECT_EQ(bytes, static_cast<LONG>(movie.size()));
  // The control sees its event succeed although nobody handled it: once closing has begun,
  // EventSlots returns null and the event is dropped without an error.
  EXPECT_EQ(event, S_OK);
  EXPECT_FALSE(handled);
}

TEST_F(PlayerTest, AHandlerMayReplaceItselfWhileItRuns) {
  TovFlashPlayer* player = MakePlayer();
  auto test = TestOf(*player);
  VARIANT number{};
  V_VT(&number) = VT_I4;
  V_I4(&number) = 4;
  VARIANT request{};
  V_VT(&request) = VT_BSTR;
  V_BSTR(&request) = SysAllocString(L"<invoke/>");
  struct Case {
    const char* what;
    std::function<void()> install;
    std::function<void()> raise;
  };
  // Each of the four handlers is called from a relay of its own, so each needs its own case. The
  // first three run inside FireEvent; the command handler runs only from the message loop, which
  // is why that case also processes messages.
  const Case cases[] = {
      {"ready state", [&] { InstallSelfReplacing(&player->OnReadyStateChange); },
       [&] { test->FireEvent(flash::kReadyStateChange, &number, 1); }},
      {"progress", [&] { InstallSelfReplacing(&player->OnProgress); },
       [&] { test->FireEvent(flash::kProgress, &number, 1); }},
      {"flash call", [&] { InstallSelfReplacing(&player->OnFlashCall); },
       [&] { test->FireEvent(flash::kFlashCall, &request, 1); }},
      {"FSCommand", [&] { InstallSelfReplacing(&player->OnHandleFSCommand); },
       [&] {
         FireCommand(test.Get(), L"quit", L"");
         ui::Application().ProcessMessages();
       }},
  };
  for (const Case& c : cases) {
    gSeen.clear();
    c.install();
    c.raise();
    // The first call runs the original handler, which replaces itself; the second must find the
    // replacement. Expected is "first" then "second". Had a relay run the stored handler instead
    // of a copy, the first entry would tell of destroyed captures.
    c.raise();
    EXPECT_THAT(gSeen, ElementsAre(L"first", L"second")) << c.what;
  }
  VariantClear(&request);
}

TEST_F(PlayerTest, OtherEventsReachTheirHandlers) {
  TovFlashPlayer* player = MakePlayer();
  int state = -1, percent = -1;
  std::wstring request;
  player->OnReadyStateChange = [&](ui::TObject*, int s) { state = s; };
  player->OnProgress = [&](ui::TObject*, int p) { percent = p; };
  player->OnFlashCall = [&](ui::TObject*, const std::wstring& r) { request = r; };
  auto test = TestOf(*player);
  VARIANT value{};
  V_VT(&value) = VT_I4;
  V_I4(&value) = 3;
  // These events are raised by plain numbers, not through the flash constants, so the test also
  // holds the constants in the player's event table to these values. A wrong one would leave its
  // handler uncalled.
  test->FireEvent(-609, &value, 1);
  V_I4(&value) = 75;
  test->FireEvent(1958, &value, 1);
  VARIANT call{};
  V_VT(&call) = VT_BSTR;
  V_BSTR(&call) = SysAllocString(L"<invoke name=\"next\"/>");
  test->FireEvent(197, &call, 1);
  VariantClear(&call);
  EXPECT_EQ(state, 3);
  EXPECT_EQ(percent, 75);
  EXPECT_EQ(request, L"<invoke name=\"next\"/>");
}

// What the control loaded into a layer last, and what it gets when it binds
// that name through the player.
struct TLoaded {
  std::string Url;
  std::string Bytes;
  bool operator==(const TLoaded&) const = default;
};

// Reads the loads from the record and keeps the last one for the layer, then binds that name as
// the control would. Url stays empty when nothing was loaded into the layer since the record was
// cleared; Bytes stays empty when the name cannot be bound.
TLoaded LastLoaded(standin::IStandinTest* test, int layer) {
  TLoaded loaded;
  const std::string prefix = "IShockwaveFlash::LoadMovie i4:" + std::to_string(layer) + " bstr:\"";
  for (const std::string& call : standin::RecordedCalls(test, false))
    if (call.rfind(prefix, 0) == 0) loaded.Url = call.substr(prefix.size(), call.size() - prefix.size() - 1);
  if (loaded.Url.empty()) return loaded;
  ComPtr<IStream> data;
  if (test->BindName(std::wstring(loaded.Url.begin(), loaded.Url.end()).c_str(), &data) != S_OK) return loaded;
  char chunk[256];
  // The end of a stream may be reported as S_FALSE, which still counts as success, so the loop
  // also has to stop when no bytes came.
  ULONG got = 0;
  while (SUCCEEDED(data->Read(chunk, sizeof chunk, &got)) && got) loaded.Bytes.append(chunk, got);
  return loaded;
}

// The shape StreamUrl gives a published movie: the base, "<stream>", an identifier of eight
// uppercase hexadecimal digits, and the extension. regex_match requires the whole name to fit.
const std::regex kStreamUrl("http://book\\.foliant\\.invalid/<stream>[0-9A-F]{8}\\.swf");

// One player on the form, and the stand-in's test interface to its control.
class OnePlayerTest : public PlayerTest {
 protected:
  void SetUp() override {
    // The base runs first because MakePlayer needs both OLE and the form.
    PlayerTest::SetUp();
    FPlayer = MakePlayer();
    FTest = TestOf(*FPlayer);
  }

  TovFlashPlayer* FPlayer = nullptr;
  ComPtr<standin::IStandinTest> FTest;
};

class PlayerListTest : public OnePlayerTest {
 protected:
  void SetUp() override {
    OnePlayerTest::SetUp();
    // Three entries, so the highest index is 2. The middle one has neither name nor movie and
    // stands for an entry that was added but never filled.
    FList = MakeList(FForm, {{"Intro.swf", "FWS-intro"}, {"", ""}, {"Outro.swf", "CWS-outro"}});
  }

  // A list whose entries hold these names and movies, as read from a form.
  static list::TovFlashList* MakeList(ui::TComponent* owner,
                                      const std::vector<std::pair<std::string, std::string>>& entries);

  list::TovFlashList* FList = nullptr;
};

list::TovFlashList* PlayerListTest::MakeList(ui::TComponent* owner,
                                             const std::vector<std::pair<std::string, std::string>>& entries) {
  // Filled, saved as a form stores it, and read back into a list of the form.
  list::TovFlashList filled(nullptr);
  for (const auto& [name, movie] : entries) {
    list::TovFlashStream* entry = filled.Flashs()->Add();
    entry->MovieStream().WriteBuffer(movie.data(), movie.size());
    // An entry without bytes is left without a name as well, so the empty entry goes through
    // saving and reading with nothing set.
    if (!movie.empty()) entry->SetEntryName(name);
  }
  TMemoryStream stored;
  list::SaveFlashList(filled, stored);
  // Saving leaves the position behind the last byte, and reading has to begin at the first.
  stored.SetPosition(0);
  auto* made = new list::TovFlashList(owner);
  list::ReadFlashList(stored, *made);
  return made;
}

TEST_F(PlayerListTest, FlashIndexPlaysTheChosenEntryFromItsStream) {
  struct Case {
    int written;
    int reads;
    std::string movie;  // empty: nothing is played
  };
  // An index past the end is brought down to the last entry, so 7 with three entries becomes 2. A
  // negative one is stored and nothing is loaded. Index 1 does load, but a movie of no bytes.
  const Case cases[] = {
      {0, 0, "FWS-intro"}, {2, 2, "CWS-outro"}, {7, 2, "CWS-outro"}, {-1, -1, ""}, {1, 1, "(an empty movie)"},
  };
  FPlayer->SetFlashList(FList);
  for (const Case& c : cases) {
    FTest->ClearCalls();
    // Gives the player a name to lose. Loading from a stream empties Movie, so a name still
    // present afterwards shows that no stream was played.
    FPlayer->SetMovie(L"named.swf");
    FTest->ClearCalls();
    FPlayer->SetFlashIndex(c.written);
    EXPECT_EQ(FPlayer->FlashIndex(), c.reads) << c.written;
    const TLoaded loaded = LastLoaded(FTest.Get(), 0);
    if (c.movie.empty()) {
      EXPECT_EQ(loaded.Url, "") << c.written;
      EXPECT_EQ(FPlayer->Movie(), L"named.swf");
      continue;
    }
    EXPECT_TRUE(std::regex_match(loaded.Url, kStreamUrl)) << loaded.Url;
    EXPECT_EQ(loaded.Bytes, c.movie == "(an empty movie)" ? "" : c.movie) << c.written;
    EXPECT_EQ(FPlayer->Movie(), L"") << "a movie from a stream has no name";
  }
}

TEST_F(PlayerListTest, WithoutAnEntryToPlayTheIndexIsOnlyKept) {
  list::TovFlashList* empty = MakeList(FForm, {});
  struct Case {
    const char* what;
    list::TovFlashList* list;
    int written;
  };
  // SetFlashIndex stores the value before it looks at the list and returns before limiting it, so
  // 3 stays 3 even for an empty list. Were the limit applied there, Count() - 1 would turn it into
  // -1.
  const Case cases[] = {{"no list", nullptr, 3}, {"empty list", empty, 3}, {"negative index", FList, -2}};
  for (const Case& c : cases) {
    FPlayer->SetFlashList(c.list);
    FTest->ClearCalls();
    FPlayer->SetFlashIndex(c.written);
    EXPECT_EQ(FPlayer->FlashIndex(), c.written) << c.what;
    EXPECT_EQ(LastLoaded(FTest.Get(), 0).Url, "") << c.what;
  }
}

TEST_F(PlayerListTest, MovieLoadsOnlyANewNameAndDropsTheChosenEntry) {
  FPlayer->SetFlashList(FList);
  FPlayer->SetMovie(L"book.swf");
  FPlayer->SetFlashIndex(2);
  FPlayer->SetMovie(L"");  // the name the entry's stream left: nothing happens
  EXPECT_EQ(FPlayer->FlashIndex(), 2);

  // The name is new again, because playing entry 2 had emptied it, so this loads. The repeat below
  // equals the stored name and returns before anything reaches the control.
  FPlayer->SetMovie(L"book.swf");
  FTest->ClearCalls();
  FPlayer->SetMovie(L"book.swf");
  EXPECT_TRUE(Calls(FTest.Get()).empty()) << ::testing::PrintToString(Calls(FTest.Get()));

  FPlayer->SetFlashIndex(0);
  FPlayer->SetMovie(L"pages/next.swf");
  // A new name and a chosen list entry exclude each other: SetMovie sets the index to -1 before it
  // loads the name.
  EXPECT_EQ(FPlayer->FlashIndex(), -1);
  EXPECT_EQ(FPlayer->Movie(), L"pages/next.swf");
  EXPECT_EQ(LastLoaded(FTest.Get(), 0).Url, "http://book.foliant.invalid/pages/next.swf");

  // While the player is being read from its form the name is only stored.
  FTest->ClearCalls();
  FPlayer->BeginLoading();
  FPlayer->SetMovie(L"stored.swf");
  EXPECT_EQ(FPlayer->Movie(), L"stored.swf");
  EXPECT_TRUE(Calls(FTest.Get()).empty()) << ::testing::PrintToString(Calls(FTest.Get()));
  FPlayer->EndLoading();
}

TEST_F(PlayerListTest, AFreedListLeavesTheIndexAndNoneResetsIt) {
  FPlayer->SetFlashList(FList);
  FPlayer->SetFlashIndex(2);
  // The player asked to be told when the list is freed. Its Notification clears only the pointer
  // and does not go through SetFlashList, which would also have set the index to -1.
  delete FList;
  EXPECT_EQ(FPlayer->FlashList(), nullptr);
  EXPECT_EQ(FPlayer->FlashIndex(), 2);
  FTest->ClearCalls();
  FPlayer->SetFlashIndex(0);
  EXPECT_EQ(LastLoaded(FTest.Get(), 0).Url, "");

  list::TovFlashList* other = MakeList(FForm, {{"a.swf", "FWS-a"}});
  FPlayer->SetFlashList(other);
  FPlayer->SetFlashIndex(0);
  // Taking the list away on purpose resets the index, unlike the freeing above, and also ends the
  // request to be told about that list.
  FPlayer->SetFlashList(nullptr);
  EXPECT_EQ(FPlayer->FlashIndex(), -1);
  // No longer told about the list: freeing it leaves the player alone.
  delete other;
  EXPECT_EQ(FPlayer->FlashList(), nullptr);
}

// A list item is served to the movie by the name behind its last "/",
// letter case ignored, and only while the list is there.
TEST_F(PlayerListTest, TheMovieGetsListItemsByName) {
  FPlayer->SetFlashList(FList);
  struct Case {
    const wchar_t* name;
    std::string bytes;
    HRESULT result;
  };
  // The binder asks the player for items through callbacks at the time of the bind. In the first
  // case the directory is ignored and "iNTRO.swf" finds the entry named "Intro.swf".
  const Case cases[] = {
      {L"http://book.foliant.invalid/dir/iNTRO.swf", "FWS-intro", S_OK},
      {L"http://book.foliant.invalid/outro.swf", "CWS-outro", S_OK},
  };
  for (const Case& c : cases) {
    ComPtr<IStream> data;
    ASSERT_EQ(FTest->BindName(c.name, &data), c.result) << WideToAnsi(c.name);
    char chunk[64];
    ULONG got = 0;
    std::string bytes;
    while (SUCCEEDED(data->Read(chunk, sizeof chunk, &got)) && got) bytes.append(chunk, got);
    EXPECT_EQ(bytes, c.bytes) << WideToAnsi(c.name);
  }
  delete FList;
  ComPtr<IStream> data;
  // The binder's callbacks check the list pointer on each call, and the freed list has cleared it,
  // so a name that was served before no longer binds.
  EXPECT_NE(FTest->BindName(L"http://book.foliant.invalid/intro.swf", &data), S_OK);
}

// A control that could not be created: every load is skipped, every stored
// property still takes its value.
TEST_F(PlayerTest, WithoutTheControlLoadsAreSkippedAndValuesKept) {
  // Creation itself fails here, which the constructor survives. That differs from a failing
  // activation, which makes it throw.
  SetEnvironmentVariableW(L"FOLIANT_STANDIN_FAIL", L"IClassFactory::CreateInstance");
  TovFlashPlayer* player = MakePlayer();
  SetEnvironmentVariableW(L"FOLIANT_STANDIN_FAIL", nullptr);
  ASSERT_FALSE(player->ControlAvailable());
  EXPECT_EQ(player->ControlInterface(), nullptr);
  TMemoryStream movie, video;
  movie.WriteBuffer("FWS-x", 5);
  video.WriteBuffer("FLV-x", 5);
  // Each load and SetVariable checks CreateFailed before its first call to the control. Without
  // that check CallMethod would find no interface and throw. Both kinds of names and both kinds of
  // streams are tried because they take different branches.
  EXPECT_NO_THROW({
    player->LoadMovie(0, L"book.swf");
    player->LoadMovie(0, L"clips\\intro.flv");
    player->LoadMovieFromStream(0, movie);
    player->LoadMovieFromStream(0, video);
    player->SetVariable(L"a", L"b");
    player->SetMovie(L"intro.swf");
    player->SetFlashIndex(4);
    player->SetFLVPlaybackSkin(TovFLVSkins::flvmojaveskin);
    player->SetVolume(40);
    player->SetVolumeControl(true);
  });
  // SetMovie stores the name before it tries to load. The later volume change does not empty it,
  // because the skipped stream load returns before it would clear the name.
  EXPECT_EQ(player->Movie(), L"intro.swf");
  EXPECT_EQ(player->FlashIndex(), 4);
  EXPECT_EQ(player->FLVPlaybackSkin(), TovFLVSkins::flvmojaveskin);
  EXPECT_EQ(player->Volume(), 40);
  EXPECT_TRUE(player->VolumeControl());
}

// After a load the control is given its place again.
TEST_F(PlayerTest, LoadMovieSetsTheBoundsAgain) {
  TovFlashPlayer* player = MakePlayer();
  player->SetBounds(10, 20, 300, 200);
  auto test = TestOf(*player);
  test->ClearCalls();
  player->LoadMovie(0, L"book.swf");
  const std::vector<std::string> calls = Calls(test.Get());
  const auto load = std::find_if(calls.begin(), calls.end(),
                                 [](const std::string& l) { return l.rfind("IShockwaveFlash::LoadMovie", 0) == 0; });
  // The search starts at the load, so a placement made earlier by SetBounds does not count. The
  // rectangles hold the player's size, 300 by 200, without its position of 10, 20. If no load was
  // recorded, the search is over an empty range and the test fails.
  EXPECT_NE(std::find(load, calls.end(), "IOleInPlaceObject::SetObjectRects (0,0,300,200) (0,0,300,200)"), calls.end())
      << ::testing::PrintToString(calls);
}

// A movie loaded in the same place: the control's first partial repaint
// request after the load is served whole, so nothing of the movie before
// stays around the new one's first change.
TEST_F(PlayerTest, TheFirstRepaintAfterALoadIsWhole) {
  TovFlashPlayer* player = MakePlayer();
  player->SetBounds(10, 20, 300, 200);
  FForm->Show();
  auto test = TestOf(*player);
  const RECT r{10, 10, 20, 20};
  // Asks for a repaint as the control would and returns the draws it caused. No messages are
  // processed in between, so only drawing done during the request itself is seen.
  const auto drawsFor = [&](const RECT* rect) {
    test->ClearCalls();
    EXPECT_EQ(test->InvalidateRect(rect, FALSE), S_OK);
    std::vector<std::string> draws;
    for (const std::string& call : Calls(test.Get()))
      if (call.rfind("IViewObject::Draw", 0) == 0) draws.push_back(call);
    return draws;
  };
  // Gets a whole repaint out of the way first, so that the next request can show what a partial
  // one looks like. The same rectangle is then used after the load, where the draw must come
  // without bounds.
  drawsFor(nullptr);
  EXPECT_THAT(drawsFor(&r), ElementsAre("IViewObject::Draw 32 -1 dc (0,0,20,20)")) << "before the load, in part";
  player->LoadMovie(0, L"book.swf");
  EXPECT_THAT(drawsFor(&r), ElementsAre("IViewObject::Draw 32 -1 dc null"));
}

// The test program carries stand-ins of the playback and volume movies
// (testing/PlayerMovies.rc); these are their bytes.
std::string ResourceBytes(const char* name) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
  // Each step runs only if the one before succeeded, so a missing resource gives an empty string.
  // The bytes are copied; resource memory belongs to the module and is not freed.
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  return bytes ? std::string(static_cast<const char*>(bytes), SizeofResource(module, found)) : std::string();
}

// The empty text travels as a null BSTR, as COM allows.
std::string SetVariableCall(const std::string& name, const std::string& value) {
  return "IShockwaveFlash::SetVariable bstr:\"" + name + "\" bstr:" + (value.empty() ? "null" : "\"" + value + "\"");
}

// The calls to the control's methods (FlashVersion, LoadMovie, SetVariable),
// in order; the rest of the record is the host's traffic.
std::vector<std::string> MethodCalls(standin::IStandinTest* test) {
  std::vector<std::string> calls;
  for (const std::string& call : standin::RecordedCalls(test, false))
    if (call.rfind("IShockwaveFlash::", 0) == 0 && call.rfind("IShockwaveFlash::Property", 0) != 0)
      calls.push_back(call);
  return calls;
}

std::string Layer(standin::IStandinTest* test, int layer) {
  BSTR text = nullptr;
  if (test->GetLayer(layer, &text) != S_OK) return "?";
  // The length is taken from the string itself, so text with embedded zeros would be kept whole.
  // The test owns the string it received and frees it on the next line.
  const std::string described = WideToAnsi(std::wstring(text, SysStringLen(text)));
  SysFreeString(text);
  return described;
}

std::string BoundBytes(standin::IStandinTest* test, const std::string& url) {
  ComPtr<IStream> data;
  // A failed bind gets a text of its own, so it cannot be taken for a movie without bytes.
  if (test->BindName(std::wstring(url.begin(), url.end()).c_str(), &data) != S_OK) return "(not bound)";
  std::string bytes;
  char chunk[256];
  ULONG got = 0;
  while (SUCCEEDED(data->Read(chunk, sizeof chunk, &got)) && got) bytes.append(chunk, got);
  return bytes;
}

// Layer 1 got the volume movie, through the binding, with its level byte
// (and only that) changed to `level`.
::testing::AssertionResult VolumeMovieLoaded(standin::IStandinTest* test, int level) {
  const TLoaded loaded = LastLoaded(test, 1);
  if (!std::regex_match(loaded.Url, kStreamUrl)) return ::testing::AssertionFailure() << "layer 1: " << loaded.Url;
  std::string expected = ResourceBytes("SETVOLUME");
  // Only the byte at offset 99 is changed, to 0x28 for a level of 40. Comparing the whole movie
  // afterwards proves both that the level arrived and that nothing else was touched.
  expected[99] = static_cast<char>(level);
  if (loaded.Bytes != expected) return ::testing::AssertionFailure() << "other bytes than the patched movie";
  return ::testing::AssertionSuccess();
}

const char kBase[] = "http://book.foliant.invalid/";
const char kPlaybackLayer[] = "movie 550x400 background #102030 (flvplayback.swf)";

using PlayerVideoTest = OnePlayerTest;

TEST_F(PlayerVideoTest, TheFixturesHoldWhatTheTestsRelyOn) {
  const std::string volume = ResourceBytes("SETVOLUME");
  // 99 + 4 = 103 bytes are needed for the level field read below. The fixture holds 0x55 there,
  // which is 85, and no test sets that level, so a movie loaded unpatched could not pass for a
  // patched one.
  ASSERT_GE(volume.size(), 103u);
  EXPECT_EQ(volume.substr(0, 3), "FWS");
  EXPECT_EQ(volume.substr(99, 4), std::string("\x55\0\0\0", 4));
  EXPECT_EQ(ResourceBytes("FLVPLAYBACK").substr(0, 3), "FWS");
}

// A video name loads the playback movie, served from the program's
// resources, and hands it the video, the skin and the level, in that order.
TEST_F(PlayerVideoTest, AVideoNameLoadsThePlaybackMovie) {
  struct Case {
    const wchar_t* major;
    const wchar_t* name;
    std::string contentPath;
    const wchar_t* movie;
  };
  const Case cases[] = {
      {L"10", L"clips\\intro.flv", std::string(kBase) + "clips/intro.flv", L"clips/intro.flv"},
      {L"9", L"C:/v/a.flv", "C:/v/a.flv", L"C:/v/a.flv"},
      {L"10", L"C:/v/a.flv", std::string(kBase) + "C:/v/a.flv", L"C:/v/a.flv"},
      // with "/" for "\" the name is absolute
      {L"9", L"C:\\v\\a.flv", "C:/v/a.flv", L"C:/v/a.flv"},
  };
  for (const Case& c : cases) {
    SetEnvironmentVariableW(L"FOLIANT_STANDIN_MAJOR", c.major);
    TovFlashPlayer* player = MakePlayer();
    auto test = TestOf(*player);
    test->ClearCalls();
    player->LoadMovie(0, c.name);
    // The version is asked for first because ControlUrl needs it for the video's name. The
    // playback movie is loaded under its bare name, and the variables follow it, as they are meant
    // for the movie just loaded.
    EXPECT_THAT(MethodCalls(test.Get()),
                ElementsAre("IShockwaveFlash::FlashVersion", "IShockwaveFlash::LoadMovie i4:0 bstr:\"flvplayback.swf\"",
                            SetVariableCall("flv.contentPath", c.contentPath),
                            SetVariableCall("flv.skin", "clearoverall.swf"), SetVariableCall("flv.volume", "100")))
        << WideToAnsi(c.name);
    EXPECT_EQ(player->Movie(), c.movie);
    EXPECT_EQ(Layer(test.Get(), 0), kPlaybackLayer);
    delete player;
  }
  // The control asks for the playback movie by this bare name, so the binder must recognise it
  // without the virtual base in front.
  EXPECT_EQ(BoundBytes(FTest.Get(), "flvplayback.swf"), ResourceBytes("FLVPLAYBACK"));
}

// A stream that begins with "FLV" is published and handed to the playback
// movie as a video; a shorter or other stream is a movie.
TEST_F(PlayerVideoTest, AnFLVStreamGoesToThePlaybackMovie) {
  // The length is given because the bytes contain zeros, at the first of which a string made from
  // the literal alone would end. The 16 includes the literal's closing zero.
  const std::string video("FLV\x01\x05\0\0\0\x09-video", 16);
  TMemoryStream stream;
  stream.WriteBuffer(video.data(), video.size());
  // The stream is left in the middle on purpose. The player must go back to the start both before
  // looking at the first three bytes and before copying, or it would miss "FLV" or publish only
  // the rest.
  stream.SetPosition(7);
  FPlayer->SetMovie(L"book.swf");
  FTest->ClearCalls();
  FPlayer->LoadMovieFromStream(0, stream);
  const std::vector<std::string> calls = MethodCalls(FTest.Get());
  // Four calls and no version query: a stream's name is always built under the virtual base,
  // whatever the version.
  ASSERT_EQ(calls.size(), 4u) << ::testing::PrintToString(calls);
  EXPECT_EQ(calls[0], "IShockwaveFlash::LoadMovie i4:0 bstr:\"flvplayback.swf\"");
  std::smatch path;
  ASSERT_TRUE(std::regex_match(calls[1], path,
                               std::regex("IShockwaveFlash::SetVariable bstr:\"flv\\.contentPath\" "
                                          "bstr:\"(http://book\\.foliant\\.invalid/<stream>[0-9A-F]{8}\\.flv)\"")))
      << calls[1];
  EXPECT_EQ(calls[2], SetVariableCall("flv.skin", "clearoverall.swf"));
  EXPECT_EQ(calls[3], SetVariableCall("flv.volume", "100"));
  EXPECT_EQ(FPlayer->Movie(), L"");
  EXPECT_EQ(Layer(FTest.Get(), 0), kPlaybackLayer);
  // The player's own copy, whatever becomes of the caller's stream.
  stream.SetSize(0);
  EXPECT_EQ(BoundBytes(FTest.Get(), path[1]), video);

  // "FL" yields only two bytes, so it cannot be recognised as a video and is loaded as a movie,
  // like the stream with another beginning.
  for (const std::string movie : {"FL", "FWS-not-a-video"}) {
    TMemoryStream other;
    other.WriteBuffer(movie.data(), movie.size());
    FTest->ClearCalls();
    FPlayer->LoadMovieFromStream(0, other);
    const TLoaded loaded = LastLoaded(FTest.Get(), 0);
    EXPECT_TRUE(std::regex_match(loaded.Url, kStreamUrl)) << loaded.Url;
    EXPECT_EQ(loaded.Bytes, movie);
    EXPECT_THAT(MethodCalls(FTest.Get()), ::testing::Each(::testing::Not(HasSubstr("SetVariable")))) << movie;
  }
}

// Another skin goes to the playback movie at once; the same one, nowhere.
TEST_F(PlayerVideoTest, OnlyAnotherSkinIsHandedOn) {
  using enum TovFLVSkins;
  struct Case {
    std::vector<TovFLVSkins> written;
    std::vector<std::string> skins;  // the values "flv.skin" gets
  };
  // A new player starts with flvclearskin, so writing that first causes no call. In the last case
  // each skin differs from the one before it, which gives three calls, among them the empty name
  // for no skin.
  const Case cases[] = {
      {{flvsteelskin, flvsteelskin}, {"steel.swf"}},
      {{flvclearskin}, {}},
      {{flvnoneskin}, {""}},
      {{flvmojaveskin, flvnoneskin, flvclearskin}, {"mojave.swf", "", "clearoverall.swf"}},
  };
  for (const Case& c : cases) {
    TovFlashPlayer* player = MakePlayer();
    auto test = TestOf(*player);
    test->ClearCalls();
    std::vector<std::string> expected;
    for (TovFLVSkins skin : c.written) player->SetFLVPlaybackSkin(skin);
    for (const std::string& skin : c.skins) expected.push_back(SetVariableCall("flv.skin", skin));
    EXPECT_EQ(MethodCalls(test.Get()), expected);
    EXPECT_EQ(player->FLVPlaybackSkin(), c.written.back());
    delete player;
  }
  // A video loaded without a skin is told so.
  FPlayer->SetFLVPlaybackSkin(flvnoneskin);
  FTest->ClearCalls();
  FPlayer->LoadMovie(0, L"a.flv");
  EXPECT_THAT(MethodCalls(FTest.Get()), ::testing::Contains(SetVariableCall("flv.skin", "")));
}

// A level goes to the video while one plays; otherwise the volume movie,
// patched with it, goes into layer 1, and Movie reads empty after it.
TEST_F(PlayerVideoTest, AVolumeGoesToTheVideoOrToTheVolumeMovie) {
  struct Case {
    const char* what;
    const wchar_t* playing;
    int written;
    int reads;
    std::vector<std::string> variables;  // the calls, but for a volume movie
    int volumeMovie;                     // its level; -1 for none loaded
    const wchar_t* movie;
  };
  // The level starts at 100, so 100 is no change, while 150, 101 and -5 are out of range; all of
  // these return early and leave Movie alone. With a movie playing, the volume movie is loaded
  // from a stream, and that empties Movie even though it goes into layer 1.
  const Case cases[] = {
      {"too loud", L"book.swf", 150, 100, {}, -1, L"book.swf"},
      {"negative", L"book.swf", -5, 100, {}, -1, L"book.swf"},
      {"unchanged", L"book.swf", 100, 100, {}, -1, L"book.swf"},
      {"a movie plays", L"book.swf", 40, 40, {}, 40, L""},
      {"silence", L"book.swf", 0, 0, {}, 0, L""},
      {"a video plays", L"clip.flv", 40, 40, {SetVariableCall("flv.volume", "40")}, -1, L"clip.flv"},
      {"a video, too loud", L"clip.flv", 101, 100, {}, -1, L"clip.flv"},
  };
  for (const Case& c : cases) {
    TovFlashPlayer* player = MakePlayer();
    auto test = TestOf(*player);
    player->LoadMovie(0, c.playing);
    test->ClearCalls();
    player->SetVolume(c.written);
    EXPECT_EQ(player->Volume(), c.reads) << c.what;
    EXPECT_EQ(player->Movie(), c.movie) << c.what;
    const std::vector<std::string> calls = MethodCalls(test.Get());
    if (c.volumeMovie < 0) {
      EXPECT_EQ(calls, c.variables) << c.what;
    } else {
      // A single call, the load of the volume movie. No variable is set, because the level is
      // inside the movie's bytes.
      ASSERT_EQ(calls.size(), 1u) << c.what << ::testing::PrintToString(calls);
      EXPECT_TRUE(VolumeMovieLoaded(test.Get(), c.volumeMovie)) << c.what;
    }
    delete player;
  }
}

// Writing true applies the present level; false only stores.
TEST_F(PlayerVideoTest, VolumeControlAppliesThePresentLevel) {
  FPlayer->LoadMovie(0, L"book.swf");
  FTest->ClearCalls();
  FPlayer->SetVolumeControl(false);
  EXPECT_FALSE(FPlayer->VolumeControl());
  EXPECT_TRUE(MethodCalls(FTest.Get()).empty());

  FPlayer->SetVolumeControl(true);
  EXPECT_TRUE(FPlayer->VolumeControl());
  // No level was ever set, so the one applied is the initial 100.
  EXPECT_TRUE(VolumeMovieLoaded(FTest.Get(), 100));

  FPlayer->LoadMovie(0, L"clip.flv");
  FTest->ClearCalls();
  // The property is already true, but writing it does not compare with the old value, so the level
  // is applied again, this time to the video.
  FPlayer->SetVolumeControl(true);
  EXPECT_THAT(MethodCalls(FTest.Get()), ElementsAre(SetVariableCall("flv.volume", "100")));

  // An ordinary movie again: the next level goes to the volume movie.
  FPlayer->LoadMovie(0, L"book.swf");
  FPlayer->SetVolume(7);
  EXPECT_TRUE(VolumeMovieLoaded(FTest.Get(), 7));
}

}  // namespace
}  // namespace foliant::movie
