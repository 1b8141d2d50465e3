/*
 * Ties a support piece to the objects that display it and takes over some of them. On destruction
 * it frees its follower instances, then the shapes in its primitive description and the
 * description itself. The destructor does not delete the primitive, the instance, the markers or
 * the follower it was given.
 */
#include "game/SupportPiece.h"

#include <unordered_set>

#include "engine/spline/FollowSplineInstance.h"
#include "game/SupportPrimitiveDesc.h"

zeGame::zeSupportPiece::zeSupportPiece(Zelta::Mesh::zeIPrimitive* primitive, Zelta::zeIInstance* instance,
                                       const std::array<Zelta::zeIInstance*, 4>& markers,
                                       std::int32_t configuration, Zelta::Spline::zeIFollowSpline* follower,
                                       std::vector<Zelta::Spline::zeFollowSplineInstance*> followers,
                                       zeSupportPrimitiveDesc* primitiveDesc, float creationTime)
    : m_Primitive(primitive),
      m_Instance(instance),
      m_Markers(markers),
      m_Configuration(configuration),
      m_Follower(follower),
      m_Followers(std::move(followers)),
      m_PrimitiveDesc(primitiveDesc),
      m_CreationTime(creationTime) {}

zeGame::zeSupportPiece::~zeSupportPiece() {
    for (Zelta::Spline::zeFollowSplineInstance* follower : m_Followers) delete follower;
    // The followers are already freed here, so a piece without a description skips only the
    // shapes.
    if (m_PrimitiveDesc == nullptr) return;
    // A cylinder shared by two groups (a joint between them) is still deleted once.
    std::unordered_set<Zelta::Mesh::zePrimitiveDataDesc*> deleted;
    for (Zelta::Mesh::zePrimitiveDesc* group : m_PrimitiveDesc->m_Groups) {
        if (group == nullptr) continue;
        for (Zelta::Mesh::zePrimitiveDataDesc* shape : group->shapes) {
            if (shape != nullptr && deleted.insert(shape).second) delete shape;
        }
        // Emptied so that no list still holds freed shapes when the description is deleted.
        group->shapes.clear();
    }
    delete m_PrimitiveDesc;
}
