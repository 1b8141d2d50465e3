#pragma once
// One part of a piece's loft entity: a mesh scattered along the piece. Owns nothing.
#include <array>
#include <cstdint>

#include "engine/core/MathHelpers.h"
#include "game/core/Game.h"

namespace Zelta {
class zeIEntity;
struct MeshPart;
}  // namespace Zelta

class zeGame::zeLoftEntityPart {
public:
    zeLoftEntityPart(Zelta::zeIEntity* entity, Zelta::Vec3 offset, Zelta::Vec3 scaleMin, Zelta::Vec3 scaleMax,
                     Zelta::Vec3 rotationMin, Zelta::Vec3 rotationMax, float spacing, std::int32_t sideKind,
                     Zelta::MeshPart* firstPart, Zelta::MeshPart* secondPart)
        : m_Entity(entity),
          m_Offset(offset),
          m_ScaleMin(scaleMin),
          m_ScaleMax(scaleMax),
          m_RotationMin(rotationMin),
          m_RotationMax(rotationMax),
          m_Spacing(spacing),
          m_SideKind(sideKind),
          m_FirstPart(firstPart),
          m_SecondPart(secondPart) {}
    zeLoftEntityPart(const zeLoftEntityPart&) = default;
    zeLoftEntityPart& operator=(const zeLoftEntityPart&) = default;
    virtual ~zeLoftEntityPart() = default;

    Zelta::zeIEntity* m_Entity;
    Zelta::Vec3 m_Offset;
    Zelta::Vec3 m_ScaleMin;
    Zelta::Vec3 m_ScaleMax;
    Zelta::Vec3 m_RotationMin;
    Zelta::Vec3 m_RotationMax;
    float m_Spacing;
    std::uint16_t m_Flag = 1;
    std::int32_t m_SideKind;  // 0 from the left edge, 1 from the centre, 2 from the right edge
    std::array<float, 4> m_Values{-1.0f, -1.0f, -1.0f, -1.0f};
    Zelta::MeshPart* m_FirstPart;  // of the mesh description's two part lists; not owned
    Zelta::MeshPart* m_SecondPart;
};
