/*
 * Keeps one wave file's samples and format in memory for the channels. The base class copies the
 * creation record, and the platform class then reads and parses the file through LoadWave.
 * Failures to read and failures to parse meet in one message path, so callers recognise an
 * unloaded sound by its empty samples.
 */
#include "engine/audio/SoundData.h"

#include "engine/audio/AudioManager.h"
#include "engine/audio/DescSound.h"
#include "engine/audio/SoundDataPlatform.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/FileManager.h"
#include "engine/core/FrameDevice.h"

namespace Zelta::Audio {
namespace {

// No wave the channels take comes near this; a longer file is refused before it is read.
constexpr std::uint64_t kMaxWaveBytes = 256ull << 20;

}  // namespace

zeSoundData::zeSoundData(const zeIParameters* descriptor) {
    const auto* desc = dynamic_cast<const zeDescSoundData*>(descriptor);
    if (!desc) {
        ShowEngineError(L"SoundData constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = desc->m_Name;
    m_FileName = desc->m_FileName;
    m_UserValue = desc->m_UserValue;
}

zeSoundData::~zeSoundData() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    // The manager is told while the object's base part still exists, so that it does not keep a
    // pointer to freed sound data.
    if (zeAudioManager* manager = zeAudioManager::PeekInstance()) manager->ForgetSoundData(this);
}

// Loaded at once; a file that fails still leaves the object, without samples.
zeSoundDataPlatform::zeSoundDataPlatform(const zeIParameters* descriptor) : zeSoundData(descriptor) {
    // Without a valid record there is no file name to load.
    if (IsConstructed()) LoadWave();
}

int zeSoundDataPlatform::LoadWave() {
    FrameDevice(NoDeviceReport::EveryCall);
    // Cleared before reading, so a reload whose file cannot be read does not keep the earlier
    // samples.
    m_Wave = {};
    m_BufferFormat = {};
    std::vector<std::uint8_t> bytes;
    const zeReadResult read = File::zeFileManager::GetInstance()->ReadWholeFile(m_FileName, kMaxWaveBytes, bytes);
    const wchar_t* message = nullptr;
    if (read == zeReadResult::NotOpened || read == zeReadResult::TooLong || read == zeReadResult::NotRead)
        message = kWaveNotLoaded;
    else
        message = ReadWave(bytes, m_Wave);
    if (message) {
        ShowEngineError(FormatWaveMessage(message, m_FileName));
        return 0;
    }
    // Reached only on success; after a failure the format stays at its defaults.
    m_BufferFormat = m_Wave.format;
    return 1;
}

}  // namespace Zelta::Audio
