// Running winds on the manual clock: the easings from key to key, holds in whole seconds, the
// turn towards direction keys, and winds that run only while an event manager drives them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Creator.h"
#include "engine/core/EventBits.h"
#include "engine/proceduralgardens/DescWind.h"
#include "engine/proceduralgardens/Wind.h"
#include "engine/proceduralgardens/WindDirectionDesc.h"
#include "engine/proceduralgardens/WindInstance.h"
#include "engine/proceduralgardens/WindVelocityDesc.h"
#include "tests/engine/proceduralgardens/VegetationFixture.h"

namespace Zelta::testing {
namespace {

using namespace ProceduralGardens;

constexpr float kPi = 3.1415927f;

struct SpeedKey {
    float speed, turn, rate, hold;
    std::int32_t easeOut, easeIn;
};
struct DirectionKey {
    float angle, tilt, tiltFactor, hold;
};

class WindTest : public VegetationTest {
protected:
    void SetUp() override {
        VegetationTest::SetUp();
        ASSERT_EQ(manager->Init(), 1);
        root->SetFrameFactor(1.0f);
        hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
    }
    // A wind of one instance over these keys, driven by the test's hub unless `driven` is false.
    zeWindInstance* Make(const std::vector<SpeedKey>& speeds, const std::vector<DirectionKey>& directions,
                         bool driven = true) {
        const std::wstring name = L"Test " + std::to_wstring(++made);
        zeIWindVelocityDesc* velocity = manager->CreateWindVelocityDesc(name + L" Velocity", 0, nullptr);
        zeIWindDirectionDesc* direction = manager->CreateWindDirectionDesc(name + L" Direction", 0, nullptr);
        for (const SpeedKey& k : speeds) velocity->AddKey(k.speed, k.turn, k.rate, k.hold, k.easeOut, k.easeIn);
        for (const DirectionKey& k : directions) direction->AddKey(k.angle, k.tilt, 0.0f, k.tiltFactor, k.hold, 0, 0);
        zeIWind* wind = manager->CreateWind(name, velocity, direction, 0, 0, 0, 1, 0, driven ? &hub : nullptr);
        hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
        return wind ? dynamic_cast<zeWindInstance*>(wind->GetInstance(0)) : nullptr;
    }
    // One frame: the hub's update arms the winds it drives, the manager's update runs them.
    void Frame() {
        hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
        manager->Update(0);
    }

