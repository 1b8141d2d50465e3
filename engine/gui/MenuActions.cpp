// The action entities' handlers: process requests, animations, value steps, scrolling, hiding,
// page dragging, pausing, quitting and sounds, plus the per-update handlers of the Number and
// Rotator entities. Each runs once per update of the hub it was activated on.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundInstance.h"
#include "engine/core/Animation.h"
#include "engine/core/AnimationInstance.h"
#include "engine/core/Collection.h"
#include "engine/core/EngineError.h"
#include "engine/core/Instance.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/PageAction.h"
#include "engine/core/Parameters.h"
#include "engine/core/Zelta.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/D3DAppState.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/gui/Button.h"
#include "engine/gui/Font.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/List.h"
#include "engine/gui/Menu.h"
#include "engine/gui/MenuHandlers.h"
#include "engine/gui/MenuProcess.h"
#include "engine/gui/Number.h"
#include "engine/gui/Page.h"
#include "engine/gui/Slider.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "sys/window/DesktopSystem.h"

namespace Zelta::GUI {

// The record of a process a menu creates by class name: its name and its arguments.
struct zeDescGenericProcess final : zeIParameters {
    std::wstring m_Name;
    // Arguments go by position: OnCreateProcess puts m_Param first and m_Param2 second, and keeps
    // an empty one in its place.
    std::vector<std::wstring> m_Arguments;

