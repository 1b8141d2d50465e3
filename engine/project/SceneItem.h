#pragma once
// One item placed in a scene: which mesh description it shows, where, and the engine objects
// made for it. Files store the first 324 bytes as an image, followed by the item's values.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/project/InstanceObjects.h"

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

struct SceneItem {
    static constexpr std::size_t kImageSize = 324;
    static constexpr std::size_t kNameUnits = 50;
    // Kinds.
    static constexpr std::int32_t kPlaced = 3, kAttachedToNode = 4;

    SceneItem() : m_Objects(std::make_unique<zeInstanceObjects>()) {}
    SceneItem(const SceneItem&) = delete;
    SceneItem& operator=(const SceneItem&) = delete;

    // ---- The stored image (byte offsets) ----
    std::int32_t m_MeshDescId = 0;  // 0: the description's m_Id
    // 4, 16, 28: zero until the item is placed (rotation as yaw, pitch, roll).
    Vec3 m_Position{0, 0, 0};
    Vec3 m_Scale{0, 0, 0};
    Vec3 m_Rotation{0, 0, 0};
    // 40: kPlaced or kAttachedToNode; 0 while the item has no engine instance to draw. Also the
    // item's mode when its objects are made: 1 shows it on the radar, 2 gives its dynamic box a
    // hover-tank controller.
    std::int32_t m_Kind = 0;
    // 44: owned; stored as zero, and a read keeps the item's own.
    std::unique_ptr<zeInstanceObjects> m_Objects;
    // 48 (m_Selected, below): 1 while selected.
    std::wstring m_Name;               // 52: "%s #%d"
    std::int32_t m_MeshDescIndex = 0;  // 152: index into the scene's descriptions
    std::int32_t m_LinkGroup = 0;      // 156
    std::int32_t m_LinkId = -1;        // 160
    std::uint8_t m_Bolted = 0;         // 164
    std::array<std::uint8_t, 79> m_Reserved165{};
    std::int32_t m_Value244 = 0;  // 244: the value every physics body of the item carries; exports write 0
    std::array<std::uint8_t, 76> m_Reserved248{};

    // ---- Beside the image ----
    std::vector<std::int32_t> m_Values;
    // Indices into the scene's follow paths: the paths the item's instance follows. Not stored.
    std::vector<std::int32_t> m_FollowPaths;

    // False (and the item unchanged) when fewer than 324 bytes are left. A read selection joins
    // its scene's list of selected items through SceneRecord::GatherSelectedItems.
    bool ReadImage(sys::os::BinaryReader& reader);
    void WriteImage(sys::os::BinaryWriter& writer) const;

    std::int32_t Selected() const { return m_Selected; }

private:
    // Set only through SceneRecord::SetItemSelected, which keeps the scene's list of selected items
    // in step, so that clearing a selection walks the selected items alone.
    friend struct SceneRecord;
    std::int32_t m_Selected = 0;
};

}  // namespace Zelta
