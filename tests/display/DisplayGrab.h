#pragma once
// The whole picture of an X display, read straight from the server: what a screenshot tool would
// save, without starting one. A scripted run may look at the display a hundred times while it waits
// for something to show; a tool started for each look (and its PNG written and read back) cost more
// processor than the game's own frames.
#include <string>
#include <vector>

namespace Process::Testing {

// The root window of `display` as RGB rows, top row first; false (and nothing set) when the display
// cannot be opened or read.
bool GrabDisplayRgb(const std::string& display, int& width, int& height, std::vector<unsigned char>& rgb);

} // namespace Process::Testing
