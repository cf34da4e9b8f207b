#pragma once
// Where a book is served: one address per book, the same at every opening,
// so that its page keeps one web origin and the browser keeps what the movie
// saves (Ruffle keeps a SharedObject in the origin's local storage).
//
// The book's key is the id its ExeConfig.xml gives (BookId), else its
// caption together with its file name (the file name's letter case ignored,
// as Windows ignores it). A rebuild with changed items and a move to another
// folder keep the key; renaming the file or changing the caption change it,
// unless the author set BookId.
//
// From the key come kBookPortCount ports, tried in order, in
// [kFirstBookPort, kFirstBookPort + kBookPortSpan): above the well-known
// ports, below every system's range of ports handed out for outgoing
// connections (Linux from 32768, Windows from 49152), and clear of the
// ports browsers refuse to open.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace foliant::webserve {

inline constexpr uint16_t kFirstBookPort = 12288;
inline constexpr uint16_t kBookPortSpan = 16384;
inline constexpr size_t kBookPortCount = 8;

// Every text in UTF-8. A BookId of blanks alone counts as none.
std::string BookKey(std::string_view BookId, std::string_view Caption, std::string_view FileName);

// The ports to try, in order; all different.
std::array<uint16_t, kBookPortCount> BookPorts(std::string_view Key);

// A short stable name of the key (16 hexadecimal digits), for whatever a
// running book is found by.
std::string BookKeyDigest(std::string_view Key);

}  // namespace foliant::webserve
