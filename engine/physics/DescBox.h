#pragma once
#include "engine/physics/DescPhysics.h"

namespace Zelta::Physics {

// Creates a box ("zePhysicsBox"): full edge lengths on the engine's axes.
class zeDescBox : public zeDescPhysics {
public:
    zeDescBox(std::wstring name, const Vec3& size, float mass, std::uint8_t dynamic, zeINode* linkedNode)
        : zeDescPhysics(std::move(name), mass, dynamic, linkedNode), m_Size(size) {}

    Vec3 m_Size;
};

}  // namespace Zelta::Physics
