// The game's own menu from the data folder: the pages the game asks for by file are all there
// and read without a message.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GUIFixture.h"

namespace Zelta::testing {
namespace {

class GameMenuTest : public GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        const char* data = std::getenv("ZELTA_DATA_DIR");
        if (!data) GTEST_SKIP() << "no data folder";
        sys::os::SetStartFolder(data);
        // The pages' pictures, numbers and text make their materials and meshes.
        GetMaterialManager()->Init();
        GetMeshManager()->Init();
    }
};

TEST_F(GameMenuTest, TheGameMenuHasEveryPageTheGameNames) {
    GUI::zeIMenu* menu = gui->CreateMenu(L"GameMenu", L"GameMenu/GameMenu.xml", L"", 0, gui);
    ASSERT_NE(menu, nullptr);
    gui->Update(nullptr);  // the manager's hub runs the menu
    EXPECT_EQ(gui->GetCurrentMenu(), menu);
    EXPECT_EQ(gui->GetCurrentPageFile(), L"GameMenu/HUD/HUD.xml");
    for (const wchar_t* page :
         {L"GameMenu/HUD/HUD.xml", L"GameMenu/RacingGoal/RacingGoal6.xml", L"GameMenu/MaxSupport/MaxSupport.xml",
          L"GameMenu/MaxTrack/MaxTrack.xml", L"GameMenu/Report/Report.xml", L"GameMenu/Replay/Replay.xml",
          L"GameMenu/InstructionsReplay/InstructionsReplay.xml", L"GameMenu/RacingMaxG/RacingMaxG.xml",
          L"GameMenu/Pause/Pause.xml", L"GameMenu/Stages/Stages.xml"})
        EXPECT_NE(menu->FindPage(page), nullptr) << ::testing::PrintToString(std::wstring(page));
    auto* hud = dynamic_cast<GUI::zePage*>(menu->FindPage(L"GameMenu/HUD/HUD.xml"));
    EXPECT_EQ(hud->IsPreloaded(), 1);
    EXPECT_EQ(hud->GetAlwaysTick(), 1);
    EXPECT_EQ(hud->GetAlwaysRender(), 1);
    // The pause key brings up the pause page.
    ASSERT_EQ(hud->GetEntities().size(), 3u);
    const auto* pause = dynamic_cast<const GUI::zeMenuProcess::zeMenuChangePage*>(hud->GetEntities()[0].get());
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->m_Event, L"input");
    EXPECT_EQ(pause->m_Value, 10.0f);
    EXPECT_EQ(pause->m_Page, L"GameMenu/Pause/Pause.xml");
    EXPECT_EQ(hud->GetEntities()[1]->GetName(), L"RacingGoal Text");
    EXPECT_EQ(hud->GetEntities()[2]->GetName(), L"RacingGoal Text2");
    auto* menuProcess = dynamic_cast<GUI::zeMenu*>(menu);
    ASSERT_EQ(menuProcess->GetEntities().size(), 1u);
    EXPECT_EQ(menuProcess->GetEntities()[0]->GetName(), L"Popup Points");

    // A warning page shows and returns to the heads-up display by itself.
    EXPECT_EQ(gui->ShowPage(L"GameMenu/MaxTrack/MaxTrack.xml", 0.0f), 1);
    Frame(0.5);
    gui->Update(nullptr);
    EXPECT_EQ(gui->GetCurrentPageFile(), L"GameMenu/MaxTrack/MaxTrack.xml");
    for (int i = 0; i < 100 && gui->GetCurrentPageFile() != L"GameMenu/HUD/HUD.xml"; ++i) {
        Frame(0.5);
        gui->Update(nullptr);
    }
    EXPECT_EQ(gui->GetCurrentPageFile(), L"GameMenu/HUD/HUD.xml");
    gui->Render(nullptr);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

}  // namespace
}  // namespace Zelta::testing
