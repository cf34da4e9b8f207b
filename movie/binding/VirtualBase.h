#pragma once
// The base under which the player loads movies: an http URL on a made-up
// host that no server answers (".invalid" never resolves), so that every
// file a movie asks for comes back to the program's own binding.

namespace foliant::movie::binding {

inline constexpr wchar_t kVirtualBase[] = L"http://book.foliant.invalid/";

}  // namespace foliant::movie::binding
