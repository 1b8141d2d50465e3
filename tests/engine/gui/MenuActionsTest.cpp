// Mouse input on a page's buttons, sliders and lists, the action entities' handlers and the
// Number and Rotator handlers, each driven frame by frame through pad 0.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioManagerPlatform.h"
#include "engine/audio/SoundElement.h"
#include "engine/core/Animation.h"
#include "engine/core/Group.h"
#include "engine/core/AnimationInstance.h"
#include "engine/core/Collection.h"
#include "engine/core/Creator.h"
#include "engine/core/PickRay.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/D3DAppState.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/gui/Button.h"
#include "engine/gui/List.h"
#include "engine/gui/Menu.h"
#include "engine/gui/Number.h"
#include "engine/gui/Page.h"
#include "engine/gui/Slider.h"
#include "engine/mesh/static/StaticMesh.h"
#include "sys/input/SystemInput.h"
#include "sys/window/RecordingDesktopSystem.h"
#include "sys/window/RecordingWindow.h"
#include "tests/engine/gui/ControlFixture.h"

namespace Zelta::testing {
namespace {

using namespace GUI;
using P = zeMenuProcess;

// Button numbers on the pad: kLeftMouse goes through Hold, while kB indexes the pad's button
// arrays directly.
constexpr int kLeftMouse = 19, kB = 1;

// Entities are put into owner by hand, and ActivateEntities then makes the live controls the
// assertions read. Input goes in through the pad, and each Mouse call ends in the owner's own
// mouse handler.
class MouseTest : public ControlTest {
protected:
    void TearDown() override {
        // The flag is a global, so a hover left over from one test would otherwise be seen by the
        // next.
        g_CursorOnMenu = 0;
        ControlTest::TearDown();
    }
    // A picture entity of pixel rectangle (x, y, width, height) at 1280 x 1024.
    static std::unique_ptr<P::zeMenuPicture> Picture(const std::wstring& name, float x, float y, float w, float h) {
        auto picture = std::make_unique<P::zeMenuPicture>(name);
        picture->m_Textures = {L"Textures\\a.dds"};
        picture->m_Position = {x, y};
        picture->m_Scale = {w, h};
        return picture;
    }
    // The raw pointer is taken before the move, since owner holds the entity from then on. The
    // live button appears only when ActivateEntities runs. The face is 200 by 50, so a button
    // added at (100, 100) has its centre at pixel (200, 125).
    P::zeMenuButton* AddButton(const std::wstring& name, float x, float y) {
        auto button = std::make_unique<P::zeMenuButton>(name);
        button->m_States[0].push_back(Picture(name + L" Face", x, y, 200, 50));
        P::zeMenuButton* made = button.get();
        owner.GetEntities().push_back(std::move(button));
        return made;
    }
    // The bar is 200 pixels wide from x 100, so the pointer's x gives the slider's value as (x -
    // 100) / 200.
    P::zeMenuSlider* AddSlider(const std::wstring& name, float y) {
        auto slider = std::make_unique<P::zeMenuSlider>(name);
        slider->m_Default.push_back(Picture(name + L" Bar", 100, y, 200, 20));
        P::zeMenuSlider* made = slider.get();
        owner.GetEntities().push_back(std::move(slider));
        return made;
    }
    // One frame of the mouse at pixel (x, y), the left button down or up.
    void Mouse(float x, float y, bool down) {
        // Buttons and position are both in the pad before the frame is ticked and the handler
        // runs. The pad holds the pointer as a fraction of the 1280 by 1024 screen, so x 640
        // becomes 0.5.
        Hold(down ? std::initializer_list<int>{kLeftMouse} : std::initializer_list<int>{});
        pad->m_MouseX = x / 1280.0f;
        pad->m_MouseY = y / 1024.0f;
        Tick();
        owner.OnMouseInput(nullptr);
    }
    // Looks up the live control, so it is of use only after ActivateEntities has made it.
    zeIButton* Made(const std::wstring& name) { return gui->FindButton(name); }

