// Focus navigation on real pages of a menu: direction presses, disabled buttons, push buttons,
// the thumbstick dial and its repeat, the main menu's cursor over the device window, a sample of
// the pages' rectangle rules, and pages that are not current.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/framework/D3DAppState.h"
#include "engine/gui/Button.h"
#include "engine/gui/Menu.h"
#include "sys/input/ScriptedInput.h"
#include "sys/os/Text.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "sys/window/RecordingWindow.h"
#include "tests/engine/gui/GUIFixture.h"

namespace Zelta::testing {
namespace {

using GUI::zeMenu;
using GUI::zePage;
using GUI::zeIPage;

// Indexes into the pad's m_Buttons array, as Step takes them.
constexpr int kA = 0, kDown = 4, kLeft = 6, kUp = 7;

class FocusTest : public GUITest {
protected:
    void SetUp() override {
        GUITest::SetUp();
        input = Input::GetInputManager();
        pad = input->GetPadState(0);
    }
    // A menu whose one page (file `page`, also its name) has these navigation words and entities.
    zePage* Open(const std::string& page, const std::string& entities,
                 const std::string& navigation = R"(prev="up" next="down" select="enter")") {
        const std::string description = "<Entities " + navigation + "/>";
        WritePage(page, description, entities);
        // Keyboard variants of built-in pages are what loads without a game controller.
        const std::string variant = sys::os::WideToUtf8(GUI::KeyboardVariant(sys::os::Utf8ToWide(page)));
        if (variant != page) WritePage(variant, description, entities);
        Write("Menu.xml", "<Menu><Description><Pages startup=\"" + page + "\"/></Description><PageList><Page filename=\"" +
                              page + "\"/></PageList></Menu>");
        // The menu name is the same on every call, so the earlier menu is destroyed before the new
        // one is made.
        if (menu) gui->DestroyMenu(menu, 0);
        menu = dynamic_cast<zeMenu*>(gui->CreateMenu(L"Menu", L"Menu.xml", L"", 0, nullptr));
        zePage* made = menu ? dynamic_cast<zePage*>(menu->GetCurrentPage()) : nullptr;
        Step();  // activates the page
        return made;
    }
    // Names the buttons B0, B1 and so on, which State looks up. The one at index pushAt becomes a
    // push button; the default -1 matches none.
    static std::string Buttons(int count, int pushAt = -1) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "<Button name=\"B" + std::to_string(i) + "\"" + (i == pushAt ? " type=\"PushButton\"" : "") + "/>";
        return text;
    }
    // One update with exactly these pad buttons down.
    void Step(std::initializer_list<int> buttons = {}, double seconds = 0.05) {
        // The current state becomes the previous one before it is cleared. A button named in two
        // Steps running has both flags set and counts as held; after a Step without it, it counts
        // as a new press.
        for (int b = 0; b < kPadButtonCount; ++b) {
            pad->m_PreviousButtons[b] = pad->m_Buttons[b];
            pad->m_Buttons[b] = 0;
        }
        for (int b : buttons) pad->m_Buttons[b] = 1;
        // The clock moves before the menu updates, so the update sees this step's length; the
        // stick's repeat depends on it.
        Frame(seconds);
        menu->Update();
    }
    std::int32_t State(int i) { return gui->FindButton(L"B" + std::to_wstring(i))->GetState(); }
    // The pad cursor at these page coordinates.
    void CursorAt(float x, float y) {
        // The inverse of the scale from the pad's cursor to page coordinates: 0.5, 0.5 is stored
        // as about 0.4985, 0.5227.
        pad->m_MouseX = x / 1.0031f;
        pad->m_MouseY = y * 1.08f / 1.033f;
    }

    zeIInputManager* input = nullptr;
    zeVirtualPad* pad = nullptr;
    zeMenu* menu = nullptr;
};

TEST_F(FocusTest, APressMovesTheFocusOnceAndANewPressAgain) {
    zePage* page = Open("Nav.xml", Buttons(4));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetControls().size(), 4u);
    page->m_FocusIndex = 0;
    // Held for three frames, down moves the focus from 0 to 1 and no further. The empty frame ends
    // that press, so the next one reaches 2, and up goes back to 1.
    const struct {
        std::initializer_list<int> held;
        int focus;
    } frames[] = {{{kDown}, 1}, {{kDown}, 1}, {{kDown}, 1}, {{}, 1}, {{kDown}, 2}, {{}, 2}, {{kUp}, 1}};
    for (const auto& frame : frames) {
        Step(frame.held);
        EXPECT_EQ(page->m_FocusIndex, frame.focus);
    }
    EXPECT_EQ(State(1), 1);
    EXPECT_EQ(State(0), 0);
    EXPECT_EQ(State(2), 0);
}

