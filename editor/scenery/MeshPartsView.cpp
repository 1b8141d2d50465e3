/*
 * Builds the Parts page and connects its controls to the game's part and joint operations. On a
 * refresh, FillPage takes one PartsPageState and writes it to the controls under a
 * DialogRefreshScope, whose flag makes the change handlers return early. On an edit, a handler
 * reads its control, calls an operation such as SetPartMass, and calls InitDialog where other
 * controls must follow. Arrow clicks go through StepField, which only rewrites a field's text and
 * leaves the storing to that field's text handler. Joint picking is a mode kept in m_bPicking,
 * switched by the Pick button and carried on by UpdatePicking.
 */
#include "editor/scenery/MeshPartsView.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "editor/scenery/MeshPartsPresenter.h"
#include "editor/scenery/PartSectionsView.h"
#include "editor/tools/SpinArrows.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/project/MeshPart.h"
#include "engine/project/PhysicsJoint.h"
#include "engine/project/SceneTable.h"
#include "game/builder/MeshPartsPage.h"
#include "game/builder/PartPicking.h"
#include "sys/os/StartFolder.h"

namespace {

// Ids come in threes around the edit: for Pos Z, label 1879, edit 1880, spin 1881. ComponentOfSpin
// and the constructor both depend on this spacing.
constexpr int kComponentEdits[6] = {1874, 1877, 1880, 1883, 1886, 1889};
constexpr const wchar_t* kComponentCaptions[6] = {L"Pos X", L"Pos Y", L"Pos Z", L"Axis X", L"Axis Y", L"Axis Z"};
// Positions match the jointType that ReadPartsPage returns and the value passed to SetJointType,
// so the order must not change.
constexpr const wchar_t* kJointTypes[4] = {L"Hinge", L"Slider", L"Ball N Socket", L"Fixed"};
// The position is the shape value given to SetPartShape.
constexpr const wchar_t* kShapes[3] = {L"Unassigned", L"Box", L"Sphere"};
// StepField tells the single fields apart by these ids, so each must differ from the component
// spins' ids.
constexpr int kWeightSpin = 1197, kTerminalSpin = 1198, kMassSpin = 1235;

wxStaticBoxSizer* Section(wxWindow* parent, int id, const wxString& caption) {
    return new wxStaticBoxSizer(new wxStaticBox(parent, id, caption), wxVERTICAL);
}

wxFlexGridSizer* Rows() {
    auto* rows = new wxFlexGridSizer(2, 4, 4);
    rows->AddGrowableCol(1);
    return rows;
}

// Spin 1881 gives 2, as 1880 + 1 matches the third edit. An id that belongs to no component gives
// -1.
int ComponentOfSpin(int spinId) {
    for (int c = 0; c < 6; ++c)
        if (kComponentEdits[c] + 1 == spinId) return c;
    return -1;
}

// Null when there is no current part, when the selected index is outside the list, or when the
// slot itself is empty. The joint list keeps ownership, so the pointer is for immediate use and
// not for storing.
Zelta::PhysicsJoint* CurrentJoint() {
    Zelta::MeshPart* part = PartsPageCurrentPart();
    if (!part || part->m_SelectedJoint < 0 || part->m_SelectedJoint >= static_cast<int>(part->m_JointList.size()))
        return nullptr;
    return part->m_JointList[static_cast<std::size_t>(part->m_SelectedJoint)].get();
}

}  // namespace

