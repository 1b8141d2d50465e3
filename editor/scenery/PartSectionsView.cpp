/*
 * Builds the Particles, AI, Lights and Audio controls of the mesh part page, fills them and hands
 * user input to the page operations. The constructor creates the controls and binds their
 * handlers; a handler calls one operation and, where that can change what other controls show,
 * calls m_Refresh if it returned true. Fill goes the other way, reading one PartSectionsState and
 * writing it into the controls. Filling can raise the same events as a user, so it runs in a
 * DialogRefreshScope and the choice, check and radio handlers do nothing while
 * g_bRefreshingDialogs is set. Two members must match the lists last filled: m_AiDescriptionData
 * and m_LightCount.
 */
#include "editor/scenery/PartSectionsView.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/scenery/MeshPartsPresenter.h"
#include "editor/scenery/PartSectionsPresenter.h"
#include "editor/tools/ToolKit.h"
#include "editor/tools/ToolWidgets.h"
#include "game/builder/PartAttachmentsPage.h"
#include "sys/os/ErrorSink.h"

namespace {

// Indexed by PartLightField, as the constructor casts the loop index to that enum. Ids, captions
// and enum values must keep one order, or a field would edit another field's value.
constexpr int kLightEdits[7] = {1836, 1839, 1841, 1846, 1849, 1852, 1856};
constexpr const wchar_t* kLightCaptions[7] = {L"Pos X", L"Pos Y", L"Pos Z", L"Yaw", L"Pitch", L"Roll", L"Attenuation"};
// Indexed by SoundField in the same way. Entry 0, the time, is laid out apart from the other five.
constexpr int kSoundEdits[6] = {1193, 1859, 1862, 1865, 1868, 1871};
constexpr const wchar_t* kSoundCaptions[6] = {L"Time",     L"Offset X",     L"Offset Y",
                                              L"Offset Z", L"Min Distance", L"Max Distance"};

// A two-column grid whose second column takes the spare width, so captions keep their size and the
// controls stretch.
wxFlexGridSizer* Rows() {
    auto* rows = new wxFlexGridSizer(2, 4, 4);
    rows->AddGrowableCol(1);
    return rows;
}

// The caption is created inside the given parent, which should be the window the control was
// created in, since both sit in the same sizer.
void Row(wxFlexGridSizer* rows, wxWindow* parent, const wchar_t* caption, wxWindow* control) {
    rows->Add(new wxStaticText(parent, wxID_ANY, caption), 0, wxALIGN_CENTER_VERTICAL);
    rows->Add(control, 1, wxEXPAND);
}

// The entries without their trailing add item; the add item is selected when nothing else is.
void FillCombo(CAddEntryCombo* combo, const std::vector<std::wstring>& entries, int selected) {
    // An empty list has no add entry to strip, and end() - 1 on an empty vector would be
    // undefined.
    if (entries.empty()) {
        combo->Clear();
        return;
    }
    const std::vector<std::wstring> names(entries.begin(), entries.end() - 1);
    combo->SetEntries(names, selected);
    // SetEntries gets the real names only, so the add entry is selected in a separate step. With
    // two names, a selection of 2 means the add entry, which relies on the combo keeping it right
    // after the names.
    if (selected == static_cast<int>(names.size())) {
        DialogRefreshScope refreshing;
        combo->SetSelection(selected);
    }
}

// ChangeValue, unlike SetValue, sends no text event, so a refill does not come back as an edit.
void SetText(CUpDownField* field, const std::wstring& text) { field->GetText()->ChangeValue(text); }

// One wide range and one format serve all the number fields. Each field made here is later given
// an onStep handler that supplies the text for an arrow click, whole numbers included.
CUpDownField* Field(wxWindow* parent, int id) { return new CUpDownField(parent, id, 0.1, -1e9, 1e9, "%5.1f"); }

}  // namespace

