// The vegetation manager: the preset winds and their random keys, the registries across world
// loads and resets, the statistics page, the tree definitions, the random streams, the passes it
// relays and a manager registered in its slot standing in for it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/EventBits.h"
#include "engine/core/MathHelpers.h"
#include "engine/proceduralgardens/Branch.h"
#include "engine/proceduralgardens/Wind.h"
#include "engine/proceduralgardens/WindDirectionDesc.h"
#include "engine/proceduralgardens/WindInstance.h"
#include "engine/proceduralgardens/WindVelocityDesc.h"
#include "sys/os/FileIO.h"
#include "sys/os/Random.h"
#include "sys/os/StartFolder.h"
#include "tests/engine/proceduralgardens/VegetationFixture.h"

namespace Zelta::testing {
namespace {

namespace fs = std::filesystem;
using namespace ProceduralGardens;

using ProceduralGardensManagerTest = VegetationTest;

// Key positions of one wind instance, kept as plain numbers so that the tests can compare whole
// lists of them.
struct Start {
    std::int32_t speed, direction;
};

// Walks the wind's instances in index order and copies out where each one stands. The index
// getters are reached through zeWindInstance and the cast is not checked, so the wind passed in
// must hold instances of that class.
std::vector<Start> Starts(zeIWind* wind) {
    std::vector<Start> starts;
    for (std::int32_t i = 0; i < wind->GetInstanceCount(); ++i) {
        auto* instance = dynamic_cast<zeWindInstance*>(wind->GetInstance(i));
        starts.push_back({instance->GetSpeedIndex(), instance->GetDirectionIndex()});
    }
    return starts;
}

// The keys SetRandomKeys makes from the generator seeded with `seed`: speed, rate, turn (when
// drawn) and hold per key.
std::vector<zeIWindVelocityDesc::zeVelocity> ReplayKeys(unsigned seed, float minSpeed, float maxSpeed, float minRate,
                                                         float maxRate, float minTurn, float maxTurn, float minHold,
                                                         float maxHold, int count) {
    // Seeding restarts the generator, so a call discards whatever position it had reached. A
    // caller that wants to continue an earlier sequence cannot use this helper.
    sys::os::SRand(seed);
    std::vector<zeIWindVelocityDesc::zeVelocity> keys;
    for (int k = 0; k < count; ++k) {
        zeIWindVelocityDesc::zeVelocity key;
        // The order of these statements is the order of the draws. Swapping two of them would hand
        // each field the other's random number and break the exact comparison in ExpectKeys.
        key.speed = RandomInRange(minSpeed, maxSpeed);
        key.rate = RandomInRange(minRate, maxRate);
        // A zero at either bound skips the draw altogether, so the hold takes the third number of
        // the key instead of the fourth and later keys shift with it.
        key.turn = (minTurn == 0.0f || maxTurn == 0.0f) ? 0.0f : RandomInRange(minTurn, maxTurn);
        key.hold = RandomInRange(minHold, maxHold);
        key.easeOut = key.easeIn = 1;
        keys.push_back(key);
    }
    return keys;
}

void ExpectKeys(const zeIWindVelocityDesc* description, const std::vector<zeIWindVelocityDesc::zeVelocity>& keys) {
    // A failed count returns from this helper only, not from the calling test. It has to come
    // first because GetKey answers an index past the end with the first key, which would make the
    // comparisons below misleading.
    ASSERT_EQ(description->GetKeyCount(), static_cast<std::int32_t>(keys.size()));
    for (std::size_t k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE(k);
        const auto* key = description->GetKey(static_cast<std::int32_t>(k));
        // Plain float equality is right here: both sides come from the same draws through the same
        // arithmetic, so no tolerance is needed.
        EXPECT_EQ(key->speed, keys[k].speed);
        EXPECT_EQ(key->rate, keys[k].rate);
        EXPECT_EQ(key->turn, keys[k].turn);
        EXPECT_EQ(key->hold, keys[k].hold);
        EXPECT_EQ(key->easeOut, 1);
        EXPECT_EQ(key->easeIn, 1);
    }
}

TEST_F(ProceduralGardensManagerTest, PresetWindsStartTheirInstancesAtTheirOwnKeys) {
    // The random keys follow from the generator as Init finds it.
    sys::os::SRand(7);
    ASSERT_EQ(manager->Init(), 1);
    // Without a device the engine warns once; nothing else is reported.
    std::vector<std::wstring> errors = Errors();
    // The device warning is removed before the comparison, so any other message that Init reports
    // makes the list non-empty and fails the check.
    std::erase(errors, L"d3dDevice not initialized - Please call ZeltaInitDirectX");
    EXPECT_EQ(errors, std::vector<std::wstring>{});

    zeIWind* grass = manager->FindWind(kWindGrass);
    zeIWind* turbulence = manager->FindWind(kWindTreeTurbulence);
    zeIWind* bend = manager->FindWind(kWindTreeBend);
    ASSERT_NE(grass, nullptr);
    ASSERT_NE(turbulence, nullptr);
    ASSERT_NE(bend, nullptr);
    std::vector<Start> grassStarts, turbulenceStarts;
    // The 18 grass instances share speed key 0 and differ only in direction key, while turbulence
    // instance k starts at key k of both descriptions.
    for (std::int32_t k = 0; k < 18; ++k) {
        grassStarts.push_back({0, k});
        turbulenceStarts.push_back({k, k});
    }
    // Start has no equality operator, so the lists are compared member by member. The sizes are
    // checked first, which keeps the index inside both lists.
    const auto same = [](const std::vector<Start>& a, const std::vector<Start>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].speed != b[i].speed || a[i].direction != b[i].direction) return false;
        return true;
    };
    EXPECT_TRUE(same(Starts(grass), grassStarts));
    EXPECT_TRUE(same(Starts(turbulence), turbulenceStarts));
    EXPECT_TRUE(same(Starts(bend), {{0, 0}}));
    EXPECT_EQ(grass->GetInstance(0)->GetName(), L"Wind Grass Instance");
    // Valid indices run from 0 to 17, so 18 is the first one past the end; it and a negative index
    // both give null.
    EXPECT_EQ(grass->GetInstance(18), nullptr);
    EXPECT_EQ(grass->GetInstance(-1), nullptr);
    // Each grass strand heads 20° further round.
    EXPECT_FLOAT_EQ(grass->GetInstance(9)->GetDirection(), 3.1415927f);
    EXPECT_EQ(grass->GetInstance(3)->GetSpeed(), 5.0f);

