// Pre-built track files: decoded whole in the editor's layout or refused with a message, never
// allocating for counts the input cannot hold.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/files/CoasterChunk.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    CoasterChunk::Limits limits;
    limits.configurationCount = 24;
    limits.basePieces = 1;
    sys::os::BinaryReader reader(data, size);
    CoasterChunk::TrackFile file;
    std::string error;
    if (!CoasterChunk::DecodeTrackFile(reader, limits, file, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    sys::os::BinaryWriter writer;
    CoasterChunk::WriteTrackFile(writer, file);
    if (writer.Size() != reader.Position()) __builtin_trap();
    return 0;
}
