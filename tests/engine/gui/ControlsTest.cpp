// The four controls: which hub each updates and draws in each state, their state and list
// bookkeeping, the list's rows, the radio button's options and the slider's dial step; then the
// activation of control entities into controls, rows, options and dials.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DescMaterial.h"
#include "engine/core/Instance.h"
#include "engine/gui/Button.h"
#include "engine/gui/Font.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/List.h"
#include "engine/gui/Picture.h"
#include "engine/gui/RadioButton.h"
#include "engine/gui/Slider.h"
#include "engine/material/Material.h"
#include "tests/engine/gui/ControlFixture.h"

namespace Zelta::testing {
namespace {

using namespace GUI;
using P = zeMenuProcess;

// A material that remembers what stage 0 was last given.
class SpyMaterial final : public Material::zeMaterial {
public:
    explicit SpyMaterial(const zeIParameters* descriptor) : zeMaterial(descriptor) {}
    // Records the pointer, then forwards the call, so the list under test still drives a real
    // material. The pointer is borrowed, and a test may reset it to null to see whether a later
    // update sets it again.
    int SetTexture(zeITexture* texture, std::int32_t stage) override {
        if (stage == 0) last = texture;
        return zeMaterial::SetTexture(texture, stage);
    }
    zeITexture* last = nullptr;
};

// Each hub gets one counter for updates and one for renders; the control is put in its state, then
// updated and rendered once. A disabled button uses its disabled hub even in state 7, while an
// enabled one in an unknown state dispatches on none. A list stays on its own hub, and a selected
// slider still uses the highlighted one.
TEST_F(ControlTest, EachControlUpdatesAndDrawsOnlyTheHubOfItsState) {
    enum Kind { Button, Radio, List, Slider };
    // hub: 0 own, 1 highlighted, 2 selected, 3 disabled, -1 none.
    const struct {
        Kind kind;
        bool enabled;
        int state;
        int hub;
    } cases[] = {
        {Button, true, 0, 0},  {Button, true, 1, 1},  {Button, true, 2, 2},   {Button, true, 3, -1},
        {Button, false, 0, 3}, {Button, false, 2, 3}, {Button, false, 7, 3},  {Radio, true, 0, 0},
        {Radio, true, 1, 1},   {Radio, true, 2, 2},   {Radio, true, 5, -1},   {List, true, 0, 0},
        {List, true, 1, 0},    {List, true, 2, 0},    {List, true, 9, 0},     {Slider, true, 0, 0},
        {Slider, true, 1, 1},  {Slider, true, 2, 1},  {Slider, true, 4, -1},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The manager finds controls by name, so each case takes its own. n has now moved past the
        // current case, which is why the messages print n - 1.
        const std::wstring name = L"Control " + std::to_wstring(n++);
        std::vector<zeIEventManager*> hubs;
        std::function<void()> update, render;
        zeIControl* control = nullptr;
        if (c.kind == Button) {
            auto* b = dynamic_cast<zeButton*>(gui->CreateButton(name, 0, nullptr));
            b->SetEnabled(c.enabled);
            // The order must follow the hub numbers of the table, because an element's index is
            // compared with c.hub.
            hubs = {b, b->GetHighlightedEvents(), b->GetSelectedEvents(), b->GetDisabledEvents()};
            update = [b] { b->Update(); };
            render = [b] { b->Render(); };
            control = b;
        } else if (c.kind == Radio) {
            auto* r = dynamic_cast<zeRadioButton*>(gui->CreateRadioButton(name, 0, nullptr));
            hubs = {r, r->GetHighlightedEvents(), r->GetSelectedEvents()};
            update = [r] { r->Update(); };
            render = [r] { r->Render(); };
            control = r;
        } else if (c.kind == List) {
            auto* l = dynamic_cast<zeList*>(gui->CreateList(name, 0, nullptr));
            hubs = {l, l->GetHighlightedEvents(), l->GetSelectedEvents()};
            update = [l] { l->Update(); };
            render = [l] { l->Render(); };
            control = l;
        } else {
            auto* s = dynamic_cast<zeSlider*>(gui->CreateSlider(name, 10, 0, 0, nullptr));
            hubs = {s, s->GetHighlightedEvents(), s->GetSelectedEvents()};
            update = [s] { s->Update(); };
            render = [s] { s->Render(); };
            control = s;
        }
        ASSERT_NE(control, nullptr);
        control->SetState(c.state);
        // Sized once and not grown afterwards: each registration holds the address of its counter,
        // so a reallocation would leave the hub calling a dead object.
        std::vector<HubCount> updates(hubs.size()), renders(hubs.size());
        for (std::size_t h = 0; h < hubs.size(); ++h) {
            updates[h].Listen(hubs[h], ZE_EVENT_UPDATE);
            renders[h].Listen(hubs[h], ZE_EVENT_RENDER);
        }
        update();
        render();
        for (std::size_t h = 0; h < hubs.size(); ++h) {
            // A hub of -1 matches no index, so each count must then stay 0.
            const int expected = static_cast<int>(h) == c.hub ? 1 : 0;
            EXPECT_EQ(updates[h].n, expected) << "case " << n - 1 << " hub " << h;
            EXPECT_EQ(renders[h].n, expected) << "case " << n - 1 << " hub " << h;
        }
    }
}

TEST_F(ControlTest, AListKeepsItsStateOnARepeatAndAButtonRemembersIt) {
    auto* list = dynamic_cast<zeList*>(gui->CreateList(L"L", 0, nullptr));
    list->SetState(1);
    list->Refresh();  // clears the changed mark
    ASSERT_EQ(list->IsChanged(), 0);
    // A repeat leaves a list as it was: the previous state is still 0 from the first change, and
    // the changed mark is not set again.
    list->SetState(1);
    EXPECT_EQ(list->GetPreviousState(), 0);
    EXPECT_EQ(list->IsChanged(), 0);
    zeIButton* button = gui->CreateButton(L"B", 0, nullptr);
    button->SetState(1);
    // For a button the second call moves the current state into the previous one, so both end at
    // 1.
    button->SetState(1);
    EXPECT_EQ(button->GetPreviousState(), 1);
    EXPECT_EQ(button->GetState(), 1);
}

TEST_F(ControlTest, ASelectionStaysWithinTheEntries) {
    // A value past the end falls back to the last entry: 5 gives 2 with three entries, and -1, no
    // selection, with none. Fractions are kept, so 1.5 stays 1.5.
    const struct {
        int entries;
        float value, expected;
    } cases[] = {{3, 5.0f, 2.0f}, {0, 5.0f, -1.0f}, {3, 1.5f, 1.5f}, {3, -1.0f, -1.0f}};
    int n = 0;
    for (const auto& c : cases) {
        zeIList* list = gui->CreateList(L"L" + std::to_wstring(n++), 0, nullptr);
        for (int e = 0; e < c.entries; ++e) list->AddEntry(L"e");
        list->SetSelection(c.value);
        EXPECT_FLOAT_EQ(list->GetSelection(), c.expected) << c.entries << " entries, " << c.value;
    }
    // A new list has no selection; adding the first entry selects it, and clearing the entries
    // goes back to -1.
    zeIList* list = gui->CreateList(L"Fresh", 0, nullptr);
    EXPECT_FLOAT_EQ(list->GetSelection(), -1.0f);
    list->AddEntry(L"first");
    EXPECT_FLOAT_EQ(list->GetSelection(), 0.0f);
    list->ClearEntries();
    EXPECT_FLOAT_EQ(list->GetSelection(), -1.0f);
}

TEST_F(ControlTest, IndicesOutsideTheirVectorsChangeNothing) {
    zeIList* list = gui->CreateList(L"L", 0, nullptr);
    list->AddEntry(L"one");
    EXPECT_EQ(list->GetEntry(1), L"");
    EXPECT_EQ(list->GetEntry(-1), L"");
    EXPECT_EQ(list->SetEntry(1, L"x"), 0);
    EXPECT_EQ(list->SetEntry(-1, L"x"), 0);
    EXPECT_EQ(list->GetEntry(0), L"one");
    // Rows and entries are kept apart: the list has one entry here but no row yet.
    EXPECT_EQ(list->GetRow(0), nullptr);
    zeIRadioButton* radio = gui->CreateRadioButton(L"R", 0, nullptr);
    EXPECT_EQ(radio->GetOption(0), nullptr);
    EXPECT_EQ(radio->GetOption(-1), nullptr);
    // A value outside the options chooses none of them.
    zeIButton* option = gui->CreateButton(L"O", 0, nullptr);
    radio->AddOption(option);
    option->SetState(1);
    radio->SetValue(-1.0f);
    dynamic_cast<zeRadioButton*>(radio)->UpdateOptions();
    EXPECT_EQ(option->GetState(), 0);
}

TEST_F(ControlTest, ARadioButtonSelectsTheOptionOfItsValuesWholePart) {
    auto* radio = dynamic_cast<zeRadioButton*>(gui->CreateRadioButton(L"R", 0, nullptr));
    std::vector<zeIButton*> options;
    for (const wchar_t* name : {L"A", L"B", L"C"}) {
        options.push_back(gui->CreateButton(name, 0, nullptr));
        radio->AddOption(options.back());
        options.back()->SetState(1);
    }
    // The value is cut, not rounded: rounding 1.7 would select option 2. The options were put in
    // state 1 beforehand, so the zeros show that the others are reset and not just left alone.
    radio->SetValue(1.7f);
    radio->Update();
    EXPECT_EQ(options[0]->GetState(), 0);
    EXPECT_EQ(options[1]->GetState(), 2);
    EXPECT_EQ(options[2]->GetState(), 0);
    EXPECT_EQ(radio->GetOptionCount(), 3);
    EXPECT_EQ(radio->GetOption(2), options[2]);
}

TEST_F(ControlTest, RowsPastTheEntriesShowASpaceAndTheBlankPicture) {
    zeIMaterialManager* materials = GetMaterialManager();
    // Registered under the name the list uses for its blank picture but read from b.dds, so it is
    // a different object from the entries' texture and the checks can tell them apart.
    zeITexture* blank =
        materials->CreateTextureFromFile(L"Common/Textures/Blanklist.tga", L"Textures\\b.dds", 0, nullptr, 0, 0, nullptr);
    ASSERT_NE(blank, nullptr);
    ASSERT_NE(ScreenMaterial(L"Text", L"a.dds"), nullptr);
    auto* list = dynamic_cast<zeList*>(gui->CreateList(L"L", 0, nullptr));
    std::vector<zeIFont*> fonts, highlights;
    // The list is given raw pointers to these materials, so the vector must keep them alive until
    // the last update.
    std::vector<std::unique_ptr<SpyMaterial>> pictures;
    std::vector<zeIButton*> buttons;
    for (int r = 0; r < 4; ++r) {
        const std::wstring k = std::to_wstring(r);
        fonts.push_back(gui->CreateFont(L"F" + k, L" ", L"Text", L"Fonts\\Font.dat", 1, 1, 37, 1, 0, nullptr));
        highlights.push_back(gui->CreateFont(L"H" + k, L" ", L"Text", L"Fonts\\Font.dat", 1, 1, 37, 1, 0, nullptr));
        ASSERT_NE(fonts.back(), nullptr);
        ASSERT_NE(highlights.back(), nullptr);
        fonts.back()->CreateInstance(L"Item Instance", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
        highlights.back()->CreateInstance(L"Item2 Instance", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
        const zeDescMaterial description(L"Pic " + k, L"Textures\\a.dds", L"Billboard Vertex Shader Screen Space",
                                         L"Billboard Pixel Shader Screen Space", 1, 1);
        pictures.push_back(std::make_unique<SpyMaterial>(&description));
        buttons.push_back(gui->CreateButton(L"B" + k, 0, nullptr));
        // A row holds both a normal and a highlighted font and shows one of them by the visibility
        // of its instance, which is why each font was given an instance above.
        list->AddRow(buttons.back(), fonts.back(), highlights.back(), pictures.back().get());
    }
    for (const wchar_t* entry : {L"zero", L"one", L"two"}) list->AddEntry(entry);
    zeITexture* a = materials->FindTexture(L"Textures\\a.dds");
    for (int e = 0; e < 3; ++e) list->AddTexture(a);
    // Row r now shows entry r + 2, so row 0 shows "two" and rows 1 to 3 would need entries 3 to 5,
    // which do not exist.
    list->SetScroll(2);
    list->SetSelection(2);
    list->Update();
    EXPECT_EQ(fonts[0]->GetText(), L"two");
    EXPECT_EQ(highlights[0]->GetText(), L"two");
    // The selected entry 2 falls in row 2 - 2 = 0, so that row swaps to its highlighted font and
    // its button goes to state 1.
    EXPECT_EQ(highlights[0]->GetInstance(0)->GetVisible(), 1);
    EXPECT_EQ(fonts[0]->GetInstance(0)->GetVisible(), 0);
    EXPECT_EQ(buttons[0]->GetState(), 1);
    EXPECT_EQ(pictures[0]->last, a);
    for (int r = 1; r < 4; ++r) {
        EXPECT_EQ(fonts[r]->GetText(), L" ") << r;
        EXPECT_EQ(highlights[r]->GetText(), L" ") << r;
        EXPECT_EQ(pictures[r]->last, blank) << r;
        EXPECT_EQ(buttons[r]->GetState(), 0) << r;
    }
    // A texture list shorter than the entries leaves row 0's picture alone.
    list->AddEntry(L"three");
    list->SetScroll(0);
    list->SetSelection(3);
    // Cleared so that a texture set by the next update would show. With four entries and three
    // textures, even row 0, whose entry has a texture, must not be given one.
    pictures[0]->last = nullptr;
    list->Update();
    EXPECT_EQ(pictures[0]->last, nullptr);
    EXPECT_EQ(fonts[3]->GetText(), L"three");
    EXPECT_EQ(highlights[3]->GetInstance(0)->GetVisible(), 1);
}

TEST_F(ControlTest, AHeldRightMovesAHighlightedSliderAndItsDialsToTheEnd) {
    auto* slider = dynamic_cast<zeSlider*>(gui->CreateSlider(L"S", 200, 40, 0, nullptr));
    ASSERT_NE(slider, nullptr);
    zeIPicture* picture = nullptr;
    ASSERT_NE(ScreenMaterial(L"Knob Material", L"a.dds"), nullptr);
    picture = gui->CreatePicture(L"Knob", L"Knob Material", 0, nullptr);
    ASSERT_NE(picture, nullptr);
    zeIInstance* knob = picture->CreateInstance(L"Knob Instance", {100, 50, 0}, {10, 10, 1}, {0, 0, 0}, 0);
    // 100 and 50 are where the dial sits at value 0; the slider's 200 by 40 is the distance it
    // travels.
    slider->AddDial(knob, 100, 50);
    slider->SetValue(0.9f);
    slider->SetState(1);
    Hold({5});
    for (int i = 0; i < 3; ++i) {
        Tick();
        slider->Update();
    }
    // Three clamped frames are 0.1 s and add 0.05, which works out at half the range per second.
    // At 0.95 the knob stands at x = 100 + 190 = 290 and y = 50 + 38 = 88.
    EXPECT_NEAR(slider->GetValue(), 0.95f, 1e-5f);
    EXPECT_NEAR(knob->GetInitialPosition()->x, 100 + 0.95f * 200, 1e-3f);
    EXPECT_NEAR(knob->GetInitialPosition()->y, 50 + 0.95f * 40, 1e-3f);
    EXPECT_FLOAT_EQ(knob->GetInitialPosition()->z, -51.0f);
    // Ten more frames at that rate would reach about 1.12, so the value has to stop at 1.
    for (int i = 0; i < 10; ++i) {
        Tick();
        slider->Update();
    }
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    // Selected, left and right are ignored.
    slider->SetState(2);
    // Left tells more than right here: the value is already at its upper end, where right would
    // change nothing even if it were obeyed.
    Hold({6});
    Tick();
    slider->Update();
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
}

TEST_F(ControlTest, AControlMadeWithoutARecordSaysSo) {
    // A null record does not make the constructor throw: the object exists, counts as not
    // constructed, and reports one error. The text is the same for both controls.
    zeButton button(nullptr);
    zeSlider slider(nullptr);
    EXPECT_FALSE(button.IsConstructed());
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"StopWatch constructor error", L"StopWatch constructor error"}));
}

// --- Activation --------------------------------------------------------------------------------

class ControlActivationTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // The rows test registers this texture by hand; here the file itself is put in place
        // before a list is activated.
        Write("Common/Textures/Blanklist.tga", MakeDds(4, 4));
    }
    std::unique_ptr<P::zeMenuButton> Button(const std::wstring& name) { return std::make_unique<P::zeMenuButton>(name); }
    // Lists the names in the order of the container's records, so comparing the result checks the
    // order as well as the set.
    std::vector<std::wstring> ControlNames() {
        std::vector<std::wstring> names;
        for (auto& record : owner.GetControls()) names.push_back(record->m_Control->GetControlName());
        return names;
    }

    // Must be declared before owner, which is built with its address; members are destroyed in
    // reverse, so the hub also outlives it.
    zeEventManager hub;
    TestContainer owner{&hub};
};

