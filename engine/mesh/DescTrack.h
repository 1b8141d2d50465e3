#pragma once
// The creation record of an engine track: its name, the three material names, the options file
// and the five spline-point files its shapes come from.
#include <string>

#include "engine/core/Parameters.h"

namespace Zelta::Mesh {

class zeDescTrack : public zeIParameters {
public:
    zeDescTrack(std::wstring name_, std::wstring mainMaterial_, std::wstring fenceMaterial_, std::wstring roadMaterial_,
                std::wstring optionsPath_, std::wstring sidePoints_, std::wstring middlePoints_,
                std::wstring fullPoints_, std::wstring offsetPoints_, std::wstring fencePoints_)
        : name(std::move(name_)),
          mainMaterial(std::move(mainMaterial_)),
          fenceMaterial(std::move(fenceMaterial_)),
          roadMaterial(std::move(roadMaterial_)),
          optionsPath(std::move(optionsPath_)),
          sidePoints(std::move(sidePoints_)),
          middlePoints(std::move(middlePoints_)),
          fullPoints(std::move(fullPoints_)),
          offsetPoints(std::move(offsetPoints_)),
          fencePoints(std::move(fencePoints_)) {}

    const std::wstring& GetName() const override { return name; }

    std::wstring name;
    std::wstring mainMaterial;   // the track surface of the opening and the segments
    std::wstring fenceMaterial;  // both fences
    std::wstring roadMaterial;   // the road strip
    std::wstring optionsPath;
    std::wstring sidePoints;
    std::wstring middlePoints;
    std::wstring fullPoints;  // the cross-section templates
    std::wstring offsetPoints;
    std::wstring fencePoints;  // the fence templates
};

}  // namespace Zelta::Mesh