    // Declared before owner, which takes its address, so it is also destroyed after owner.
    zeEventManager hub;
    TestContainer owner{&hub};
};

TEST_F(MouseTest, AHoverHighlightsAndEachClickSelectsOnceAndCounts) {
    P::zeMenuButton* entity = AddButton(L"B", 100, 100);
    // The counter runs through 0, 1 and 2 and starts at 0, so four clicks give 1, 2, 0, 1 and show
    // the wrap.
    entity->m_MaxCount = 3;
    owner.ActivateEntities();
    zeIButton* button = Made(L"B");
    // Hovering alone gives state 1, raises the cursor flag and moves the focus to the button's
    // index, without touching the counter.
    Mouse(200, 125, false);
    EXPECT_EQ(button->GetState(), 1);
    EXPECT_EQ(g_CursorOnMenu, 1);
    EXPECT_EQ(owner.m_FocusIndex, 0);
    const int counters[] = {1, 2, 0, 1};
    for (int expected : counters) {
        Mouse(200, 125, true);
        // State 2 lasts for the one frame in which the press lands; with the button still held,
        // the next frame falls back to 1.
        EXPECT_EQ(button->GetState(), 2);
        EXPECT_EQ(entity->m_Counter, expected);
        EXPECT_EQ(button->GetCount(), expected);
        Mouse(200, 125, true);  // held: no second selection
        EXPECT_EQ(button->GetState(), 1);
        EXPECT_EQ(entity->m_Counter, expected);
        // The release is needed before the next pass: without it the following press would count
        // as the same one held.
        Mouse(200, 125, false);
    }
    // Cleared by hand, so the 0 checked below shows that a frame off the button does not raise the
    // flag again.
    g_CursorOnMenu = 0;
    Mouse(600, 600, false);
    EXPECT_EQ(button->GetState(), 0);
    EXPECT_EQ(g_CursorOnMenu, 0);
}

// Covers what becomes of state 2 after the press: a push button keeps it until pressed again, an
// auto-repeat button for as long as it is held, and a plain one for a single frame.
TEST_F(MouseTest, APushButtonTogglesAndAnAutoRepeatButtonStaysSelected) {
    AddButton(L"Push", 100, 100)->m_PushButton = 1;
    AddButton(L"Repeat", 100, 300)->m_AutoRepeat = 1;
    AddButton(L"Plain", 100, 500);
    owner.ActivateEntities();
    Mouse(200, 125, false);
    Mouse(200, 125, true);
    EXPECT_EQ(Made(L"Push")->GetState(), 2);
    Mouse(200, 125, false);
    EXPECT_EQ(Made(L"Push")->GetState(), 2);
    // The second press on a push button that is already on turns it off, down to the hover state 1
    // because the pointer is still over it.
    Mouse(200, 125, true);
    EXPECT_EQ(Made(L"Push")->GetState(), 1);
    Mouse(200, 125, false);
    Mouse(200, 125, true);
    Mouse(200, 125, false);
    // A third press has turned it on again. Moving the pointer away must not drop it to 0, as it
    // does with a plain button.
    Mouse(900, 900, false);
    EXPECT_EQ(Made(L"Push")->GetState(), 2);

    for (const wchar_t* name : {L"Repeat", L"Plain"}) {
        // The middle of each face: 300 + 25 and 500 + 25.
        const float y = std::wstring(name) == L"Repeat" ? 325 : 525;
        Mouse(200, y, false);
        Mouse(200, y, true);
        // Four more held frames after the press give both the current and the previous state time
        // to settle at 2 or at 1.
        for (int i = 0; i < 4; ++i) Mouse(200, y, true);
        const bool repeat = std::wstring(name) == L"Repeat";
        EXPECT_EQ(Made(name)->GetState(), repeat ? 2 : 1) << name;
        EXPECT_EQ(Made(name)->GetPreviousState(), repeat ? 2 : 1) << name;
        Mouse(200, y, false);
    }
}

TEST_F(MouseTest, ADisabledButtonOrOneInAHiddenCollectionIsNeverHovered) {
    AddButton(L"Off", 100, 100);
    P::zeMenuButton* hidden = AddButton(L"Hidden", 100, 300);
    owner.ActivateEntities();
    // Disabling comes after activation, because the live button does not exist before it.
    Made(L"Off")->SetEnabled(0);
    zeICollection* collection =
        ::Zelta::Zelta::GetInstance()->CreateCollection(L"Group", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0, nullptr);
    collection->SetVisible(0);
    // The parent is set on the entity after its button was made, so the test passes only if the
    // mouse handler looks at the collection when input arrives.
    hidden->m_ParentCollection = collection;
    // Each button gets a hover and then a press at its centre, so neither kind of input may change
    // its state or the cursor flag.
    for (float y : {125.0f, 325.0f}) {
        Mouse(200, y, false);
        Mouse(200, y, true);
    }
    EXPECT_EQ(Made(L"Off")->GetState(), 0);
    EXPECT_EQ(Made(L"Hidden")->GetState(), 0);
    EXPECT_EQ(g_CursorOnMenu, 0);
}

// The bars cover y 500 to 520 and 600 to 620, so y 510 and y 610 each lie in the middle of one.
TEST_F(MouseTest, DraggingAPictureBarSetsTheValueAndKeepsItsSlider) {
    AddSlider(L"S", 500);
    AddSlider(L"T", 600);
    owner.ActivateEntities();
    zeISlider* s = gui->FindSlider(L"S");
    zeISlider* t = gui->FindSlider(L"T");
    Mouse(200, 510, false);  // hovering moves nothing: the bar takes a held button
    EXPECT_FLOAT_EQ(s->GetValue(), 0.01f);
    // (200 - 100) / 200 = 0.5. The first pressed frame gives state 2; later held frames give 1
    // while the value goes on following the pointer.
    Mouse(200, 510, true);
    EXPECT_FLOAT_EQ(s->GetValue(), 0.5f);
    EXPECT_EQ(s->GetState(), 2);
    EXPECT_EQ(g_CursorOnMenu, 1);
    // (100.5 - 100) / 200 is 0.0025, which is raised to the slider's lowest value, 0.01.
    Mouse(100.5f, 510, true);
    EXPECT_FLOAT_EQ(s->GetValue(), 0.01f);
    EXPECT_EQ(s->GetState(), 1);
    // (299.9 - 100) / 200 is 0.9995, hence the tolerance; the pointer stays just inside the bar's
    // right edge at 300.
    Mouse(299.9f, 510, true);
    EXPECT_NEAR(s->GetValue(), 1.0f, 1e-3f);
    // Onto the other bar while held: the drag keeps its slider.
    Mouse(200, 610, true);
    EXPECT_FLOAT_EQ(t->GetValue(), 0.01f);
    EXPECT_EQ(t->GetState(), 0);
    EXPECT_EQ(owner.m_LastValue, 0);
}

// A list's rows are its child buttons, here at y 100, 160 and 220 and each 50 high. The entry
// under the pointer is the scroll position plus the row's index.
TEST_F(MouseTest, HoveringARowSelectsTheEntryUnderIt) {
    auto list = std::make_unique<P::zeMenuList>(L"L");
    list->m_FontDefault = L"Textures\\a.dds";
    list->m_FontHighlighted = L"Textures\\b.dds";
    list->m_FontData = L"Fonts\\Font.dat";
    for (int r = 0; r < 3; ++r) {
        auto button = std::make_unique<P::zeMenuButton>(L"Row" + std::to_wstring(r));
        button->m_States[0].push_back(Picture(L"Row face " + std::to_wstring(r), 100, 100 + 60.0f * r, 200, 50));
        list->m_Children.push_back(std::move(button));
    }
    owner.GetEntities().push_back(std::move(list));
    owner.ActivateEntities();
    zeIList* made = gui->FindList(L"L");
    // Ten entries on three rows leave room to scroll, so row and entry numbers can differ.
    for (int e = 0; e < 10; ++e) made->AddEntry(L"entry");
    made->SetScroll(2);
    // y 185 lies in the second row, 160 to 210, which is row 1; with a scroll of 2 that selects
    // entry 3. The focus index is 2, one more than the row's, as the list itself comes before its
    // rows.
    Mouse(200, 185, false);
    EXPECT_FLOAT_EQ(made->GetSelection(), 3.0f);
    EXPECT_EQ(owner.m_ScrolledList, made);
    EXPECT_EQ(owner.m_FocusIndex, 2);
}

TEST_F(MouseTest, WithoutACameraTheRaySpans1600By900) {
    // The top right corner of the screen maps to (800, 450): half of 1600 to the right and half of
    // 900 up, with the origin in the middle and y pointing upwards.
    Mouse(1280, 0, false);
    const zePickRay* ray = ::Zelta::Zelta::GetInstance()->GetPickRay();
    EXPECT_FLOAT_EQ(ray->start.x, 800.0f);
    EXPECT_FLOAT_EQ(ray->start.y, 450.0f);
    EXPECT_FLOAT_EQ(ray->start.z, -100.0f);
    EXPECT_FLOAT_EQ(ray->end.z, 100.0f);
}

// --- Actions -----------------------------------------------------------------------------------

class ActionTest : public MouseTest {
protected:
    // A button whose state the test sets, as the owning control of the actions under test.
    zeIButton* Owning() {
        // Made on first use and then kept, so each call in a test returns the same button and its
        // states follow on from one another.
        if (!owning) owning = gui->CreateButton(L"Owning", 0, nullptr);
        return owning;
    }
    // The first frame of a press, then held frames.
    void Press() { Owning()->SetState(1), Owning()->SetState(2); }
    // Setting 2 over 2 shows no change from 1, which is how a held frame differs from the first
    // frame of a press.
    void Keep() { Owning()->SetState(2); }
    // A menu of one page file holding these entities, current and activated.
    zePage* OpenPage(const std::string& entities = "") {
        // All three files are written before CreateMenu reads them. The menu is also left in the
        // menu member, so that a test can change pages; a null return means that it could not be
        // made.
        WriteText("Page.xml", "<Page><Description/><EntityList>" + entities + "</EntityList></Page>");
        WriteText("Menu.xml", "<Menu><Description><Pages startup=\"Page.xml\"/></Description><PageList>"
                              "<Page filename=\"Page.xml\"/><Page filename=\"Other.xml\"/></PageList></Menu>");
        WriteText("Other.xml", "<Page><Description/><EntityList/></Page>");
        menu = dynamic_cast<zeMenu*>(gui->CreateMenu(L"Menu", L"Menu.xml", L"", 0, nullptr));
        if (!menu) return nullptr;
        // The update has to come before GetCurrentPage, so that the startup page is already the
        // current one when it is returned.
        menu->Update();
        return dynamic_cast<zePage*>(menu->GetCurrentPage());
    }

