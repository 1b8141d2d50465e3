// Focus navigation of a page: the pad's directions and select button, the left thumbstick as a
// dial, and the cursor over the fixed rectangles of the program's own pages move the focus among
// the container's controls and select the focused one.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/core/Zelta.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/D3DAppState.h"
#include "engine/framework/InputManager.h"
#include "engine/gui/Button.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/Menu.h"
#include "engine/gui/MenuHandlers.h"
#include "engine/gui/MenuProcess.h"
#include "engine/gui/Page.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"

namespace Zelta::GUI {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kOpen = 1e30f;  // a rule with one bound on x
// Indices into the pad's m_Buttons, except kPadStick, which is compared with a handler's
// m_Previous and m_Next and not used as an index.
constexpr int kPadUp = 7, kPadLeft = 6, kPadDown = 4, kPadRight = 5, kPadStick = 16;

struct Rule {
    float x0, x1, y0, y1;
    std::int32_t focus;
};

bool Holds(const Rule& rule, float x, float y) {
    return rule.x0 < x && x < rule.x1 && rule.y0 < y && y < rule.y1;
}

bool In(float v, float low, float high) { return low < v && v < high; }

bool Any(const std::wstring& name, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* candidate : names)
        if (name == candidate) return true;
    return false;
}

// Pages named here take no focus steps from the direction buttons or the repeating stick in
// OnChangeControl.
const std::initializer_list<const wchar_t*> kMainMenuPages = {
    L"MainMenu/Main/Main.xml", L"MainMenu/Help/Help.xml", L"MainMenu/Quit/Quit.xml", L"MainMenu/Credits/Credits.xml"};

constexpr Rule kMainRules[] = {{0.64f, kOpen, 0.21f, 0.31f, 0},  {0.6f, kOpen, 0.36f, 0.47f, 1},
                               {0.56f, kOpen, 0.51f, 0.62f, 2},  {0.52f, kOpen, 0.67f, 0.775f, 3},
                               {0.56f, kOpen, 0.82f, 0.93f, 4}};
constexpr Rule kHelpRules[] = {{0.41f, 0.55f, 0.81f, 0.85f, 0}};
constexpr Rule kQuitRules[] = {{0.43f, 0.57f, 0.42f, 0.48f, 0}, {0.43f, 0.57f, 0.51f, 0.57f, 1}};
constexpr Rule kCreditsRules[] = {{0.41f, 0.58f, 0.89f, 0.93f, 0}};
constexpr Rule kGameHelpRules[] = {{0.41f, 0.58f, 0.72f, 0.76f, 0}};
constexpr Rule kConfirmRules[] = {{0.43f, 0.57f, 0.235f, 0.3f, 0}, {0.43f, 0.57f, 0.325f, 0.4f, 1}};
constexpr float kAchievementBands[10][2] = {{0.315f, 0.355f}, {0.355f, 0.39f}, {0.39f, 0.43f}, {0.43f, 0.465f},
                                            {0.465f, 0.5f},   {0.5f, 0.54f},   {0.54f, 0.575f}, {0.575f, 0.615f},
                                            {0.615f, 0.65f},  {0.65f, 0.685f}};
constexpr Rule kWorkshop2Rules[] = {
    {0.46f, 0.54f, 0.51f, 0.56f, 11}, {0.4f, 0.42f, 0.51f, 0.54f, 13}, {0.575f, 0.6f, 0.51f, 0.54f, 12}};
// Row b belongs to focus 15 + 2b in the left column and 16 + 2b in the right one, so the twelve
// rows cover 15 to 38.
constexpr float kOptionBands[12][2] = {{0.26f, 0.29f},  {0.29f, 0.32f},   {0.32f, 0.345f}, {0.355f, 0.385f},
                                       {0.385f, 0.41f}, {0.41f, 0.44f},   {0.45f, 0.475f}, {0.475f, 0.5f},
                                       {0.5f, 0.535f},  {0.57f, 0.6f},    {0.61f, 0.64f},  {0.65f, 0.68f}};