    zeEventManager hub;
    int made = 0;
};

// Still direction: one key already reached, held for good.
const std::vector<DirectionKey> kStill = {{0.0f, 0.0f, 1.0f, 1000.0f}};

TEST_F(WindTest, SpeedEasesFromKeyToKeyAndAZeroHoldLeavesInTheArrivalFrame) {
    const struct {
        const char* name;
        std::int32_t easeOut, easeIn;  // of the previous and of the current key
        float limit;
        std::function<float(float)> weight;
    } cases[] = {
        {"half cosine", 1, 1, kPi, [](float p) { return 1.0f - (std::cos(p) + 1.0f) * 0.5f; }},
        {"linear", 0, 0, 1.0f, [](float p) { return p; }},
        {"ease out", 1, 0, kPi * 0.5f, [](float p) { return 1.0f - std::cos(p); }},
        {"ease in", 0, 1, kPi * 0.5f, [](float p) { return std::sin(p); }},
    };
    for (float factor : {1.0f, 2.0f}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at frame factor " + std::to_string(factor));
            root->SetFrameFactor(factor);
            const float rate = 0.1f;
            zeWindInstance* instance =
                Make({{2.0f, 0.0f, rate, 0.0f, c.easeOut, 0}, {12.0f, 0.0f, rate, 0.0f, 0, c.easeIn}}, kStill);
            ASSERT_NE(instance, nullptr);
            // Holding the start key for 0 seconds: left in the first frame.
            Frame();
            EXPECT_EQ(instance->GetSpeedIndex(), 1);
            EXPECT_EQ(instance->GetSpeed(), 2.0f);
            float progress = 0.0f;
            int frames = 0;
            for (;;) {
                Frame();
                ++frames;
                ASSERT_LT(frames, 100);
                progress += rate * factor;
                if (progress >= c.limit) break;
                EXPECT_NEAR(instance->GetSpeed(), c.weight(progress) * 10.0f + 2.0f, 1e-4f) << frames;
                EXPECT_EQ(instance->GetSpeedIndex(), 1);
            }
            // Arrived with the turn already there and a zero hold: on to the next key at once.
            EXPECT_EQ(instance->GetSpeed(), 12.0f);
            EXPECT_EQ(instance->GetSpeedIndex(), 0);
        }
    }
}

TEST_F(WindTest, TheTurnEasesTowardsTheKeyInFixedSteps) {
    zeWindInstance* instance =
        Make({{1.0f, 0.0f, 1.0f, 0.0f, 0, 0}, {1.0f, 0.005f, 1.0f, 1000.0f, 0, 0}}, kStill);
    ASSERT_NE(instance, nullptr);
    Frame();  // on to key 1
    Frame();
    EXPECT_FLOAT_EQ(instance->GetTurn(), 0.00116355f);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FLOAT_EQ(instance->GetTurn(), 4 * 0.00116355f);
    Frame();  // the step passes 0.005: the key's turn
    EXPECT_EQ(instance->GetTurn(), 0.005f);
    EXPECT_EQ(instance->GetSpeedIndex(), 1);
}

TEST_F(WindTest, HoldsCountWholeSecondsOfTheRootClock) {
    const struct {
        double before, held;
        bool left;
    } cases[] = {{0.0, 1.9, false}, {0.0, 2.0, true}, {0.9, 1.2, true}, {0.5, 1.4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " + " + std::to_string(c.held));
        // Start on a whole second, then move into it.
        Tick(std::ceil(root->GetTime()) - root->GetTime() + 1.0 + c.before);
        zeWindInstance* instance =
            Make({{3.0f, 0.0f, 1.0f, 2.0f, 0, 0}, {3.0f, 0.0f, 1.0f, 2.0f, 0, 0}}, kStill);
        ASSERT_NE(instance, nullptr);
        Tick(c.held);
        Frame();
        EXPECT_EQ(instance->GetSpeedIndex(), c.left ? 1 : 0);
    }
}

TEST_F(WindTest, DirectionTurnsTowardsTheKeyWithoutSnapping) {
    const struct {
        const char* name;
        float speed, turn, start, target;
        int minSteps, maxSteps;
        float firstStep;  // the first step's change of angle
    } cases[] = {
        // 20° at 0.0349065 per frame: reached by the step that passes it.
        {"20 degrees by the turn", 5.0f, 0.0349065f, 0.0f, 0.34906587f, 10, 11, 0.0349065f},
        {"from the speed", 5.0f, 0.0f, 1.0f, 1.2f, 5, 6, 5.0f * 0.0069813f},
        {"a negative speed turns the other way", -5.0f, 0.0f, 1.0f, 1.2f, 1, 300, -5.0f * 0.0069813f},
        {"the shorter way down across 0", 5.0f, 0.0f, 0.1f, 6.0f, 1, 20, -5.0f * 0.0069813f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zeWindInstance* instance = Make({{c.speed, c.turn, 1.0f, 1000.0f, 0, 0}},
                                        {{c.start, 0.0f, 1.0f, 0.0f}, {c.target, 0.0f, 1.0f, 1000.0f}});
        ASSERT_NE(instance, nullptr);
        Frame();  // the start key held for 0 seconds
        EXPECT_EQ(instance->GetDirectionIndex(), 1);
        EXPECT_EQ(instance->GetDirection(), c.start);
        std::vector<float> angles;
        for (int i = 0; i < 400; ++i) {
            Frame();
            angles.push_back(instance->GetDirection());
        }
        float firstStep = angles[0] - c.start;
        if (firstStep > kPi) firstStep -= 2 * kPi;
        if (firstStep < -kPi) firstStep += 2 * kPi;
        EXPECT_NEAR(firstStep, c.firstStep, 1e-5f);
        // Moving until the arrival step, then still at that step's value.
        int steps = 1;
        while (steps < static_cast<int>(angles.size()) && angles[steps] != angles[steps - 1]) ++steps;
        EXPECT_GE(steps, c.minSteps);
        EXPECT_LE(steps, c.maxSteps);
        EXPECT_EQ(angles.back(), angles[steps - 1]);
        EXPECT_GE(angles.back(), 0.0f);
        EXPECT_LT(angles.back(), 2 * kPi);
        if (c.turn != 0.0f) {
            // Not snapped: the sum of the steps.
            float sum = c.start;
            for (int i = 0; i < steps; ++i) sum += c.turn;
            EXPECT_EQ(angles.back(), sum);
        }
    }
}

TEST_F(WindTest, OneDirectionKeyHoldsWhileTheSpeedRuns) {
    zeIWind* bend = manager->FindWind(kWindTreeBend);
    ASSERT_NE(bend, nullptr);
    // The preset is driven like any wind once something adds it to an event manager.
    dynamic_cast<zeIProcess*>(bend)->RegisterEvents(&hub);
    hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
    zeIWindInstance* instance = bend->GetInstance(0);
    const float start = instance->GetSpeed();
    bool changed = false;
    for (int i = 0; i < 300; ++i) {
        Tick(1.0 / 30);
        Frame();
        changed = changed || instance->GetSpeed() != start;
        ASSERT_EQ(instance->GetDirection(), 0.0f);
        ASSERT_EQ(instance->GetTilt(), 0.0f);
    }
    EXPECT_TRUE(changed);
}

TEST_F(WindTest, AWindNoEventManagerDrivesStaysStill) {
    zeWindInstance* still = Make({{1.0f, 0.0f, 0.5f, 0.0f, 0, 0}, {5.0f, 0.0f, 0.5f, 0.0f, 0, 0}}, kStill, false);
    zeWindInstance* driven = Make({{1.0f, 0.0f, 0.5f, 0.0f, 0, 0}, {5.0f, 0.0f, 0.5f, 0.0f, 0, 0}}, kStill);
    ASSERT_NE(still, nullptr);
    ASSERT_NE(driven, nullptr);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(still->GetSpeedIndex(), 0);
    EXPECT_EQ(still->GetSpeed(), 1.0f);
    EXPECT_NE(driven->GetSpeed(), 1.0f);
    // The manager's update alone runs nothing either.
    manager->Update(0);
    EXPECT_EQ(still->GetSpeed(), 1.0f);
}

TEST_F(WindTest, MissingRecordsAreReportedAndMakeNothing) {
    const struct {
        std::function<zeIProcess*()> create;
        const wchar_t* text;
    } cases[] = {
        {[] { return zeProcessCreator<zeWindVelocityDesc>().Create(nullptr); }, L"WindVelocity constructor error"},
        {[] { return zeProcessCreator<zeWindDirectionDesc>().Create(nullptr); }, L"WindDirection constructor error"},
        {[] { return zeProcessCreator<zeWind>().Create(nullptr); }, L"Wind constructor error"},
        {[] {
             zeDescWindVelocityDesc wrong(L"Not a wind");
             return zeProcessCreator<zeWind>().Create(&wrong);
         },
         L"Wind constructor error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.text));
        sink.Clear();
        EXPECT_EQ(c.create(), nullptr);
        EXPECT_EQ(Errors(), std::vector<std::wstring>{c.text});
    }
    // Keys past the end read as the first; no keys, no key.
    zeIWindDirectionDesc* direction = manager->CreateWindDirectionDesc(L"Two", 0, nullptr);
    EXPECT_EQ(direction->GetKey(0), nullptr);
    direction->AddKey(1, 2, 3, 4, 5, 6, 7);
    direction->AddKey(8, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(direction->GetKey(2), direction->GetKey(0));
    EXPECT_EQ(direction->GetKey(-1)->angle, 1.0f);
    EXPECT_EQ(direction->GetKey(1)->angle, 8.0f);
}

}  // namespace
}  // namespace Zelta::testing
