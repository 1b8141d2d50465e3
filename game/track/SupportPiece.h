#pragma once
// One support of a coaster, owned by the coaster's support list and deleted by the code that
// removes it. Engine objects are only referenced.
#include <array>
#include <cstdint>
#include <vector>

#include "game/core/Game.h"

namespace Zelta {
class zeIInstance;
}  // namespace Zelta
namespace Zelta::Mesh {
class zeIPrimitive;
}  // namespace Zelta::Mesh
namespace Zelta::Spline {
class zeIFollowSpline;
class zeFollowSplineInstance;
}  // namespace Zelta::Spline

class zeGame::zeSupportPiece {
public:
    // Markers: normal, selected, locked, arrow of the support's base node.
    zeSupportPiece(Zelta::Mesh::zeIPrimitive* primitive, Zelta::zeIInstance* instance,
                   const std::array<Zelta::zeIInstance*, 4>& markers, std::int32_t configuration,
                   Zelta::Spline::zeIFollowSpline* follower,
                   std::vector<Zelta::Spline::zeFollowSplineInstance*> followers,
                   zeSupportPrimitiveDesc* primitiveDesc, float creationTime);
    zeSupportPiece(const zeSupportPiece&) = delete;
    zeSupportPiece& operator=(const zeSupportPiece&) = delete;
    // Deletes the followers, the cylinder descriptions of every group (once each), then the
    // primitive description.
    virtual ~zeSupportPiece();
    // Changes whenever a support is made, deleted or rebuilt in place, so what was read through a
    // list of supports holds while it stays the same.
    static std::uint64_t Generation();
    // Called after an existing support's shape is rebuilt: its box may have moved.
    static void NoteRebuilt();

    Zelta::Mesh::zeIPrimitive* m_Primitive;
    Zelta::zeIInstance* m_Instance;
    std::array<Zelta::zeIInstance*, 4> m_Markers;
    std::int32_t m_MarkerState = 0;
    std::int32_t m_Configuration;
    Zelta::Spline::zeIFollowSpline* m_Follower;  // on the coaster's track
    std::vector<Zelta::Spline::zeFollowSplineInstance*> m_Followers;  // owned
    zeSupportPrimitiveDesc* m_PrimitiveDesc;                          // owned
    float m_CreationTime;  // engine seconds, or -1.0 when built for given splines
    std::array<std::uint8_t, 2> m_LegFlags{};
};
