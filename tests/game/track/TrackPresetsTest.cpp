// The built-in track presets: their count, shared shapes, the Racing raise and the ramp roles.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/core/Game.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPreset.h"

namespace {

// Builds the whole preset list for one game mode and owns it for the length of a scope. The vector
// holds raw pointers, so the destructor has to delete each preset itself.
class PresetList {
public:
    explicit PresetList(std::int32_t mode) { zeGame::CreateTrackPresets(m_Presets, mode); }
    ~PresetList() {
        for (zeGame::zeTrackPreset* preset : m_Presets) delete preset;
    }
    // A copy would hold the same pointers and both destructors would delete them.
    PresetList(const PresetList&) = delete;
    PresetList& operator=(const PresetList&) = delete;

    // Goes through at(), so an index past the end throws and fails the test instead of reading
    // stray memory.
    const zeGame::zeTrackPreset& operator[](std::size_t i) const { return *m_Presets.at(i); }
    std::size_t size() const { return m_Presets.size(); }
    std::vector<zeGame::zeTrackPreset*> m_Presets;
};

// Compares two presets field by field with exact equality, floats included. The size assert keeps
// the loop from indexing past the shorter list; being an ASSERT in a helper, it leaves only this
// function and the calling test carries on. The label tells which pair differed.
void ExpectSameNodes(const zeGame::zeTrackPreset& a, const zeGame::zeTrackPreset& b, const char* what) {
    ASSERT_EQ(a.m_Nodes.size(), b.m_Nodes.size()) << what;
    EXPECT_EQ(a.m_Value, b.m_Value) << what;
    for (std::size_t i = 0; i < a.m_Nodes.size(); ++i) {
        const zeGame::zeTrackNode& p = *a.m_Nodes[i];
        const zeGame::zeTrackNode& q = *b.m_Nodes[i];
        EXPECT_EQ(p.m_Position, q.m_Position) << what << " node " << i;
        EXPECT_EQ(p.m_Yaw, q.m_Yaw) << what << " node " << i;
        EXPECT_EQ(p.m_Pitch, q.m_Pitch) << what << " node " << i;
        EXPECT_EQ(p.m_Roll, q.m_Roll) << what << " node " << i;
        EXPECT_EQ(p.m_StepCount, q.m_StepCount) << what << " node " << i;
        EXPECT_EQ(p.m_Handle1, q.m_Handle1) << what << " node " << i;
        EXPECT_EQ(p.m_Handle2, q.m_Handle2) << what << " node " << i;
        EXPECT_EQ(p.m_Shape1, q.m_Shape1) << what << " node " << i;
        EXPECT_EQ(p.m_Shape2, q.m_Shape2) << what << " node " << i;
    }
}

TEST(TrackPresetsTest, EditorListHoldsEveryPresetAndItsNodes) {
    const PresetList presets(zeGame::kModeEditor);
    ASSERT_EQ(presets.size(), 88u);
    std::size_t nodes = 0;
    for (const zeGame::zeTrackPreset* preset : presets.m_Presets) {
        nodes += preset->m_Nodes.size();
        for (const zeGame::zeTrackNode* node : preset->m_Nodes) EXPECT_EQ(node->m_StepCount, 100);
    }
    // The total catches a node gained or lost inside a preset, which the count of 88 presets would
    // not show.
    EXPECT_EQ(nodes, 282u);
    ExpectSameNodes(presets[0], presets[54], "0 and 54");
    ExpectSameNodes(presets[25], presets[43], "25 and 43");

    // Rolls: a converted straight keeps 0, the helix nodes carry 2π − π/4, and the hand-written
    // turns keep their negative rolls.
    EXPECT_EQ(presets[25].m_Nodes[1]->m_Roll, 0.0f);
    // Node 0 is left out because it keeps a roll of 0. The compare is exact: in float, 6.2831855 -
    // 0.7853982 rounds to 5.4977875, while 7π/4 worked out in higher precision and then rounded
    // gives 5.497787, which would fail.
    for (std::size_t i = 1; i < presets[24].m_Nodes.size(); ++i) {
        EXPECT_EQ(presets[24].m_Nodes[i]->m_Roll, 5.4977875f) << "helix node " << i;
    }
    EXPECT_EQ(presets[24].m_Nodes[0]->m_Roll, 0.0f);
    // Adding a full turn to -5.4977875 gives about +0.7853982, so presets 77 and 79 bank opposite
    // to 78 and 80. The stored number is what is checked, not the equivalent angle.
    EXPECT_EQ(presets[77].m_Nodes[1]->m_Roll, -5.4977875f);
    EXPECT_EQ(presets[78].m_Nodes[1]->m_Roll, -0.7853982f);
    EXPECT_EQ(presets[79].m_Nodes[1]->m_Roll, -5.4977875f);
    EXPECT_EQ(presets[80].m_Nodes[1]->m_Roll, -0.7853982f);
    EXPECT_EQ(presets[2].m_Nodes[1]->m_Handle1, 0.5f);
    EXPECT_EQ(presets[10].m_Nodes[0]->m_Shape1, 100.0f);
    EXPECT_EQ(presets[10].m_Nodes[2]->m_Shape2, 100.0f);
}

TEST(TrackPresetsTest, RampRoles) {
    const PresetList presets(zeGame::kModeEditor);
    // Starts every role at 0, so a preset missing from both lists below must hold 0: 14 ones, 8
    // twos and 66 zeros.
    std::vector<std::int32_t> roles(88, 0);
    for (int n : {35, 40, 42, 46, 51, 59, 62, 65, 66, 68, 70, 72, 75, 87}) roles[n] = 1;
    for (int n : {36, 37, 41, 47, 63, 67, 69, 71}) roles[n] = 2;
    for (std::size_t n = 0; n < presets.size(); ++n) EXPECT_EQ(presets[n].m_Value, roles[n]) << "preset " << n;
}

TEST(TrackPresetsTest, RacingRaisesTheLayoutPresets) {
    const PresetList racing(zeGame::kModeRacing);
    ASSERT_EQ(racing.size(), 88u);
    // Absolute end positions anchor the raise. The comparison further down only relates one mode
    // to another and would still pass if all modes were shifted alike.
    struct Ends {
        std::size_t preset;
        Zelta::Vec3 first, last;
    };
    for (const Ends& e : {Ends{3, {0, 10, 0}, {0, 10, 85}}, Ends{33, {0, 10, 0}, {0, 240, 400}},
                          Ends{43, {0, 10, 0}, {0, 10, 100}}}) {
        EXPECT_EQ(racing[e.preset].m_Nodes.front()->m_Position, e.first) << "preset " << e.preset;
        EXPECT_EQ(racing[e.preset].m_Nodes.back()->m_Position, e.last) << "preset " << e.preset;
    }
    for (std::int32_t mode : {zeGame::kModeCampaign, zeGame::kModeFreeRide, zeGame::kModeEditor}) {
        const PresetList other(mode);
        for (std::size_t n = 0; n < 88; ++n) {
            // Presets 3 to 33 and 43 are raised, 32 in all. Preset 43 shares its nodes with 25,
            // which lies inside the range, so the two stay alike in Racing too.
            if ((n >= 3 && n <= 33) || n == 43) {
                ASSERT_EQ(racing[n].m_Nodes.size(), other[n].m_Nodes.size());
                for (std::size_t i = 0; i < other[n].m_Nodes.size(); ++i) {
                    // A copy, so the raise does not alter the list being compared: a node at y 0
                    // is expected at y 10 in Racing, with x and z unchanged.
                    Zelta::Vec3 raised = other[n].m_Nodes[i]->m_Position;
                    raised.y += 10.0f;
                    EXPECT_EQ(racing[n].m_Nodes[i]->m_Position, raised) << "preset " << n << " node " << i;
                }
            } else {
                ExpectSameNodes(racing[n], other[n], "outside the raised presets");
            }
        }
    }
}

TEST(TrackPresetsTest, ABadPresetNumberAddsNothing) {
    std::vector<zeGame::zeTrackPreset*> presets;
    // -1 and 88 sit just outside the valid range of 0 to 87, and 1000 lies far beyond it.
    for (std::int32_t number : {-1, 88, 1000}) {
        EXPECT_EQ(zeGame::AddTrackPreset(presets, number, zeGame::kModeEditor), 0) << number;
    }
    EXPECT_TRUE(presets.empty());
    // The highest valid number must still work on the same list, which shows the refusals above
    // came from the number alone.
    EXPECT_EQ(zeGame::AddTrackPreset(presets, 87, zeGame::kModeEditor), 1);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0]->m_Nodes.back()->m_Position, (Zelta::Vec3{0, 50, 20}));
    // No PresetList owns this vector, so the preset is deleted by hand.
    delete presets[0];
}

}  // namespace
