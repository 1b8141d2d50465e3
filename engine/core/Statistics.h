#pragma once
// A manager's statistics object: a block of screen text about the manager.
#include <string>

namespace Zelta {

// One line of a statistics page: its text and where it is drawn.
struct zeStatisticsLine {
    std::wstring text;
    int x, y;
};

class zeIStatistics {
public:
    virtual ~zeIStatistics() = default;
    // Clears the object's counters.
    virtual int Reset() = 0;
    // Draws the block.
    virtual int Render() = 0;
};

}  // namespace Zelta