TEST_F(ControlActivationTest, AListOfButtonsGetsItsControlsFirstAndARowPerButton) {
    for (const bool pictures : {false, true}) {
        // Both passes share one manager that finds controls by name, so a reused name could bring
        // back the first pass's list.
        const std::wstring name = pictures ? L"M" : L"L";
        auto list = std::make_unique<P::zeMenuList>(name);
        list->m_FontDefault = L"Textures\\a.dds";
        list->m_FontHighlighted = L"Textures\\b.dds";
        list->m_FontData = L"Fonts\\Font.dat";
        list->m_IncludePictures = pictures;
        list->m_OnlyOne = pictures;
        for (int k = 0; k < 3; ++k) list->m_Children.push_back(Button(name + L"B" + std::to_wstring(k)));
        // Drops the records of the pass before, so the list is at index 0 again and the button of
        // row k at k + 1.
        owner.GetControls().clear();
        std::vector<zeINode*> nodes;
        list->Activate(&owner, &hub, nullptr, nullptr, &nodes);
        EXPECT_EQ(ControlNames(), (std::vector<std::wstring>{name, name + L"B0", name + L"B1", name + L"B2"}));
        zeIList* made = gui->FindList(name);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(list->m_ListControl, made);
        ASSERT_EQ(made->GetRowCount(), 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NE(gui->FindFont(name + L" Item " + std::to_wstring(k)), nullptr) << k;
            EXPECT_NE(gui->FindFont(name + L" Item2 " + std::to_wstring(k)), nullptr) << k;
            EXPECT_EQ(made->GetRow(k), owner.GetControls()[k + 1]->m_Control);
        }
        // The first pass asks for no pictures and the second for only one, so row 0 has a picture
        // in the second pass and row 1 in neither.
        EXPECT_EQ(gui->FindPicture(name + L" Pic 0 Picture") != nullptr, pictures);
        EXPECT_EQ(gui->FindPicture(name + L" Pic 1 Picture"), nullptr);
    }
}