    zeIButton* owning = nullptr;
    zeMenu* menu = nullptr;
};

// The delays are counted in frames of 0.04 s. Thirteen frames, 0.52 s, are the first to pass half
// a second, and then seven frames, 0.28 s, are the first to pass a quarter, which gives steps at
// frames 0, 13, 20 and 27.
TEST_F(ActionTest, AddValueStepsASliderAtOnceAfterHalfASecondThenEveryQuarter) {
    zeISlider* slider = gui->CreateSlider(L"S", 0, 0, 0, nullptr);
    // Starting at 0.65, the four steps reach 0.75, 0.85, 0.95 and then 1.0, where the last is cut
    // off at the top instead of reaching 1.05.
    slider->SetValue(0.65f);
    P::zeMenuAddValue add(L"Add");
    add.m_Target = L"S";
    add.m_Value = 0.1f;
    add.Activate(&owner, nullptr, nullptr, Owning(), nullptr);
    std::vector<int> steps;
    float last = slider->GetValue();
    for (int frame = 0; frame < 28; ++frame) {
        // Only frame 0 is a fresh press. Pressing again on later frames would start a new press
        // each time instead of testing the repeat.
        frame == 0 ? Press() : Keep();
        Tick(0.04);
        owner.OnAddValue(&add);
        if (slider->GetValue() != last) steps.push_back(frame);
        last = slider->GetValue();
        EXPECT_LE(slider->GetValue(), 1.0f);
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 13, 20, 27}));
    // Eight more frames last 0.32 s, so another step falls due while the slider is already full,
    // and the value must stay at 1.
    for (int frame = 0; frame < 8; ++frame) {
        Keep();
        Tick(0.04);
        owner.OnAddValue(&add);
    }
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    EXPECT_TRUE(Errors().empty());
}

