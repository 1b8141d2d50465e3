#pragma once
// One wave file of a sound, loaded into memory in the layout the channels take.
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/WaveFile.h"
#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"

namespace Zelta {
class zeIParameters;
}

namespace Zelta::Audio {

class zeISoundData {
public:
    virtual ~zeISoundData() = default;
    virtual const std::wstring& GetName() const = 0;
    // Given to every sound element made from this data.
    virtual const BoundingBox* GetBoundingBox() = 0;
    // Empty when the file did not load.
    virtual std::span<const std::uint8_t> GetSamples() = 0;
    virtual const zeWaveFormat& GetBufferFormat() = 0;
};

class zeSoundData : public zeISoundData, public zeProcess, public zeEventManager {
public:
    // A missing record shows "SoundData constructor error" and makes nothing.
    explicit zeSoundData(const zeIParameters* descriptor);
    ~zeSoundData() override;

    const std::wstring& GetName() const override { return m_Name; }
    const BoundingBox* GetBoundingBox() override { return &m_BoundingBox; }
    std::span<const std::uint8_t> GetSamples() override { return m_Wave.samples; }
    const zeWaveFormat& GetBufferFormat() override { return m_BufferFormat; }
    // Nothing to load in the base class.
    virtual int Load() { return 1; }
    const void* GetUserValue() const { return m_UserValue; }
    const std::wstring& GetFileName() const { return m_FileName; }

protected:
    std::wstring m_FileName;
    const void* m_UserValue = nullptr;
    BoundingBox m_BoundingBox{{-1, -1, -1}, {1, 1, 1}};
    zeWaveData m_Wave;  // samples and the loaded format
    zeWaveFormat m_BufferFormat;
};

}  // namespace Zelta::Audio
