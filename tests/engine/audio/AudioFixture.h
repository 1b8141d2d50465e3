#pragma once
// Audio tests: a temporary start folder for wave files, the audio manager on a recording device
// (or none), a camera at the origin looking down +z, and frames run by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "engine/audio/AudioManagerPlatform.h"
#include "engine/audio/Sound.h"
#include "engine/audio/SoundElement.h"
#include "engine/audio/SoundInstance.h"
#include "engine/core/Camera.h"
#include "engine/core/Group.h"
#include "sys/os/Result.h"
#include "sys/os/StartFolder.h"
#include "sys/sound/RecordingSoundDevice.h"

namespace sys::sound {
inline void PrintTo(const RecordingSoundDevice::Call& call, std::ostream* os) {
    *os << call.op << "(" << call.channel;
    for (double v : call.values) *os << ", " << v;
    *os << ")";
}
}  // namespace sys::sound

namespace Zelta::testing {

// A RIFF wave file, field by field; each field can be spoilt on purpose.
struct WaveSpec {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    std::uint32_t formatSize = 16;  // bytes of the format chunk
    std::string extraChunk;         // a whole chunk put between the format and the data chunk
    std::uint32_t samples = 64;     // 16-bit samples written
    std::int64_t dataSize = -1;     // the data chunk's stated size; -1 for the true one
    std::string riff = "RIFF";
};

inline void PutU16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
inline void PutU32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

inline std::string Chunk(const std::string& id, const std::string& body) {
    std::string s = id;
    PutU32(s, static_cast<std::uint32_t>(body.size()));
    s += body;
    if (body.size() % 2) s += '\0';
    return s;
}

inline std::string MakeWave(const WaveSpec& w) {
    std::string format;
    PutU16(format, w.tag);
    PutU16(format, w.channels);
    PutU32(format, w.rate);
    PutU32(format, w.rate * w.channels * (w.bits / 8u));
    PutU16(format, static_cast<std::uint16_t>(w.channels * (w.bits / 8u)));
    PutU16(format, w.bits);
    format.resize(w.formatSize, '\0');
    std::string data;
    for (std::uint32_t i = 0; i < w.samples; ++i) PutU16(data, static_cast<std::uint16_t>(i * 977));
    std::string body = "WAVE" + Chunk("fmt ", format) + w.extraChunk;
    body += "data";
    PutU32(body, w.dataSize < 0 ? static_cast<std::uint32_t>(data.size()) : static_cast<std::uint32_t>(w.dataSize));
    body += data;
    std::string file = w.riff;
    PutU32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

class AudioTest : public EngineTest {
protected:
    using Manager = Audio::zeAudioManagerPlatform;

    void SetUp() override {
        EngineTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("zelta_audio_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        previousStart = sys::os::StartFolder();
        sys::os::SetStartFolder(folder);
        previousOpener = sys::sound::SetDeviceOpener([this]() -> std::unique_ptr<sys::sound::ISoundDevice> {
            if (!withDevice) return nullptr;
            auto made = std::make_unique<sys::sound::RecordingSoundDevice>();
            made->musicResult = musicResult;
            device = made.get();
            return made;
        });
        Root::GetInstance()->Initialise();
        camera = Camera::zeCameraManager::GetInstance()->CreateCamera(L"Eye", {0, 0, 0}, {0, 0, 0}, 1.0f, 10000.0f,
                                                                      1.0f, 1.0f, 0, nullptr);
        Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
    }
    void TearDown() override {
        if (auto* m = Audio::zeAudioManager::PeekInstance()) m->Shutdown();
        sys::sound::SetDeviceOpener(std::move(previousOpener));
        sys::os::SetStartFolder(previousStart);
        std::filesystem::remove_all(folder);
        EngineTest::TearDown();
    }

    // The manager, started on the recording device.
    Manager* Start() {
        auto* m = static_cast<Manager*>(Audio::zeAudioManager::GetInstance());
        m->Init();
        sink.Clear();
        return m;
    }
    void Put(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    // A sound of a good wave file "<name>.wav".
    Audio::zeSound* MakeSound(Manager* m, const std::wstring& name) {
        const std::string file(name.begin(), name.end());
        Put(file + ".wav", MakeWave({}));
        return dynamic_cast<Audio::zeSound*>(m->CreateSound(name, name + L".wav", nullptr, 0, nullptr));
    }
    static Audio::zeSoundElement* ElementOf(zeIInstance* instance, int group = 0) {
        return dynamic_cast<Audio::zeSoundElement*>(instance->GetGroup(group)->GetElement(0));
    }
    // One frame: every instance reports itself, then the manager updates.
    void Frame(Manager* m, const std::vector<zeIInstance*>& instances) {
        for (zeIInstance* instance : instances) instance->GetEventManager()->Dispatch(ZE_EVENT_UPDATE);
        m->Update();
    }

    std::filesystem::path folder, previousStart;
    sys::sound::DeviceOpener previousOpener;
    bool withDevice = true;
    std::int32_t musicResult = 0;  // what the recording device's music start answers
    sys::sound::RecordingSoundDevice* device = nullptr;
    zeICamera* camera = nullptr;
};

}  // namespace Zelta::testing
