#pragma once
// The movie control's identifiers, in one place: its class, its interfaces,
// and the dispatch ids of the methods and properties the player uses. The
// player reaches every method through IDispatch by these ids rather than
// through a hand-written vtable, whose slots could not be checked here.

#include <windows.h>
#include <oaidl.h>

namespace foliant::movie::flash {

// {D27CDB6E-AE6D-11CF-96B8-444553540000}
inline constexpr GUID kClassId = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {D27CDB6C-AE6D-11CF-96B8-444553540000}, IShockwaveFlash
inline constexpr IID kMainInterfaceId = {0xD27CDB6C, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {D27CDB6D-AE6D-11CF-96B8-444553540000}, the outgoing events
inline constexpr IID kEventInterfaceId = {0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Methods
inline constexpr DISPID kFlashVersion = 132;  // () -> long, major version in the high 16 bits
inline constexpr DISPID kLoadMovie = 142;     // (layer: int, url: BSTR)
inline constexpr DISPID kSetVariable = 151;   // (name: BSTR, value: BSTR)

// Properties
inline constexpr DISPID kQuality = 105;
inline constexpr DISPID kLoop = 106;
inline constexpr DISPID kFrameNum = 107;
inline constexpr DISPID kScaleMode = 120;
inline constexpr DISPID kAlignMode = 121;
inline constexpr DISPID kBackgroundColor = 123;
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

// Events, in the order of the player's handler table
inline constexpr DISPID kReadyStateChange = -609;
inline constexpr DISPID kProgress = 1958;
inline constexpr DISPID kFSCommand = 150;
inline constexpr DISPID kFlashCall = 197;

}  // namespace foliant::movie::flash
