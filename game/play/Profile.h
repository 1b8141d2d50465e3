#pragma once
// The player profile: the play options, the two progress values and each stage's progress, one
// file per application mode below the documents folder. Read from and written to a byte span;
// LoadProfile and SaveProfile (PlayMode.h) move it between the file and the game.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace Profile {

inline constexpr std::int32_t kMagic = 1000;
// Fields 1 to 12: magic, three colours, three values, fourteen bytes, ten values, the two
// progress values and the stored record count.
inline constexpr std::size_t kFixedBytes = 118;
inline constexpr std::size_t kStageRecordBytes = 5;
inline constexpr std::int32_t kMaxStageRecords = 80;
inline constexpr std::size_t kReservedBytes = 2000;
// A profile is at most a few kilobytes; anything far larger is not one.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t(1) << 20;

struct StageProgress {
    std::uint8_t newlyUnlocked = 0;
    std::int32_t bestScore = 0;
};

// The file's contents as plain values. The ten option values are kept as their 4 stored bytes.
struct Record {
    std::array<float, 9> colours{};
    std::array<float, 3> values{};
    std::array<std::uint8_t, 14> flags{};
    std::array<std::uint32_t, 10> optionValues{};
    std::int32_t currentStage = 0;
    std::int32_t unlockedStages = 0;
    std::vector<StageProgress> stages;
};

// The file's bytes: at most 80 stage records (the count field says 80 whatever follows), then
// the reserved zeros.
std::vector<std::uint8_t> Write(const Record& record);
// Reads a whole profile. Fails, leaving `out` untouched, when the first field is not 1000, the
// file is shorter than fields 1 to 12 or a colour or value is not finite. Reads min(stored count,
// stageCount) stage records, as many of them as the file holds; negative progress reads 0.
bool Read(std::span<const std::uint8_t> bytes, std::size_t stageCount, Record& out);

// The profile's file name in an application mode, and its folder under the documents folder.
std::wstring FileName(std::int32_t mode);
std::filesystem::path Folder(const std::filesystem::path& documents);

}  // namespace Profile