// Creates an edit with its arrows; the caller places both in a sizer and binds the text handler.
// Vetoing each spin event leaves the control's value at 0, and the id captured by the lambdas
// tells StepField which field to change.
CMeshDlg_Parts::NumberField CMeshDlg_Parts::MakeField(wxWindow* parent, int textId, int spinId) {
    NumberField field;
    field.text = new wxTextCtrl(parent, textId);
    field.spin = new CSpinArrows(parent, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // The page keeps the values; the arrows only report their direction, so they never stop at an
    // end of their own range.
    field.spin->SetRange(-32768, 32767);
    field.spin->SetValue(0);
    field.spin->Bind(wxEVT_SPIN_UP, [this, spinId](wxSpinEvent& event) {
        event.Veto();
        StepField(spinId, -1);
    });
    field.spin->Bind(wxEVT_SPIN_DOWN, [this, spinId](wxSpinEvent& event) {
        event.Veto();
        StepField(spinId, 1);
    });
    return field;
}

// Sections are added to the column from top to bottom, so the order of the blocks below is the
// order on the page. Handlers are bound after the controls exist, except for the arrows and the
// joint components, which are bound as they are made.
CMeshDlg_Parts::CMeshDlg_Parts(wxWindow* parent, wxWindowID id) : CMeshPage(parent, id) {
    wxWindow* page = Content();
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto row = [](wxFlexGridSizer* rows, wxWindow* label, wxWindow* control) {
        rows->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        rows->Add(control, 1, wxEXPAND);
    };
    auto fieldBox = [](const NumberField& field) {
        auto* box = new wxBoxSizer(wxHORIZONTAL);
        box->Add(field.text, 1, wxEXPAND);
        box->Add(field.spin, 0, wxEXPAND);
        return box;
    };
    // Separate from row because a field is a sizer holding an edit and its arrows, not a single
    // window.
    auto rowSizer = [](wxFlexGridSizer* rows, wxWindow* label, wxSizer* control) {
        rows->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        rows->Add(control, 1, wxEXPAND);
    };

    // Selected Part.
    wxStaticBoxSizer* selected = Section(page, 1176, L"Selected Part");
    // This variable is pointed at each new section's static box in turn, so a section's controls
    // must be created after it is reassigned.
    wxWindow* box = selected->GetStaticBox();
    m_Parts = new wxChoice(box, 1196);
    m_File = new wxButton(box, 1101, L"...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto* partRow = new wxBoxSizer(wxHORIZONTAL);
    partRow->Add(m_Parts, 1, wxEXPAND);
    partRow->Add(m_File, 0, wxLEFT, 2);
    selected->Add(partRow, 0, wxEXPAND | wxALL, 2);
    selected->Add(new wxStaticText(box, 1185, L"File Name"), 0, wxALL, 2);
    column->Add(selected, 0, wxEXPAND | wxALL, 4);

    // Collision Process.
    wxStaticBoxSizer* collision = Section(page, 1177, L"---------- Collision Process ----------");
    box = collision->GetStaticBox();
    static constexpr const wchar_t* kBoxes[4] = {L"Above Ground", L"Check Terrain", L"Check Mesh", L"Check Trees"};
    for (int i = 0; i < 4; ++i) {
        m_Collision[static_cast<std::size_t>(i)] = new wxCheckBox(box, 1204 + i, kBoxes[i]);
        collision->Add(m_Collision[static_cast<std::size_t>(i)], 0, wxALL, 2);
    }
    // On two lines: on one it is wider than the pane's usual width leaves it.
    m_Receives = new wxCheckBox(box, 1209, L"Current Part Receives\nCollisions");
    collision->Add(m_Receives, 0, wxALL, 2);
    column->Add(collision, 0, wxEXPAND | wxALL, 4);

    // Physics.
    wxStaticBoxSizer* physics = Section(page, 1400, L"---------- Physics ----------");
    box = physics->GetStaticBox();
    wxFlexGridSizer* rows = Rows();
    m_Shape = new wxChoice(box, 1231);
    row(rows, new wxStaticText(box, 1232, L"Shape"), m_Shape);
    m_Mass = MakeField(box, 1234, kMassSpin);
    rowSizer(rows, new wxStaticText(box, 1233, L"Mass"), fieldBox(m_Mass));
    physics->Add(rows, 0, wxEXPAND | wxALL, 2);
    m_Gravity = new wxCheckBox(box, 1237, L"Gravity");
    physics->Add(m_Gravity, 0, wxALL, 2);
    wxStaticBoxSizer* joint = Section(box, 1403, L"Joint Description");
    wxWindow* jointBox = joint->GetStaticBox();
    // The combo supplies the "<Add Joint>" entry itself, so FillPage hands it joint names only.
    m_Joints = new CAddEntryCombo(jointBox, 1401, kAddJointEntry);
    joint->Add(m_Joints, 0, wxEXPAND | wxALL, 2);
    rows = Rows();
    m_JointType = new wxChoice(jointBox, 1228);
    row(rows, new wxStaticText(jointBox, 1229, L"Type"), m_JointType);
    m_Target = new wxStaticText(jointBox, 1241, L"", wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    row(rows, new wxStaticText(jointBox, 1230, L"Object"), m_Target);
    joint->Add(rows, 0, wxEXPAND | wxALL, 2);
    m_Pick = new wxToggleButton(jointBox, 1236, L"Pick");
    joint->Add(m_Pick, 0, wxALL, 2);
    rows = Rows();
    // The handler captures c by value and so keeps its own component number after the loop ends.
    for (int c = 0; c < 6; ++c) {
        const auto i = static_cast<std::size_t>(c);
        m_ComponentLabels[i] = new wxStaticText(jointBox, kComponentEdits[c] - 1, kComponentCaptions[c]);
        m_Components[i] = MakeField(jointBox, kComponentEdits[c], kComponentEdits[c] + 1);
        rowSizer(rows, m_ComponentLabels[i], fieldBox(m_Components[i]));
        m_Components[i].text->Bind(wxEVT_TEXT, [this, c](wxCommandEvent&) { OnComponentText(c); });
    }
    joint->Add(rows, 0, wxEXPAND | wxALL, 2);
    physics->Add(joint, 0, wxEXPAND | wxALL, 2);
    column->Add(physics, 0, wxEXPAND | wxALL, 4);

    // Particles, AI, Lights and Audio.
    wxStaticBoxSizer* particles = Section(page, 1381, L"---------- Particles ----------");
    m_EmitterR = new wxButton(particles->GetStaticBox(), 1103, L"R", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    particles->Add(m_EmitterR, 0, wxALL, 2);
    column->Add(particles, 0, wxEXPAND | wxALL, 4);
    // Created between the Particles and Part Type sections because it receives the column: what it
    // appends while being built lands between those two. The callback lets it ask for a refresh of
    // the whole page.
    m_Sections = std::make_unique<PartSectionsView>(page, particles, column, [this] { InitDialog(0, 0); });

    // Part Type.
    rows = Rows();
    m_PartType = new wxChoice(page, 2083);
    row(rows, new wxStaticText(page, 2082, L"Part Type"), m_PartType);
    column->Add(rows, 0, wxEXPAND | wxALL, 6);

    // Mass Description.
    wxStaticBoxSizer* mass = Section(page, 1180, L"---------- Mass Description ----------");
    box = mass->GetStaticBox();
    rows = Rows();
    m_Weight = MakeField(box, 1187, kWeightSpin);
    rowSizer(rows, new wxStaticText(box, 1186, L"Weight"), fieldBox(m_Weight));
    m_TerminalVelocity = MakeField(box, 1188, kTerminalSpin);
    rowSizer(rows, new wxStaticText(box, 1189, L"Terminal Vel"), fieldBox(m_TerminalVelocity));
    mass->Add(rows, 0, wxEXPAND | wxALL, 2);
    column->Add(mass, 0, wxEXPAND | wxALL, 4);

    // Bones Data.
    wxStaticBoxSizer* bones = Section(page, 1178, L"---------- Bones Data ----------");
    box = bones->GetStaticBox();
    rows = Rows();
    m_AnimationSet = new wxChoice(box, 1194);
    row(rows, new wxStaticText(box, 1195, L"Animation Set"), m_AnimationSet);
    m_BonesId = new wxStaticText(box, 1240, L"", wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    row(rows, new wxStaticText(box, 1199, L"Bones ID"), m_BonesId);
    bones->Add(rows, 0, wxEXPAND | wxALL, 2);
    column->Add(bones, 0, wxEXPAND | wxALL, 4);
    page->SetSizer(column);

    // Handlers: each returns while the page refills its controls.
    m_Parts->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnPartChoice(); });
    // The page is refreshed only if ChoosePartModelFile reports success.
    m_File->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!g_bRefreshingDialogs && ChoosePartModelFile(sys::os::StartFolder().wstring())) InitDialog(0, 0);
    });
    for (wxCheckBox* check : m_Collision) check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCollisionClick(); });
    m_Receives->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCollisionClick(); });
    // No selection arrives as -1 and is clamped to 0. Choosing the shape the part already has
    // makes no call to SetPartShape.
    m_Shape->Bind(wxEVT_CHOICE, [](wxCommandEvent& event) {
        const Zelta::MeshPart* part = PartsPageCurrentPart();
        const int shape = std::clamp(event.GetSelection(), 0, 2);
        if (!g_bRefreshingDialogs && part && part->m_CollisionShape != shape) SetPartShape(shape);
    });
    // Runs for typing and for arrow clicks alike, since StepField writes the field with SetValue.
    // Text that starts with no number is passed on as 0.
    m_Mass.text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!g_bRefreshingDialogs) SetPartMass(ReadWholeNumber(m_Mass.text->GetValue().ToStdWstring()));
    });
    // Gravity and Pick share one handler, which finds out by comparison which of the two has
    // changed.
    m_Gravity->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnPickOrGravity(); });
    m_Pick->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { OnPickOrGravity(); });
    // The joint callbacks refresh only on success, because the type, target and component fields
    // below depend on the selected joint.
    m_Joints->onAdd = [this] {
        if (AddJointToCurrentPart()) InitDialog(0, 0);
    };
    m_Joints->onSelect = [this](int index) {
        if (SelectJoint(index)) InitDialog(0, 0);
    };
    // The position is not needed: the rename applies to the current joint.
    m_Joints->onRename = [](int, const std::wstring& name) { RenameCurrentJoint(name); };
    m_JointType->Bind(wxEVT_CHOICE, [](wxCommandEvent& event) {
        if (!g_bRefreshingDialogs) SetJointType(event.GetSelection());
    });
    m_PartType->Bind(wxEVT_CHOICE, [](wxCommandEvent& event) {
        if (!g_bRefreshingDialogs) SetPartType(event.GetSelection());
    });
    m_Weight.text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!g_bRefreshingDialogs) SetPartWeight(m_Weight.text->GetValue().ToStdWstring());
    });
    m_TerminalVelocity.text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!g_bRefreshingDialogs) SetPartTerminalVelocity(m_TerminalVelocity.text->GetValue().ToStdWstring());
    });
    m_AnimationSet->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        if (g_bRefreshingDialogs) return;
        // With 3 sets the list has 4 entries: position 2 gives set 2, while position 3 and an
        // empty selection give -1.
        const int position = event.GetSelection();
        // The last entry is "Unassigned".
        const int set = position >= 0 && position + 1 < static_cast<int>(m_AnimationSet->GetCount()) ? position : -1;
        if (SetPartAnimationSet(set)) InitDialog(0, 0);
    });
}

