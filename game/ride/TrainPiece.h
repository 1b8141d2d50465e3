#pragma once
// A sort record per part while a car is assembled. Owns nothing.
#include <cstdint>

#include "game/core/Game.h"

namespace Zelta {
class zeIElement;
struct MeshDesc;
struct MeshPart;
}  // namespace Zelta

class zeGame::zeTrainPiece {
public:
    zeTrainPiece(Zelta::MeshDesc* meshDesc, Zelta::MeshPart* meshPart, Zelta::zeIElement* element,
                 std::int32_t childIndex)
        : m_MeshDesc(meshDesc), m_MeshPart(meshPart), m_Element(element), m_ChildIndex(childIndex) {}
    zeTrainPiece(const zeTrainPiece&) = default;
    zeTrainPiece& operator=(const zeTrainPiece&) = default;
    virtual ~zeTrainPiece() = default;

    Zelta::MeshDesc* m_MeshDesc;
    Zelta::MeshPart* m_MeshPart;
    Zelta::zeIElement* m_Element;  // that part's element in the car's instance
    std::int32_t m_ChildIndex;     // -1 for a part of the car model itself
};