TEST_F(FocusTest, ThePressSkipsDisabledButtonsButNeverLeavesTheControls) {
    zePage* page = Open("Nav.xml", Buttons(5));
    gui->FindButton(L"B3")->SetEnabled(0);
    page->m_FocusIndex = 2;
    Step({kDown});
    EXPECT_EQ(page->m_FocusIndex, 4);
    // Releases the button; without this the next kDown would count as held and prove nothing about
    // disabled buttons.
    Step();
    // With the last one disabled too the focus stays.
    gui->FindButton(L"B4")->SetEnabled(0);
    page->m_FocusIndex = 2;
    Step({kDown});
    EXPECT_EQ(page->m_FocusIndex, 2);
    Step();
    // Resting on a disabled button, a direction that matches neither prev nor next cannot move
    // it: the step ends where the focus was.
    gui->FindButton(L"B2")->SetEnabled(0);
    page->m_FocusIndex = 2;
    Step({kLeft});
    EXPECT_EQ(page->m_FocusIndex, 2);
    Step();
    Step({kUp, kDown});
    EXPECT_EQ(page->m_FocusIndex, 2);
}

TEST_F(FocusTest, APushButtonTogglesPerPressAndStaysSelectedWhenLeft) {
    zePage* page = Open("Nav.xml", Buttons(2, 0));
    page->m_FocusIndex = 0;
    // State 1 is focused, 2 selected. The first kA turns 1 into 2, a second frame of holding
    // changes nothing, and the next press turns 2 back into 1. The sequence ends on 2 so that the
    // move below leaves a selected button.
    const struct {
        std::initializer_list<int> held;
        int state;
    } frames[] = {{{}, 1}, {{kA}, 2}, {{kA}, 2}, {{}, 2}, {{kA}, 1}, {{}, 1}, {{kA}, 2}, {{}, 2}};
    for (const auto& frame : frames) {
        Step(frame.held);
        EXPECT_EQ(State(0), frame.state);
    }
    Step({kDown});
    EXPECT_EQ(page->m_FocusIndex, 1);
    EXPECT_EQ(State(0), 2);
    EXPECT_EQ(State(1), 1);
}

TEST_F(FocusTest, TheStickChoosesBySectorAndRepeatsEveryFifthOfASecond) {
    zePage* page = Open("Dial.xml", Buttons(4), R"(prev="LeftThumbRadial" next="LeftThumbRadial" select="A")");
    // Four controls share the dial clockwise: up 0, right 1, down 2, left 3. The last push has a
    // length of about 0.71 and leaves the focus at the 3 chosen just before, so the order of the
    // rows matters.
    const struct {
        float x, y;
        int focus;
    } pushes[] = {{0, 1, 0}, {1, 0, 1}, {0, -1, 2}, {-1, 0, 3}, {0.5f, 0.5f, 3}};  // the last too weak
    for (const auto& push : pushes) {
        pad->m_LeftStickX = push.x;
        pad->m_LeftStickY = push.y;
        Step();
        EXPECT_EQ(page->m_FocusIndex, push.focus) << push.x << ", " << push.y;
    }
    pad->m_LeftStickX = pad->m_LeftStickY = 0;

    input->SetDeviceKind(kInputDeviceController);
    zePage* list = Open("List.xml", Buttons(8));
    list->m_FocusIndex = 0;
    pad->m_LeftStickY = -1.0f;  // down
    // In steps of 0.08 seconds the first moves at once, two more make 0.16 and are too early, and
    // the third makes 0.24, past the fifth of a second. The moves fall on steps 1, 4 and 7.
    const int expected[] = {1, 1, 1, 2, 2, 2, 3};
    for (int focus : expected) {
        Step({}, 0.08);
        EXPECT_EQ(list->m_FocusIndex, focus);
    }
    // One centred step ends the repeat. The new push comes 0.16 seconds after the last move, too
    // soon for a repeat, yet it moves from 3 to 4.
    pad->m_LeftStickY = 0;
    Step({}, 0.08);
    pad->m_LeftStickY = -1.0f;
    Step({}, 0.08);
    EXPECT_EQ(list->m_FocusIndex, 4);
}

