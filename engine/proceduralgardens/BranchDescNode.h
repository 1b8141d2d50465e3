#pragma once
// One level of branching of a tree definition: the growth parameters of the branches that grow
// from a parent branch, with an optional side-branch child, an optional continuation child and
// an optional leaf record. Stored whole (432 bytes) in tree-definition and park files, where the
// three child slots say only whether the child follows. The growth and the leaf clusters read the
// named values; the rest is carried byte for byte.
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

class zeLeafDesc;

class zeBranchDescNode {
public:
    static constexpr std::size_t kStoredSize = 432;
    static constexpr std::size_t kNameUnits = 50;  // bytes 0 … 99, UTF-16, zero-terminated

    // Which of the child slots were non-zero in the stored image.
    struct Presence {
        bool sideChild = false;
        bool continuation = false;
        bool leaf = false;
    };

    std::wstring m_Name;
    std::int32_t m_Value100 = 0;
    // Byte 104: the node itself once it hangs below another node; the stored value is never a
    // pointer.
    zeBranchDescNode* m_Self = nullptr;
    float m_TrunkLength = 0.0f;  // 108, also scales the trunk's radius and position
    std::int32_t m_Value112 = 0;
    Vec3 m_StartMax{}, m_StartMin{};                    // 116, 128: start position range
    float m_RadiusRatio = 0.0f;                         // 140: start radius = length × ratio
    std::int32_t m_BranchesMin = 0, m_BranchesMax = 0;  // 144, per spawn point
    // Bytes 152, 156 and 160, owned through ReleaseBranchSubtree.
    zeBranchDescNode* m_SideChild = nullptr;
    zeBranchDescNode* m_Continuation = nullptr;
    zeLeafDesc* m_Leaf = nullptr;
    float m_TaperMax = 0.0f, m_TaperMin = 0.0f;            // 164, at the tip
    float m_FirstSpawnMin = 0.0f, m_FirstSpawnMax = 0.0f;  // 172, fraction of the parent's length
    float m_SpacingMin = 0.0f, m_SpacingMax = 0.0f;        // 180, between spawn points
    std::int32_t m_ShortenTowardsTip = 0;                  // 188
    float m_LengthMin = 0.0f, m_LengthMax = 0.0f;          // 192, fraction of the parent's length
    Vec3 m_Vector200{}, m_Vector212{};
    std::int32_t m_AdvancePhase = 0;  // 224
    float m_PhaseStep = 0.0f;         // 228; 0: a full turn divided by the branch count
    // 232: six (maximum, minimum) pairs of branch angles.
    std::array<float, 12> m_AngleRanges{};
    // 280 … 307.
    std::int32_t m_FrameMode = 0, m_RandomPhase = 0, m_HiddenSpawnIndex = 0, m_SegmentCount = 0, m_UseParentFrame = 0,
                 m_SideCount = 0, m_Taper = 0;
    float m_TexU0 = 0.0f, m_TexV0 = 0.0f, m_TexU1 = 0.0f, m_TexV1 = 0.0f, m_TexSpiral = 0.0f;  // 308
    std::int32_t m_TextureRange = 0;                                                           // 328
    std::int32_t m_RandomTextureOffset = 0;                                                    // 332
    float m_TextureRepeatLength = 0.0f;                                                        // 336
    std::int32_t m_PartialRing = 0;                                                            // 340
    // 344 … 375.
    float m_RingStartAngle = 0.0f, m_RingFraction = 0.0f, m_LengthStep = 0.0f, m_AngleStep = 0.0f,
          m_SpawnAngleMin = 0.0f, m_SpawnAngleMax = 0.0f, m_SwaySensitivity = 0.0f, m_BendSensitivity = 0.0f;
    std::array<std::uint8_t, 56> m_Bytes376{};  // not interpreted here

    // False (and the node unchanged) when fewer than 432 bytes are left; otherwise `present`
    // tells which children and leaf follow. The self and child slots are left as they are.
    bool Read(sys::os::BinaryReader& reader, Presence& present);
    // The self slot is written as zero, each child slot as 1 when the child is there.
    void Write(sys::os::BinaryWriter& writer) const;
};

}  // namespace Zelta