    const auto* swirl = manager->FindWindVelocityDesc(L"Wind Velocity Description Swirl");
    ASSERT_NE(swirl, nullptr);
    EXPECT_EQ(swirl->GetKeyCount(), 18);
    EXPECT_EQ(swirl->GetKey(9)->speed, 23.0f);
    EXPECT_EQ(swirl->GetKey(9)->rate, 0.05f);
    EXPECT_EQ(swirl->GetKey(9)->hold, 2.0f);
    // The pointers are compared, not the values: the index past the end yields the very same key
    // object as index 0.
    EXPECT_EQ(swirl->GetKey(18), swirl->GetKey(0));  // past the end: the first key
    EXPECT_EQ(manager->FindWindDirectionDesc(L"Wind Direction Description Wave")->GetKeyCount(), 1);

    // Random 1 first, then Random 2, from the generator as it stood.
    const auto random1 = ReplayKeys(7, -35, 35, 0.01f, 0.01f, 0.0349065f, 0.0349065f, 0, 2.0f, 100);
    // Random 2 goes on from the 400 draws of Random 1.
    sys::os::SRand(7);
    for (int i = 0; i < 400; ++i) sys::os::Rand();
    std::vector<zeIWindVelocityDesc::zeVelocity> random2;
    // The loop is written out because ReplayKeys would seed the generator again and lose the
    // position reached after the 400 skipped draws.
    for (int k = 0; k < 100; ++k) {
        zeIWindVelocityDesc::zeVelocity key;
        key.speed = RandomInRange(-2.0f, 2.0f);
        key.rate = RandomInRange(0.05f, 0.05f);
        key.turn = RandomInRange(0.0349065f, 0.0349065f);
        key.hold = RandomInRange(0.0f, 0.0f);
        key.easeOut = key.easeIn = 1;
        random2.push_back(key);
    }
    ExpectKeys(manager->FindWindVelocityDesc(L"Wind Velocity Description Random 1"), random1);
    ExpectKeys(manager->FindWindVelocityDesc(L"Wind Velocity Description Random 2"), random2);

    const zeProceduralGardensCounters& counters = manager->GetCounters();
    EXPECT_EQ(counters.windsTotal, 3);
    // The total is 18 grass instances, 18 turbulence instances and the single bend instance.
    EXPECT_EQ(counters.windInstancesTotal, 37);
}

