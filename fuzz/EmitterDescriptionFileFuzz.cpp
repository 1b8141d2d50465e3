// Emitter description files from any bytes: read or refused without reading outside them, and
// never read from fewer bytes than the file has.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/project/EmitterDescriptionFile.h"
#include "engine/project/EmitterDescriptionRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    Zelta::EmitterDescriptionRecord record;
    if (Zelta::DecodeEmitterDescriptionFile(std::span(data, size), record) && size < Zelta::kEmitterDescriptionFileSize)
        __builtin_trap();
    return 0;
}
