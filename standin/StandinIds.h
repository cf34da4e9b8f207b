#pragma once
// The identifiers the stand-in answers to: the class and interfaces it takes
// the place of, its dispatch ids and the ids of the events it raises. Kept
// here on their own, apart from any table of the host, so that a wrong id on
// either side shows up as a failing call instead of agreeing with itself.

#include <windows.h>

namespace standin {

// {D27CDB6E-AE6D-11CF-96B8-444553540000}
inline constexpr CLSID kControlClassId = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {D27CDB6C-AE6D-11CF-96B8-444553540000}: the main automation interface,
// answered by the control's IDispatch.
inline constexpr IID kMainInterfaceId = {0xD27CDB6C, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {D27CDB6D-AE6D-11CF-96B8-444553540000}: the outgoing event dispinterface.
inline constexpr IID kEventInterfaceId = {0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Events, raised through the event connection point.
namespace events {
inline constexpr DISPID kReadyStateChange = -609;  // newState: long
inline constexpr DISPID kProgress = 1958;          // percentDone: long
inline constexpr DISPID kFSCommand = 150;          // command, args: BSTR
inline constexpr DISPID kFlashCall = 197;          // request: BSTR
}  // namespace events

// Methods of the main interface.
namespace methods {
inline constexpr DISPID kFlashVersion = 132;  // () -> long, major version in the high word
inline constexpr DISPID kLoadMovie = 142;     // (layer: int, url: BSTR)
inline constexpr DISPID kSetVariable = 151;   // (name: BSTR, value: BSTR)
inline constexpr DISPID kGetVariable = 152;   // (name: BSTR) -> BSTR
}  // namespace methods

// Properties (see PropertyTable.cpp for types and starting values).
namespace props {
inline constexpr DISPID kReadyState = -525;
inline constexpr DISPID kMovie = 102;
inline constexpr DISPID kQuality = 105;
inline constexpr DISPID kLoop = 106;
inline constexpr DISPID kFrameNum = 107;
inline constexpr DISPID kScaleMode = 120;
inline constexpr DISPID kAlignMode = 121;
inline constexpr DISPID kBackgroundColor = 123;
inline constexpr DISPID kTotalFrames = 124;
inline constexpr DISPID kPlaying = 125;
inline constexpr DISPID kWMode = 133;
inline constexpr DISPID kSAlign = 134;
inline constexpr DISPID kMenu = 135;
inline constexpr DISPID kBase = 136;
inline constexpr DISPID kScale = 137;
inline constexpr DISPID kDeviceFont = 138;
inline constexpr DISPID kEmbedMovie = 139;
inline constexpr DISPID kBGColor = 140;
inline constexpr DISPID kQuality2 = 141;
inline constexpr DISPID kSWRemote = 159;
inline constexpr DISPID kFlashVars = 170;
inline constexpr DISPID kAllowScriptAccess = 171;
inline constexpr DISPID kMovieData = 190;
inline constexpr DISPID kSeamlessTabbing = 192;
}  // namespace props

// Settings read from the environment of the process.
inline constexpr wchar_t kTraceFileVariable[] = L"FOLIANT_STANDIN_TRACE";
inline constexpr wchar_t kMajorVersionVariable[] = L"FOLIANT_STANDIN_MAJOR";
// Host calls whose record line begins with this fail with E_FAIL from the
// control's creation on, as FailCall would make them later.
inline constexpr wchar_t kFailVariable[] = L"FOLIANT_STANDIN_FAIL";
// ... or, for the major version, from the registry of the prefix:
// HKEY_CURRENT_USER\Software\Foliant\StandIn, value MajorVersion (DWORD).
inline constexpr wchar_t kSettingsKey[] = L"Software\\Foliant\\StandIn";
inline constexpr wchar_t kMajorVersionValue[] = L"MajorVersion";
inline constexpr int kDefaultMajorVersion = 10;

}  // namespace standin
