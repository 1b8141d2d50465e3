#pragma once
// What the node pane's dialog shows of the selected ride node: the game writes these values and
// then has the dialog refresh from them.
#include <cstdint>

#include "engine/core/MathHelpers.h"
#include "game/track/TrackBlock.h"

struct NodeDialogValues {
    std::uint8_t enabled = 0;  // the controls take input while 1
    Zelta::Vec3 position{0, 0, 0};
    float yaw = 0.0f;  // radians; shown in degrees
    float pitch = 0.0f;
    float roll = 0.0f;
    float outHandle = 0.0f;  // shown multiplied by 100
    float inHandle = 0.0f;
    zeGame::zeTrackBlock accelerator{25, 150};
    zeGame::zeTrackBlock brake{25, 10};
};
