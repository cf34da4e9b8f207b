#pragma once
// The "FlashStream" value of a list entry: the bytes its binary property
// stores. Integers little-endian:
//
//   version  1 byte: 0 = no movie stored, 3 = the current form,
//            2 = an older form, still read
//   version 3 goes on with
//     N      4 bytes, the name's length
//     name   N narrow characters, no terminator
//     M      4 bytes, the movie's size
//     movie  M bytes
//   version 2 is the same except that M takes 8 bytes, of which the low 32
//   bits are the size. Version 0, and any other, ends after the version byte.

#include "base/Stream.h"

namespace foliant::movie::list {

class TovFlashStream;

// Version 3 when the entry holds bytes; otherwise the single byte 00, and
// the entry's name is not stored.
void WriteFlashStreamValue(const TovFlashStream& Entry, TStream& Value);

// Replaces the entry's bytes and name with the value read from Value's
// position; a version other than 2 or 3 leaves the entry empty and named
// "(empty)". A value that is damaged (it ends early, or a name length or
// movie size is negative or runs past its end) leaves the entry so too and
// raises EFilerError naming the entry; nothing is allocated beyond the
// bytes that are present.
void ReadFlashStreamValue(TovFlashStream& Entry, TStream& Value);

}  // namespace foliant::movie::list