// Controls on a circle in equal sectors, control 0 centred on (0, 1), growing towards (1, 0).
std::int32_t DialIndex(float a, float b, std::int32_t count) {
    // An empty container gives -1, the value for nothing focused, and keeps zero out of the
    // division below.
    if (count <= 0) return -1;
    const float step = kTwoPi / static_cast<float>(count);
    // Half a step is added so that a sector reaches equally to both sides of its control. With 4
    // controls the step is 1.571: (1, 0) gives 1.571 + 0.785 = 2.356, a quotient of 1.5 and index
    // 1; (-1, 0) gives -0.785, wrapped to 5.498, a quotient of 3.5 and index 3.
    float angle = std::atan2(a, b) + step / 2.0f;
    if (angle < 0) angle += kTwoPi;
    // The quotient can reach count itself: with one control, (0, -1) gives pi + pi, exactly one
    // step, and the clamp brings index 1 back to 0.
    return std::clamp(static_cast<std::int32_t>(angle / step), 0, count - 1);
}

}  // namespace

int zeMenuProcess::zeMenuChangeControl::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**,
                                                 zeIControl*, std::vector<zeINode*>*) {
    // The handler passes itself along, so OnChangeControl gets this object's button bindings and
    // repeat timer as its entity.
    SubscribeUpdate<&zeMenuProcess::OnChangeControl>(owner, hub, this);
    return 1;
}

// A missing manager, menu or page counts as not current. The cast goes across to zeIPage so that
// pointers of one type are compared.
bool zeMenuProcess::IsCurrentPage() {
    zeGUIManager* gui = zeGUIManager::PeekInstance();
    zeIMenu* menu = gui ? gui->GetCurrentMenu() : nullptr;
    zeIPage* page = menu ? menu->GetCurrentPage() : nullptr;
    return page && page == dynamic_cast<zeIPage*>(this);
}

