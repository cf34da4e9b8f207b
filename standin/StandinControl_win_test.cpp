// The stand-in control on its own, under Wine: created by class id from the
// registration in this prefix, driven by a recording container of the test's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <olectl.h>
#include <wrl/client.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "standin/CallRecord.h"
#include "standin/StandinIds.h"
#include "standin/StandinTest.h"
#include "standin/swf/testing/SwfBytes.h"
#include "standin/testing/PopupMenuWatch.h"
#include "standin/testing/RecordingSite.h"

namespace standin {
namespace {

using Microsoft::WRL::ComPtr;
using swf::testing::Bytes;
using swf::testing::MovieBytes;
using swf::testing::MovieRecipe;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::TLog;

// Names under this base are keys of Host.Files: a test puts bytes there, and the control gets them
// when it binds the same name.
const std::wstring kBase = L"http://book.test/";

// A PNG of one colour, made here: RGB, 8 bits, no filter.
Bytes SolidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  // PNG stores its numbers with the high byte first, so the shifts run 24, 16, 8, 0: a width of
  // 200 becomes 00 00 00 C8.
  auto be32 = [](Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
  };
  // Writes one PNG chunk: length, kind, data, checksum. The length counts the data alone, while
  // the CRC covers the kind and the data, which is why both are first joined in `body`.
  auto chunk = [&](Bytes& out, const char* kind, const Bytes& data) {
    be32(out, uint32_t(data.size()));
    Bytes body(kind, kind + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    be32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
  };
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    // Each row starts with its filter byte, 0 for none, before its pixels. A 20 x 10 picture
    // therefore has 10 rows of 1 + 60 bytes, 610 in all.
    raw.push_back(0);
    for (int x = 0; x < width; ++x) raw.insert(raw.end(), {r, g, b});
  }
  // compressBound gives the largest size the result can have; compress then puts the real one into
  // `size`, and the buffer is cut to it.
  uLongf size = compressBound(uLong(raw.size()));
  Bytes packed(size);
  compress(packed.data(), &size, raw.data(), uLong(raw.size()));
  packed.resize(size);
  Bytes header;
  be32(header, uint32_t(width));
  be32(header, uint32_t(height));
  // Bit depth 8 and colour type 2 (RGB), then the standard compression and filter methods and no
  // interlacing.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", {});
  return png;
}

// Each pair is a getURL address and its target, such as a picture's name and "_level1". What is
// not set here keeps the recipe's defaults.
MovieRecipe Recipe(std::vector<std::pair<std::string, std::string>> urls, int width = 200, int height = 100) {
  MovieRecipe recipe;
  recipe.GetUrls = std::move(urls);
  recipe.Width = width;
  recipe.Height = height;
  return recipe;
}

// Cuts each character down to one byte, which is right only for ASCII, all these tests compare. A
// null BSTR gives an empty string.
std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; text && *text; ++text) out += char(*text);
  return out;
}

// A 32-bit top-down DIB section filled with a sentinel colour.
class TDib {
 public:
  TDib(int width, int height) : Width(width) {
    BITMAPINFO info{};
    // The negative height puts the top row first in memory, so that the pixel at (x, y) is Bits[y
    // * Width + x].
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    Bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&Bits), nullptr, 0);
    Dc = CreateCompatibleDC(nullptr);
    // The bitmap selected before is kept, because a bitmap has to be out of its device context
    // before it can be deleted; the destructor puts the old one back first.
    Old = SelectObject(Dc, Bitmap);
    std::fill(Bits, Bits + width * height, kSentinel);
  }
  ~TDib() {
    SelectObject(Dc, Old);
    DeleteDC(Dc);
    DeleteObject(Bitmap);
  }
  // Masks off the top byte, so a colour compares equal whatever alpha the drawing left; Alpha
  // reads that byte by itself.
  uint32_t Rgb(int x, int y) const { return Bits[y * Width + x] & 0xFFFFFF; }
  uint32_t Alpha(int x, int y) const { return Bits[y * Width + x] >> 24; }
  // Its alpha is 0 and its colour is used by no movie or picture here, so a pixel that still has
  // it was not painted.
  static constexpr uint32_t kSentinel = 0x00ABCDEF;
  HDC Dc = nullptr;

 private:
  int Width;
  uint32_t* Bits = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Old = nullptr;
};

// Ties the COM apartment to a member's lifetime: when it stands first in a fixture, CoUninitialize
// runs only after the interface pointers declared below it have been released.
struct TComApartment {
  TComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~TComApartment() { CoUninitialize(); }
};

// Plays the container for one control per test. Two records face each other: Log holds the calls
// the control makes on the site, bind host and sink, while HostCalls reads back the calls the
// control received. The order of the members matters, since they are destroyed from the last to
// the first: the control's pointers go before the site, host and sink it may still refer to, and
// those go before the log they write to.
class StandinControl : public ::testing::Test {
 protected:
  TComApartment Apartment;  // first in, last out
  TLog Log;
  testing::TRecordingSite Site{Log};
  testing::TTestBindHost Host{Log};
  testing::TRecordingSink Sink{Log};
  ComPtr<IOleObject> Object;
  ComPtr<IDispatch> Flash;
  ComPtr<IStandinTest> Test;
  DWORD EventCookie = 0, PropertyCookie = 0;

