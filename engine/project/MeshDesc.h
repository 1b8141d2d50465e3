#pragma once
// The description of one kind of placeable model in a scene: how it is drawn (render passes and
// the mesh data's settings), copied, spread and animated, and its parts. Files store the first
// 996 bytes (912 in version-1 files) as an image; the lists follow it in the mesh-description
// block. The description owns its parts, passes and frames.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AnimationKeyRecord.h"
#include "engine/core/MathHelpers.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshPart.h"

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

class zeIAnimation;
class zeIEntity;
class zeInstanceObjects;
struct SceneRecord;

struct MeshDesc {
    static constexpr std::size_t kImageSize = 996;
    static constexpr std::size_t kImageSizeVersion1 = 912;
    static constexpr std::size_t kNameUnits = 50;
    static constexpr std::size_t kMaxRenderPasses = 10;
    static constexpr std::size_t kVersion1Children = 20;
    // The number of copies a description keeps unless its copies are grid-aligned: a one-part
    // static mesh up to kMaxStaticCopies, a billboard up to kMaxBillboardCopies (what the mesh
    // pane stores), any other up to kMaxCopies.
    static constexpr std::int32_t kMaxCopies = 10;
    static constexpr std::int32_t kMaxStaticCopies = 15, kMaxBillboardCopies = 1000;
    // Kinds.
    static constexpr std::int32_t kStaticMesh = 2, kBillboard = 3, kVegetation = 4, kVegetationBillboard = 7,
                                  kBones = 8;
    // A render pass of the description.
    using RenderPass = MaterialDescriptionRecord;

    MeshDesc() = default;
    MeshDesc(const MeshDesc&) = delete;
    // Every field, with render passes and parts of its own (copied records, not shared ones). The
    // copy is no item's description: it takes neither the source's items' objects nor its
    // run-time animation; its engine mesh pointer is copied for the caller to replace.
    MeshDesc& operator=(const MeshDesc& other);
    MeshDesc(MeshDesc&&) = default;
    MeshDesc& operator=(MeshDesc&&) = default;

    // ---- The stored image (byte offsets) ----
    std::wstring m_Name;             // 0
    std::wstring m_MaterialName;     // 100: the scene material the description uses
    std::int32_t m_CastShadows = 1;  // 200
    // 204: kStaticMesh, kBillboard, kVegetation, kVegetationBillboard or kBones. Also the mesh
    // data's tag kind: batch tags count modulo 14 for 2, modulo 30 otherwise.
    std::int32_t m_Kind = kStaticMesh;
    std::array<std::uint8_t, 200> m_Reserved208{};  // 208
    // 408 part count (m_PartList)
    std::int32_t m_SelectedPart = 0;     // 412
    std::int32_t m_TreeDefinition = -1;  // 416: index into the scene's tree definitions
    std::int32_t m_Copies = 1;           // 420: at most kMaxCopies unless m_GridAligned
    zeIEntity* m_Mesh = nullptr;         // 424: the engine mesh made from it; run time only
    std::int32_t m_S2 = 5;               // 428: the mesh data's setting S2
    // 432: billboard quads turn about the vertical only; particles of the mesh keep their
    // geometry's start speed.
    std::int32_t m_Upright = 0;
    std::array<float, 4> m_F{1.0f, 1.0f, 0.0f, 0.0f};  // 436: the mesh data's F0 to F3
    float m_BillboardOffset = 1.0f;                    // 452: billboard texture layout; 2.0 shows the texture's corner
    // 456 ten render-pass pointer slots and 496 the pass count (m_RenderPasses)
    // 500: non-zero also lets the bodies of the parts drive them through their pivots.
    std::int32_t m_S5 = 0;
    std::int32_t m_S1 = 2;                      // 504
    std::int32_t m_S4 = 0;                      // 508
    std::int32_t m_BillboardPartValue = 0;      // 512
    std::array<std::int32_t, 2> m_Values516{};  // 516
    // 524: also the path-grid switch: 1 marks the description's instances as obstacles.
    std::int16_t m_IncludeInObjectMap = 0;
    std::array<std::uint8_t, 82> m_Reserved526{};  // 526
    // 608 AI process count (m_AIProcessList)
    std::int32_t m_SelectedAIProcess = -1;  // 612
    std::int32_t m_Id = 0;                  // 616: what scene items and child instances refer to
    std::int32_t m_SortObjects = 0;         // 620: 0 none, 1 back to front, 2 front to back
    // 624: version-1 files keep up to twenty child indices here.
    std::array<std::int32_t, kVersion1Children> m_Version1Children{};
    // 704 child count (m_ChildList)
    std::int32_t m_ParentIndex = -1;  // 708
    // 712 and 716: a billboard with 1 and 0 here sways with the grass wind.
    std::int32_t m_WindEnabled = 0;
    std::int32_t m_RealTimeWind = 0;
    std::int32_t m_WindStream = 0;      // 720
    std::int32_t m_WindTurbulence = 0;  // 724
    std::int32_t m_WindRandomize = 0;   // 728
    std::int32_t m_Selected = 1;        // 732
    Vec3 m_OrientationMin{0, 0, 0};     // 736: random yaw, pitch, roll of copies
    Vec3 m_OrientationMax{0, 0, 0};     // 748
    Vec3 m_ScaleMin{1, 1, 1};           // 760: random scale of copies; a grass field's blade sizes
    Vec3 m_ScaleMax{1, 1, 1};           // 772
    // 784: grid-aligned copies; for billboards the grass field (the "GASC" shaders).
    std::int32_t m_GridAligned = 0;
    std::int32_t m_SectionsX = 4, m_SectionsY = 4;  // 788: grid cells; a grass field's cells
    std::int32_t m_CopiesX = 13, m_CopiesY = 13;    // 796: copies per cell; blades per cell
    // 804: copies placed by the object map; items are bound to the terrain, and a grass field
    // grows where the terrain's mask shows the colour at 808. The description's mode: 1 makes it
    // only where a terrain is, and draws such billboards to 1000 units.
    std::int32_t m_AutoInstancing = 0;
    std::array<std::int32_t, 3> m_AutoInstancingColour{255, 0, 0};  // 808: red, green, blue
    // 820: the three values an instance is placed on the terrain with.
    float m_AutoMinHeight = 0.0f;
    float m_AutoMaxHeight = 255.0f;                // 824
    float m_AutoMaxAngle = 20.0f;                  // 828
    std::int32_t m_ObjectMapTerrainMask = 0;       // 832
    std::int32_t m_CastReflection = 0;             // 836
    std::int32_t m_RenderRefraction = 0;           // 840
    std::int32_t m_Usage = 0;                      // 844: 0 default, 1 train, 2 round pad, 3 square pad, 4 light
    std::int32_t m_Hidden = 0;                     // 848: new instances start invisible; picking skips it
    std::int32_t m_Value852 = -1;                  // 852: the physics kind; 102 drives a mode-2 item's box
    float m_TurbulenceMultiplier = 1.0f;           // 856
    float m_BendMultiplier = 1.0f;                 // 860
    SceneRecord* m_Scene = nullptr;                // 864: the owning scene; run time only
    std::array<std::uint8_t, 44> m_Reserved868{};  // 868
    // 912 (added after version 1) and 952: two sets of position, scale and rotation. The first
    // places a child description's instance on its parent's, the second offsets the first element
    // of every instance.
    std::array<Vec3, 3> m_Placement912{Vec3{0, 0, 0}, Vec3{1, 1, 1}, Vec3{0, 0, 0}};
    zeIAnimation* m_Animation = nullptr;  // 948: run time only
    std::array<Vec3, 3> m_Placement952{Vec3{0, 0, 0}, Vec3{1, 1, 1}, Vec3{0, 0, 0}};
    // 988 frame count and 992 pointer slot (m_Keyframes)