// Stages run in a fixed order on the shared m_FocusIndex, and a later one overrides an earlier
// one: cursor rectangles and dials, then, on the current page alone, the stick as a dial, the
// stick as a repeating step, the direction buttons and the select button. The last step hands the
// resulting index to SelectControl or HighlightControl.
int zeMenuProcess::OnChangeControl(zeMenuChangeControl* entity) {
    Input::zeInputManager* input = Input::zeInputManager::PeekInstance();
    zeVirtualPad* padState = input ? input->GetPadState(0) : nullptr;
    if (!entity || !padState) return 1;
    const zeVirtualPad pad = *padState;
    const auto count = static_cast<std::int32_t>(m_Controls.size());
    auto* page = dynamic_cast<zeIPage*>(this);
    const std::wstring name = page ? page->GetName() : std::wstring();
    bool select = false;

    auto isPushButton = [&](std::int32_t i) {
        auto* button = dynamic_cast<zeMenuButton*>(m_Controls[static_cast<std::size_t>(i)]->m_Entity);
        return button && button->m_PushButton;
    };
    // No hit: nothing focused, every control Default (but the spared ones).
    auto noHit = [&](std::int32_t spareFrom, std::int32_t spareTo) {
        m_FocusIndex = -1;
        // The spared range is inclusive: (12, 14) leaves three controls as they are, while (0, -1)
        // is an empty range and spares none.
        for (std::int32_t i = 0; i < count; ++i)
            if (i < spareFrom || i > spareTo)
                if (zeIControl* control = m_Controls[static_cast<std::size_t>(i)]->m_Control)
                    control->SetState(kControlDefault);
    };
    // The first rule that holds wins and leaves the control states alone; a miss goes through
    // noHit. The focus is stored without a look at count, so the range checks further down must
    // stay in front of its use as an index.
    auto applyRules = [&](const Rule* rules, std::size_t n, float x, float y) {
        for (std::size_t r = 0; r < n; ++r)
            if (Holds(rules[r], x, y)) {
                m_FocusIndex = rules[r].focus;
                return;
            }
        noHit(0, -1);
    };
    auto pageX = [](float cx) { return cx * 1.0031f; };
    // The rectangles are measured in these scaled units: a cursor at 0.5 becomes 0.5 / 1.08 *
    // 1.033 = 0.478, and the bottom edge at 1 becomes 0.956.
    auto pageY = [](float cy) { return cy / 1.08f * 1.033f; };

    // Mouse block of the main-menu pages: the cursor of the device window, and Enter or the left
    // button held selects.
    if (Any(name, {L"MainMenu/Main/Main.xml", L"MainMenu/Help/Help.xml", L"MainMenu/Workshop/Workshop.xml",
                   L"GameMenu/Workshop/Workshop.xml", L"MainMenu/Quit/Quit.xml", L"MainMenu/Credits/Credits.xml"})) {
        float cx = pad.m_MouseX, cy = pad.m_MouseY;
        sys::input::IInputSource& source = sys::input::GetInputSource();
        // This follows the held state, not the press: the release latch further down covers the
        // pad's select button alone.
        select = D3DAppIsMouseButtonDown(1) || source.GetAsyncKeyState(sys::input::VK_RETURN) != 0;
        sys::input::CursorPoint cursor;
        if (source.GetCursorPos(&cursor))
            if (D3DAppWindow window = D3DAppGetFullScreenDeviceWindow()) {
                const auto rect = window->GetWindowRect();
                const float width = static_cast<float>(rect.right - rect.left);
                const float height = static_cast<float>(rect.bottom - rect.top);
                if (width > 0 && height > 0) {
                    // With the window from 100 to 1100, a cursor at 600 gives 0.5; one outside the
                    // window sticks to the nearest edge.
                    cx = std::clamp(static_cast<float>(cursor.x - rect.left) / width, 0.0f, 1.0f);
                    cy = std::clamp(static_cast<float>(cursor.y - rect.top) / height, 0.0f, 1.0f);
                }
            }
        const float x = pageX(cx), y = pageY(cy);
        if (name == L"MainMenu/Main/Main.xml") applyRules(kMainRules, std::size(kMainRules), x, y);
        if (name == L"MainMenu/Help/Help.xml") applyRules(kHelpRules, std::size(kHelpRules), x, y);
        if (name == L"MainMenu/Quit/Quit.xml") applyRules(kQuitRules, std::size(kQuitRules), x, y);
        if (name == L"MainMenu/Credits/Credits.xml") applyRules(kCreditsRules, std::size(kCreditsRules), x, y);
    }

    // Keyboard block: the pad's cursor over the game pages' rectangles and dials.
    if (input->GetDeviceKind() != kInputDeviceController) {
        float x = pageX(pad.m_MouseX), y = pageY(pad.m_MouseY);
        if (name == L"GameMenu/Help/Help.xml") applyRules(kGameHelpRules, std::size(kGameHelpRules), x, y);
        // The dial steers only while the cursor moves, so a cursor resting over the page does not
        // take back every step the keys make.
        const bool cursorMoved = pad.m_MouseX != m_DialCursorX || pad.m_MouseY != m_DialCursorY;
        if (cursorMoved && Any(name, {L"GameMenu/Pause/Pause.xml", L"GameMenu/Report/Report.xml"})) {
            m_DialCursorX = pad.m_MouseX;
            m_DialCursorY = pad.m_MouseY;
            // Shifts the origin to the page centre: x = 0.75, y = 0.5 becomes (0.5, 0), which lies
            // inside the 0.515 radius and, with 4 controls, gives index 1.
            const float dx = 2.0f * x - 1.0f;
            float dy = 2.0f * y - 1.0f;
            if (std::sqrt(dx * dx + dy * dy) < 0.515f) {
                // The exact centre has no direction, and atan2(0, -0) would answer pi, the bottom
                // of the dial; this picks straight up, control 0.
                if (dx == 0.0f && dy == 0.0f) dy = -1.0f;
                m_FocusIndex = DialIndex(dx, -dy, count);
            } else {
                noHit(0, -1);
            }
        }
        if (Any(name, {L"GameMenu/Confirm/Confirm.xml", L"GameMenu/NewCoaster/NewCoasterConfirm.xml"}))
            applyRules(kConfirmRules, std::size(kConfirmRules), x, y);
        if (name == L"GameMenu/Options/Options.xml") {
            // Three wide rows map to 12, 13 and 14 and end the search; the two narrow columns are
            // tried after that.
            bool done = false;
            if (In(x, 0.33f, 0.62f)) {
                const float bands[3][2] = {{0.69f, 0.73f}, {0.73f, 0.77f}, {0.77f, 0.81f}};
                for (int b = 0; b < 3 && !done; ++b)
                    if (In(y, bands[b][0], bands[b][1])) {
                        m_FocusIndex = 12 + b;
                        done = true;
                    }
            }
            if (!done) {
                const bool left = In(x, 0.49f, 0.52f), right = In(x, 0.655f, 0.685f);
                bool hit = false;
                if (left || right)
                    for (int b = 0; b < 12 && !hit; ++b)
                        if (In(y, kOptionBands[b][0], kOptionBands[b][1])) {
                            // y = 0.46 lies in row 6, so the right column gives 15 + 12 + 1 = 28.
                            m_FocusIndex = 15 + 2 * b + (right ? 1 : 0);
                            hit = true;
                        }
                if (!hit) {
                    if (In(x, 0.41f, 0.58f) && In(y, 0.81f, 0.85f))
                        m_FocusIndex = 39;
                    else
                        noHit(12, 14);
                }
                // A held select button selects again on every frame the cursor stays on a row.
                if ((left || right) && m_FocusIndex >= 0) m_SelectReleased = 1;
            }
        }
        if (Any(name, {L"GameMenu/Achievements/Achievements.xml", L"GameMenu/Achievements/Achievements2.xml",
                       L"GameMenu/Achievements/Achievements3.xml"})) {
            Rule rules[12];
            std::size_t n = 0;
            for (int r = 0; r < 10; ++r) rules[n++] = {0.28f, 0.492f, kAchievementBands[r][0], kAchievementBands[r][1], r};
            // Index 10 is next where the page has a next rule and back on Achievements3;
            // Achievements2 has both, so its back rule is rebuilt with 11.
            const Rule next{0.462f, 0.49f, 0.26f, 0.295f, 10}, back{0.285f, 0.31f, 0.26f, 0.295f, 10};
            if (name == L"GameMenu/Achievements/Achievements.xml") rules[n++] = next;
            if (name == L"GameMenu/Achievements/Achievements2.xml") {
                rules[n++] = next;
                rules[n++] = {back.x0, back.x1, back.y0, back.y1, 11};
            }
            if (name == L"GameMenu/Achievements/Achievements3.xml") rules[n++] = back;
            applyRules(rules, n, x, y);
        }
        if (name == L"GameMenu/Workshop/Workshop2.xml") {
            // This page's rectangles are measured after a second scaling: a cursor at y = 0.5 is
            // 0.478 after pageY and 0.494 here.
            x *= 1.0031f;
            y *= 1.033f;
            applyRules(kWorkshop2Rules, std::size(kWorkshop2Rules), x, y);
        }
    }

    // Off the current page only push buttons keep their state.
    if (!IsCurrentPage()) {
        for (std::int32_t i = 0; i < count; ++i)
            if (!isPushButton(i))
                if (zeIControl* control = m_Controls[static_cast<std::size_t>(i)]->m_Control)
                    control->SetState(kControlDefault);
        // The cursor blocks above have already run, so their focus index stays, but no stick, step
        // or select input of the pad is taken.
        return 1;
    }

    const bool invert = input->GetInputFlag();
    float sx = pad.m_LeftStickX, sy = pad.m_LeftStickY;
    // The stick acts as a dial when either direction is bound to kPadStick and it is pushed beyond
    // a length of 0.8: (0.6, 0.6) has length 0.849 and, with 8 controls, gives index 1.
    if ((entity->m_Previous == kPadStick || entity->m_Next == kPadStick) && !(sx == 0.0f && sy == 0.0f) &&
        std::sqrt(sx * sx + sy * sy) > 0.8f) {
        if (invert) sy = -sy;
        m_FocusIndex = DialIndex(sx, sy, count);
    }

    const bool controller = input->GetDeviceKind() == kInputDeviceController;
    const bool mainMenu = Any(name, kMainMenuPages);
    if (controller && !mainMenu && entity->m_Previous == kPadUp && entity->m_Next == kPadDown) {
        const float y = pad.m_LeftStickY;
        if (std::fabs(y) > 0.5f) {
            // The timer is 0 while the stick rests, so the first push steps at once if time has
            // passed; after that a step comes when 0.2 has run out. With frames of 0.016 that is
            // on the 13th frame.
            entity->m_RepeatTimer -= ::Zelta::Zelta::GetInstance()->GetFrameTime();
            if (entity->m_RepeatTimer < 0) {
                entity->m_RepeatTimer = 0.2f;
                const float v = invert ? -y : y;
                if (count > 0) m_FocusIndex = std::clamp(m_FocusIndex + (v < 0 ? 1 : -1), 0, count - 1);
            }
        } else {
            entity->m_RepeatTimer = 0;
        }
    }

    const bool skipSteps =
        mainMenu || (!controller && Any(name, {L"GameMenu/Replay/Replay.xml", L"GameMenu/Track/Track.xml",
                                               L"GameMenu/Support/Support.xml"}));
    if (!skipSteps) {
        const bool up = pad.m_Buttons[kPadUp], left = pad.m_Buttons[kPadLeft], down = pad.m_Buttons[kPadDown],
                   right = pad.m_Buttons[kPadRight];
        if (up || left || down || right) {
            const std::int32_t remembered = m_FocusIndex;
            // m_StepArmed allows one step per press, and the loop re-arms it to pass over disabled
            // buttons. With focus 1 and the next button held, a disabled control 2 is entered,
            // refused and left for 3; were 2 the last control, the focus would return to 1. A
            // round that steps without moving ends the search, so the loop cannot run on.
            for (;;) {
                bool passRan = false;
                const std::int32_t before = m_FocusIndex;
                if (m_StepArmed) {
                    m_StepArmed = 0;
                    passRan = true;
                    if ((entity->m_Previous == kPadUp && up) || (entity->m_Previous == kPadLeft && left))
                        m_FocusIndex = std::max(m_FocusIndex - 1, 0);
                    if (((entity->m_Next == kPadDown && down) || (entity->m_Next == kPadRight && right)) && count > 0)
                        m_FocusIndex = std::min(m_FocusIndex + 1, count - 1);
                }
                // Comes before the lookup because the focus may be -1 or a rule's index beyond the
                // controls.
                if (m_FocusIndex < 0 || m_FocusIndex >= count) break;
                auto* button = dynamic_cast<zeIButton*>(m_Controls[static_cast<std::size_t>(m_FocusIndex)]->m_Control);
                if (!button || button->IsEnabled()) break;
                // On a disabled button: skip it in the direction held, unless that leaves the
                // controls or the pass cannot move at all.
                if (m_FocusIndex == 0 || m_FocusIndex == count - 1 || (passRan && m_FocusIndex == before)) {
                    m_FocusIndex = remembered;
                    break;
                }
                m_StepArmed = 1;
            }
        } else {
            m_StepArmed = 1;
        }
    }

    if (entity->m_Select >= 0 && entity->m_Select < 12) {
        if (pad.m_Buttons[entity->m_Select]) {
            // Selects on the first pass of a press; the latch then blocks repeats until the button
            // is seen up.
            if (m_SelectReleased) select = true;
            m_SelectReleased = 0;
        } else {
            m_SelectReleased = 1;
        }
    }

    if (m_FocusIndex >= 0 && m_FocusIndex < count) {
        zeIControl* control = m_Controls[static_cast<std::size_t>(m_FocusIndex)]->m_Control;
        const bool selected = control && control->GetState() == kControlSelected;
        if (isPushButton(m_FocusIndex)) {
            // For a push button, select flips the state: pressed while unselected, or left alone
            // while selected, goes to SelectControl, and the other two cases go to
            // HighlightControl.
            if (select != selected)
                SelectControl(m_FocusIndex);
            else
                HighlightControl(m_FocusIndex);
        } else if (select) {
            SelectControl(m_FocusIndex);
        } else if (entity->m_Previous != -1 && entity->m_Next != -1) {
            // A handler without both directions bound, -1 meaning unbound, can select an ordinary
            // control but does not highlight it.
            HighlightControl(m_FocusIndex);
        }
    }
    return 1;
}

}  // namespace Zelta::GUI
