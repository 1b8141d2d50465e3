#pragma once
// The element of a sound instance that plays one wave file: how far it carries, where it sits on
// the node it follows, and whether it loops.
#include <cstdint>

#include "engine/core/MathHelpers.h"

namespace Zelta {
class zeINode;
}

namespace Zelta::Audio {

class zeISoundElement {
public:
    virtual ~zeISoundElement() = default;
    // Each returns 1.
    virtual int SetMinDistance(float distance) = 0;
    virtual int SetMaxDistance(float distance) = 0;
    // From the attached node's position.
    virtual int SetOffset(const Vec3& offset) = 0;
    virtual int SetLooping(std::int32_t looping) = 0;
    // Non-zero: heard at full volume whatever the distance.
    virtual int SetIgnoreDistance(std::int32_t ignore) = 0;
    // The node whose world position the element follows; null for none.
    virtual int SetAttachedNode(zeINode* node) = 0;
};

}  // namespace Zelta::Audio
