/*
 * Loads a menu page from XML and runs it through events. Loading reads the page's settings and its
 * entities while the document is alive, then lets go of the document. The entities are activated
 * right after loading if the page asks for it, otherwise on its first update, and later updates
 * and renders are passed on to the page's own listeners. Entities that change the page wait for a
 * time or a pad button and then ask the current menu to switch.
 */
#include "engine/gui/Page.h"

#include <algorithm>
#include <cstring>

#include <tinyxml.h>

#include "engine/core/AnimationInstance.h"
#include "engine/core/Animation.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/XmlDocument.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/Menu.h"
#include "engine/gui/MenuReaders.h"
#include "sys/os/Text.h"

namespace Zelta::GUI {

namespace {

constexpr float kMaxGUIFrameTime = 0.033333335f;

struct KeyboardPage {
    const wchar_t* file;
    const wchar_t* variant;
};
// Names are matched exactly, including case and slashes. No variant appears in the first column,
// so looking up a name that was already replaced leaves it as it is.
const KeyboardPage kKeyboardPages[] = {
    {L"GameMenu/Intro1/Intro1.xml", L"GameMenu/Intro1/Intro1K.xml"},
    {L"GameMenu/Intro2/Intro2.xml", L"GameMenu/Intro2/Intro2K.xml"},
    {L"GameMenu/Intro3/Intro3.xml", L"GameMenu/Intro3/Intro3K.xml"},
    {L"GameMenu/Help/Help.xml", L"GameMenu/Help/HelpK.xml"},
    {L"GameMenu/Options/Options.xml", L"GameMenu/Options/OptionsK.xml"},
    {L"GameMenu/RacingRide/RacingRide.xml", L"GameMenu/RacingRide/RacingRideK.xml"},
    {L"GameMenu/Achievements/Achievements.xml", L"GameMenu/Achievements/AchievementsK.xml"},
    {L"GameMenu/Achievements/Achievements2.xml", L"GameMenu/Achievements/Achievements2K.xml"},
    {L"GameMenu/Achievements/Achievements3.xml", L"GameMenu/Achievements/Achievements3K.xml"},
    {L"GameMenu/InstructionsTurn/InstructionsTurn.xml", L"GameMenu/InstructionsTurn/InstructionsTurnK.xml"},
    {L"GameMenu/RacingGoal/RacingGoal2.xml", L"GameMenu/RacingGoal/RacingGoal2K.xml"},
    {L"GameMenu/RacingGoal/RacingGoal5.xml", L"GameMenu/RacingGoal/RacingGoal5K.xml"},
    {L"MainMenu/Credits/Credits.xml", L"MainMenu/Credits/CreditsK.xml"},
};

bool Is(const TiXmlElement* element, const char* name) { return std::strcmp(element->Value(), name) == 0; }

// A missing attribute matches no word, so the setting it would change keeps its default.
bool ValueIs(const TiXmlElement* element, const char* attribute, const char* word) {
    const char* text = element->Attribute(attribute);
    return text && std::strcmp(text, word) == 0;
}

// Gives -1 both for a missing attribute and for a word that is not in the table.
std::int32_t Word(const TiXmlElement* element, const char* attribute,
                  std::initializer_list<std::pair<const char*, std::int32_t>> table) {
    const char* text = element->Attribute(attribute);
    if (text)
        for (const auto& [word, code] : table)
            if (std::strcmp(text, word) == 0) return code;
    return -1;
}

}  // namespace

// Looks at every animation the engine holds, not just those of one page, so anything playing
// elsewhere counts too.
bool AnyAnimationPlaying() {
    IZelta* root = ::Zelta::Zelta::GetInstance();
    for (int a = 0; a < root->GetAnimationCount(); ++a) {
        zeIAnimation* animation = root->GetAnimation(a);
        if (!animation) continue;
        for (int i = 0; i < animation->GetInstanceCount(); ++i)
            if (auto* instance = dynamic_cast<zeIAnimationInstance*>(animation->GetInstance(i)))
                if (instance->IsPlaying()) return true;
    }
    return false;
}

// Returns a reference either into the static table or to the argument itself. A caller that passes
// a temporary must copy the result before the temporary dies.
const std::wstring& KeyboardVariant(const std::wstring& fileName) {
    static std::wstring variants[std::size(kKeyboardPages)];
    for (std::size_t i = 0; i < std::size(kKeyboardPages); ++i)
        if (fileName == kKeyboardPages[i].file) {
            if (variants[i].empty()) variants[i] = kKeyboardPages[i].variant;
            return variants[i];
        }
    return fileName;
}

// The cap is a thirtieth of a second, so after a stall of half a second a page timer moves on by
// about 0.033 and not by 0.5.
float ClampedFrameTime() { return std::min(::Zelta::Zelta::GetInstance()->GetFrameTime(), kMaxGUIFrameTime); }

zePage::zePage(const zeIParameters* descriptor) : zeProcess(), zeMenuProcess(this) {
    const auto* page = dynamic_cast<const zeDescPage*>(descriptor);
    if (!page) {
        ShowEngineError(L"StopWatch constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = page->m_Name;
    m_FileName = page->m_FileName;
    Load();
}

zePage::~zePage() { Dispatch(ZE_EVENT_SHUTDOWN); }

int zePage::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zePage::Update>(this), this, 0, kUnlimitedLifetime, 0.0f,
                           -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zePage::Render>(this), this, 0, kUnlimitedLifetime, 0.0f,
                           -1, true);
    return 1;
}

int zePage::Load() {
    Input::zeInputManager* input = Input::zeInputManager::PeekInstance();
    // Without an input manager the keyboard page is used as well. The result is copied first
    // because it may refer to m_FileName itself, the string being assigned.
    if (!input || input->GetDeviceKind() != kInputDeviceController) m_FileName = std::wstring(KeyboardVariant(m_FileName));
    TiXmlDocument document;
    if (!File::LoadXmlDocument(document, sys::os::WideToUtf8(m_FileName))) {
        ShowEngineError(L"Could not load xml Page file.\n");
        return 0;
    }
    return LoadDocument(document);
}

int zePage::LoadDocument(const TiXmlDocument& document) {
    const TiXmlElement* root = document.FirstChildElement();
    if (!root) return 0;
    m_RootName = ReadText(root->Value());
    m_SourceFile = m_FileName;
    m_XmlRoot = root;
    if (const TiXmlElement* description = root->FirstChildElement("Description")) {
        const TiXmlNode* first = description->FirstChild();
        for (const TiXmlElement* e = first ? first->ToElement() : nullptr; e; e = e->NextSiblingElement()) {
            // These flags are only ever switched on: any value other than "true" is ignored and
            // does not clear them.
            if (Is(e, "PreLoad") && ValueIs(e, "value", "true")) m_PreLoad = 1;
            if (Is(e, "AlwaysRender") && ValueIs(e, "value", "true")) m_AlwaysRender = 1;
            if (Is(e, "AlwaysTick") && ValueIs(e, "value", "true")) m_AlwaysTick = 1;
            if (Is(e, "Transition")) {
                if (ValueIs(e, "in", "none")) m_TransitionIn = kTransitionNone;
                if (ValueIs(e, "in", "fade")) m_TransitionIn = kTransitionFade;
                if (ValueIs(e, "out", "none")) m_TransitionOut = kTransitionNone;
                if (ValueIs(e, "out", "fade")) m_TransitionOut = kTransitionFade;
            }
            if (Is(e, "Entities")) {
                m_StartupEntity = ReadText(e->Attribute("startup"));
                // A missing or unknown word arrives as -1. "A" and "enter" both give 0, and
                // "LeftThumbRadial" gives the same 16 for both directions.
                GetEntities().push_back(std::make_unique<zeMenuChangeControl>(
                    Word(e, "prev", {{"up", 7}, {"left", 6}, {"LeftThumbRadial", 16}}),
                    Word(e, "next", {{"down", 4}, {"right", 5}, {"LeftThumbRadial", 16}}),
                    Word(e, "select", {{"B", 1}, {"Y", 3}, {"A", 0}, {"X", 2}, {"enter", 0}})));
            }
            if (Is(e, "MouseInput")) GetEntities().push_back(std::make_unique<zeMenuMouseInput>());
        }
    }
    ReadEntityList();
    // Nothing may point into the document once it is released.
    m_XmlRoot = nullptr;
    // m_Preloaded records that the entities have been activated, whichever path did it, and keeps
    // Update from activating them a second time.
    if (m_PreLoad) {
        ActivateEntities();
        m_Preloaded = 1;
    }
    Dispatch(ZE_EVENT_HOUSEKEEPING);
    // Starts a page that fades in at black, so it is not at full brightness before the fade
    // begins.
    if (m_TransitionIn == kTransitionFade) SetFade(0.0f);
    return 1;
}

int zePage::Update() {
    // Activation comes before the dispatch, so entities that subscribe to updates are in place
    // before the page's first one is sent out.
    if (!m_Preloaded) {
        ActivateEntities();
        ResetForShowing();
        m_Preloaded = 1;
    }
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zePage::Render() {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

// Does nothing on a page without a zeMenuChangeControl as its change control.
int zePage::SetSelectInput(std::int32_t code) {
    if (auto* navigation = dynamic_cast<zeMenuChangeControl*>(m_ChangeControl)) navigation->m_Select = code;
    return 1;
}

// Only the colour is scaled and alpha stays at 1, so the page fades to black instead of turning
// transparent.
int zePage::SetFade(float fade) {
    m_Fade = fade;
    zeMenuProcess::SetColour(fade, fade, fade, 1.0f);
    return 1;
}

int zePage::ResetForShowing() {
    m_StepArmed = 1;
    // Treats the mouse button as still down, so a press carried over from the previous page is not
    // taken as a click until it has been released once.
    m_SelectReleased = 0;
    // The cursor dial takes the focus on the first frame a page is shown, wherever the cursor is.
    m_DialCursorX = m_DialCursorY = -1.0f;
    SetFade(m_TransitionIn == kTransitionFade ? 0.0f : 1.0f);
    m_ChangeTimer = 0.0f;
    return 1;
}

int zePage::OnChangePageEvent(zeMenuChangePage* entity) {
    zeGUIManager* gui = zeGUIManager::PeekInstance();
    zeIMenu* menu = gui ? gui->GetCurrentMenu() : nullptr;
    // Only the page currently shown may switch, so entities of other pages that are still being
    // updated have no effect.
    if (!entity || !menu || menu->GetCurrentPage() != this) return 1;
    // Returning here also holds the timer below, so time spent waiting for animations does not
    // count toward a timed change.
    if (menu->IsAnimationLocked() && AnyAnimationPlaying()) return 1;
    bool change = false;
    if (entity->m_Event == L"time") {
        m_ChangeTimer += ClampedFrameTime();
        // With m_Value at 2 and frames of 0.02 seconds, the change comes after about 100 updates.
        change = entity->m_Value <= m_ChangeTimer;
    } else if (entity->m_Event == L"input") {
        Input::zeInputManager* input = Input::zeInputManager::PeekInstance();
        zeVirtualPad* pad = input ? input->GetPadState(0) : nullptr;
        const auto button = static_cast<std::int32_t>(entity->m_Value);
        // The index comes from the page file, so its range is checked before it is used on the
        // button array. A button held down counts as well as one just pressed.
        change = pad && button >= 0 && button < kPadButtonCount && pad->m_Buttons[button] != 0;
    }
    if (!change) return 1;
    zeIPage* target = menu->FindPage(entity->m_Page);
    if (!target) {
        // A misspelt page name must not blank the menu.
        if (!entity->m_Reported)
            ShowEngineError(L"Page " + entity->m_Page + L" is not a page of menu " + menu->GetName() + L".");
        // The same request comes up again while its condition holds, so the flag limits the
        // message to one per entity.
        entity->m_Reported = 1;
        return 1;
    }
    menu->ChangePage(target, 0.0f);
    return 1;
}

}  // namespace Zelta::GUI
