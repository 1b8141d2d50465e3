/*
 * Builds a menu from its XML file and runs the pages it owns. Construction loads the file, makes
 * each listed page at once and picks the startup page as current. After that ChangePage records a
 * request, and Update carries it out over several frames through StepTransition: wait for the
 * delay, fade the old page out, swap, fade the new one in. Update and Render reach the current
 * page and those flagged to run always, and a paused menu does neither.
 */
#include "engine/gui/Menu.h"

#include <algorithm>
#include <cstring>

#include <tinyxml.h>

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/XmlDocument.h"
#include "engine/core/Zelta.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/MenuReaders.h"
#include "engine/gui/Page.h"
#include "sys/os/Text.h"

namespace Zelta::GUI {

namespace {

bool Is(const TiXmlElement* element, const char* name) { return std::strcmp(element->Value(), name) == 0; }

// The first element child of `parent` named `name`, when its first child node is an element.
const TiXmlElement* ElementList(const TiXmlElement* root, const char* name) {
    // The result is the first entry inside the named section, from which callers walk the
    // siblings. A section that is missing, empty or opens with a comment or text gives null and
    // reads as having no entries.
    const TiXmlElement* parent = root->FirstChildElement(name);
    const TiXmlNode* first = parent ? parent->FirstChild() : nullptr;
    return first ? first->ToElement() : nullptr;
}

// Callers skip the element after reporting it, so the rest of the file still loads.
void ReportMissing(const std::wstring& file, const TiXmlElement* element, const wchar_t* attribute) {
    ShowEngineError(L"Element " + ReadText(element->Value()) + L" without its " + attribute + L" attribute skipped in " +
                    file + L".");
}

}  // namespace

zeMenu::zeMenu(const zeIParameters* descriptor) : zeProcess(), zeMenuProcess(this) {
    const auto* menu = dynamic_cast<const zeDescMenu*>(descriptor);
    if (!menu) {
        ShowEngineError(L"StopWatch constructor error");
        MarkConstructionFailed();
        return;
    }
    // Load reads the file name and the startup page, so these must be set before it is called.
    m_Name = menu->m_Name;
    m_FileName = menu->m_FileName;
    m_StartupPage = menu->m_StartupPage;
    Load();
}

zeMenu::~zeMenu() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    // Cleared before the pages are deleted below, so neither pointer outlives its page.
    m_Current = m_Pending = nullptr;
    // A menu deleted from the queue may have made itself current again since it was asked for.
    if (zeGUIManager* gui = zeGUIManager::PeekInstance(); gui && gui->GetCurrentMenu() == this)
        gui->SetCurrentMenu(nullptr);
    // Requests still queued for the page list would reach the pages after they are gone.
    if (auto* root = ::Zelta::Zelta::PeekInstance()) {
        root->DropQueuedDeletions(&m_Pages);
        root->DropQueuedCreations(&m_Pages);
    }
    for (zeIProcess* page : m_Pages) delete page;
    m_Pages.clear();
}

int zeMenu::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeMenu::Update>(this), this, 0, kUnlimitedLifetime, 0.0f,
                           -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeMenu::Render>(this), this, 0, kUnlimitedLifetime, 0.0f,
                           -1, true);
    return 1;
}

int zeMenu::Load() {
    TiXmlDocument document;
    if (!File::LoadXmlDocument(document, sys::os::WideToUtf8(m_FileName))) {
        ShowEngineError(L"Could not load xml menu file.\n");
        return 0;
    }
    // The document lives on this stack frame, so whatever LoadDocument keeps from it must be let
    // go before it returns.
    return LoadDocument(document);
}

int zeMenu::LoadDocument(const TiXmlDocument& document) {
    const TiXmlElement* root = document.FirstChildElement();
    if (!root) return 0;
    m_RootName = ReadText(root->Value());
    m_SourceFile = m_FileName;
    // Points into the caller's document and is set just for the reading; it is null again before
    // the entities are activated.
    m_XmlRoot = root;
    for (const TiXmlElement* e = ElementList(root, "Description"); e; e = e->NextSiblingElement()) {
        const bool pages = Is(e, "Pages"), entities = Is(e, "Entities");
        if (!pages && !entities) continue;
        const char* startup = e->Attribute("startup");
        if (!startup) {
            ReportMissing(m_FileName, e, L"startup");
            continue;
        }
        // A startup page given by the descriptor wins over the file's. Among several Pages
        // elements the first non-empty value holds, whereas for Entities the last one does.
        if (pages && m_StartupPage.empty()) m_StartupPage = ReadText(startup);
        if (entities) m_StartupEntity = ReadText(startup);
    }
    for (const TiXmlElement* e = ElementList(root, "PageList"); e; e = e->NextSiblingElement()) {
        const char* file = e->Attribute("filename");
        if (!file) {
            ReportMissing(m_FileName, e, L"filename");
            continue;
        }
        // A page's name is its file as the menu names it, whatever variant it loads.
        const std::wstring name = sys::os::Utf8ToWide(file);
        // Mode 0 creates the page immediately, so the result can be compared with the startup name
        // here.
        zeIPage* page = CreatePage(name, name, 0, nullptr);
        // The startup page becomes current without a transition. If no listed file matches, no
        // page is current until one is asked for.
        if (page && name == m_StartupPage) m_Current = dynamic_cast<zePage*>(page);
    }
    ReadEntityList();
    m_XmlRoot = nullptr;
    ActivateEntities();
    Dispatch(ZE_EVENT_HOUSEKEEPING);
    return 1;
}

