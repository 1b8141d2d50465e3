#pragma once
// The project manager and the open project, as the game creates its scene: the project of one
// park, its scene record and its world.
#include <string>

#include "engine/core/ServiceSlot.h"
#include "engine/core/World.h"
#include "engine/project/SceneRecord.h"

namespace Zelta::Project {

// The game's coaster-chunk reader and writer, which the project calls while it reads and writes
// a park; defined with the scene's opening.
struct zeProjectDelegates;

class zeIProject {
public:
    virtual ~zeIProject() = default;
    // The current scene record.
    virtual SceneRecord* GetParkData() = 0;
    // Creates the project's world; null on failure.
    virtual zeIWorld* CreateWorld(const std::wstring& name, const std::wstring& secondName) = 0;
};

class zeIProjectManager {
public:
    virtual ~zeIProjectManager() = default;
    // Creates the project from a park file; delegates may be null. Null on failure.
    virtual zeIProject* CreateProject(const std::wstring& name, const std::wstring& file,
                                      const zeProjectDelegates* delegates) = 0;
};

// Null until a project manager is registered.
inline zeIProjectManager* GetProjectManager() { return zeServiceSlot<zeIProjectManager>::Get(); }

}  // namespace Zelta::Project