// Twelve entries on four rows hide eight, so one step is 1 / 8: 0.5 becomes 0.625, and 0.05 less
// 0.125 is raised to the lowest value, 0.01. With four entries on four rows nothing is hidden and
// the slider must not move.
TEST_F(ActionTest, AddValueWithASecondListStepsByOneHiddenEntry) {
    zeISlider* slider = gui->CreateSlider(L"S", 0, 0, 0, nullptr);
    const struct {
        int entries, rows;
        float value, start, expected;
    } cases[] = {{12, 4, 1.0f, 0.5f, 0.625f}, {12, 4, -1.0f, 0.05f, 0.01f}, {4, 4, 1.0f, 0.5f, 0.5f}};
    int n = 0;
    for (const auto& c : cases) {
        // Lists from earlier cases still exist, so each case needs a name of its own for
        // m_ListName to find the right one.
        const std::wstring name = L"Second" + std::to_wstring(n++);
        zeIList* list = gui->CreateList(name, 0, nullptr);
        for (int e = 0; e < c.entries; ++e) list->AddEntry(L"e");
        // The rows need no contents here; only their number counts towards the hidden entries.
        for (int r = 0; r < c.rows; ++r) list->AddRow(nullptr, nullptr, nullptr, nullptr);
        P::zeMenuAddValue add(L"Add");
        add.m_Target = L"S";
        add.m_Value = c.value;
        add.m_ListName = name;
        add.Activate(&owner, nullptr, nullptr, Owning(), nullptr);
        // All the cases share one slider, so its start value is set again each time.
        slider->SetValue(c.start);
        Press();
        owner.OnAddValue(&add);
        EXPECT_FLOAT_EQ(slider->GetValue(), c.expected) << c.entries << " entries, " << c.rows << " rows";
    }
}

TEST_F(ActionTest, AddValueRoundsANumberToOneDecimal) {
    ASSERT_NE(ScreenMaterial(L"Digits", L"a.dds"), nullptr);
    float source = 0;
    // The number gets a pointer to source, so the handler's steps can be read from the variable
    // itself.
    ASSERT_NE(gui->CreateNumberFloat(L"N", L"Digits", &source, 1, 0, nullptr), nullptr);
    const struct {
        float value, expected;
    } cases[] = {{0.04f, 0.0f}, {0.06f, 0.1f}, {-0.06f, -0.1f}};
    for (const auto& c : cases) {
        // Back to 0, so that one case's step does not add to the next.
        source = 0;
        P::zeMenuAddValue add(L"Add");
        add.m_Target = L"N";
        add.m_Value = c.value;
        add.Activate(&owner, nullptr, nullptr, Owning(), nullptr);
        Press();
        Keep();  // held: a step on every update
        owner.OnAddValue(&add);
        EXPECT_FLOAT_EQ(source, c.expected) << c.value;
    }
}

// With frames of 0.08 s, three frames, 0.24 s, are the first to pass a fifth of a second. The
// selection therefore moves at frames 0, 3 and 6: from 8 to 9, 10 and 11.
TEST_F(ActionTest, AThumbstickMovesAListEveryFifthOfASecondInBlocksOfTen) {
    Input::GetInputManager()->SetDeviceKind(kInputDeviceController);
    zeIList* list = gui->CreateList(L"L", 0, nullptr);
    for (int e = 0; e < 30; ++e) list->AddEntry(L"e");
    list->SetSelection(8);
    P::zeMenuAddValue add(L"Add");
    add.m_Target = L"L";
    add.m_Value = 1;
    add.m_Input = 15;
    // There is no owning control here: with an input set, the stick drives the steps. Pushed fully
    // to -1, it moves the selection towards higher entries.
    add.Activate(&owner, nullptr, nullptr, nullptr, nullptr);
    pad->m_LeftStickY = -1.0f;
    std::vector<float> selections;
    for (int frame = 0; frame < 7; ++frame) {
        Tick(0.08);
        owner.OnAddValue(&add);
        selections.push_back(list->GetSelection());
    }
    EXPECT_EQ(selections, (std::vector<float>{9, 9, 9, 10, 10, 10, 11}));
    // Reaching entry 10 moves the scroll to the start of the second block of ten; entry 11 stays
    // within it.
    EXPECT_FLOAT_EQ(list->GetScroll(), 10.0f);
}

