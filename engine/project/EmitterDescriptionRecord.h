#pragma once
// Every setting of one kind of particle effect. A scene keeps a list of them; running emitters
// read theirs every frame, so an edit shows at once. Park and emitter description files store
// each as a 488-byte image. Speeds are world units per frame at 30 frames per second, times
// seconds, angles radians, colours 0 … 1.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/MathHelpers.h"

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

struct EmitterDescriptionRecord {
    static constexpr std::size_t kImageSize = 488;
    static constexpr std::size_t kNameUnits = 50;  // bytes 0 … 99, UTF-16, zero-terminated
    // With the number of descriptions the scene held before this one.
    static constexpr const wchar_t* kNameFormat = L"Emitter Description # %d";

    // A new description: one particle every 0.25 s without limit from the centre of a 1 × 1 × 1
    // box, speed 200, scale 3, no animation or fading, a point light, ending below height 0.
    // The name is left empty.
    EmitterDescriptionRecord() = default;
    // The same, named after the scene's description count.
    explicit EmitterDescriptionRecord(std::int32_t descriptionCount);

    std::wstring m_Name;
    float m_Yaw = 0, m_Pitch = 0, m_Roll = 0;  // 100: for the editor only
    float m_Attenuation = 40;                  // 112: for the editor only, at least 1
    std::array<std::uint8_t, 4> m_Reserved116{};
    std::int32_t m_CoreShape = 1;  // 120: 1 box, 0 sphere
    float m_Width = 1, m_Height = 1, m_Depth = 1;
    // 136: for the editor only; sqrt((w/2)² + (h/2)² + 0.25) of the default box.
    float m_Radius = 0.8660254f;
    float m_SpoutDistance = 10;  // 140: behind the origin, whence particles are aimed
    std::int32_t m_MaxParticles = 30;
    float m_HotspotFraction = 1;  // 148: of the radius, inside which particles get m_Hotspot
    float m_Hotspot = 200;        // 152: start speeds inside the hotspot and at the radius
    float m_Falloff = 200;
    float m_Variance = 0.25f;        // 160: for the editor only
    std::int32_t m_BurstCount = -1;  // 164: -1 without limit
    float m_BurstInterval = 0.25f;
    std::int32_t m_ParticlesPerBurst = 1;
    std::int32_t m_Placement = 4;  // 176: "Center In Emitter"; the odd values place at the parent
    std::int32_t m_Gravity = 0;
    float m_ScaleStartMin = 3, m_ScaleStartMax = 3;  // 184
    float m_ScaleIncrement = 0;                      // 192: per frame; 0 keeps the scale
    float m_ScaleTarget = 0;
    float m_AnimationFps = 0;                                // 200
    std::int32_t m_AnimationMode = 0;                        // 0 inactive, 1 slide right, 2 slide down, 3 frames
    float m_AnimationStartMin = 0, m_AnimationStartMax = 0;  // 208: fractions of the animation
    std::int32_t m_ParticleMesh = -1;                        // 216: in the scene's mesh descriptions
    Vec3 m_Position{-1, 6, 0};                               // 220: in the linked node's frame
    Vec3 m_Forward{0, 0, 1};
    Vec3 m_Up{0, 1, 0};
    // 256: bit 0 end with the animation, bit 1 when faded out, bit 2 below height 0.
    std::uint32_t m_Termination = 4;
    std::int32_t m_FadeInMode = 0;  // 0 none, 1 by time, 2 by animation percent
    float m_FadeInStartMin = 0, m_FadeInStartMax = 0, m_FadeInEndMin = 0, m_FadeInEndMax = 0;
    std::int32_t m_FadeOutMode = 0;  // 280: 0 none, 3 by time, 4 by animation percent
    float m_FadeOutStartMin = 0, m_FadeOutStartMax = 0, m_FadeOutEndMin = 0, m_FadeOutEndMax = 0;
    float m_WindDistance = 0;  // 300
    float m_WindStrength = 1;
    std::int32_t m_Sync = 0;
    std::int32_t m_DamageIncrement = 1;
    std::int32_t m_AIController = -1;  // 316: -1 none, 103 "Fire Weapon"
    std::int32_t m_EmitLight = 1;      // 320: non-zero, each particle carries a point light
    std::int32_t m_LightMode = 0;      // 324: colour change, 0 none, 1 by time, 2 by animation percent
    float m_LightStartMin = 0, m_LightStartMax = 0, m_LightEndMin = 0, m_LightEndMax = 0;
    // 344: a particle's start and end colours are drawn per component between the min and max.
    Vec3 m_LightColourStartMin{1, 0.5f, 0.5f};
    Vec3 m_LightColourStartMax{1, 0.5f, 0.5f};
    Vec3 m_LightColourEndMin{1, 1, 1};
    Vec3 m_LightColourEndMax{1, 1, 1};
    Vec3 m_AttenuationCoefficients{0.025f, 0.025f, 0};  // 392: of each particle's light
    std::int32_t m_UseEmitterPosition = 0;              // 404: sound at the emitter, else at the particle
    std::int32_t m_DontDelete = 0;                      // 408: an ended particle stays and the emitter never finishes
    std::int32_t m_Bind = 0;                            // 412: particles move with the linked node
    std::array<std::uint8_t, 72> m_Reserved416{};

    // False (and the record unchanged) when fewer than 488 bytes are left. A name without a
    // terminator ends at the field's end.
    bool Read(sys::os::BinaryReader& reader);
    void Write(sys::os::BinaryWriter& writer) const;
    // What a record read from a file takes on: the run-time word at 116 cleared, the bounding
    // radius from the half extents.
    void SettleAfterRead();
};

}  // namespace Zelta
