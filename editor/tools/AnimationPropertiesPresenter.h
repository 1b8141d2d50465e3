#pragma once
// The "Animation Library" pane's "Properties" page without a window: twelve animation values kept
// for the program's run and edited in a grid. Nothing else reads them yet; a consumer reads them in
// the order of the data numbers. The grid shows whole numbers: angles in degrees (stored in
// radians) and the bounciness as a hundredth of what is stored.
#include <array>
#include <cstdint>
#include <vector>

#include "editor/tools/GridItems.h"

class AnimationPropertiesPresenter {
public:
    enum : std::int32_t {
        kStartDelay = 0,
        kStartDuration,
        kEndDelay,
        kTargetVelocityX,
        kTargetVelocityY,
        kTargetVelocityZ,
        kForceMaxX,
        kForceMaxY,
        kForceMaxZ,
        kAngleMin,
        kAngleMax,
        kStopBounciness,
        kCount,
    };
    using Values = std::array<float, kCount>;

    static const std::vector<GridItemSpec>& Items();
    // Stored values at start; the two angles in radians.
    static Values Defaults();

    const Values& Stored() const { return m_Values; }
    // What the grid shows for each item, in data order.
    std::array<long, kCount> Shown() const;
    // A value typed or spun into item `data`, read as a 16-bit number, held to the item's range
    // and stored. Unknown items are ignored.
    void OnNumber(std::int32_t data, long value);

private:
    Values m_Values = Defaults();
};
