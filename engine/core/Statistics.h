#pragma once
// A manager's statistics object: a block of screen text about the manager.

namespace Zelta {

class zeIStatistics {
public:
    virtual ~zeIStatistics() = default;
    // Clears the object's counters.
    virtual int Reset() = 0;
    // Draws the block.
    virtual int Render() = 0;
};

}  // namespace Zelta
