#pragma once
// The named shaders every mesh kind and material finds by name, made once at the mesh manager's
// Init and again after each Reset, followed by the "Omni Light 777 Material" and the "Omni
// Sphere" static mesh that the editor's light tools mark point lights with.
#include <cstdint>
#include <span>

namespace Zelta {
class zeIMeshManager;
}

namespace Zelta::Mesh {

struct zeBuiltInShader {
    const wchar_t* name;
    const wchar_t* path;  // kept as the shader's path; its ending decides the program's form
    std::int32_t resourceId;
};

// The 42 rows, in call order.
std::span<const zeBuiltInShader> GetBuiltInShaderTable();

// Creates the table's shaders through the material manager (an existing name is kept), then the
// material and the sphere; always 1.
int RegisterBuiltInShaders(zeIMeshManager* manager);

}  // namespace Zelta::Mesh
