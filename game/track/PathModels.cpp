// The eight built-in path models: train-format files whose settings and path object entries are
// the templates of path, fence and wall coasters.
#include "engine/core/FileManager.h"
#include "engine/project/CoasterSettings.h"
#include "engine/project/TrainFileItem.h"
#include "game/core/Game.h"
#include "sys/os/BinaryReader.h"

namespace {

// Far beyond any model (a few kilobytes and a thumbnail); a larger file is refused as unreadable.
constexpr std::uint64_t kMaxModelBytes = std::uint64_t(64) << 20;
constexpr std::size_t kHeaderSize = 4 + 512 + 2048 + 4;  // version, name, description, image type

}  // namespace

void zeGame::ReadPathModel(std::span<const std::uint8_t> bytes, Zelta::zeCoasterSettings& settings) {
    sys::os::BinaryReader reader(bytes);
    std::uint32_t imageLength = 0;
    if (!reader.Skip(kHeaderSize) || !reader.ReadU32(imageLength) || !reader.Skip(imageLength)) return;
    if (!settings.ReadTrainBlock(reader)) return;
    std::uint32_t count = 0;
    if (!reader.ReadU32(count)) return;
    // The entry count is trusted only as far as whole entries remain.
    for (std::uint32_t i = 0; i < count && reader.Remaining() >= Zelta::zeTrainFileItem::kStoredSize; ++i) {
        Zelta::zeTrainFileItem entry;
        if (!entry.Read(reader)) break;
        settings.m_PathSettings.m_PathObjects.push_back(std::move(entry));
    }
}

const std::array<const wchar_t*, 8>& zeGame::PathModelFiles() {
    static const std::array<const wchar_t*, 8> files = {
        L"Models\\Path.cvntrn",  L"Models\\PathFence.cvntrn", L"Models\\PathSW.cvntrn", L"Models\\PathFenceSW.cvntrn",
        L"Models\\Fence.cvntrn", L"Models\\Fence2.cvntrn",    L"Models\\Wall.cvntrn",   L"Models\\Wall2.cvntrn",
    };
    return files;
}

int zeGame::LoadPathModels() { return ReadPathModels(m_PathModelList); }

int zeGame::ReadPathModels(std::vector<Zelta::zeTrainFile>& list) {
    const std::size_t first = list.size();
    for (const wchar_t* file : PathModelFiles()) list.emplace_back(file);
    Zelta::zeIFileManager* files = Zelta::File::zeFileManager::GetInstance();
    if (!files) return 0;
    for (std::size_t i = first; i < list.size(); ++i) {
        Zelta::zeTrainFile& model = list[i];
        std::vector<std::uint8_t> bytes;
        switch (files->ReadWholeFile(model.m_FileName, kMaxModelBytes, bytes)) {
            case Zelta::zeReadResult::Read:
            case Zelta::zeReadResult::Empty: break;
            // A missing model ends the reading: it and the ones after it keep their defaults.
            case Zelta::zeReadResult::NotOpened: return 0;
            default: return static_cast<int>(0x80004005u);
        }
        ReadPathModel(bytes, model.m_Settings);
    }
    return 1;
}

const std::vector<Zelta::zeTrainFile>& zeGame::GetPathModels() const { return m_PathModelList; }
