// The day dark ride's animals.
#include "game/rideprops/DayNightDay.h"

#include <cmath>

#include "engine/core/Instance.h"
#include "game/rideprops/RidePropParts.h"

using Zelta::Vec3;

namespace {
// Turns the current phases and the stored placement into poses for the day ride's animals. Birds
// and ducks go round fixed centres through the `circle` helper, elephants and butterflies are put
// at fixed places through Stand, and monkeys and turtles are left to PoseMonkeys and PoseTurtles.
// The code here only reads the phases and does not step them.
constexpr float kPi = 3.1415927f;
constexpr float kDegree = Zelta::kDegreesToRadians;
}  // namespace

void zeGame::zeDayNightDay::Pose() {
    const Vec3& r = m_Placement.m_Rotation;
    // Circling animals: a point of the circle at angle θ is centre + radius · (sin θ, 0, cos θ).
    auto circle = [&](std::size_t part, int index, const Vec3& centre, float radius, float theta, const Vec3& angles) {
        Zelta::zeIInstance* instance = Part(part, index);
        if (!instance) return;
        const Vec3 at = World(centre + Vec3{std::sin(theta), 0.0f, std::cos(theta)} * radius);
        instance->SetPosition(at.x, at.y, at.z);
        SetAngles(instance, angles);
    };

    const float flap = m_Phases[kWingFlap];
    const std::size_t birds[3] = {kBirdLeftWing, kBirdBody, kBirdRightWing};
    const float rolls[3] = {flap, 0.0f, -flap};
    for (int k = 0; k < 3; ++k) {
        // 2.0943952 is 2π/3, a third of a circle. At phase 0 bird 1 has theta 120° and stands at
        // centre + (17.32, 0, -10); a growing phase lowers theta for all three alike.
        const float theta = static_cast<float>(k) * 2.0943952f - m_Phases[kBirdCircle];
        // Wings and body share one position and yaw, so they stay joined; only the roll differs.
        for (int b = 0; b < 3; ++b)
            circle(birds[b], k, {7.802f, 47.336f, 2.255f}, 20.0f, theta,
                   {theta + kPi - 0.3f + r.x, r.y + 0.47123888f, r.z + rolls[b]});
    }

    struct Duck {
        std::size_t part;
        int index;
        float offset;
    };
    // The offsets are 0°, 90° and 150°, so the ducks are unevenly spaced. The kDuck2 mesh serves
    // twice, as instances 0 and 1.
    for (const Duck& duck : {Duck{kDuck1, 0, 0.0f}, Duck{kDuck2, 0, 1.5707964f}, Duck{kDuck2, 1, 2.6179938f}}) {
        const float theta = duck.offset - m_Phases[kDuckCircle];
        circle(duck.part, duck.index, {2.0f, -0.067f, -57.0f}, 7.0f, theta, {theta + kPi - 0.3f + r.x, r.y, r.z});
    }

    PoseMonkeys(kMonkey);

    const float b = m_Phases[kSwingB];
    const Vec3 elephants[3] = {{-43.232f, 14.215f, 26.774f}, {-34.396f, 14.215f, 32.242f}, {-26.373f, 12.649f, 25.93f}};
    // The middle elephant nods against its neighbours. Ears and head take the same nod, over a
    // body that stays level.
    const float nods[3] = {b, -b, b};
    for (int i = 0; i < 3; ++i) {
        for (std::size_t part : {kElephantRightEar, kElephantLeftEar, kElephantHead})
            Stand(part, i, elephants[i], {180.0f * kDegree, nods[i], 0.0f});
        Stand(kElephantBody, i, elephants[i], {180.0f * kDegree, 0.0f, 0.0f});
    }

    PoseTurtles(kTurtle);

    const float e = m_Phases[kSwingE], f = m_Phases[kSwingF];
    const Vec3 butterflies[6] = {{-27.539f, 24.128f + 10.0f * e, -27.022f}, {-23.385f, 18.833f - 10.0f * e, -27.022f},
                                 {-18.239f, 22.023f + 10.0f * e, -27.022f}, {38.0f, 24.128f + 10.0f * e, 15.0f},
                                 {28.0f, 18.833f - 10.0f * e, 15.0f},       {18.0f, 22.023f + 10.0f * e, 15.0f}};
    for (int i = 0; i < 6; ++i) {
        const float yaw = i < 3 ? 0.0f : 180.0f * kDegree;
        // 2π - f is the same angle as -f, so butterflies 1 and 4, which also rise and sink against
        // the others, beat in reverse.
        const float beat = i == 1 || i == 4 ? kTwoPi - f : f;
        Stand(kButterfly, i, butterflies[i], {yaw, 0.0f, 0.0f});
        Stand(kButterflyLeftWing, i, butterflies[i], {yaw - beat, 0.0f, 0.0f});
        Stand(kButterflyRightWing, i, butterflies[i], {yaw + beat, 0.0f, 0.0f});
    }
}
