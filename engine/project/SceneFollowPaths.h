#pragma once
// The scene's follow paths: the behaviour each of its AI processes gives the items that take it
// part, index for index with the AI processes. A walker roams the path-finding grid; the other
// kinds move nothing and have no entry.
#include <cstdint>

namespace Zelta {

struct SceneRecord;

// The kind code of a walker among the scene's AI processes.
inline constexpr std::int32_t kWalkerProcessKind = 101;
inline constexpr wchar_t kWalkerProcessName[] = L"Walker";

// Brings the follow-path list level with the AI processes: each walker gets behaviour settings of
// the scene's own, any other kind a null entry. Entries already there keep their settings, so the
// entities that read them stay good.
void FillSceneFollowPaths(SceneRecord& scene);

// The index of the scene's walker, added with its settings when the scene has none.
std::int32_t EnsureWalkerProcess(SceneRecord& scene);

}  // namespace Zelta
