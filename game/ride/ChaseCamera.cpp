/*
 * Chooses the pitch and distance a chase camera should head for, and moves a value toward its goal
 * frame by frame. Targets starts from a default and lets the ride mode, train state and nearby
 * piece kinds override it. Ease steps one number, so pitch and distance take separate calls; no
 * state is kept between calls.
 */
#include "game/ride/ChaseCamera.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace zeChase {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

bool OnSpecialTrack(std::int32_t kind) {
    constexpr std::int32_t kinds[] = {25, 34, 43, 49, 51, 61, 73, 74, 76};
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

}  // namespace

bool SwitchesCamera(std::int32_t kind) { return kind == 61 || kind == 73 || kind == 74 || kind == 76; }

bool Outside(bool editor, float x, float z) { return !(editor && x > 0.0f && x < 150.0f && z > 10.0f && z < 80.0f); }

zeTarget Targets(const zeRideView& v) {
    zeTarget t{kPi / 32.0f, 40.0f};
    const bool open = !v.closedCircuit;
    if (v.testRide) {
        t.pitch = kPi / 16.0f;
        t.distance = v.speed > 25.0f ? 100.0f : 15.0f;
    } else if (v.campaignCloseChase) {
        if (v.trainState == 3 && open)
            t = {kPi / 4.0f, 120.0f};
        else
            t = {kPi / 16.0f, 15.0f};
    } else {
        if (v.trainState == 3) t.pitch = kPi / 64.0f;
        const bool special = OnSpecialTrack(v.kindHere) || (v.piece > 0 && OnSpecialTrack(v.kindNext));
        if (SwitchesCamera(v.kindNext)) {
            if (v.secondBuildingFlag || v.kindNext == 76) {
                t.pitch = kPi / 14.0f;
            } else {
                t.pitch = kPi / 64.0f;
                if (v.kindNext == 73 || v.kindNext == 74) t.distance = 25.0f;
            }
        }
        // Comes last because it replaces both values picked above. Real-time building skips the
        // piece and circuit tests, but still needs the car outside.
        if (v.outside && (v.realtimeBuilding || !(special || v.closedCircuit || v.piece == 0 || v.piece == 1))) {
            if (v.trainState == 3 && open)
                t = {kPi / 8.0f, v.followDistance};
            else
                t = {kPi / 16.0f, 15.0f};
        }
    }
    return t;
}

zeStep Ease(float current, float target) {
    const float gap = target - current;
    float step = 0.03f * gap;
    // A gap of 0.05 would give a step of 0.0015, so it is raised to 0.003; the plain 3 % would
    // shrink for ever without arriving.
    if (step > -0.003f && step < 0.0f) step = -0.003f;
    if (step > 0.0f && step < 0.003f) step = 0.003f;
    if (std::fabs(gap) <= std::fabs(step)) return {target, true};
    return {current + step, false};
}

}  // namespace zeChase
