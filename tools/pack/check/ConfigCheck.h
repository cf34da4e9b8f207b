#pragma once
// ExeConfig.xml as the player reads it (app/ExeConfigInfo): a document that
// is not well-formed, or a value the player cannot use, is an error; a
// missing field, which makes the player ignore the whole file, a warning.

#include <string_view>
#include <vector>

#include "tools/pack/check/BookCheck.h"

namespace foliant::pack::check {

// The fields the player reads, in the order a configuration lists them.
inline constexpr std::string_view kConfigFields[] = {"ExeCaption", "WindowOpenMode", "WindowOpenWidth",
                                                     "WindowOpenHeight"};

// The open modes: 1 at the given size, 2 maximised, 3 full screen; and
// what the player takes for an empty field.
inline constexpr int kFirstOpenMode = 1, kSizedOpenMode = 1, kLastOpenMode = 3;
inline constexpr int kDefaultOpenMode = 2, kDefaultWidth = 800, kDefaultHeight = 600;

// The findings for the bytes of ExeConfig.xml, each naming the file.
std::vector<TCheckFinding> CheckConfig(std::string_view xml);

}  // namespace foliant::pack::check
