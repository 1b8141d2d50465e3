/*
 * Adds a radius and a length, both stored exactly as given, to the name, mass, dynamic flag and
 * unowned node kept by zeDescPhysics.
 */
#pragma once
#include "engine/physics/DescPhysics.h"

namespace Zelta::Physics {

// Creates an upright cylinder ("zePhysicsCylinder").
class zeDescCylinder : public zeDescPhysics {
public:
    zeDescCylinder(std::wstring name, float radius, float length, float mass, std::uint8_t dynamic,
                   zeINode* linkedNode)
        : zeDescPhysics(std::move(name), mass, dynamic, linkedNode), m_Radius(radius), m_Length(length) {}

    float m_Radius;
    float m_Length;
};

}  // namespace Zelta::Physics