// Defined here, where PartSectionsView is a complete type, as destroying the owned m_Sections
// requires.
CMeshDlg_Parts::~CMeshDlg_Parts() = default;

// Without a scene table the controls keep their contents. The refresh scope lasts until the method
// returns, so it also covers the Fill call of the sections view.
void CMeshDlg_Parts::FillPage() {
    if (!Zelta::g_SceneTable) return;
    DialogRefreshScope refreshing;
    const PartsPageState state = ReadPartsPage();
    const bool on = state.filled;

    // state.parts already ends with "<Add Part>", which OnPartChoice recognises by its position
    // after the last part.
    FillAddList(m_Parts, state.parts, state.currentPart);
    // The casts give the braced list a single element type, wxWindow*, which the loop needs.
    for (wxWindow* window : {static_cast<wxWindow*>(m_Parts), static_cast<wxWindow*>(m_File),
                             static_cast<wxWindow*>(m_EmitterR)})
        window->Enable(on);

    for (const NumberField* field : {&m_Weight, &m_TerminalVelocity}) {
        field->text->Enable(on);
        field->spin->Enable(on);
    }
    // ChangeValue sends no wxEVT_TEXT, so showing a value does not run the handler that stores it.
    m_Weight.text->ChangeValue(state.weight);
    m_TerminalVelocity.text->ChangeValue(state.terminalVelocity);

    for (std::size_t i = 0; i < m_Collision.size(); ++i) {
        m_Collision[i]->Enable(on);
        m_Collision[i]->SetValue(state.collision[i]);
    }
    m_Receives->Enable(on);
    m_Receives->SetValue(state.receivesCollisions);

    m_AnimationSet->Enable(state.bonesEnabled);
    m_BonesId->Enable(state.bonesEnabled);
    FillChoice(m_AnimationSet, state.animationSets, state.animationSet);
    // An absent value leaves the label alone, which differs from an empty string, as that would
    // clear it.
    if (state.bonesId) m_BonesId->SetLabel(*state.bonesId);

    // Physics.
    m_Shape->Enable(on);
    m_Mass.text->Enable(on);
    m_Mass.spin->Enable(on);
    m_Gravity->Enable(on);
    m_Joints->Enable(on);
    FillChoice(m_Shape,
               on ? std::vector<std::wstring>(std::begin(kShapes), std::end(kShapes)) : std::vector<std::wstring>{},
               state.shape);
    m_Mass.text->ChangeValue(state.mass);
    // Gravity is optional in the same way: without a current part the box keeps its last state.
    if (state.gravity) m_Gravity->SetValue(*state.gravity);
    if (on) {
        m_Joints->SetEntries(state.joints, state.currentJoint);
        // With 2 joints and none current, position 2 is selected, the combo's closing entry.
        if (state.currentJoint < 0) m_Joints->SetSelection(static_cast<int>(state.joints.size()));
    } else {
        m_Joints->Clear();
    }
    // Joint controls follow their own flag, since a part can be shown without a current joint;
    // their lists and texts are then emptied as well as disabled.
    const bool joint = state.jointControls;
    for (wxWindow* window : {static_cast<wxWindow*>(m_JointType), static_cast<wxWindow*>(m_Pick),
                             static_cast<wxWindow*>(m_Target)})
        window->Enable(joint);
    FillChoice(
        m_JointType,
        joint ? std::vector<std::wstring>(std::begin(kJointTypes), std::end(kJointTypes)) : std::vector<std::wstring>{},
        state.jointType);
    m_Target->SetLabel(state.target);
    for (std::size_t c = 0; c < m_Components.size(); ++c) {
        m_ComponentLabels[c]->Enable(joint);
        m_Components[c].text->Enable(joint);
        m_Components[c].spin->Enable(joint);
        m_Components[c].text->ChangeValue(state.components[c]);
    }
    // The button follows the page's own picking mode, which is not part of PartsPageState.
    m_Pick->SetValue(m_bPicking != 0);

    m_Sections->Fill();

    m_PartType->Enable(on);
    std::vector<std::wstring> types;
    // Left empty when no part is shown, so the choice has no entries while disabled.
    if (on) types.assign(PartTypeNames().begin(), PartTypeNames().end());
    FillChoice(m_PartType, types, state.partType);
}