// Init registers a creator for each of the six class names, each making its own kind: asked for
// without a record, each reports its own constructor's text where before Init none was found.
TEST_F(ProceduralGardensManagerTest, InitRegistersTheSixCreators) {
    const struct {
        const wchar_t* className;
        const wchar_t* text;
    } creators[] = {
        {L"zeBranch", L"Branch constructor error"},
        {L"zeMeshDataBranch", L"MeshDataBranch constructor error"},
        {L"zeMeshDataLeaf", L"MeshDataLeaf constructor error"},
        {L"zeWindVelocityDesc", L"WindVelocity constructor error"},
        {L"zeWindDirectionDesc", L"WindDirection constructor error"},
        {L"zeWind", L"Wind constructor error"},
    };
    // Before Init the six names all give the same message, which comes from the factory and not
    // from a constructor.
    for (const auto& c : creators) {
        SCOPED_TRACE(std::wstring(c.className));
        sink.Clear();
        EXPECT_EQ(root->CreateProcess(c.className, static_cast<const zeIParameters*>(nullptr)), nullptr);
        EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Creator Class Not Found In EntityFactory.Create"});
    }
    ASSERT_EQ(manager->Init(), 1);
    for (const auto& c : creators) {
        SCOPED_TRACE(std::wstring(c.className));
        // Clearing the sink for each name leaves only that name's message to compare.
        sink.Clear();
        // The result is null both before and after Init, so the message alone shows that a creator
        // was found and its constructor ran.
        EXPECT_EQ(root->CreateProcess(c.className, static_cast<const zeIParameters*>(nullptr)), nullptr);
        EXPECT_EQ(Errors(), std::vector<std::wstring>{c.text});
    }
}

TEST_F(ProceduralGardensManagerTest, SetRandomKeysDrawsThreeOrFourValuesPerKey) {
    ASSERT_EQ(manager->Init(), 1);
    const struct {
        const char* name;
        float minTurn, maxTurn;
    } cases[] = {{"turn drawn", 0.01f, 0.05f}, {"no turn bound 0", 0.0f, 0.05f}, {"no turn bound 1", 0.01f, 0.0f}};
    zeIWindVelocityDesc* description = manager->CreateWindVelocityDesc(L"Test Velocity", 0, nullptr);
    ASSERT_NE(description, nullptr);
    // This key must be gone after the first SetRandomKeys: ExpectKeys wants 5 keys, and a call
    // that appended would leave 6. The later cases likewise replace the 5 keys of the case before.
    description->AddKey(1, 2, 3, 4, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same seed is used here and in the replay. Five keys take 20 draws when the turn is
        // drawn and 15 when one of its bounds is zero.
        sys::os::SRand(11);
        description->SetRandomKeys(-1.0f, 3.0f, 0.1f, 0.2f, c.minTurn, c.maxTurn, 0.5f, 4.0f, 5);
        ExpectKeys(description, ReplayKeys(11, -1.0f, 3.0f, 0.1f, 0.2f, c.minTurn, c.maxTurn, 0.5f, 4.0f, 5));
    }
}