TEST_F(ActionTest, ATargetlessAddValueOrScrollSaysSoOnceAndDoesNothing) {
    P::zeMenuAddValue add(L"Add");
    add.m_Target = L"Nothing";
    add.Activate(&owner, nullptr, nullptr, Owning(), nullptr);
    // Both its target and its list are missing, so this one accounts for two of the three AddValue
    // messages.
    P::zeMenuAddValue listed(L"Add");
    listed.m_Target = L"Nothing";
    listed.m_ListName = L"NoList";
    listed.Activate(&owner, nullptr, nullptr, Owning(), nullptr);
    P::zeMenuScroll scroll(L"Scroll", L"Nothing");
    scroll.Activate(&owner, nullptr, nullptr, Owning(), nullptr);
    Press();
    // The handlers run with a fresh press, the moment at which a step would be made, and must add
    // no message to those from activation.
    owner.OnAddValue(&add);
    owner.OnScroll(&scroll);
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"AddValue Error", L"AddValue Error", L"AddValue Error",
                                                   L"Scroll Error"}));
    // Without an owning control nothing moves.
    zeISlider* slider = gui->CreateSlider(L"S", 0, 0, 0, nullptr);
    slider->SetValue(0.5f);
    P::zeMenuAddValue loose(L"Add");
    loose.m_Target = L"S";
    loose.m_Value = 0.1f;
    // The target exists this time, so a value left at 0.5 is due to the missing control alone.
    loose.Activate(&owner, nullptr, nullptr, nullptr, nullptr);
    owner.OnAddValue(&loose);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
}

// The handler is called directly and its request is carried out by the root's Update, so each
// check of IsPaused follows one.
TEST_F(ActionTest, PauseWithExitActsOnTheEdgeOfBOnly) {
    zePage* page = OpenPage();
    ASSERT_NE(page, nullptr);
    IZelta* root = ::Zelta::Zelta::GetInstance();
    P::zeMenuPause pause;
    pause.m_Pause = 1;
    pause.m_Input = 1;
    const struct {
        bool now, before;
        int paused;
    } cases[] = {{false, false, 0}, {true, true, 0}, {true, false, 1}};
    for (const auto& c : cases) {
        root->SetPaused(0);
        // The current and previous states are written straight into the pad, so a held button
        // (true, true) can be told from a new press (true, false).
        pad->m_Buttons[kB] = c.now;
        pad->m_PreviousButtons[kB] = c.before;
        page->OnPause(&pause);
        root->Update();
        EXPECT_EQ(root->IsPaused(), c.paused) << c.now << c.before;
    }
    // Without an input, on every update; off the current page, never.
    pause.m_Input = -1;
    root->SetPaused(0);
    page->OnPause(&pause);
    root->Update();
    EXPECT_EQ(root->IsPaused(), 1);
    // The change of page takes some updates to complete. After them the handler is still called on
    // the old page, which must now ignore it.
    menu->ChangePage(menu->FindPage(L"Other.xml"), 0.0f);
    for (int i = 0; i < 3; ++i) menu->Update();
    root->SetPaused(0);
    page->OnPause(&pause);
    root->Update();
    EXPECT_EQ(root->IsPaused(), 0);
    // Leaves the root unpaused at the end, with the update that carries the request out.
    root->SetPaused(0);
    root->Update();
}

TEST_F(ActionTest, PlayAnimationStopsAtItsEndsAndSetsTheLock) {
    // Both plane models get the same quad. The length comes from strlen, so the closing zero of
    // the text is not written.
    for (const char* model : {"Models/plane.x", "Models/planeB.x"})
        Write(model, std::vector<std::uint8_t>(kQuadModel, kQuadModel + std::strlen(kQuadModel)));
    zePage* page = OpenPage();
    P::zeMenuCollection collection(L"Panel");
    auto animation = std::make_unique<P::zeMenuAnimation>(L"Slide");
    // Three keys leave two spans of five frames between them, so the animation ends at time 10.
    animation->m_Keys.resize(3);
    collection.m_Children.push_back(std::move(animation));
    // Activation makes the animation and its instance, under names built from the entity's, so the
    // lookup below has to come after it.
    collection.Activate(page, &hub, nullptr, nullptr, nullptr);
    auto* instance = dynamic_cast<zeIAnimationInstance*>(
        ::Zelta::Zelta::GetInstance()->FindAnimation(L"Slide Animation")->FindInstance(L"Slide Animation Instance"));
    ASSERT_NE(instance, nullptr);
    P::zeMenuPlayAnimation play(L"Slide");
    play.m_Forwards = 1;
    play.m_Lock = 1;
    page->OnPlayAnimation(&play);
    EXPECT_EQ(instance->IsPlaying(), 1);
    EXPECT_EQ(instance->IsReversed(), 0);
    EXPECT_EQ(menu->IsAnimationLocked(), 1);
    // At the last key (two keys of five frames) forwards does nothing, nor does the lock change.
    instance->Stop();
    instance->SetTime(10.0f);
    menu->SetAnimationLock(0);
    page->OnPlayAnimation(&play);
    EXPECT_EQ(instance->IsPlaying(), 0);
    EXPECT_EQ(menu->IsAnimationLocked(), 0);
    // The last key blocks forwards only: backwards from there the instance plays reversed. At time
    // 0 it is the other way round, and backwards does nothing.
    play.m_Forwards = 0;
    page->OnPlayAnimation(&play);
    EXPECT_EQ(instance->IsPlaying(), 1);
    EXPECT_EQ(instance->IsReversed(), 1);
    instance->Stop();
    instance->SetTime(0.0f);
    page->OnPlayAnimation(&play);
    EXPECT_EQ(instance->IsPlaying(), 0);
    // A missing animation does nothing.
    P::zeMenuPlayAnimation missing(L"Nothing");
    EXPECT_EQ(page->OnPlayAnimation(&missing), 1);
}

