/*
 * Follows sounds from creation to audible output. A sound makes instances whose groups and
 * elements mirror its files; a playing element whose instance is reported during a frame asks the
 * manager for a channel, and a later Update grants channels to the nearest. The first group of
 * tests watches this through the fixture's device and message sink, while the last test renders a
 * real wave file through a loopback device and measures it. Playback is checked after two frames,
 * one to ask and one to be served.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "AudioFixture.h"
#include "engine/audio/DescSound.h"
#include "engine/audio/SoundData.h"
#include "engine/audio/SoundDataPlatform.h"
#include "engine/audio/SoundPlatform.h"
#include "engine/core/Creator.h"
#include "sys/sound/OpenAlDevice.h"

namespace Zelta::testing {
namespace {

using Call = sys::sound::RecordingSoundDevice::Call;

class SoundTest : public AudioTest {};

// Names tie the parts together: the data for a.wav is found as "a.wav SD", and an instance named
// Tower has groups "Tower Group 0" to "Tower Group 2" with one "Element 0" in each. Lookup is
// case-sensitive, and a group index equal to the count gives null.
TEST_F(SoundTest, OneSoundDataPerFileAndOneGroupPerFileInEveryInstance) {
    Manager* m = Start();
    for (const char* file : {"a.wav", "b.wav", "c.wav"}) Put(file, MakeWave({}));
    auto* sound = dynamic_cast<Audio::zeSound*>(
        m->CreateSoundFromList(L"Bells", {{L"a.wav", nullptr}, {L"b.wav", nullptr}, {L"c.wav", nullptr}}, 0, nullptr));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(m->FindSound(L"Bells"), sound);
    EXPECT_EQ(m->FindSound(L"bells"), nullptr);
    ASSERT_EQ(sound->GetSoundGroupCount(), 3);
    for (const wchar_t* name : {L"a.wav SD", L"b.wav SD", L"c.wav SD"}) EXPECT_NE(m->FindSoundData(name), nullptr);
    EXPECT_EQ(sound->GetSoundGroup(1)->GetSoundData(), m->FindSoundData(L"b.wav SD"));
    EXPECT_EQ(sound->GetSoundGroup(3), nullptr);

    zeIInstance* instance = sound->CreateInstance(L"Tower", {1, 2, 3}, {1, 1, 1}, {0, 0, 0}, 0);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->GetGroupCount(), 3);
    for (int k = 0; k < 3; ++k) {
        zeIGroup* group = instance->GetGroup(k);
        EXPECT_EQ(group->GetName(), L"Tower Group " + std::to_wstring(k));
        ASSERT_EQ(group->GetElementCount(), 1);
        EXPECT_EQ(group->GetElement(0)->GetName(), L"Tower Group " + std::to_wstring(k) + L" Element 0");
        EXPECT_NE(ElementOf(instance, k), nullptr);
    }
    EXPECT_EQ(sound->FindInstance(L"Tower"), instance);

    // The sound takes its data with it.
    m->DestroySound(sound, 0);
    EXPECT_EQ(m->FindSound(L"Bells"), nullptr);
    EXPECT_EQ(m->FindSoundData(L"a.wav SD"), nullptr);
    EXPECT_TRUE(m->GetSoundDataList().empty());
}

TEST_F(SoundTest, DeletingAForeignInstanceIsRefused) {
    Manager* m = Start();
    Audio::zeSound* first = MakeSound(m, L"one");
    Audio::zeSound* second = MakeSound(m, L"two");
    zeIInstance* theirs = second->CreateInstance(L"X", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    sink.Clear();
    // A refusal must leave the instance intact, because its owner deletes it below through the
    // same pointer.
    first->DeleteInstance(theirs);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Unable to find instance to delete"});
    EXPECT_EQ(second->GetInstanceCount(), 1);
    sink.Clear();
    second->DeleteInstance(theirs);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(second->GetInstanceCount(), 0);
}

TEST_F(SoundTest, NoDescriptorMakesNothing) {
    Start();
    EXPECT_EQ(zeProcessCreator<Audio::zeSoundPlatform>().Create(nullptr), nullptr);
    EXPECT_EQ(zeProcessCreator<Audio::zeSoundDataPlatform>().Create(nullptr), nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"Sound constructor error", L"SoundData constructor error"}));
}

TEST_F(SoundTest, OnlyReportedInstancesAskAndEachSoundUpdatesOncePerFrame) {
    Manager* m = Start();
    Audio::zeSound* sound = MakeSound(m, L"hum");
    zeIInstance* heard = sound->CreateInstance(L"A", {0, 0, 5}, {1, 1, 1}, {0, 0, 0}, 0);
    zeIInstance* quiet = sound->CreateInstance(L"B", {0, 0, 6}, {1, 1, 1}, {0, 0, 0}, 0);
    dynamic_cast<Audio::zeSoundInstance*>(heard)->Play();
    dynamic_cast<Audio::zeSoundInstance*>(quiet)->Play();
    // Reported twice in the frame: still one request.
    heard->GetEventManager()->Dispatch(ZE_EVENT_UPDATE);
    // Dispatching the update event and calling ReportInstance both lead to the same report. The
    // sound stays pending until Update, which turns the report into a request.
    dynamic_cast<Audio::zeSoundInstance*>(heard)->ReportInstance(0);
    EXPECT_TRUE(sound->IsUpdatePending());
    m->Update();
    EXPECT_FALSE(sound->IsUpdatePending());
    ASSERT_EQ(m->GetRequestCount(), 1);
    EXPECT_EQ(m->GetRequest(0).element, ElementOf(heard));
    EXPECT_EQ(m->GetRequest(0).soundData, sound->GetSoundGroup(0)->GetSoundData());
    // This Update serves the request. Nothing was reported since the last one, so no new request
    // takes its place. The second instance was told to play too but, being unreported, did not
    // ask.
    m->Update();
    EXPECT_EQ(ElementOf(heard)->IsPlaying(), 1);
    EXPECT_EQ(ElementOf(quiet)->IsPlaying(), 0);
    EXPECT_EQ(m->GetRequestCount(), 0) << "no report, no request";
}

TEST_F(SoundTest, ResetTakesEverySoundAndFreesTheirChannels) {
    Manager* m = Start();
    Audio::zeSound* sound = MakeSound(m, L"hum");
    zeIInstance* instance = sound->CreateInstance(L"A", {0, 0, 5}, {1, 1, 1}, {0, 0, 0}, 0);
    dynamic_cast<Audio::zeSoundInstance*>(instance)->Play();
    Frame(m, {instance});
    Frame(m, {instance});
    // Kept as a number because Reset takes the element away, while the manager and the device are
    // both asked about the channel afterwards.
    const int channel = ElementOf(instance)->GetChannel();
    ASSERT_EQ(m->IsChannelInUse(channel), 1);
    // Leaves the sound pending when Reset runs; a stale entry would make the Update below work on
    // a sound that is gone.
    instance->GetEventManager()->Dispatch(ZE_EVENT_UPDATE);  // armed for the next update
    m->Reset();
    EXPECT_EQ(m->FindSound(L"hum"), nullptr);
    EXPECT_TRUE(m->GetSoundDataList().empty());
    EXPECT_EQ(m->GetRequestCount(), 0);
    EXPECT_EQ(m->IsChannelInUse(channel), 0);
    EXPECT_EQ(device->IsChannelPlaying(channel), 0);
    m->Update();  // nothing left to run
    EXPECT_EQ(m->GetRequestCount(), 0);
}

// How an element's channel fares over the frames of one script.
TEST_F(SoundTest, ElementsAskForChannelsOnlyWhileTheyShouldBeHeard) {
    Manager* m = Start();
    Audio::zeSound* sound = MakeSound(m, L"hum");
    // Looping decides what leaving does. A loop moved from z 50 to z 150 loses its channel and its
    // request, so bringing it back does not restart it. A one-shot moved 10000 down keeps both and
    // sounds on until its channel ends on the device, which clears the request.
    struct Case {
        const char* name;
        int looping;
        Vec3 start;
        // After two frames playing: the instance moves here (or the channel ends, for a one-shot).
        Vec3 then;
        bool finish;
        int playingAfter, requestAfter;
        // Brought back in range: playing again without being asked.
        int playingBack;
    } cases[] = {
        {"loop walks out of range", 1, {0, 0, 50}, {0, 0, 150}, false, 0, 0, 0},
        {"loop moved out of the scene", 1, {0, 0, 50}, {0, -10000, 50}, false, 0, 0, 0},
        {"one-shot moved out of the scene", 0, {0, 0, 50}, {0, -10000, 50}, false, 1, 1, 1},
        {"one-shot still sounding", 0, {0, 0, 50}, {0, 0, 50}, false, 1, 1, 1},
        {"one-shot gone silent", 0, {0, 0, 50}, {0, 0, 50}, true, 0, 0, 0},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zeIInstance* instance =
            sound->CreateInstance(L"E" + std::to_wstring(serial++), c.start, {1, 1, 1}, {0, 0, 0}, 0);
        Audio::zeSoundElement* e = ElementOf(instance);
        e->SetLooping(c.looping);
        dynamic_cast<Audio::zeSoundInstance*>(instance)->Play();
        Frame(m, {instance});
        Frame(m, {instance});
        ASSERT_EQ(e->IsPlaying(), 1);
        // Read while the element plays, since the device is questioned about this channel even
        // where the element has stopped.
        const int channel = e->GetChannel();
        instance->SetPosition(c.then.x, c.then.y, c.then.z);
        // Ends the channel on the device side alone; the element has to notice in the next frames.
        if (c.finish) device->Finish(channel);
        Frame(m, {instance});
        Frame(m, {instance});
        EXPECT_EQ(e->IsPlaying(), c.playingAfter);
        EXPECT_EQ(e->GetPlayRequest(), c.requestAfter);
        EXPECT_EQ(device->IsChannelPlaying(channel), c.playingAfter);
        instance->SetPosition(c.start.x, c.start.y, c.start.z);
        Frame(m, {instance});
        Frame(m, {instance});
        EXPECT_EQ(e->IsPlaying(), c.playingBack);
        sound->DeleteInstance(instance);
        // Runs the manager once with nothing reported, so that no request from the deleted
        // instance reaches the next case.
        Frame(m, {});
    }
}

TEST_F(SoundTest, IgnoreDistanceIsNearestAndOffsetsFollowTheNode) {
    Manager* m = Start();
    Audio::zeSound* sound = MakeSound(m, L"hum");
    std::vector<zeIInstance*> all;
    // The row stands at z 5 to 36. With the two distance-ignoring elements added below, 34
    // elements ask, and the expectations leave 32 served: those two and the nearest 30 of the row.
    // So N29 at z 34 plays, while N30 and N31 do not.
    for (int i = 0; i < 32; ++i) {
        all.push_back(sound->CreateInstance(L"N" + std::to_wstring(i), {0, 0, 5.0f + i}, {1, 1, 1}, {0, 0, 0}, 0));
        ElementOf(all.back())->SetLooping(1);
    }
    // Far beyond every other, yet served first.
    zeIInstance* music = sound->CreateInstance(L"Everywhere", {0, 0, 900}, {1, 1, 1}, {0, 0, 0}, 0);
    ElementOf(music)->SetIgnoreDistance(1);
    ElementOf(music)->SetMaxDistance(1000);
    all.push_back(music);
    // An element following another instance's node, 5 above it.
    zeIInstance* carrier = sound->CreateInstance(L"Carrier", {3, 4, 20}, {1, 1, 1}, {0, 0, 0}, 0);
    // The carrier is not in the list, so it is neither played nor reported; only its position
    // counts. The rider itself stands at the origin, so the expected {3, 9, 20} has to come from
    // the carrier's {3, 4, 20} plus the offset {0, 5, 0}.
    zeIInstance* rider = sound->CreateInstance(L"Rider", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    ElementOf(rider)->SetAttachedNode(carrier);
    ElementOf(rider)->SetOffset({0, 5, 0});
    ElementOf(rider)->SetIgnoreDistance(1);
    all.push_back(rider);
    for (zeIInstance* instance : all) dynamic_cast<Audio::zeSoundInstance*>(instance)->Play();
    Frame(m, all);
    Frame(m, all);
    EXPECT_EQ(ElementOf(music)->GetDistance(), 0.0f);
    EXPECT_EQ(ElementOf(music)->IsPlaying(), 1);
    EXPECT_EQ(ElementOf(rider)->IsPlaying(), 1);
    // The two farthest of the row lost out.
    EXPECT_EQ(ElementOf(all[31])->IsPlaying(), 0);
    EXPECT_EQ(ElementOf(all[30])->IsPlaying(), 0);
    EXPECT_EQ(ElementOf(all[29])->IsPlaying(), 1);
    const int c = ElementOf(rider)->GetChannel();
    // Overwritten by each matching call, so the last position sent to the channel decides.
    bool found = false;
    for (const Call& call : device->Calls("SetChannelPosition"))
        if (call.channel == c) found = call.values == std::vector<double>{3, 9, 20};
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace Zelta::testing

namespace Zelta::testing {
namespace {

// The sample chime placed in the world, heard through a loopback device.
class HeardSoundTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // The opener is set here but runs when the test calls Init, so loopback stays null until
        // then. It does not own the device.
        sys::sound::SetDeviceOpener([this]() -> std::unique_ptr<sys::sound::ISoundDevice> {
            auto made = sys::sound::OpenAlDevice::OpenLoopback(44100);
            loopback = made.get();
            return made;
        });
        const char* data = std::getenv("ZELTA_DATA_DIR");
        ASSERT_NE(data, nullptr);
        std::filesystem::create_directories(folder / "Media" / "Sounds");
        std::filesystem::copy_file(std::filesystem::path(data) / "Media" / "Sounds" / "Chime.wav",
                                   folder / "Media" / "Sounds" / "Chime.wav");
    }
    // Averages both sides, since a placed sound may be louder in one of them, and so divides by 2
    // * frames. No Update runs here: measuring does not advance the manager.
    double Level(int frames = 2205) {
        std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
        loopback->RenderSamples(out.data(), frames);
        double sum = 0;
        for (int i = 0; i < 2 * frames; ++i) sum += double(out[i]) * out[i];
        return std::sqrt(sum / (2 * frames));
    }
    sys::sound::OpenAlDevice* loopback = nullptr;
};

TEST_F(HeardSoundTest, HeardWithinItsMaximumDistanceAndSilentBeyond) {
    auto* m = static_cast<Manager*>(Audio::zeAudioManager::GetInstance());
    m->Init();
    ASSERT_TRUE(loopback);
    Audio::zeISound* sound =
        m->CreateSound(L"Media\\Sounds\\Chime.wav", L"Media\\Sounds\\Chime.wav", nullptr, 0, nullptr);
    ASSERT_NE(sound, nullptr);
    zeIInstance* bell = sound->CreateInstance(L"Bell", {0, 0, 40}, {1, 1, 1}, {0, 0, 0}, 0);
    ElementOf(bell)->SetMaxDistance(60.0f);
    ElementOf(bell)->SetLooping(1);
    dynamic_cast<Audio::zeSoundInstance*>(bell)->Play();
    // The bell stands at z 40 and is heard up to 60 away. Cameras at 0, -30, 10, 10 and -100 give
    // distances of 40, 70, 30, 30 and 140. The third is near enough yet silent, because the loop
    // gave up its request at 70; the same spot is heard once Play is called again. The cases share
    // one bell, so their order matters.
    struct Case {
        float cameraZ;
        bool askAgain;
        bool heard;
    } cases[] = {{0, false, true}, {-30, false, false}, {10, false, false}, {10, true, true}, {-100, false, false}};
    for (const Case& c : cases) {
        camera->SetPosition(0, 0, c.cameraZ);
        if (c.askAgain) dynamic_cast<Audio::zeSoundInstance*>(bell)->Play();
        Frame(m, {bell});
        Frame(m, {bell});
        Level(4096);  // a stopped channel fades out
        if (c.heard)
            EXPECT_GT(Level(), 50.0) << c.cameraZ;
        else
            EXPECT_LT(Level(), 1.0) << c.cameraZ;
    }
}

}  // namespace
}  // namespace Zelta::testing
