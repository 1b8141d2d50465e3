// The options pane's dialog in a real window: its controls and captions, what the first and later
// initialisations show, and the record following clicks, track bars and lists.
#include "editor/OptionsDlg.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <set>
#include <string>

#include "engine/project/SceneTable.h"

namespace {

using Zelta::EditorOptions;
using Zelta::g_Options;

// Looks through the window tree to any depth, because captions may sit inside other windows. The
// sets drop duplicates and order, so the tests compare which captions exist and not where they
// are.
void CollectLabels(wxWindow* window, std::set<std::wstring>& texts, std::set<std::wstring>& groups) {
    for (wxWindow* child : window->GetChildren()) {
        if (dynamic_cast<wxStaticBox*>(child)) groups.insert(child->GetLabel().ToStdWstring());
        if (dynamic_cast<wxStaticText*>(child)) texts.insert(child->GetLabel().ToStdWstring());
        CollectLabels(child, texts, groups);
    }
}

// The options record and the scene pointer are globals shared by all tests, so each test begins
// with default options and no open scene, and leaves them that way.
class OptionsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset before the dialog is built, so that nothing can be taken from an earlier test's
        // record.
        g_Options = EditorOptions{};
        frame = new wxFrame(nullptr, wxID_ANY, "host");
        dlg = new COptionsDlg(frame, 128);
    }
    void TearDown() override {
        // The dialog is a child window of the frame and is destroyed with it; deleting dlg as well
        // would free it twice.
        delete frame;
        // OpenScene may have pointed the global at the member table, which is about to go away
        // with the fixture.
        Zelta::g_SceneTable = nullptr;
        g_Options = EditorOptions{};
    }

    // These lookups give null both for an unknown identifier and for a control of another type, so
    // a non-null result checks the kind of control too.
    wxCheckBox* Check(int id) { return dynamic_cast<wxCheckBox*>(dlg->FindWindow(id)); }
    wxSlider* Slider(int id) { return dynamic_cast<wxSlider*>(dlg->FindWindow(id)); }
    wxChoice* List(int id) { return dynamic_cast<wxChoice*>(dlg->FindWindow(id)); }

    // What a user's click does: the box changes, then tells its parents.
    void Click(int id, bool checked) {
        // In wx, SetValue changes the box without sending an event, so the event is built by hand.
        // ProcessEvent runs the handlers before it returns, and the test can check the result at
        // once.
        wxCheckBox* box = Check(id);
        box->SetValue(checked);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        event.SetInt(checked ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(event);
    }
    // The position goes into both the bar and the event, as it would after a real move, so a
    // handler may read either one.
    void Slide(int id, int position) {
        wxSlider* slider = Slider(id);
        slider->SetValue(position);
        wxCommandEvent event(wxEVT_SLIDER, id);
        event.SetEventObject(slider);
        event.SetInt(position);
        slider->GetEventHandler()->ProcessEvent(event);
    }
    void Choose(int id, int item) {
        wxChoice* list = List(id);
        list->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetEventObject(list);
        event.SetInt(item);
        list->GetEventHandler()->ProcessEvent(event);
    }
    void OpenScene() { Zelta::g_SceneTable = &table; }

    wxFrame* frame = nullptr;
    COptionsDlg* dlg = nullptr;
    Zelta::SceneTable table;
};

TEST_F(OptionsDlgTest, EveryControlHasItsIdentifierAndCaption) {
    EXPECT_EQ(dlg->GetParent(), frame);
    EXPECT_EQ(dlg->GetId(), 128);
    EXPECT_EQ(dlg->GetLabel(), "***** Options *****");
    std::set<std::wstring> texts;
    std::set<std::wstring> groups;
    CollectLabels(dlg, texts, groups);
    EXPECT_EQ(groups, (std::set<std::wstring>{L"Camera Controls", L"Detail Levels", L"Water", L"Render"}));
    // A check box carries its caption itself, while a track bar or list has it in a separate
    // static text; those captions are looked up in the collected set.
    for (const OptionsControl& c : OptionsControls()) {
        switch (c.kind) {
            case OptionsControlKind::Check:
                ASSERT_NE(Check(c.id), nullptr) << c.id;
                EXPECT_EQ(Check(c.id)->GetLabel().ToStdWstring(), c.caption);
                break;
            case OptionsControlKind::Track:
                ASSERT_NE(Slider(c.id), nullptr) << c.id;
                EXPECT_EQ(Slider(c.id)->GetMin(), 0);
                EXPECT_EQ(Slider(c.id)->GetMax(), 100);
                EXPECT_TRUE(texts.count(c.caption)) << c.id;
                break;
            case OptionsControlKind::List:
                ASSERT_NE(List(c.id), nullptr) << c.id;
                EXPECT_TRUE(texts.count(c.caption)) << c.id;
                break;
        }
    }
}

