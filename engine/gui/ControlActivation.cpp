// Activation of the control entities: the control made through the GUI manager, entered in the
// container's control list, and the nested entities activated on the hub of the state they
// belong to.
#include <string>
#include <vector>

#include "engine/core/Collection.h"
#include "engine/core/EventBits.h"
#include "engine/core/Instance.h"
#include "engine/gui/Button.h"
#include "engine/gui/Font.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/List.h"
#include "engine/gui/MenuProcess.h"
#include "engine/gui/Picture.h"
#include "engine/gui/RadioButton.h"
#include "engine/gui/Slider.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"

namespace Zelta::GUI {

namespace {

constexpr const wchar_t* kScreenVertexShader = L"Billboard Vertex Shader Screen Space";
constexpr const wchar_t* kScreenPixelShader = L"Billboard Pixel Shader Screen Space";
constexpr float kPi = 3.14159265358979f;

// Puts the control's process on the hub, if there is one, and appends the control to the owner's
// list in either case. The list order matters: radio buttons and lists find their children by the
// index range added after their own entry. The dynamic_cast is needed because control interfaces
// such as zeIButton do not derive from zeIProcess.
template <class T>
void AddControl(zeMenuProcess* owner, zeIEventManager* hub, T* control, zeMenuProcess::zeMenuEntity* entity) {
    if (hub)
        if (auto* process = dynamic_cast<zeIProcess*>(control)) hub->AddProcess(process);
    owner->GetControls().push_back(std::make_unique<zeMenuProcess::zeMenuControl>(control, entity));
}

// Makes a textured material for blended text and pictures. With depth writes off, the transparent
// parts of a quad cannot hide what is drawn after it. Returns null when the material cannot be
// made.
zeIMaterial* TextMaterial(const std::wstring& name, const std::wstring& texture, const wchar_t* vertexShader,
                          const wchar_t* pixelShader) {
    zeIMaterial* material = Material::zeMaterialManager::GetInstance()->CreateMaterialTexture(
        name, texture, vertexShader, pixelShader, 1, 1, 0, nullptr);
    if (!material) return nullptr;
    material->SetAlphaBlendEnable(1);
    material->SetSrcBlend(5);
    material->SetDestBlend(6);
    material->SetAlphaTestEnable(0);
    material->SetZWriteEnable(0);
    return material;
}

}  // namespace

// Makes the button, lists it with the owner, then activates the entities of each state on that
// state's hub. Without a button or an owner nothing is activated, yet the result is still 1.
int zeMenuProcess::zeMenuButton::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**,
                                          zeIControl* owningControl, std::vector<zeINode*>* outList) {
    zeIButton* button = zeGUIManager::GetInstance()->CreateButton(m_Name, 0, nullptr);
    if (!button || !owner) return 1;
    AddControl(owner, hub, button, this);
    // The order must match the indices of m_States: default, highlighted, selected, disabled. The
    // button itself serves as the default hub.
    zeIEventManager* hubs[4] = {dynamic_cast<zeIEventManager*>(button), button->GetHighlightedEvents(),
                                button->GetSelectedEvents(), button->GetDisabledEvents()};
    // A Scroll works in every enabled state, whatever list it stands in.
    static constexpr int kScrollAlso[4][3] = {{1, 2, -1}, {0, 2, -1}, {0, 1, -1}, {0, 1, 2}};
    for (int state = 0; state < 4; ++state)
        for (auto& entity : m_States[state]) {
            entity->Activate(owner, hubs[state], nullptr, button, outList);
            // A Scroll from state 0 is activated on hub 0 above and then on hubs 1 and 2; one from
            // state 3 ends up on all four. The -1 entries are padding.
            if (dynamic_cast<zeMenuScroll*>(entity.get()))
                for (int other : kScrollAlso[state])
                    if (other >= 0) entity->Activate(owner, hubs[other], nullptr, button, outList);
        }
    m_OwningControl = owningControl;
    m_ParentCollection = dynamic_cast<zeICollection*>(hub);
    // Button updates do housekeeping only on the hub of the current look, so each hub gets one
    // pass here, including those not yet shown.
    for (zeIEventManager* stateHub : hubs)
        if (stateHub) stateHub->Dispatch(ZE_EVENT_HOUSEKEEPING);
    return 1;
}

