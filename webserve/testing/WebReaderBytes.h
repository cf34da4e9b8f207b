#pragma once
// A web reader block made in the test, laid out as make_web_reader.py lays
// it out (WebReader.h), for tests that build books and servers with one.

#include <string>
#include <utility>
#include <vector>

namespace foliant::webserve::testing {

// Each file gzip-compressed, then the index and the footer.
std::string WebReaderBytes(const std::vector<std::pair<std::string, std::string>>& Files);

// Bytes as a gzip member (what a file of the block holds).
std::string Gzip(const std::string& Raw);

}  // namespace foliant::webserve::testing
