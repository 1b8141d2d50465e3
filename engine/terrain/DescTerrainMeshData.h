#pragma once
// The creation record of "zeTerrainMeshData": the name, the height-map image and the two
// auxiliary images.
#include <string>

#include "engine/core/Parameters.h"

namespace Zelta::Terrain {

class zeDescTerrainMeshData : public zeIParameters {
public:
    zeDescTerrainMeshData(std::wstring name, std::wstring heightMap, std::wstring auxMap1, std::wstring auxMap2)
        : m_Name(std::move(name)),
          m_HeightMap(std::move(heightMap)),
          m_AuxMap1(std::move(auxMap1)),
          m_AuxMap2(std::move(auxMap2)) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::wstring m_HeightMap;
    std::wstring m_AuxMap1;
    std::wstring m_AuxMap2;
};

}  // namespace Zelta::Terrain
