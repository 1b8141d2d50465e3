#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/DescWorld.h"
#include "engine/core/ProcessList.h"

namespace Zelta::testing {
namespace {

class ProcessListTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Root::GetInstance()->Initialise();
    }
    // A named process of the test's own, never listed by the root.
    zeProcess* Named(const std::wstring& name) {
        const zeDescWorld record(name);
        owned.push_back(std::make_unique<zeProcess>(&record));
        return owned.back().get();
    }
    // What a walk of the list finds: the first process in order whose name is `name` now.
    static zeIProcess* Walk(const zeProcessList& list, const std::wstring& name) {
        for (zeIProcess* process : list)
            if (process && process->GetName() == name) return process;
        return nullptr;
    }
    std::vector<std::unique_ptr<zeProcess>> owned;
};

// Every change a registry sees, in a long seeded mix, with names shared between processes: after
// each, the list finds what a walk of it finds.
TEST_F(ProcessListTest, FindsWhatAWalkFindsThroughEveryKindOfChange) {
    const std::vector<std::wstring> names{L"", L"Spline", L"Loft", L"Loft 2", L"Track Piece 7 Segement 0"};
    std::vector<zeProcess*> pool;
    for (int i = 0; i < 12; ++i) pool.push_back(Named(names[static_cast<std::size_t>(i) % names.size()]));
    std::minstd_rand random(7);
    auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };

    zeProcessList list;
    list.Find(L"Loft");  // indexed from the start, so that every change below keeps the index
    for (int step = 0; step < 3000; ++step) {
        zeProcess* process = pool[pick(pool.size())];
        const std::size_t at = list.empty() ? 0 : pick(list.size());
        switch (pick(9)) {
            case 0:
            case 1: list.push_back(process); break;
            case 2: list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), process); break;
            case 3:
                if (!list.empty()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 4:
                if (!list.empty()) list.Set(at, pick(3) == 0 ? nullptr : process);
                break;
            case 5: list.Remove(pick(4) == 0 ? nullptr : process); break;
            case 6: process->SetName(names[pick(names.size())]); break;
            case 7: {
                // A copy searched on its own, then taken back.
                zeProcessList copy(list);
                copy.push_back(process);
                EXPECT_EQ(copy.Find(process->GetName()), Walk(copy, process->GetName())) << step;
                copy.pop_back();
                list = std::move(copy);
                break;
            }
            default:
                if (pick(40) == 0) list.clear();
                break;
        }
        for (const std::wstring& name : names) ASSERT_EQ(list.Find(name), Walk(list, name)) << "step " << step;
        ASSERT_EQ(list.Find(L"nobody"), nullptr);
    }
}

// A registry empties a slot after deleting the process in it, or erases one whose process went
// first: the index lets the slot go by the name it was listed under, without asking the process.
TEST_F(ProcessListTest, SlotsGoAfterTheirProcessesWithoutAskingThem) {
    zeProcessList list;
    auto* first = new zeProcess();
    first->SetName(L"First");
    auto* second = new zeProcess();
    second->SetName(L"Second");
    zeProcess* third = Named(L"First");
    list.push_back(first);
    list.push_back(second);
    list.push_back(third);
    EXPECT_EQ(list.Find(L"First"), first);
    delete first;
    list.Set(0, nullptr);
    delete second;
    list.erase(list.begin() + 1);
    list.Remove(nullptr);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.Find(L"First"), third);
    EXPECT_EQ(list.Find(L"Second"), nullptr);
}

}  // namespace
}  // namespace Zelta::testing
