#pragma once
// What every light adds to an entity: its colour.
#include "engine/core/Entity.h"
#include "engine/core/MathHelpers.h"

namespace Zelta::Light {

class zeILight : public zeIEntity {
public:
    virtual Vec4 GetColour() = 0;
    virtual int SetColour(float red, float green, float blue, float alpha) = 0;
};

}  // namespace Zelta::Light
