#pragma once
// The two items every book holds, by the names the player asks for them and
// the building tool puts first.

namespace foliant::payload {

inline constexpr char kBookMovie[] = "book.swf";
inline constexpr wchar_t kBookMovieWide[] = L"book.swf";
inline constexpr char kBookConfig[] = "ExeConfig.xml";

}  // namespace foliant::payload
