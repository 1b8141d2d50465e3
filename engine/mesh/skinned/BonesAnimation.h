#pragma once
// One animation clip for skinned meshes: a key track per bone, read once from a bone animation
// file and shared by every skinned mesh that plays it.
//
// File (little-endian, no padding): header value (int32, kept), duration in ticks (float), then
// track records back to back: bone name (256 bytes), int32 "another track follows" (1), and three
// key arrays, each an int32 count then the keys: scale (u32 time, x, y, z), rotation (u32 time,
// x, y, z, w), position (u32 time, x, y, z). A count below 1 means no keys follow.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/mesh/skinned/BoneFrame.h"
#include "engine/mesh/skinned/BoneTrack.h"

namespace Zelta {
class zeIParameters;
}

namespace Zelta::Mesh {

class zeIBonesAnimation {
public:
    virtual ~zeIBonesAnimation() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual float GetDuration() const = 0;
    // The first track that drives the named frame (byte-wise names), or null.
    virtual const BoneTrack* FindTrack(const std::string& frameName) const = 0;
};

class zeBonesAnimation : public zeIBonesAnimation, public zeProcess, public zeEventManager {
public:
    static constexpr std::size_t kNameBytes = 256;

    // What a file holds, for reading and writing without the engine.
    struct Image {
        std::int32_t headerValue = 0;
        float duration = 0;
        std::vector<BoneTrack> tracks;
    };

    explicit zeBonesAnimation(const zeIParameters* descriptor);
    ~zeBonesAnimation() override;

    const std::wstring& GetName() const override { return m_Name; }
    float GetDuration() const override { return m_Duration; }
    int RegisterEvents(zeIEventManager*) override { return 1; }

    const std::wstring& GetPath() const { return m_Path; }
    std::int32_t GetHeaderValue() const { return m_HeaderValue; }
    const std::vector<BoneTrack>& GetTracks() const { return m_Tracks; }
    const BoneTrack* FindTrack(const std::string& frameName) const override;

    // 1 when the file was read; otherwise shows an error naming the path, and the animation has
    // no tracks, duration 0 and header value 0.
    int ReadBoneAnimation();

    // Samples one track at a time in ticks into the frame's current scale, rotation and
    // translation; an array without keys gives the frame's bind value.
    static void SampleBoneKeys(const BoneTrack& track, float time, BoneFrame& frame);

    // Parses a whole file image; false (and image untouched) for a file whose counts run past
    // its end or that has bytes after its last track.
    static bool Parse(std::span<const std::uint8_t> bytes, Image& image, std::wstring* reason = nullptr);
    static std::vector<std::uint8_t> Write(const Image& image);

private:
    std::wstring m_Path;
    float m_Duration = 0;
    std::int32_t m_HeaderValue = 0;
    std::vector<BoneTrack> m_Tracks;  // file order
};

}  // namespace Zelta::Mesh