  void SetUp() override {
    // The site hands out this bind host; a test that wants none sets the pointer to null.
    Site.BindHost = &Host;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(kControlClassId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                              IID_PPV_ARGS(&Object)));
    ASSERT_HRESULT_SUCCEEDED(Object.As(&Test));
    // Asked for by the interface's own id, as a host would. Object.As(&Flash) would ask for
    // IID_IDispatch instead.
    ASSERT_HRESULT_SUCCEEDED(Object->QueryInterface(kMainInterfaceId, reinterpret_cast<void**>(Flash.GetAddressOf())));
  }

  // The host's creation and connection steps, then the verb.
  void Connect() {
    // The site comes before InitNew, and both sinks are connected before any verb, so nothing the
    // control reports later is missed.
    ASSERT_HRESULT_SUCCEEDED(Object->SetClientSite(&Site));
    ComPtr<IPersistStreamInit> persist;
    ASSERT_HRESULT_SUCCEEDED(Object.As(&persist));
    ASSERT_HRESULT_SUCCEEDED(persist->InitNew());
    ComPtr<IConnectionPointContainer> container;
    ASSERT_HRESULT_SUCCEEDED(Object.As(&container));
    ComPtr<IConnectionPoint> point;
    ASSERT_HRESULT_SUCCEEDED(container->FindConnectionPoint(IID_IPropertyNotifySink, &point));
    // The sink implements two interfaces, each with its own IUnknown, so the cast has to say which
    // one is passed.
    ASSERT_HRESULT_SUCCEEDED(point->Advise(static_cast<IPropertyNotifySink*>(&Sink), &PropertyCookie));
    // Taking the address of a WRL ComPtr releases what it held, so `point` can be reused for the
    // second connection point.
    ASSERT_HRESULT_SUCCEEDED(container->FindConnectionPoint(kEventInterfaceId, &point));
    ASSERT_HRESULT_SUCCEEDED(point->Advise(static_cast<IDispatch*>(&Sink), &EventCookie));
  }
  void Activate(const RECT& object = {0, 0, 400, 200}) {
    Connect();
    // Activation alone takes the rectangle the site reports, Site.Position. SetObjectRects below
    // then replaces it with the one the test wants to draw in.
    ASSERT_HRESULT_SUCCEEDED(Object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &Site, 0, nullptr, &Site.Position));
    ComPtr<IOleInPlaceObject> inPlace;
    ASSERT_HRESULT_SUCCEEDED(Object.As(&inPlace));
    ASSERT_HRESULT_SUCCEEDED(inPlace->SetObjectRects(&object, &object));
  }

  HRESULT Invoke(DISPID id, WORD flags, std::vector<VARIANT> argsLastFirst, VARIANT* result = nullptr,
                 EXCEPINFO* exception = nullptr) {
    // A property put must name its one argument DISPID_PROPERTYPUT; gets and method calls name
    // none. The arguments are given last first, as IDispatch expects them.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{argsLastFirst.data(), flags & DISPATCH_PROPERTYPUT ? &put : nullptr,
                      UINT(argsLastFirst.size()), flags & DISPATCH_PROPERTYPUT ? 1u : 0u};
    return Flash->Invoke(id, IID_NULL, 0, flags, &params, result, exception, nullptr);
  }
  // Returns what the host sees, which is S_OK even when the file is missing or refused. Whether
  // the load worked is read from Layer.
  HRESULT LoadMovie(int layer, const std::wstring& url) {
    VARIANT args[2];
    V_VT(&args[0]) = VT_BSTR;
    V_BSTR(&args[0]) = SysAllocString(url.c_str());
    V_VT(&args[1]) = VT_I4;
    V_I4(&args[1]) = layer;
    // The braces copy the VARIANTs without their string, so the string still belongs to `args` and
    // is freed once, below.
    const HRESULT hr = Invoke(methods::kLoadMovie, DISPATCH_METHOD, {args[0], args[1]});
    VariantClear(&args[0]);
    return hr;
  }
  // The layer's state as text: "movie ...", "picture ..." or "failed: ...", with the URL in
  // brackets at the end.
  std::string Layer(int layer) {
    BSTR text = nullptr;
    Test->GetLayer(layer, &text);
    const std::string out = Narrow(text);
    SysFreeString(text);
    return out;
  }
  std::vector<std::string> HostCalls() {
    LONG count = 0;
    Test->GetCallCount(&count);
    std::vector<std::string> lines;
    for (LONG i = 0; i < count; ++i) {
      BSTR line = nullptr;
      Test->GetCall(i, &line);
      lines.push_back(Narrow(line));
      SysFreeString(line);
    }
    return lines;
  }
  std::vector<std::string> LogStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    // rfind with position 0 can only match at the start, so this tests for a prefix without
    // searching the whole line.
    for (const auto& line : Log)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  void PutWMode(const wchar_t* mode) {
    VARIANT v;
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = SysAllocString(mode);
    EXPECT_EQ(Invoke(props::kWMode, DISPATCH_PROPERTYPUT, {v}), S_OK);
    VariantClear(&v);
  }
  // Returns the message's LRESULT; the HRESULT, which says whether the control took the message,
  // goes to `answer` when one is given.
  LRESULT Offer(UINT message, WPARAM wParam, LPARAM lParam, HRESULT* answer = nullptr) {
    ComPtr<IOleInPlaceObjectWindowless> windowless;
    EXPECT_HRESULT_SUCCEEDED(Object.As(&windowless));
    LRESULT result = 0;
    const HRESULT hr = windowless->OnWindowMessage(message, wParam, lParam, &result);
    if (answer) *answer = hr;
    return result;
  }
  // `bounds` may be null, in which case the control uses its own object rectangle.
  void Draw(HDC dc, const RECTL* bounds) {
    ComPtr<IViewObject> view;
    ASSERT_HRESULT_SUCCEEDED(Object.As(&view));
    ASSERT_HRESULT_SUCCEEDED(
        view->Draw(DVASPECT_TRANSPARENT, -1, nullptr, nullptr, nullptr, dc, bounds, nullptr, nullptr, 0));
  }
};

TEST_F(StandinControl, IsRegisteredInThisPrefixAndAnswersTheControlsInterfaces) {
  wchar_t path[MAX_PATH] = {};
  // RegGetValueW counts in bytes, not in characters.
  DWORD size = sizeof path;
  ASSERT_EQ(RegGetValueW(HKEY_CLASSES_ROOT, L"CLSID\\{D27CDB6E-AE6D-11CF-96B8-444553540000}\\InprocServer32",
                         nullptr, RRF_RT_REG_SZ, nullptr, path, &size),
            ERROR_SUCCESS);
  EXPECT_THAT(Narrow(path), HasSubstr("foliant-standin.dll"));

  ComPtr<IUnknown> identity;
  ASSERT_HRESULT_SUCCEEDED(Object.As(&identity));
  const IID wanted[] = {IID_IOleObject, IID_IPersistStreamInit, IID_IOleControl, IID_IDispatch, kMainInterfaceId,
                        IID_IViewObject, IID_IOleInPlaceObject, IID_IOleInPlaceObjectWindowless,
                        IID_IOleInPlaceActiveObject, IID_IConnectionPointContainer};
  for (const IID& iid : wanted) {
    // Going from each facet back to IUnknown has to end at the same pointer, the COM rule by which
    // a client tells whether two interfaces belong to one object.
    ComPtr<IUnknown> facet, back;
    ASSERT_HRESULT_SUCCEEDED(Object->QueryInterface(iid, reinterpret_cast<void**>(facet.GetAddressOf())));
    ASSERT_HRESULT_SUCCEEDED(facet.As(&back));
    EXPECT_EQ(back.Get(), identity.Get()) << "one COM identity behind every facet";
  }
  ComPtr<IDispatch> dispatch;
  ASSERT_HRESULT_SUCCEEDED(Object.As(&dispatch));
  EXPECT_EQ(dispatch.Get(), Flash.Get()) << "the main interface is the control's IDispatch";
  ComPtr<IUnknown> none;
  // An interface the control does not have must be refused with this code, not merely with some
  // failure.
  EXPECT_EQ(Object->QueryInterface(IID_IOleCache, reinterpret_cast<void**>(none.GetAddressOf())), E_NOINTERFACE);

  // The two GetWindows answer for their own interfaces.
  ComPtr<IOleInPlaceObject> inPlace;
  ComPtr<IOleInPlaceActiveObject> active;
  ASSERT_HRESULT_SUCCEEDED(Object.As(&inPlace));
  ASSERT_HRESULT_SUCCEEDED(Object.As(&active));
  // Drops the lines of the queries above, so that the two GetWindow calls stand alone in the
  // record.
  Test->ClearCalls();
  // Starts as a non-null value, so the null found afterwards must have been written by the call.
  HWND window = HWND(1);
  EXPECT_EQ(inPlace->GetWindow(&window), E_FAIL);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(active->GetWindow(&window), E_FAIL);
  EXPECT_THAT(HostCalls(), ElementsAre("IOleInPlaceObject::GetWindow", "IOleInPlaceActiveObject::GetWindow"));
}

TEST_F(StandinControl, InPlaceActivationAsksTheSiteInOrderAndTearsDown) {
  Connect();
  // The log is emptied after Connect, so what follows comes from the verb alone.
  Log.clear();
  ASSERT_HRESULT_SUCCEEDED(Object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &Site, 0, nullptr, &Site.Position));
  // The first three lines are ActivateInPlace at work; the full repaint comes from the verb after
  // it has succeeded.
  EXPECT_THAT(Log, ElementsAre("CanWindowlessActivate", "OnInPlaceActivateEx 1" /* ACTIVATE_WINDOWLESS */,
                               "GetWindowContext", "InvalidateRect null 0"));
  // The verb's number is -5, followed by the site, the index, the null parent window and the
  // position rectangle.
  EXPECT_EQ(HostCalls().back(), "IOleObject::DoVerb -5 site 0 null (10,20,310,220)");

  ComPtr<IOleInPlaceObjectWindowless> windowless;
  ASSERT_HRESULT_SUCCEEDED(Object.As(&windowless));
  const RECT r{0, 0, 300, 200};
  EXPECT_EQ(windowless->SetObjectRects(&r, &r), S_OK);

  // Teardown as the host does it: close, unadvise, no site, release.
  Log.clear();
  EXPECT_EQ(Object->Close(OLECLOSE_NOSAVE), S_OK);
  EXPECT_THAT(Log, ElementsAre("OnInPlaceDeactivate"));
  EXPECT_EQ(Test->InvalidateRect(nullptr, FALSE), OLE_E_NOT_INPLACEACTIVE) << "no site calls once inactive";
  ComPtr<IConnectionPointContainer> container;
  ComPtr<IConnectionPoint> point;
  ASSERT_HRESULT_SUCCEEDED(Object.As(&container));
  ASSERT_HRESULT_SUCCEEDED(container->FindConnectionPoint(kEventInterfaceId, &point));
  EXPECT_EQ(point->Unadvise(EventCookie), S_OK);
  // The cookie is used up by the first Unadvise, so the same one is no longer known.
  EXPECT_EQ(point->Unadvise(EventCookie), CONNECT_E_NOCONNECTION);
  ASSERT_HRESULT_SUCCEEDED(container->FindConnectionPoint(IID_IPropertyNotifySink, &point));
  EXPECT_EQ(point->Unadvise(PropertyCookie), S_OK);
  EXPECT_EQ(Object->SetClientSite(nullptr), S_OK);
  // The counts are read while the control is still alive, so they show references dropped by the
  // teardown calls and not by the control's destruction.
  EXPECT_EQ(Site.Refs, 0) << "the control keeps no reference to its old site";
  EXPECT_EQ(Sink.Refs, 0) << "nor to unadvised sinks";
  EXPECT_THAT(HostCalls(), ::testing::IsSupersetOf({"IOleObject::Close 1", "IOleObject::SetClientSite null",
                                                    "IConnectionPoint::Unadvise EventInterface 1",
                                                    "IConnectionPoint::Unadvise IPropertyNotifySink 1"}));
}

