#pragma once
// The chase camera's aim while a ride eases it: the pitch and distance it heads for, from what the
// train is doing, and the per-frame step toward them. Free of engine state, so tables can pin it.
#include <cstdint>

namespace zeChase {

// What the targets are chosen from, read from the game and the current coaster's first train.
struct zeRideView {
    bool testRide = false;
    bool campaignCloseChase = false;  // "Campaign" with the close chase camera chosen
    bool realtimeBuilding = false;
    bool secondBuildingFlag = false;
    bool closedCircuit = false;
    bool outside = true;  // the first car is outside the editor's station area
    std::int32_t trainState = 0;
    float speed = 0.0f;
    std::int32_t piece = 0;      // the train's spline index
    std::int32_t kindHere = -1;  // kind of the piece at `piece`, -1 when there is none
    std::int32_t kindNext = -1;  // kind of the piece after it, -1 when there is none
    float followDistance = 100.0f;
};

struct zeTarget {
    float pitch;
    float distance;
};

zeTarget Targets(const zeRideView& view);

// Whether the first car stands outside: always, except in the editor inside x 0..150, z 10..80.
bool Outside(bool editor, float x, float z);

// Kinds 61, 73, 74 and 76: the pieces a test ride switches the camera on.
bool SwitchesCamera(std::int32_t kind);

// One frame's move of `current` toward `target`: 3 % of the gap, at least 0.003, never past it.
struct zeStep {
    float value;
    bool arrived;
};
zeStep Ease(float current, float target);

}  // namespace zeChase
