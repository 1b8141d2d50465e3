// The player profile's file and its exchange with the game.
#include "game/play/Profile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <system_error>

#include "engine/core/FileManager.h"
#include "game/core/Game.h"
#include "game/core/Options.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/KnownFolders.h"

namespace Profile {

// Converts the player's options and stage progress to a fixed binary layout and back, and moves
// them between the game and a file. Saving gathers a Record from the game, turns it into bytes and
// writes them; loading goes the other way and touches the game only after the whole record was
// accepted. No field is labelled in the file, so Write and Read must keep the same order and
// widths. The application mode chooses the file name, and a load in FreeRide or the editor then
// replaces the stage numbers.
std::vector<std::uint8_t> Write(const Record& record) {
    // Stages beyond kMaxStageRecords are not saved.
    const std::size_t count = std::min<std::size_t>(record.stages.size(), kMaxStageRecords);
    sys::os::BinaryWriter writer;
    writer.Reserve(kFixedBytes + count * kStageRecordBytes + kReservedBytes);
    writer.WriteI32(kMagic);
    for (float c : record.colours) writer.WriteF32(c);
    for (float v : record.values) writer.WriteF32(v);
    writer.WriteBytes(record.flags.data(), record.flags.size());
    for (std::uint32_t v : record.optionValues) writer.WriteU32(v);
    writer.WriteI32(record.currentStage);
    writer.WriteI32(record.unlockedStages);
    // This is the fixed maximum, not the number of records that follow: with 5 stages, 5 records
    // are written and then the reserved zeros.
    writer.WriteI32(kMaxStageRecords);
    for (std::size_t i = 0; i < count; ++i) {
        writer.WriteU8(record.stages[i].newlyUnlocked);
        writer.WriteI32(record.stages[i].bestScore);
    }
    writer.WriteZeros(kReservedBytes);
    return writer.Take();
}

// Fills a local record and hands it over only at the end, so out is unchanged whenever the result
// is false. stageCount limits how many stage records are taken.
bool Read(std::span<const std::uint8_t> bytes, std::size_t stageCount, Record& out) {
    sys::os::BinaryReader reader(bytes);
    sys::os::SpanReader fixed;
    // Reading the magic number also moves the reader past it, so the colours come next. The size
    // test has to come first, because the fixed part is filled only when enough bytes are there.
    if (!reader.ReadRecord(kFixedBytes, fixed) || fixed.I32() != kMagic) return false;
    Record record;
    for (float& c : record.colours) c = fixed.F32();
    for (float& v : record.values) v = fixed.F32();
    for (std::uint8_t& f : record.flags) f = fixed.U8();
    for (std::uint32_t& v : record.optionValues) v = fixed.U32();
    // Negative numbers become 0; for the stored count this also keeps the cast to an unsigned size
    // from giving a huge value.
    record.currentStage = std::max(fixed.I32(), 0);
    record.unlockedStages = std::max(fixed.I32(), 0);
    const std::int32_t stored = std::max(fixed.I32(), 0);
    // One infinite or NaN colour or value rejects the whole file, so none of them reaches the
    // options.
    auto finite = [](float v) { return std::isfinite(v); };
    if (!std::all_of(record.colours.begin(), record.colours.end(), finite) ||
        !std::all_of(record.values.begin(), record.values.end(), finite))
        return false;
    // Records past those written read the reserved zeros; those the file lacks are not read.
    const std::size_t wanted = std::min(static_cast<std::size_t>(stored), stageCount);
    for (std::size_t i = 0; i < wanted; ++i) {
        sys::os::SpanReader stage;
        // A file that ends early is still accepted: the records read so far count, and later
        // stages keep the progress they have in the game.
        if (!reader.ReadRecord(kStageRecordBytes, stage)) break;
        StageProgress progress;
        progress.newlyUnlocked = stage.U8();
        progress.bestScore = std::max(stage.I32(), 0);
        record.stages.push_back(progress);
    }
    out = std::move(record);
    return true;
}

// The editor has no case of its own and shares the FreeRide file.
std::wstring FileName(std::int32_t mode) {
    switch (mode) {
        case zeGame::kModeCampaign: return L"QMX_Profile1.qmk";
        case zeGame::kModeRacing: return L"QMDProfile.qmx";
        default: return L"QMX_Profile1fr.qmk";
    }
}

std::filesystem::path Folder(const std::filesystem::path& documents) { return documents / "Holvik" / "QMX" / "Profile"; }

}  // namespace Profile

