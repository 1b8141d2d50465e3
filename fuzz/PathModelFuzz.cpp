// A path model file from any bytes: read as far as it is whole, without reading outside it, and no
// more path objects than whole entries fit in it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/project/CoasterSettings.h"
#include "engine/project/TrainFileItem.h"
#include "game/core/Game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    Zelta::zeCoasterSettings settings;
    zeGame::ReadPathModel(std::span(data, size), settings);
    if (settings.m_PathSettings.m_PathObjects.size() > size / Zelta::zeTrainFileItem::kStoredSize) __builtin_trap();
    return 0;
}
