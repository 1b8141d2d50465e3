/*
 * Checks keyframe animation from the outside: tests build an animation from key records or a key
 * file, bind an instance of it to targets, move its time, and read the pose or the forces the
 * targets received. Key times and instance time share one unit, and instance time runs round a
 * span of 3000. Update moves time and applies the result once Play has been accepted, SetTime
 * jumps, and Advance(true) applies the pose where time stands. The fixture initialises the root
 * first, because animations, nodes and collections are made through it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Animation.h"
#include "engine/core/AnimationInstance.h"
#include "engine/core/Collection.h"
#include "engine/core/DescNode.h"
#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Node.h"
#include "engine/physics/Physics.h"

namespace Zelta::testing {
namespace {

// Radians in one degree; key rotations are in radians, so tests that think in degrees multiply by
// this.
constexpr float kDegrees = 0.017453292f;
// The seven low bits set. Key uses it by default, so keys made without flags count for position
// and rotation alike; the flag and carried-value tests pass narrower masks.
constexpr std::uint32_t kAllChannels = 0x7F;

// Fields not named here keep the record's defaults, which are zero except for a scale of one. A
// key made this way therefore carries no force and no damping until a test sets them.
AnimationKeyRecord Key(std::int32_t time, Vec3 position, Vec3 rotation = {}, std::uint32_t flags = kAllChannels) {
    AnimationKeyRecord key;
    key.m_Frame = time;
    key.m_Position = position;
    key.m_Rotation = rotation;
    key.m_Channels = flags;
    return key;
}

// A body that records the forces and torques it is given.
class RecordingBody : public zeIPhysics {
public:
    const std::wstring& GetName() const override { return name; }
    Vec3 GetPosition() override { return position; }
    // The comma operator stores the vector first and then yields 1 as the result; the other
    // setters and the Add methods use the same form.
    int SetPosition(float x, float y, float z) override { return position = {x, y, z}, 1; }
    Mat4 GetRotation() override { return {}; }
    int SetRotation(const Mat4&) override { return 1; }
    Vec3 GetLinearVelocity() override { return velocity; }
    int SetLinearVelocity(float x, float y, float z) override { return velocity = {x, y, z}, 1; }
    // Hands out the address of the member, so the pointer stays good as long as the body does and
    // shows later changes.
    const Vec3* GetAngularVelocity() override { return &spin; }
    int SetAngularVelocity(float x, float y, float z) override { return spin = {x, y, z}, 1; }
    // Not recorded: a force applied through SetForce would be missing from the lists that the
    // tests compare.
    int SetForce(float, float, float) override { return 1; }
    int AddForce(float x, float y, float z) override { return forces.push_back({x, y, z}), 1; }
    int AddTorque(float x, float y, float z) override { return torques.push_back({x, y, z}), 1; }
    float GetMass() override { return mass; }
    int AddContact(const Vec3&, const Vec3&, float, float, float, float, const Vec3&) override { return 1; }

    std::wstring name = L"body";
    Vec3 position, velocity, spin;
    float mass = 1.0f;
    std::vector<Vec3> forces, torques;
};

class AnimationTest : public EngineTest {
protected:
    // The sink is cleared last, so that anything reported while the root starts up does not appear
    // in a test's Errors().
    void SetUp() override {
        EngineTest::SetUp();
        root = Root::GetInstance();
        root->Initialise();
        sink.Clear();
    }
    // Creates the instance through the animation, which keeps it, so callers do not delete the
    // pointer. Play comes after binding the target; the first pose is applied by a later Update.
    zeAnimationInstance* Play(zeIAnimation* animation, zeINode* target) {
        auto* instance = dynamic_cast<zeAnimationInstance*>(animation->CreateInstance(L"play", target, nullptr));
        instance->Play();
        return instance;
    }
    static void Run(zeAnimationInstance* instance, int updates) {
        for (int i = 0; i < updates; ++i) instance->Update();
    }
    Root* root = nullptr;
};

TEST_F(AnimationTest, ForwardPlaybackInterpolatesHoldsAndWraps) {
    // One unit of x per unit of time, so the expected position can be read straight from the
    // instance time.
    zeIAnimation* animation = root->CreateAnimation(L"slide", {Key(0, {0, 0, 0}), Key(30, {30, 0, 0})}, 0, nullptr);
    ASSERT_NE(animation, nullptr);
    zeINode* node = root->CreateNode(L"target");
    zeAnimationInstance* instance = Play(animation, node);
    Run(instance, 15);
    EXPECT_EQ(node->GetPosition(), (Vec3{15, 0, 0}));
    // 15 + 25 = 40 lies past the last key at 30, so the pose holds at that key. The current
    // keyframe stays 0, the first key of the last pair, and not the index of the last key.
    Run(instance, 25);
    EXPECT_EQ(node->GetPosition(), (Vec3{30, 0, 0}));
    EXPECT_EQ(instance->GetCurrentKeyframe(), 0);

    // One forward update adds 1: 2999.5 + 1 = 3000.5, which wraps to 0.5. The remainder is kept
    // instead of restarting at 0, and playback goes on.
    instance->SetTime(2999.5f);
    Run(instance, 1);
    EXPECT_FLOAT_EQ(instance->GetTime(), 0.5f);
    EXPECT_EQ(instance->GetCurrentKeyframe(), 0);
    EXPECT_NEAR(node->GetPosition().x, 0.5f, 1e-4f);
    EXPECT_EQ(instance->IsPlaying(), 1);
}

TEST_F(AnimationTest, YawTakesTheShorterWayRound) {
    // The plain difference from 350 to 10 degrees is -340, the shorter way is +20. Half of it at
    // time 15 gives 350 + 10 = 360, where plain interpolation would give 180.
    zeIAnimation* animation = root->CreateAnimation(
        L"turn", {Key(0, {}, {350 * kDegrees, 0, 0}), Key(30, {}, {10 * kDegrees, 0, 0})}, 0, nullptr);
    // An instance without a target can still be sampled; SampleKeyframe writes into the record
    // passed in.
    auto* instance = dynamic_cast<zeAnimationInstance*>(animation->CreateInstance(L"i", nullptr, nullptr));
    AnimationKeyRecord sample;
    instance->SampleKeyframe(&sample, 15);
    // The angle is not reduced to 0 after passing the full turn, so a reader of sampled yaw must
    // accept values of 360 degrees and more.
    EXPECT_NEAR(sample.m_Rotation.x, 360 * kDegrees, 1e-5f);
    EXPECT_EQ(sample.m_Frame, 15);
}

TEST_F(AnimationTest, ReversedPlaybackStepsBackAndWrapsToTheLastPair) {
    zeIAnimation* animation =
        root->CreateAnimation(L"back", {Key(0, {0, 0, 0}), Key(30, {30, 0, 0}), Key(60, {90, 0, 0})}, 0, nullptr);
    zeINode* node = root->CreateNode(L"target");
    auto* instance = dynamic_cast<zeAnimationInstance*>(animation->CreateInstance(L"i", node, nullptr));
    instance->SetReversed(1);
    instance->Play();
    EXPECT_EQ(instance->IsPlaying(), 0);  // nothing left behind time 0
    // Reversed playback needs time above 0 to run down, just as forward playback needs time left
    // before 3000.
    instance->SetTime(1.0f);
    instance->Play();
    Run(instance, 1);
    // A reversed update takes off 1/30, while a forward one adds 1, so the two directions do not
    // mirror each other step for step.
    EXPECT_FLOAT_EQ(instance->GetTime(), 1.0f - 1.0f / 30.0f);
    // 31 reversed updates in total: 1 - 31/30 = -1/30, which wraps to about 2999.967. That is past
    // the last key at 60, so the last pair (1, 2) is current and the pose holds at 90.
    Run(instance, 30);
    EXPECT_GT(instance->GetTime(), 2999.9f);
    EXPECT_EQ(instance->GetCurrentKeyframe(), 1);
    EXPECT_EQ(instance->GetPreviousIndex(0), 1);
    EXPECT_EQ(instance->GetNextIndex(0), 2);
    EXPECT_EQ(node->GetPosition(), (Vec3{90, 0, 0}));
}

// Two keys at the same time leave no span to divide by. The sample must then be the current key's
// value, {1, 2, 3}, and neither the next key's nor a blend.
TEST_F(AnimationTest, EqualKeyTimesGiveTheCurrentValue) {
    zeIAnimation* animation =
        root->CreateAnimation(L"flat", {Key(5, {1, 2, 3}), Key(5, {9, 9, 9}), Key(40, {0, 0, 0})}, 0, nullptr);
    auto* instance = dynamic_cast<zeAnimationInstance*>(animation->CreateInstance(L"i", nullptr, nullptr));
    AnimationKeyRecord sample;
    instance->SampleKeyframe(&sample, 3);
    EXPECT_EQ(sample.m_Position, (Vec3{1, 2, 3}));
}

TEST_F(AnimationTest, PlayNeedsTimeLeftAndPausedSimulationHoldsThePose) {
    zeIAnimation* animation = root->CreateAnimation(L"slide", {Key(0, {0, 0, 0}), Key(30, {30, 0, 0})}, 0, nullptr);
    zeINode* node = root->CreateNode(L"target");
    auto* instance = dynamic_cast<zeAnimationInstance*>(animation->CreateInstance(L"i", node, nullptr));
    // 3000 is the end of the span and 3500 is beyond it; in both cases Play is called but refused,
    // as there is nothing left to run forward.
    for (float t : {3000.0f, 3500.0f}) {
        instance->SetTime(t);
        instance->Play();
        EXPECT_EQ(instance->IsPlaying(), 0);
    }
    instance->SetTime(0);
    instance->Play();
    // With the simulation paused, five updates move neither the time nor the node, although the
    // instance itself is playing.
    root->SetSimulationPaused(1);
    Run(instance, 5);
    EXPECT_EQ(instance->GetTime(), 0.0f);
    EXPECT_EQ(node->GetPosition(), (Vec3{0, 0, 0}));
    instance->SetTime(15);
    // Applies the pose for time 15 even while paused, and leaves the time where it was.
    instance->Advance(true);
    EXPECT_EQ(node->GetPosition(), (Vec3{15, 0, 0}));
    EXPECT_EQ(instance->GetTime(), 15.0f);
}

TEST_F(AnimationTest, RigidBodiesReceiveForcesAndDamping) {
    // Both keys get the same values, so interpolation yields them unchanged at whatever time the
    // update reaches.
    AnimationKeyRecord a = Key(0, {}), b = Key(30, {});
    for (AnimationKeyRecord* k : {&a, &b}) {
        k->m_ForceDamping = {50, 50, 50};
        k->m_TorqueDamping = {100, 0, 0};
        k->m_Force = {0, 3, 0};
    }
    zeIAnimation* animation = root->CreateAnimation(L"push", {a, b}, 0, nullptr);
    RecordingBody body;
    body.velocity = {2, 0, 0};
    body.spin = {1, 0, 0};
    auto* instance = dynamic_cast<zeAnimationInstance*>(animation->CreateInstanceForList(L"i", {&body}, nullptr));
    instance->Play();
    instance->Update();
    // The key's own force comes first, then the damping force against the motion. The figures fit
    // velocity times damping times 0.1: 2 * 50 * 0.1 = 10, and for the spin 1 * 100 * 0.1 = 10.
    EXPECT_EQ(body.forces, (std::vector<Vec3>{{0, 3, 0}, {-10, 0, 0}}));
    EXPECT_EQ(body.torques, (std::vector<Vec3>{{-10, 0, 0}}));
}

// A description's animation drives every placed copy: a node shared by two copies is an entry for
// each, a removal takes all of a node's entries from wherever they stood, and the ones moved into
// their places stay removable.
TEST_F(AnimationTest, TargetsTakenOffFromTheMiddleLeaveTheOthersDriven) {
    // A force without damping gives one AddForce per driven place and update, so the force counts
    // below show which bodies are still targets.
    AnimationKeyRecord a = Key(0, {}), b = Key(30, {});
    for (AnimationKeyRecord* k : {&a, &b}) k->m_Force = {0, 1, 0};
    zeIAnimation* animation = root->CreateAnimation(L"push", {a, b}, 0, nullptr);
    RecordingBody bodies[4];
    auto* instance =
        dynamic_cast<zeAnimationInstance*>(animation->CreateInstanceForList(L"i", {&bodies[0], &bodies[1]}, nullptr));
    ASSERT_NE(instance, nullptr);
    instance->AddTarget(&bodies[2]);
    instance->AddTarget(&bodies[3]);
    instance->AddTarget(&bodies[1]);  // a second copy's
    EXPECT_EQ(std::count(instance->GetTargets()->begin(), instance->GetTargets()->end(), &bodies[1]), 2);
    // Takes out both entries of this body with one call.
    instance->RemoveTarget(&bodies[1]);
    instance->RemoveTarget(&bodies[3]);  // moved into the place of the one before
    instance->RemoveTarget(&bodies[3]);  // gone already
    // Sorted before comparing, because a removal may move another target into the gap and so the
    // order of the list is not kept.
    std::vector<zeINode*> left = *instance->GetTargets();
    std::sort(left.begin(), left.end());
    std::vector<zeINode*> expected{&bodies[0], &bodies[2]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    instance->Play();
    instance->Update();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bodies[i].forces.size(), i % 2 == 0 ? 1u : 0u) << "body " << i;
}

TEST_F(AnimationTest, EvaluateSeeksIndicesByChannelFlags) {
    const std::uint32_t both = ZE_KEY_POSITION | ZE_KEY_ROTATION;
    zeIAnimation* animation = root->CreateAnimation(
        L"flags", {Key(0, {}, {}, both), Key(10, {}, {}, ZE_KEY_ROTATION), Key(20, {}, {}, both)}, 0,
        nullptr);
    auto* instance = dynamic_cast<zeAnimationInstance*>(animation->CreateInstance(L"i", nullptr, nullptr));
    // Setting the time is enough to move the indices; no update or Advance is needed.
    instance->SetTime(15);
    EXPECT_EQ(instance->GetCurrentKeyframe(), 1);
    EXPECT_EQ(instance->GetNext(), 2);
    struct Case {
        int channel, previous, next;
    };
    // At time 15 the pair is (1, 2), but each channel looks for keys that carry its flag. Key 1
    // has no position, so channel 0 uses 0 and 2; rotation uses 1 and 2; no key defines channel 2,
    // which falls back to 0 and 0.
    for (const Case& k : {Case{0, 0, 2}, Case{1, 1, 2}, Case{2, 0, 0}}) {
        SCOPED_TRACE(k.channel);
        EXPECT_EQ(instance->GetPreviousIndex(k.channel), k.previous);
        EXPECT_EQ(instance->GetNextIndex(k.channel), k.next);
    }
}

TEST(AnimationKeyRecordTest, ANewKeyIsZeroButItsScale) {
    const AnimationKeyRecord key;
    std::uint8_t bytes[sizeof key];
    std::memcpy(bytes, &key, sizeof key);
    const float one = 1.0f;
    for (std::size_t i = 0; i < sizeof key; ++i) {
        // Bytes 24 to 35 are the three floats of the scale. As 24 is a multiple of 4, i % 4 picks
        // the matching byte of 1.0f. The test pins the record's byte layout, so moving a field
        // breaks it.
        const bool scale = i >= 24 && i < 36;
        SCOPED_TRACE(i);
        EXPECT_EQ(bytes[i], scale ? reinterpret_cast<const std::uint8_t*>(&one)[i % 4] : 0);
    }
}

// A key's values of channels it does not define are carried: a seek between keys leaves them out.
TEST_F(AnimationTest, APositionAndScaleKeyLeavesItsCarriedRotationOut) {
    // 0x05 leaves out the rotation flag, yet the second key still holds a rotation of 1.5, the
    // carried value that must have no effect.
    AnimationKeyRecord first = Key(0, {}, {}, 0), second = Key(30, {30, 0, 0}, {1.5f, 0, 0}, 0x05);
    second.m_Scale = {3, 3, 3};
    zeIAnimation* animation = root->CreateAnimation(L"carried", {first, second}, 0, nullptr);
    zeInstance placed(L"placed", {1, 1, 1}, {}, 1, {});
    // Copied by value: comparing through the pointer afterwards would compare the direction with
    // itself.
    const Vec3 direction = *placed.GetDirection();
    auto* instance = dynamic_cast<zeAnimationInstance*>(animation->CreateInstanceForList(L"i", {&placed}, nullptr));
    instance->SetTime(15);
    instance->Advance(true);
    // Halfway between the keys: position (0 + 30) / 2 = 15 and scale (1 + 3) / 2 = 2. The rotation
    // would have been 0.75 had the carried value been used.
    EXPECT_EQ(placed.GetPosition(), (Vec3{15, 0, 0}));
    EXPECT_EQ(*placed.GetScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(*placed.GetDirection(), direction);
    AnimationKeyRecord sample;
    instance->SampleKeyframe(&sample, 15);
    EXPECT_EQ(sample.m_Rotation, (Vec3{0, 0, 0}));
    EXPECT_EQ(sample.m_Channels, 0u);
}

TEST_F(AnimationTest, ElementInstanceAndCollectionTargetsMove) {
    zeIAnimation* animation = root->CreateAnimation(L"slide", {Key(0, {0, 0, 0}), Key(30, {30, 0, 0})}, 0, nullptr);
    zeInstance holder(L"holder", {1, 1, 1}, {}, 1, {});
    zeIElement* element = holder.CreateGroup(L"g")->CreateElement(L"e", {}, {}, {}, {}, {1, 1, 1}, {});
    zeInstance placed(L"placed", {2, 2, 2}, {}, 1, {1, 1, 1});
    auto* list =
        dynamic_cast<zeAnimationInstance*>(animation->CreateInstanceForList(L"list", {element, &placed}, nullptr));
    zeICollection* collection = root->CreateCollection(L"c", {}, {1, 1, 1}, {}, 0, nullptr);
    zeAnimationInstance* single = Play(animation, collection);
    list->Play();
    Run(list, 15);
    Run(single, 15);
    EXPECT_EQ(*element->GetPivotOffset(), (Vec3{15, 0, 0}));
    // An instance moves relative to where it was placed: 1 + 15 = 16 on x, with y and z left at 1.
    // Its own scale of 2 also survives keys whose scale is 1.
    EXPECT_EQ(placed.GetPosition(), (Vec3{16, 1, 1}));
    EXPECT_EQ(*placed.GetScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(collection->GetPosition(), (Vec3{15, 0, 0}));
    EXPECT_EQ(*collection->GetMemberPosition(), (Vec3{15, 0, 0}));
}

TEST_F(AnimationTest, InstancesAreOwnedFoundAndDeletedByTheAnimation) {
    // The vector type is spelled out to choose the overload for key records; another overload
    // takes a file path.
    zeIAnimation* animation = root->CreateAnimation(L"a", std::vector<AnimationKeyRecord>{}, 0, nullptr);
    zeIInstance* first = animation->CreateInstance(L"first", nullptr, nullptr);
    animation->CreateInstance(L"second", nullptr, nullptr);
    EXPECT_EQ(animation->FindInstance(L"second"), animation->GetInstance(1));
    // An index outside the list, at either end, gives null and no error report.
    EXPECT_EQ(animation->GetInstance(2), nullptr);
    EXPECT_EQ(animation->GetInstance(-1), nullptr);

    zeInstance foreign(L"foreign", {1, 1, 1}, {}, 1, {});
    // An instance this animation did not create is reported and leaves the list as it was.
    animation->DeleteInstance(&foreign);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Unable to find instance to delete"});
    EXPECT_EQ(animation->GetInstanceCount(), 2);
    animation->DeleteInstance(first);
    EXPECT_EQ(animation->GetInstanceCount(), 1);
    EXPECT_EQ(animation->FindInstance(L"first"), nullptr);

    EXPECT_EQ(root->GetAnimationCount(), 1);
    EXPECT_EQ(root->GetAnimation(0), animation);
    EXPECT_EQ(root->GetAnimation(1), nullptr);
    EXPECT_EQ(root->FindAnimation(L"a"), animation);
    // With 0 as second argument the animation is gone at once, without waiting for a root update.
    root->DeleteAnimation(animation, 0);
    EXPECT_EQ(root->GetAnimationCount(), 0);
}

TEST_F(AnimationTest, MissingRecordBuildsAnEmptyAnimation) {
    // The cast gives the null its type. Creation still succeeds: the result is an animation
    // without keys, plus one error report, and not a null pointer.
    zeIProcess* process = root->CreateProcess(L"zeAnimation", static_cast<const zeIParameters*>(nullptr));
    auto* animation = dynamic_cast<zeIAnimation*>(process);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetKeyframeCount(), 0);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Animation constructor error"});
    root->DeleteProcess(process, 0);
}

class KeyFileTest : public AnimationTest {
protected:
    // The file goes before the base class shuts the engine down. Removing a path that no longer
    // exists is not an error, which the missing-file test relies on.
    void TearDown() override {
        std::filesystem::remove(path);
        AnimationTest::TearDown();
    }
    // Writes a 4-byte count and then six floats per entry, 24 bytes. Count and entries are
    // separate arguments so that a file can claim more or less than it holds. Entry i holds 10 * i
    // + j: entry 1 is 10 to 15.
    void Write(std::int32_t count, int entries, int extraBytes = 0) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&count), 4);
        for (int i = 0; i < entries; ++i)
            for (int j = 0; j < 6; ++j) {
                const float v = static_cast<float>(10 * i + j);
                out.write(reinterpret_cast<const char*>(&v), 4);
            }
        for (int i = 0; i < extraBytes; ++i) out.put('\0');
    }
    // Returns -1 when no animation is made, so that a failure to create differs from an animation
    // with 0 keys.
    int Loaded(const std::wstring& name) {
        zeIAnimation* animation = root->CreateAnimation(name, path.wstring(), 0, nullptr);
        return animation ? animation->GetKeyframeCount() : -1;
    }
    // The process id keeps test processes that run side by side from overwriting each other's
    // file.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zelta_keys_" + std::to_string(::getpid()) + ".key");
};

TEST_F(KeyFileTest, TwoEntriesBecomeTwoKeyframesSpacedThirtyApart) {
    Write(2, 2);
    zeIAnimation* animation = root->CreateAnimation(L"file", path.wstring(), 0, nullptr);
    ASSERT_EQ(animation->GetKeyframeCount(), 2);
    AnimationKeyRecord key;
    ASSERT_NE(animation->GetKeyframe(&key, 1), nullptr);
    // The first three floats of an entry are its position, the next three its rotation. The rest
    // is filled in by the loader: scale and m_Reserved of one, time 30 * index, and no channel
    // flags.
    EXPECT_EQ(key.m_Position, (Vec3{10, 11, 12}));
    EXPECT_EQ(key.m_Rotation, (Vec3{13, 14, 15}));
    EXPECT_EQ(key.m_Scale, (Vec3{1, 1, 1}));
    EXPECT_EQ(key.m_Reserved, (Vec3{1, 1, 1}));
    EXPECT_EQ(key.m_Frame, 30);
    EXPECT_EQ(key.m_Channels, 0u);
    EXPECT_EQ(animation->GetKeyframe(&key, 2), nullptr);
}

TEST_F(KeyFileTest, CountsAreCheckedAgainstTheData) {
    struct Case {
        const wchar_t* name;
        std::int32_t count;
        int entries, extraBytes, expected;
    };
    // The loader takes the smaller of the count and the whole entries present, and a negative
    // count as none. 1000000 claimed with 2 entries and 10 spare bytes gives 2; 12 bytes are half
    // of a 24-byte entry and are dropped.
    const Case cases[] = {
        {L"negative", -1, 2, 0, 0},
        {L"longer than the file", 1000000, 2, 10, 2},
        {L"fewer than the file", 1, 3, 0, 1},
        {L"half an entry", 2, 1, 12, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.count);
        Write(k.count, k.entries, k.extraBytes);
        EXPECT_EQ(Loaded(k.name), k.expected);
    }
    // A missing file still yields an animation, one with no keys.
    std::filesystem::remove(path);
    EXPECT_EQ(Loaded(L"missing"), 0);
}

}  // namespace
}  // namespace Zelta::testing
