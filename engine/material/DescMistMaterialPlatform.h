#pragma once
// Creates a mist material ("zeMistMaterial"): one description of two textures and two shaders.
#include <string>
#include <vector>

#include "engine/core/DescMaterial.h"

namespace Zelta {

class zeDescMistMaterialPlatform : public zeDescMaterial {
public:
    zeDescMistMaterialPlatform(std::wstring name, const std::vector<std::wstring>& textures,
                               const std::wstring& vertexShader, const std::wstring& pixelShader)
        : zeDescMaterial(std::move(name), textures, vertexShader, pixelShader, 0, 0) {}
};

}  // namespace Zelta
