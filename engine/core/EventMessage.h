#pragma once
// A timed message on an event manager: while it lives, its bits join every update dispatch
// (broadcast) or reach only its target's registrations.
#include "engine/core/EventBits.h"

namespace Zelta {

class zeIProcess;

struct zeEventMessage {
    zeEventMask mask = 0;
    float lifetime = kUnlimitedLifetime;
    float startTime = 0.0f;
    zeIProcess* target = nullptr;  // none: broadcast

    bool IsExpired(float now) const { return lifetime != kUnlimitedLifetime && lifetime <= now - startTime; }
};

}  // namespace Zelta
