// Mouse input on a page: the button or slider bar under the cursor, found by a ray at the page's
// planes and meshes or by the screen rectangles of its pictures, is highlighted, selected on a
// click, counted, chosen as a radio option or list row, or dragged.
#include <algorithm>
#include <cmath>

#include "engine/core/CameraManager.h"
#include "engine/core/Camera.h"
#include "engine/core/Collection.h"
#include "engine/core/Element.h"
#include "engine/core/Instance.h"
#include "engine/core/PickRay.h"
#include "engine/core/PickResult.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/gui/Button.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/List.h"
#include "engine/gui/MenuHandlers.h"
#include "engine/gui/MenuProcess.h"
#include "engine/gui/RadioButton.h"
#include "engine/gui/Slider.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"

namespace Zelta::GUI {

namespace {

// Index into the pad's m_Buttons array that OnMouseInput reads as the mouse button for clicks and
// drags.
constexpr int kPadLeftMouse = 19;

// In pixels. The hit tests treat x and y as the corner with the smallest coordinates, not as the
// centre.
struct ScreenRect {
    float x, y, width, height;
};

// A picture with an instance gives its live position and scale. One without is computed from its
// authored values, which are laid out on a 1280 by 1024 page: an x of 640 on a screen 1920 wide
// becomes 960. A missing scale gives a zero size, which the strict comparisons of the callers can
// never hit.
ScreenRect RectOf(const zeMenuProcess::zeMenuPicture& picture, float w, float h) {
    if (picture.m_Instance) {
        const Vec3 at = picture.m_Instance->GetPosition();
        const Vec3* scale = picture.m_Instance->GetScale();
        return {at.x, at.y, scale ? scale->x : 0.0f, scale ? scale->y : 0.0f};
    }
    return {picture.m_Position.x * w / 1280.0f, picture.m_Position.y * h / 1024.0f, picture.m_Scale.x * w / 1280.0f,
            picture.m_Scale.y * h / 1024.0f};
}

// The outcome of the ray test is read from the engine's shared pick result, not from a return
// value, so callers clear that result before they start on a new part. An unknown mesh or instance
// counts as a miss and leaves the pick result untouched.
bool RayHits(const std::wstring& mesh, const std::wstring& instance) {
    Mesh::zeMeshManager* meshes = Mesh::zeMeshManager::PeekInstance();
    Mesh::zeIStaticMesh* found = meshes ? meshes->FindStaticMesh(mesh) : nullptr;
    zeIInstance* target = found ? found->FindInstance(instance) : nullptr;
    if (!target) return false;
    found->IntersectRay(target);
    return ::Zelta::Zelta::GetInstance()->GetPickResult()->hit == 1;
}

void ClearPick() { ::Zelta::Zelta::GetInstance()->SetPickResult(zePickResult{}); }

// An entity without a parent collection has nothing that could hide it, so null counts as visible.
bool Shown(zeICollection* collection) { return !collection || collection->GetVisible(); }

}  // namespace

int zeMenuProcess::zeMenuMouseInput::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**, zeIControl*,
                                              std::vector<zeINode*>*) {
    SubscribeUpdate<&zeMenuProcess::OnMouseInput>(owner, hub, this);
    return 1;
}