    // ---- Beside the image ----
    std::int32_t m_AnimationEnd = 0;                                         // the description animation's end value
    std::vector<std::unique_ptr<MaterialDescriptionRecord>> m_RenderPasses;  // at most kMaxRenderPasses
    // The pass the render page edits. Not stored: byte 500 is the mesh data's S5, which the engine
    // reads, and a page choice must not change how the description draws.
    std::int32_t m_CurrentPass = 0;
    std::vector<AnimationKeyRecord> m_Keyframes;
    std::vector<std::int32_t> m_ChildList;  // indices into the scene's descriptions
    std::vector<std::unique_ptr<MeshPart>> m_PartList;
    std::vector<std::int32_t> m_AIProcessList;          // indices into the scene's AI processes
    std::vector<zeInstanceObjects*> m_InstanceObjects;  // not owned: the items' engine objects
    std::wstring m_SourceFile;                          // the library file it came from, lower-cased
    std::wstring m_BonesId;                             // a bones mesh's bones ID; empty = none
    std::uint8_t m_PlaceFlag = 0;

    std::int32_t GetPartCount() const { return static_cast<std::int32_t>(m_PartList.size()); }
    // Lists an item's objects once. Taking them off is constant time (thousands of placed items
    // share a description): the last ones move into their place, so the list keeps no order.
    void AddInstanceObjects(zeInstanceObjects* objects);
    void RemoveInstanceObjects(zeInstanceObjects* objects);
    std::int32_t MaxUngriddedCopies() const {
        if (m_Kind == kBillboard) return kMaxBillboardCopies;
        return m_Kind == kStaticMesh && GetPartCount() == 1 ? kMaxStaticCopies : kMaxCopies;
    }
    MeshPart& AddPart() { return *m_PartList.emplace_back(std::make_unique<MeshPart>()); }
    // The first render pass, or null.
    const MaterialDescriptionRecord* FirstPass() const {
        return m_RenderPasses.empty() ? nullptr : m_RenderPasses.front().get();
    }
    MaterialDescriptionRecord& AddRenderPass() {
        return *m_RenderPasses.emplace_back(std::make_unique<MaterialDescriptionRecord>());
    }

    // The image (kImageSize or kImageSizeVersion1 bytes), as MeshPart's.
    bool ReadImage(sys::os::BinaryReader& reader, std::size_t size = kImageSize);
    void WriteImage(sys::os::BinaryWriter& writer) const { WriteImage(writer, m_Keyframes.size()); }
    // With another frame count at 988: the block's frames may come from the animation object
    // rather than the description's own.
    void WriteImage(sys::os::BinaryWriter& writer, std::size_t frameCount) const;
};

}  // namespace Zelta