// Makes the radio button and activates its options on the radio button's own hub, then registers
// the controls they added to the owner's list.
int zeMenuProcess::zeMenuRadioButton::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**,
                                               zeIControl*, std::vector<zeINode*>* outList) {
    zeIRadioButton* radio = zeGUIManager::GetInstance()->CreateRadioButton(m_Name, 0, nullptr);
    if (!radio || !owner) return 1;
    AddControl(owner, hub, radio, this);
    // Taken after AddControl so that the radio button's own entry is left out. If that entry is at
    // index 4, first is 5 and three plain options fill 5 to 7.
    const std::size_t first = owner->GetControls().size();
    for (auto& option : m_Children) option->Activate(owner, dynamic_cast<zeIEventManager*>(radio), nullptr, radio, outList);
    auto& controls = owner->GetControls();
    for (std::size_t i = first; i < controls.size(); ++i) radio->AddOption(controls[i]->m_Control);
    return 1;
}

// Builds the list control, its two text materials and its children, then gives each control the
// children added one row. A row has a normal and a highlighted font and, if wanted, a picture.
int zeMenuProcess::zeMenuList::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**, zeIControl*,
                                        std::vector<zeINode*>* outList) {
    zeGUIManager* gui = zeGUIManager::GetInstance();
    zeIList* list = gui->CreateList(m_Name, 0, nullptr);
    if (!list || !owner) return 1;
    AddControl(owner, hub, list, this);
    m_ListControl = list;
    const std::size_t first = owner->GetControls().size();
    const wchar_t* vertexShader = m_UsePlane ? L"Unlit Vertex Shader" : kScreenVertexShader;
    const wchar_t* pixelShader = m_UsePlane ? L"Unlit Pixel Shader" : kScreenPixelShader;
    // The returned materials are not kept; the fonts below refer to them by these exact names, so
    // the strings must stay the same in both places.
    TextMaterial(m_Name + L" Font Material", m_FontDefault, vertexShader, pixelShader);
    TextMaterial(m_Name + L" Font Material2", m_FontHighlighted, vertexShader, pixelShader);
    // A reversed list is turned half a circle about both y and z.
    const Vec3 rotation = m_Reverse ? Vec3{0, kPi, kPi} : Vec3{0, 0, 0};
    auto* listHub = dynamic_cast<zeIEventManager*>(list);
    // Children must be activated before the loop, which makes rows from the controls they append
    // to the owner's list.
    for (auto& child : m_Children) child->Activate(owner, listHub, nullptr, list, outList);

    auto& controls = owner->GetControls();
    for (std::size_t index = first; index < controls.size(); ++index) {
        const auto k = static_cast<std::int32_t>(index - first);
        const float fk = static_cast<float>(k);
        Vec3 position = m_Position;
        // Rows advance by one scale unit each, in the opposite direction on a plane. With
        // m_Scale.x at 0.05, row 3 is shifted by 0.15 on the screen and by -0.15 on a plane.
        if (m_Horizontal)
            position.x += (m_UsePlane ? -m_Scale.x : m_Scale.x) * fk;
        else
            position.y += (m_UsePlane ? -m_Scale.y : m_Scale.y) * fk;
        zeIFont* fonts[2] = {};
        const std::wstring fontNames[2] = {m_Name + L" Item " + std::to_wstring(k),
                                           m_Name + L" Item2 " + std::to_wstring(k)};
        const std::wstring materials[2] = {m_Name + L" Font Material", m_Name + L" Font Material2"};
        const wchar_t* instanceNames[2] = {L"Item Instance", L"Item2 Instance"};
        for (int f = 0; f < 2; ++f) {
            fonts[f] = gui->CreateFont(fontNames[f], L" ", materials[f], m_FontData, m_UsePlane ? 0 : 1, 1, 37, 1, 0,
                                       nullptr);
            // A font that could not be made leaves its slot null, and the row is still added with
            // that null.
            if (!fonts[f]) continue;
            zeIInstance* instance = fonts[f]->CreateInstance(instanceNames[f], position, m_Scale, rotation, 0);
            if (!instance) continue;
            if (auto* process = dynamic_cast<zeIProcess*>(instance); process && listHub) listHub->AddProcess(process);
            if (outList) outList->push_back(instance);
        }
        zeIMaterial* pictureMaterial = nullptr;
        // With m_OnlyOne set, only row 0 gets a picture and later rows pass a null material to
        // AddRow.
        if (m_IncludePictures && (!m_OnlyOne || k == 0)) {
            const std::wstring base = m_Name + L" Pic " + std::to_wstring(k);
            pictureMaterial = TextMaterial(base + L" Material", L"Common/Textures/Blanklist.tga", kScreenVertexShader,
                                           kScreenPixelShader);
            if (zeIPicture* picture = gui->CreatePicture(base + L" Picture", base + L" Material", 0, nullptr)) {
                // Pictures are spaced by their own scale, not the text's, and vertical ones by 1.2
                // times it: with m_PictureScale.y at 0.1, row 2 is 0.24 from row 0. The direction
                // does not flip for a plane, as pictures use the screen shaders throughout.
                const Vec3 at = m_Horizontal
                                    ? Vec3{m_Position.x + m_PictureScale.x * fk + m_PictureOffset.x,
                                           m_Position.y + m_PictureOffset.y, 0}
                                    : Vec3{m_Position.x + m_PictureOffset.x,
                                           m_Position.y + 1.2f * m_PictureScale.y * fk + m_PictureOffset.y, 0};
                zeIInstance* instance = picture->CreateInstance(m_Name + L" Instance", at,
                                                                {m_PictureScale.x, m_PictureScale.y, 1}, {0, 0, 0}, 0);
                if (instance) {
                    // Picture instances join the hub that holds the list, whereas the text
                    // instances above join the list's own hub.
                    if (auto* process = dynamic_cast<zeIProcess*>(instance); process && hub) hub->AddProcess(process);
                    if (outList) outList->push_back(instance);
                }
            }
        }
        list->AddRow(controls[index]->m_Control, fonts[0], fonts[1], pictureMaterial);
    }
    if (!m_ScrollBar.empty()) m_ScrollSlider = gui->FindSlider(m_ScrollBar);
    return 1;
}

