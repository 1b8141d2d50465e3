// The player-profile reader on arbitrary bytes: the first byte is the number of loaded stages, the
// rest the file. A profile that reads writes back to bytes that read to the same record.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/play/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    const std::size_t stages = data[0];
    Profile::Record record;
    if (!Profile::Read(file, stages, record)) return 0;
    if (record.stages.size() > stages || record.currentStage < 0 || record.unlockedStages < 0) __builtin_trap();
    for (float c : record.colours)
        if (!std::isfinite(c)) __builtin_trap();
    const std::vector<std::uint8_t> again = Profile::Write(record);
    Profile::Record back;
    if (!Profile::Read(again, stages, back)) __builtin_trap();
    if (back.stages.size() != std::min<std::size_t>(record.stages.size(), Profile::kMaxStageRecords) &&
        back.stages.size() != std::min<std::size_t>(stages, Profile::kMaxStageRecords))
        __builtin_trap();
    if (back.flags != record.flags || back.optionValues != record.optionValues) __builtin_trap();
    return 0;
}
