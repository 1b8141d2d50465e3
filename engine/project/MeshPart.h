#pragma once
// One part of a mesh description: its model file, placement, physics and the records hung under
// it (joints, emitters, lights, sounds), its animation frames and up to three levels of geometry
// held in memory. Files store the first 1748 bytes (792 in version-1 files) as an image; the
// lists and geometry follow it in the mesh-description block.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AnimationKeyRecord.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/MeshVertex.h"
#include "engine/project/AudioAttachment.h"
#include "engine/project/EmitterAttachment.h"
#include "engine/project/PhysicsJoint.h"
#include "engine/project/SceneLight.h"

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

class zeIAnimation;

struct MeshPart {
    static constexpr std::size_t kImageSize = 1748;
    static constexpr std::size_t kImageSizeVersion1 = 792;
    static constexpr std::size_t kPathUnits = 256;
    static constexpr std::int32_t kLevelCount = 3;
    // The link mark of a part selected as a member of its link group rather than directly.
    static constexpr std::int32_t kLinkGroupMark = 100000;

    // One level of geometry the part holds itself (60-byte vertices, 16-bit indices), owned here.
    // The engine's static mesh data may draw straight from these arrays and centre the vertices
    // in place while it does.
    struct Geometry {
        std::vector<Mesh::zeMeshVertex> vertices;
        std::vector<std::uint16_t> indices;
        // 1: the mesh data puts the vertices back where they were when it releases them.
        std::int32_t inMemory = 0;
        // What the mesh data has taken off every vertex position; adding it gives the part's own
        // coordinates. Not stored.
        Vec3 centredBy{0, 0, 0};

        std::int32_t VertexCount() const { return static_cast<std::int32_t>(vertices.size()); }
        std::int32_t IndexCount() const { return static_cast<std::int32_t>(indices.size()); }
        // Files carry a level only with both arrays and every index inside the vertices; any
        // other level is stored as two zero counts.
        bool IsStored() const;
    };

    MeshPart() = default;
    MeshPart(const MeshPart& other) { *this = other; }
    // Every field, the geometry levels and the records hung under the part, each record
    // duplicated: freeing either part never touches the other's. The run-time animation is the
    // source's engine object and is not taken.
    MeshPart& operator=(const MeshPart& other);

    // ---- The stored image (byte offsets) ----
    std::array<std::uint8_t, 100> m_Reserved0{};  // 0: version-1 files keep the path here (50 UTF-16)
    // 100: also the physics kind (101 static box, 102 and 103 dynamic box, 104 cylinder, 105
    // triangle mesh); 1000.0 keeps the part's static mesh out of the normal pass.
    float m_Weight = 100.0f;
    float m_TerminalVelocity = 100.0f;  // 104
    // 108: 2 check terrain, 4 check mesh, 8 check trees, 0x20 above ground.
    std::int32_t m_CollisionFlags = 1;
    std::int32_t m_ReceivesCollisions = 1;          // 112
    std::array<std::uint8_t, 200> m_Reserved116{};  // 116
    // 316 emitter count (m_EmitterList)
    std::int32_t m_SelectedEmitter = -1;           // 320
    std::array<std::uint8_t, 80> m_Reserved324{};  // 324
    // 404 value count (m_ValueList)
    std::int32_t m_SelectedValue = -1;             // 408
    std::int32_t m_Value = 0;                      // 412: the per-part value the mesh data reads
    std::int32_t m_BonesRig = -1;                  // 416: index into the scene's bone rigs
    std::array<std::uint8_t, 40> m_Reserved420{};  // 420
    // 460 light count (m_LightList)
    std::int32_t m_SelectedLight = -1;              // 464
    std::array<std::uint8_t, 236> m_Reserved468{};  // 468
    // 704 audio count (m_AudioList)
    std::int32_t m_SelectedAudio = -1;             // 708
    Vec3 m_Rotation{0, 0, 0};                      // 712: yaw, pitch, roll
    Vec3 m_Scale{1, 1, 1};                         // 724
    Vec3 m_Offset{0, 0, 0};                        // 736: the part's position inside the object
    std::int32_t m_Selected = 0;                   // 748
    std::array<float, 2> m_Tiling{1.0f, 1.0f};     // 752: the value pair each element gets
    zeIAnimation* m_Animation = nullptr;           // 760: run time only; stored as zero
    std::int32_t m_LinkMark = 0;                   // 764: kLinkGroupMark or 0
    std::array<std::uint8_t, 24> m_Reserved768{};  // 768
    std::int32_t m_CollisionShape = 0;             // 792: 0 unassigned, 1 box, 2 sphere
    std::int32_t m_Mass = 1;                       // 796
    std::uint8_t m_Gravity = 1;                    // 800
    std::array<std::uint8_t, 3> m_Padding801{};    // 801
    // 804 joint count (m_JointList)
    std::int32_t m_SelectedJoint = -1;  // 808
    // 812 the first level's counts (and two pointer slots), 1348 and 1364 the other two levels'
    std::wstring m_FilePath;  // 828
    // 1340 frame count and 1344 pointer slot (m_Keyframes)
    std::array<std::uint8_t, 4> m_Reserved1380{};    // 1380
    // 1384: what the part is on a train car, chosen in the mesh pane and the scenery builder: 0
    // default, 1 frame, 2 seat, 3 axle, 4 to 7 wheels (top, bottom, outer, inner), 8 safety bar,
    // 9 and 10 guests sitting and standing. Train files keep it, so a train item's cars come back
    // with their wheels and bars.
    std::int32_t m_PartType = 0;
    std::int32_t m_LinkId = -1;                      // 1388
    Vec4 m_Colour{1, 1, 1, 1};                       // 1392
    std::array<std::uint8_t, 340> m_Settings1408{};  // 1408

    // ---- Beside the image ----
    std::int32_t m_AnimationEnd = 0;  // the part animation's end value
    std::int32_t m_CarNumber = 1;  // 1 to 3; not stored
    std::vector<AnimationKeyRecord> m_Keyframes;
    std::vector<std::unique_ptr<PhysicsJoint>> m_JointList;  // at most PhysicsJoint::kMaxPerPart
    std::vector<std::unique_ptr<EmitterAttachment>> m_EmitterList;
    std::vector<std::uint32_t> m_ValueList;
    std::vector<std::unique_ptr<zeSceneLight>> m_LightList;
    std::vector<std::unique_ptr<AudioAttachment>> m_AudioList;
    std::array<Geometry, kLevelCount> m_Levels;

    // The image (kImageSize or kImageSizeVersion1 bytes). Counts are written from the lists and
    // levels; pointer slots as zero. A read takes the image's named values and arrays; counts and
    // pointer slots in it are skipped (the block that follows the image carries the lists), and
    // a version-1 image leaves what it does not hold as it was. False (and the part unchanged)
    // when the input is short.
    bool ReadImage(sys::os::BinaryReader& reader, std::size_t size = kImageSize);
    void WriteImage(sys::os::BinaryWriter& writer) const { WriteImage(writer, m_Keyframes.size()); }
    // With another frame count at 1340: the block's frames may come from the animation object
    // rather than the part's own.
    void WriteImage(sys::os::BinaryWriter& writer, std::size_t frameCount) const;
};

}  // namespace Zelta
