/*
 * Keeps one counter for the supports of all coasters and frees what a support owns. Construction,
 * destruction and NoteRebuilt each raise the counter by one, and the indexes compare it with the
 * value they stored to see whether their copies still hold. A change on one coaster therefore also
 * outdates the indexes of the others.
 */
#include "game/track/SupportPiece.h"

#include "engine/spline/FollowSplineInstance.h"
#include "game/track/SupportPrimitiveDesc.h"

namespace {
std::uint64_t g_SupportGeneration = 0;
}  // namespace

std::uint64_t zeGame::zeSupportPiece::Generation() { return g_SupportGeneration; }
void zeGame::zeSupportPiece::NoteRebuilt() { ++g_SupportGeneration; }

zeGame::zeSupportPiece::zeSupportPiece(Zelta::Mesh::zeIPrimitive* primitive, Zelta::zeIInstance* instance,
                                       const std::array<Zelta::zeIInstance*, 4>& markers, std::int32_t configuration,
                                       Zelta::Spline::zeIFollowSpline* follower,
                                       std::vector<Zelta::Spline::zeFollowSplineInstance*> followers,
                                       zeSupportPrimitiveDesc* primitiveDesc, float creationTime)
    : m_Primitive(primitive),
      m_Instance(instance),
      m_Markers(markers),
      m_Configuration(configuration),
      m_Follower(follower),
      m_Followers(std::move(followers)),
      m_PrimitiveDesc(primitiveDesc),
      m_CreationTime(creationTime) {
    ++g_SupportGeneration;
}

zeGame::zeSupportPiece::~zeSupportPiece() {
    // Exactly one step per deletion: the place index relies on it to patch a single entry.
    ++g_SupportGeneration;
    for (Zelta::Spline::zeFollowSplineInstance* follower : m_Followers) delete follower;
    if (m_PrimitiveDesc == nullptr) return;
    // The shapes go first, as they are reached through the description deleted next.
    m_PrimitiveDesc->DeleteShapes();
    delete m_PrimitiveDesc;
}
