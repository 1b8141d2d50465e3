/*
 * Plays a velocity key list and a direction key list side by side, one step per Update. Each list
 * has two done flags: a key's hold starts once both are 1, and when it ends the index moves on
 * cyclically and the flags are cleared. Velocity is stepped first because the direction's turning
 * rate comes from the m_Turn and m_Speed of the same frame. The two lists keep separate indices
 * and hold times, so they need not change keys together.
 */
#include "engine/proceduralgardens/WindInstance.h"

#include <cmath>

#include "engine/core/Zelta.h"
#include "engine/proceduralgardens/WindDirectionDesc.h"
#include "engine/proceduralgardens/WindVelocityDesc.h"

namespace Zelta::ProceduralGardens {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// Radians per frame-factor unit for each unit of speed: a speed of 10 turns by about 0.07.
constexpr float kSpeedToTurn = 0.0069813f;
// How far m_Turn itself moves per frame-factor unit on its way to the key's turn.
constexpr float kTurnStep = 0.00116355f;

// The root clock in whole seconds, kept in 32 bits.
std::int32_t WholeSeconds() {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(GetZelta()->GetTime()));
}

float Elapsed(std::int32_t now, std::int32_t since) {
    // Subtracting as unsigned keeps the difference right when the 32-bit clock wraps. Since both
    // times are whole seconds, a hold of 1 begun at 10.9 already ends at 11.0.
    return static_cast<float>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(since));
}

// One step of `value` towards `target` the shorter way round (a half turn goes up); true when
// the step reached or passed it. The value stays in [0, 2π) whichever sign the rate has.
bool Approach(float& value, float target, float rate) {
    if (value == target) return true;
    const float d = target - value;
    // From 6.0 to 0.2, d is -5.8, below -π, so the way is up through 2π. A rate of 0.5 gives 6.5,
    // wrapped to about 0.217; what remains is about -0.017, so the target was passed. The value
    // keeps that small overshoot.
    const bool up = (d >= 0.0f && d <= kPi) || d <= -kPi;
    value += up ? rate : -rate;
    if (value >= kTwoPi) value -= kTwoPi;
    if (value < 0.0f) value += kTwoPi;
    const float after = target - value;
    return up ? ((-kPi < after && after < 0.0f) || after > kPi) : ((0.0f <= after && after < kPi) || after < -kPi);
}

}  // namespace

zeWindInstance::zeWindInstance(std::wstring name, zeIWindVelocityDesc* velocityDesc,
                               zeIWindDirectionDesc* directionDesc, std::int32_t velocityStart,
                               std::int32_t directionStart)
    : m_VelocityDesc(velocityDesc),
      m_DirectionDesc(directionDesc),
      m_DirectionIndex(directionStart),
      m_SpeedIndex(velocityStart) {
    m_Name = std::move(name);
    const std::int32_t now = WholeSeconds();
    // A missing description or an empty key list leaves the zero defaults in place.
    if (const auto* key = velocityDesc ? velocityDesc->GetKey(velocityStart) : nullptr) {
        m_Speed = m_SpeedStart = key->speed;
        m_Turn = key->turn;
    }
    if (const auto* key = directionDesc ? directionDesc->GetKey(directionStart) : nullptr) {
        m_Angle = key->angle;
        m_Tilt = key->tilt;
    }
    // The done flags start at 1, so both holds count from construction.
    m_SpeedKeyTime = m_DirectionKeyTime = now;
}

// Leaves m_SpeedStart alone: it already holds the speed just reached, where the next ease begins.
void zeWindInstance::AdvanceSpeed() {
    const std::int32_t count = m_VelocityDesc->GetKeyCount();
    m_SpeedIndex = m_SpeedIndex + 1 >= count ? 0 : m_SpeedIndex + 1;
    m_Progress = 0.0f;
    m_SpeedDone = m_TurnDone = 0;
}

// The later of speed and turn to arrive starts the hold. A hold of 0 or less moves to the next key
// at once instead of waiting for another Update.
void zeWindInstance::SpeedArrived(float hold, std::int32_t now) {
    m_SpeedDone = 1;
    if (m_TurnDone != 1) return;
    if (hold <= 0.0f)
        AdvanceSpeed();
    else
        m_SpeedKeyTime = now;
}

void zeWindInstance::TurnArrived(float hold, std::int32_t now) {
    m_TurnDone = 1;
    if (m_SpeedDone != 1) return;
    if (hold <= 0.0f)
        AdvanceSpeed();
    else
        m_SpeedKeyTime = now;
}