TEST_F(StandinControl, RefusesToActivateWhereItCannotBeWindowless) {
  Site.Windowless = false;
  Connect();
  Log.clear();
  EXPECT_FALSE(SUCCEEDED(Object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &Site, 0, nullptr, &Site.Position)));
  // The control stops at the first question. OnInPlaceActivateEx is never called, so no
  // deactivation is owed to the site.
  EXPECT_THAT(Log, ElementsAre("CanWindowlessActivate"));
}

TEST_F(StandinControl, DrawsTheStageColourAndALoadedPictureWhereTheyBelong) {
  // A 200 x 100 stage in a 400 x 200 object: everything doubles. The
  // picture, 20 x 10 of red in layer 1, covers (0,0)-(40,20).
  MovieRecipe recipe;
  recipe.Background = Bytes{0x10, 0x20, 0x30};
  // The picture is not loaded by the test: the movie's frame 1 asks for it, and LoadLayer follows
  // that into layer 1.
  recipe.GetUrls = {{"pic.png", "_level1"}};
  Host.Files[kBase + L"book.swf"] = MovieBytes(recipe);
  Host.Files[kBase + L"pic.png"] = SolidPng(20, 10, 0xFF, 0, 0);
  Activate({0, 0, 400, 200});
  ASSERT_EQ(LoadMovie(0, kBase + L"book.swf"), S_OK);
  EXPECT_EQ(Layer(0), "movie 200x100 background #102030 (http://book.test/book.swf)");
  EXPECT_EQ(Layer(1), "picture 20x10 (http://book.test/pic.png)");

  constexpr uint32_t kStage = 0x102030, kRed = 0xFF0000;
  {
    TDib dib(400, 200);
    Draw(dib.Dc, nullptr);  // no bounds: the object rectangle
    // The points sit on both sides of the picture's edges: (39,19) is its last pixel, (40,19) the
    // first to its right and (39,20) the first below.
    const struct {
      int x, y;
      uint32_t rgb;
    } full[] = {{0, 0, kRed}, {39, 19, kRed}, {40, 19, kStage}, {39, 20, kStage}, {200, 100, kStage}, {399, 199, kStage}};
    for (const auto& p : full) EXPECT_EQ(dib.Rgb(p.x, p.y), p.rgb) << p.x << "," << p.y;
  }
  {
    // A partial repaint as the host makes it: the origin moved to (30, 10)
    // and bounds (0, 0, 50, 30) — only that part is painted, in place.
    TDib dib(400, 200);
    // Logical (30,10) now falls on device (0,0), so device (x, y) shows (x + 30, y + 10). The
    // bounds are logical and end at (50,30), which leaves 20 x 20 device pixels to paint.
    SetWindowOrgEx(dib.Dc, 30, 10, nullptr);
    const RECTL bounds{0, 0, 50, 30};
    Draw(dib.Dc, &bounds);
    EXPECT_EQ(dib.Rgb(0, 0), kRed);      // (30, 10)
    EXPECT_EQ(dib.Rgb(9, 9), kRed);      // (39, 19)
    EXPECT_EQ(dib.Rgb(10, 10), kStage);  // (40, 20)
    EXPECT_EQ(dib.Rgb(19, 19), kStage);  // (49, 29), the last pixel inside the bounds
    // Device x 20 is logical 50, the first column outside the bounds; the line below checks the
    // first row outside in the same way.
    EXPECT_EQ(dib.Rgb(20, 5), TDib::kSentinel);
    EXPECT_EQ(dib.Rgb(5, 20), TDib::kSentinel);
  }
}

