#pragma once
// The player's own command-line switch, beside the log's -D and -F.

#include <string>
#include <vector>

namespace foliant::app {

// "-W..." opens the book in the web browser at start-up, even where the
// movie control exists. Letter case of the switch does not matter; all else
// is ignored, as the log's switches read.
bool WebReaderSwitch(const std::vector<std::string>& Arguments);

}  // namespace foliant::app
