// The meshes whose instances mark track and support nodes: one colour per node state, and the
// arrow that shows a node's direction.
#include <string>

#include "engine/core/MaterialDescription.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/mesh/static/StaticMesh.h"
#include "game/core/Game.h"
#include "game/track/TrackLookFailures.h"

// Works in three passes that depend on their order: materials, then the meshes that refer to them
// by name, then the shadow setting of the finished meshes. It returns 1 even when a manager is
// absent and no member was set, so the result says nothing about success.
int zeGame::CreateNodeMarkers() {
    auto* materials = Zelta::Material::zeMaterialManager::PeekInstance();
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    if (!materials || !meshes) return 1;
    TrackLookFailures failures;

    // A selected track node is orange and a locked one red; a selected support node red and a
    // locked one orange.
    const struct {
        const wchar_t* material;
        const wchar_t* texture;
    } kinds[] = {
        {L"Track Node Start Material", L"Textures\\white.tga"},
        {L"Track Node Normal Material", L"Textures\\cyan.tga"},
        {L"Track Node Selected Material", L"Textures\\orange.tga"},
        {L"Track Node Locked Material", L"Textures\\red.tga"},
        {L"Track Node Arrow Material", L"Textures\\nodearrow.tga"},
        {L"Support Node Normal Material", L"Textures\\purple.tga"},
        {L"Support Node Selected Material", L"Textures\\red.tga"},
        {L"Support Node Locked Material", L"Textures\\orange.tga"},
        {L"Support Node Arrow Material", L"Textures\\nodearrow.tga"},
        {L"Support Placement Node Material", L"Textures\\yellow.tga"},
    };
    // Only the first texture differs from row to row; the blank normal map and the shader pair are
    // shared.
    for (const auto& k : kinds)
        failures.Check(
            materials->CreateMaterial(k.material,
                                      Zelta::zeMaterialDescription(k.texture, L"Textures\\blank_normal.tga",
                                                                   L"Bumped Vertex Shader", L"Bumped Pixel Shader"),
                                      1, 1, 0, nullptr),
            k.material);

    // A mesh name must equal a material name from the table above without its last word, because
    // the loop appends it: "Track Node Start" asks for "Track Node Start Material". Renaming a row
    // in one table alone breaks that link.
    const struct {
        const wchar_t* name;
        const wchar_t* model;
        Zelta::zeIEntity* zeGame::*member;
    } markers[] = {
        {L"Track Node Start", L"Models\\Node.stm", &zeGame::m_NodeStartMesh},
        {L"Track Node Normal", L"Models\\Node.stm", &zeGame::m_NodeNormalMesh},
        {L"Track Node Selected", L"Models\\Node.stm", &zeGame::m_NodeSelectedMesh},
        {L"Track Node Locked", L"Models\\Node.stm", &zeGame::m_NodeLockedMesh},
        {L"Track Node Arrow", L"Models\\NodeArrow.stm", &zeGame::m_NodeArrowMesh},
        {L"Support Node Normal", L"Models\\Node.stm", &zeGame::m_SupportNodeNormalMesh},
        {L"Support Node Selected", L"Models\\Node.stm", &zeGame::m_SupportNodeSelectedMesh},
        {L"Support Node Locked", L"Models\\Node.stm", &zeGame::m_SupportNodeLockedMesh},
        {L"Support Node Arrow", L"Models\\NodeArrow.stm", &zeGame::m_SupportNodeArrowMesh},
        {L"Support Placement Node", L"Models\\Node.stm", &zeGame::m_PlacementNodeMesh},
    };
    for (const auto& m : markers) {
        const std::wstring name = m.name;
        Zelta::Mesh::zeIStaticMesh* mesh =
            failures.Check(meshes->CreateStaticMesh(name, m.model, name + L" Material", nullptr, 0, nullptr), name);
        // Whatever Check handed back is stored, a null included, so the next loop has to test the
        // members again.
        this->*m.member = mesh;
    }
    // Markers are drawn without shadows.
    for (const auto& m : markers) {
        // The members are typed as plain entities, so the mesh interface is asked for at run time.
        // The cast gives null for a null member, which passes over a mesh that was not made.
        auto* mesh = dynamic_cast<Zelta::Mesh::zeIMesh*>(this->*m.member);
        if (!mesh) continue;
        // Only group 0 is changed; a marker whose first group is not a static one keeps its
        // setting.
        if (auto* group = dynamic_cast<Zelta::Mesh::zeIStaticGroup*>(mesh->GetMeshGroup(0))) group->SetShadows(0);
    }
    return 1;
}
