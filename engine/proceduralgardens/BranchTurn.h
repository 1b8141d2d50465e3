#pragma once
// The turns that place a branch's frames: a turn of vectors about an axis by an angle, the way
// MatrixRotationAxis turns them (x about z by π/2 gives y), and the frames built from it. The unit
// axis and the angle's cosine and sine are worked out once for all the vectors one turn moves, the
// three axes of a frame or a sample's right and up, and an angle that never changes after growth
// can bring its cosine and sine along.
#include <array>
#include <cmath>

#include "engine/core/MathHelpers.h"
#include "engine/proceduralgardens/BranchNode.h"

namespace Zelta::ProceduralGardens {

// An angle with its cosine and sine.
struct zeBranchAngle {
    float angle = 0.0f, cosine = 1.0f, sine = 0.0f;

    zeBranchAngle() = default;
    explicit zeBranchAngle(float a) : angle(a), cosine(std::cos(a)), sine(std::sin(a)) {}
};

class zeBranchTurn {
public:
    zeBranchTurn(const Vec3& axis, float angle) {
        if (angle == 0.0f || !SetAxis(axis)) return;
        m_Cosine = std::cos(angle);
        m_Sine = std::sin(angle);
    }
    zeBranchTurn(const Vec3& axis, const zeBranchAngle& angle) {
        if (angle.angle == 0.0f || !SetAxis(axis)) return;
        m_Cosine = angle.cosine;
        m_Sine = angle.sine;
    }

    // Without an angle or an axis the vector stays as it is.
    Vec3 operator()(const Vec3& v) const {
        if (!m_Turns) return v;
        Vec3 across;
        sys::math::Vec3Cross(&across, m_Axis, v);
        return v * m_Cosine + across * m_Sine + m_Axis * (Vec3Dot(m_Axis, v) * (1.0f - m_Cosine));
    }

private:
    bool SetAxis(const Vec3& axis) {
        const float length = sys::math::Vec3Length(axis);
        if (length == 0.0f) return false;
        m_Axis = axis / length;
        m_Turns = true;
        return true;
    }

    Vec3 m_Axis{};
    float m_Cosine = 1.0f, m_Sine = 0.0f;
    bool m_Turns = false;
};

// The angle in [0, 2π).
inline float WrapTurn(float angle) {
    constexpr float kFullTurn = 6.2831855f;
    angle = std::fmod(angle, kFullTurn);
    return angle < 0.0f ? angle + kFullTurn : angle;
}

// The frame of a yaw, pitch and roll, the roll negated as the scene graph's angles are.
inline zeBranchFrame FrameFromAngles(float yaw, float pitch, float roll) {
    Mat4 m;
    sys::math::MatrixRotationYawPitchRoll(&m, yaw, pitch, -roll);
    zeBranchFrame frame;
    sys::math::Vec3TransformNormal(&frame.forward, {0.0f, 0.0f, 1.0f}, m);
    sys::math::Vec3TransformNormal(&frame.right, {1.0f, 0.0f, 0.0f}, m);
    sys::math::Vec3TransformNormal(&frame.up, {0.0f, 1.0f, 0.0f}, m);
    return frame;
}

// The frame turned about its right axis by `d`, then about the resulting up axis by `c`; the
// angles are floats or zeBranchAngles.
template <class Angle>
zeBranchFrame TurnByAngles(zeBranchFrame frame, const Angle& c, const Angle& d) {
    const zeBranchTurn first(frame.right, d);
    frame.forward = first(frame.forward);
    frame.up = first(frame.up);
    const zeBranchTurn second(frame.up, c);
    frame.forward = second(frame.forward);
    frame.right = second(frame.right);
    return frame;
}

// The wind's two rotations of an end node (axis and angle each); none without wind.
inline zeBranchFrame Bend(zeBranchFrame frame, const std::array<float, 11>& wind) {
    for (int r = 0; r < 2; ++r) {
        const zeBranchTurn turn({wind[4 * r], wind[4 * r + 1], wind[4 * r + 2]}, wind[4 * r + 3]);
        frame = {turn(frame.forward), turn(frame.right), turn(frame.up)};
    }
    return frame;
}

}  // namespace Zelta::ProceduralGardens
