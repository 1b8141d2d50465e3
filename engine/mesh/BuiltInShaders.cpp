/*
 * Fills the material manager with a fixed table of named shaders, then builds one material on two
 * of them and one mesh on that material. Each step refers to the one before by name alone, so the
 * order is shaders, material, mesh. The table is constant data, also readable through a span;
 * registering walks it from top to bottom and keeps no state here, which lets the same call serve
 * again after a reset.
 */
#include "engine/mesh/BuiltInShaders.h"

#include "engine/core/MaterialDescription.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"

namespace Zelta::Mesh {
namespace {

// Paths ending in ".vso"/".pso" are compiled programs of the resource type "Shaders"; ".vsh" and
// ".psh" are program texts of the raw-data type. Two rows reuse the bumped programs.
constexpr zeBuiltInShader kBuiltInShaders[] = {
    {L"Unlit Vertex Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Tx1_Unlit_STM.vsh", 128},
    {L"Unlit Pixel Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Tx1_Unlit.psh", 156},
    {L"Bumped Vertex Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Mesh.vso", 121},
    {L"Bumped Pixel Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Mesh.pso", 120},
    {L"Bumped Masked Pixel Shader", L"Media\\Shaders\\UnOptVertexAtributes\\MeshTrain.pso", 207},
    {L"Bumped Vertex Shader 2 UV", L"Media\\Shaders\\UnOptVertexAtributes\\Mesh2.vso", 204},
    {L"Bumped Pixel Shader 2 UV", L"Media\\Shaders\\UnOptVertexAtributes\\Mesh2.pso", 205},
    {L"Terrain Bumped Vertex Shader", L"Media\\Shaders\\UnOptVertexAtributes\\MeshTerrain.vso", 122},
    {L"Terrain Bumped Pixel Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Terrain.pso", 188},
    {L"Terrain Bumped No Shadow Pixel Shader", L"Media\\Shaders\\UnOptVertexAtributes\\TerrainNoShadow.pso", 208},
    {L"Static Shadow Vertex Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Shadow_SM.vso", 124},
    {L"CREF Bumped Vertex Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Tx1_d1b_spc_cref_STM.vsh", 197},
    {L"CREF Bumped Pixel Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Tx1_d1b_spc_cref.psh", 198},
    {L"Trunk Pixel Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Trunk.pso", 199},
    {L"Bumped Alpha Unlit Vertex Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Mesh.vso", 121},
    {L"Bumped Alpha Unlit Pixel Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Mesh.pso", 120},
    {L"Unlit Swipe Vertex Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Tx1_Unlit_Swipe_STM.vsh", 168},
    {L"Unlit Swipe Pixel Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Tx1_Unlit_Swipe.psh", 169},
    {L"Unlit Fade Vertex Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Tx1_Unlit_Fade_STM.vsh", 167},
    {L"Unlit Fade Pixel Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Tx1_clr_fade.psh", 161},
    {L"Waterfall Vertex Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Tx3_Waterfall_STM.vsh", 178},
    {L"Waterfall Pixel Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Tx3_Waterfall.psh", 181},
    {L"Mist Vertex Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Tx3_Mist_STM.vsh", 180},
    {L"Mist Pixel Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Tx3_Mist.psh", 179},
    {L"LightMap Vertex Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Tx1_d1b_lm_STM.vsh", 192},
    {L"LightMap Pixel Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Tx1_d1b_lm.psh", 190},
    {L"Billboard Vertex Shader GASC", L"Media\\Shaders\\BillboardGASC.vso", 182},
    {L"Billboard Pixel Shader GASC", L"Media\\Shaders\\BillboardGASC.pso", 183},
    {L"Billboard Vertex Shader", L"Media\\Shaders\\Billboard.vso", 117},
    {L"Billboard Pixel Shader", L"Media\\Shaders\\Billboard.pso", 116},
    {L"Billboard 3D Vertex Shader", L"Media\\Shaders\\Billboard3D.vso", 203},
    {L"Billboard 3D Pixel Shader", L"Media\\Shaders\\Billboard3D.pso", 202},
    {L"Billboard Vertex Shader Screen Space", L"Media\\Shaders\\Interface.vsh", 154},
    {L"Billboard Pixel Shader Screen Space", L"Media\\Shaders\\Interface_psh.psh", 162},
    {L"Billboard Vertex Shader Anim Snap", L"Media\\Shaders\\BillboardAnimation.vso", 184},
    {L"Billboard Pixel Shader Anim Snap", L"Media\\Shaders\\BillboardAnimation.pso", 185},
    {L"Billboard Vertex Shader Unlit", L"Media\\Shaders\\BillboardUnlit.vso", 186},
    {L"Billboard Pixel Shader Unlit", L"Media\\Shaders\\BillboardUnlit.pso", 187},
    {L"Billboard Vertex Shader Shadow Wind", L"Media\\Shaders\\Tx1_o5uav_shd3p_BBL.vsh", 149},
    {L"Bones Vertex Shader", L"Media\\Shaders\\BonesMesh.vso", 201},
    {L"Bones Pixel Shader", L"Media\\Shaders\\BonesMesh.pso", 200},
    {L"Bones Shadow Vertex Shader", L"Media\\Shaders\\Shadow_Bones.vso", 206},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run and nobody has to free it.
// Its order is the order of registration.
std::span<const zeBuiltInShader> GetBuiltInShaderTable() { return kBuiltInShaders; }

// The material manager must exist before this call, since it is used without a test; the mesh
// manager may be null. The results of the create calls are not looked at, so the returned 1 says
// that the steps were run, not that each object was made.
int RegisterBuiltInShaders(zeIMeshManager* manager) {
    zeIMaterialManager* materials = GetMaterialManager();
    // Each row is registered under its own name, even where path and id repeat: "Bumped Vertex
    // Shader" and "Bumped Alpha Unlit Vertex Shader" both pass Mesh.vso with id 121. Code that
    // finds a shader by name depends on the exact spelling in the table, so renaming a row means
    // changing its users too, such as the material description below.
    for (const zeBuiltInShader& shader : kBuiltInShaders)
        materials->CreateShader(shader.name, shader.path, shader.resourceId, nullptr, 0, nullptr);

    // Both shader names must match rows of the table, here the first two with ids 128 and 156,
    // which is why the material comes after the loop.
    zeMaterialDescription description(L"Textures\\white.tga", L"Unlit Vertex Shader", L"Unlit Pixel Shader");
    description.m_Value1 = 1;
    // The description is a local object, passed once its fields are set; a change made to it after
    // this call would come too late for the creation.
    materials->CreateMaterial(L"Omni Light 777 Material", description, 0, 1, 0, nullptr);
    // The sphere names the material just created, so it comes last. With a null mesh manager it is
    // left out, while the shaders and the material are still made.
    if (manager)
        manager->CreateStaticMesh(L"Omni Sphere", L"Models\\Primitives\\Sphere.x", L"Omni Light 777 Material", nullptr,
                                  0, nullptr);
    return 1;
}

}  // namespace Zelta::Mesh
