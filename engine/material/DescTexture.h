#pragma once
// Creates a texture ("zeTexture"). Image data in memory wins over a resource id, which wins over
// the file names; the texture loads the first file name, and the count of names is the depth of
// a volume.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Parameters.h"

namespace Zelta {

class zeDescTexture : public zeIParameters {
public:
    zeDescTexture(std::wstring name, std::vector<std::wstring> fileNames, std::int32_t resourceId = -1,
                  const void* imageData = nullptr, std::uint32_t imageDataSize = 0)
        : m_Name(std::move(name)),
          m_FileNames(std::move(fileNames)),
          m_ResourceId(resourceId),
          m_ImageData(imageData),
          m_ImageDataSize(imageDataSize) {}

    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::vector<std::wstring> m_FileNames;
    std::int32_t m_ResourceId;
    const void* m_ImageData;  // not owned
    std::uint32_t m_ImageDataSize;
};

}  // namespace Zelta