    zeDescGenericProcess(std::wstring name, std::vector<std::wstring> arguments)
        : m_Name(std::move(name)), m_Arguments(std::move(arguments)) {}
    const std::wstring& GetName() const override { return m_Name; }
};

namespace {

// kPadLeftMouse indexes m_Buttons and m_PreviousButtons in OnMovePage, while kPadLeftThumb is
// compared with an entity's m_Input in OnAddValue.
constexpr int kPadLeftMouse = 19, kPadLeftThumb = 15;
constexpr float kTwoPi = 6.2831855f, kPi = 3.1415927f;

// Yields null when there is no input manager, so the handlers test the pad before they read a
// button or an axis.
zeVirtualPad* Pad() {
    Input::zeInputManager* input = Input::zeInputManager::PeekInstance();
    return input ? input->GetPadState(0) : nullptr;
}

// For these codes OnPlayAnimation and OnPause read the pad button themselves. With another code
// they skip that test and act whenever their hub updates. The code doubles as the index into
// m_Buttons.
bool ShoulderOrExit(std::int32_t code) { return code == 9 || code == 8 || code == 1; }

// Tries the kinds in a fixed order and stops at the first hit, so a name shared by a slider and a
// list resolves to the slider. Kinds tried without success are set to null, and kinds after the
// hit are not written. The handlers then branch on whichever pointer is set.
template <class Record>
void FindTargets(Record* record, const std::wstring& target) {
    zeGUIManager* gui = zeGUIManager::GetInstance();
    if ((record->m_Slider = gui->FindSlider(target))) return;
    if ((record->m_Number = gui->FindNumber(target))) return;
    if ((record->m_List = gui->FindList(target))) return;
    record->m_Font = gui->FindFont(target);
}

// Packs the two request parameters, in this order, as the argument list of a page action.
zePageAction Arguments(const zeMenuProcessRequest& request) { return {L"", {request.m_Param, request.m_Param2}, {}}; }

// The auto-repeat of a held control: at once, after 0.5 s, then every 0.25 s.
bool RepeatStep(float& timer, bool held) {
    // A false `held` marks the first update of a press: it zeroes the timer and steps at once.
    // Later updates add up frame time until the limit is passed.
    if (held)
        timer += ::Zelta::Zelta::GetInstance()->GetFrameTime();
    else
        timer = 0;
    // Worked out before the timer is wound back, or the delayed step would be lost. With 0.2 s
    // frames the timer goes 0.2, 0.4, 0.6: a step, and back to 0.25. Then 0.45, 0.65: the next
    // step.
    const bool step = timer > 0.5f || !held;
    if (timer > 0.5f) timer = 0.25f;
    return step;
}

// A missing manager or mesh is passed over in silence. OnHide and OnUnHide depend on this, because
// they ask for a front and a back mesh and an entity may have neither or just the front.
void SetMeshVisible(const std::wstring& meshName, int visible) {
    Mesh::zeMeshManager* meshes = Mesh::zeMeshManager::PeekInstance();
    Mesh::zeIStaticMesh* mesh = meshes ? meshes->FindStaticMesh(meshName) : nullptr;
    if (!mesh) return;
    for (std::int32_t i = 0; i < mesh->GetInstanceCount(); ++i)
        if (zeIInstance* instance = mesh->GetInstance(i)) instance->SetVisible(visible);
}

}  // namespace

// --- Activation ---------------------------------------------------------------------------------

int zeMenuProcess::zeMenuChangeProcess::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**,
                                                 zeIControl* owningControl, std::vector<zeINode*>*) {
    m_OwningControl = owningControl;
    // The handler is a method of `owner` and receives this entity as its record, so both must stay
    // alive while the subscription stands. The other action kinds follow the same pattern:
    // activation stores and subscribes, and the work waits for an update of the hub.
    SubscribeUpdate<&zeMenuProcess::OnChangeProcess>(owner, hub, this);
    return 1;
}
int zeMenuProcess::zeMenuCreateApplicationProcess::Activate(zeMenuProcess* owner, zeIEventManager* hub,
                                                            zeIInstance**, zeIControl* owningControl,
                                                            std::vector<zeINode*>*) {
    m_OwningControl = owningControl;
    SubscribeUpdate<&zeMenuProcess::OnCreateApplicationProcess>(owner, hub, this);
    return 1;
}
int zeMenuProcess::zeMenuCreateProcess::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**,
                                                 zeIControl* owningControl, std::vector<zeINode*>*) {
    m_OwningControl = owningControl;
    SubscribeUpdate<&zeMenuProcess::OnCreateProcess>(owner, hub, this);
    return 1;
}
int zeMenuProcess::zeMenuPlayAnimation::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**,
                                                 zeIControl* owningControl, std::vector<zeINode*>*) {
    m_OwningControl = owningControl;
    SubscribeUpdate<&zeMenuProcess::OnPlayAnimation>(owner, hub, this);
    return 1;
}
int zeMenuProcess::zeMenuAddValue::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**,
                                            zeIControl* owningControl, std::vector<zeINode*>*) {
    FindTargets(this, m_Target);
    // The error does not stop activation. OnAddValue is subscribed anyway and, with the four
    // pointers null, falls through its branches and does nothing.
    if (!m_Slider && !m_Number && !m_List && !m_Font) ShowEngineError(L"AddValue Error");
    SubscribeUpdate<&zeMenuProcess::OnAddValue>(owner, hub, this);
    m_OwningControl = owningControl;
    // The second list is optional and matters to the slider branch of OnAddValue, where it sets
    // the size of a step. If it is not found, the slider falls back to steps of m_Value.
    if (!m_ListName.empty()) {
        m_SecondList = zeGUIManager::GetInstance()->FindList(m_ListName);
        if (!m_SecondList) ShowEngineError(L"AddValue Error");
    }
    return 1;
}
int zeMenuProcess::zeMenuScroll::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**,
                                          zeIControl* owningControl, std::vector<zeINode*>*) {
    // A Scroll is activated once per state hub of its button; its target is looked up once.
    if (!m_Owner) {
        FindTargets(this, m_Target);
        if (!m_Slider && !m_Number && !m_List && !m_Font) ShowEngineError(L"Scroll Error");
    }
    // Stands outside the test above, so that a further hub gets its own subscription even when the
    // target lookup is skipped.
    SubscribeUpdate<&zeMenuProcess::OnScroll>(owner, hub, this);
    m_OwningControl = owningControl;
    return 1;
}
int zeMenuProcess::zeMenuHide::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**,
                                        zeIControl* owningControl, std::vector<zeINode*>*) {
    m_OwningControl = owningControl;
    SubscribeUpdate<&zeMenuProcess::OnHide>(owner, hub, this);
    return 1;
}
int zeMenuProcess::zeMenuUnHide::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**,
                                          zeIControl* owningControl, std::vector<zeINode*>*) {
    m_OwningControl = owningControl;
    SubscribeUpdate<&zeMenuProcess::OnUnHide>(owner, hub, this);
    return 1;
}
int zeMenuProcess::zeMenuHideShowPage::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**,
                                                zeIControl* owningControl, std::vector<zeINode*>*) {
    m_OwningControl = owningControl;
    SubscribeUpdate<&zeMenuProcess::OnHideShowPage>(owner, hub, this);
    return 1;
}
int zeMenuProcess::zeMenuMovePage::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**,
                                            zeIControl* owningControl, std::vector<zeINode*>*) {
    // OnMovePage gives up without this control, since it has to reset the control's state when the
    // mouse button is up.
    m_OwningControl = owningControl;
    SubscribeUpdate<&zeMenuProcess::OnMovePage>(owner, hub, this);
    return 1;
}
int zeMenuProcess::zeMenuPause::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**,
                                         zeIControl* owningControl, std::vector<zeINode*>*) {
    m_OwningControl = owningControl;
    SubscribeUpdate<&zeMenuProcess::OnPause>(owner, hub, this);
    return 1;
}
int zeMenuProcess::zeMenuPauseMenu::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**,
                                             zeIControl* owningControl, std::vector<zeINode*>*) {
    m_OwningControl = owningControl;
    SubscribeUpdate<&zeMenuProcess::OnPauseMenu>(owner, hub, this);
    return 1;
}
int zeMenuProcess::zeMenuExit::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**,
                                        zeIControl* owningControl, std::vector<zeINode*>*) {
    m_OwningControl = owningControl;
    SubscribeUpdate<&zeMenuProcess::OnExit>(owner, hub, this);
    return 1;
}

