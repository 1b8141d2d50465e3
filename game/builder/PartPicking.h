#pragma once
// Choosing the target part of a physics joint in the 3-D view: while the parts page's picking is
// on, the idle work calls UpdatePartPicking after each frame. The part under the cursor becomes
// g_pHoverPart (outlined by the overlay beside g_JointTargetParts, the parts the current part's
// joints already join), and a new left press over the view binds the current joint to it.
#include <cstdint>

#include "game/editing/ViewEditingMath.h"

namespace Zelta {
class zeIElement;
struct SceneRecord;
}  // namespace Zelta

// The part met first along the ray, as a joint target.
struct zePartPickHit {
    std::int32_t item = -1, desc = -1, part = -1;
    float distance = 0.0f;
    Zelta::zeIElement* element = nullptr;
};

// The nearest part met by the segment among the scene's items and their children, skipping hidden
// descriptions, the current joint's present target and the joint's own part. False when none.
bool FindJointTargetPart(const Zelta::SceneRecord& scene, const zeView::zeCursorRay& ray, zePartPickHit& hit);
// One idle pass with the given ray and button state. Rebuilds the highlight; with a hit, a new
// press (`pressed`) and the cursor over the view binds the joint, clears `picking` and rebuilds the
// description. Nothing changes without a scene or without a selected item, description, part and
// joint; the caller skips it while the page refreshes. Returns 1 when it bound.
std::int32_t UpdatePartPickingWith(const zeView::zeCursorRay& ray, bool pressed, bool overView, std::uint8_t& picking);
// The same from pad 0's cursor and left button, the current camera and g_MouseOverView. Returns 1.
std::int32_t UpdatePartPicking(std::uint8_t& picking);