// The particles box comes from the caller and may already hold controls, while the other three
// boxes are created here and appended to the column. The handlers capture this, so the view must
// stay alive and in place for as long as its controls can send events.
PartSectionsView::PartSectionsView(wxWindow* page, wxStaticBoxSizer* particles, wxSizer* column,
                                   std::function<void()> refresh)
    : m_Refresh(std::move(refresh)) {
    // Particles.
    wxWindow* box = particles->GetStaticBox();
    m_Emitters = new CAddEntryCombo(box, 1380, kAddParticleEmitterEntry);
    // Inserted at the front so that the emitter list stands above whatever the caller has already
    // put in the box.
    particles->Insert(0, m_Emitters, 0, wxEXPAND | wxALL, 2);
    auto* descriptionBox = new wxStaticBoxSizer(new wxStaticBox(box, 1386, L"Emitter Description"), wxVERTICAL);
    m_Descriptions = new wxChoice(descriptionBox->GetStaticBox(), 1203);
    descriptionBox->Add(m_Descriptions, 0, wxEXPAND | wxALL, 2);
    particles->Add(descriptionBox, 0, wxEXPAND | wxALL, 2);
    auto* init = new wxStaticBoxSizer(new wxStaticBox(box, 1387, L"Initialization"), wxVERTICAL);
    wxWindow* initBox = init->GetStaticBox();
    static constexpr int kTriggerIds[4] = {1383, 1385, 1388, 1389};
    static constexpr const wchar_t* kTriggerCaptions[4] = {L"Startup", L"Collision", L"AI", L"Input"};
    auto* radios = new wxGridSizer(2, 2, 2);
    // The first button carries wxRB_GROUP and the next three join its group, so checking one
    // clears the others. A button's index is also the trigger value that gets stored, which fixes
    // the order of ids and captions.
    for (std::size_t t = 0; t < m_Triggers.size(); ++t) {
        m_Triggers[t] = new wxRadioButton(initBox, kTriggerIds[t], kTriggerCaptions[t], wxDefaultPosition, wxDefaultSize,
                                          t == 0 ? wxRB_GROUP : 0);
        m_Triggers[t]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnEmitterTrigger(); });
        radios->Add(m_Triggers[t]);
    }
    init->Add(radios, 0, wxEXPAND | wxALL, 2);
    wxFlexGridSizer* rows = Rows();
    m_StartEvent = Field(initBox, 1226);
    Row(rows, initBox, L"Start Event #", m_StartEvent);
    m_CollisionMesh = new wxChoice(initBox, 1200);
    Row(rows, initBox, L"Collision Mesh", m_CollisionMesh);
    m_Damage = Field(initBox, 1191);
    Row(rows, initBox, L"Damage Level", m_Damage);
    m_AiDescription = new wxChoice(initBox, 1384);
    Row(rows, initBox, L"AI Description", m_AiDescription);
    m_Input = new wxChoice(initBox, 1210);
    Row(rows, initBox, L"Contoller Btn", m_Input);
    m_Id = Field(initBox, 1192);
    Row(rows, initBox, L"ID#", m_Id);
    init->Add(rows, 0, wxEXPAND | wxALL, 2);
    m_DestroySource = new wxCheckBox(initBox, 1208, L"Destroy Src");
    init->Add(m_DestroySource, 0, wxALL, 2);
    particles->Add(init, 0, wxEXPAND | wxALL, 2);

    // A refresh follows only if an emitter was really added, since a refused add leaves nothing
    // new to show.
    m_Emitters->onAdd = [this] {
        if (AddEmitterToCurrentPart()) m_Refresh();
    };
    m_Emitters->onSelect = [this](int index) {
        if (SelectPartEmitter(index)) m_Refresh();
    };
    // Unlike adding and selecting, renaming calls for no refresh.
    m_Emitters->onRename = [](int, const std::wstring& name) { RenameCurrentEmitter(name); };
    // The plain position is passed on. Names stand at their record index, and the last position,
    // equal to the number of records, is the unassigned entry.
    m_Descriptions->Bind(wxEVT_CHOICE, [](wxCommandEvent& event) {
        if (!g_bRefreshingDialogs) SetEmitterDescriptionChoice(event.GetSelection());
    });
    m_CollisionMesh->Bind(wxEVT_CHOICE, [](wxCommandEvent& event) {
        if (!g_bRefreshingDialogs) SetEmitterCollisionMeshChoice(event.GetSelection());
    });
    m_Input->Bind(wxEVT_CHOICE, [](wxCommandEvent& event) {
        if (!g_bRefreshingDialogs) SetEmitterInputButtonChoice(event.GetSelection());
    });
    // This list is filtered, so the position is translated through m_AiDescriptionData. With {1,
    // 4, -1}, position 1 sends process 4 and the last one sends -1. The test for a negative
    // position comes before the cast, which would turn -1 into a huge index.
    m_AiDescription->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        const int at = event.GetSelection();
        if (g_bRefreshingDialogs || at < 0 || static_cast<std::size_t>(at) >= m_AiDescriptionData.size()) return;
        if (SetEmitterAiDescription(m_AiDescriptionData[static_cast<std::size_t>(at)])) m_Refresh();
    });
    m_DestroySource->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (!g_bRefreshingDialogs) SetEmitterDestroySource(m_DestroySource->GetValue());
    });
    const std::pair<CUpDownField*, EmitterNumber> numbers[] = {
        {m_StartEvent, EmitterNumber::StartEvent}, {m_Damage, EmitterNumber::DamageLevel}, {m_Id, EmitterNumber::Id}};
    // The init captures copy the enum value: structured bindings cannot be captured by plain name
    // before C++20, and the copy lets the handlers outlive this local array.
    for (const auto& [field, number] : numbers) {
        field->onStep = [number = number](int delta) { return EmitterNumberStepText(number, delta); };
        field->onText = [number = number](const std::wstring& text) { SetEmitterNumber(number, ReadWholeNumber(text)); };
    }

    // AI.
    auto* ai = new wxStaticBoxSizer(new wxStaticBox(page, 1179, L"---------- AI ----------"), wxVERTICAL);
    m_AiList = new wxListCtrl(ai->GetStaticBox(), 1630, wxDefaultPosition, wxSize(-1, 110), wxLC_REPORT);
    // Check boxes have to be switched on before Fill can tick rows with CheckItem.
    m_AiList->EnableCheckBoxes(true);
    m_AiList->InsertColumn(0, L"AI Process", wxLIST_FORMAT_LEFT, 190);
    // Ticking and unticking arrive as two event types; both lead to one handler that is told the
    // new state.
    m_AiList->Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& event) { OnAiCheck(event.GetIndex(), true); });
    m_AiList->Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent& event) { OnAiCheck(event.GetIndex(), false); });
    ai->Add(m_AiList, 0, wxEXPAND | wxALL, 2);
    column->Add(ai, 0, wxEXPAND | wxALL, 4);

    // Lights.
    auto* lights = new wxStaticBoxSizer(new wxStaticBox(page, 1382, L"---------- Lights ----------"), wxVERTICAL);
    box = lights->GetStaticBox();
    // A plain choice rather than a CAddEntryCombo, so its own handler has to tell the add entry
    // from the lights.
    m_Lights = new wxChoice(box, 1390);
    lights->Add(m_Lights, 0, wxEXPAND | wxALL, 2);
    // The variable is reused for each new grid. The finished grid already belongs to the sizer it
    // was added to, so nothing is lost by overwriting the pointer.
    rows = Rows();
    for (std::size_t f = 0; f < m_LightFields.size(); ++f) {
        const auto field = static_cast<PartLightField>(f);
        m_LightFields[f] = Field(box, kLightEdits[f]);
        Row(rows, box, kLightCaptions[f], m_LightFields[f]);
        m_LightFields[f]->onStep = [field](int delta) { return PartLightStepText(field, delta); };
        // The field keeps the text as typed.
        m_LightFields[f]->onText = [field](const std::wstring& text) { SetPartLightField(field, ReadFieldNumber(text)); };
    }
    m_LightType = new wxChoice(box, 1211);
    Row(rows, box, L"Type", m_LightType);
    m_Swatch = new CSwatch(box, 1854, wxSize(56, 18));
    Row(rows, box, L"Color", m_Swatch);
    lights->Add(rows, 0, wxEXPAND | wxALL, 2);
    column->Add(lights, 0, wxEXPAND | wxALL, 4);
    m_Lights->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        if (g_bRefreshingDialogs) return;
        const int at = event.GetSelection();
        // With three lights, m_LightCount is 3: positions 0 to 2 select a light, 3 adds one, and
        // -1 for no selection falls through both tests.
        if (at >= 0 && at < m_LightCount) {
            if (SelectPartLight(at)) m_Refresh();
        } else if (at == m_LightCount && AddLightToCurrentPart()) {
            m_Refresh();
        }
    });
    m_LightType->Bind(wxEVT_CHOICE, [](wxCommandEvent& event) {
        if (!g_bRefreshingDialogs) SetPartLightType(event.GetSelection());
    });
    m_Swatch->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { ChooseLightColour(); });

    // Audio.
    auto* audio = new wxStaticBoxSizer(new wxStaticBox(page, 1391, L"---------- Audio ----------"), wxVERTICAL);
    box = audio->GetStaticBox();
    m_Sounds = new CAddEntryCombo(box, 1392, kAddAudioEntry);
    audio->Add(m_Sounds, 0, wxEXPAND | wxALL, 2);
    auto* audioDescription = new wxStaticBoxSizer(new wxStaticBox(box, 1393, L"Audio Description"), wxVERTICAL);
    m_AudioDescription = new wxChoice(audioDescription->GetStaticBox(), 1217);
    audioDescription->Add(m_AudioDescription, 0, wxEXPAND | wxALL, 2);
    audio->Add(audioDescription, 0, wxEXPAND | wxALL, 2);
    auto* soundInit = new wxStaticBoxSizer(new wxStaticBox(box, 1395, L"Initialization"), wxVERTICAL);
    wxWindow* soundInitBox = soundInit->GetStaticBox();
    static constexpr int kSoundTriggerIds[3] = {1396, 1397, 1398};
    static constexpr const wchar_t* kSoundTriggerCaptions[3] = {L"Startup", L"AI", L"Animation"};
    auto* soundRadios = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP on the first button starts a group of its own for the sound triggers. Indices 0,
    // 1 and 2 are the stored values for startup, AI and animation.
    for (std::size_t t = 0; t < m_SoundTriggers.size(); ++t) {
        m_SoundTriggers[t] = new wxRadioButton(soundInitBox, kSoundTriggerIds[t], kSoundTriggerCaptions[t],
                                               wxDefaultPosition, wxDefaultSize, t == 0 ? wxRB_GROUP : 0);
        m_SoundTriggers[t]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnSoundTrigger(); });
        // A gap between the buttons only: the last one needs all of the box's width.
        soundRadios->Add(m_SoundTriggers[t], 0, t + 1 < m_SoundTriggers.size() ? wxRIGHT : 0, 4);
    }
    soundInit->Add(soundRadios, 0, wxEXPAND | wxALL, 2);
    rows = Rows();
    m_SoundAi = new wxChoice(soundInitBox, 1399);
    Row(rows, soundInitBox, L"AI", m_SoundAi);
    m_AnimationState = new wxChoice(soundInitBox, 1218);
    Row(rows, soundInitBox, L"Anim", m_AnimationState);
    soundInit->Add(rows, 0, wxEXPAND | wxALL, 2);
    audio->Add(soundInit, 0, wxEXPAND | wxALL, 2);
    auto* parameters = new wxStaticBoxSizer(new wxStaticBox(box, 1394, L"Parameters"), wxVERTICAL);
    wxWindow* parametersBox = parameters->GetStaticBox();
    rows = Rows();
    for (std::size_t f = 0; f < m_SoundFields.size(); ++f) {
        const auto field = static_cast<SoundField>(f);
        // The time belongs to the Initialization group; the rest are the parameters.
        wxWindow* parent = f == 0 ? soundInitBox : parametersBox;
        m_SoundFields[f] = Field(parent, kSoundEdits[f]);
        // The time gets a small grid of its own in the Initialization box, because rows now
        // belongs to the Parameters box and a sizer should hold only children of its own window.
        if (f == 0) {
            wxFlexGridSizer* timeRow = Rows();
            Row(timeRow, soundInitBox, kSoundCaptions[f], m_SoundFields[f]);
            soundInit->Add(timeRow, 0, wxEXPAND | wxALL, 2);
        } else {
            Row(rows, parametersBox, kSoundCaptions[f], m_SoundFields[f]);
        }
        m_SoundFields[f]->onStep = [field](int delta) { return SoundStepText(field, delta); };
        // A sound value can lead to a refresh after an edit, whereas the light and emitter numbers
        // are stored without one.
        m_SoundFields[f]->onText = [this, field](const std::wstring& text) {
            if (SetSoundField(field, ReadFieldNumber(text))) m_Refresh();
        };
    }
    parameters->Add(rows, 0, wxEXPAND | wxALL, 2);
    m_Priority = new wxCheckBox(parametersBox, 1223, L"Priority");
    m_Loop = new wxCheckBox(parametersBox, 1224, L"Loop");
    parameters->Add(m_Priority, 0, wxALL, 2);
    parameters->Add(m_Loop, 0, wxALL, 2);
    audio->Add(parameters, 0, wxEXPAND | wxALL, 2);
    column->Add(audio, 0, wxEXPAND | wxALL, 4);

    m_Sounds->onAdd = [this] {
        if (AddSoundToCurrentPart()) m_Refresh();
    };
    m_Sounds->onSelect = [this](int index) {
        if (SelectPartSound(index)) m_Refresh();
    };
    m_Sounds->onRename = [](int, const std::wstring& name) { RenameCurrentSound(name); };
    m_AudioDescription->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        if (!g_bRefreshingDialogs && SetSoundDescriptionChoice(event.GetSelection())) m_Refresh();
    });
    // The list holds every process in order, so the position is already the process index and
    // needs no translation as the emitter's list does.
    m_SoundAi->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        if (!g_bRefreshingDialogs && SetSoundAiProcessChoice(event.GetSelection())) m_Refresh();
    });
    m_AnimationState->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        if (!g_bRefreshingDialogs && SetSoundAnimationState(event.GetSelection())) m_Refresh();
    });
    // One operation stores both flags, so a click on either box sends the current state of both.
    for (wxCheckBox* check : {m_Priority, m_Loop})
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            if (!g_bRefreshingDialogs && SetSoundFlags(m_Priority->GetValue(), m_Loop->GetValue())) m_Refresh();
        });
}