// --- Handlers -----------------------------------------------------------------------------------

int zeMenuProcess::OnChangeProcess(zeMenuChangeProcess* entity) {
    IZelta* root = ::Zelta::Zelta::GetInstance();
    // The full-screen flag picks code 3 instead of 1, and the code is set before the action it
    // goes with.
    root->SetGUIActionCode(entity->m_FullScreen ? 3 : 1);
    root->SetPendingAction(entity->m_Process, Arguments(*entity));
    return 1;
}

// Sends the same kind of action as OnChangeProcess but leaves the GUI action code as it was.
int zeMenuProcess::OnCreateApplicationProcess(zeMenuCreateApplicationProcess* entity) {
    ::Zelta::Zelta::GetInstance()->SetPendingAction(entity->m_Process, Arguments(*entity));
    return 1;
}

// Calls CreateProcess itself instead of setting a pending action. The instance is named after the
// class, so a process `Race` gets the name `Race Instance`.
int zeMenuProcess::OnCreateProcess(zeMenuCreateProcess* entity) {
    IZelta* root = ::Zelta::Zelta::GetInstance();
    root->SetGUIActionCode(1);
    auto descriptor = std::make_unique<zeDescGenericProcess>(entity->m_Process + L" Instance",
                                                             std::vector<std::wstring>{entity->m_Param, entity->m_Param2});
    // The descriptor's ownership passes to the call, so it must not be used afterwards. The
    // process gets the root's event manager, not the hub that the entity was activated on.
    root->CreateProcess(entity->m_Process, std::move(descriptor), 1, root->GetEventManager(), nullptr);
    return 1;
}

// Runs on every update of its hub, so a chain of tests decides whether to start: current page,
// button, other animations, and whether the motion is already at its end. The two names looked up
// are those that zeMenuAnimation::Activate gives to the animation and its instance.
int zeMenuProcess::OnPlayAnimation(zeMenuPlayAnimation* entity) {
    if (!IsCurrentPage()) return 1;
    if (ShoulderOrExit(entity->m_Input)) {
        // The button counts for as long as it is down, unlike in OnPause, which wants the moment
        // of the press. The end test further down keeps a held button from restarting a finished
        // motion.
        zeVirtualPad* pad = Pad();
        if (!pad || !pad->m_Buttons[entity->m_Input]) return 1;
    }
    zeIMenu* menu = zeGUIManager::GetInstance()->GetCurrentMenu();
    // A lock blocks nothing by itself: it counts while some animation is playing. That is why no
    // code here has to clear it when a motion ends.
    if ((entity->m_Exclusive || (menu && menu->IsAnimationLocked())) && AnyAnimationPlaying()) return 1;
    IZelta* root = ::Zelta::Zelta::GetInstance();
    zeIAnimation* animation = root->FindAnimation(entity->GetName() + L" Animation");
    auto* instance = animation ? dynamic_cast<zeIAnimationInstance*>(
                                     animation->FindInstance(entity->GetName() + L" Animation Instance"))
                               : nullptr;
    if (!instance) return 1;
    // The last key's time: keys stand at whole multiples of the frames per key.
    float last = 0;
    AnimationKeyRecord key;
    // For four keys at 10 frames per key this gives 30. With no keys `last` stays 0, and a forward
    // play from time 0 is then taken as finished.
    if (animation->GetKeyframeCount() > 0 && animation->GetKeyframe(&key, animation->GetKeyframeCount() - 1))
        last = static_cast<float>(key.m_Frame);
    const float time = instance->GetTime();
    // Already at the end it would run to: with a last key at 30, forwards stops at 30 or more and
    // backwards at 0 or less.
    if (entity->m_Forwards ? time >= last : time <= 0) return 1;
    instance->SetReversed(entity->m_Forwards ? 0 : 1);
    // A node hidden earlier has to be shown first, or the motion would play unseen.
    if (zeINode* target = instance->GetTargetNode()) target->SetVisible(1);
    instance->Play();
    // Written after a successful start, and a zero m_Lock overwrites a lock left by an earlier
    // animation.
    if (menu) menu->SetAnimationLock(entity->m_Lock);
    return 1;
}

