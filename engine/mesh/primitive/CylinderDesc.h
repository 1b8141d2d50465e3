#pragma once
// One cylinder (or square beam) of a primitive part, in the primitive's own space. The generator
// writes the two computed points in world space; shapes that join this one read them back, so a
// shape's neighbours come before it in its part's list.
#include <cstdint>

#include "engine/core/MathHelpers.h"
#include "engine/mesh/primitive/PrimitiveDataDesc.h"

namespace Zelta::Mesh {

struct zePrimitiveMeshDataBasePart;

class zeCylinderDesc : public zePrimitiveDataDesc {
public:
    // Joint kinds of either end.
    static constexpr std::int32_t kJointNone = 0;
    static constexpr std::int32_t kJointMitred = 1;       // the ring faces along the sum of both directions
    static constexpr std::int32_t kJointOnNeighbour = 2;  // the end is placed on the neighbour's axis
    // A square section is this wide and uses exactly this many ring vertices.
    static constexpr float kSquareSide = 0.66f;
    static constexpr std::int32_t kSquareSides = 8;

    zeCylinderDesc(float radius_, float length_, std::int32_t sideCount_, float centreX, float centreY, float centreZ,
                   float directionX, float directionY, float directionZ, std::uint8_t reachesGround_,
                   std::int32_t startJoint_, std::int32_t endJoint_, std::int32_t startNeighbour_,
                   std::int32_t endNeighbour_, std::int32_t startNeighbourLinked_, std::int32_t endNeighbourLinked_,
                   zePrimitiveMeshDataBasePart* linkedPart_, std::uint8_t squareSection_)
        : radius(radius_),
          length(length_),
          sideCount(sideCount_),
          centre(centreX, centreY, centreZ),
          direction(directionX, directionY, directionZ),
          reachesGround(reachesGround_),
          startJoint(startJoint_),
          endJoint(endJoint_),
          startNeighbour(startNeighbour_),
          endNeighbour(endNeighbour_),
          startNeighbourLinked(startNeighbourLinked_),
          endNeighbourLinked(endNeighbourLinked_),
          linkedPart(linkedPart_),
          squareSection(squareSection_) {}

    // Ring vertices the generator actually makes (a square section always has eight).
    std::int32_t RingSides() const { return squareSection ? kSquareSides : sideCount; }

    float radius;
    float length;
    std::int32_t sideCount;
    Vec3 centre;
    Vec3 direction;  // unit, from start to end
    std::uint8_t reachesGround;
    std::int32_t startJoint;
    std::int32_t endJoint;
    std::int32_t startNeighbour;  // index in the same part's shapes, or the linked part's; -1 none
    std::int32_t endNeighbour;
    std::int32_t startNeighbourLinked;
    std::int32_t endNeighbourLinked;
    zePrimitiveMeshDataBasePart* linkedPart;  // not owned
    std::uint8_t squareSection;
    Vec3 computedStart{};
    Vec3 computedEnd{};
};

}  // namespace Zelta::Mesh