// Hide and UnHide work by name over several kinds of object, so one name here belongs to a plane
// and to a collection.
TEST_F(ActionTest, HideAndShowPlanesCollectionsAndPages) {
    for (const char* model : {"Models/plane.x", "Models/planeB.x"})
        Write(model, std::vector<std::uint8_t>(kQuadModel, kQuadModel + std::strlen(kQuadModel)));
    zePage* page = OpenPage();
    P::zeMenuPlane door(L"Door");
    door.m_Textures = {L"Textures\\a.dds"};
    // Activating the plane makes two meshes, "Door Plane" and "Door PlaneB". Both sides have to
    // disappear, or the door would still be seen from behind.
    door.Activate(page, &hub, nullptr, nullptr, nullptr);
    IZelta* root = ::Zelta::Zelta::GetInstance();
    zeICollection* panel = root->CreateCollection(L"Door", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0, nullptr);
    Mesh::zeIStaticMesh* front = GetMeshManager()->FindStaticMesh(L"Door Plane");
    Mesh::zeIStaticMesh* back = GetMeshManager()->FindStaticMesh(L"Door PlaneB");
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    P::zeMenuHide hide(L"Door");
    P::zeMenuUnHide show(L"Door");
    page->OnHide(&hide);
    EXPECT_EQ(front->GetInstance(0)->GetVisible(), 0);
    EXPECT_EQ(back->GetInstance(0)->GetVisible(), 0);
    EXPECT_EQ(panel->GetVisible(), 0);
    page->OnUnHide(&show);
    EXPECT_EQ(front->GetInstance(0)->GetVisible(), 1);
    EXPECT_EQ(panel->GetVisible(), 1);
    // A name that matches nothing must be passed over quietly, like the missing page at the end.
    P::zeMenuHide nothing(L"Nothing");
    page->OnHide(&nothing);

    zeIPage* other = menu->FindPage(L"Other.xml");
    // The second argument chooses the direction: 0 shows the page and 1 hides it. Always-render
    // and always-tick change together, so a shown page is both drawn and updated without being
    // current.
    P::zeMenuHideShowPage showPage(L"Other.xml", 0), hidePage(L"Other.xml", 1), missing(L"Missing.xml", 1);
    page->OnHideShowPage(&showPage);
    EXPECT_EQ(other->GetAlwaysRender(), 1);
    EXPECT_EQ(other->GetAlwaysTick(), 1);
    page->OnHideShowPage(&hidePage);
    EXPECT_EQ(other->GetAlwaysRender(), 0);
    EXPECT_EQ(other->GetAlwaysTick(), 0);
    page->OnHideShowPage(&missing);
}

TEST_F(ActionTest, MovePageDragsTheCollectionByItsOffset) {
    zePage* page = OpenPage();
    IZelta* root = ::Zelta::Zelta::GetInstance();
    zeICollection* panel = root->CreateCollection(L"Panel", {10, 20, 3}, {1, 1, 1}, {0, 0, 0}, 0, nullptr);
    P::zeMenuMovePage move(L"Panel");
    move.Activate(page, nullptr, nullptr, Owning(), nullptr);
    Owning()->SetState(2);
    Hold({kLeftMouse});
    pad->m_MouseX = pad->m_MouseY = 0.5f;
    // The first call only takes hold of the collection. At half the width the pointer is at pixel
    // 640 and the collection at 10, so the offset kept is -630.
    page->OnMovePage(&move);
    Hold({kLeftMouse});
    pad->m_MouseX = 0.6f;
    // The pointer is now at 0.6 * 1280 = 768, so the collection goes to 768 - 630 = 138. The
    // pointer's y has not moved, so y stays 20, and z is not part of the drag.
    page->OnMovePage(&move);
    EXPECT_FLOAT_EQ(panel->GetPosition().x, 0.6f * 1280 + 10 - 640);
    EXPECT_FLOAT_EQ(panel->GetPosition().y, 20.0f);
    EXPECT_FLOAT_EQ(panel->GetPosition().z, 3.0f);
    EXPECT_EQ(Owning()->GetState(), 2);
    Hold({});
    page->OnMovePage(&move);
    // Releasing the mouse ends the drag by setting the owning button back to 0; while the drag
    // lasted it was kept at 2.
    EXPECT_EQ(Owning()->GetState(), 0);
    // Without an owning control nothing happens.
    P::zeMenuMovePage loose(L"Panel");
    EXPECT_EQ(page->OnMovePage(&loose), 1);
}

// The least a creator can make: a process that passes its descriptor on and adds nothing.
class MadeProcess final : public zeProcess {
public:
    explicit MadeProcess(const zeIParameters* descriptor) : zeProcess(descriptor) {}
};

