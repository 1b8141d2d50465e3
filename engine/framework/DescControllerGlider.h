#pragma once
#include "engine/framework/DescController.h"

namespace Zelta {

// The creation record of zeControllerGlider: the common fields and the node that is flown.
class zeDescControllerGlider : public zeDescController {
public:
    zeDescControllerGlider(std::wstring name, int padIndex, zeINode* gliderNode, zeITerrain* heightSource)
        : zeDescController(std::move(name), padIndex, nullptr, heightSource, nullptr, nullptr),
          m_GliderNode(gliderNode) {}

    zeINode* m_GliderNode;
};

}  // namespace Zelta
