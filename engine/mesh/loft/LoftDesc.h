#pragma once
// One strand of a loft: cross-sections swept along the path, its levels, material and the
// placement and texturing options. The lists refer to descriptions the caller keeps.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/loft/LoftLODDesc.h"

namespace Zelta::Mesh {

class zeLoftDesc {
public:
    zeLoftDesc(std::wstring name, std::vector<zeCrossSectionDesc*> crossSections, std::vector<zeLoftLODDesc*> lods,
               std::wstring materialName, std::int32_t textureMode, float start, float end, float uScale, float vScale,
               float uOffset, float vOffset, std::uint8_t fullFrame, std::uint8_t flipWinding,
               std::uint8_t followTerrain, std::uint8_t swapUV, float pivotX, float pivotY, std::uint8_t flipU,
               std::uint8_t flipV)
        : Name(std::move(name)),
          CrossSections(std::move(crossSections)),
          LODs(std::move(lods)),
          MaterialName(std::move(materialName)),
          TextureMode(textureMode),
          Start(start),
          End(end),
          UScale(uScale),
          VScale(vScale),
          UOffset(uOffset),
          VOffset(vOffset),
          FullFrame(fullFrame),
          FlipWinding(flipWinding),
          FollowTerrain(followTerrain),
          SwapUV(swapUV),
          PivotX(pivotX),
          PivotY(pivotY),
          FlipU(flipU),
          FlipV(flipV) {}
    zeLoftDesc(const zeLoftDesc&) = default;
    zeLoftDesc& operator=(const zeLoftDesc&) = default;
    virtual ~zeLoftDesc() = default;

    std::wstring Name;
    std::vector<zeCrossSectionDesc*> CrossSections;  // increasing Position, the first at 0; not owned
    std::vector<zeLoftLODDesc*> LODs;                // finest first; not owned
    std::wstring MaterialName;
    Vec3 Scale{1, 1, 1};
    // 1: ring and point fractions; 2: arc length around and path distance along; other: planar.
    std::int32_t TextureMode = 2;
    float Start = 0.0f;  // fractions of each path segment's steps
    float End = 1.0f;
    float UScale = 1.0f, VScale = 1.0f;
    float UOffset = 0.0f, VOffset = 0.0f;
    std::uint8_t FullFrame = 0;
    std::uint8_t FlipWinding = 0;
    std::uint8_t FollowTerrain = 0;
    std::uint8_t SwapUV = 0;
    float PivotX = 0.0f, PivotY = 0.0f;  // either non-zero: level placement rolled about this point
    std::uint8_t FlipU = 0, FlipV = 0;
};

}  // namespace Zelta::Mesh
