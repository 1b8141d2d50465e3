#pragma once
// A turn of vectors about an axis by an angle, the way MatrixRotationAxis turns them (x about z by
// π/2 gives y). The unit axis and the angle's cosine and sine are worked out once for all the
// vectors one turn moves, the three axes of a frame or a sample's right and up, and an angle that
// never changes after growth can bring its cosine and sine along.
#include <cmath>

#include "engine/core/MathHelpers.h"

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

}  // namespace Zelta::ProceduralGardens
