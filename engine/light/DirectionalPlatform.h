#pragma once
// The directional light that is created: it sets up its shadow pass on construction and draws
// no batches of its own.
#include "engine/light/Directional.h"

namespace Zelta::Light {

class zeDirectionalPlatform : public zeDirectional {
public:
    explicit zeDirectionalPlatform(const zeIParameters* descriptor);
    int DrawBatch() override { return 1; }
    int Refresh() { return 1; }
};

}  // namespace Zelta::Light