TEST_F(ControlActivationTest, ARadioButtonTakesTheControlsOfItsOptions) {
    P::zeMenuRadioButton radio(L"R");
    radio.m_Children.push_back(Button(L"Yes"));
    radio.m_Children.push_back(Button(L"No"));
    radio.Activate(&owner, &hub, nullptr, nullptr, nullptr);
    EXPECT_EQ(ControlNames(), (std::vector<std::wstring>{L"R", L"Yes", L"No"}));
    zeIRadioButton* made = gui->FindRadioButton(L"R");
    ASSERT_EQ(made->GetOptionCount(), 2);
    // The option is the very button found by name, and options keep the order of the children, so
    // index 1 is "No".
    EXPECT_EQ(made->GetOption(1), gui->FindButton(L"No"));
}

TEST_F(ControlActivationTest, AScrollWorksInEveryEnabledStateOfItsButton) {
    P::zeMenuButton button(L"B");
    // The scroll is put under state 2 alone, yet activation subscribes it on three hubs. Its
    // target does not exist, which gives an error to count.
    button.m_States[2].push_back(std::make_unique<P::zeMenuScroll>(L"S", L"Missing"));
    button.Activate(&owner, &hub, nullptr, nullptr, nullptr);
    auto* made = dynamic_cast<zeButton*>(gui->FindButton(L"B"));
    ASSERT_NE(made, nullptr);
    // One subscription on each of the own, highlighted and selected hubs, none on the disabled one.
    for (zeIEventManager* stateHub : {static_cast<zeIEventManager*>(made), made->GetHighlightedEvents(),
                                      made->GetSelectedEvents(), made->GetDisabledEvents()})
        EXPECT_EQ(dynamic_cast<zeEventManager*>(stateHub)->GetActiveEntries().size(),
                  stateHub == made->GetDisabledEvents() ? 0u : 1u);
    // Its missing target is reported once, however many hubs it is on.
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"Scroll Error"}));
}

