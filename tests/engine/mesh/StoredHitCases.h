#pragma once
// Whether a mesh kind's pick hit replaces the result already stored for the frame: by distance,
// except that a stored hit naming no entity (the terrain's) always gives way. One table for
// every kind that picks, run against a hit at a known distance.
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/EventBits.h"
#include "engine/core/Instance.h"
#include "engine/core/PickResult.h"
#include "engine/core/Zelta.h"

namespace Zelta::Mesh::testing {

// `picked` is hit through `instance` at `hitDistance` (within `tolerance`) by the root's pick ray.
inline void ExpectStoredHitsGiveWay(zeIEntity* picked, zeIInstance* instance, float hitDistance, float tolerance) {
    int other = 0;  // stands for another mesh; only its address is stored
    auto* otherMesh = reinterpret_cast<zeIEntity*>(&other);
    IZelta* root = GetZelta();
    const struct {
        const char* name;
        int storedHit;
        float storedDistance;
        zeIEntity* storedObject;
        bool replaced;
    } cases[] = {
        {"no stored hit", 0, 0.0f, nullptr, true},
        {"a nearer mesh hit stays", 1, hitDistance / 2, otherMesh, false},
        {"a farther mesh hit is replaced", 1, hitDistance + 2, otherMesh, true},
        {"a nearer hit without object (the terrain's) is replaced", 1, hitDistance / 2, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zePickResult stored;
        stored.hit = c.storedHit;
        stored.distance = c.storedDistance;
        stored.object = c.storedObject;
        root->SetPickResult(stored);
        instance->GetEventManager()->Dispatch(ZE_EVENT_PICK);
        const zePickResult& result = *root->GetPickResult();
        EXPECT_EQ(result.hit, 1);
        EXPECT_EQ(result.object, c.replaced ? picked : otherMesh);
        EXPECT_NEAR(result.distance, c.replaced ? hitDistance : c.storedDistance, tolerance);
    }
}

}  // namespace Zelta::Mesh::testing
