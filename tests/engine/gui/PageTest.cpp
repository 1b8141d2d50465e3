/*
 * Loads single pages and small menus from XML written on the spot and checks what a page reads
 * from its file, how its fade colours its entities and textures, and when its ChangePage entities
 * ask the menu for another page. Loading is tested on pages built alone with MakePage; page
 * changes need a menu from MakeMenu, since the pending and the current page are kept there. A
 * request shows up as the menu's pending page after an update.
 */
#include <gtest/gtest.h>

#include "GUIFixture.h"
#include "engine/core/Animation.h"
#include "engine/core/AnimationInstance.h"
#include "engine/core/EventBits.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Texture.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {
namespace {

using GUI::zeMenuProcess;
using GUI::zePage;
using P = zeMenuProcess;

class PageTest : public GUITest {
protected:
    // Uses the file as both name and file name, so a difference between the two later on comes
    // from the page itself. The page belongs to the caller and to no menu.
    std::unique_ptr<zePage> MakePage(const std::wstring& file) {
        GUI::zeDescPage descriptor(file, file);
        return std::make_unique<zePage>(&descriptor);
    }
    // A menu "Menu.xml" of the given page files, current page the first; made current in the
    // GUI manager by one update.
    GUI::zeMenu* MakeMenu(const std::vector<std::string>& pages) {
        std::string list;
        for (const std::string& page : pages) list += "<Page filename=\"" + page + "\"/>";
        // The first name becomes the startup page, so the list must not be empty.
        Write("Menu.xml", "<Menu><Description><Pages startup=\"" + pages[0] + "\"/></Description><PageList>" + list +
                              "</PageList></Menu>");
        auto* menu = dynamic_cast<GUI::zeMenu*>(gui->CreateMenu(L"Menu", L"Menu.xml", L"", 0, nullptr));
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    zePage* PageOf(GUI::zeMenu* menu, const std::string& file) {
        // Widens the name character by character, which is enough for the ASCII file names used
        // here.
        return dynamic_cast<zePage*>(menu->FindPage(std::wstring(file.begin(), file.end())));
    }
};

TEST_F(PageTest, KeyboardVariantsReplaceOnlyExactNamesWithoutAPad) {
    // Each file names a different piece of music, so the page's one entity tells which file was
    // really read.
    WritePage("GameMenu/Help/Help.xml", "", "<Music filename=\"pad.wav\"/>");
    WritePage("GameMenu/Help/HelpK.xml", "", "<Music filename=\"keys.wav\"/>");
    WritePage("GameMenu/help/Help.xml", "", "<Music filename=\"other.wav\"/>");
    struct Case {
        int deviceKind;
        std::wstring file, loaded, sound;
    };
    // The third path differs from the first only in the small h of help. The comparison is
    // case-sensitive, so that page keeps its own file even with keyboard and mouse.
    const std::vector<Case> cases{
        {kInputDeviceKeyboardMouse, L"GameMenu/Help/Help.xml", L"GameMenu/Help/HelpK.xml", L"keys.wav"},
        {kInputDeviceController, L"GameMenu/Help/Help.xml", L"GameMenu/Help/Help.xml", L"pad.wav"},
        {kInputDeviceKeyboardMouse, L"GameMenu/help/Help.xml", L"GameMenu/help/Help.xml", L"other.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceKind);
        // The device kind is set before the page is made, because the page settles on its file
        // while it is being built.
        Input::GetInputManager()->SetDeviceKind(c.deviceKind);
        auto page = MakePage(c.file);
        EXPECT_EQ(page->GetName(), c.file);
        EXPECT_EQ(page->GetFileName(), c.loaded);
        ASSERT_EQ(page->GetEntities().size(), 1u);
        EXPECT_EQ(page->GetEntities()[0]->GetName(), c.sound);
    }
    // The game asks the manager for the current page file: it hears the variant, while the menu
    // still finds the page by the name it was listed under.
    Input::GetInputManager()->SetDeviceKind(kInputDeviceKeyboardMouse);
    GUI::zeMenu* menu = MakeMenu({"GameMenu/Help/Help.xml"});
    ASSERT_NE(PageOf(menu, "GameMenu/Help/Help.xml"), nullptr);
    menu->Update();
    EXPECT_EQ(gui->GetCurrentPageFile(), L"GameMenu/Help/HelpK.xml");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PageTest, TheDescriptionSetsFlagsAndMakesNavigationFirst) {
    WritePage("Flags.xml",
              "<PreLoad value=\"True\"/><AlwaysTick value=\"true\"/><AlwaysRender value=\"TRUE\"/>"
              "<Transition in=\"fade\" out=\"fade\"/><Transition in=\"slide\" out=\"none\"/>"
              "<Entities startup=\"Go\" prev=\"left\" next=\"right\" select=\"Start\"/>"
              "<Entities startup=\"Go\" prev=\"up\" next=\"LeftThumbRadial\" select=\"Y\"/><MouseInput/>",
              "<Sound filename=\"s.wav\"/>");
    auto page = MakePage(L"Flags.xml");
    EXPECT_EQ(page->GetRootName(), L"Page");
    // Only the exact lower-case word true switches a flag on: True for PreLoad and TRUE for
    // AlwaysRender both leave it at 0.
    EXPECT_EQ(page->GetPreLoad(), 0);
    EXPECT_EQ(page->IsPreloaded(), 0);
    EXPECT_EQ(page->GetAlwaysTick(), 1);
    EXPECT_EQ(page->GetAlwaysRender(), 0);
    // The second Transition element is read over the first. Its unknown slide leaves the earlier
    // fade in place, while its none replaces the earlier fade-out.
    EXPECT_EQ(page->GetTransitionIn(), GUI::kTransitionFade);
    EXPECT_EQ(page->GetTransitionOut(), GUI::kTransitionNone);
    // A page that fades in starts at 0, before any update.
    EXPECT_EQ(page->GetFade(), 0.0f);
    const P::EntityList& entities = page->GetEntities();
    // Two navigation entities and the mouse input come from the Description and precede the sound
    // from the EntityList, whatever comes later in the file.
    ASSERT_EQ(entities.size(), 4u);
    struct Codes {
        std::int32_t previous, next, select;
    };
    // The input names are turned into codes, left into 6 and Y into 3 for example. Start has no
    // code as a select input, so it gives -1.
    for (auto [index, codes] : {std::pair{0, Codes{6, 5, -1}}, std::pair{1, Codes{7, 16, 3}}}) {
        auto* navigation = dynamic_cast<P::zeMenuChangeControl*>(entities[index].get());
        ASSERT_NE(navigation, nullptr);
        EXPECT_EQ(navigation->GetName(), L"ChangeControl");
        EXPECT_EQ(navigation->m_Previous, codes.previous);
        EXPECT_EQ(navigation->m_Next, codes.next);
        EXPECT_EQ(navigation->m_Select, codes.select);
    }
    EXPECT_EQ(entities[2]->GetName(), L"MouseInput");
    EXPECT_EQ(entities[3]->GetName(), L"s.wav");
    EXPECT_EQ(page->m_XmlRoot, nullptr);  // the document is gone

    // The first update activates; the last ChangeControl is the page's navigation.
    page->Update();
    EXPECT_EQ(page->IsPreloaded(), 1);
    EXPECT_EQ(page->m_ChangeControl, entities[1].get());
    // Goes through m_ChangeControl, which the update above has filled in. The new code 2 must
    // therefore arrive in the second navigation entity, replacing its 3.
    EXPECT_EQ(page->SetSelectInput(2), 1);
    EXPECT_EQ(dynamic_cast<P::zeMenuChangeControl*>(entities[1].get())->m_Select, 2);

    // With the exact word true the page is preloaded as soon as it is built, without the update
    // that Flags.xml needed.
    WritePage("Pre.xml", "<PreLoad value=\"true\"/>");
    EXPECT_EQ(MakePage(L"Pre.xml")->IsPreloaded(), 1);
}

// A record that logs its colour.
class ColourLog final : public P::zeMenuEntity {
public:
    // Only borrows the list, which has to outlive the entity.
    explicit ColourLog(std::vector<std::wstring>* log) : zeMenuEntity(L"probe"), m_Log(log) {}
    // std::to_wstring writes six decimals, which is why the expected text reads 0.250000.
    int SetColour(float r, float g, float b, float a) override {
        m_Log->push_back(std::to_wstring(r) + L"," + std::to_wstring(g) + L"," + std::to_wstring(b) + L"," +
                         std::to_wstring(a));
        return 1;
    }

private:
    std::vector<std::wstring>* m_Log;
};

TEST_F(PageTest, FadeTintsEveryEntityWithFullAlpha) {
    WritePage("Fade.xml", "<Transition in=\"fade\" out=\"none\"/>");
    auto page = MakePage(L"Fade.xml");
    EXPECT_EQ(page->GetFade(), 0.0f);
    // Two recorders are added so that a fade reaching only the first entity would be noticed.
    page->GetEntities().push_back(std::make_unique<ColourLog>(&log));
    page->GetEntities().push_back(std::make_unique<ColourLog>(&log));
    // The fade value goes into red, green and blue alike while alpha stays 1, so the page darkens
    // instead of turning transparent.
    page->SetFade(0.25f);
    page->Clear();  // readies it for showing: a fade-in page starts black
    EXPECT_EQ(log, (std::vector<std::wstring>{L"0.250000,0.250000,0.250000,1.000000",
                                              L"0.250000,0.250000,0.250000,1.000000",
                                              L"0.000000,0.000000,0.000000,1.000000",
                                              L"0.000000,0.000000,0.000000,1.000000"}));
}

TEST_F(PageTest, AFadeInPageStartsWithEveryTextureBlack) {
    const std::vector<std::uint8_t> dds = MakeDds(2, 2);
    // The files have to exist before the material manager is set up and asked to load them.
    for (const char* file : {"Textures/blank_normal.dds", "GameMenu/A.dds", "GameMenu/B.dds", "GameMenu/C.dds"})
        Write(file, std::string(dds.begin(), dds.end()));
    zeIMaterialManager* materials = GetMaterialManager();
    materials->Init();
    std::vector<zeITexture*> textures;
    // The textures are created under the same names the page uses, so the colours the page sets
    // can be read from these objects afterwards.
    for (const wchar_t* name : {L"GameMenu/A.dds", L"GameMenu/B.dds", L"GameMenu/C.dds"})
        textures.push_back(materials->CreateTextureFromFile(name, name, -1, nullptr, 0, 0, nullptr));
    // The textures sit at different depths: two directly in a picture, one in a plane inside a
    // button's Disabled part. The missing file in between must not keep C.dds from being reached.
    WritePage("Fade.xml", "<Transition in=\"fade\" out=\"none\"/>",
              "<Picture name=\"p\"><Texture filename=\"GameMenu/A.dds\"/><Texture filename=\"GameMenu/B.dds\"/>"
              "<Texture filename=\"Missing.dds\"/></Picture>"
              "<Button name=\"b\"><Disabled><Plane name=\"q\"><Texture filename=\"GameMenu/C.dds\"/></Plane></Disabled>"
              "</Button>");
    // Building the page is enough to turn the textures black; neither Clear nor an update is
    // called.
    auto page = MakePage(L"Fade.xml");
    for (zeITexture* texture : textures) {
        ASSERT_NE(texture, nullptr);
        const float* colour = texture->GetColour();
        EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{0, 0, 0, 1}));
    }
}

TEST_F(PageTest, ATimedChangeCountsOnlyUpdatesWhileCurrentAtTheClamp) {
    WritePage("A.xml", "", "");
    WritePage("B.xml", "<AlwaysTick value=\"true\"/>", "<ChangePage event=\"time\" param=\"2\" pagename=\"C.xml\"/>");
    WritePage("C.xml", "");
    GUI::zeMenu* menu = MakeMenu({"A.xml", "B.xml", "C.xml"});
    zePage* b = PageOf(menu, "B.xml");
    // B.xml is updated in each of these rounds because of AlwaysTick, yet its timer must stay at
    // 0. Otherwise it would leave for C.xml as soon as it was shown.
    for (int i = 0; i < 10; ++i) {
        Frame(0.5);
        menu->Update();
    }
    EXPECT_EQ(b->GetChangeTimer(), 0.0f);  // ticking, not current

    menu->ChangePage(b, 0.0f);
    Frame(0.5);
    menu->Update();
    ASSERT_EQ(menu->GetCurrentPage(), b);
    // Each update adds the clamped frame time, the switching one too; the change is asked for
    // once the timer reaches 2.
    float timer = 0.033333335f;
    int updates = 1;
    // Adds the same clamped step in the same order as the page does, so that the timers can be
    // compared exactly. The pending page is checked before each update, so the request can only
    // have come from the last one.
    while (timer < 2.0f) {
        timer += 0.033333335f;
        ++updates;
        EXPECT_EQ(menu->GetPendingPage(), nullptr);
        Frame(0.5);
        menu->Update();
    }
    EXPECT_EQ(updates, 61);  // sixty clamped steps add up to just under 2 in floats
    EXPECT_EQ(b->GetChangeTimer(), timer);
    EXPECT_EQ(menu->GetPendingPage(), PageOf(menu, "C.xml"));
}

TEST_F(PageTest, AnInputChangeAsksWhileItsButtonIsHeldAndWaitsForTheAnimationLock) {
    WritePage("A.xml", "", "<ChangePage event=\"input\" param=\"Exit\" pagename=\"B.xml\"/>");
    WritePage("B.xml", "");
    GUI::zeMenu* menu = MakeMenu({"A.xml", "B.xml"});
    // With no button down, an update asks for nothing. This shows that the later request comes
    // from the button.
    menu->Update();
    EXPECT_EQ(menu->GetPendingPage(), nullptr);

    zeINode* node = root->CreateNode(L"Spinner");
    AnimationKeyRecord key;
    zeIAnimation* animation = root->CreateAnimation(L"Spin", {key, key}, 0, nullptr);
    ASSERT_NE(animation, nullptr);
    auto* playing = dynamic_cast<zeIAnimationInstance*>(animation->CreateInstance(L"Spin 1", node, nullptr));
    ASSERT_NE(playing, nullptr);
    // With the lock on, a page change has to wait until no animation is playing.
    menu->SetAnimationLock(1);
    // The button stays down through both cases. The change is asked for again at each update while
    // it is held, so a request held back by the animation gets through once that stops.
    Input::GetInputManager()->GetPadState(0)->m_Buttons[1] = 1;

    struct Case {
        const char* name;
        bool play;
        bool asked;
    };
    // The running case has to come first: once a page is pending, the state needed to test the
    // lock is gone.
    for (const Case& c : {Case{"an animation runs", true, false}, Case{"all still", false, true}}) {
        SCOPED_TRACE(c.name);
        if (c.play) {
            playing->SetTimeInt(0);
            playing->Play();
            ASSERT_TRUE(playing->IsPlaying());
        } else {
            playing->Stop();
        }
        menu->Update();
        EXPECT_EQ(menu->GetPendingPage() != nullptr, c.asked);
    }
}

TEST_F(PageTest, AChangeToAnUnknownPageKeepsTheMenuAndIsReportedOnce) {
    // A time of 0 is due from the first update on, so three updates would give three reports if
    // each attempt were reported.
    WritePage("A.xml", "", "<ChangePage event=\"time\" param=\"0\" pagename=\"Typo.xml\"/>");
    GUI::zeMenu* menu = MakeMenu({"A.xml"});
    for (int i = 0; i < 3; ++i) menu->Update();
    EXPECT_EQ(menu->GetCurrentPage(), PageOf(menu, "A.xml"));
    EXPECT_EQ(menu->GetPendingPage(), nullptr);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Page Typo.xml is not a page of menu Menu."});
}

TEST_F(PageTest, BadFilesGiveAnEmptyPage) {
    Write("Broken.xml", "<Page><EntityList><Sound filename=\"s.wav\"></EntityList>");
    Write("NoRoot.xml", "<!-- nothing -->");
    // The 300 nested elements are well formed, so this file is refused for its depth alone, with
    // the same message as a missing or broken one.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<a>";
    for (int i = 0; i < 300; ++i) deep += "</a>";
    Write("Deep.xml", deep);
    struct Case {
        const wchar_t* file;
        std::vector<std::wstring> errors;
    };
    // A file with nothing but a comment counts as loaded, so it leaves an empty page without an
    // error.
    const std::vector<Case> cases{
        {L"Missing.xml", {L"Could not load xml Page file.\n"}},
        {L"Broken.xml", {L"Could not load xml Page file.\n"}},
        {L"Deep.xml", {L"Could not load xml Page file.\n"}},
        {L"NoRoot.xml", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.file)));
        sink.Clear();
        auto page = MakePage(c.file);
        EXPECT_TRUE(page->GetEntities().empty());
        EXPECT_EQ(page->GetRootName(), L"");
        EXPECT_EQ(Errors(), c.errors);
        // A page without content still answers Update and Render with 1, so a menu can go on
        // running with it.
        EXPECT_EQ(page->Update(), 1);
        EXPECT_EQ(page->Render(), 1);
    }
}

}  // namespace
}  // namespace Zelta::testing
