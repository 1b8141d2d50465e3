#pragma once
// Finds the scene's quad trees by name.
#include <string>

#include "engine/core/ServiceSlot.h"
#include "engine/quadtree/QuadTree.h"

namespace Zelta::SPT {

// The name of the scene's quad tree.
inline constexpr const wchar_t* kSceneQuadTreeName = L"QuadTree Level 1";

class zeISPTManager {
public:
    virtual ~zeISPTManager() = default;
    // The quad tree of exactly that name, or null.
    virtual zeIQuadTree* FindQuadTree(const std::wstring& name) = 0;
};

// Null until a quad-tree manager is registered.
inline zeISPTManager* GetSPTManager() { return zeServiceSlot<zeISPTManager>::Get(); }

// The scene's quad tree; null without a manager or without that tree.
inline zeIQuadTree* FindSceneQuadTree() {
    zeISPTManager* manager = GetSPTManager();
    return manager ? manager->FindQuadTree(kSceneQuadTreeName) : nullptr;
}

}  // namespace Zelta::SPT