// Makes the slider, activates its default and highlighted entities on their hubs, and registers as
// dials those instances whose entity name appears in m_Dials.
int zeMenuProcess::zeMenuSlider::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**, zeIControl*,
                                          std::vector<zeINode*>* outList) {
    zeISlider* slider = zeGUIManager::GetInstance()->CreateSlider(m_Name, m_Width, m_Height, 0, nullptr);
    if (!slider || !owner) return 1;
    AddControl(owner, hub, slider, this);
    auto* dials = dynamic_cast<zeSlider*>(slider);
    auto activate = [&](EntityList& entities, zeIEventManager* stateHub) {
        for (auto& entity : entities) {
            zeIInstance* instance = nullptr;
            // The instance comes back through the third argument; an entity that leaves it null
            // cannot be a dial.
            entity->Activate(owner, stateHub, &instance, slider, outList);
            if (!instance || !dials) continue;
            for (const std::wstring& dial : m_Dials)
                if (dial == entity->GetName()) {
                    // The position at activation is handed over with the dial, so the instance has
                    // to be in its starting place by now.
                    const Vec3 at = instance->GetPosition();
                    dials->AddDial(instance, at.x, at.y);
                }
        }
    };
    activate(m_Default, dynamic_cast<zeIEventManager*>(slider));
    activate(m_Highlighted, slider->GetHighlightedEvents());
    // Set after both groups are activated, when the dials have already been added.
    slider->SetValue(0.01f);
    m_ParentCollection = dynamic_cast<zeICollection*>(hub);
    return 1;
}

}  // namespace Zelta::GUI