TEST_F(OptionsDlgTest, TheFirstInitialisationFillsTheListsAndEveryOneShowsTheRecord) {
    EXPECT_FALSE(dlg->IsInitialised());
    // The lists stay empty until InitDialog runs, so the three entries found below were added by
    // that call.
    EXPECT_EQ(List(1253)->GetCount(), 0u);
    EXPECT_EQ(dlg->InitDialog(0, 0), 1);
    EXPECT_TRUE(dlg->IsInitialised());
    for (int id : {1253, 1220, 1221, 1222}) {
        ASSERT_EQ(List(id)->GetCount(), 3u);
        EXPECT_EQ(List(id)->GetString(0), "Low");
        EXPECT_EQ(List(id)->GetString(1), "Medium");
        EXPECT_EQ(List(id)->GetString(2), "High");
        EXPECT_EQ(List(id)->GetSelection(), 2);
    }
    // The default speeds of 0.5 show as 50 on bars that run from 0 to 100.
    for (int id : {1251, 1972, 1973}) EXPECT_EQ(Slider(id)->GetValue(), 50);
    EXPECT_TRUE(Check(1245)->GetValue());
    EXPECT_FALSE(Check(1242)->GetValue());
    EXPECT_TRUE(Check(1252)->IsEnabled());

    // Later initialisations show the record as it is now, and add no items.
    g_Options.zoomSpeed = 0.8f;
    g_Options.treeDetail = 0;
    g_Options.reflectScenery = 1;
    g_Options.antialias = 0;
    dlg->InitDialog(0, 0);
    // Still three entries: filling the list a second time would give six.
    EXPECT_EQ(List(1222)->GetCount(), 3u);
    EXPECT_EQ(List(1222)->GetSelection(), 0);
    EXPECT_EQ(Slider(1973)->GetValue(), 80);
    EXPECT_TRUE(Check(1242)->GetValue());
    // Antialias is 0 in the record, so the glow box is greyed; it keeps its tick because the glow
    // flag itself was not touched.
    EXPECT_FALSE(Check(1252)->IsEnabled());
    EXPECT_TRUE(Check(1252)->GetValue());
}

TEST_F(OptionsDlgTest, AClickSetsItsFlagAndAntialiasDecidesWhetherGlowCanBeClicked) {
    dlg->InitDialog(0, 0);
    // Needed before the clicks, which change nothing while no scene is open.
    OpenScene();
    Click(1250, false);
    EXPECT_EQ(g_Options.shadows, 0);
    Click(1247, true);
    EXPECT_EQ(g_Options.reflectTrees, 1);

    Click(1243, false);
    EXPECT_EQ(g_Options.antialias, 0);
    EXPECT_FALSE(Check(1252)->IsEnabled());
    EXPECT_TRUE(Check(1252)->GetValue());
    EXPECT_EQ(g_Options.glow, 1);
    Click(1243, true);
    EXPECT_TRUE(Check(1252)->IsEnabled());
}

TEST_F(OptionsDlgTest, WithoutASceneClicksAndListsChangeNothingAndTheControlsShowTheRecordAgain) {
    dlg->InitDialog(0, 0);
    // The helper has already cleared the box by the time the handler runs, so the tick checked
    // below proves that the dialog set the box back from the record.
    Click(1250, false);
    Choose(1253, 0);
    EXPECT_EQ(g_Options, EditorOptions{});
    EXPECT_TRUE(Check(1250)->GetValue());
    EXPECT_EQ(List(1253)->GetSelection(), 2);
}

TEST_F(OptionsDlgTest, TrackBarsAndListsWriteTheRecord) {
    dlg->InitDialog(0, 0);
    Slide(1972, 30);
    EXPECT_EQ(g_Options.rotationSpeed, 0.3f);
    // Moving one bar leaves the others' speeds alone: the scroll bar still stands at 50, which is
    // 0.5.
    EXPECT_EQ(g_Options.scrollSpeed, 0.5f);

    OpenScene();
    Choose(1220, 1);
    // A second choice must not undo the first, so coaster detail is checked after scenery detail
    // has changed; the untouched tree list stays at 2.
    Choose(1253, 0);
    EXPECT_EQ(g_Options.coasterDetail, 1);
    EXPECT_EQ(g_Options.sceneryDetail, 0);
    EXPECT_EQ(g_Options.treeDetail, 2);
    EXPECT_EQ(List(1253)->GetSelection(), 0);
}

}  // namespace
