#pragma once
// A mesh's hub binds its first group's material by two entries (drawing and shadow map). Giving it
// another material puts the new pair where the old one was, found by the old material's process
// rather than by a fixed place, which would shift when an entry before it is missing.
#include <cstdint>

namespace Zelta {
class zeEventManager;
class zeIMaterial;
}  // namespace Zelta

namespace Zelta::Mesh {

// `replace` drops the old pair; otherwise both stay bound. `fallback` is the place used when the
// old material has no entry on the hub.
void SwapMaterialEntries(zeEventManager& hub, zeIMaterial* old, zeIMaterial* material, bool replace,
                         std::int32_t fallback);

}  // namespace Zelta::Mesh
