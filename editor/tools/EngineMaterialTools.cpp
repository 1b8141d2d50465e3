/*
 * Serves material edits through the engine's material manager, which is fetched anew whenever it
 * is needed. Textures are named by their file path, and that is how SetStageTexture finds one that
 * CreateTexture made earlier. Missing managers, meshes or materials turn a call into a no-op or a
 * null result.
 */
#include "editor/tools/EngineMaterialTools.h"

#include "engine/core/MaterialDescription.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/static/StaticMesh.h"
#include "game/builder/MaterialPreview.h"

namespace {

constexpr const wchar_t* kBumpedVertexShader = L"Bumped Vertex Shader";
constexpr const wchar_t* kBumpedPixelShader = L"Bumped Pixel Shader";

}  // namespace

// The path is passed twice, as the texture's name and as its file.
void EngineMaterialTools::CreateTexture(const std::wstring& path) {
    if (Zelta::zeIMaterialManager* materials = Zelta::GetMaterialManager())
        materials->CreateTextureFromFile(path, path, -1, nullptr, 0, 0, nullptr);
}

Zelta::zeIMaterial* EngineMaterialTools::CreateMaterial(const std::wstring& name, const std::wstring& texture1,
                                                        const std::wstring& texture2) {
    Zelta::zeIMaterialManager* materials = Zelta::GetMaterialManager();
    if (!materials) return nullptr;
    const Zelta::zeMaterialDescription description(texture1, texture2, kBumpedVertexShader, kBumpedPixelShader);
    return materials->CreateMaterial(name, description, 1, 1, 0, nullptr);
}

void EngineMaterialTools::SetStageTexture(Zelta::zeIMaterial* material, std::int32_t stage, const std::wstring& path) {
    Zelta::zeIMaterialManager* materials = Zelta::GetMaterialManager();
    if (!material || !materials) return;
    Zelta::zeITexture* texture = materials->FindTexture(path);
    // Created only when no texture has that name yet, so choosing the same file again reuses it.
    // If creation gives null, the stage is left as it was.
    if (!texture) texture = materials->CreateTextureFromFile(path, path, -1, nullptr, 0, 0, nullptr);
    if (texture) material->SetTexture(texture, stage);
}

// Accepts any kind of mesh, whereas SetMeshMaterial below acts on static meshes only. Valid groups
// run from 0 to the count less one; others give null.
Zelta::zeIMaterial* EngineMaterialTools::GetMeshMaterial(Zelta::zeIEntity* entity, std::int32_t group) {
    auto* mesh = dynamic_cast<Zelta::Mesh::zeIMesh*>(entity);
    if (!mesh || group < 0 || group >= mesh->GetMeshGroupCount()) return nullptr;
    Zelta::Mesh::zeIMeshGroup* meshGroup = mesh->GetMeshGroup(group);
    return meshGroup ? meshGroup->GetMaterial() : nullptr;
}

void EngineMaterialTools::SetMeshMaterial(Zelta::zeIEntity* entity, Zelta::zeIMaterial* material) {
    if (auto* mesh = dynamic_cast<Zelta::Mesh::zeIStaticMesh*>(entity); mesh && material) mesh->SetMaterial(material, 1);
}

// The first material builds the preview and later ones are set on the built one. A null material
// is ignored, so the preview keeps what it has.
void EngineMaterialTools::SetPreviewMaterial(Zelta::zeIMaterial* material) {
    if (!m_Preview || !material) return;
    if (m_Preview->IsBuilt()) m_Preview->SetMaterial(material);
    else m_Preview->Build(material);
}