zeIPage* zeMenu::FindPage(const std::wstring& name) {
    return dynamic_cast<zeIPage*>(::Zelta::Zelta::GetInstance()->FindProcess(name, &m_Pages));
}

// In mode 1 the descriptor is allocated and handed over, since the queued creation may run after
// this call has returned; an immediate creation can use one on the stack.
zeIPage* zeMenu::CreatePage(const std::wstring& name, const std::wstring& fileName, int mode, zeIEventManager* hub) {
    IZelta* root = ::Zelta::Zelta::GetInstance();
    zeIProcess* process =
        mode == 1 ? root->CreateProcess(L"zePage", std::make_unique<zeDescPage>(name, fileName), 1, hub, &m_Pages)
                  : [&] {
                        const zeDescPage descriptor(name, fileName);
                        return root->CreateProcess(L"zePage", &descriptor, hub, &m_Pages);
                    }();
    return dynamic_cast<zeIPage*>(process);
}

int zeMenu::DestroyPage(zeIPage* page, int mode) {
    auto* process = dynamic_cast<zeIProcess*>(page);
    if (!process) return 1;
    // A page on its way out is no longer shown, even while its deletion waits in the queue.
    if (m_Current == page) m_Current = nullptr;
    // Otherwise StepTransition would later make a deleted page current.
    if (m_Pending == page) m_Pending = nullptr;
    return ::Zelta::Zelta::GetInstance()->DeleteProcess(process, mode, &m_Pages);
}

int zeMenu::ChangePage(zeIPage* page, float delay) {
    if (!page) {
        m_Current = nullptr;
        return 1;
    }
    // A request is dropped while another is pending or while the current page is not fully faded
    // in. The result is 1 here too, so callers can't tell from it whether the change was taken.
    if (m_Pending) return 1;
    // The exact comparison works because StepTransition caps the fade-in at 1.0.
    if (m_Current && m_Current->GetFade() != 1.0f) return 1;
    m_Pending = dynamic_cast<zePage*>(page);
    m_ChangeDelay = delay;
    m_ChangeTimer = 0.0f;
    return 1;
}

zeIPage* zeMenu::GetCurrentPage() { return m_Current; }

// Fades run at one unit per second of clamped frame time. With a delay of 0.5, a fading page and
// steps of 0.25, the first step waits, the next three set the fade to 0.75, 0.5 and 0.25, and the
// fifth reaches 0 and swaps the pages.
void zeMenu::StepTransition() {
    const float dt = ClampedFrameTime();
    if (!m_Pending) {
        if (m_Current && m_Current->GetFade() < 1.0f) m_Current->SetFade(std::min(m_Current->GetFade() + dt, 1.0f));
        return;
    }
    m_ChangeTimer += dt;
    if (m_ChangeTimer < m_ChangeDelay) return;
    // A current page with another kind of transition, or no current page at all, skips the fade
    // and is replaced as soon as the delay is over.
    if (m_Current && m_Current->GetTransitionOut() == kTransitionFade && m_Current->GetFade() > 0.0f) {
        const float fade = m_Current->GetFade() - dt;
        if (fade > 0.0f) {
            m_Current->SetFade(fade);
            return;
        }
        m_Current->SetFade(0.0f);
    }
    m_Current = m_Pending;
    m_Current->ResetForShowing();
    // With nothing pending, the following steps take the fade-in branch for the new page.
    m_Pending = nullptr;
}

int zeMenu::Update() {
    if (m_Paused) return 1;
    // Done before the dispatch, so handlers that ask for the current menu get this one. When
    // several menus update in a frame, the last one stays current.
    if (zeGUIManager* gui = zeGUIManager::PeekInstance()) gui->SetCurrentMenu(this);
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    // Runs ahead of the page loop, so a page swapped in now is updated in the same frame.
    StepTransition();
    for (zeIProcess* process : m_Pages) {
        auto* page = dynamic_cast<zePage*>(process);
        // Visibility comes first: a hidden page isn't updated, even when it is current or set to
        // tick always.
        if (page && page->IsVisible() && (page == m_Current || page->GetAlwaysTick())) page->Update();
    }
    return 1;
}

int zeMenu::Render() {
    if (m_Paused) return 1;
    Dispatch(ZE_EVENT_RENDER);
    // Pages draw after the menu's own hub and in list order, so the current page isn't moved to
    // the end when others always render.
    for (zeIProcess* process : m_Pages) {
        auto* page = dynamic_cast<zePage*>(process);
        if (page && page->IsVisible() && (page == m_Current || page->GetAlwaysRender())) page->Render();
    }
    return 1;
}

}  // namespace Zelta::GUI
