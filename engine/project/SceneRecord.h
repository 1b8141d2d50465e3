#pragma once
// One scene of the open park, as the game layer keeps it. The engine reads only what is
// declared here.
namespace Zelta {

struct EnvironmentRecord;

struct SceneRecord {
    EnvironmentRecord* environment = nullptr;  // not owned here
};

}  // namespace Zelta