TEST_F(ActionTest, ProcessActionsLeaveTheirRequestsOnTheRoot) {
    IZelta* root = ::Zelta::Zelta::GetInstance();
    for (const bool fullScreen : {true, false}) {
        P::zeMenuChangeProcess change(L"Game", L"one", L"two");
        change.m_FullScreen = fullScreen;
        owner.OnChangeProcess(&change);
        // The action code tells the two modes apart, 3 for full screen and 1 for a window; the
        // process name and its two parameters travel beside it as the pending action.
        EXPECT_EQ(root->GetGUIActionCode(), fullScreen ? 3 : 1);
        std::wstring name;
        zePageAction action;
        root->TakePendingAction(name, action);
        EXPECT_EQ(name, L"Game");
        EXPECT_EQ(action.first, (std::vector<std::wstring>{L"one", L"two"}));
    }
    // Registered under the class name that the action gives. The process made from it is then
    // found under that name with " Instance" added.
    root->RegisterCreator(L"X", std::make_unique<zeProcessCreator<MadeProcess>>());
    P::zeMenuCreateProcess create(L"X", L"a", L"b");
    owner.OnCreateProcess(&create);
    EXPECT_EQ(root->FindProcess(L"X Instance"), nullptr);  // queued for the next frame
    root->Update();
    EXPECT_NE(root->FindProcess(L"X Instance"), nullptr);
    // A class without a creator makes no process and leaves one message, which is checked at the
    // end.
    P::zeMenuCreateProcess unknown(L"Nope", L"", L"");
    owner.OnCreateProcess(&unknown);
    root->Update();
    EXPECT_EQ(root->FindProcess(L"Nope Instance"), nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"Creator Class Not Found In EntityFactory.Create"}));
}

// The recording desktop and window take the place of real ones, so the injected keys and the close
// can be read back. The platform is set before D3DAppInit, and the window after it.
TEST_F(ActionTest, ExitOnTimeClosesTheFocusWindowAsATypedEscapeWould) {
    sys::window::RecordingDesktopSystem desktop;
    D3DAppPlatform platform;
    platform.desktop = &desktop;
    D3DAppSetPlatform(platform);
    auto window = std::make_shared<sys::window::RecordingWindow>(640, 480);
    ASSERT_EQ(D3DAppInit(false, true, false), S_OK);
    ASSERT_EQ(D3DAppSetWindow(window, window, window), S_OK);
    // The same handler with the event "input" must do nothing, which shows that it goes by the
    // event's name.
    P::zeMenuExit other(L"input");
    owner.OnExit(&other);
    EXPECT_EQ(g_QuitRequested, 0);
    EXPECT_FALSE(window->closed);
    P::zeMenuExit exit(L"time");
    owner.OnExit(&exit);
    EXPECT_EQ(g_QuitRequested, 1);
    EXPECT_TRUE(window->closed);
    ASSERT_EQ(desktop.injected.size(), 2u);  // the press, and the release the window procedure sends
    // 0x1B is the virtual key code of Escape.
    EXPECT_EQ(desktop.injected[0].virtualKey, 0x1B);
    EXPECT_EQ(desktop.injected[0].scanCode, 0x45);
    EXPECT_EQ(desktop.injected[0].flags, sys::window::KEYEVENTF_EXTENDEDKEY);
    // The state is destroyed while the platform is still set, and the platform is reset before
    // desktop, a local it points to, goes out of scope. The quit flag and the keyboard are shared
    // too, so they are put back for later tests.
    D3DAppDestroyState();
    D3DAppSetPlatform({});
    g_QuitRequested = 0;
    sys::input::SystemKeyboard().Clear();
}

// A mono 16-bit wave file of a few silent samples.
std::vector<std::uint8_t> SilentWave() {
    std::vector<std::uint8_t> bytes;
    // Writes the low byte first, as the wave format requires, whatever the byte order of the
    // machine.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
    const std::uint32_t samples = 64;
    tag("RIFF");
    // The RIFF size leaves out its own first eight bytes: the file has 44 bytes of header and 128
    // of samples, so it is 172 - 8 = 164, the same as 36 + 128.
    put32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    // The format chunk is 16 bytes long: PCM, one channel, 22050 samples a second, 44100 bytes a
    // second (22050 * 2), two bytes a sample frame and 16 bits a sample.
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    put32(44100);
    put16(2);
    put16(16);
    tag("data");
    put32(samples * 2);
    // Growing the vector fills the 128 bytes of samples with zeros, which is silence in signed
    // 16-bit audio.
    bytes.resize(bytes.size() + samples * 2, 0);
    return bytes;
}

