/*
 * Runs the audio manager against a recording device and compares the calls that reach it with what
 * the sounds asked for. Row builds instances at known distances from the camera at the origin and
 * asks them to play; Frame then lets them report and updates the manager, which shares out the
 * channels. The tests look at the state after one or more frames, since requests are gathered anew
 * as frames pass. Others start without a device or with music that fails, and the last ones check
 * the audition switch on the command line.
 */
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/D3DAppState.h"
#include "engine/audio/MediaSearch.h"
#include "sys/os/Text.h"

namespace Zelta::testing {
namespace {

using Call = sys::sound::RecordingSoundDevice::Call;

// The camera stands at the origin, so an instance's z is also its distance from the listener and
// decides its rank among the requests. Row sets a maximum distance of 1000, far beyond the
// positions used, so that rank alone decides who is heard.
class AudioManagerTest : public AudioTest {
protected:
    // `count` instances of one looping sound at z = first, first + 1, ..., each asked to play.
    std::vector<zeIInstance*> Row(Audio::zeSound* sound, int count, float first, int looping = 1) {
        std::vector<zeIInstance*> row;
        for (int i = 0; i < count; ++i) {
            zeIInstance* instance =
                sound->CreateInstance(L"I" + std::to_wstring(row.size() + sound->GetInstanceCount()),
                                      {0, 0, first + static_cast<float>(i)}, {1, 1, 1}, {0, 0, 0}, 0);
            ElementOf(instance)->SetLooping(looping);
            ElementOf(instance)->SetMaxDistance(1000.0f);
            dynamic_cast<Audio::zeSoundInstance*>(instance)->Play();
            row.push_back(instance);
        }
        return row;
    }
    // The first list is taken by value, so the caller's own row stays as it was and can still be
    // indexed after joining.
    static std::vector<zeIInstance*> Join(std::vector<zeIInstance*> a, const std::vector<zeIInstance*>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(AudioManagerTest, WithoutADeviceEverythingExistsAndNothingPlays) {
    withDevice = false;
    // The notice appears once in a process, so an earlier test may already have used it up.
    // Forgetting it makes the result independent of the order in which tests run.
    Manager::ForgetNoDeviceNotice();
    auto* m = static_cast<Manager*>(Audio::zeAudioManager::GetInstance());
    EXPECT_EQ(m->Init(), static_cast<int>(E_FAIL));
    EXPECT_EQ(sink.notices, std::vector<std::wstring>{L"No audio device: sound is off."});
    for (const auto& message : sink.messages) EXPECT_EQ(message.text.find(L"audio"), std::wstring::npos);
    m->Init();
    EXPECT_EQ(sink.notices.size(), 1u) << "once per process";
    EXPECT_FALSE(m->IsInitialised());
    // Without a device a channel counts as in use, so no sound is ever given one, yet it does not
    // count as playing. The channel and music calls below answer 1 and do nothing else, so callers
    // need no check of their own.
    EXPECT_EQ(m->IsChannelInUse(0), 1);
    EXPECT_EQ(m->IsChannelPlaying(0), 0);
    for (int result : {m->StopChannel(0), m->PauseChannel(0), m->PlayChannel(0, 1), m->RewindChannel(0),
                       m->SetChannelPosition(0, 1, 2, 3), m->SetChannelVolume(0, 0.5f), m->SetChannelFrequency(0, 0.5f),
                       m->SetListenerPosition(1, 2, 3), m->CommitListener(), m->CreateChannelBuffer(0, nullptr),
                       m->LoadMusic(L"Music"), m->PlayMusic(L"MenuMusic"), m->StopMusic()})
        EXPECT_EQ(result, 1);
    Audio::zeSound* sound = MakeSound(m, L"hum");
    ASSERT_NE(sound, nullptr);
    std::vector<zeIInstance*> row = Row(sound, 2, 5.0f);
    for (int f = 0; f < 3; ++f) Frame(m, row);
    EXPECT_EQ(ElementOf(row[0])->IsPlaying(), 0);
}

// A device whose music cannot start: one box, and neither channels nor music are handed out.
TEST_F(AudioManagerTest, AFailedMusicStartIsShownAndKeepsTheMixerOff) {
    struct Case {
        std::int32_t result;
        const wchar_t* message;
    } cases[] = {
        {static_cast<std::int32_t>(E_FAIL), L"Failed to init XACT."},
        {Audio::kMediaNotFound, L"Failed to init XACT because media not found."},
        {static_cast<std::int32_t>(E_OUTOFMEMORY), L"Failed to init XACT."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(sys::os::WideToUtf8(c.message));
        // The opener reads this member when a device is made, so it has to be set before Init.
        musicResult = c.result;
        auto* m = static_cast<Manager*>(Audio::zeAudioManager::GetInstance());
        sink.Clear();
        EXPECT_EQ(m->Init(), 0);
        std::vector<sys::os::Message> boxes;
        // Other messages may be recorded too, so the box is picked out by its caption before
        // counting.
        for (const auto& message : sink.messages)
            if (message.caption == L"XACT Tutorial") boxes.push_back(message);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].buttons, sys::os::MessageButtons::Ok);
        EXPECT_EQ(boxes[0].icon, sys::os::MessageIcon::None);
        EXPECT_TRUE(sink.notices.empty()) << "a device exists";
        EXPECT_TRUE(m->HasDevice());
        EXPECT_FALSE(m->HasMusicEngine());
        // The device alone is not enough: the manager counts as initialised only when the music
        // engine has started as well, and until then no PlayChannel goes out.
        EXPECT_FALSE(m->IsInitialised());

        Audio::zeSound* sound = MakeSound(m, L"hum");
        ASSERT_NE(sound, nullptr);
        std::vector<zeIInstance*> row = Row(sound, 2, 5.0f);
        for (int f = 0; f < 3; ++f) Frame(m, row);
        EXPECT_EQ(ElementOf(row[0])->IsPlaying(), 0);
        EXPECT_TRUE(device->Calls("PlayChannel").empty());
        // No music engine: not even the bank search runs.
        EXPECT_EQ(m->LoadMusicBanks(L"Music"), 1);
        EXPECT_EQ(m->PlayMusic(L"MenuMusic"), 1);
        EXPECT_EQ(m->GetPlayingCue(), -1);
        // Each case needs a manager that starts afresh, with a new device carrying the next
        // result.
        m->Shutdown();
    }
    musicResult = 0;
    auto* m = static_cast<Manager*>(Audio::zeAudioManager::GetInstance());
    sink.Clear();
    EXPECT_EQ(m->Init(), 1);
    EXPECT_TRUE(m->HasMusicEngine());
    // Now the music engine exists, so the search runs and reports that the empty start folder
    // holds no banks. Above, the same call stopped earlier and answered 1.
    EXPECT_EQ(m->LoadMusicBanks(L"Music"), Audio::kMediaNotFound);
    for (const auto& message : sink.messages) EXPECT_NE(message.caption, L"XACT Tutorial");
}

TEST_F(AudioManagerTest, TheNearest32HoldTheChannels) {
    Manager* m = Start();
    Audio::zeSound* sound = MakeSound(m, L"hum");
    // 32 loops from z = 2 on, all heard.
    std::vector<zeIInstance*> far = Row(sound, 32, 2.0f);
    // The sounds stand at z = 2 to 33 and there are as many channels as sounds, so distance does
    // not shut any of them out yet.
    Frame(m, far);
    Frame(m, far);
    for (zeIInstance* instance : far) EXPECT_EQ(ElementOf(instance)->IsPlaying(), 1);
    EXPECT_EQ(device->Calls("PlayChannel").size(), 32u);
    const int farthestChannel = ElementOf(far.back())->GetChannel();

    // A 33rd, nearer than all: the farthest stops and its channel goes to the newcomer.
    std::vector<zeIInstance*> near = Row(sound, 1, 1.0f);
    const auto all = Join(far, near);
    // Cleared so that the check below sees only the calls made by the change of places. It expects
    // exactly one stop, for the channel of the sound at z = 33, and the other sounds go on
    // undisturbed.
    device->Clear();
    Frame(m, all);
    Frame(m, all);
    EXPECT_EQ(ElementOf(far.back())->IsPlaying(), 0);
    EXPECT_EQ(ElementOf(near[0])->IsPlaying(), 1);
    EXPECT_EQ(ElementOf(near[0])->GetChannel(), farthestChannel);
    EXPECT_EQ(device->Calls("StopChannel"), (std::vector<Call>{{"StopChannel", farthestChannel, {}}}));

    // The 33rd keeps waiting while all are busy; a one-shot that ends frees the first channel.
    const int freed = ElementOf(far[4])->GetChannel();
    // A looping sound would not end by itself, so this one becomes a one-shot before the device
    // reports its channel as finished. It then drops its play request and does not compete for the
    // channel again.
    ElementOf(far[4])->SetLooping(0);
    device->Finish(freed);
    Frame(m, all);
    // Still marked: the request of this frame named it.
    EXPECT_EQ(m->IsChannelInUse(freed), 1);
    EXPECT_EQ(ElementOf(far[4])->GetPlayRequest(), 0);
    // Now the mark is gone, and the sound at z = 33, the only one still waiting, takes over the
    // freed channel.
    Frame(m, all);
    EXPECT_EQ(ElementOf(far.back())->IsPlaying(), 1);
    EXPECT_EQ(ElementOf(far.back())->GetChannel(), freed);
}

TEST_F(AudioManagerTest, ChannelSettingsGoOutOnlyWhenTheyChange) {
    Manager* m = Start();
    Audio::zeSound* sound = MakeSound(m, L"hum");
    std::vector<zeIInstance*> row = Row(sound, 1, 10.0f);
    Audio::zeSoundElement* e = ElementOf(row[0]);
    Frame(m, row);
    Frame(m, row);
    ASSERT_EQ(e->IsPlaying(), 1);
    const int c = e->GetChannel();
    // Two frames have passed, yet each setting was sent once. Volume and frequency were left at
    // their starting values and so were not sent at all.
    EXPECT_EQ(device->Calls("SetChannelPosition"), (std::vector<Call>{{"SetChannelPosition", c, {0, 0, 10}}}));
    EXPECT_EQ(device->Calls("SetChannelMinDistance"), (std::vector<Call>{{"SetChannelMinDistance", c, {10}}}));
    EXPECT_EQ(device->Calls("SetChannelMaxDistance"), (std::vector<Call>{{"SetChannelMaxDistance", c, {1000}}}));
    EXPECT_EQ(device->Calls("PlayChannel"), (std::vector<Call>{{"PlayChannel", c, {1}}}));
    EXPECT_TRUE(device->Calls("SetChannelVolume").empty());
    EXPECT_TRUE(device->Calls("SetChannelFrequency").empty());

    device->Clear();
    Frame(m, row);
    Frame(m, row);
    EXPECT_TRUE(device->Calls("SetChannelPosition").empty()) << "standing still";
    row[0]->SetPosition(0, 0, 12);
    Frame(m, row);
    Frame(m, row);
    EXPECT_EQ(device->Calls("SetChannelPosition"), (std::vector<Call>{{"SetChannelPosition", c, {0, 0, 12}}}));

    device->Clear();
    // Master volume and element volume change before the same frame, so they go out as one call:
    // 4000 × (0.5 × 0 - 1) = -4000. With the element back at 1 the next is 4000 × (0.5 × 1 - 1) =
    // -2000. The last frame changes nothing and adds no call.
    m->SetMasterVolume(0.5f);
    e->SetVolume(0.0f);
    Frame(m, row);
    e->SetVolume(1.0f);
    e->SetFrequency(0.5f);
    Frame(m, row);
    e->SetFrequency(-1.0f);
    Frame(m, row);
    Frame(m, row);
    EXPECT_EQ(device->Calls("SetChannelVolume"),
              (std::vector<Call>{{"SetChannelVolume", c, {-4000}}, {"SetChannelVolume", c, {-2000}}}));
    EXPECT_EQ(device->Calls("SetChannelFrequency"),
              (std::vector<Call>{{"SetChannelFrequency", c, {60500}}, {"SetChannelFrequency", c, {11000}}}));
}

// The expected volumes fit 4000 × (master × value - 1), held between -10000 and 0, and the
// frequencies fit 44000 + 33000 × value, held between 100 and 200000. For master 1 and value -2
// that gives -12000 and -22000 before the limits, hence -10000 and 100. The value itself is not
// limited beforehand: -1 still gives -8000 and 11000.
TEST_F(AudioManagerTest, VolumeAndFrequencyStayInTheDevicesRange) {
    Manager* m = Start();
    struct Case {
        float master, value;
        double volume, frequency;
    } cases[] = {
        {0.5f, 1.0f, -2000, 77000},  {0.5f, 0.0f, -4000, 44000},  {1.0f, 0.5f, -2000, 60500},
        {1.0f, 3.0f, 0, 143000},     {1.0f, -2.0f, -10000, 100},  {1.0f, 10.0f, 0, 200000},
        {1.0f, -1.0f, -8000, 11000}, {1.0f, 0.25f, -3000, 52250},
    };
    for (const Case& k : cases) {
        device->Clear();
        m->SetMasterVolume(k.master);
        m->SetChannelVolume(3, k.value);
        m->SetChannelFrequency(3, k.value);
        EXPECT_EQ(device->calls,
                  (std::vector<Call>{{"SetChannelVolume", 3, {k.volume}}, {"SetChannelFrequency", 3, {k.frequency}}}))
            << k.master << " " << k.value;
    }
    // Outside the bank: nothing reaches the device.
    device->Clear();
    // The channels are numbered 0 to 31, so these are the nearest numbers outside. They are
    // reported as in use even after a call to set them, which keeps anyone from taking them.
    for (int channel : {-1, 32}) {
        EXPECT_EQ(m->SetChannelInUse(channel, 1), 1);
        EXPECT_EQ(m->IsChannelInUse(channel), 1);
        EXPECT_EQ(m->StopChannel(channel), 1);
        EXPECT_EQ(m->CreateChannelBuffer(channel, nullptr), 1);
    }
    EXPECT_TRUE(device->calls.empty());
}

TEST_F(AudioManagerTest, TheRequestTableHoldsAHundred) {
    Manager* m = Start();
    Audio::zeSound* sound = MakeSound(m, L"hum");
    std::vector<zeIInstance*> row = Row(sound, 2, 1.0f);
    // No frame has run, so the table starts empty. Repeated requests of one element are not
    // merged, which lets a single element fill it.
    for (int i = 0; i < 100; ++i) m->RequestChannel(ElementOf(row[0]), nullptr);
    // The request past the hundredth still answers 1 but is dropped: it neither grows the table
    // nor pushes out an earlier entry, though it comes from another element.
    EXPECT_EQ(m->RequestChannel(ElementOf(row[1]), nullptr), 1);
    EXPECT_EQ(m->GetRequestCount(), 100);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(m->GetRequest(i).element, ElementOf(row[0]));
}

TEST_F(AudioManagerTest, ListenerFollowsTheCurrentCameraAndSilentDataPlaysSilence) {
    Manager* m = Start();
    camera->SetPosition(5, 6, 7);
    m->Update();
    const Vec3 front = *camera->GetDirection();
    const Vec3 up = *camera->GetUp();
    // Listener calls carry -1 as their channel because they belong to none. The commit has to come
    // last, since the device applies deferred settings only then.
    EXPECT_EQ(device->Calls("SetListenerOrientation"),
              (std::vector<Call>{{"SetListenerOrientation", -1, {front.x, front.y, front.z, up.x, up.y, up.z}}}));
    EXPECT_EQ(device->Calls("SetListenerPosition"), (std::vector<Call>{{"SetListenerPosition", -1, {5, 6, 7}}}));
    EXPECT_EQ(device->calls.back(), (Call{"CommitDeferred", -1, {}}));

    // Sound data without samples: the channel is taken and given nothing to play.
    Put("empty.wav", "");
    auto* sound = dynamic_cast<Audio::zeSound*>(m->CreateSound(L"empty", L"empty.wav", nullptr, 0, nullptr));
    ASSERT_NE(sound, nullptr);
    zeIInstance* instance = sound->CreateInstance(L"E", {0, 0, 1}, {1, 1, 1}, {0, 0, 0}, 0);
    dynamic_cast<Audio::zeSoundInstance*>(instance)->Play();
    device->Clear();
    Frame(m, {instance});
    Frame(m, {instance});
    const int c = ElementOf(instance)->GetChannel();
    EXPECT_EQ(ElementOf(instance)->IsPlaying(), 1);
    // The 0 stands for no buffer. The element counts as playing and keeps its channel, though no
    // buffer was ever created for it.
    EXPECT_EQ(device->Calls("AttachBuffer"), (std::vector<Call>{{"AttachBuffer", c, {0}}}));
    EXPECT_TRUE(device->Calls("CreateBuffer").empty());
}

// The first argument is skipped as the program's name, and an empty list has to be handled as
// well. Letter case is ignored, but the rest must match in full: a longer or shorter word, or one
// without the dash, does not switch auditioning on.
TEST(AuditionSwitchTest, OnlyTheWholeArgumentInAnyCase) {
    struct Case {
        std::vector<std::wstring> arguments;
        bool audition;
    } cases[] = {
        {{L"zeltadesigner", L"-audition"}, true},
        {{L"zeltadesigner", L"-width:800", L"-AUDITION"}, true},
        {{L"zeltadesigner", L"-AuDiTiOn"}, true},
        {{L"zeltadesigner", L"-auditionx"}, false},
        {{L"zeltadesigner", L"-audit"}, false},
        {{L"zeltadesigner", L"audition"}, false},
        {{L"-audition"}, false},  // the program's own name
        {{}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Audio::HasAuditionSwitch(c.arguments), c.audition) << c.arguments.size();
}

TEST_F(AudioManagerTest, AuditionIsRecordedAndChangesNothingHeard) {
    // The command line is shared by the whole process, so it is saved here and put back at the
    // end, or later tests would start in audition mode.
    const auto previous = D3DAppGetCommandLine();
    // Parsed before Start, because the manager has to find the switch when it is made and
    // initialised.
    D3DAppParseCommandLine({L"zeltadesigner", L"-AUDITION"});
    Manager* m = Start();
    EXPECT_TRUE(m->IsAuditioning());
    EXPECT_TRUE(m->IsInitialised());
    EXPECT_TRUE(device->calls.empty());
    D3DAppSetCommandLine(previous);
}

}  // namespace
}  // namespace Zelta::testing
