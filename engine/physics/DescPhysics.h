#pragma once
#include <cstdint>
#include <string>

#include "engine/core/MathHelpers.h"
#include "engine/core/Parameters.h"

namespace Zelta {
class zeINode;
}

namespace Zelta::Physics {

// What every physics object is made with: mass, whether it moves and the node it places.
class zeDescPhysics : public zeIParameters {
public:
    zeDescPhysics(std::wstring name, float mass, std::uint8_t dynamic, zeINode* linkedNode)
        : m_Name(std::move(name)), m_Mass(mass), m_Dynamic(dynamic), m_LinkedNode(linkedNode) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    float m_Mass;
    std::uint8_t m_Dynamic;
    zeINode* m_LinkedNode;  // may be null; not owned
};

}  // namespace Zelta::Physics
