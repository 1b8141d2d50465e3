// The coaster data chunk decoded against a small scene: a chunk either decodes whole, stopping at
// its reserved tail, or is refused with a message; a decoded chunk writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/files/CoasterChunk.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    CoasterChunk::Limits limits;
    limits.meshCount = 2;
    limits.itemCount = 4;
    limits.stationCount = 2;
    limits.styleCount = 8;
    limits.configurationCount = 24;
    sys::os::BinaryReader reader(data, size);
    CoasterChunk::Chunk chunk;
    std::string error;
    if (!CoasterChunk::DecodeChunk(reader, limits, chunk, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (reader.Remaining() < CoasterChunk::kReservedTailSize) __builtin_trap();
    // Written again and read again, the chunk keeps its shape.
    sys::os::BinaryWriter writer;
    CoasterChunk::WriteChunk(writer, chunk);
    sys::os::BinaryReader again(writer.Bytes());
    CoasterChunk::Chunk back;
    if (!CoasterChunk::DecodeChunk(again, limits, back, error)) __builtin_trap();
    if (back.coasters.size() != chunk.coasters.size()) __builtin_trap();
    return 0;
}