int zeMenuProcess::OnAddValue(zeMenuAddValue* entity) {
    zeIControl* control = entity->m_OwningControl;
    // The previous state tells a control that stays selected from one selected just now.
    // RepeatStep uses this to separate the first step of a press from its repeats.
    const bool held = control && control->GetPreviousState() == kControlSelected;
    const float frameTime = ::Zelta::Zelta::GetInstance()->GetFrameTime();

    if (zeISlider* slider = entity->m_Slider) {
        if (!control) return 1;
        // Marks the collection that holds the slider's entity as changed. This happens before the
        // value is worked out, so it is done even on updates that make no step.
        for (auto& record : m_Controls)
            if (auto* sliderEntity = dynamic_cast<zeMenuSlider*>(record->m_Entity))
                if (sliderEntity->GetName() == entity->m_Target && sliderEntity->m_ParentCollection)
                    sliderEntity->m_ParentCollection->MarkDirty();
        const bool step = RepeatStep(entity->m_Timer, held);
        if (zeIList* list = entity->m_SecondList) {
            // With a second list the slider moves by one list row at a time, and m_Value gives
            // just the direction. 60 entries in 20 rows leave 40 hidden, so a step is 1/40 =
            // 0.025.
            const std::int32_t hidden = list->GetEntryCount() - list->GetRowCount();
            float amount = 0;
            // Nothing to scroll when every entry fits: no step.
            if (step && hidden != 0) amount = (entity->m_Value < 0 ? -1.0f : 1.0f) / static_cast<float>(hidden);
            // The lower bound is 0.01 here, but 0 in the branch without a list.
            slider->SetValue(std::clamp(slider->GetValue() + amount, 0.01f, 1.0f));
        } else {
            slider->SetValue(std::clamp(slider->GetValue() + (step ? entity->m_Value : 0.0f), 0.0f, 1.0f));
        }
        return 1;
    }
    if (zeINumber* number = entity->m_Number) {
        if (!control) return 1;
        if (!held) entity->m_Timer += frameTime;
        float amount = 0;
        if (entity->m_Timer > 0.2f || held) {
            amount = entity->m_Value;
            entity->m_Timer = 0;
        }
        float sum = number->GetSourceValue() + amount;
        // Rounds to one decimal: half a tenth away from zero, then the rest is cut off. 2.37
        // becomes 2.42 and then 2.4, and -2.37 becomes -2.4. From a value already on a tenth, a
        // step below 0.05 is rounded away.
        sum += sum > 0 ? 0.05f : -0.05f;
        number->SetSourceValue(std::trunc(sum * 10.0f) / 10.0f);
        return 1;
    }
    if (zeIList* list = entity->m_List) {
        Input::zeInputManager* input = Input::zeInputManager::PeekInstance();
        const std::int32_t last = list->GetEntryCount() - 1;
        // A controller moves the list by its stick and needs no owning control. An m_Input of -1,
        // or another kind of device, leads to the path by control state below.
        if (entity->m_Input != -1.0f && input && input->GetDeviceKind() == kInputDeviceController) {
            if (static_cast<std::int32_t>(entity->m_Input) != kPadLeftThumb) return 1;
            zeVirtualPad* pad = Pad();
            const float y = pad ? pad->m_LeftStickY : 0.0f;
            // Inside half deflection the stick counts as released. Zeroing the timer makes the
            // next push step on its first update, as the countdown then drops below zero at once.
            if (std::fabs(y) <= 0.5f) {
                entity->m_Timer = 0;
                return 1;
            }
            // Here the timer counts down, the reverse of RepeatStep: after a step it is set to 0.2
            // s and must run out before the next one. An empty list has `last` at -1 and leaves
            // here, before the clamp.
            entity->m_Timer -= frameTime;
            if (entity->m_Timer >= 0 || last < 0) return 1;
            entity->m_Timer = 0.2f;
            const float v = input->GetInputFlag() ? -y : y;
            // A negative `v` moves the selection towards higher indices when m_Value is positive,
            // and the input flag swaps the two directions.
            float selection = list->GetSelection() + (v < 0 ? entity->m_Value : -entity->m_Value);
            selection = std::clamp(selection, 0.0f, static_cast<float>(last));
            // Scrolls by whole blocks of ten: selection 27 gives scroll 20. The clamp comes first
            // so that the remainder is taken from an index inside the list.
            list->SetScroll(selection - std::fmod(selection, 10.0f));
            list->SetSelection(selection);
            return 1;
        }
        if (!control || last < 0) return 1;
        const bool step = RepeatStep(entity->m_Timer, held);
        // Selection stays between 0 and the last entry. The scroll then snaps to a block of the
        // list's own row count: with 8 rows, selection 19 leaves a remainder of 3 and scrolls to
        // 16. Zero rows must skip that, as fmod by 0 gives NaN.
        float selection = std::clamp(list->GetSelection() + (step ? entity->m_Value : 0.0f), 0.0f,
                                     static_cast<float>(last));
        // A list without rows has nothing to scroll.
        if (list->GetRowCount() > 0)
            list->SetScroll(selection - std::fmod(selection, static_cast<float>(list->GetRowCount())));
        list->SetSelection(selection);
        return 1;
    }
    if (zeIFont* font = entity->m_Font) {
        if (!control) return 1;
        float scroll = font->GetScroll();
        // No repeat timer here: the first update of a press leaves the text still, and later ones
        // add m_Value.
        if (held) scroll += entity->m_Value;
        font->SetScroll(scroll);
    }
    return 1;
}

