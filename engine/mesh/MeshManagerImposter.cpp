#include <vector>

#include "engine/core/CameraManager.h"
#include "engine/core/MaterialDescription.h"
#include "engine/core/Zelta.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Texture.h"
#include "engine/mesh/billboard/Billboard.h"
#include "engine/mesh/billboard/BillboardMeshData.h"
#include "engine/mesh/MeshManager.h"

namespace Zelta::Mesh {

zeIMeshManager::zeIBillboard* zeMeshManager::CreateImposter(const std::wstring& name, zeIEntity* source,
                                                            std::int32_t viewCount, float* size) {
    GetZelta();
    Camera::zeCameraManager::GetInstance();
    zeIMaterialManager* materials = GetMaterialManager();

    // One slice per view; the image only sets the slices' width and height.
    const std::vector<std::wstring> slices(viewCount > 0 ? static_cast<std::size_t>(viewCount) : 0,
                                           L"Textures\\ImposterSize.tga");
    zeITexture* texture = materials->CreateTexture(name + L" Texture", slices, -1, nullptr, 0, 0, nullptr);
    // Every later step needs the texture, the material and the billboard: without one of them
    // there is no imposter (the managers have shown their messages).
    if (!texture) return nullptr;

    zeMaterialDescription description(name + L" Texture", L"Billboard 3D Vertex Shader", L"Billboard 3D Pixel Shader");
    zeIMaterial* material = materials->CreateMaterial(name + L" Material", description, 1, 1, 0, nullptr);
    if (!material) return nullptr;
    // Cut out below alpha 64, opaque with depth above: the normal pass.
    material->SetAlphaBlendEnable(0);
    material->SetSrcBlend(5);
    material->SetDestBlend(6);
    material->SetAlphaTestEnable(1);
    material->SetAlphaRef(64);
    material->SetZWriteEnable(1);
    material->SetAlphaFunc(7);
    material->SetShaderSwitchB(0);
    material->SetShaderSwitchA(0);

    texture->RenderImposter(source, viewCount, size);

    zeIBillboard* billboard = CreateBillboard(name, name + L" Material", nullptr, 0, nullptr);
    if (!billboard) return nullptr;
    if (billboard->GetMeshGroupCount() > 0)
        if (auto* data = dynamic_cast<zeIBillboardMeshData*>(billboard->GetMeshGroup(0)->GetMeshData()))
            data->SetUpright(1);
    return billboard;
}

}  // namespace Zelta::Mesh
