// The object view's outline of the scene and what choosing an entry selects; the property panes'
// page switch and node position.
#include "editor/ObjectTree.h"

#include <gtest/gtest.h>

#include <memory>

#include "editor/PropertyPages.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneTable.h"

namespace {

using Zelta::MeshDesc;
using Zelta::SceneItem;

// A scene of descriptions (name, kind, children) and items (name, description).
class SceneFixture {
public:
    // A child is named by its position in the list of descriptions, and the fixture takes it
    // unchecked, so a test can hand over an index with no description behind it.
    struct Desc {
        std::wstring name;
        std::int32_t kind;
        std::vector<std::int32_t> children;
    };
    struct Item {
        std::wstring name;
        std::int32_t desc;
    };
    // Positions in the two lists become the numbers the tree reports: description 1 appears with
    // data 1000001, item 1 with data 1. The order in which a test writes them is therefore part of
    // its expected text.
    SceneFixture(std::vector<Desc> descs, std::vector<Item> items) {
        for (const Desc& d : descs) {
            auto* desc = new MeshDesc();
            desc->m_Name = d.name;
            desc->m_Kind = d.kind;
            desc->m_ChildList = d.children;
            scene.meshDescs.push_back(desc);
        }
        for (const Item& i : items) {
            auto* item = new SceneItem();
            item->m_Name = i.name;
            item->m_MeshDescIndex = i.desc;
            scene.items.push_back(item);
        }
        // The table holds the address of the member scene, so whatever is built from it has to be
        // used while the fixture lives.
        table.scenes[0] = &scene;
        table.count = 1;
    }
    ~SceneFixture() {
        for (MeshDesc* d : scene.meshDescs) delete d;
        for (SceneItem* i : scene.items) delete i;
        // The objects were made with new in the constructor and are deleted here; emptying the
        // lists leaves no freed pointer in the record when it is destroyed in turn.
        scene.meshDescs.clear();
        scene.items.clear();
    }
    Zelta::SceneRecord scene;
    Zelta::SceneTable table;
};

// The tree as "label(data)[children]" text.
std::wstring Text(const ObjectTreeNode& node) {
    // Works down the tree by calling itself on each child. A leaf ends without brackets, so B with
    // two items reads "B(1000001)[B #1(1) B #2(2)]" and a whole outline can be compared as one
    // string.
    std::wstring text = node.label + L"(" + std::to_wstring(node.data) + L")";
    if (node.children.empty()) return text;
    text += L"[";
    for (std::size_t i = 0; i < node.children.size(); ++i) text += (i ? L" " : L"") + Text(node.children[i]);
    return text + L"]";
}

constexpr std::int32_t kStatic = MeshDesc::kStaticMesh;

TEST(ObjectTree, ChildDescriptionsStandUnderTheirParentAndAtTheTop) {
    // A lists both B and V, yet only B is expected below it; V, a vegetation billboard, stands at
    // the top alone with its item. B shows its two items in both places. A has children, and its
    // own item "A #1" is expected nowhere.
    SceneFixture fixture({{L"A", kStatic, {1, 2}}, {L"B", kStatic, {}}, {L"V", MeshDesc::kVegetationBillboard, {}}},
                         {{L"A #1", 0}, {L"B #1", 1}, {L"B #2", 1}, {L"V #1", 2}});
    const auto tree = BuildObjectTree(&fixture.table);
    ASSERT_TRUE(tree);
    EXPECT_EQ(Text(*tree),
              L"Mesh Objects(-1)["
              L"A(1000000)[B(1000001)[B #1(1) B #2(2)]] "
              L"B(1000001)[B #1(1) B #2(2)] "
              L"V(1000002)[V #1(3)]]");
}

TEST(ObjectTree, ChildListsThatLeadBackOrOutsideAreCut) {
    // A lists B, B lists A and an index beyond the scene: each branch stops where it would repeat.
    SceneFixture fixture({{L"A", kStatic, {1}}, {L"B", kStatic, {0, 9}}}, {});
    const auto tree = BuildObjectTree(&fixture.table);
    ASSERT_TRUE(tree);
    EXPECT_EQ(Text(*tree), L"Mesh Objects(-1)[A(1000000)[B(1000001)] B(1000001)[A(1000000)]]");
}

TEST(ObjectTree, WithoutASceneTableNothingIsListedOrSelected) {
    // No table gives no tree at all, while a table without scenes still gives the root entry.
    EXPECT_FALSE(BuildObjectTree(nullptr));
    Zelta::SceneTable empty;
    EXPECT_EQ(Text(*BuildObjectTree(&empty)), L"Mesh Objects(-1)");
    int calls = 0;
    // The comma expression counts the call and then returns 0, so calls stays 0 only if the
    // selection is refused before the callback is reached.
    const SelectSceneItemFn spy = [&](std::int32_t, std::int32_t, std::int32_t) { return ++calls, 0; };
    EXPECT_FALSE(SelectObjectTreeEntry(nullptr, 1000000, spy));
    EXPECT_FALSE(SelectObjectTreeEntry(&empty, 0, spy));
    EXPECT_EQ(calls, 0);
}

TEST(ObjectTree, EntriesSelectTheirDescriptionOrItem) {
    SceneFixture fixture({{L"A", kStatic, {}}, {L"B", kStatic, {}}}, {{L"A #1", 0}, {L"B #1", 1}});
    struct Case {
        std::int32_t data;
        bool selects;
        std::array<std::int32_t, 3> call;  // item, description, part
    };
    // Data from 1000000 up means a description, passed with item -1; smaller numbers from 0 mean
    // an item, passed together with the description it uses. So 1 gives item 1 and description 1.
    // The part is -1 in each expected call.
    const Case cases[] = {
        {1000001, true, {-1, 1, -1}},
        {1000000, true, {-1, 0, -1}},
        {1, true, {1, 1, -1}},
        {0, true, {0, 0, -1}},
        {-1, false, {}},  // the root
        {2, false, {}},   // no such item
    };
    for (const Case& c : cases) {
        // Starts empty for each case, so the comparison also proves that exactly one call was
        // made.
        std::vector<std::array<std::int32_t, 3>> calls;
        const SelectSceneItemFn spy = [&](std::int32_t item, std::int32_t desc, std::int32_t part) {
            calls.push_back({item, desc, part});
            return 0;
        };
        EXPECT_EQ(SelectObjectTreeEntry(&fixture.table, c.data, spy), c.selects) << c.data;
        if (c.selects)
            EXPECT_EQ(calls, (std::vector<std::array<std::int32_t, 3>>{c.call})) << c.data;
        else
            EXPECT_TRUE(calls.empty()) << c.data;
    }
}

TEST(PropertyPageSwitch, OnlyAnotherPageHidesTheRestAndRefreshes) {
    std::vector<std::string> log;
    std::vector<std::function<void(bool)>> pages;
    for (int i = 0; i < 3; ++i)
        pages.push_back([&log, i](bool show) { log.push_back((show ? "show " : "hide ") + std::to_string(i)); });
    // The last argument is the page taken as shown at the start, which is why ShowPage(0) below
    // logs nothing.
    PropertyPageSwitch pane(
        pages, [&] { log.push_back("refresh"); }, 0);
    pane.ShowPage(0);
    EXPECT_TRUE(log.empty());
    pane.ShowPage(1);
    // The page about to be shown is hidden with the rest first, and the refresh comes last, when
    // the new page is already up.
    EXPECT_EQ(log, (std::vector<std::string>{"hide 0", "hide 1", "hide 2", "show 1", "refresh"}));
    EXPECT_EQ(pane.ShownPage(), 1);
    log.clear();
    // Three requests that must do nothing: the page already shown, one past the last index of 2,
    // and a negative one.
    pane.ShowPage(1);
    pane.ShowPage(3);
    pane.ShowPage(-1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pane.ShownPage(), 1);
}

TEST(NodePositionDisplay, ShowsWholeNumbersTowardZeroOnceTheItemsExist) {
    NodePositionDisplay node;
    node.SetPropertyValues(12.9f, -3.7f, 0.2f);  // before the grid: stored only
    EXPECT_EQ(node.Values(), (std::array<float, 3>{12.9f, -3.7f, 0.2f}));
    // 99 is none of the values set below, so a 99 left over proves that no setter wrote there. The
    // third setter is an empty function and must be skipped, not called.
    std::array<std::int16_t, 3> shown{99, 99, 99};
    node.SetItems({[&](std::int16_t v) { shown[0] = v; }, [&](std::int16_t v) { shown[1] = v; }, {}});
    node.SetPropertyValues(12.9f, -3.7f, 0.2f);
    EXPECT_EQ(shown, (std::array<std::int16_t, 3>{12, -3, 99}));  // no Z item
    struct Case {
        float value;
        std::int16_t shown;
    };
    // The fraction is cut, so -0.9 gives 0 and not -1. Values beyond 16 bits stop at the limits
    // 32767 and -32768, and a NaN, which has no whole number, shows as 0.
    const Case cases[] = {{0.2f, 0}, {-0.9f, 0}, {40000.5f, 32767}, {-1e9f, -32768}, {std::nanf(""), 0}};
    for (const Case& c : cases) EXPECT_EQ(NodePositionDisplay::Shown(c.value), c.shown) << c.value;
}

}  // namespace
