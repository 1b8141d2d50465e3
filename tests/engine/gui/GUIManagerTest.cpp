/*
 * Drives the GUI manager on a recording device and checks its lists, counters, queues and frame
 * passes. Objects are made and found by name in one list per kind; a call with the deferred flag
 * set leaves its work in the root's queues until root->Update. Events go from the manager to Probe
 * subscribers, which write them to the fixture's log, and a new subscription needs a housekeeping
 * dispatch before it takes effect. Reports are read back through Errors, and sink.Clear drops
 * those of earlier steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GUIFixture.h"
#include "engine/core/Creator.h"
#include "engine/core/EventBits.h"
#include "engine/core/ZeltaPlatform.h"
#include "engine/gui/Button.h"
#include "engine/gui/Font.h"
#include "engine/gui/Picture.h"
#include "sys/gfx/RecordingDevice.h"

namespace Zelta::testing {
namespace {

using GUI::zeGUIManager;
using Picture = NamedWidget<GUI::zeIPicture>;

class GUIManagerTest : public GUITest {};

TEST_F(GUIManagerTest, ANameInUseGivesTheObjectItHasAndIsCountedAllTheSame) {
    GUI::zeIPicture* first = gui->CreatePicture(L"Logo", L"Logo Material", 0, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(gui->CreatePicture(L"Logo", L"Other Material", 0, nullptr), first);
    EXPECT_EQ(gui->GetList(zeGUIManager::kPictures).size(), 1u);
    // The total counts successful calls and not objects: the second call adds to it although the
    // list still holds one picture.
    EXPECT_EQ(gui->GetStatistics()->picturesTotal, 2);
    EXPECT_EQ(gui->FindPicture(L"Logo"), first);
}

TEST_F(GUIManagerTest, FindingComparesNamesExactly) {
    GUI::zeIFont* font = gui->CreateFont(L"Score Text", L"0", L"M", L"D", 0, 1, 10, 1, 0, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(gui->FindFont(L"Score Text"), font);
    EXPECT_EQ(gui->FindFont(L"score text"), nullptr);
    // Each kind has a list of its own, so the font's name is unknown among the pictures.
    EXPECT_EQ(gui->FindPicture(L"Score Text"), nullptr);  // another kind's list
}

TEST_F(GUIManagerTest, TheControlsAreRegisteredAndAnUnknownClassGivesNullAndItsMessage) {
    EXPECT_NE(gui->CreateButton(L"Play", 0, nullptr), nullptr);
    EXPECT_NE(gui->CreateRadioButton(L"Choice", 0, nullptr), nullptr);
    EXPECT_NE(gui->CreateList(L"Items", 0, nullptr), nullptr);
    EXPECT_NE(gui->CreateSlider(L"Volume", 100, 0, 0, nullptr), nullptr);
    EXPECT_TRUE(Errors().empty());
    GUI::zeDescButton record(L"Odd");
    // The record is a valid descriptor, so the unregistered class name is the one cause of the
    // null and the message.
    EXPECT_EQ(root->CreateProcess(L"zeNothing", &record), nullptr);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Creator Class Not Found In EntityFactory.Create"});
}

TEST_F(GUIManagerTest, TheRadarIsMadeListedAndFoundByItsName) {
    GUI::zeIRadar* radar = gui->CreateRadar(L"Radar", L"Radar Material", L"Radar Blip Material", L"", 0, nullptr);
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(gui->FindRadar(L"Radar"), radar);
    EXPECT_EQ(gui->GetList(zeGUIManager::kRadars).size(), 1u);
    // The 0 asks for deletion at once, so the radar leaves its list without an update of the root.
    EXPECT_EQ(gui->DestroyRadar(radar, 0), 1);
    EXPECT_EQ(gui->FindRadar(L"Radar"), nullptr);
}

TEST_F(GUIManagerTest, ResetEmptiesTheListsButKeepsTheTotals) {
    gui->CreatePicture(L"A", L"M", 0, nullptr);
    gui->CreateFont(L"B", L"t", L"M", L"D", 0, 1, 10, 1, 0, nullptr);
    WritePage("P.xml", "");
    // This menu file names no startup page; the page passed to CreateMenu serves instead.
    Write("Menu.xml", "<Menu><PageList><Page filename=\"P.xml\"/></PageList></Menu>");
    GUI::zeIMenu* menu = gui->CreateMenu(L"Menu", L"Menu.xml", L"P.xml", 0, nullptr);
    ASSERT_NE(menu, nullptr);
    // One update makes the menu the current one, which gives Reset a pointer to clear.
    menu->Update();
    ASSERT_EQ(gui->GetCurrentMenu(), menu);

    gui->Reset(nullptr);
    for (int kind = 0; kind < zeGUIManager::kListCount; ++kind)
        EXPECT_TRUE(gui->GetList(static_cast<zeGUIManager::ListKind>(kind)).empty()) << kind;
    EXPECT_EQ(gui->GetCurrentMenu(), nullptr);
    EXPECT_EQ(gui->GetStatistics()->picturesTotal, 1);
    // The creators stay.
    EXPECT_NE(gui->CreatePicture(L"A", L"M", 0, nullptr), nullptr);
}

TEST_F(GUIManagerTest, LoadWorldQueuesOnlyTheCurrentWorldsObjectsForTheNextUpdate) {
    // A picture belongs to the world whose name is set when it is created, so the name changes
    // between the two. LoadWorld then finds Menu World current and queues the second picture
    // alone.
    root->SetWorldName(L"Park");
    GUI::zeIPicture* park = gui->CreatePicture(L"Park Sign", L"M", 0, nullptr);
    root->SetWorldName(L"Menu World");
    GUI::zeIPicture* menu = gui->CreatePicture(L"Menu Sign", L"M", 0, nullptr);

    EXPECT_EQ(gui->LoadWorld(nullptr), 1);
    EXPECT_EQ(gui->GetList(zeGUIManager::kPictures).size(), 2u);  // deferred: nothing yet
    root->Update();
    EXPECT_EQ(gui->FindPicture(L"Park Sign"), park);
    EXPECT_EQ(gui->FindPicture(L"Menu Sign"), nullptr);
    EXPECT_EQ(gui->GetList(zeGUIManager::kPictures).size(), 1u);
    (void)menu;
}

TEST_F(GUIManagerTest, DestroyingWhatIsNotListedFailsWithTheBox) {
    GUI::zeIPicture* picture = gui->CreatePicture(L"A", L"M", 0, nullptr);
    EXPECT_EQ(gui->DestroyPicture(picture, 0), 1);
    EXPECT_EQ(gui->GetStatistics()->picturesTotal, 0);
    sink.Clear();
    // Made with new and not through the manager, so it is in no list. The failed call leaves the
    // total at 0 instead of taking it to -1, and leaves the object to the test, which deletes it.
    Picture* outsider = new Picture(std::make_unique<GUI::zeDescPicture>(L"Outsider", L"M").get());
    EXPECT_EQ(gui->DestroyPicture(outsider, 0), 0);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Unable to find process to delete.  This could happen if an "
                                                  L"object is deleted that was in the delete que"});
    EXPECT_EQ(gui->GetStatistics()->picturesTotal, 0);
    delete outsider;
}

TEST_F(GUIManagerTest, DeferredCreationKeepsACopyOfItsDescriptor) {
    WritePage("P.xml", "");
    Write("Menu.xml", "<Menu><PageList><Page filename=\"P.xml\"/></PageList></Menu>");
    // The strings made for this call are gone when it ends, while the menu is made later, in
    // root->Update. File name and start page come out right because the queued request holds its
    // own copy.
    EXPECT_EQ(gui->CreateMenu(L"Menu", L"Menu.xml", L"P.xml", 1, nullptr), nullptr);
    EXPECT_EQ(gui->FindMenu(L"Menu"), nullptr);
    root->Update();
    auto* menu = dynamic_cast<GUI::zeMenu*>(gui->FindMenu(L"Menu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetFileName(), L"Menu.xml");
    ASSERT_NE(menu->GetCurrentPage(), nullptr);
    EXPECT_EQ(menu->GetCurrentPage()->GetFileName(), L"P.xml");
}

TEST_F(GUIManagerTest, TheGUIPassIsDispatchedForTheEyeBeingDrawn) {
    Probe probe(L"widget", &log);
    probe.Subscribe(gui, ZE_EVENT_RENDER_NO_DEPTH, ZE_EVENT_RENDER_NO_DEPTH);
    probe.Subscribe(gui, ZE_EVENT_RENDER_NO_DEPTH_SECOND_EYE, ZE_EVENT_RENDER_NO_DEPTH_SECOND_EYE);
    // Without this dispatch the subscriptions would not yet be in effect and the log would miss
    // the passes.
    gui->Dispatch(ZE_EVENT_HOUSEKEEPING);
    root->SetStereoEye(1);
    gui->RenderGUI(0);
    root->SetStereoEye(2);
    gui->RenderGUI(0);
    // The logged numbers are the two event bits: 2 to the power of 19 for the first eye, 2 to the
    // power of 22 for the second.
    EXPECT_EQ(log, (std::vector<std::wstring>{L"widget:524288", L"widget:4194304"}));
}

TEST_F(GUIManagerTest, UpdateAndRenderPassTheFrameOnToTheHub) {
    Probe probe(L"menu", &log);
    probe.Subscribe(gui, ZE_EVENT_UPDATE, ZE_EVENT_UPDATE);
    probe.Subscribe(gui, ZE_EVENT_RENDER, ZE_EVENT_RENDER);
    gui->Update(nullptr);  // housekeeping first: the subscriptions take effect and run
    gui->Render(nullptr);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"menu:2", L"menu:4"}));
}

TEST_F(GUIManagerTest, TheHostsGUIPassRunsOncePerEyeInASceneOfItsOwn) {
    Probe probe(L"pass", &log);
    // The third argument is the number the probe logs, here 1 for the first eye's pass and 2 for
    // the second's.
    probe.Subscribe(gui, ZE_EVENT_RENDER_NO_DEPTH, 1);
    probe.Subscribe(gui, ZE_EVENT_RENDER_NO_DEPTH_SECOND_EYE, 2);
    gui->Dispatch(ZE_EVENT_HOUSEKEEPING);

    struct Case {
        std::uint8_t stereo;
        std::vector<std::wstring> passes;
    };
    // Without stereo pass:1 stands alone; with it both passes follow in order. In either case the
    // device's calls begin with BeginScene and end with EndScene, and the eye is 1 afterwards.
    for (const Case& c : {Case{0, {L"pass:1"}}, Case{1, {L"pass:1", L"pass:2"}}}) {
        SCOPED_TRACE(c.stereo);
        log.clear();
        device->ClearLog();
        device->logCalls = true;
        root->SetStereoEnabled(c.stereo);
        EXPECT_EQ(GUI::RenderGUIPass(), 1);
        EXPECT_EQ(log, c.passes);
        // Stops the test when nothing was recorded, since front and back need a list that is not
        // empty.
        ASSERT_GE(device->calls.size(), 2u);
        EXPECT_EQ(device->calls.front(), "BeginScene");
        EXPECT_EQ(device->calls.back(), "EndScene");
        EXPECT_EQ(root->GetStereoEye(), 1);
    }
    root->SetStereoEnabled(0);
}

TEST_F(GUIManagerTest, TheStatisticsPageShowsTheEightCounters) {
    gui->CreatePicture(L"A", L"M", 0, nullptr);
    // Reset takes the render calls from 7 back to 0 but leaves the pictures' total at 1, as the
    // lines below show.
    gui->GetStatistics()->pictureRenderCalls = 7;
    gui->GetStatistics()->Reset();
    const std::vector<zeStatisticsLine> lines = gui->GetStatistics()->FormatLines();
    const std::vector<std::wstring> texts{L"Pictures Total: 1",
                                          L"Picture Instances Total: 0",
                                          L"Pictures Rendered : 0",
                                          L"Picture Instances Rendered: 0",
                                          L"Picture Render Calls: 0",
                                          L"Picture Triangles Rendered: 0",
                                          L"Picture Rays Collided: 0",
                                          L"Picture Intersect Ray Triangle Tests: 0"};
    ASSERT_EQ(lines.size(), texts.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, texts[i]);
        EXPECT_EQ(lines[i].x, 10);
        // Lines are 20 apart, so the eight run from y 260 to 400.
        EXPECT_EQ(lines[i].y, 260 + 20 * static_cast<int>(i));
    }
    EXPECT_EQ(gui->GetStatistics()->Render(), 1);
}

TEST_F(GUIManagerTest, AClassWithoutDescriptorIsReportedAndDropped) {
    struct Case {
        const char* name;
        // The lambdas capture nothing and so convert to a plain function pointer, which lets two
        // different creator types share one loop.
        zeIProcess* (*create)();
    };
    for (const Case& c : {Case{"page", [] { return zeProcessCreator<GUI::zePage>().Create(nullptr); }},
                          Case{"menu", [] { return zeProcessCreator<GUI::zeMenu>().Create(nullptr); }}}) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        // With a null descriptor the creator gives null and one report, not a half-made object.
        EXPECT_EQ(c.create(), nullptr);
        EXPECT_EQ(Errors(), std::vector<std::wstring>{L"StopWatch constructor error"});
    }
}

// A deletion queued before the manager empties its lists at once is dropped with them: it would
// otherwise look for an object already deleted, in a list that is gone after a shut-down.
TEST_F(GUIManagerTest, EmptyingTheListsDropsTheirQueuedRequests) {
    for (const bool shutDown : {false, true}) {
        SCOPED_TRACE(shutDown ? "shut down" : "reset");
        // A shut-down leaves no manager, so a round that follows one has to make it anew.
        if (!zeGUIManager::PeekInstance()) {
            gui = zeGUIManager::GetInstance();
            gui->Init();
        }
        // Logo is now in its list and in the delete queue at once, so emptying the lists deletes
        // an object that the queue still names. Later exists as a request alone.
        EXPECT_EQ(gui->DestroyPicture(gui->CreatePicture(L"Logo", L"M", 0, nullptr), 1), 1);
        EXPECT_EQ(gui->CreatePicture(L"Later", L"M", 1, nullptr), nullptr);  // queued creation
        if (shutDown)
            gui->Shutdown();
        else
            gui->Reset(nullptr);
        EXPECT_EQ(root->GetDeleteQueueSize(), 0u);
        EXPECT_EQ(root->GetCreateQueueSize(), shutDown ? 0u : 1u);  // a reset keeps what is to come
        // Run by hand, an entry left in the queue would now look for Logo, and the check for
        // errors at the end of the round would show it.
        root->ProcessDeleteQueue();
        // After a shut-down gui no longer points to a living manager, so it is used here in the
        // reset round alone.
        if (!shutDown) {
            root->Update();
            EXPECT_NE(gui->FindPicture(L"Later"), nullptr);
        }
        EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
    }
}

TEST_F(GUIManagerTest, TheManagerIsTheGUIServiceWhileItLives) {
    EXPECT_EQ(GUI::GetGUIManager(), gui);
    // With no current menu there is no page, and the file name is empty.
    EXPECT_EQ(gui->GetCurrentPageFile(), L"");
    // TearDown asks PeekInstance and not this pointer, so it finds null and does not shut the
    // manager down a second time.
    gui->Shutdown();
    EXPECT_EQ(GUI::GetGUIManager(), nullptr);
    EXPECT_EQ(zeGUIManager::PeekInstance(), nullptr);
}

}  // namespace
}  // namespace Zelta::testing