TEST_F(FocusTest, TheMainMenuFollowsTheCursorOverTheDeviceWindow) {
    sys::input::ScriptedInput scripted;
    // The input source and the device window outlast this test, so both are set back to null at
    // its end, while scripted still exists.
    sys::input::SetInputSource(&scripted);
    auto window = std::make_shared<sys::window::RecordingWindow>(1000, 800);
    window->x = 100;
    window->y = 50;
    D3DAppSetFullScreenDeviceWindow(window);
    zePage* page = Open("MainMenu/Main/Main.xml", Buttons(5));
    const auto rect = window->GetWindowRect();
    // Turns page coordinates into a screen pixel by undoing the page's scale and adding the
    // window's corner. In a window 1000 wide, x 0.7 is 698 pixels from the left edge.
    auto place = [&](float x, float y) {
        scripted.cursor = {rect.left + static_cast<int>(std::lround(x / 1.0031f * (rect.right - rect.left))),
                           rect.top + static_cast<int>(std::lround(y * 1.08f / 1.033f * (rect.bottom - rect.top)))};
    };
    // The pad's own cursor is elsewhere: the device window's wins.
    pad->m_MouseX = pad->m_MouseY = 0.95f;
    place(0.7f, 0.25f);
    Step();
    EXPECT_EQ(page->m_FocusIndex, 0);
    EXPECT_EQ(State(0), 1);
    place(0.1f, 0.25f);
    Step();
    EXPECT_EQ(page->m_FocusIndex, -1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(State(i), 0) << i;
    // Enter held selects, and the direction buttons do nothing here.
    place(0.65f, 0.42f);
    scripted.SetKeys({sys::input::VK_RETURN});
    // The cursor alone picks entry 1; a kDown that counted would have moved the focus. Enter shows
    // as state 2 instead of 1.
    Step({kDown});
    EXPECT_EQ(page->m_FocusIndex, 1);
    EXPECT_EQ(State(1), 2);
    scripted.SetKeys({});
    D3DAppSetFullScreenDeviceWindow(nullptr);
    sys::input::SetInputSource(nullptr);
}

TEST_F(FocusTest, ThePagesRectanglesGiveTheirFocus) {
    // A focus of -1 means that the cursor is in none of the page's rectangles. The rules depend on
    // the page file: the point 0.3, 0.28 is 11 on Achievements2 and 10 on Achievements3.
    const struct {
        const char* page;
        float x, y;
        int focus;
    } cases[] = {
        {"GameMenu/Help/Help.xml", 0.5f, 0.74f, 0},
        {"GameMenu/Help/Help.xml", 0.5f, 0.5f, -1},
        {"GameMenu/Confirm/Confirm.xml", 0.5f, 0.26f, 0},
        {"GameMenu/NewCoaster/NewCoasterConfirm.xml", 0.5f, 0.36f, 1},
        {"GameMenu/Options/Options.xml", 0.4f, 0.75f, 13},
        {"GameMenu/Options/Options.xml", 0.5f, 0.27f, 15},
        {"GameMenu/Options/Options.xml", 0.67f, 0.66f, 38},
        {"GameMenu/Options/Options.xml", 0.45f, 0.83f, 39},
        {"GameMenu/Options/Options.xml", 0.9f, 0.1f, -1},
        {"GameMenu/Achievements/Achievements.xml", 0.3f, 0.45f, 3},
        {"GameMenu/Achievements/Achievements.xml", 0.475f, 0.28f, 10},
        {"GameMenu/Achievements/Achievements2.xml", 0.3f, 0.28f, 11},
        {"GameMenu/Achievements/Achievements3.xml", 0.3f, 0.28f, 10},
        {"GameMenu/Workshop/Workshop2.xml", 0.5f / 1.0031f, 0.53f / 1.033f, 11},
        {"GameMenu/Pause/Pause.xml", 0.9f, 0.9f, -1},
    };
    for (const auto& c : cases) {
        // Without entities the page has no controls to count, so an index such as 39 comes from
        // the rectangles.
        zePage* page = Open(c.page, "");
        ASSERT_NE(page, nullptr) << c.page;
        // No case expects 77, so a page that leaves the focus untouched fails, even where -1 is
        // expected.
        page->m_FocusIndex = 77;
        CursorAt(c.x, c.y);
        Step();
        EXPECT_EQ(page->m_FocusIndex, c.focus) << c.page << " at " << c.x << ", " << c.y;
    }
}

TEST_F(FocusTest, ThePauseDialFocusesTheControlInTheCursorsDirection) {
    zePage* page = Open("GameMenu/Pause/Pause.xml", Buttons(2));
    // Above the centre is control 0, below it control 1, and the centre itself gives 0. At y 0.05
    // the cursor is 0.45 from the centre, off the dial, and the focus is -1.
    const struct {
        float x, y;
        int focus;
    } cases[] = {{0.5f, 0.3f, 0}, {0.5f, 0.7f, 1}, {0.5f, 0.5f, 0}, {0.5f, 0.05f, -1}};
    for (const auto& c : cases) {
        CursorAt(c.x, c.y);
        Step();
        EXPECT_EQ(page->m_FocusIndex, c.focus) << c.x << ", " << c.y;
    }
}

// A cursor resting over the results page must not take back what the keys choose: the dial takes
// the focus on the page's first frame and again only when the cursor moves.
TEST_F(FocusTest, TheKeysMoveTheFocusWhileTheDialsCursorRests) {
    // The cursor is placed before Open because Open's own Step is the page's first frame, in which
    // the dial takes the focus.
    CursorAt(0.5f, 0.5f);
    zePage* page = Open("GameMenu/Report/Report.xml", Buttons(3));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_FocusIndex, 0);
    // With the cursor at rest two presses go from 0 to 1 and 2. Moving it to y 0.3 lets the dial
    // choose 0 again, and the next press leads on to 1. Off the dial the focus is -1, from which a
    // press goes to 0.
    const struct {
        std::initializer_list<int> held;
        float x, y;
        int focus;
    } frames[] = {{{kDown}, 0.5f, 0.5f, 1}, {{}, 0.5f, 0.5f, 1}, {{kDown}, 0.5f, 0.5f, 2}, {{}, 0.5f, 0.5f, 2},
                  {{}, 0.5f, 0.3f, 0}, {{}, 0.5f, 0.3f, 0}, {{kDown}, 0.5f, 0.3f, 1}, {{}, 0.5f, 0.05f, -1},
                  {{kDown}, 0.5f, 0.05f, 0}, {{}, 0.5f, 0.05f, 0}};
    for (const auto& frame : frames) {
        CursorAt(frame.x, frame.y);
        Step(frame.held);
        EXPECT_EQ(page->m_FocusIndex, frame.focus) << frame.x << ", " << frame.y;
    }
}

TEST_F(FocusTest, OffTheCurrentPageOnlyPushButtonsKeepTheirState) {
    zePage* page = Open("Nav.xml", Buttons(3, 1));
    // States set by hand show what the page clears: both plain buttons, whether at 1 or 2, but not
    // B1, the push button.
    gui->FindButton(L"B0")->SetState(1);
    gui->FindButton(L"B1")->SetState(2);
    gui->FindButton(L"B2")->SetState(2);
    zeMenu* current = menu;
    WritePage("Other.xml", "");
    zeIPage* other = current->CreatePage(L"Other.xml", L"Other.xml", 0, nullptr);
    ASSERT_NE(other, nullptr);
    current->ChangePage(other, 0.0f);
    for (int i = 0; i < 3; ++i) Step();
    ASSERT_NE(current->GetCurrentPage(), static_cast<zeIPage*>(page));
    // Updated directly, since it is no longer the menu's current page.
    page->Update();
    EXPECT_EQ(State(0), 0);
    EXPECT_EQ(State(1), 2);
    EXPECT_EQ(State(2), 0);
}

}  // namespace
}  // namespace Zelta::testing
