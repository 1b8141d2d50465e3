/*
 * Builds a plain transform node from its creation record and stores what the setters are handed,
 * exactly as passed: directions are not normalised and the setters return 1 for any input.
 */
#include "engine/core/Node.h"

#include "engine/core/EngineError.h"
#include "engine/core/Parameters.h"

namespace Zelta {

zeNode::zeNode(const zeIParameters* descriptor) {
    if (!descriptor) {
        ShowEngineError(L"Node constructor error");
        // The constructor cannot return a failure, so IsConstructed turns false instead; the name
        // stays empty.
        MarkConstructionFailed();
        return;
    }
    m_Name = descriptor->GetName();
}

int zeNode::SetPosition(float x, float y, float z) {
    m_Position = {x, y, z};
    return 1;
}

int zeNode::SetDirection(float x, float y, float z) {
    m_Direction = {x, y, z};
    return 1;
}

int zeNode::SetUp(float x, float y, float z) {
    m_Up = {x, y, z};
    return 1;
}

int zeNode::SetScale(float x, float y, float z) {
    m_Scale = {x, y, z};
    return 1;
}

int zeNode::SetVisible(int visible) {
    m_Visible = visible;
    return 1;
}

int zeNode::SetEnabled(int enabled) {
    m_Enabled = enabled;
    return 1;
}

}  // namespace Zelta