// Runs once per update. It first places the pick ray and settles whether this frame is a click, a
// hold or a release, since every test in the loop over the controls depends on both; the glide of
// a scrolled list comes last.
int zeMenuProcess::OnMouseInput(zeMenuMouseInput*) {
    Input::zeInputManager* input = Input::zeInputManager::PeekInstance();
    zeVirtualPad* padState = input ? input->GetPadState(0) : nullptr;
    if (!padState) return 1;
    const zeVirtualPad pad = *padState;
    IZelta* root = ::Zelta::Zelta::GetInstance();
    const float cx = pad.m_MouseX, cy = pad.m_MouseY;
    const auto w = static_cast<float>(root->GetWidth()), h = static_cast<float>(root->GetHeight());

    // Width and height of the area the cursor spans, used as they stand when there is no camera.
    // With a camera they follow its distance: z is expected to be negative, so the negative
    // factors give positive extents. A camera at z = -800 gives about 1645 by 925.
    float extentX = 1600.0f, extentY = 900.0f;
    if (auto* cameras = Camera::zeCameraManager::PeekInstance())
        if (zeICamera* camera = cameras->GetCurrentCamera()) {
            const float z = camera->GetPosition().z;
            extentX = z * -2.0565553f;
            extentY = z * -1.1568123f;
        }
    // The cursor runs from 0 to 1 with 0.5 in the middle, and its y grows downward while the
    // scene's grows upward, hence the swapped subtraction. With an extent of 1600, a cursor x of
    // 0.75 lands at 400.
    const float rayX = extentX * (cx - 0.5f), rayY = extentY * (0.5f - cy);
    root->SetPickRay({{rayX, rayY, -100.0f}, {rayX, rayY, 100.0f}});

    // A button of a list keeps showing its row's look; a selected push button stays selected.
    auto release = [](zeMenuControl& record) {
        zeIControl* control = record.m_Control;
        if (!control) return;
        auto* button = dynamic_cast<zeMenuButton*>(record.m_Entity);
        // The list test comes first, so a push button that belongs to a list follows the list's
        // rule and drops from selected to highlighted.
        if (button && dynamic_cast<zeIList*>(button->m_OwningControl))
            control->SetState(control->GetState() != kControlDefault ? kControlHighlighted : kControlDefault);
        else if (button && button->m_PushButton && control->GetState() == kControlSelected)
            control->SetState(kControlSelected);
        else
            control->SetState(kControlDefault);
    };

    bool click = false;
    if (pad.m_Buttons[kPadLeftMouse]) {
        // True only on the first frame of a press: m_SelectReleased must have been set by an
        // earlier frame with the button up, and it is cleared at once so that holding the button
        // does not click again.
        click = m_SelectReleased != 0;
        m_SelectReleased = 0;
    } else {
        m_SelectReleased = 1;
        // With the button up, every control goes back to its resting look here, and the loop below
        // highlights again whatever the cursor is on. While the button is down this is skipped, so
        // selected states survive from frame to frame.
        for (auto& record : m_Controls) release(*record);
    }
    const bool held = m_SelectReleased == 0;

    // Handles control i as a slider. Without the button held it returns before touching the state,
    // so moving over a bar neither highlights it nor changes its value.
    auto sliderTest = [&](std::size_t i) {
        zeMenuControl& record = *m_Controls[i];
        auto* entity = dynamic_cast<zeMenuSlider*>(record.m_Entity);
        auto* slider = dynamic_cast<zeISlider*>(record.m_Control);
        if (!entity || !slider || !held || !entity->m_BarCollision || !Shown(entity->m_ParentCollection)) return;
        ClearPick();
        bool hit = false;
        float value = 0;
        if (!entity->m_Default.empty()) {
            zeMenuEntity* bar = entity->m_Default.front().get();
            if (auto* plane = dynamic_cast<zeMenuPlane*>(bar)) {
                hit = RayHits(plane->GetName() + L" Plane", plane->GetName() + L" Instance");
                zePickResult* pick = root->GetPickResult();
                // A hit that comes without an element or its transform keeps value at 0, which the
                // clamp at the end raises to 0.01.
                if (hit && pick->element) {
                    const Vec3* p = pick->element->GetWorldPosition();
                    const Vec3* s = pick->element->GetScale();
                    if (p && s)
                        value = s->y <= s->x ? (pick->position.x - p->x) / (s->x * 0.96f) + 0.5f
                                             : (pick->position.y - p->y) / (s->y * 0.96f) + 0.5f;
                }
            } else if (auto* picture = dynamic_cast<zeMenuPicture*>(bar)) {
                const ScreenRect r = RectOf(*picture, w, h);
                hit = r.x < w * cx && w * cx < r.x + r.width && r.y < h * cy && h * cy < r.y + r.height;
                // Measured from the left or top edge along the longer side, while a plane is
                // measured from its centre. A bar at x = 100 that is 400 wide gives 0.5 for a
                // cursor at pixel 300.
                if (hit)
                    value = r.height <= r.width ? (w * cx - r.x) / r.width : (h * cy - r.y) / r.height;
            }
        }
        const auto index = static_cast<std::int32_t>(i);
        // m_LastValue holds the index of the slider being dragged, or -1 when none is. If it is 3
        // and the held cursor crosses slider 5, whose previous state is neither selected nor
        // highlighted, slider 5 goes to its default state and keeps its value.
        const std::int32_t previous = slider->GetPreviousState();
        // A drag keeps the slider it started on.
        if (!hit || !(click || previous == kControlSelected || previous == kControlHighlighted || m_LastValue == index ||
                      m_LastValue == -1)) {
            slider->SetState(kControlDefault);
            return;
        }
        m_FocusIndex = index;
        m_LastValue = index;
        g_CursorOnMenu = 1;
        if (entity->m_ParentCollection) entity->m_ParentCollection->MarkDirty();
        slider->SetState(click ? kControlSelected : kControlHighlighted);
        slider->SetValue(std::clamp(value, 0.01f, 1.0f));
    };

    for (std::size_t i = 0; i < m_Controls.size(); ++i) {
        zeMenuControl& record = *m_Controls[i];
        if (auto* listEntity = dynamic_cast<zeMenuList*>(record.m_Entity)) {
            // The scroll slider is looked up by name on a pass where it is still null, and its
            // value is first used on the next update. Until the lookup succeeds it is repeated
            // each update.
            if (listEntity->m_ScrollSlider) {
                if (auto* list = dynamic_cast<zeIList*>(record.m_Control)) {
                    const auto entries = static_cast<float>(list->GetEntryCount());
                    const auto rows = static_cast<float>(list->GetRowCount());
                    // The extra half row lets the end be reached a little before the slider is
                    // full: 20 entries in 5 rows with the slider at 1 give 15.5, which is cut to
                    // 15. The lower limit has to be applied last, because with fewer entries than
                    // rows the upper one is negative.
                    float scroll = (entries + 0.5f - rows) * listEntity->m_ScrollSlider->GetValue();
                    scroll = std::max(std::min(scroll, entries - rows), 0.0f);
                    list->SetScroll(scroll);
                }
            } else if (!listEntity->m_ScrollBar.empty()) {
                listEntity->m_ScrollSlider = zeGUIManager::GetInstance()->FindSlider(listEntity->m_ScrollBar);
            }
        }

        auto* entity = dynamic_cast<zeMenuButton*>(record.m_Entity);
        auto* button = dynamic_cast<zeIButton*>(record.m_Control);
        if (entity && button && button->IsEnabled() && Shown(entity->m_ParentCollection)) {
            bool hit = false;
            // Only the parts of the first state take part in the hit test, whatever state is
            // showing, and the first part hit ends the search.
            for (auto& part : entity->m_States[0]) {
                ClearPick();
                if (auto* plane = dynamic_cast<zeMenuPlane*>(part.get())) {
                    hit = RayHits(plane->GetName() + L" Plane", plane->GetName() + L" Instance") ||
                          RayHits(plane->GetName() + L" PlaneB", plane->GetName() + L" InstanceB");
                } else if (auto* mesh = dynamic_cast<zeMenuMesh*>(part.get())) {
                    hit = RayHits(mesh->GetName() + L" Plane", mesh->GetName() + L" Instance");
                } else if (auto* picture = dynamic_cast<zeMenuPicture*>(part.get())) {
                    const ScreenRect r = RectOf(*picture, w, h);
                    hit = r.x < w * cx && w * cx < r.x + r.width && r.y < h * cy && h * cy < r.y + r.height;
                }
                if (hit) break;
                // This also runs while the mouse button is held, when the reset of all controls
                // was skipped, so a button loses its pressed look once the cursor leaves it. If a
                // later part is hit after all, the state is set again below.
                release(record);
            }
            if (hit) {
                g_CursorOnMenu = 1;
                // Clicking a button ends the claim of the last dragged slider, so the next drag
                // may begin on any slider.
                if (click) m_LastValue = -1;
                m_FocusIndex = static_cast<std::int32_t>(i);
                // An option is chosen for as long as the button is held over it, not just on the
                // click. The state changes below are skipped, so this function sets no highlight
                // on a radio option.
                if (auto* radio = dynamic_cast<zeIRadioButton*>(entity->m_OwningControl)) {
                    if (held)
                        for (std::int32_t o = 0; o < radio->GetOptionCount(); ++o)
                            if (radio->GetOption(o) == record.m_Control) radio->SetValue(static_cast<float>(o));
                    continue;
                }
                auto* list = dynamic_cast<zeIList*>(entity->m_OwningControl);
                if (list)
                    for (std::int32_t r = 0; r < list->GetRowCount(); ++r)
                        if (list->GetRow(r) == record.m_Control) {
                            // Pointing at a row is enough to select its entry; no click is needed.
                            // The selection is the scroll offset plus the row, so row 2 of a list
                            // scrolled to 3 selects entry 5. Zeroing m_NavigationFloat stops a
                            // glide still under way.
                            m_ScrolledList = list;
                            m_NavigationValue = cy;
                            m_NavigationFloat = 0;
                            list->SetSelection(list->GetScroll() + static_cast<float>(r));
                        }
                const std::int32_t state = button->GetState();
                // A push button toggles on each click and otherwise holds its selected state, so
                // pointing at it never unselects it.
                if (entity->m_PushButton) {
                    if (click)
                        button->SetState(state == kControlSelected ? kControlHighlighted : kControlSelected);
                    else
                        button->SetState(state == kControlSelected ? kControlSelected : kControlHighlighted);
                } else if (click) {
                    button->SetState(kControlSelected);
                    // The counter wraps on reaching the maximum: with m_MaxCount at 3 the clicks
                    // give 1, 2, 0. The button is told the value after the wrap.
                    ++entity->m_Counter;
                    if (entity->m_Counter == entity->m_MaxCount) entity->m_Counter = 0;
                    button->SetCount(entity->m_Counter);
                } else if (entity->m_AutoRepeat && button->GetPreviousState() == kControlSelected) {
                    // Twice, so that the previous state stays Selected and the actions repeat.
                    button->SetState(kControlSelected);
                    button->SetState(kControlSelected);
                } else {
                    button->SetState(kControlHighlighted);
                }
                // A hit row ends the loop over the controls. The last control still gets its
                // slider test, while those between are passed over for this frame.
                if (list) {
                    if (!m_Controls.empty()) sliderTest(m_Controls.size() - 1);
                    break;
                }
                continue;
            }
        }
        sliderTest(i);
    }

    // Glide of the list last pointed at: each update adds the step, then shrinks it by a tenth and
    // ends it below 0.2. A step of 1 therefore runs for 16 updates unless the list reaches either
    // end first, which stops it at once.
    if (m_NavigationFloat != 0 && m_ScrolledList) {
        const auto limit = static_cast<float>(m_ScrolledList->GetEntryCount() - m_ScrolledList->GetRowCount());
        float scroll = m_ScrolledList->GetScroll() + m_NavigationFloat;
        if (scroll >= limit || scroll <= 0) m_NavigationFloat = 0;
        scroll = std::max(std::min(scroll, limit), 0.0f);
        m_ScrolledList->SetScroll(scroll);
        m_NavigationFloat *= 0.9f;
        if (std::fabs(m_NavigationFloat) < 0.2f) m_NavigationFloat = 0;
    }
    return 1;
}

}  // namespace Zelta::GUI