int zeMenuProcess::OnScroll(zeMenuScroll* entity) {
    zeIFont* font = entity->m_Font;
    zeIControl* control = entity->m_OwningControl;
    zeVirtualPad* pad = Pad();
    // A font is the one kind of target this handler moves; for a slider, number or list it returns
    // here.
    if (!font || !control || !pad) return 1;
    const std::int32_t state = control->GetState();
    if (state != kControlDefault) {
        // The drag speed of a highlighted scroll is worked out and dropped in the same step.
        entity->m_Speed = 0;
        m_NavigationValue = pad->m_MouseY;
    }
    if (entity->m_Speed != 0) {
        // The furthest scroll that still fills the view: 30 wrapped lines with 10 shown give 20.
        // Text that fits makes this zero or negative.
        const float limit = static_cast<float>(font->WrapText() - font->GetMaxLines());
        float scroll = font->GetScroll() + entity->m_Speed;
        if (scroll <= 0 || scroll >= limit) entity->m_Speed = 0;
        // The order of min and max matters. For short text the limit can be -5: min gives -5 or
        // less and max lifts it to 0. std::clamp would be undefined with an upper bound below the
        // lower one.
        font->SetScroll(std::max(std::min(scroll, limit), 0.0f));
        // Friction: the speed loses a tenth per update and is cut to zero below 0.2, so it does
        // not creep on. A speed of 1 would end after 16 updates.
        entity->m_Speed *= 0.9f;
        if (std::fabs(entity->m_Speed) < 0.2f) entity->m_Speed = 0;
    }
    return 1;
}

int zeMenuProcess::OnHide(zeMenuHide* entity) {
    if (!IsCurrentPage()) return 1;
    // These suffixes must match the mesh names built in zeMenuPlane::Activate. zeMenuMesh uses the
    // first one too, while a collection carries the plain entity name.
    SetMeshVisible(entity->GetName() + L" Plane", 0);
    SetMeshVisible(entity->GetName() + L" PlaneB", 0);
    if (zeICollection* collection = ::Zelta::Zelta::GetInstance()->FindCollection(entity->GetName())) {
        collection->SetVisible(0);
        collection->Update();
    }
    return 1;
}