void PartSectionsView::Fill() {
    // Has to live until the end of the function, as selections, ticks and radio buttons are
    // written all the way down.
    DialogRefreshScope refreshing;
    const PartSectionsState s = ReadPartSections();

    // Particles.
    m_Emitters->Enable(s.particles);
    FillCombo(m_Emitters, s.emitters, s.emitterSelection);
    m_Descriptions->Enable(s.emitterControls);
    for (wxRadioButton* radio : m_Triggers) radio->Enable(s.emitterControls);
    m_StartEvent->Enable(s.emitterControls);
    // The three controls have different types; the casts give the braced list the single element
    // type it needs. They are enabled only for the collision trigger.
    for (wxWindow* w : {static_cast<wxWindow*>(m_CollisionMesh), static_cast<wxWindow*>(m_Damage),
                        static_cast<wxWindow*>(m_DestroySource)})
        w->Enable(s.collisionControls);
    m_AiDescription->Enable(s.aiControls);
    m_Input->Enable(s.inputControls);
    m_Id->Enable(s.inputControls);
    FillChoice(m_Descriptions, s.descriptions, s.description);
    FillChoice(m_CollisionMesh, s.collisionMeshes, s.collisionMesh);
    FillChoice(m_AiDescription, s.aiDescriptions, s.aiDescription);
    // Replaced together with the entries above. If the two got out of step, the choice handler
    // would send the wrong process index.
    m_AiDescriptionData = s.aiDescriptionData;
    FillChoice(m_Input, s.inputButtons, s.inputButton);
    SetText(m_StartEvent, s.startEvent);
    SetText(m_Damage, s.damageLevel);
    SetText(m_Id, s.id);
    // A trigger of -1 equals no index, so all the buttons are cleared.
    for (std::size_t t = 0; t < m_Triggers.size(); ++t) m_Triggers[t]->SetValue(static_cast<int>(t) == s.trigger);
    m_DestroySource->SetValue(s.destroySource);

    // AI.
    m_AiList->DeleteAllItems();
    m_AiList->Enable(s.aiList);
    for (std::size_t r = 0; r < s.aiRows.size(); ++r) {
        m_AiList->InsertItem(static_cast<long>(r), s.aiRows[r]);
        m_AiList->CheckItem(static_cast<long>(r), s.aiChecks[r]);
    }

    // Lights.
    m_Lights->Enable(s.lightList);
    // Leaves out the trailing add entry: three lights give four entries and a count of 3. The
    // empty list of a page without a part gives 0 instead of -1.
    m_LightCount = s.lights.empty() ? 0 : static_cast<std::int32_t>(s.lights.size()) - 1;
    FillAddList(m_Lights, s.lights, s.lightSelection);
    for (std::size_t f = 0; f < m_LightFields.size(); ++f) {
        m_LightFields[f]->Enable(s.lightControls);
        // With a part but no current light the texts are empty and the fields are blanked. Without
        // a part they are not written and keep what they last showed.
        if (s.lightList) SetText(m_LightFields[f], s.lightFields[f]);
    }
    m_LightType->Enable(s.lightControls);
    m_Swatch->Enable(s.lightControls);
    FillChoice(m_LightType, s.lightTypes, s.lightType);
    // The state holds bytes while the swatch takes fractions from 0 to 1, so 255 becomes 1.0 and
    // 128 about 0.502.
    m_Swatch->SetStoredColour(s.swatch[0] / 255.0f, s.swatch[1] / 255.0f, s.swatch[2] / 255.0f);

    // Audio.
    m_Sounds->Enable(s.soundList);
    FillCombo(m_Sounds, s.sounds, s.soundSelection);
    m_AudioDescription->Enable(s.soundControls);
    // Starts at 1 because slot 0, the time, follows the animation trigger and is enabled
    // separately below.
    for (std::size_t f = 1; f < m_SoundFields.size(); ++f) m_SoundFields[f]->Enable(s.soundControls);
    m_Priority->Enable(s.soundControls);
    m_Loop->Enable(s.soundControls);
    for (wxRadioButton* radio : m_SoundTriggers) radio->Enable(s.soundControls);
    m_SoundAi->Enable(s.soundAiControls);
    m_AnimationState->Enable(s.animationControls);
    m_SoundFields[0]->Enable(s.animationControls);
    FillChoice(m_AudioDescription, s.audioDescriptions, s.audioDescription);
    FillChoice(m_SoundAi, s.soundAiProcesses, s.soundAiProcess);
    FillChoice(m_AnimationState, s.animationStates, s.animationState);
    for (std::size_t f = 0; f < m_SoundFields.size(); ++f) SetText(m_SoundFields[f], s.soundFields[f]);
    for (std::size_t t = 0; t < m_SoundTriggers.size(); ++t)
        m_SoundTriggers[t]->SetValue(static_cast<int>(t) == s.soundTrigger);
    m_Priority->SetValue(s.priority);
    m_Loop->SetValue(s.loop);
}

