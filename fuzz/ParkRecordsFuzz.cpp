// The stored park records (scene lights, coaster settings, train file items, compound mesh images)
// in any order: the first byte of the input picks the order, each record reads whole or not at
// all, and no read leaves the input.
#include <cstddef>
#include <cstdint>

#include "engine/project/CoasterSettings.h"
#include "engine/project/CompoundMeshRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneLight.h"
#include "engine/project/TrainFileItem.h"
#include "sys/os/BinaryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::uint8_t order = data[0];
    sys::os::BinaryReader reader(data + 1, size - 1);
    Zelta::zeSceneLight light;
    Zelta::zeCoasterSettings settings;
    Zelta::zeTrainFileItem item;
    Zelta::CompoundMeshRecord compound;
    // Car mesh indices are looked up in a scene of two descriptions; any other index is none.
    Zelta::MeshDesc first, second;
    Zelta::MeshDesc* const scene[] = {&first, &second};
    for (;;) {
        const size_t before = reader.Position();
        bool read = false;
        size_t stored = 0;
        switch (order % 4) {
            case 0: read = light.Read(reader), stored = Zelta::zeSceneLight::kStoredSize; break;
            case 1: read = settings.Read(reader, scene), stored = Zelta::zeCoasterSettings::kStoredSize; break;
            case 2: read = item.Read(reader), stored = Zelta::zeTrainFileItem::kStoredSize; break;
            default: read = compound.ReadImage(reader), stored = Zelta::CompoundMeshRecord::kImageSize; break;
        }
        if (!read) break;
        if (reader.Position() - before != stored) __builtin_trap();
        for (const Zelta::MeshDesc* car : {settings.m_Car1Mesh, settings.m_Car2Mesh, settings.m_Car3Mesh}) {
            if (car != nullptr && car != &first && car != &second) __builtin_trap();
        }
        order = static_cast<std::uint8_t>(order / 3 + order % 7 + 1);
    }
    return 0;
}