TEST_F(ProceduralGardensManagerTest, WorldLoadsResetsAndTheStatisticsPage) {
    // The world is named before Init so that the presets belong to Park. The loads below depend on
    // that: one under another name must leave them and one under Park must take them.
    root->SetWorldName(L"Park");
    ASSERT_EQ(manager->Init(), 1);
    zeProceduralGardensCounters& counters = manager->GetCounters();
    auto* grass = dynamic_cast<zeIProcess*>(manager->FindWind(kWindGrass));
    ASSERT_NE(grass, nullptr);

    // A world load takes only that world's winds, at the root's next update.
    root->SetWorldName(L"Other World");
    manager->LoadWorld(L"");
    root->Update();
    // Only the pointer is compared, which shows that the wind was kept and not made afresh under
    // the same name.
    EXPECT_EQ(manager->FindWind(kWindGrass), dynamic_cast<zeIWind*>(grass));
    root->SetWorldName(L"Park");
    manager->LoadWorld(L"");
    root->Update();
    EXPECT_EQ(manager->FindWind(kWindGrass), nullptr);
    EXPECT_EQ(counters.windsTotal, 0);

    // A reset makes the presets again, counted once.
    manager->Reset(L"");
    // No root update comes between the reset and this lookup, so the presets are back as soon as
    // Reset returns.
    EXPECT_NE(manager->FindWind(kWindGrass), nullptr);
    EXPECT_NE(manager->FindWind(kWindTreeBend), nullptr);
    EXPECT_EQ(counters.windsTotal, 3);
    EXPECT_EQ(counters.windInstancesTotal, 37);
    EXPECT_EQ(manager->GetValue(), nullptr);

    counters.branchesTotal = 4;
    counters.trianglesRendered = 900;
    counters.triangleTests = 12;
    // The page expects shared ownership, but the counters belong to the manager. The empty deleter
    // lets the page borrow them without freeing them when the pointer goes.
    zeProceduralGardensManager::zeProceduralGardensStatistics page(
        std::shared_ptr<zeProceduralGardensCounters>(&counters, [](auto*) {}));
    const std::vector<zeStatisticsLine> lines = page.FormatLines();
    // One heading and ten counter lines.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0].text, L"******************** ProceduralGardens Statistics ********************");
    EXPECT_EQ(lines[0].y, 50);
    EXPECT_EQ(lines[1].text, L"Branchs Total: 4");
    EXPECT_EQ(lines[1].y, 100);
    EXPECT_EQ(lines[6].text, L"Branch Triangles Rendered: 900");
    EXPECT_EQ(lines[8].text, L"Branch Intersect Ray Triangle Tests: 12");
    EXPECT_EQ(lines[9].text, L"Winds Total: 3");
    EXPECT_EQ(lines[10].text, L"Wind Instances Total: 37");
    // The counter lines start at 100, and nine steps of 20 bring the last one to 280.
    EXPECT_EQ(lines[10].y, 280);
    for (const auto& line : lines) EXPECT_EQ(line.x, 10);
    // The page's reset clears the branch and triangle figures but keeps the wind totals, which
    // count winds that still exist.
    page.Reset();
    EXPECT_EQ(counters.branchesTotal, 0);
    EXPECT_EQ(counters.trianglesRendered, 0);
    EXPECT_EQ(counters.windsTotal, 3);
    EXPECT_EQ(counters.windInstancesTotal, 37);
}

TEST_F(ProceduralGardensManagerTest, TreeDefinitionsAppendAndGoOnlyWithAReset) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("zelta_vegetation_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Trees");
    // The start folder outlives the test, so the old one is kept here and put back at the end.
    const fs::path previousStart = sys::os::StartFolder();
    sys::os::SetStartFolder(folder);
    // The leading value, the tree record and a root node without children.
    std::vector<std::uint8_t> bytes(4 + 208 + 432, 0);
    // This is the low byte of the first UTF-16 unit of the tree's name, and the byte set next does
    // the same for the root node. The zeros after them end both names.
    bytes[4] = 'P';
    bytes[4 + 208] = 'R';
    ASSERT_TRUE(sys::os::SaveFileAtomic(folder / "Trees" / "Plant", bytes, nullptr));

    ASSERT_EQ(manager->Init(), 1);
    zeTreeDesc* first = manager->LoadTreeDefinition(L"Trees\\Plant");
    zeTreeDesc* second = manager->LoadTreeDefinition(L"Trees\\Plant");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(manager->LoadTreeDefinition(L"Trees\\Missing"), nullptr);
    // The list keeps load order, holds the same file twice as two records, and gains nothing from
    // the missing file.
    EXPECT_EQ(*manager->GetTreeDefinitions(), (std::vector<zeTreeDesc*>{first, second}));
    manager->LoadWorld(L"");
    root->Update();
    EXPECT_EQ(manager->GetTreeDefinitions()->size(), 2u);
    manager->Reset(L"");
    EXPECT_TRUE(manager->GetTreeDefinitions()->empty());

    sys::os::SetStartFolder(previousStart);
    fs::remove_all(folder);
}