int zeMenuProcess::OnUnHide(zeMenuUnHide* entity) {
    if (!IsCurrentPage()) return 1;
    // Has to cover the same meshes and collection as OnHide, or something hidden there could not
    // be brought back.
    SetMeshVisible(entity->GetName() + L" Plane", 1);
    SetMeshVisible(entity->GetName() + L" PlaneB", 1);
    if (zeICollection* collection = ::Zelta::Zelta::GetInstance()->FindCollection(entity->GetName())) {
        collection->SetVisible(1);
        collection->Update();
    }
    return 1;
}

// Works without the current-page test of OnHide, so it is not tied to the page on show. The
// entity's name is the page's name, looked up in the current menu.
int zeMenuProcess::OnHideShowPage(zeMenuHideShowPage* entity) {
    zeGUIManager* gui = zeGUIManager::PeekInstance();
    zeIMenu* menu = gui ? gui->GetCurrentMenu() : nullptr;
    zeIPage* page = menu ? menu->FindPage(entity->GetName()) : nullptr;
    if (!page) return 1;
    // Rendering and ticking are switched together, so a page kept on screen also keeps updating.
    page->SetAlwaysRender(entity->m_Hide ? 0 : 1);
    page->SetAlwaysTick(entity->m_Hide ? 0 : 1);
    return 1;
}

int zeMenuProcess::OnMovePage(zeMenuMovePage* entity) {
    zeIControl* control = entity->m_OwningControl;
    zeVirtualPad* pad = Pad();
    if (!control || !pad) return 1;
    // Letting go of the button ends the drag by resetting the control, though the rest of this
    // update still moves the page.
    if (!pad->m_Buttons[kPadLeftMouse]) control->SetState(kControlDefault);
    zeGUIManager* gui = zeGUIManager::PeekInstance();
    IZelta* root = ::Zelta::Zelta::GetInstance();
    zeICollection* collection = root->FindCollection(entity->GetName());
    if (!gui || !gui->GetCurrentMenu() || !collection) return 1;
    const float x = static_cast<float>(root->GetWidth()) * pad->m_MouseX;
    const float y = static_cast<float>(root->GetHeight()) * pad->m_MouseY;
    // On the update of the press, the distance from mouse to page is stored, so the page does not
    // jump to the pointer. Page at 100 and mouse at 130 store -30; with the mouse at 150 the page
    // goes to 120. The offsets belong to the menu process, not the entity, so they serve one drag
    // at a time.
    if (!pad->m_PreviousButtons[kPadLeftMouse]) {
        const Vec3 at = collection->GetPosition();
        m_NavigationFloats[0] = at.x - x;
        m_NavigationFloats[1] = at.y - y;
        m_NavigationFloats[2] = at.z;
    }
    collection->SetPosition(x + m_NavigationFloats[0], y + m_NavigationFloats[1], m_NavigationFloats[2]);
    return 1;
}

int zeMenuProcess::OnPause(zeMenuPause* entity) {
    if (!IsCurrentPage()) return 1;
    if (ShoulderOrExit(entity->m_Input)) {
        zeVirtualPad* pad = Pad();
        // Acts on the update in which the button goes down, not while it is held, so one press
        // gives one change.
        if (!pad || !pad->m_Buttons[entity->m_Input] || pad->m_PreviousButtons[entity->m_Input]) return 1;
    }
    ::Zelta::Zelta::GetInstance()->SetPaused(entity->m_Pause);
    return 1;
}

int zeMenuProcess::OnPauseMenu(zeMenuPauseMenu* entity) {
    if (!IsCurrentPage()) return 1;
    // Pauses one named menu, where OnPause sets the pause on the root. An unknown name is ignored.
    if (zeIMenu* menu = zeGUIManager::GetInstance()->FindMenu(entity->m_Menu)) menu->SetPaused(entity->m_Pause);
    return 1;
}

int zeMenuProcess::OnExit(zeMenuExit* entity) {
    // Other event names make this handler do nothing, although it is still called on each update.
    if (entity->m_Event != L"time") return 1;
    // The flag first: the window procedure decides on it when the key arrives.
    g_QuitRequested = 1;
    D3DAppGetDesktop().InjectKey(0x1B, 0x45, sys::window::KEYEVENTF_EXTENDEDKEY);
    return 1;
}