TEST_F(ControlActivationTest, ASliderStartsAtAHundredthWithADialPerMatchingName) {
    P::zeMenuSlider slider(L"S");
    slider.m_Width = 100;
    auto knob = std::make_unique<P::zeMenuPicture>(L"Knob");
    knob->m_Textures = {L"Textures\\a.dds"};
    knob->m_Position = {20, 30};
    slider.m_Default.push_back(std::move(knob));
    // "Knob" matches the picture above and becomes a dial; "Nothing" matches none and is passed
    // over, so the count is 1.
    slider.m_Dials = {L"Knob", L"Nothing"};
    slider.Activate(&owner, &hub, nullptr, nullptr, nullptr);
    auto* made = dynamic_cast<zeSlider*>(gui->FindSlider(L"S"));
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->GetValue(), 0.01f);
    EXPECT_EQ(made->GetDialCount(), 1);
    zeIInstance* instance = gui->FindPicture(L"Knob Picture")->FindInstance(L"Knob Instance");
    // The knob starts at x = 20, and the value 0.01 of a width of 100 moves it by 1.
    EXPECT_FLOAT_EQ(instance->GetInitialPosition()->x, 21.0f);
}

TEST_F(ControlActivationTest, TheStartupEntityTakesTheFocusOnlyWithAControl) {
    owner.m_StartupEntity = L"Go";
    auto picture = std::make_unique<P::zeMenuPicture>(L"Go");
    picture->m_Textures = {L"Textures\\a.dds"};
    owner.GetEntities().push_back(Button(L"First"));
    owner.GetEntities().push_back(std::move(picture));
    // No entity here has index 5, so a focus given to either of them would show.
    owner.m_FocusIndex = 5;
    owner.ActivateEntities();
    EXPECT_EQ(owner.m_FocusIndex, 5);
    EXPECT_EQ(gui->FindButton(L"First")->GetState(), 0);

    zeEventManager other;
    TestContainer second{&other};
    // Here the startup name belongs to a button, the second entity, so the focus moves to index 1
    // and the button becomes highlighted.
    second.m_StartupEntity = L"Go";
    second.GetEntities().push_back(Button(L"One"));
    second.GetEntities().push_back(Button(L"Go"));
    second.ActivateEntities();
    EXPECT_EQ(second.m_FocusIndex, 1);
    EXPECT_EQ(gui->FindButton(L"Go")->GetState(), 1);
}

}  // namespace
}  // namespace Zelta::testing