// With 3 parts, positions 0 to 2 select a part and position 3, "<Add Part>", opens the dialog. The
// page is refreshed only when the operation reports a change.
void CMeshDlg_Parts::OnPartChoice() {
    if (g_bRefreshingDialogs) return;
    const int n = m_Parts->GetSelection();
    const Zelta::MeshDesc* desc = PartsPageDescription();
    if (!desc || n < 0) return;
    if (n < desc->GetPartCount()) {
        if (SelectPart(n)) InitDialog(0, 0);
        return;
    }
    if (AddPartsFromDialog()) InitDialog(0, 0);
}

// One click sends all five boxes together. The array order is the one ReadPartsPage uses for the
// collision flags, so the two must change together.
void CMeshDlg_Parts::OnCollisionClick() {
    if (g_bRefreshingDialogs) return;
    std::array<bool, 4> boxes{};
    for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i] = m_Collision[i]->GetValue();
    SetCollisionBoxes(boxes, m_Receives->GetValue());
}

// Each control is compared with its stored state, so a click on one does not repeat the other's
// operation. Picking needs only a description here, while gravity also needs a current part.
void CMeshDlg_Parts::OnPickOrGravity() {
    if (g_bRefreshingDialogs || !PartsPageDescription()) return;
    const bool pick = m_Pick->GetValue();
    if (pick != (m_bPicking != 0)) SetJointPicking(m_bPicking, pick);
    const Zelta::MeshPart* part = PartsPageCurrentPart();
    if (part && m_Gravity->GetValue() != (part->m_Gravity != 0)) SetPartGravity(m_Gravity->GetValue());
}