int zeMenuProcess::OnSound(zeMenuSound* entity) {
    zeIControl* control = entity->m_Control;
    // Without the state comparison the sound would be started again on every update. It plays once
    // per change of the control's state.
    if (!control || control->GetState() == control->GetPreviousState()) return 1;
    if (auto* sound = dynamic_cast<Audio::zeISoundInstance*>(entity->m_Instance)) sound->Play();
    return 1;
}

int zeMenuProcess::OnNumberUpdate(zeMenuNumber* entity) {
    // Writes the field whose address zeMenuNumber::Activate gave to the number. An integer entity
    // drops the fraction, so 7.9 is stored as 7.
    auto store = [entity](float value) {
        if (entity->m_Float)
            entity->m_FloatValue = value;
        else
            entity->m_IntValue = static_cast<std::int32_t>(value);
    };
    // A number without a source keeps its own value and is just held between m_Min and m_Max.
    if (entity->m_Source.empty()) {
        const float v = entity->m_Float ? entity->m_FloatValue : static_cast<float>(entity->m_IntValue);
        if (entity->m_Min > v) store(entity->m_Min);
        if (v > entity->m_Max) store(entity->m_Max);
        return 1;
    }
    const float min = entity->m_Min, max = entity->m_Max;
    // The source is looked up by name on each update. The loop does not stop at a match, so the
    // last slider of that name decides.
    for (auto& record : m_Controls) {
        if (!record->m_Entity || record->m_Entity->GetName() != entity->m_Source) continue;
        auto* slider = dynamic_cast<zeISlider*>(record->m_Control);
        if (!slider) continue;
        // Maps the slider's 0 to 1 onto the range: from 10 to 20, a slider at 0.25 gives 12.5, and
        // the inverse gives 17.5.
        const float value = min + (max - min) * slider->GetValue();
        if (entity->m_Float) {
            entity->m_FloatValue = entity->m_Inverse ? min + ((max - min) - (value - min)) : value;
        } else {
            // The fraction is cut before mirroring. In the range 10 to 20, 12.5 becomes 12 and its
            // inverse 18; mirroring first would give 17.5 and then 17.
            const auto whole = static_cast<std::int32_t>(value);
            entity->m_IntValue = entity->m_Inverse
                                     ? static_cast<std::int32_t>(min + ((max - min) - (static_cast<float>(whole) - min)))
                                     : whole;
        }
    }
    return 1;
}

int zeMenuProcess::OnRotatorUpdate(zeMenuRotator* entity) {
    zeMenuButton* button = nullptr;
    for (auto& record : m_Controls)
        if (record->m_Entity && record->m_Entity->GetName() == entity->m_Source)
            if (auto* found = dynamic_cast<zeMenuButton*>(record->m_Entity)) button = found;
    // Without a button of steps there is no angle to turn to.
    if (!button || button->m_MaxCount == 0) return 1;
    // Splits a full turn into m_MaxCount steps: counter 1 of 4 aims at a quarter turn, about 1.57.
    // The zero test above protects this division.
    const float target = kTwoPi / static_cast<float>(button->m_MaxCount) * static_cast<float>(button->m_Counter);
    float d = target - entity->m_Angle;
    // Takes the shorter way round: from angle 0.1 to target 6.0 the difference 5.9 becomes about
    // -0.38, a small turn back.
    if (d > kPi) d -= kTwoPi;
    if (d < -kPi) d += kTwoPi;
    // Covers a tenth of what is left per update, so the turn slows down as it nears the target.
    entity->m_Angle += 0.1f * d;
    // 6.28 lies just under a full turn, so going back to 0 is too small a jump to notice.
    if (entity->m_Angle >= 6.28f) entity->m_Angle = 0;
    if (auto* collection = dynamic_cast<zeICollection*>(entity->m_Parent)) {
        // The angle becomes a direction in the x-z plane, with 0 facing +z, and then rotation
        // angles with +y as up.
        Vec3 angles{};
        DirectionToAngles({std::sin(entity->m_Angle), 0, std::cos(entity->m_Angle)}, {0, 1, 0}, angles);
        collection->SetMemberRotation(angles.x, angles.y, angles.z);
    }
    return 1;
}

}  // namespace Zelta::GUI