namespace {

constexpr const wchar_t* kCaption = L"Zelta Error";

Profile::Record FromGame(const zeGame& game) {
    const zeGame::zeOptions& options = game.GetOptions();
    Profile::Record record;
    std::size_t at = 0;
    // Track, support and bridge colours take indices 0 to 2, 3 to 5 and 6 to 8. ToGame must use
    // the same order, or the colours change places on loading.
    for (const Zelta::Vec3& c : {options.m_TrackColour, options.m_SupportColour, options.m_BridgeColour}) {
        record.colours[at++] = c.x;
        record.colours[at++] = c.y;
        record.colours[at++] = c.z;
    }
    record.values = options.m_Values;
    record.flags = options.m_Flags;
    // Copies the bits rather than converting the number: 0.5 would become 0 as an integer, while
    // its bit pattern comes back exactly.
    for (std::size_t i = 0; i < record.optionValues.size(); ++i)
        record.optionValues[i] = std::bit_cast<std::uint32_t>(options.m_Floats[i]);
    record.currentStage = g_CurrentStage;
    record.unlockedStages = g_UnlockedStages;
    // An empty slot still gets a default record, so that record i in the file belongs to stage i.
    for (const zeGame::zeObjectiveGroup* group : game.GetObjectiveGroups())
        record.stages.push_back(group ? Profile::StageProgress{group->m_NewlyUnlocked, group->m_BestScore}
                                      : Profile::StageProgress{});
    return record;
}

void ToGame(const Profile::Record& record, zeGame& game) {
    zeGame::zeOptions& options = game.GetOptions();
    std::size_t at = 0;
    for (Zelta::Vec3* c : {&options.m_TrackColour, &options.m_SupportColour, &options.m_BridgeColour}) {
        c->x = record.colours[at++];
        c->y = record.colours[at++];
        c->z = record.colours[at++];
    }
    options.m_Values = record.values;
    options.m_Flags = record.flags;
    for (std::size_t i = 0; i < record.optionValues.size(); ++i)
        options.m_Floats[i] = std::bit_cast<float>(record.optionValues[i]);
    g_CurrentStage = record.currentStage;
    g_UnlockedStages = record.unlockedStages;
    std::vector<zeGame::zeObjectiveGroup*>& groups = game.GetObjectiveGroups();
    // Stops at the shorter of the two lists; groups without a record keep their values.
    for (std::size_t i = 0; i < record.stages.size() && i < groups.size(); ++i)
        if (zeGame::zeObjectiveGroup* group = groups[i]) {
            group->m_NewlyUnlocked = record.stages[i].newlyUnlocked;
            group->m_BestScore = record.stages[i].bestScore;
        }
}

}  // namespace

// The stage groups must exist before this call, because their number limits the progress records
// that are read. A missing file is normal and passes without a message.
int LoadProfile(zeGame* game) {
    if (!game) return 1;
    const std::filesystem::path documents = sys::os::DocumentsFolder();
    if (documents.empty()) {
        sys::os::ShowError(L"Unable to find path", kCaption);
        return 1;
    }
    const std::filesystem::path path = Profile::Folder(documents) / Profile::FileName(game->GetApplicationMode());
    auto* files = Zelta::File::zeFileManager::GetInstance();
    if (!files) return 1;
    std::error_code ec;
    // With the error code overload a failed check does not throw; it counts as no profile.
    if (!std::filesystem::exists(path, ec)) return 1;  // no profile yet: the defaults stand
    std::vector<std::uint8_t> bytes;
    const Zelta::zeReadResult read = files->ReadWholeFile(path.wstring(), Profile::kMaxFileBytes, bytes);
    if (read == Zelta::zeReadResult::NotOpened) return 1;
    Profile::Record record;
    // The bytes are parsed only after a complete read, and both kinds of failure end in the same
    // message with the game unchanged.
    if (read != Zelta::zeReadResult::Read || !Profile::Read(bytes, game->GetObjectiveGroups().size(), record)) {
        sys::os::ShowError(L"The profile \"" + path.wstring() + L"\" is not a profile; the defaults are kept",
                           kCaption);
        return 1;
    }
    ToGame(record, *game);
    // Has to follow ToGame, which has just set both numbers from the file.
    if (game->GetApplicationMode() == zeGame::kModeFreeRide) {
        g_CurrentStage = g_UnlockedStages = 21;
    } else if (game->GetApplicationMode() == zeGame::kModeEditor) {
        g_CurrentStage = g_UnlockedStages = 0;
    }
    return 1;
}

int SaveProfile(zeGame* game) {
    if (!game) return 1;
    const std::filesystem::path documents = sys::os::DocumentsFolder();
    const std::filesystem::path folder = documents.empty() ? std::filesystem::path() : Profile::Folder(documents);
    std::error_code ec;
    // create_directories returns false when the folder is already there, so the comma expression
    // tests the error code instead. The directory test then catches a path that exists but is not
    // a folder.
    if (folder.empty() || (std::filesystem::create_directories(folder, ec), ec) ||
        !std::filesystem::is_directory(folder, ec)) {
        sys::os::ShowError(L"Unable to find path", kCaption);
        return 1;
    }
    const std::filesystem::path path = folder / Profile::FileName(game->GetApplicationMode());
    auto* files = Zelta::File::zeFileManager::GetInstance();
    if (!files) return 1;
    const std::vector<std::uint8_t> bytes = Profile::Write(FromGame(*game));
    Zelta::zeFileHandle handle = nullptr;
    files->Open(path.wstring(), &handle, false, nullptr);
    bool saved = handle != nullptr;
    // A failed write discards the handle instead of closing it, so an incomplete profile is not
    // completed. After a full write, the save counts only if Close also reports 1.
    if (saved && files->Write(handle, bytes.data(), bytes.size()) != 1) {
        files->Discard(handle);
        saved = false;
    } else if (saved) {
        saved = files->Close(handle) == 1;
    }
    // One message covers a failed open, write or close.
    if (!saved) sys::os::ShowError(L"Unable to save the profile \"" + path.wstring() + L"\"", kCaption);
    return 1;
}
