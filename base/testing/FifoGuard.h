#pragma once
// A FIFO put where a test expects a reader to refuse it (POSIX only). A
// reader that waits for a writer instead would hang the test: this ends such
// a wait from the other side, so that the test fails instead of hanging.

#include <filesystem>
#include <functional>

namespace foliant::testing {

// Makes a FIFO at Fifo (replacing whatever lies there), then runs Work on a
// thread of its own. False when Work was still waiting after a generous
// while: the FIFO is then opened for writing and closed, which lets it go on
// and end.
bool EndsWithoutAWriter(const std::filesystem::path& Fifo, const std::function<void()>& Work);

}  // namespace foliant::testing