Bytes ReadSampleFile(const char* name) {
  // Wine maps drive Z: to the root of the Unix file system, so a path from the build can be opened
  // from here. A file that cannot be opened gives empty bytes.
  std::ifstream in(std::string("Z:") + FOLIANT_SAMPLE_BOOK + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a newcomer sees: the sample book's stage with its page in layer 1.
TEST_F(StandinControl, DrawsTheSampleBook) {
  Host.Files[kBase + L"book.swf"] = ReadSampleFile("book.swf");
  Host.Files[kBase + L"pages/page1.png"] = ReadSampleFile("pages/page1.png");
  // Tells a sample that could not be read from one that was drawn wrongly.
  ASSERT_FALSE(Host.Files[kBase + L"book.swf"].empty());
  // The object is as large as the stage, so the scale is 1 and the pixels checked below are stage
  // coordinates. The page covers 600 x 400 of them, which puts (700,450) and (300,450) outside it.
  Activate({0, 0, 760, 500});
  ASSERT_EQ(LoadMovie(0, kBase + L"book.swf"), S_OK);
  EXPECT_EQ(Layer(0), "movie 760x500 background #2B3A55 (http://book.test/book.swf)");
  EXPECT_EQ(Layer(1), "picture 600x400 (http://book.test/pages/page1.png)");
  TDib dib(760, 500);
  Draw(dib.Dc, nullptr);
  EXPECT_EQ(dib.Rgb(10, 10), 0xB03A2Eu);   // the page's title bar
  EXPECT_EQ(dib.Rgb(300, 395), 0xFBF5E6u); // the page's paper
  EXPECT_EQ(dib.Rgb(700, 450), 0x2B3A55u); // the stage beside and below the page
  EXPECT_EQ(dib.Rgb(300, 450), 0x2B3A55u);
}

TEST_F(StandinControl, AMovieWithoutBackgroundLeavesWhatIsBehindIt) {
  MovieRecipe recipe;
  // With no colour in the recipe the movie names none, and the control must then leave the pixels
  // alone and not fill in a default.
  recipe.Background.reset();
  Host.Files[kBase + L"book.swf"] = MovieBytes(recipe);
  Activate();
  ASSERT_EQ(LoadMovie(0, kBase + L"book.swf"), S_OK);
  TDib dib(400, 200);
  Draw(dib.Dc, nullptr);
  EXPECT_EQ(dib.Rgb(0, 0), TDib::kSentinel);
  EXPECT_EQ(dib.Rgb(200, 100), TDib::kSentinel);
}

TEST_F(StandinControl, BindsEveryFileThroughTheSitesBindHostWithItsCallbackUnderTheHolderKey) {
  MovieRecipe recipe;
  // The movie sits in "sub/", so the first name stays under that folder while the "../" of the
  // second climbs back to the base.
  recipe.GetUrls = {{"pages/page1.png", "_level1"}, {"../up.png", "_level2"}};
  Host.Files[kBase + L"sub/book.swf"] = MovieBytes(recipe);
  Host.Files[kBase + L"sub/pages/page1.png"] = SolidPng(4, 4, 0, 0xFF, 0);
  Host.Files[kBase + L"up.png"] = SolidPng(4, 4, 0, 0, 0xFF);
  Activate();
  ASSERT_EQ(LoadMovie(0, kBase + L"sub/book.swf"), S_OK);
  // Relative names resolved against the asking movie's URL; each bind found
  // the control's callback (no "without callback" lines).
  EXPECT_THAT(LogStartingWith("QueryService"), ::testing::Each("QueryService IBindHost"));
  // Each name appears once and in the order of the actions: the movie first, then its pictures as
  // frame 1 asks for them.
  EXPECT_THAT(LogStartingWith("CreateMoniker"),
              ElementsAre("CreateMoniker http://book.test/sub/book.swf",
                          "CreateMoniker http://book.test/sub/pages/page1.png", "CreateMoniker http://book.test/up.png"));
  EXPECT_THAT(LogStartingWith("BindToStorage"),
              ElementsAre("BindToStorage http://book.test/sub/book.swf",
                          "BindToStorage http://book.test/sub/pages/page1.png", "BindToStorage http://book.test/up.png"));
  EXPECT_EQ(Layer(1), "picture 4x4 (http://book.test/sub/pages/page1.png)");
  EXPECT_EQ(Layer(2), "picture 4x4 (http://book.test/up.png)");

  // Bare names go to the bind host unchanged, and so do the names their movie asks for.
  Host.Files[L"flvplayback.swf"] = MovieBytes(Recipe({{"pages/p.png", "_level1"}}));
  Log.clear();
  ASSERT_EQ(LoadMovie(0, L"flvplayback.swf"), S_OK);
  // A bare movie name has no folder to resolve against, so the picture's name passes through as it
  // was written.
  EXPECT_THAT(LogStartingWith("CreateMoniker"), ElementsAre("CreateMoniker flvplayback.swf", "CreateMoniker pages/p.png"));
  // The host has no such file and its bind ends in E_FAIL, which Hex writes as 0x80004005. The
  // failure belongs to layer 1 and leaves the movie in layer 0 alone.
  EXPECT_EQ(Layer(1), "failed: binding failed with 0x80004005 (pages/p.png)");

  // The test interface binds a name the same way and hands the bytes back.
  ComPtr<IStream> data;
  ASSERT_EQ(Test->BindName((kBase + L"up.png").c_str(), &data), S_OK);
  STATSTG stat{};
  data->Stat(&stat, STATFLAG_NONAME);
  // Stat gives the stream's full length, so this shows that no byte was lost on the way.
  EXPECT_EQ(stat.cbSize.QuadPart, Host.Files[kBase + L"up.png"].size());
  EXPECT_EQ(Test->BindName(L"http://book.test/missing.swf", &data), E_FAIL);
}

TEST_F(StandinControl, BindsByUrlmonWhenThereIsNoBindHostOrItRefusesTheName) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring file = std::wstring(folder) + L"standin-urlmon-test.swf";
  {
    const Bytes movie = MovieBytes(Recipe({}, 320, 240));
    std::ofstream out(std::filesystem::path(file), std::ios::binary);
    out.write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
  }
  // A file URL uses forward slashes, so the backslashes of the Windows path are turned round
  // below.
  std::wstring url = L"file:///" + file;
  std::replace(url.begin(), url.end(), L'\\', L'/');

  // Two ways to the same fallback: a bind host that is there but will not make a moniker for the
  // name, and a site that has no bind host at all.
  for (bool refusing : {true, false}) {
    SCOPED_TRACE(refusing ? "bind host refuses the name" : "no bind host");
    Host.RefuseNames = refusing;
    Site.BindHost = refusing ? &Host : nullptr;
    Activate();
    Log.clear();
    ASSERT_EQ(LoadMovie(0, url), S_OK);
    EXPECT_THAT(Layer(0), HasSubstr("movie 320x240"));
    // The refusing host is asked exactly once before urlmon takes over; where there is no host
    // nobody is asked.
    EXPECT_EQ(LogStartingWith("CreateMoniker").size(), refusing ? 1u : 0u);
    // This line is written only for a moniker of the test's host, so its absence shows that the
    // bytes came by the other way.
    EXPECT_TRUE(LogStartingWith("BindToStorage").empty());
  }
  DeleteFileW(file.c_str());
}

TEST_F(StandinControl, RaisesEventsInOrderWithArgumentsLastFirst) {
  MovieRecipe recipe;
  // The two spellings differ in case on purpose: both have to be taken for commands and not for
  // files to load.
  recipe.GetUrls = {{"FSCommand:fullscreen", "true"}, {"fscommand:quit", ""}};
  Host.Files[kBase + L"book.swf"] = MovieBytes(recipe);
  Activate();
  Log.clear();
  ASSERT_EQ(LoadMovie(0, kBase + L"book.swf"), S_OK);
  // Ready state 4 is told first, then the commands in the movie's order. Within each event the
  // command's argument stands before its name, because Fire reverses what LoadLayer wrote as name,
  // argument.
  EXPECT_THAT(LogStartingWith("Invoke"), ElementsAre("Invoke -609 i4:4", R"(Invoke 150 bstr:"true" bstr:"fullscreen")",
                                                     R"(Invoke 150 bstr:"" bstr:"quit")"));

  Log.clear();
  VARIANT args[3];
  V_VT(&args[0]) = VT_I4;
  V_I4(&args[0]) = 7;
  V_VT(&args[1]) = VT_BSTR;
  V_BSTR(&args[1]) = SysAllocString(L"<invoke name=\"f\"/>");
  V_VT(&args[2]) = VT_BOOL;
  V_BOOL(&args[2]) = VARIANT_TRUE;
  // Given as 7, string, true and logged as true, string, 7: the reversal is Fire's, so a test
  // writes its arguments in reading order.
  EXPECT_EQ(Test->FireEvent(197, args, 3), S_OK);
  EXPECT_EQ(Test->FireEvent(events::kProgress, args, 1), S_OK);
  EXPECT_EQ(Test->NotifyChanged(DISPID_BACKCOLOR), S_OK);
  // Fire copies the VARIANTs without taking them over, so the string is still the test's to free.
  VariantClear(&args[1]);
  EXPECT_THAT(Log, ElementsAre(R"(Invoke 197 bool:-1 bstr:"<invoke name=\"f\"/>" i4:7)", "Invoke 1958 i4:7",
                               "OnChanged -501"));
}

// A container whose calls raise instead of answering: the stand-in's own
// entry answers with a failure, and nothing is left half done.
TEST_F(StandinControl, AContainerThatRaisesGetsAFailureNotTheException) {
#ifndef _WIN64
  // A 32-bit MinGW module unwinds with tables only its own copy of the
  // runtime knows: an exception thrown in the test program finds no handler
  // in the control's DLL and ends the process before it gets there.
  GTEST_SKIP() << "a C++ exception cannot pass from a 32-bit program into a DLL of its own runtime";
#endif
  Host.Files[kBase + L"book.swf"] = MovieBytes(Recipe({}));
  Activate();
  VARIANT state;
  V_VT(&state) = VT_I4;
  V_I4(&state) = 4;
  const auto load = [&] { return LoadMovie(0, kBase + L"book.swf"); };
  struct Case {
    const char* what;
    // Points at the hook to set, so the same loop can make either the bind host or the event sink
    // raise.
    std::function<void()>* hook;
    std::function<void()> raise;
    std::function<HRESULT()> call;
    HRESULT answer;
  };
  const Case cases[] = {
      {"bind host out of memory", &Host.OnBind, [] { throw std::bad_alloc(); }, load, E_OUTOFMEMORY},
      {"bind host raises anything", &Host.OnBind, [] { throw 42; }, load, E_FAIL},
      {"event sink raises", &Sink.OnInvoke, [] { throw std::runtime_error("sink failed"); },
       [&] { return Test->FireEvent(events::kReadyStateChange, &state, 1); }, E_FAIL},
  };
  for (const Case& c : cases) {
    *c.hook = c.raise;
    // Out of memory keeps its own result; any other exception, even one that is no std::exception,
    // becomes E_FAIL.
    EXPECT_EQ(c.call(), c.answer) << c.what;
    *c.hook = nullptr;
  }
  // A load after the failed ones ends as a first load does: with a repaint.
  Log.clear();
  // Two loads were cut short inside the bind. Had the load depth not gone back down each time, it
  // would now reach 3, and LoadLayer, which repaints only at depth 1, would ask for nothing.
  ASSERT_EQ(load(), S_OK);
  EXPECT_THAT(Layer(0), HasSubstr("movie 200x100"));
  EXPECT_THAT(LogStartingWith("InvalidateRect"), ElementsAre("InvalidateRect null 0"));
}

