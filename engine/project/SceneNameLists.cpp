/*
 * Builds the name lists that a scene's descriptions index into. A fill clears each list and
 * rebuilds it from the scene's records or the live winds, so it has to run again after those
 * change.
 */
#include "engine/project/SceneNameLists.h"

#include <cstddef>
#include <cstdint>

#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/TreeDesc.h"
#include "engine/project/RawRecord.h"
#include "engine/project/SceneFollowPaths.h"
#include "engine/project/SceneRecord.h"
#include "sys/os/Text.h"

namespace Zelta {

// Joins each unit low byte first. The loop ends before kKindOffset, so a name without a terminator
// can't run into the kind code.
std::wstring AIProcessName(const SceneKindedItem& process) {
    std::u16string units;
    const std::uint8_t* bytes = process.head.bytes.data();
    for (std::size_t at = 0; at + 1 < SceneKindedItem::kKindOffset; at += 2) {
        const auto unit = static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
        if (unit == 0) break;
        units.push_back(unit);
    }
    return sys::os::Utf16ToWide(units);
}

void FillSceneNameLists(SceneRecord& scene) {
    scene.aiProcessNames.clear();
    // A null entry gets an empty name instead of being skipped, so the names after it keep their
    // index.
    for (const SceneKindedItem* process : scene.kindedItems)
        scene.aiProcessNames.push_back(process ? AIProcessName(*process) : std::wstring());
    FillSceneFollowPaths(scene);

    // A description's vegetation index counts the tree definitions.
    scene.vegetationNames.clear();
    for (const zeTreeDesc* tree : scene.treeDefinitions) scene.vegetationNames.push_back(tree ? tree->m_Name : std::wstring());

    // Only winds that stand: a scene without a vegetation manager has none of its own.
    scene.windNames.clear();
    // A missing wind is skipped, which shifts the later ones: without the grass wind, tree
    // turbulence is entry 0.
    if (zeIProceduralGardensManager* vegetation = PeekProceduralGardensManager())
        for (const wchar_t* name :
             {ProceduralGardens::kWindGrass, ProceduralGardens::kWindTreeTurbulence, ProceduralGardens::kWindTreeBend})
            if (vegetation->FindWind(name)) scene.windNames.emplace_back(name);
}

}  // namespace Zelta
