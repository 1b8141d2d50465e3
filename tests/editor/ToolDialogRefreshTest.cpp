// The order in which the frame re-initialises its tool dialogs after a scene change.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "editor/PaneTable.h"
#include "editor/ToolDialogRefresh.h"

namespace {

// Registers callbacks under dialog captions and checks the order in which one Run calls them.
// Dialogs follow a fixed order of the refresh's own, whatever the order of registration; library
// panes come next, as they were added, and the object tree last. Each callback writes its name to
// a log, which is compared as a whole, so a missing or repeated call fails too.
TEST(ToolDialogRefresh, ToolDialogsThenLibrariesThenTheObjectTree) {
    std::vector<std::wstring> log;
    ToolDialogRefresh refresh;
    // Set in the pane table's creation order, shuffled: the refresh keeps its own order.
    std::vector<std::wstring> captions;
    for (const PaneSpec& pane : ToolPanes())
        if (pane.dialogClass) captions.push_back(pane.caption);
    // The two library pages are added by hand, as captions of their own beside the dialogs taken
    // from the pane table.
    captions.push_back(kJointLibraryPage);
    captions.push_back(kAnimationLibraryPage);
    // The fixed seed gives the same shuffle on each run of one build, so a failure can be
    // repeated.
    std::shuffle(captions.begin(), captions.end(), std::mt19937(7));
    // The caption is captured by value because the loop's reference is gone by the time Run calls
    // back.
    for (const std::wstring& caption : captions) refresh.SetToolDialog(caption, [&log, caption] { log.push_back(caption); });
    refresh.SetObjectTree([&log] { log.push_back(L"object tree"); });
    refresh.AddLibraryPane([&log] { log.push_back(L"Tree Library"); });
    refresh.AddLibraryPane([&log] { log.push_back(L"Flat Rides"); });

    EXPECT_EQ(refresh.Run(), 1);
    const std::vector<std::wstring> expected{
        L"Track",           L"Particle",           L"Node",           L"Support",
        L"Environment",     L"Texture",            L"Audio",          L"Water",
        L"Mesh",            L"Station",            L"Train Old",      L"Architectural",
        L"Material Editor", L"Scenery Builder",    L"Light",          L"Path Library",
        L"Path Properties", L"Path Objects",       L"Joint Library",  L"Joint Library page",
        L"Animation Library", L"Animation Library page", L"Maps",     L"Textures",
        L"Terrain Forming", L"Terrain Properties", L"Animation Editor", L"Modify Pivot Point",
        L"Tree Library",    L"Flat Rides",         L"object tree"};
    EXPECT_EQ(log, expected);
}

TEST(ToolDialogRefresh, DialogsNotYetThereAreSkipped) {
    std::vector<std::wstring> log;
    ToolDialogRefresh refresh;
    refresh.SetToolDialog(L"Node", [&log] { log.push_back(L"Node"); });
    refresh.SetToolDialog(L"Track", [&log] { log.push_back(L"Track"); });
    EXPECT_EQ(refresh.Run(), 1);
    // Registered as Node, then Track, yet run the other way round; captions with no callback leave
    // no gap.
    EXPECT_EQ(log, (std::vector<std::wstring>{L"Track", L"Node"}));
}

}  // namespace