TEST_F(StandinControl, WritesEveryHostCallToTheTraceFileAsItHappens) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring trace = std::wstring(folder) + L"standin-trace-test.txt";
  DeleteFileW(trace.c_str());
  // Set only around the creation of this one object, so the control has to take the file's name
  // while it is being created and other controls are not traced.
  SetEnvironmentVariableW(kTraceFileVariable, trace.c_str());
  ComPtr<IOleObject> traced;
  ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(kControlClassId, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&traced)));
  SetEnvironmentVariableW(kTraceFileVariable, nullptr);
  // Takes the place of the control from SetUp, and the two pointers below follow it, so the
  // fixture's helpers now act on the traced one.
  Object = traced;
  ASSERT_HRESULT_SUCCEEDED(Object.As(&Test));
  ASSERT_HRESULT_SUCCEEDED(Object.As(&Flash));

  Connect();
  VARIANT mode;
  V_VT(&mode) = VT_BSTR;
  V_BSTR(&mode) = SysAllocString(L"Transparent");
  EXPECT_EQ(Invoke(props::kWMode, DISPATCH_PROPERTYPUT, {mode}), S_OK);
  VariantClear(&mode);
  ASSERT_EQ(LoadMovie(0, L"missing.swf"), S_OK);

  // Read while the control is still alive, so the lines must have been written as the calls came
  // and not when the object ended.
  std::ifstream in{std::filesystem::path(trace)};
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, HostCalls()) << "the file holds the same record, one call per line";
  EXPECT_THAT(lines, ::testing::IsSupersetOf({"IOleObject::SetClientSite site", "IPersistStreamInit::InitNew",
                                              "IConnectionPointContainer::FindConnectionPoint EventInterface",
                                              "IConnectionPoint::Advise EventInterface",
                                              R"(IShockwaveFlash::PropertyPut 133 bstr:"Transparent")",
                                              R"(IShockwaveFlash::LoadMovie i4:0 bstr:"missing.swf")"}));
  in.close();
  DeleteFileW(trace.c_str());
}

TEST_F(StandinControl, RefusesBadMovieBytesWithAFailureStateAndDrawsNothing) {
  MovieRecipe good;
  good.GetUrls = {{"p.png", "_level1"}};
  // Built before Compressed is set, so the same movie exists in both forms.
  const Bytes fws = MovieBytes(good);
  good.Compressed = true;
  Bytes cws = MovieBytes(good);
  // A movie's first 8 bytes are never compressed, so bytes 8 and 9 are the zlib header; zeroed,
  // they no longer pass its check.
  cws[8] = cws[9] = 0;  // no zlib stream any more
  // A movie that loads itself into layer 0 again and again.
  const Bytes loop = MovieBytes(Recipe({{"loop.swf", "_level0"}}));
  const struct {
    const char* name;
    Bytes bytes;
    const char* state;
  } cases[] = {
      {"truncated header", Bytes(fws.begin(), fws.begin() + 12), "failed: truncated movie: shorter than its declared length"},
      {"truncated tag", Bytes(fws.begin(), fws.end() - 3), "failed: truncated movie: shorter than its declared length"},
      {"bad signature", Bytes{'F', 'W', 'X', 8, 20, 0, 0, 0}, "failed: not a movie or a picture"},
      {"corrupt compressed movie", cws, "failed: corrupt compressed data"},
      {"loads itself forever", loop, "failed: too many nested loads"},
  };
  Activate();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case is served under the same name, because the looping movie asks for "loop.swf" and
    // has to find itself there.
    Host.Files[kBase + L"loop.swf"] = c.bytes;
    Log.clear();
    ASSERT_EQ(LoadMovie(0, kBase + L"loop.swf"), S_OK) << "loading is not the host's failure";
    EXPECT_THAT(Layer(0), ::testing::StartsWith(c.state));
    TDib dib(400, 200);
    Draw(dib.Dc, nullptr);
    // The looping movie is accepted eight times, with a ready state event each time, before the
    // ninth load is refused. Only the other cases can be expected to fire nothing.
    if (std::string(c.name) != "loads itself forever") {
      EXPECT_EQ(dib.Rgb(200, 100), TDib::kSentinel);
      EXPECT_TRUE(LogStartingWith("Invoke").empty()) << "no ready state for a refused movie";
    }
  }
}

TEST_F(StandinControl, ServesPropertiesAndMethodsByDispatchId) {
  Connect();
  VARIANT v;
  VariantInit(&v);
  // Read before anything is put, so these are the values a new control starts with. A boolean true
  // shows as -1, the value of VARIANT_TRUE.
  const struct {
    DISPID id;
    const char* value;
  } defaults[] = {{props::kWMode, R"(bstr:"Window")"}, {props::kQuality, "i4:1"}, {props::kLoop, "bool:-1"},
                  {props::kFlashVars, R"(bstr:"")"},    {props::kScale, R"(bstr:"ShowAll")"}};
  for (const auto& d : defaults) {
    ASSERT_EQ(Invoke(d.id, DISPATCH_PROPERTYGET, {}, &v), S_OK) << d.id;
    EXPECT_EQ(VariantText(v), d.value) << d.id;
    VariantClear(&v);
  }

  // A put converts to the property's type: the integer 1 becomes true (-1),
  // a null string the empty string.
  V_VT(&v) = VT_I4;
  V_I4(&v) = 1;
  EXPECT_EQ(Invoke(props::kLoop, DISPATCH_PROPERTYPUT, {v}), S_OK);
  EXPECT_EQ(Invoke(props::kLoop, DISPATCH_PROPERTYGET, {}, &v), S_OK);
  EXPECT_EQ(VariantText(v), "bool:-1");
  V_VT(&v) = VT_BSTR;
  V_BSTR(&v) = nullptr;
  EXPECT_EQ(Invoke(props::kFlashVars, DISPATCH_PROPERTYPUT, {v}), S_OK);
  EXPECT_EQ(HostCalls().back(), "IShockwaveFlash::PropertyPut 170 bstr:null");
  V_VT(&v) = VT_BSTR;
  V_BSTR(&v) = SysAllocString(L"not a number");
  // Text that is no number cannot become an integer, and the put answers with the conversion's own
  // error.
  EXPECT_EQ(Invoke(props::kQuality, DISPATCH_PROPERTYPUT, {v}), DISP_E_TYPEMISMATCH);
  VariantClear(&v);
  EXPECT_EQ(Invoke(9999, DISPATCH_PROPERTYGET, {}, &v), DISP_E_MEMBERNOTFOUND);

  // Method ids are also found by name.
  const wchar_t* names[] = {L"LoadMovie", L"FlashVersion", L"setvariable", L"WMode", L"Nonsense"};
  const DISPID ids[] = {methods::kLoadMovie, methods::kFlashVersion, methods::kSetVariable, props::kWMode,
                        DISPID_UNKNOWN};
  for (size_t i = 0; i < std::size(names); ++i) {
    // Starts at 0, so that an id left unwritten would not pass for DISPID_UNKNOWN.
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(names[i]);
    Flash->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
    EXPECT_EQ(id, ids[i]) << Narrow(names[i]);
  }

  // SetVariable keeps what GetVariable gives back.
  VARIANT pair[2];
  V_VT(&pair[0]) = VT_BSTR;
  V_BSTR(&pair[0]) = SysAllocString(L"100");
  V_VT(&pair[1]) = VT_BSTR;
  V_BSTR(&pair[1]) = SysAllocString(L"flv.volume");
  // Arguments go last first, so the value "100" stands before the name "flv.volume"; reading it
  // back below passes the name alone.
  EXPECT_EQ(Invoke(methods::kSetVariable, DISPATCH_METHOD, {pair[0], pair[1]}), S_OK);
  EXPECT_EQ(Invoke(methods::kGetVariable, DISPATCH_METHOD, {pair[1]}, &v), S_OK);
  EXPECT_EQ(VariantText(v), R"(bstr:"100")");
  VariantClear(&v);
  VariantClear(&pair[0]);
  VariantClear(&pair[1]);
}

