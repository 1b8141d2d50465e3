/*
 * Holds the storage for the state that editor and game share, all starting clear or empty.
 */
#include "game/bridge/EditorGlobals.h"

std::uint8_t g_TextInputActive = 0;
std::uint8_t g_SceneModified = 0;
std::uint8_t g_MouseOutsideView = 0;
// Test before calling: an empty std::function throws std::bad_function_call.
std::function<void(Zelta::SceneRecord&, std::int32_t)> g_TextureAddedCallback;
Zelta::zeIElement* g_pHoverPart = nullptr;
std::vector<Zelta::zeIElement*> g_JointTargetParts;
std::uint8_t g_MeshObjectsChanged = 0;
std::vector<Zelta::MeshDesc*> g_PendingMeshDeletes;
