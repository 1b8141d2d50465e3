#pragma once
// A coaster's settings, stored whole (112 bytes) in coaster data: fourteen values, then the
// path settings. The stored image keeps 16 bytes of zero where the path settings' list was.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/project/PathSettings.h"

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

struct MeshDesc;

class zeCoasterSettings {
public:
    static constexpr std::size_t kStoredSize = 112;
    static constexpr std::size_t kListImageSize = 16;
    // Train blocks store the values without the list's image: 56 bytes of the coaster's own, then
    // the path settings' 40.
    static constexpr std::size_t kTrainBlockSize = kStoredSize - kListImageSize;

    // R, G, B, A, 0 to 255 each.
    using Colour = std::array<std::uint8_t, 4>;

    Colour m_RailColour{};
    Colour m_TieColour{};
    Colour m_SupportColour{};
    // Mesh descriptions of the current scene, not owned; stored as their positions in the scene's
    // mesh-description list.
    MeshDesc* m_Car1Mesh = nullptr;
    MeshDesc* m_Car2Mesh = nullptr;
    MeshDesc* m_Car3Mesh = nullptr;
    std::int32_t m_TrackStyle = 0;  // -1: a path
    std::int32_t m_Car2Copies = 4;
    float m_HorizOffset = 0.0f;
    float m_VertOffset = 0.0f;
    float m_SafetyRotation = -1.5707964f;
    float m_Car1Separation = 0.0f;
    float m_Car2Separation = 0.0f;
    float m_Car3Separation = 0.0f;
    zePathSettings m_PathSettings;

    // The stored values; the path settings' items are not part of the record. The car meshes are
    // looked up in, and written as positions in, the scene's mesh-description list: -1 for none
    // or a description not in the list; an index outside the list reads as none. False (and the
    // settings unchanged) when fewer than 112 bytes are left.
    bool Read(sys::os::BinaryReader& reader, std::span<MeshDesc* const> meshes = {});
    void Write(sys::os::BinaryWriter& writer, std::span<MeshDesc* const> meshes = {}) const;
    // The same values in a train block's kTrainBlockSize bytes.
    bool ReadTrainBlock(sys::os::BinaryReader& reader, std::span<MeshDesc* const> meshes = {});
    void WriteTrainBlock(sys::os::BinaryWriter& writer, std::span<MeshDesc* const> meshes = {}) const;

private:
    bool ReadValues(sys::os::BinaryReader& reader, std::span<MeshDesc* const> meshes, std::size_t listImageSize);
};

}  // namespace Zelta