TEST_F(StandinControl, ReportsTheMajorVersionItIsSetTo) {
  auto major = [&] {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(Invoke(methods::kFlashVersion, DISPATCH_METHOD, {}, &v), S_OK);
    EXPECT_EQ(V_VT(&v), VT_I4);
    // The major version is in the upper 16 bits: for 9 the control answers 0x00090000, and the
    // shift gives 9 again.
    return V_I4(&v) >> 16;
  };
  EXPECT_EQ(major(), kDefaultMajorVersion);
  // The prefix's registry, and the environment before it.
  const DWORD nine = 9;
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, kMajorVersionValue, REG_DWORD, &nine, sizeof nine),
            ERROR_SUCCESS);
  EXPECT_EQ(major(), 9);
  // The registry still says 9 during this loop, so each version read here proves that the
  // environment goes first.
  for (int version : {8, 10, 11}) {
    SetEnvironmentVariableW(kMajorVersionVariable, std::to_wstring(version).c_str());
    EXPECT_EQ(major(), version);
  }
  SetEnvironmentVariableW(kMajorVersionVariable, nullptr);
  // Both settings outlive the control, so they are removed again, and the default below shows that
  // neither is left.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingsKey, kMajorVersionValue);
  EXPECT_EQ(major(), kDefaultMajorVersion);
}

TEST_F(StandinControl, FailsChosenCallsWithTheChosenResult) {
  Connect();
  // Bound to one dispatch id, so only reads of this property fail, while the next two use
  // DISPID_UNKNOWN and fail at every call of their method.
  Test->FailCall(L"IShockwaveFlash::PropertyGet", props::kQuality, DISP_E_EXCEPTION, L"quality refused");
  Test->FailCall(L"IShockwaveFlash::LoadMovie", DISPID_UNKNOWN, E_ACCESSDENIED, nullptr);
  Test->FailCall(L"IOleObject::DoVerb", DISPID_UNKNOWN, E_OUTOFMEMORY, nullptr);
  VARIANT v;
  VariantInit(&v);
  EXCEPINFO exception{};
  EXPECT_EQ(Invoke(props::kQuality, DISPATCH_PROPERTYGET, {}, &v, &exception), DISP_E_EXCEPTION);
  EXPECT_EQ(Narrow(exception.bstrDescription), "quality refused");
  // Call allocated both strings for its caller, which here is the test.
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrSource);
  EXPECT_EQ(Invoke(props::kLoop, DISPATCH_PROPERTYGET, {}, &v), S_OK) << "other ids answer as usual";
  EXPECT_EQ(LoadMovie(0, L"book.swf"), E_ACCESSDENIED);
  EXPECT_EQ(Object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &Site, 0, nullptr, &Site.Position), E_OUTOFMEMORY);
  EXPECT_TRUE(LogStartingWith("CanWindowlessActivate").empty()) << "a failed verb does nothing";
  Test->ClearFailures();
  // The refused verb left nothing half done, so the same call succeeds once the failures are
  // cleared.
  EXPECT_EQ(Object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &Site, 0, nullptr, &Site.Position), S_OK);
}

TEST_F(StandinControl, AnswersWindowMessagesAndMakesTheSiteCallsATestAsksFor) {
  Activate();
  ComPtr<IOleInPlaceObjectWindowless> windowless;
  ASSERT_HRESULT_SUCCEEDED(Object.As(&windowless));
  const struct {
    UINT message;
    HRESULT answer;
  } messages[] = {{WM_MOUSEMOVE, S_OK}, {WM_MOUSEWHEEL, S_OK}, {WM_KEYDOWN, S_OK}, {WM_CHAR, S_OK},
                  {WM_SETCURSOR, S_OK}, {WM_SETFOCUS, S_OK},   {WM_PAINT, S_FALSE}, {0xB000, S_FALSE}};
  for (const auto& m : messages) {
    LRESULT result = 0;
    EXPECT_EQ(windowless->OnWindowMessage(m.message, 0, 0, &result), m.answer) << m.message;
  }
  // A message the control does not handle is answered with S_FALSE but still recorded, with its
  // number in hexadecimal.
  EXPECT_EQ(HostCalls().back(), "IOleInPlaceObjectWindowless::OnWindowMessage 0xB000 0x0 0x0");

  Log.clear();
  LRESULT result = 0;
  // This press and release give the first two lines of the log below; the SetCapture 1 that
  // follows later is the test's own request.
  windowless->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6), &result);
  windowless->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 6), &result);
  const RECT r{1, 2, 3, 4};
  HRGN region = CreateRectRgn(5, 6, 7, 8);
  EXPECT_EQ(Test->InvalidateRect(&r, TRUE), S_OK);
  EXPECT_EQ(Test->InvalidateRgn(region, FALSE), S_OK);
  EXPECT_EQ(Test->InvalidateRgn(nullptr, FALSE), S_OK);
  DeleteObject(region);
  EXPECT_EQ(Test->SetCapture(TRUE), S_OK);
  EXPECT_EQ(Test->GetCapture(), S_OK);
  EXPECT_EQ(Test->SetFocus(TRUE), S_OK);
  // Non-null at first, so the null after the failed call is known to have been written.
  HWND window = HWND(1);
  EXPECT_EQ(Test->GetWindow(&window), E_FAIL);
  EXPECT_EQ(window, nullptr);
  result = 0;
  EXPECT_EQ(Test->OnDefWindowMessage(WM_KEYDOWN, 0x20, 0, &result), S_OK);
  // This is what the test's site answers for default processing; finding it here shows that the
  // site's result is passed through.
  EXPECT_EQ(result, 42);
  EXPECT_THAT(Log, ElementsAre("SetCapture 1", "SetCapture 0", "InvalidateRect (1,2,3,4) 1",
                               "InvalidateRgn (5,6,7,8) 0", "InvalidateRgn null 0", "SetCapture 1", "GetCapture",
                               "SetFocus 1", "GetWindow", "OnDefWindowMessage 256 32 0"));
}

TEST_F(StandinControl, ShowsAPopupMenuOnlyWhereTheSiteGivesAnOwnerWindow) {
  // A real window is needed because TrackPopupMenu shows no menu without a valid owner.
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  Activate();
  ComPtr<IOleInPlaceObjectWindowless> windowless;
  ASSERT_HRESULT_SUCCEEDED(Object.As(&windowless));
  LRESULT result = 0;

  // No window from the site: no menu, at once.
  Log.clear();
  EXPECT_EQ(windowless->OnWindowMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10), &result), S_OK);
  // The press takes the capture and the site is asked for its window. With none to own a menu,
  // ShowContextMenu returns before it builds one or gives the capture back.
  EXPECT_THAT(Log, ElementsAre("SetCapture 1", "GetWindow"));

  // From now on the site answers GetWindow with this window, and the same press goes on into
  // TrackPopupMenu, which returns only once the menu is closed.
  Site.Window = owner;
  const bool menuShown = PopupMenuShownDuring([&] {
    EXPECT_EQ(windowless->OnWindowMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10), &result), S_OK);
  });
  EXPECT_TRUE(menuShown) << "a real popup menu was shown for the owner";
  DestroyWindow(owner);
}

// A 200 x 100 stage of colour kStage with a 20 x 10 red picture in layer 1,
// animated when it has more than one frame.
constexpr uint32_t kStage = 0x102030, kRed = 0xFF0000, kMarker = 0xF0C020;

MovieRecipe PictureMovie(uint16_t frames, int rate = 24) {
  MovieRecipe recipe;
  recipe.Background = Bytes{0x10, 0x20, 0x30};
  // Loading this movie also loads the picture, so a test that uses it has to serve "pic.png" as
  // well.
  recipe.GetUrls = {{"pic.png", "_level1"}};
  recipe.FrameCount = frames;
  recipe.FrameRate = rate;
  return recipe;
}