void zeWindInstance::Update() {
    if (!m_VelocityDesc || !m_DirectionDesc) return;
    const std::int32_t speedKeys = m_VelocityDesc->GetKeyCount();
    const std::int32_t directionKeys = m_DirectionDesc->GetKeyCount();
    // With keys in both lists, the GetKey calls below cannot return null.
    if (speedKeys <= 0 || directionKeys <= 0) return;
    const float f = GetZelta()->GetFrameFactor();
    const std::int32_t now = WholeSeconds();

    // Velocity.
    const auto* key = m_VelocityDesc->GetKey(m_SpeedIndex);
    if (m_SpeedDone == 1 && m_TurnDone == 1) {
        // The frame that ends a hold only changes the key; movement starts with the next Update.
        if (Elapsed(now, m_SpeedKeyTime) >= key->hold) AdvanceSpeed();
    } else {
        if (m_SpeedDone == 0) {
            if (m_Speed == key->speed) {
                m_Speed = m_SpeedStart = key->speed;
                SpeedArrived(key->hold, now);
            } else {
                // The curve also depends on the key being left; for key 0 that is the last one.
                const auto* previous = m_VelocityDesc->GetKey(m_SpeedIndex == 0 ? speedKeys - 1 : m_SpeedIndex - 1);
                const bool easeOut = previous->easeOut == 1, easeIn = key->easeIn == 1;
                m_Progress += key->rate * f;
                // The limit is where each curve reaches weight 1: π for easing both ways, π/2 for
                // one way, 1 for a straight line. Easing both ways from speed 2 to 6, a progress
                // of π/2 gives weight 0.5 and speed 4.
                const float limit = easeOut && easeIn ? kPi : (!easeOut && !easeIn ? 1.0f : kPi * 0.5f);
                if (m_Progress < limit) {
                    float w;
                    if (easeOut && easeIn)
                        w = 1.0f - (std::cos(m_Progress) + 1.0f) * 0.5f;
                    else if (!easeOut && !easeIn)
                        w = m_Progress;
                    else if (easeOut)
                        w = 1.0f - std::cos(m_Progress);
                    else
                        w = std::sin(m_Progress);
                    m_Speed = w * (key->speed - m_SpeedStart) + m_SpeedStart;
                } else {
                    // Setting the exact key speed removes the overshoot and gives the next ease
                    // its start.
                    m_Speed = m_SpeedStart = key->speed;
                    SpeedArrived(key->hold, now);
                }
            }
        }
        // The key may have just changed: the turn heads for the current one.
        key = m_VelocityDesc->GetKey(m_SpeedIndex);
        if (m_TurnDone == 0) {
            bool arrived = m_Turn == key->turn;
            if (!arrived) {
                if (key->turn < m_Turn) {
                    m_Turn -= kTurnStep * f;
                    arrived = m_Turn <= key->turn;
                } else {
                    m_Turn += kTurnStep * f;
                    arrived = m_Turn >= key->turn;
                }
            }
            if (arrived) {
                m_Turn = key->turn;
                TurnArrived(key->hold, now);
            }
        }
    }

    // Direction.
    const auto* direction = m_DirectionDesc->GetKey(m_DirectionIndex);
    if (m_AngleDone == 1 && m_TiltDone == 1) {
        if (Elapsed(now, m_DirectionKeyTime) >= direction->hold) {
            m_DirectionIndex = m_DirectionIndex + 1 >= directionKeys ? 0 : m_DirectionIndex + 1;
            m_AngleDone = m_TiltDone = 0;
        }
        return;
    }
    // A nonzero turn takes precedence over the rate derived from speed.
    const float rate = m_Turn != 0.0f ? m_Turn : m_Speed * kSpeedToTurn;
    if (m_AngleDone == 0 && Approach(m_Angle, direction->angle, rate * f)) {
        m_AngleDone = 1;
        if (m_TiltDone == 1) m_DirectionKeyTime = now;
    }
    // The tilt turns at its own share of the rate: a factor of 0.5 halves it, and 0 leaves a
    // differing tilt in place, which keeps the index on this key.
    if (m_TiltDone == 0 && Approach(m_Tilt, direction->tilt, direction->tiltFactor * rate * f)) {
        m_TiltDone = 1;
        if (m_AngleDone == 1) m_DirectionKeyTime = now;
    }
}

}  // namespace Zelta::ProceduralGardens
