#pragma once
// A 2-D, volume or cube texture loaded from a file, a resource or image data in memory, shared
// by name among the materials that bind it. Apply puts it on the material manager's next free
// sampler stage.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/material/DescTexture.h"

namespace Zelta {

class zeIEntity;

class zeITexture {
public:
    virtual ~zeITexture() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int SetName(const std::wstring& name) = 0;
    // 1 when bound (or skipped, in the shadow-map pass, on a stage above 0); 0 when a sampler
    // state cannot be set.
    virtual int Apply(std::uint32_t unused) = 0;
    virtual std::uint32_t GetWidth() = 0;
    virtual std::uint32_t GetHeight() = 0;
    // Red, green, blue, alpha.
    virtual const float* GetColour() = 0;
    virtual int SetColour(float red, float green, float blue, float alpha) = 0;
    virtual int Load(const std::wstring& fileName, std::int32_t resourceId, const void* imageData,
                     std::uint32_t imageDataSize) = 0;
    // Locks a level of the 2-D texture; 0 with a null pointer when there is none or it cannot
    // be locked.
    virtual int LockRect(void** bits, std::int32_t* pitch, std::uint32_t level) = 0;
    // Unlocks the level LockRect locked; 0 when nothing is locked.
    virtual int UnlockRect() = 0;
    virtual int SetMipFilter(std::uint32_t filter) = 0;
    virtual int SetMinFilter(std::uint32_t filter) = 0;
    virtual int SetMagFilter(std::uint32_t filter) = 0;
    // Photographs the entity from `views` directions into the volume and saves it as
    // "<entity name><serial>.dds"; `extent` holds the two floats of the measured footprint.
    virtual int RenderImposter(zeIEntity* entity, std::int32_t views, float* extent) = 0;
    // Non-zero: clamp addressing; 0: wrap.
    virtual int SetClamp(std::int32_t clamp) = 0;
};

namespace Material {

class zeTexture : public zeITexture, public zeProcess, public zeEventManager {
public:
    // From a zeDescTexture; without one the texture reports it and is not built.
    explicit zeTexture(const zeIParameters* descriptor);
    ~zeTexture() override;

    const std::wstring& GetName() const override { return m_Name; }
    int SetName(const std::wstring& name) override { return zeProcess::SetName(name); }
    int Apply(std::uint32_t unused) override;
    std::uint32_t GetWidth() override { return m_Width; }
    std::uint32_t GetHeight() override { return m_Height; }
    const float* GetColour() override { return m_Colour; }
    int SetColour(float red, float green, float blue, float alpha) override;

    std::uint32_t GetDepth() const { return m_Depth; }
    const std::vector<std::wstring>& GetFileNames() const { return m_FileNames; }
    std::int32_t GetResourceId() const { return m_ResourceId; }

protected:
    std::vector<std::wstring> m_FileNames;
    std::int32_t m_ResourceId = -1;
    std::uint32_t m_Width = 0;
    std::uint32_t m_Height = 0;
    std::uint32_t m_Depth = 0;
    float m_Colour[4] = {1, 1, 1, 1};
    const void* m_ImageData = nullptr;  // not owned
    std::uint32_t m_ImageDataSize = 0;
};

}  // namespace Material
}  // namespace Zelta