// Only the whole number is taken: "12.7" passes 12. On success the typed text is left as it is, so
// the user's typing is not interrupted by a rewrite.
void CMeshDlg_Parts::OnComponentText(int component) {
    if (g_bRefreshingDialogs) return;
    wxTextCtrl* text = m_Components[static_cast<std::size_t>(component)].text;
    const float value = static_cast<float>(ReadWholeNumber(text->GetValue().ToStdWstring()));
    if (SetJointComponent(component, value)) return;
    // A refused change (an axis of zero) shows what the joint keeps.
    if (const Zelta::PhysicsJoint* joint = CurrentJoint()) {
        // Both the scope and ChangeValue keep this correction from coming back as a new edit.
        DialogRefreshScope refreshing;
        text->ChangeValue(JointComponentText(JointComponent(*joint, component)));
    }
}

// Up arrives as -1, so values here subtract delta: a mass of 10 becomes 10 - (-1) = 11. The step
// starts from the stored value rather than the text in the field. SetValue is required, because
// its wxEVT_TEXT is what reaches the storing handler.
void CMeshDlg_Parts::StepField(int spinId, int delta) {
    if (!Zelta::g_SceneTable) return;
    const Zelta::MeshPart* part = PartsPageCurrentPart();
    if (!part) return;
    // Each rewrites its field, whose change handler stores the value.
    if (spinId == kWeightSpin) {
        m_Weight.text->SetValue(MassText(StepMassValue(part->m_Weight, delta)));
    } else if (spinId == kTerminalSpin) {
        m_TerminalVelocity.text->SetValue(MassText(StepMassValue(part->m_TerminalVelocity, delta)));
    } else if (spinId == kMassSpin) {
        // Widened to 64 bits before the subtraction, so a mass at the end of its range cannot
        // overflow before ClampMass limits it.
        m_Mass.text->SetValue(std::to_wstring(ClampMass(static_cast<std::int64_t>(part->m_Mass) - delta)));
    } else if (const int c = ComponentOfSpin(spinId); c >= 0) {
        const Zelta::PhysicsJoint* joint = CurrentJoint();
        if (!joint) return;
        // An up click turns 4.0 into 5.0, and the result stays within plus or minus
        // kMaxJointComponent.
        const float value =
            std::clamp(JointComponent(*joint, c) - static_cast<float>(delta), -kMaxJointComponent, kMaxJointComponent);
        m_Components[static_cast<std::size_t>(c)].text->SetValue(JointComponentText(value));
    }
}

// Carries on a pick in progress and does nothing when the mode is off or during a refresh.
// UpdatePartPicking may clear m_bPicking, so the flag is tested again after the call; while it
// stays set, the page is left alone.
void CMeshDlg_Parts::UpdatePicking() {
    if (!m_bPicking || g_bRefreshingDialogs) return;
    UpdatePartPicking(m_bPicking);
    if (m_bPicking) return;
    // Bound: the button comes up and the page shows the new target.
    m_Pick->SetValue(false);
    InitDialog(0, 0);
}
