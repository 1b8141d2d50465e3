#pragma once
#include "engine/core/MathHelpers.h"
#include "engine/framework/DescController.h"

namespace Zelta {

// The creation record of zeControllerLinkedNode: how and what to follow, the offset along the
// node's axes and the camera angles (radians).
class zeDescControllerLinkedNode : public zeDescController {
public:
    zeDescControllerLinkedNode(std::wstring name, int padIndex, int followKind, zeINode* node, const Vec3& offset,
                               const Vec3& angles, zeITerrain* heightSource)
        : zeDescController(std::move(name), padIndex, nullptr, heightSource, nullptr, nullptr),
          m_FollowKind(followKind),
          m_Node(node),
          m_Offset(offset),
          m_Angles(angles) {}

    int m_FollowKind;
    zeINode* m_Node;
    Vec3 m_Offset;
    Vec3 m_Angles;
};

}  // namespace Zelta