TEST_F(ActionTest, ASoundPlaysOncePerStateChangeOfItsControl) {
    // The file has to be there before the sound is activated, as activation is what makes the
    // instance checked below.
    Write("Common/Audio/Menu/Select.wav", SilentWave());
    Audio::zeAudioManager::GetInstance()->Init();
    P::zeMenuSound sound(L"Common\\Audio\\Menu\\Select.wav");
    sound.Activate(&owner, nullptr, nullptr, Owning(), nullptr);
    ASSERT_NE(sound.m_Instance, nullptr);
    auto* element = dynamic_cast<Audio::zeISoundElement*>(sound.m_Instance->GetGroup(0)->GetElement(0));
    ASSERT_NE(element, nullptr);
    const struct {
        int state, played;
    } frames[] = {{1, 1}, {1, 0}, {2, 1}, {2, 0}};
    for (const auto& frame : frames) {
        // The request is cleared before each frame, so a 1 afterwards comes from this frame's
        // OnSound and not from an earlier one.
        element->SetPlayRequest(0);
        Owning()->SetState(frame.state);
        owner.OnSound(&sound);
        EXPECT_EQ(element->GetPlayRequest(), frame.played) << frame.state;
    }
    // Without an owning control it says so at activation and never plays.
    P::zeMenuSound loose(L"Common\\Audio\\Menu\\Select.wav");
    loose.Activate(&owner, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(owner.OnSound(&loose), 1);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Play Sound Control Not Found"});
    Audio::zeAudioManager::PeekInstance()->Shutdown();
}

// --- Number and rotator handlers ---------------------------------------------------------------

TEST_F(ActionTest, ANumberFollowsItsSliderOrClampsItself) {
    // At 0.25 on a range of 0 to 10 the float reads 2.5 and the whole number 2. Inverted, the
    // float is 7.5 and the whole number 8, which is 10 - 2 and not 7.5 cut down to 7.
    zeISlider* slider = gui->CreateSlider(L"S", 0, 0, 0, nullptr);
    P::zeMenuSlider sliderEntity(L"S");
    // The handler looks for its source among the owner's controls, so the slider is entered there
    // by hand, paired with the entity that carries its name.
    owner.GetControls().push_back(std::make_unique<P::zeMenuControl>(slider, &sliderEntity));
    slider->SetValue(0.25f);
    const struct {
        bool isFloat, inverse;
        float expected;
    } cases[] = {{false, false, 2}, {false, true, 8}, {true, false, 2.5f}, {true, true, 7.5f}};
    for (const auto& c : cases) {
        P::zeMenuNumber number(L"N");
        number.m_Source = L"S";
        number.m_Min = 0;
        number.m_Max = 10;
        number.m_Float = c.isFloat;
        number.m_Inverse = c.inverse;
        owner.OnNumberUpdate(&number);
        EXPECT_FLOAT_EQ(c.isFloat ? number.m_FloatValue : static_cast<float>(number.m_IntValue), c.expected)
            << c.isFloat << c.inverse;
    }
    // Without a source the number keeps its own value within its default limits, 1 to 100: 150
    // comes down to 100 and -3 goes up to 1.
    P::zeMenuNumber loose(L"N");
    loose.m_IntValue = 150;
    owner.OnNumberUpdate(&loose);
    EXPECT_EQ(loose.m_IntValue, 100);
    loose.m_IntValue = -3;
    owner.OnNumberUpdate(&loose);
    EXPECT_EQ(loose.m_IntValue, 1);
    // A source that names no control leaves the number at its starting value, 50.
    P::zeMenuNumber unmatched(L"N");
    unmatched.m_Source = L"Other";
    owner.OnNumberUpdate(&unmatched);
    EXPECT_EQ(unmatched.m_IntValue, 50);
}

// Four steps make a quarter turn each, and each update covers a tenth of the remaining way. The
// first one towards step 1 gives 1.5707964 / 10 = 0.15707964.
TEST_F(ActionTest, ARotatorEasesTowardsItsButtonsStepTheShortWay) {
    zeIButton* button = gui->CreateButton(L"Dial", 0, nullptr);
    P::zeMenuButton entity(L"Dial");
    entity.m_MaxCount = 4;
    owner.GetControls().push_back(std::make_unique<P::zeMenuControl>(button, &entity));
    P::zeMenuRotator rotator(L"Spin", L"Dial");
    entity.m_Counter = 1;
    owner.OnRotatorUpdate(&rotator);
    EXPECT_FLOAT_EQ(rotator.m_Angle, 0.15707964f);
    // After 200 updates the distance left is about 0.9 to the power of 200 of the first one, far
    // below the tolerance.
    for (int i = 0; i < 200; ++i) owner.OnRotatorUpdate(&rotator);
    EXPECT_NEAR(rotator.m_Angle, 1.5707964f, 1e-4f);
    // From the last step back to 0 it turns on forwards and wraps at 6.28.
    for (int step : {2, 3}) {
        // Going through step 2 keeps each move at a quarter turn; straight from 1 to 3 would be
        // half a turn, where neither way is shorter.
        entity.m_Counter = step;
        for (int i = 0; i < 200; ++i) owner.OnRotatorUpdate(&rotator);
    }
    EXPECT_NEAR(rotator.m_Angle, 4.7123890f, 1e-4f);
    entity.m_Counter = 0;
    owner.OnRotatorUpdate(&rotator);
    // Greater than the angle of step 3 means that it went forwards, over the quarter turn left to
    // a full circle, and not back over three quarters.
    EXPECT_GT(rotator.m_Angle, 4.7123890f);
    float highest = rotator.m_Angle;
    bool wrapped = false;
    for (int i = 0; i < 200 && !wrapped; ++i) {
        owner.OnRotatorUpdate(&rotator);
        // The exact comparison works because the wrap sets the angle to 0 itself. The distance
        // left falls below 2 pi - 6.28, about 0.0032, after some sixty updates, well within the
        // 200 allowed.
        wrapped = rotator.m_Angle == 0.0f;
        if (!wrapped) highest = std::max(highest, rotator.m_Angle);
    }
    EXPECT_TRUE(wrapped);
    EXPECT_LT(highest, 6.28f);
    // No steps to turn to: the angle stays.
    entity.m_MaxCount = 0;
    rotator.m_Angle = 1.0f;
    owner.OnRotatorUpdate(&rotator);
    EXPECT_FLOAT_EQ(rotator.m_Angle, 1.0f);
    // No control is named "Nobody", so there is no step to read and the angle must stay as it is.
    P::zeMenuRotator lost(L"Lost", L"Nobody");
    lost.m_Angle = 2.0f;
    owner.OnRotatorUpdate(&lost);
    EXPECT_FLOAT_EQ(lost.m_Angle, 2.0f);
}

}  // namespace
}  // namespace Zelta::testing
