// The player as the control's bind host: each name resolved into a moniker
// of its own and served to a recording callback, against the stand-in
// control.
#include <windows.h>
#include <urlmon.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <new>
#include <regex>
#include <string>
#include <vector>

#include "log/Log4DP.h"
#include "log/LogText.h"
#include "base/AnsiText.h"
#include "base/testing/ChildProcess.h"
#include "flashhost/UrlBinding.h"
#include "movie/FlashPlayer.h"
#include "base/AppPath.h"
#include "payload/ExeItems.h"
#include "payload/PayloadWriter.h"
#include "payload/testing/BookBuilder.h"
#include "standin/testing/StandinCalls.h"
#include "ui/Form.h"

// The largest block this program's allocator hands out: above it, new raises
// std::bad_alloc, as on a machine without that much memory to spare.
static std::atomic<std::size_t> gLargestBlock{SIZE_MAX};

void* operator new(std::size_t size) {
  if (size > gLargestBlock.load(std::memory_order_relaxed)) throw std::bad_alloc();
  if (void* block = HeapAlloc(GetProcessHeap(), 0, size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
  if (block) HeapFree(GetProcessHeap(), 0, block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace foliant::movie::binding {
namespace {

using Microsoft::WRL::ComPtr;

// Limits the allocator's blocks for its own lifetime.
class TMemoryLimit {
 public:
  explicit TMemoryLimit(std::size_t largestBlock) { gLargestBlock = largestBlock; }
  ~TMemoryLimit() { gLargestBlock = SIZE_MAX; }
  TMemoryLimit(const TMemoryLimit&) = delete;
  TMemoryLimit& operator=(const TMemoryLimit&) = delete;
};
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; text && *text; ++text) out += static_cast<char>(*text);
  return out;
}

// Records every call in order, with the bytes of the delivered stream.
class TRecordingCallback final : public IBindStatusCallback {
 public:
  std::vector<std::string> Calls;
  std::string Bytes;
  ComPtr<IStream> Stream;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IBindStatusCallback) {
      *out = static_cast<IBindStatusCallback*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
  ULONG STDMETHODCALLTYPE Release() override { return --FRefs; }

  HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD reserved, IBinding* binding) override {
    Calls.push_back("OnStartBinding " + std::to_string(reserved) + (binding ? " binding" : " null"));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPriority(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnProgress(ULONG progress, ULONG max, ULONG status, LPCWSTR text) override {
    Calls.push_back("OnProgress " + std::to_string(progress) + " " + std::to_string(max) + " " +
                    std::to_string(status) + " \"" + Narrow(text) + "\"");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT result, LPCWSTR text) override {
    Calls.push_back("OnStopBinding " + std::to_string(result) + " \"" + Narrow(text) + "\"");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD*, BINDINFO*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD flags, DWORD size, FORMATETC* format, STGMEDIUM* medium) override {
    Calls.push_back("OnDataAvailable " + std::to_string(flags) + " " + std::to_string(size) +
                    (format ? " format" : " null") + " tymed " + std::to_string(medium ? medium->tymed : 0) +
                    (medium && medium->pUnkForRelease ? " release" : ""));
    if (medium && medium->tymed == TYMED_ISTREAM) Stream = medium->pstm;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

  // Everything the kept stream holds, read from its position on.
  std::string ReadKept() {
    std::string out;
    char chunk[256];
    ULONG got = 0;
    while (Stream && SUCCEEDED(Stream->Read(chunk, sizeof chunk, &got)) && got) out.append(chunk, got);
    return out;
  }

 private:
  ULONG FRefs = 1;
};

std::vector<std::string> DeliverySequence(size_t size) {
  return {"OnStartBinding 0 null", "OnProgress 100 100 6 \"\"",
          "OnDataAvailable 5 " + std::to_string(size) + " null tymed 4", "OnStopBinding 0 \"\""};
}

// Names handed to the pull-stream download, in place of urlmon's.
std::vector<std::string> gPulled;
HRESULT WINAPI RecordPull(IUnknown* caller, LPCSTR url, DWORD reserved, IBindStatusCallback* callback) {
  gPulled.push_back(std::string(url) + (caller ? " caller" : "") + (reserved ? " reserved" : "") +
                    (callback ? "" : " nocallback"));
  return S_OK;
}

class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    FForm = new ui::TForm(nullptr);
    FForm->SetBounds(0, 0, 640, 480);
    FPlayer = new TovFlashPlayer(FForm);
    FPlayer->SetParent(FForm);
    ComPtr<IServiceProvider> services;
    ASSERT_TRUE(SUCCEEDED(FPlayer->ClientSite()->QueryInterface(IID_PPV_ARGS(&services))));
    ASSERT_EQ(services->QueryService(SID_SBindHost, IID_PPV_ARGS(&FHost)), S_OK);
    ASSERT_TRUE(SUCCEEDED(CreateBindCtx(0, &FContext)));
    // Where RegisterBindStatusCallback keeps a callback, but without the
    // holder it wraps around it, so that the calls arrive as made.
    ASSERT_TRUE(SUCCEEDED(FContext->RegisterObjectParam(const_cast<LPOLESTR>(L"_BSCB_Holder_"), &FCallback)));
    FSavedPull = flashhost::PullStreamEntry();
    flashhost::SetPullStreamEntry(&RecordPull);
    gPulled.clear();
  }
  void TearDown() override {
    flashhost::SetPullStreamEntry(FSavedPull);
    FContext.Reset();
    FHost.Reset();
    delete FForm;
    log::DebugMode = false;
    OleUninitialize();
  }

  // CreateMoniker, then BindToStorage on what it gave.
  HRESULT Resolve(const std::wstring& name, ComPtr<IMoniker>& moniker) {
    return FHost->CreateMoniker(const_cast<LPOLESTR>(name.c_str()), FContext.Get(), &moniker, 0);
  }
  HRESULT Bind(IMoniker* moniker, IBindCtx* context) {
    void* out = reinterpret_cast<void*>(0x1234);
    const HRESULT hr = moniker->BindToStorage(context, nullptr, IID_IStream, &out);
    EXPECT_EQ(out, nullptr) << "the bytes go to the callback, whatever the outcome";
    return hr;
  }
  // The identifier of the stream the player published for a layer, as the
  // control was told it.
  std::wstring PublishedId(int layer, const std::string& bytes) {
    TMemoryStream source;
    source.WriteBuffer(bytes.data(), bytes.size());
    FPlayer->LoadMovieFromStream(layer, source);
    std::string url;
    const std::string call = "IShockwaveFlash::LoadMovie i4:" + std::to_string(layer) + " ";
    for (const std::string& line : standin::RecordedCalls(standin::TestInterfaceOf(FPlayer->ControlInterface()).Get()))
      if (line.rfind(call, 0) == 0) url = line;
    std::smatch m;
    EXPECT_TRUE(std::regex_search(url, m, std::regex("<stream>([0-9A-F]{8})\\.swf"))) << url;
    return m.empty() ? std::wstring() : std::wstring(m[1].first, m[1].second);
  }

  ui::TForm* FForm = nullptr;
  TovFlashPlayer* FPlayer = nullptr;
  ComPtr<IBindHost> FHost;
  ComPtr<IBindCtx> FContext;
  TRecordingCallback FCallback;
  flashhost::TPullStreamEntry FSavedPull = nullptr;
};

// Each accepted name gets a new moniker of its own, whose one reference is
// the caller's: neither the host's count nor the bind context's keeps
// anything of the call. A refused name gets none.
TEST_F(BindingTest, EachNameGetsAMonikerOfItsOwnAndRefusedNamesGetNone) {
  struct Case {
    const wchar_t* name;
    HRESULT result;
  } cases[] = {
      {L"photo.jpeg", E_NOTIMPL}, {L"movie.SWF", E_NOTIMPL}, {L"plain", E_NOTIMPL},
      {L"data.xml?x=1", S_OK},    {L"name.swf.bak", S_OK},   {L"file://", S_OK},
  };
  ComPtr<IUnknown> site;
  ASSERT_EQ(FPlayer->ClientSite()->QueryInterface(IID_PPV_ARGS(&site)), S_OK);
  for (const Case& c : cases) {
    const LONG before = FPlayer->RefCount();
    const ULONG contextBefore = (FContext->AddRef(), FContext->Release());
    IMoniker* first = reinterpret_cast<IMoniker*>(0x1);
    IMoniker* second = reinterpret_cast<IMoniker*>(0x1);
    EXPECT_EQ(FHost->CreateMoniker(const_cast<LPOLESTR>(c.name), FContext.Get(), &first, 0), c.result)
        << Narrow(c.name);
    EXPECT_EQ(FHost->CreateMoniker(const_cast<LPOLESTR>(c.name), FContext.Get(), &second, 0), c.result)
        << Narrow(c.name);
    EXPECT_EQ(FPlayer->RefCount(), before) << Narrow(c.name);
    EXPECT_EQ((FContext->AddRef(), FContext->Release()), contextBefore) << Narrow(c.name);
    if (c.result != S_OK) {
      EXPECT_EQ(first, nullptr);
      EXPECT_EQ(second, nullptr);
      continue;
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << Narrow(c.name);
    ComPtr<IUnknown> identity;
    ASSERT_EQ(first->QueryInterface(IID_PPV_ARGS(&identity)), S_OK);
    EXPECT_NE(identity.Get(), site.Get()) << "the moniker is not the host";
    identity.Reset();
    EXPECT_EQ(first->Release(), 0u) << Narrow(c.name);
    EXPECT_EQ(second->Release(), 0u) << Narrow(c.name);
  }
}

// Names asked for one after the other and bound afterwards, in the other
// order, as a control may do: each moniker serves the name it was made for.
TEST_F(BindingTest, MonikersMadeBeforeTheirBindsEachServeTheirOwnName) {
  const std::string first = "FWS-the-first-movie", second = "FWS-the-second-movie";
  const std::wstring firstName = std::wstring(kVirtualBase) + L"<stream>" + PublishedId(4, first) + L".swf";
  const std::wstring secondName = std::wstring(kVirtualBase) + L"<astream>" + PublishedId(5, second) + L".swf";
  ComPtr<IMoniker> firstMoniker, secondMoniker;
  ASSERT_EQ(Resolve(firstName, firstMoniker), S_OK);
  ASSERT_EQ(Resolve(secondName, secondMoniker), S_OK);
  EXPECT_EQ(FPlayer->Url(), secondName.substr(wcslen(kVirtualBase))) << "the record of the last name resolved";

  const ULONG callbackRefs = (FCallback.AddRef(), FCallback.Release());
  for (const auto& [moniker, bytes] : {std::pair{secondMoniker.Get(), second}, std::pair{firstMoniker.Get(), first},
                                       std::pair{secondMoniker.Get(), second}}) {
    FCallback.Calls.clear();
    FCallback.Stream.Reset();
    ASSERT_EQ(Bind(moniker, FContext.Get()), S_OK);
    EXPECT_EQ(FCallback.Calls, DeliverySequence(bytes.size()));
    EXPECT_EQ(FCallback.ReadKept(), bytes);
    // A bind keeps nothing of the moniker or the callback.
    EXPECT_EQ((moniker->AddRef(), moniker->Release()), 1u);
    EXPECT_EQ((FCallback.AddRef(), FCallback.Release()), callbackRefs);
  }
}

// A name that arrives with a source's marker and without the virtual base
// goes to that source: a movie may name a stream its player published, or
// one of the program's own movies, so.
TEST_F(BindingTest, ANameThatBeginsWithAMarkerIsServedFromThatSource) {
  const std::string published = "FWS-published";
  const std::wstring id = PublishedId(6, published);
  for (const std::wstring& name : {L"<stream>" + id + L".swf", L"<astream>" + id + L".swf",
                                   L"./<stream>" + id + L".swf"}) {
    gPulled.clear();
    FCallback.Calls.clear();
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(Resolve(name, moniker), S_OK) << Narrow(name.c_str());
    EXPECT_EQ(Bind(moniker.Get(), FContext.Get()), S_OK) << Narrow(name.c_str());
    EXPECT_EQ(FCallback.Calls, DeliverySequence(published.size())) << Narrow(name.c_str());
    EXPECT_EQ(FCallback.ReadKept(), published) << Narrow(name.c_str());
    EXPECT_TRUE(gPulled.empty()) << Narrow(name.c_str());
  }
  ComPtr<IMoniker> moniker;
  ASSERT_EQ(Resolve(L"<exe>pages/none.jpg", moniker), S_OK);
  EXPECT_EQ(Bind(moniker.Get(), FContext.Get()), E_FAIL) << "no payload item of that name";
  EXPECT_TRUE(gPulled.empty());
}

// The name last resolved is recorded until it is bound: a delivered name
// clears the record, a payload item not found leaves its name, and a name
// with nothing to bind logs what is recorded then, not a name bound before.
TEST_F(BindingTest, TheRecordOfANameLastsUntilItIsBound) {
  payload::testing::TTempFile log("", "binding.log");
  log::DebugMode = true;
  log::LogFileName = log.Path();
  const std::wstring id = PublishedId(5, "FWS-recorded");

  ComPtr<IMoniker> moniker;
  ASSERT_EQ(Resolve(std::wstring(kVirtualBase) + L"pages/none.jpg", moniker), S_OK);
  EXPECT_EQ(FPlayer->Url(), L"<exe>pages/none.jpg");
  EXPECT_EQ(Bind(moniker.Get(), FContext.Get()), E_FAIL);
  EXPECT_EQ(FPlayer->Url(), L"pages/none.jpg");
  ASSERT_EQ(Resolve(std::wstring(kVirtualBase) + L"<stream>" + id + L".swf", moniker), S_OK);
  EXPECT_EQ(Bind(moniker.Get(), FContext.Get()), S_OK);
  EXPECT_EQ(FPlayer->Url(), L"");
  ASSERT_EQ(Resolve(L"file:///c:/no/such/folder/x.xml", moniker), S_OK);
  EXPECT_EQ(FPlayer->Url(), L"");
  EXPECT_THAT(testing::ReadWholeFile(log.FsPath()), EndsWith("File URL:Furl=\r\n"));
}

// A moniker the control still holds when the player is gone serves nothing
// and lets go of itself.
TEST_F(BindingTest, AMonikerThatOutlivesItsPlayerServesNothing) {
  ComPtr<IMoniker> moniker;
  ASSERT_EQ(Resolve(std::wstring(kVirtualBase) + L"<stream>" + PublishedId(7, "FWS-gone") + L".swf", moniker), S_OK);
  FHost.Reset();
  delete FForm;
  FForm = nullptr;
  FPlayer = nullptr;
  FCallback.Calls.clear();
  EXPECT_EQ(Bind(moniker.Get(), FContext.Get()), E_FAIL);
  EXPECT_TRUE(FCallback.Calls.empty());
  EXPECT_TRUE(gPulled.empty());
  EXPECT_EQ(moniker.Detach()->Release(), 0u);
}

TEST_F(BindingTest, APublishedStreamIsDeliveredInOnePieceAndOutlivesItsEntry) {
  const std::string movie = "FWS\x0a-some-movie-bytes";
  TMemoryStream source;
  source.WriteBuffer(movie.data(), movie.size());
  FPlayer->LoadMovieFromStream(2, source);
  EXPECT_EQ(FPlayer->Movie(), L"");

  // The control was told the published name.
  std::string url;
  for (const std::string& line : standin::RecordedCalls(standin::TestInterfaceOf(FPlayer->ControlInterface()).Get()))
    if (line.rfind("IShockwaveFlash::LoadMovie i4:2 ", 0) == 0) url = line;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(url, m, std::regex("bstr:\"http://book\\.foliant\\.invalid/<stream>([0-9A-F]{8})\\.swf\"")))
      << url;
  const std::wstring name = std::wstring(kVirtualBase) + L"<stream>" + std::wstring(m[1].first, m[1].second) + L".swf";

  ComPtr<IMoniker> moniker;
  ASSERT_EQ(Resolve(name, moniker), S_OK);
  EXPECT_EQ(FPlayer->Url(), L"<stream>" + name.substr(name.find(L"<stream>") + 8));
  FCallback.Calls.clear();
  ASSERT_EQ(Bind(moniker.Get(), FContext.Get()), S_OK);
  EXPECT_EQ(FCallback.Calls, DeliverySequence(movie.size()));

  // A new stream for the layer drops the old entry; the stream already handed
  // out still reads.
  TMemoryStream other;
  other.WriteBuffer("CWS", 3);
  FPlayer->LoadMovieFromStream(2, other);
  EXPECT_EQ(FCallback.ReadKept(), movie);
  FCallback.Calls.clear();
  ASSERT_EQ(Resolve(name, moniker), S_OK);
  EXPECT_EQ(Bind(moniker.Get(), FContext.Get()), E_FAIL);
  EXPECT_TRUE(FCallback.Calls.empty());
}

// "<stream>" hands over a copy of the published bytes, "<astream>" the bytes
// themselves. Where memory does not allow a second block of that size, the
// copying bind fails, E_FAIL as every failed bind, before the callback hears
// anything.
TEST_F(BindingTest, ABindThatRunsOutOfMemoryFails) {
  const std::string movie = "FWS" + std::string(4 << 20, 'x');
  TMemoryStream source;
  source.WriteBuffer(movie.data(), movie.size());
  FPlayer->LoadMovieFromStream(3, source);
  std::string url;
  for (const std::string& line : standin::RecordedCalls(standin::TestInterfaceOf(FPlayer->ControlInterface()).Get()))
    if (line.rfind("IShockwaveFlash::LoadMovie i4:3 ", 0) == 0) url = line;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(url, m, std::regex("<stream>([0-9A-F]{8})\\.swf"))) << url;
  const std::wstring id(m[1].first, m[1].second);

  struct Case {
    const wchar_t* marker;
    HRESULT result;
    std::vector<std::string> calls;
  };
  const Case cases[] = {{L"<stream>", E_FAIL, {}}, {L"<astream>", S_OK, DeliverySequence(movie.size())}};
  for (const Case& c : cases) {
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(Resolve(std::wstring(kVirtualBase) + c.marker + id + L".swf", moniker), S_OK);
    FCallback.Calls.clear();
    {
      TMemoryLimit limit(1 << 20);
      EXPECT_EQ(Bind(moniker.Get(), FContext.Get()), c.result) << Narrow(c.marker);
    }
    EXPECT_EQ(FCallback.Calls, c.calls) << Narrow(c.marker);
  }
}

TEST_F(BindingTest, AFailedBindMakesNoCallbackCall) {
  ComPtr<IBindCtx> bare;
  ASSERT_TRUE(SUCCEEDED(CreateBindCtx(0, &bare)));
  // A holder that is no callback.
  ComPtr<IBindCtx> wrongHolder;
  ASSERT_TRUE(SUCCEEDED(CreateBindCtx(0, &wrongHolder)));
  ComPtr<IBindCtx> other;
  CreateBindCtx(0, &other);
  wrongHolder->RegisterObjectParam(const_cast<LPOLESTR>(L"_BSCB_Holder_"), other.Get());

  struct Case {
    const char* what;
    std::wstring name;
    IBindCtx* context;
  } cases[] = {
      {"no bind context", std::wstring(kVirtualBase) + L"a.swf", nullptr},
      {"no holder", std::wstring(kVirtualBase) + L"a.swf", bare.Get()},
      {"holder without callback", std::wstring(kVirtualBase) + L"a.swf", wrongHolder.Get()},
      {"unknown stream", std::wstring(kVirtualBase) + L"<stream>0BADF00D.swf", FContext.Get()},
      {"unknown astream", std::wstring(kVirtualBase) + L"<astream>0BADF00D.swf", FContext.Get()},
      {"no payload item", std::wstring(kVirtualBase) + L"pages/none.jpg", FContext.Get()},
  };
  for (const Case& c : cases) {
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(Resolve(c.name, moniker), S_OK) << c.what;
    FCallback.Calls.clear();
    EXPECT_EQ(Bind(moniker.Get(), c.context), E_FAIL) << c.what;
    EXPECT_TRUE(FCallback.Calls.empty()) << c.what;
  }
  EXPECT_TRUE(gPulled.empty());
}

TEST_F(BindingTest, ALocalFileBesideTheProgramGoesToTheDownloadAndIsLogged) {
  const std::string dir = ExtractFilePath(GetAppFileName());
  const std::string file = dir + "binding-local.xml";
  testing::WriteWholeFile(file, "<x/>");
  payload::testing::TTempFile log("", "binding.log");
  log::DebugMode = true;
  log::LogFileName = log.Path();

  ComPtr<IMoniker> moniker;
  ASSERT_EQ(Resolve(std::wstring(kVirtualBase) + L"binding-local.xml", moniker), S_OK);
  std::string forward = file;
  for (char& c : forward)
    if (c == '\\') c = '/';
  ASSERT_EQ(Bind(moniker.Get(), FContext.Get()), S_OK);
  // Bound again, the moniker names the same file.
  ASSERT_EQ(Bind(moniker.Get(), FContext.Get()), S_OK);
  EXPECT_THAT(gPulled, ElementsAre(forward, forward));
  EXPECT_THAT(testing::ReadWholeFile(log.FsPath()), HasSubstr("File URL:Furl=" + file + "\r\n"));
  std::filesystem::remove(file);
}

// A file that exists, named through the device namespace: Windows (and Wine)
// would find it, but the binding never asks, so the name counts as missing.
TEST_F(BindingTest, AFileUrlThroughADevicePathIsNeverLookedFor) {
  const std::string dir = ExtractFilePath(GetAppFileName());
  const std::string file = dir + "binding-device.xml";
  testing::WriteWholeFile(file, "<x/>");
  const std::string device = "\\\\.\\" + file;
  ASSERT_NE(GetFileAttributesA(device.c_str()), INVALID_FILE_ATTRIBUTES) << device;

  ComPtr<IMoniker> moniker;
  ASSERT_EQ(Resolve(L"file:///" + AnsiToWide(device), moniker), S_OK);
  EXPECT_EQ(FPlayer->Url(), L"") << "nothing resolved yet";
  EXPECT_EQ(Bind(moniker.Get(), FContext.Get()), S_OK);
  EXPECT_THAT(gPulled, ElementsAre("")) << "a name with nothing to bind";
  ASSERT_EQ(Resolve(L"file:///" + AnsiToWide(file), moniker), S_OK);  // the plain path is still found
  std::string forward = file;
  for (char& c : forward)
    if (c == '\\') c = '/';
  EXPECT_EQ(FPlayer->Url(), L"file:///" + AnsiToWide(forward));
  std::filesystem::remove(file);
}

// A name holding CR LF cannot start a line of its own in the debug log.
TEST_F(BindingTest, ANameWithALineBreakStaysOnItsLogLine) {
  payload::testing::TTempFile log("", "binding.log");
  log::DebugMode = true;
  log::LogFileName = log.Path();

  ComPtr<IMoniker> moniker;
  ASSERT_EQ(Resolve(std::wstring(kVirtualBase) + L"pages/a\r\nforged\tline.jpg", moniker), S_OK);
  EXPECT_EQ(Bind(moniker.Get(), FContext.Get()), E_FAIL);  // no such payload item
  const std::string text = testing::ReadWholeFile(log.FsPath());
  std::vector<std::string> messages;
  for (const std::string& line : log::SplitLines(text)) {
    ASSERT_GT(line.size(), 21u) << line;  // every line has its time stamp
    messages.push_back(line.substr(21));
  }
  EXPECT_THAT(messages, ElementsAre("File URL:Furl=<exe>pages/a\\r\\nforged\\tline.jpg",
                                    "Player loading  file from exe ,[pages/a\\r\\nforged\\tline.jpg]",
                                    "Player loading  file from exe ,can not  find pages/a\\r\\nforged\\tline.jpg Stream"));
}

TEST_F(BindingTest, OtherMonikerMethodsClearTheirNewInterface) {
  ComPtr<IMoniker> m;
  ASSERT_EQ(Resolve(std::wstring(kVirtualBase) + L"a.swf", m), S_OK);
  IMoniker* const junk = reinterpret_cast<IMoniker*>(0x1);
  IMoniker *reduced = junk, *composite = junk, *inverse = junk, *prefix = junk, *relative = junk, *parsed = junk;
  IEnumMoniker* enumerator = reinterpret_cast<IEnumMoniker*>(0x1);
  ULONG eaten = 0;
  wchar_t text[] = L"x";
  EXPECT_EQ(m->Reduce(FContext.Get(), 0, nullptr, &reduced), E_NOTIMPL);
  EXPECT_EQ(m->ComposeWith(nullptr, FALSE, &composite), E_NOTIMPL);
  EXPECT_EQ(m->Enum(TRUE, &enumerator), E_NOTIMPL);
  EXPECT_EQ(m->Inverse(&inverse), E_NOTIMPL);
  EXPECT_EQ(m->CommonPrefixWith(nullptr, &prefix), E_NOTIMPL);
  EXPECT_EQ(m->RelativePathTo(nullptr, &relative), E_NOTIMPL);
  EXPECT_EQ(m->ParseDisplayName(FContext.Get(), nullptr, text, &eaten, &parsed), E_NOTIMPL);
  for (IMoniker* out : {reduced, composite, inverse, prefix, relative, parsed}) EXPECT_EQ(out, nullptr);
  EXPECT_EQ(enumerator, nullptr);
  LPOLESTR display = reinterpret_cast<LPOLESTR>(0x1);
  EXPECT_EQ(m->GetDisplayName(FContext.Get(), nullptr, &display), E_NOTIMPL);
  EXPECT_EQ(display, nullptr);
  void* object = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(m->BindToObject(FContext.Get(), nullptr, IID_IUnknown, &object), E_NOTIMPL);
  EXPECT_EQ(object, nullptr);
  for (const IID& iid : {IID_IPersistStream, IID_IOleClientSite, IID_IBindHost}) {
    void* other = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(m->QueryInterface(iid, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
  }

  ComPtr<IParseDisplayName> parser;
  ASSERT_EQ(FPlayer->ClientSite()->QueryInterface(IID_PPV_ARGS(&parser)), S_OK);
  parsed = junk;
  EXPECT_EQ(parser->ParseDisplayName(FContext.Get(), text, &eaten, &parsed), E_NOTIMPL);
  EXPECT_EQ(parsed, nullptr);

  // The bind host binds nothing itself (the control binds its moniker): it
  // answers S_OK, writes nothing and keeps nothing.
  void* storage = reinterpret_cast<void*>(0x1);
  void* bound = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(FHost->MonikerBindToStorage(m.Get(), FContext.Get(), &FCallback, IID_IStream, &storage), S_OK);
  EXPECT_EQ(FHost->MonikerBindToObject(m.Get(), FContext.Get(), &FCallback, IID_IUnknown, &bound), S_OK);
  EXPECT_EQ(storage, reinterpret_cast<void*>(0x1));
  EXPECT_EQ(bound, reinterpret_cast<void*>(0x1));
  EXPECT_TRUE(FCallback.Calls.empty());
  EXPECT_EQ(m.Get()->AddRef(), 2u);
  m.Get()->Release();
}

const std::string kPage = "\x89PNG-not-really-a-picture";
const std::string kPicture = "\x89PNG-a-picture-beside-the-book";

// An item larger than any block the binding may take while serving it.
const std::string& BigItem() {
  static const std::string bytes = [] {
    std::string b(8 << 20, '\0');
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 2654435761u >> 13);
    return b;
  }();
  return bytes;
}

// Starts the named test of this fixture again inside a copy of this program
// that carries a book, with a picture lying beside the book; false inside
// that copy, where the test goes on.
bool RanInsideABook(const std::string& test) {
  if (payload::GetExeItemStream("book.swf")) return false;
  const std::string self = testing::ReadWholeFile(GetAppFileName());
  const std::vector<std::string> items = {payload::BuildDirectoryText({"book.swf", "pages/p1.jpg", "pages/big.bin"}),
                                          "FWS-book", kPage, BigItem()};
  payload::testing::TTempFile book(payload::testing::BookBytes(items, true, self), "binding-book.exe");
  testing::WriteWholeFile(book.FsPath().parent_path() / "beside.jpg", kPicture);
  EXPECT_EQ(testing::RunAndWait(book.Path(), "--gtest_filter=BindingTest." + test), 0u)
      << "the test failed inside the book";
  return true;
}

// Payload items under the virtual base reach the callback as a stream over
// the book file: an item of 8 MB is served while no block above 1 MB can be
// had, and reads whole afterwards.
TEST_F(BindingTest, PayloadItemsOfTheRunningBook) {
  if (RanInsideABook("PayloadItemsOfTheRunningBook")) return;
  payload::testing::TTempFile log("", "binding.log");
  log::DebugMode = true;
  log::LogFileName = log.Path();
  for (const wchar_t* prefix : {L"", L"./"}) {
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(Resolve(prefix + std::wstring(kVirtualBase) + L"pages/p1.jpg", moniker), S_OK);
    EXPECT_EQ(FPlayer->Url(), L"<exe>pages/p1.jpg");
    FCallback.Calls.clear();
    ASSERT_EQ(Bind(moniker.Get(), FContext.Get()), S_OK);
    EXPECT_EQ(FCallback.Calls, DeliverySequence(kPage.size()));
    EXPECT_EQ(FCallback.ReadKept(), kPage);
  }
  EXPECT_THAT(testing::ReadWholeFile(log.FsPath()),
              HasSubstr("File URL:Furl=<exe>pages/p1.jpg\r\n"));
  const std::string text = testing::ReadWholeFile(log.FsPath());
  EXPECT_THAT(text, HasSubstr("Player loading  file from exe ,[pages/p1.jpg]\r\n"));
  EXPECT_THAT(text, HasSubstr("Player loading  file from exe ,stream is ok..\r\n"));

  ComPtr<IMoniker> moniker;
  ASSERT_EQ(Resolve(std::wstring(kVirtualBase) + L"pages/big.bin", moniker), S_OK);
  FCallback.Calls.clear();
  {
    TMemoryLimit limit(1 << 20);
    ASSERT_EQ(Bind(moniker.Get(), FContext.Get()), S_OK);
  }
  EXPECT_EQ(FCallback.Calls, DeliverySequence(BigItem().size()));
  EXPECT_TRUE(FCallback.ReadKept() == BigItem()) << "the big item reads whole";
}

HRESULT WINAPI PullNotImplemented(IUnknown*, LPCSTR url, DWORD, IBindStatusCallback*) {
  gPulled.push_back(url);
  return E_NOTIMPL;
}

// A file beside the book (a video on a disc, say) goes to the system's
// download where there is one; where there is none, or one that is not
// implemented, the binding serves the file itself. Under Wine the system's
// download is a stub, and counts as none.
TEST_F(BindingTest, AFileBesideTheBookIsServedWhereTheSystemHasNoDownload) {
  if (RanInsideABook("AFileBesideTheBookIsServedWhereTheSystemHasNoDownload")) return;
  EXPECT_EQ(FSavedPull, nullptr) << "this system's download counts as none";
  std::string beside = ExtractFilePath(GetAppFileName()) + "beside.jpg";
  for (char& c : beside)
    if (c == '\\') c = '/';
  struct Case {
    const char* what;
    flashhost::TPullStreamEntry entry;
    std::wstring name;
    HRESULT result;
    std::vector<std::string> calls;
    std::vector<std::string> pulled;
  };
  const std::wstring besideName = std::wstring(kVirtualBase) + L"beside.jpg";
  const Case cases[] = {
      {"no download", nullptr, besideName, S_OK, DeliverySequence(kPicture.size()), {}},
      {"a download not implemented", &PullNotImplemented, besideName, S_OK, DeliverySequence(kPicture.size()),
       {beside}},
      {"a working download", &RecordPull, besideName, S_OK, {}, {beside}},
      {"no download, a name that is no local file", nullptr, L"http://elsewhere.invalid/remote.jpg", E_FAIL, {}, {}},
      // Neither fetched nor opened: the system would hand that host the
      // user's credentials.
      {"a working download, a name on another machine", &RecordPull, L"\\\\elsewhere.invalid\\share\\remote.jpg",
       E_FAIL, {}, {}},
      {"no download, a name on another machine", nullptr, L"//elsewhere.invalid/share/remote.jpg", E_FAIL, {}, {}},
  };
  for (const Case& c : cases) {
    flashhost::SetPullStreamEntry(c.entry);
    gPulled.clear();
    FCallback.Calls.clear();
    FCallback.Stream.Reset();
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(Resolve(c.name, moniker), S_OK) << c.what;
    EXPECT_EQ(Bind(moniker.Get(), FContext.Get()), c.result) << c.what;
    EXPECT_EQ(FCallback.Calls, c.calls) << c.what;
    EXPECT_EQ(gPulled, c.pulled) << c.what;
    EXPECT_EQ(FCallback.ReadKept(), c.calls.empty() ? "" : kPicture) << c.what;
  }
}

}  // namespace
}  // namespace foliant::movie::binding