TEST_F(StandinControl, TransparentModeLeavesTheBackgroundAndPaintsOnlyTheContent) {
  // In a 400 x 200 object everything doubles: the picture covers (0,0)-(40,20),
  // the marker of frame 0 (0,160)-(20,180).
  Host.Files[kBase + L"book.swf"] = MovieBytes(PictureMovie(2));
  Host.Files[kBase + L"pic.png"] = SolidPng(20, 10, 0xFF, 0, 0);
  Activate({0, 0, 400, 200});
  ASSERT_EQ(LoadMovie(0, kBase + L"book.swf"), S_OK);
  ASSERT_EQ(Test->AdvanceFrames(0), S_OK);  // no timer ticks during the test

  const struct {
    const wchar_t* mode;
    bool transparent;
  } modes[] = {{L"Window", false}, {L"Opaque", false}, {L"Transparent", true}, {L"tRANSPARENT", true}};
  for (const auto& m : modes) {
    SCOPED_TRACE(Narrow(m.mode));
    PutWMode(m.mode);
    // Where the stage shows nothing else, transparent mode must leave the sentinel and the other
    // modes paint the stage colour.
    const uint32_t background = m.transparent ? TDib::kSentinel : kStage;
    {
      TDib dib(400, 200);
      Draw(dib.Dc, nullptr);
      EXPECT_EQ(dib.Rgb(5, 5), kRed);
      EXPECT_EQ(dib.Rgb(10, 170), kMarker);
      EXPECT_EQ(dib.Alpha(10, 170), 0xFFu) << "content is opaque";
      EXPECT_EQ(dib.Rgb(200, 100), background);
      // Level with the marker but to the right of it, which ends at x 20, so this is background
      // too.
      EXPECT_EQ(dib.Rgb(45, 170), background);
      if (!m.transparent) {
        EXPECT_EQ(dib.Alpha(200, 100), 0xFFu);
      }
    }
    {
      // A partial repaint: origin at (0, 150), bounds (0, 0, 15, 180), so
      // device (x, y) shows (x, y + 150) and only x < 15 may change.
      TDib dib(400, 200);
      SetWindowOrgEx(dib.Dc, 0, 150, nullptr);
      const RECTL bounds{0, 0, 15, 180};
      Draw(dib.Dc, &bounds);
      EXPECT_EQ(dib.Rgb(14, 20), kMarker);          // (14, 170)
      EXPECT_EQ(dib.Rgb(16, 20), TDib::kSentinel);  // marker, but outside the bounds
      EXPECT_EQ(dib.Rgb(5, 5), background);         // (5, 155)
      EXPECT_EQ(dib.Rgb(5, 30), TDib::kSentinel);   // (5, 180): below the bounds
      EXPECT_EQ(dib.Rgb(5, 45), TDib::kSentinel);   // (5, 195): stage, but below the bounds
    }
  }
}

TEST_F(StandinControl, ANullBoundsDrawStaysInsideTheObjectRectangle) {
  // A picture larger than the stage would overflow the object rectangle.
  MovieRecipe recipe = PictureMovie(1);
  // A stage of 20 x 10 in an object of 40 x 20 is drawn at twice its size. The 40 x 20 picture
  // would then cover 80 x 40 and reach (130,90), beyond the object's corner at (90,70).
  recipe.Width = 20;
  recipe.Height = 10;
  Host.Files[kBase + L"book.swf"] = MovieBytes(recipe);
  Host.Files[kBase + L"pic.png"] = SolidPng(40, 20, 0xFF, 0, 0);
  Activate({50, 50, 90, 70});
  ASSERT_EQ(LoadMovie(0, kBase + L"book.swf"), S_OK);
  TDib dib(200, 200);
  Draw(dib.Dc, nullptr);
  EXPECT_EQ(dib.Rgb(50, 50), kRed);
  // The last pixel inside; the next two checks step one to the right and one down, where the
  // picture would go on if it were not clipped.
  EXPECT_EQ(dib.Rgb(89, 69), kRed);
  EXPECT_EQ(dib.Rgb(90, 69), TDib::kSentinel);
  EXPECT_EQ(dib.Rgb(89, 70), TDib::kSentinel);
  EXPECT_EQ(dib.Rgb(49, 50), TDib::kSentinel);
}

TEST_F(StandinControl, EachFrameMovesTheMarkerAndInvalidatesTheRectangleThatChanged) {
  // 200 x 100 in (10,20)-(410,220): a stage pixel is 2 x 2, the marker moves
  // 10 to the right a frame, 20 x 20 at y 180.
  Host.Files[kBase + L"book.swf"] = MovieBytes(PictureMovie(3));
  Host.Files[kBase + L"pic.png"] = SolidPng(20, 10, 0xFF, 0, 0);
  Activate({10, 20, 410, 220});
  ASSERT_EQ(LoadMovie(0, kBase + L"book.swf"), S_OK);
  Log.clear();
  // The marker goes from 10-30 to 20-40, so the first rectangle is 10-40, both places in one. Each
  // later one lies 10 further right.
  ASSERT_EQ(Test->AdvanceFrames(3), S_OK);
  EXPECT_THAT(Log, ElementsAre("InvalidateRect (10,180,40,200) 0", "InvalidateRect (20,180,50,200) 0",
                               "InvalidateRect (30,180,60,200) 0"));
  {
    TDib dib(420, 230);
    Draw(dib.Dc, nullptr);
    EXPECT_EQ(dib.Rgb(40, 190), kMarker);
    EXPECT_EQ(dib.Rgb(59, 199), kMarker);
    EXPECT_EQ(dib.Rgb(39, 190), kStage) << "the old place is stage again";
    EXPECT_EQ(dib.Rgb(60, 190), kStage);
  }
  // Past the right edge the marker starts again at the left: the last
  // rectangle spans both places (frame 39 is the left edge again).
  Log.clear();
  // Three frames have passed, so these end at frame 39. The marker is 20 wide and touches the
  // right edge, 390-410, at frame 38: Log[34] is the step from 37 to 38, and Log[35] the jump back
  // to 10.
  ASSERT_EQ(Test->AdvanceFrames(36), S_OK);
  ASSERT_EQ(Log.size(), 36u);
  EXPECT_EQ(Log[34], "InvalidateRect (380,180,410,200) 0");
  EXPECT_EQ(Log[35], "InvalidateRect (10,180,410,200) 0");
  // Stepping a frame repaints only what changed; a null rectangle would mean the whole object.
  EXPECT_THAT(LogStartingWith("InvalidateRect"), ::testing::Each(::testing::Not(HasSubstr("null"))));
  EXPECT_EQ(Test->AdvanceFrames(-1), E_INVALIDARG);
}

TEST_F(StandinControl, AStillStageNeverInvalidates) {
  Host.Files[kBase + L"still.swf"] = MovieBytes(PictureMovie(1));
  Host.Files[kBase + L"pic.png"] = SolidPng(20, 10, 0xFF, 0, 0);
  const struct {
    const char* what;
    const wchar_t* name;  // loaded into layer 0, or nothing
  } cases[] = {{"nothing loaded", nullptr}, {"a one-frame movie", L"still.swf"}, {"a picture", L"pic.png"}};
  // Activated once, before anything is loaded, so the cases follow each other on one active
  // control and each load has the chance to start a timer.
  Activate({0, 0, 400, 200});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.name) {
      ASSERT_EQ(LoadMovie(0, kBase + c.name), S_OK);
    }
    // Not 0 at first, so that the 0 checked below must come from the call.
    UINT interval = 1;
    EXPECT_EQ(Test->GetFrameInterval(&interval), S_FALSE);
    EXPECT_EQ(interval, 0u) << "no frame timer";
    Log.clear();
    EXPECT_EQ(Test->AdvanceFrames(5), S_FALSE);
    EXPECT_THAT(Log, ::testing::IsEmpty());
    TDib dib(400, 200);
    Draw(dib.Dc, nullptr);
    // This is where the marker of frame 0 would be on the same stage in this object.
    EXPECT_NE(dib.Rgb(10, 170), kMarker) << "no marker";
  }
}

