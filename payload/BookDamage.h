#pragma once
// What a reader or an author is told of a book whose payload the reader
// refuses: what is wrong and what to do, in plain words, with the reader's
// own message after for whoever looks into it.

#include <exception>
#include <string>

namespace foliant::payload {

// bookName as it should be shown (a path, or the book's file name).
std::string DamagedBookText(const std::string& bookName, const std::exception& refusal);

}  // namespace foliant::payload