TEST_F(ProceduralGardensManagerTest, StreamsFlagPassesAndTheValue) {
    ASSERT_EQ(manager->Init(), 1);
    EXPECT_EQ(manager->GetRandomStream(-1), nullptr);
    EXPECT_EQ(manager->GetRandomStream(kRandomStreamCount), nullptr);
    ASSERT_NE(manager->GetRandomStream(28), nullptr);
    // The stream gets a value first, so that finding it empty after the clear means something.
    manager->GetRandomStream(28)->push_back(5);
    manager->ClearRandomStreams();
    EXPECT_TRUE(manager->GetRandomStream(28)->empty());
    EXPECT_EQ(manager->GetBranch(0), nullptr);
    EXPECT_EQ(manager->GetBranchCount(), 0);

    EXPECT_EQ(manager->GetFlag(), 1);
    manager->SetFlag(0);
    EXPECT_EQ(manager->GetFlag(), 0);
    manager->SetFlag(7);
    // The flag is kept as 0 or 1: the 7 passed in reads back as 1.
    EXPECT_EQ(manager->GetFlag(), 1);

    EXPECT_EQ(manager->GetCurrentWind(), nullptr);
    zeIWind* const bend = manager->FindWind(kWindTreeBend);
    EXPECT_EQ(manager->SetValue(bend), 1);
    EXPECT_EQ(manager->GetValue(), bend);
    EXPECT_EQ(manager->GetCurrentWind(), bend);
    // The billboards' choice: the grass preset, or still air for anything else.
    for (const auto& [choice, wind] : {std::pair{kWindValueGrass, manager->FindWind(kWindGrass)},
                                       std::pair{kWindValueNone, static_cast<zeIWind*>(nullptr)},
                                       std::pair{7u, static_cast<zeIWind*>(nullptr)}}) {
        SCOPED_TRACE(choice);
        // Bend is made current before each choice, so a null afterwards shows that SelectWind
        // cleared it and not that nothing had been set.
        manager->SetValue(bend);
        EXPECT_EQ(manager->SelectWind(choice), 1);
        EXPECT_EQ(manager->GetValue(), wind);
    }
    // The current wind never outlives its wind: deleting it, a world load or a reset clears it.
    manager->SetValue(manager->FindWind(kWindTreeTurbulence));
    manager->DeleteWind(manager->FindWind(kWindTreeBend), 0);
    // The deleted wind was bend while turbulence is current, so the current wind must survive. The
    // next deletion hits the current one and clears it.
    EXPECT_NE(manager->GetValue(), nullptr);
    manager->DeleteWind(manager->FindWind(kWindTreeTurbulence), 0);
    EXPECT_EQ(manager->GetValue(), nullptr);
    manager->SelectWind(kWindValueGrass);
    manager->LoadWorld(L"");
    // No root update has run since the load, so the current wind is cleared by LoadWorld itself
    // and does not wait for the winds to be removed.
    EXPECT_EQ(manager->GetValue(), nullptr);
    manager->SelectWind(kWindValueGrass);
    // Grass can still be selected because the world load removes winds only at the root's next
    // update. The assertion gives the reset below something to clear.
    ASSERT_NE(manager->GetValue(), nullptr);
    manager->Reset(L"");
    EXPECT_EQ(manager->GetValue(), nullptr);
    EXPECT_EQ(manager->GetCurrentWind(), nullptr);

    // Each pass reaches the subscribers of its own bit.
    Probe probe(L"p", &log);
    for (zeEventMask mask : {ZE_EVENT_RENDER, ZE_EVENT_RENDER_SHADOW_MAP, ZE_EVENT_RENDER_OBJECT_MAP,
                             ZE_EVENT_RENDER_REFLECTION, ZE_EVENT_RENDER_REFRACTION})
        probe.Subscribe(manager, mask, mask);
    // The probe has no subscription for this bit, so it must add nothing to the log: five passes
    // follow and five entries are expected.
    manager->Dispatch(ZE_EVENT_HOUSEKEEPING);
    manager->Render(L"");
    manager->RenderShadow(0);
    manager->RenderObjectMap(nullptr);
    manager->RenderReflection(0);
    manager->RenderRefraction(0);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"p:4", L"p:1024", L"p:8388608", L"p:2048", L"p:4096"}));
}

TEST_F(ProceduralGardensManagerTest, AManagerInTheSlotStandsInForTheSingleton) {
    zeIProceduralGardensManager* own = GetProceduralGardensManager();
    // A second manager of the same class, registered in the slot while the singleton lives.
    struct StandIn : zeProceduralGardensManager {
    } standIn;
    zeServiceSlot<zeIProceduralGardensManager>::Register(&standIn);
    EXPECT_EQ(GetProceduralGardensManager(), &standIn);
    zeServiceSlot<zeIProceduralGardensManager>::Register(nullptr);
    EXPECT_EQ(GetProceduralGardensManager(), own);
}

}  // namespace
}  // namespace Zelta::testing
