/*
 * Writes small menu and page XML files, builds a GUI::zeMenu from them and checks how it picks,
 * switches, updates, draws and deletes its pages. Most tests get their menu from Make and look
 * pages up again by file name through Page. Time moves only when a test sets it: Step sets the
 * frame time and then updates the menu, so fades and delays can be counted in updates. The menu
 * becomes the GUI manager's current menu during an update, so tests that go through the manager
 * update once first.
 */
#include <gtest/gtest.h>

#include "GUIFixture.h"
#include "engine/core/EventBits.h"

namespace Zelta::testing {
namespace {

using GUI::zeMenu;
using GUI::zePage;

class MenuTest : public GUITest {
protected:
    // Overwrites Menu.xml on each call and returns a pointer that the GUI manager owns. The
    // startup argument goes into the menu's descriptor, separate from the startup attribute inside
    // the file.
    zeMenu* Make(const std::string& text, const std::wstring& startup = L"") {
        Write("Menu.xml", text);
        return dynamic_cast<zeMenu*>(gui->CreateMenu(L"Menu", L"Menu.xml", startup, 0, nullptr));
    }
    static zePage* Page(zeMenu* menu, const wchar_t* name) { return dynamic_cast<zePage*>(menu->FindPage(name)); }
    // One update at a frame time far above the clamp.
    void Step(zeMenu* menu) {
        // The frame time has to be set before the update that reads it. Half a second is far more
        // than one update may count, so each Step advances fades and delays by the same
        // 0.033333335.
        Frame(0.5);
        menu->Update();
    }
};

TEST_F(MenuTest, PageListChildrenOfAnyNameMakePagesNamedByTheirFile) {
    WritePage("A.xml", "");
    WritePage("B.xml", "");
    // The second entry is an Item rather than a Page and an XML comment stands between the two,
    // yet exactly two pages must result: the element's name is not looked at and the comment is
    // passed over.
    zeMenu* menu = Make("<Menu><Description><Pages startup=\"B.xml\"/><Entities startup=\"x\"/></Description>"
                        "<PageList><Page filename=\"A.xml\"/><!-- c --><Item filename=\"B.xml\"/></PageList>"
                        "<EntityList><Music filename=\"menu.wav\"/></EntityList></Menu>");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetRootName(), L"Menu");
    ASSERT_EQ(menu->GetPages().size(), 2u);
    EXPECT_EQ(menu->GetPages()[0]->GetName(), L"A.xml");
    EXPECT_EQ(menu->GetPages()[1]->GetName(), L"B.xml");
    // B.xml is second in the list, so its being current comes from the startup attribute and not
    // from its position.
    EXPECT_EQ(menu->GetCurrentPage(), Page(menu, L"B.xml"));
    EXPECT_EQ(menu->GetStartupPage(), L"B.xml");
    EXPECT_EQ(menu->m_StartupEntity, L"x");
    EXPECT_EQ(menu->GetEntities().size(), 1u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(MenuTest, ADescriptorStartupPageWins) {
    WritePage("A.xml", "");
    WritePage("B.xml", "");
    // The file asks for B.xml and the descriptor for A.xml, so the current page tells which of the
    // two was followed.
    zeMenu* menu = Make("<Menu><Description><Pages startup=\"B.xml\"/></Description>"
                        "<PageList><Page filename=\"A.xml\"/><Page filename=\"B.xml\"/></PageList></Menu>",
                        L"A.xml");
    EXPECT_EQ(menu->GetCurrentPage(), Page(menu, L"A.xml"));
}

TEST_F(MenuTest, AChangeWaitsForAPendingOneAndForTheFadeIn) {
    WritePage("A.xml", "<Transition in=\"fade\" out=\"none\"/>");
    WritePage("B.xml", "");
    WritePage("C.xml", "");
    zeMenu* menu = Make("<Menu><PageList><Page filename=\"A.xml\"/><Page filename=\"B.xml\"/>"
                        "<Page filename=\"C.xml\"/></PageList></Menu>",
                        L"A.xml");
    zePage* a = Page(menu, L"A.xml");
    // Puts A.xml halfway through its fade-in. A request made in this state is dropped, not kept
    // for later, which is why the same call is repeated once the fade is at 1.
    a->SetFade(0.5f);
    menu->ChangePage(Page(menu, L"B.xml"), 0.0f);
    EXPECT_EQ(menu->GetPendingPage(), nullptr);  // still fading in
    a->SetFade(1.0f);
    menu->ChangePage(Page(menu, L"B.xml"), 0.0f);
    EXPECT_EQ(menu->GetPendingPage(), Page(menu, L"B.xml"));
    menu->ChangePage(Page(menu, L"C.xml"), 0.0f);
    EXPECT_EQ(menu->GetPendingPage(), Page(menu, L"B.xml"));  // one at a time
    // A.xml has no fade-out and the delay is 0, so a single update completes the switch.
    Step(menu);
    EXPECT_EQ(menu->GetCurrentPage(), Page(menu, L"B.xml"));
    // A null page clears the current page at once.
    menu->ChangePage(nullptr, 0.0f);
    EXPECT_EQ(menu->GetCurrentPage(), nullptr);
}

TEST_F(MenuTest, AFadeOutTakesThirtyClampedUpdatesAndSwitchesInTheLast) {
    WritePage("A.xml", "<Transition in=\"none\" out=\"fade\"/>");
    WritePage("B.xml", "<Transition in=\"fade\" out=\"none\"/>");
    zeMenu* menu = Make("<Menu><PageList><Page filename=\"A.xml\"/><Page filename=\"B.xml\"/></PageList></Menu>",
                        L"A.xml");
    zePage* a = Page(menu, L"A.xml");
    zePage* b = Page(menu, L"B.xml");
    Step(menu);  // shown once
    menu->ChangePage(b, 0.0f);
    float fade = 1.0f;
    int updates = 0;
    // The switch takes place inside an update, so the loop runs until the current page is no
    // longer A.xml. The limit of 40 ends the test if the switch never comes.
    while (menu->GetCurrentPage() == a) {
        ASSERT_LT(updates, 40);
        Step(menu);
        ++updates;
        // Repeats the menu's own float subtraction, which is what allows an exact comparison.
        // After 29 steps about 0.0333 is left, and the 30th uses it up; that last value is not
        // compared here but checked as 0 after the loop.
        fade -= 0.033333335f;
        if (fade > 0.0f) {
            EXPECT_EQ(a->GetFade(), fade);
        }
    }
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(a->GetFade(), 0.0f);
    // The update that ends A.xml's fade-out only makes B.xml current. B.xml gains its first
    // 0.033333335 in the following update.
    EXPECT_EQ(b->GetFade(), 0.0f);  // fades in from here
    Step(menu);
    EXPECT_EQ(b->GetFade(), 0.033333335f);
}

TEST_F(MenuTest, ADelayCountsClampedFrameTime) {
    WritePage("A.xml", "");
    WritePage("B.xml", "");
    zeMenu* menu = Make("<Menu><PageList><Page filename=\"A.xml\"/><Page filename=\"B.xml\"/></PageList></Menu>",
                        L"A.xml");
    // Three clamped steps of 0.033333335 just reach 0.1, so the switch falls in the third update.
    // Counting the raw 0.5 would switch in the first.
    menu->ChangePage(Page(menu, L"B.xml"), 0.1f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(menu->GetCurrentPage(), Page(menu, L"A.xml")) << i;
        Step(menu);
    }
    EXPECT_EQ(menu->GetCurrentPage(), Page(menu, L"B.xml"));
}

TEST_F(MenuTest, PausedMenusAndPagesThatRunWhenNotCurrent) {
    WritePage("Current.xml", "");
    WritePage("Ticking.xml", "<AlwaysTick value=\"true\"/>");
    WritePage("Drawn.xml", "<AlwaysRender value=\"true\"/>");
    WritePage("Idle.xml", "");
    zeMenu* menu = Make("<Menu><PageList><Page filename=\"Current.xml\"/><Page filename=\"Ticking.xml\"/>"
                        "<Page filename=\"Drawn.xml\"/><Page filename=\"Idle.xml\"/></PageList></Menu>",
                        L"Current.xml");
    std::vector<std::wstring> renders;
    std::vector<std::unique_ptr<Probe>> probes;
    for (const wchar_t* name : {L"Current.xml", L"Ticking.xml", L"Drawn.xml", L"Idle.xml"}) {
        // All four probes write to the same list, so it shows both which pages were drawn and in
        // which order. The 4 passed to Subscribe is the number that comes back in entries such as
        // Current.xml:4.
        probes.push_back(std::make_unique<Probe>(name, &renders));
        probes.back()->Subscribe(Page(menu, name), ZE_EVENT_RENDER, 4);
        Page(menu, name)->Dispatch(ZE_EVENT_HOUSEKEEPING);
    }

    // A paused menu still accepts Update and Render, but it does not become the manager's current
    // menu, draws nothing and leaves even its current page without preloading.
    menu->SetPaused(1);
    menu->Update();
    menu->Render();
    EXPECT_EQ(gui->GetCurrentMenu(), nullptr);
    EXPECT_TRUE(renders.empty());
    EXPECT_EQ(Page(menu, L"Current.xml")->IsPreloaded(), 0);

    menu->SetPaused(0);
    menu->Update();
    menu->Render();
    EXPECT_EQ(gui->GetCurrentMenu(), menu);
    // IsPreloaded serves as the sign that a page was updated. Ticking.xml is updated but not
    // drawn, Drawn.xml is drawn but not updated, the current page gets both and Idle.xml neither.
    EXPECT_EQ(renders, (std::vector<std::wstring>{L"Current.xml:4", L"Drawn.xml:4"}));
    EXPECT_EQ(Page(menu, L"Current.xml")->IsPreloaded(), 1);
    EXPECT_EQ(Page(menu, L"Ticking.xml")->IsPreloaded(), 1);
    EXPECT_EQ(Page(menu, L"Drawn.xml")->IsPreloaded(), 0);
    EXPECT_EQ(Page(menu, L"Idle.xml")->IsPreloaded(), 0);
    EXPECT_EQ(gui->GetCurrentPageFile(), L"Current.xml");

    // A hidden page is neither updated nor drawn.
    renders.clear();
    Page(menu, L"Drawn.xml")->SetVisible(0);
    menu->Render();
    EXPECT_EQ(renders, std::vector<std::wstring>{L"Current.xml:4"});
}

TEST_F(MenuTest, BadFilesGiveAnEmptyMenu) {
    Write("NoRoot.xml", "  ");
    Write("Comment.xml", "<!-- only -->");
    Write("Broken.xml", "<Menu><PageList>");
    WritePage("A.xml", "");
    Write("Skips.xml", "<Menu><Description><Pages/></Description><PageList><Page/><Page filename=\"A.xml\"/>"
                       "</PageList></Menu>");
    struct Case {
        const wchar_t* file;
        std::size_t pages;
        std::vector<std::wstring> errors;
    };
    // A file holding only a comment loads without an error but has no root, so it gives no pages.
    // Skips.xml loses just the faulty elements: each is reported, and the valid A.xml after them
    // is still listed.
    const std::vector<Case> cases{
        {L"Missing.xml", 0, {L"Could not load xml menu file.\n"}},
        {L"NoRoot.xml", 0, {L"Could not load xml menu file.\n"}},  // empty: TinyXML refuses it
        {L"Comment.xml", 0, {}},
        {L"Broken.xml", 0, {L"Could not load xml menu file.\n"}},
        {L"Skips.xml", 1,
         {L"Element Pages without its startup attribute skipped in Skips.xml.",
          L"Element Page without its filename attribute skipped in Skips.xml."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.file)));
        sink.Clear();
        // The menu is built straight from a descriptor instead of through the manager, so it is
        // destroyed at the end of each round.
        GUI::zeDescMenu descriptor(c.file, c.file, L"");
        zeMenu menu(&descriptor);
        EXPECT_EQ(menu.GetPages().size(), c.pages);
        // This holds for Skips.xml too, although it has one page: being first in the list does not
        // make a page current.
        EXPECT_EQ(menu.GetCurrentPage(), nullptr);
        EXPECT_EQ(Errors(), c.errors);
        EXPECT_EQ(menu.Update(), 1);
        EXPECT_EQ(menu.Render(), 1);
    }
}

TEST_F(MenuTest, TheGamesPageRequestMakesAndShowsThePage) {
    WritePage("A.xml", "");
    WritePage("Extra.xml", "");
    zeMenu* menu = Make("<Menu><PageList><Page filename=\"A.xml\"/></PageList></Menu>", L"A.xml");
    // ShowPage acts on the manager's current menu, and this update is what makes the menu current.
    menu->Update();
    EXPECT_EQ(gui->ShowPage(L"Extra.xml", 0.0f), 1);
    Step(menu);
    EXPECT_EQ(gui->GetCurrentPageFile(), L"Extra.xml");
    // Extra.xml is not in the menu's list, so the request itself added it: one page before, two
    // after.
    EXPECT_EQ(menu->GetPages().size(), 2u);
}

// A queued page deletion outlived by neither its page nor its list: the menu takes the requests
// along, whether it goes before the queue runs or from the same run. Without that the run looks
// for the page in the freed list and deletes it twice.
TEST_F(MenuTest, QueuedPageDeletionsGoWithTheirMenu) {
    WritePage("A.xml", "");
    WritePage("B.xml", "");
    struct Case {
        const char* name;
        bool menuFromQueue;  // the menu's own deletion queued ahead of the page's
    };
    for (const Case& c : {Case{"menu at once", false}, Case{"menu from the same run", true}}) {
        SCOPED_TRACE(c.name);
        zeMenu* menu = Make("<Menu><PageList><Page filename=\"A.xml\"/><Page filename=\"B.xml\"/></PageList></Menu>",
                            L"A.xml");
        menu->Update();
        ASSERT_EQ(gui->GetCurrentMenu(), menu);
        if (c.menuFromQueue) {
            // A second argument of 1 queues the deletion, 0 carries it out at once. Queued here,
            // the menu is deleted first in the run, and the page's request behind it must not be
            // acted on any more.
            EXPECT_EQ(gui->DestroyMenu(menu, 1), 1);
        }
        EXPECT_EQ(menu->DestroyPage(Page(menu, L"B.xml"), 1), 1);
        if (!c.menuFromQueue) {
            EXPECT_EQ(gui->DestroyMenu(menu, 0), 1);
        }
        root->ProcessDeleteQueue();
        EXPECT_EQ(root->GetDeleteQueueSize(), 0u);
        EXPECT_EQ(gui->GetCurrentMenu(), nullptr);
        EXPECT_TRUE(gui->GetList(GUI::zeGUIManager::kMenus).empty());
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(MenuTest, APageQueuedForDeletionStopsBeingShown) {
    WritePage("A.xml", "");
    WritePage("B.xml", "");
    zeMenu* menu = Make("<Menu><PageList><Page filename=\"A.xml\"/><Page filename=\"B.xml\"/></PageList></Menu>",
                        L"A.xml");
    // With A.xml current and B.xml pending, the two deletions cover both pointers the menu keeps
    // to its pages.
    menu->ChangePage(Page(menu, L"B.xml"), 0.0f);
    ASSERT_NE(menu->GetPendingPage(), nullptr);
    EXPECT_EQ(menu->DestroyPage(Page(menu, L"B.xml"), 1), 1);
    EXPECT_EQ(menu->DestroyPage(Page(menu, L"A.xml"), 1), 1);
    // Both pointers are already null before the queue runs, so an update or render in between
    // cannot reach a page that is about to be deleted.
    EXPECT_EQ(menu->GetCurrentPage(), nullptr);
    EXPECT_EQ(menu->GetPendingPage(), nullptr);
    root->ProcessDeleteQueue();
    EXPECT_TRUE(menu->GetPages().empty());
    Step(menu);
    EXPECT_EQ(menu->Render(), 1);
    EXPECT_EQ(menu->GetCurrentPage(), nullptr);
}

}  // namespace
}  // namespace Zelta::testing