// Needs a current light, checked before the dialog opens. If no colour comes back, the empty
// optional is still passed on, so SetPartLightColour has to accept it. Fill then runs in both
// cases, and directly, so only these four sections are rewritten and m_Refresh is not called.
void PartSectionsView::ChooseLightColour() {
    if (g_bRefreshingDialogs || !CurrentPartLight()) return;
    std::optional<std::array<std::uint8_t, 3>> chosen;
    if (const std::optional<sys::os::Colour> colour = sys::os::AskColour({0, 0, 0})) chosen = *colour;
    SetPartLightColour(chosen);
    Fill();
}

// Shared by the four buttons, so it looks for the checked one instead of asking which was clicked.
// Its index is the trigger to store, and the refresh then enables the controls that go with it.
void PartSectionsView::OnEmitterTrigger() {
    if (g_bRefreshingDialogs) return;
    for (std::size_t t = 0; t < m_Triggers.size(); ++t)
        if (m_Triggers[t]->GetValue() && SetEmitterTrigger(static_cast<std::int32_t>(t))) m_Refresh();
}

// Works as OnEmitterTrigger does, with the three sound triggers.
void PartSectionsView::OnSoundTrigger() {
    if (g_bRefreshingDialogs) return;
    for (std::size_t t = 0; t < m_SoundTriggers.size(); ++t)
        if (m_SoundTriggers[t]->GetValue() && SetSoundTrigger(static_cast<std::int32_t>(t))) m_Refresh();
}

// Receives the row's new state and passes its opposite as the old one, along with the ticks of all
// rows in process order. The early return matters because CheckItem in Fill can raise the same
// events while the list is only half rebuilt.
void PartSectionsView::OnAiCheck(long row, bool checked) {
    if (g_bRefreshingDialogs) return;
    std::vector<bool> checks;
    for (long r = 0; r < m_AiList->GetItemCount(); ++r) checks.push_back(m_AiList->IsItemChecked(r));
    SetPartAiLinks(static_cast<std::int32_t>(row), !checked, checked, checks);
}
