/*
 * Keeps the registry of projects and has the engine root create, find and delete them in it. Init
 * must run before CreateProject, because it registers the "zeProject" class that the root builds
 * by name. The manager is also an event hub: world loads, resets, updates, rendering and shutdown
 * are dispatched to its subscribers before it touches its own projects. CheckFile stands apart
 * from the registry and only test-decodes a file.
 */
#include "engine/project/ProjectManager.h"

#include <memory>

#include "engine/core/Creator.h"
#include "engine/core/EventBits.h"
#include "engine/core/ProcessRegistry.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/core/FileManager.h"
#include "engine/project/DescProject.h"
#include "engine/project/LibraryFile.h"
#include "engine/project/ObjectFile.h"
#include "engine/project/ParkFile.h"
#include "sys/os/Text.h"

namespace Zelta::Project {

namespace {
IZelta* Root() { return ::Zelta::Zelta::GetInstance(); }
}  // namespace

int zeProjectManager::zeProjectStatistics::Render() { return DrawStatisticsHeader(L"Project Statistics"); }

zeProjectManager::zeProjectManager() { m_Name = L"ProjectManager"; }

zeProjectManager::~zeProjectManager() {
    DestroyProcesses(m_Projects, L"", 0);
    // Clears the slot only while it still holds this manager, so another one registered since is
    // left in place.
    if (zeServiceSlot<zeIProjectManager>::Get() == this) zeServiceSlot<zeIProjectManager>::Register(nullptr);
}

int zeProjectManager::Init() {
    IZelta* root = Root();
    Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeProjectStatistics());
    root->RegisterCreator(L"zeProject", std::make_unique<zeProcessCreator<zeProject>>());
    RegisterEvents(root->GetEventManager());
    // Done last, so whoever finds the manager through the slot can already create projects.
    zeServiceSlot<zeIProjectManager>::Register(this);
    return 1;
}

int zeProjectManager::RegisterEvents(zeIEventManager* manager) {
    // Having no event manager counts as success; there is just no reset subscription.
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_RESET, zeDelegate::Make<&zeProjectManager::Reset>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

int zeProjectManager::LoadWorld(const std::wstring&) {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    // Goes by the root's world name; the argument is not used. Subscribers were told first, while
    // the projects still existed.
    DestroyProcesses(m_Projects, Root()->GetWorldName(), 1);
    return 1;
}

int zeProjectManager::Reset(std::uint32_t) {
    Dispatch(ZE_EVENT_RESET);
    DestroyProcesses(m_Projects, L"", 0);
    ClearEventManager();
    ReleaseEventEntries();
    // Subscribes again only after both clearing steps, so that neither can remove the new
    // subscription. With no root instance there is nothing to subscribe to.
    if (::Zelta::Zelta* root = ::Zelta::Zelta::PeekInstance()) RegisterEvents(root->GetEventManager());
    return 1;
}

int zeProjectManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    DestroyRegistry(m_Projects);
    // The manager must have been made with new, and neither it nor its members may be used after
    // this; the return reads no member.
    delete this;
    return 1;
}

zeIProject* zeProjectManager::FindProject(const std::wstring& name) {
    // A cast across from the process interface to the project interface, which share no base here;
    // it gives null for a null process too.
    return dynamic_cast<zeIProject*>(Root()->FindProcess(name, &m_Projects));
}

zeIProject* zeProjectManager::CreateProject(const std::wstring& name, const std::wstring& file,
                                            zeILoadingScreen* loadingScreen, const zeFileCallback& reader,
                                            const zeFileCallback& writer, const zeNameConflictCallback& nameConflict,
                                            int deferred, zeIEventManager* eventManager) {
    auto record = std::make_unique<zeDescProject>();
    record->m_Name = name;
    record->m_FileName = file;
    // Passed on as a plain pointer that the project does not own, so the screen must outlive the
    // project's use of it.
    record->m_LoadingScreen = loadingScreen;
    record->m_CoasterReader = reader;
    record->m_CoasterWriter = writer;
    record->m_NameConflict = nameConflict;
    // The name must match the one registered in Init, and the record must be a zeDescProject,
    // because the project's constructor casts it back to that type. Ownership of the record moves
    // to the root.
    return dynamic_cast<zeIProject*>(
        Root()->CreateProcess(L"zeProject", std::move(record), deferred, eventManager, &m_Projects));
}

int zeProjectManager::DeleteProject(zeIProcess* project, int deferred) {
    // Passes the same list as CreateProject, so the root works on this manager's registry.
    return Root()->DeleteProcess(project, deferred, &m_Projects);
}

int zeProjectManager::Update(std::uint32_t) {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeProjectManager::Render(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

}  // namespace Zelta::Project

namespace Zelta::Project {

bool zeProjectManager::CheckFile(const std::wstring& path, std::wstring& reason) {
    // Emptied first so that a caller reusing the string does not see an earlier file's reason.
    reason.clear();
    zeIFileManager* files = File::zeFileManager::GetInstance();
    std::vector<std::uint8_t> bytes;
    if (!files || !ReadLibraryFile(*files, path, bytes)) {
        // The file manager's own explanation is preferred; the general text serves when it has
        // none or there is no file manager.
        reason = files && !files->LastFailure().empty() ? files->LastFailure() : L"it cannot be read";
        return false;
    }
    // Lowered for the comparison only, so "Park.CVNPRK" is decoded as a park. The search accepts
    // the extension anywhere in the path, while the decoders' helpers get the path as written.
    const std::wstring lower = sys::os::AsciiLower(path);
    if (lower.find(L".cvnprj") != std::wstring::npos || lower.find(L".cvnprk") != std::wstring::npos) {
        ParkFileContents contents;
        // Any status other than Read counts as a failure, with the decoder supplying the reason.
        return DecodeParkFile(bytes, ParkFileHasHeader(path), contents, reason) == ParkFileStatus::Read;
    }
    ObjectFileContents contents;
    return DecodeObjectFile(bytes, ObjectFileLayout::ForReading(path, false), contents, reason);
}

}  // namespace Zelta::Project
