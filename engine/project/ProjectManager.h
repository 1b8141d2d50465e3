#pragma once
// The project manager: creates, finds and deletes the projects (one per open park) through the
// engine root's process factory, and owns their registry.
#include <cstdint>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/core/ServiceSlot.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"
#include "engine/project/Project.h"

namespace Zelta::Project {

class zeIProjectManager {
public:
    virtual ~zeIProjectManager() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int Init() = 0;
    virtual int LoadWorld(const std::wstring& name) = 0;
    virtual int Reset(std::uint32_t value) = 0;
    virtual int Shutdown() = 0;
    // Null when there is none of that name, or the process of that name is no project.
    virtual zeIProject* FindProject(const std::wstring& name) = 0;
    // Null when deferred or when the creation failed.
    virtual zeIProject* CreateProject(const std::wstring& name, const std::wstring& file,
                                      zeILoadingScreen* loadingScreen, const zeFileCallback& reader,
                                      const zeFileCallback& writer, const zeNameConflictCallback& nameConflict,
                                      int deferred, zeIEventManager* eventManager) = 0;
    virtual int DeleteProject(zeIProcess* project, int deferred) = 0;
    virtual int Update(std::uint32_t value) = 0;
    virtual int Render(std::uint32_t value) = 0;
};

class zeProjectManager : public zeIProjectManager,
                         public zeProcess,
                         public zeEventManager,
                         public zeSingleton2<zeProjectManager> {
public:
    // The manager's statistics page: a heading, no figures.
    class zeProjectStatistics : public zeIStatistics {
    public:
        int Reset() override { return 1; }
        int Render() override;
    };

    ~zeProjectManager() override;

    const std::wstring& GetName() const override { return m_Name; }
    // The statistics page, the "zeProject" class, and the reset subscription on the root; the
    // game finds the manager from then on.
    int Init() override;
    int LoadWorld(const std::wstring& name) override;
    int Reset(std::uint32_t value) override;
    int Shutdown() override;
    zeIProject* FindProject(const std::wstring& name) override;
    zeIProject* CreateProject(const std::wstring& name, const std::wstring& file, zeILoadingScreen* loadingScreen,
                              const zeFileCallback& reader, const zeFileCallback& writer,
                              const zeNameConflictCallback& nameConflict, int deferred,
                              zeIEventManager* eventManager) override;
    int DeleteProject(zeIProcess* project, int deferred) override;
    int Update(std::uint32_t value) override;
    int Render(std::uint32_t value) override;

    // Subscribes Reset to the reset event of `manager`, unlimited.
    int RegisterEvents(zeIEventManager* manager) override;
    // The manager's Reset stands for its hub's Clear.
    int Clear() override { return Reset(0); }

    const zeProcessList& GetProjects() const { return m_Projects; }

    // Reads the whole file through the file manager and decodes it as its loader would (a park or
    // project file, else an object file), keeping nothing: what an open runs before the scene is
    // given up. False, with the reason, when it cannot be read or decoded.
    static bool CheckFile(const std::wstring& path, std::wstring& reason);

protected:
    zeProjectManager();

private:
    friend class zeSingleton2<zeProjectManager>;

    zeProcessList m_Projects;
};

// Null until a project manager is initialised.
inline zeIProjectManager* GetProjectManager() { return zeServiceSlot<zeIProjectManager>::Get(); }

}  // namespace Zelta::Project