// A thread timer's callback runs only when the thread dispatches its messages, so waiting without
// this loop would show no ticks. It ends early once `done` answers true.
void PumpMessagesFor(DWORD milliseconds, const std::function<bool()>& done = [] { return false; }) {
  const DWORD start = GetTickCount();
  // The difference of two unsigned tick counts stays right even when the counter wraps round in
  // between.
  while (GetTickCount() - start < milliseconds && !done()) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(5);
  }
}

TEST_F(StandinControl, AFrameTimerAtTheMovieRateRunsOnlyWhileAnAnimatedMovieIsActive) {
  // The intervals follow StartFrameTimer: 1000 / 24 is 41.67 and rounds to 42, while a rate of 0
  // falls under the slowest one allowed and plays at 60000.
  const struct {
    int rate;
    UINT interval;
  } rates[] = {{20, 50}, {24, 42}, {1, 1000}, {0, 60000}};
  for (const auto& r : rates) {
    Host.Files[kBase + L"anim" + std::to_wstring(r.rate) + L".swf"] = MovieBytes(PictureMovie(2, r.rate));
  }
  Host.Files[kBase + L"still.swf"] = MovieBytes(PictureMovie(1));
  Host.Files[kBase + L"pic.png"] = SolidPng(20, 10, 0xFF, 0, 0);
  auto interval = [&] {
    UINT ms = 0;
    Test->GetFrameInterval(&ms);
    return ms;
  };

  // Loaded before activation: the timer starts with the activation.
  Connect();
  ASSERT_EQ(LoadMovie(0, kBase + L"anim20.swf"), S_OK);
  // The movie is animated but there is no in-place site yet, so the load starts no timer.
  EXPECT_EQ(interval(), 0u);
  ASSERT_HRESULT_SUCCEEDED(Object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &Site, 0, nullptr, &Site.Position));
  for (const auto& r : rates) {
    // Every load replaces the running timer, so the interval belongs to the new movie and not to
    // the first.
    ASSERT_EQ(LoadMovie(0, kBase + L"anim" + std::to_wstring(r.rate) + L".swf"), S_OK);
    EXPECT_EQ(interval(), r.interval) << r.rate << " frames a second";
  }
  ASSERT_EQ(LoadMovie(0, kBase + L"still.swf"), S_OK);
  EXPECT_EQ(interval(), 0u) << "a still movie stops it";

  // The timer itself asks for the repaints, through the thread's messages.
  ASSERT_EQ(LoadMovie(0, kBase + L"anim20.swf"), S_OK);
  Log.clear();
  // The open bracket keeps out the "InvalidateRect null" of full repaints, so only frame steps are
  // counted.
  auto ticks = [&] { return LogStartingWith("InvalidateRect (").size(); };
  // Two ticks at 50 ms need about a tenth of a second; the 5 seconds are only a limit for a slow
  // machine.
  PumpMessagesFor(5000, [&] { return ticks() >= 2; });
  EXPECT_GE(ticks(), 2u);
  // The first tick is frame 0 to 1, as AdvanceFrames plays it; the object
  // rectangle (10,20)-(310,220) holds the stage at scale 1.5 from (10,45).
  EXPECT_EQ(LogStartingWith("InvalidateRect (").front(), "InvalidateRect (10,165,33,180) 0");

  EXPECT_EQ(Object->Close(OLECLOSE_NOSAVE), S_OK);
  EXPECT_EQ(interval(), 0u) << "closed: no timer";
  const size_t before = ticks();
  // Four times the frame interval, so a timer that had survived Close would have ticked by the end
  // of it.
  PumpMessagesFor(200);
  EXPECT_EQ(ticks(), before);
}

TEST_F(StandinControl, EveryButtonCapturesThroughTheSiteWhilePressed) {
  Activate();
  const struct {
    UINT down, up;
    WPARAM held;
  } buttons[] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
                 {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON},
                 {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.down);
    Log.clear();
    HRESULT answer = E_FAIL;
    // The site gives no owner window here, so the right button's press opens no menu and keeps the
    // capture until its release, like the other two.
    Offer(b.down, b.held, MAKELPARAM(30, 40), &answer);
    EXPECT_EQ(answer, S_OK);
    EXPECT_THAT(LogStartingWith("SetCapture"), ElementsAre("SetCapture 1"));
    Offer(b.up, 0, MAKELPARAM(31, 41), &answer);
    EXPECT_EQ(answer, S_OK);
    EXPECT_THAT(LogStartingWith("SetCapture"), ElementsAre("SetCapture 1", "SetCapture 0"));
  }
}

TEST_F(StandinControl, RecordsEveryMessageWithItsPointerPlace) {
  Activate();
  ComPtr<IOleInPlaceObjectWindowless> windowless;
  ASSERT_HRESULT_SUCCEEDED(Object.As(&windowless));
  Test->ClearCalls();
  LRESULT result = 0;
  // Negative places occur while the mouse is captured. In 16 bits -3 is 0xFFFD and 40 is 0x28,
  // which gives 0x28FFFD in the first line.
  windowless->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(-3, 40), &result);
  windowless->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(399, 199), &result);
  // Here lParam is no place but the hit code 1 in the low half and the mouse message 0x200 in the
  // high half, hence 0x2000001.
  windowless->OnWindowMessage(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), &result);
  // lParam holds x in its low and y in its high 16 bits, as the site gave them.
  EXPECT_THAT(HostCalls(), ElementsAre("IOleInPlaceObjectWindowless::OnWindowMessage 0x200 0x0 0x28FFFD",
                                       "IOleInPlaceObjectWindowless::OnWindowMessage 0x201 0x1 0xC7018F",
                                       "IOleInPlaceObjectWindowless::OnWindowMessage 0x20 0x0 0x2000001"));
}

TEST_F(StandinControl, SetsTheHandCursorOnlyOverItsContent) {
  // A 200 x 100 stage in (0,0)-(400,300): the stage shows in (0,50)-(400,250),
  // with empty bands above and below.
  Host.Files[kBase + L"book.swf"] = MovieBytes(PictureMovie(1));
  Host.Files[kBase + L"pic.png"] = SolidPng(20, 10, 0xFF, 0, 0);
  Activate({0, 0, 400, 300});
  ASSERT_EQ(LoadMovie(0, kBase + L"book.swf"), S_OK);
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW), hand = LoadCursor(nullptr, IDC_HAND);
  // The order of the cases matters, because the pointer's last place carries over. The wheel case
  // names a point over the stage but comes after one below it, and must still be judged by that
  // earlier place.
  const struct {
    const char* what;
    UINT message;  // the mouse message that left the pointer somewhere; 0: none yet
    int x, y;
    HRESULT answer;
  } cases[] = {
      {"no pointer yet", 0, 0, 0, S_FALSE},
      {"over the stage", WM_MOUSEMOVE, 200, 150, S_OK},
      {"over the picture, after a press", WM_LBUTTONDOWN, 5, 55, S_OK},
      {"in the band above the stage", WM_MOUSEMOVE, 200, 20, S_FALSE},
      {"below the stage", WM_MOUSEMOVE, 200, 260, S_FALSE},
      {"a wheel turn does not move the pointer", WM_MOUSEWHEEL, 200, 150, S_FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.message) Offer(c.message, 0, MAKELPARAM(c.x, c.y));
    // Reset for each case, so that a hand left by the one before cannot pass for this one's
    // answer.
    SetCursor(arrow);
    HRESULT answer = E_FAIL;
    // WM_SETCURSOR carries no position, so the control can only go by the mouse message offered
    // before it.
    const LRESULT handled = Offer(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), &answer);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(handled, c.answer == S_OK ? TRUE : FALSE);
    // Over the bands the control refuses the message and leaves the cursor as it was, so that the
    // host can set its own.
    EXPECT_EQ(GetCursor(), c.answer == S_OK ? hand : arrow);
  }
}

}  // namespace
}  // namespace standin
