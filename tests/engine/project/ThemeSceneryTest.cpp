// A scene's scenery library: which descriptions make an entity, the levels of static meshes, the
// wind of billboards, the trees' leaf material, the materials of descriptions and records, and
// their release.
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "engine/core/Animation.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/SceneTexture.h"
#include "engine/proceduralgardens/TreeDesc.h"
#include "tests/engine/project/SceneryFixture.h"

namespace Zelta::testing::scenery {
namespace {

using Project::CreateMaterialForRecord;
using Project::ReleaseMeshDescriptionEntities;

// These helpers fill a scene the test hands in, because the filter cases each need a project with
// a file name and flags of its own.
class ThemeSceneryTest : public SceneryTest {
protected:
    // A description in another project's scene, with one part and one render pass.
    static MeshDesc& AddDescTo(SceneRecord& target, const std::wstring& name, std::int32_t kind) {
        // The scene's list holds the raw pointer and the caller gets a reference to the same
        // object, so the reference is good only while the description exists.
        auto* desc = new MeshDesc();
        desc->m_Name = name;
        desc->m_Kind = kind;
        desc->m_Scene = &target;
        desc->AddPart().m_FilePath = name + L".stm";
        desc->AddRenderPass();
        target.meshDescs.push_back(desc);
        return *desc;
    }
    // In a scene without definitions the new one lands at index 0, the index the tests put into
    // m_TreeDefinition.
    static void AddTreeDefinition(SceneRecord& target) { target.treeDefinitions.push_back(new zeTreeDesc()); }
};

TEST_F(ThemeSceneryTest, OnlyTheThemesOwnDescriptionsMakeAnEntity) {
    constexpr std::int32_t kStatic = MeshDesc::kStaticMesh, kBillboard = MeshDesc::kBillboard,
                           kTree = MeshDesc::kVegetation;
    // A 0 in vegetationFlag or filterFlag clears theme flag 1 or 2, mode goes into
    // m_AutoInstancing and file names the project. The made column covers both the mesh and the
    // material name.
    struct Case {
        const wchar_t* name;
        std::int32_t kind;
        std::uint8_t vegetationFlag, filterFlag;
        std::int32_t mode;
        const wchar_t* file;
        bool made;
    };
    const Case cases[] = {
        {L"Rock", kStatic, 1, 1, 0, L"", true},
        {L"Bush", kBillboard, 1, 1, 0, L"", true},
        {L"Palm", kTree, 1, 1, 0, L"", true},
        {L"Leaves", MeshDesc::kVegetationBillboard, 1, 1, 0, L"", false},
        {L"Bones", MeshDesc::kBones, 1, 1, 0, L"", false},
        // The game's level clears the vegetation flag: no tree and no trunk, the rest as usual.
        {L"Palm", kTree, 0, 1, 0, L"", false},
        {L"Trunk1", kStatic, 0, 1, 0, L"", false},
        {L"Trunk1", kStatic, 1, 1, 0, L"", true},
        {L"Grass", kBillboard, 0, 1, 0, L"", true},
        // Garden pieces only in the two base libraries, named exactly.
        {L"HedgeArcWide", kStatic, 1, 1, 0, L"Tropical/Base.ttl", true},
        {L"YellowFlower", kStatic, 1, 1, 0, L"Tropical/BaseSceneryBuilder.ttl", true},
        {L"HedgeArcWide", kStatic, 1, 1, 0, L"tropical/Base.ttl", false},
        {L"HedgeArcWide", kStatic, 1, 1, 0, L"Tropical/Base.ttl ", false},
        {L"RedFlower", kStatic, 1, 1, 0, L"", false},
        // Castle and rail pieces never.
        {L"RailAlpha", kStatic, 1, 1, 0, L"Tropical/Base.ttl", false},
        {L"CastleLFRed", kStatic, 1, 1, 0, L"", false},
        // Terrain-bound descriptions only while the filter flag is set.
        {L"Tuft", kBillboard, 1, 0, 1, L"", false},
        {L"Tuft", kBillboard, 1, 1, 1, L"", true},
        {L"Stone", kStatic, 1, 0, 0, L"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << std::string(c.name, c.name + std::wcslen(c.name)) << " kind " << c.kind << " flags "
                     << int(c.vegetationFlag) << int(c.filterFlag) << " mode " << c.mode);
        // Each case gets a new project, so a flag cleared for one case cannot carry over into the
        // next.
        auto other = MakeProject(c.file);
        // The test only ever clears flags, so a 1 in the table relies on MakeProject handing out a
        // project with both flags set.
        if (!c.vegetationFlag) other->ClearThemeFlag1();
        if (!c.filterFlag) other->ClearThemeFlag2();
        SceneRecord& target = *other->GetFirstScene();
        // Every case has a tree definition, so when a Palm makes nothing the cause is the flag and
        // not a missing definition.
        AddTreeDefinition(target);
        MeshDesc& desc = AddDescTo(target, c.name, c.kind);
        desc.m_TreeDefinition = 0;
        desc.m_AutoInstancing = c.mode;
        // The call returns 1 for filtered descriptions too, so its result does not tell whether an
        // entity was made; the mesh pointer does.
        EXPECT_EQ(other->PopulateScenery(nullptr, &target, &desc, 0), 1);
        EXPECT_EQ(desc.m_Mesh != nullptr, c.made);
        // Nothing filtered so much as names a material.
        EXPECT_EQ(!desc.m_MaterialName.empty(), c.made);
        // Names such as Palm and HedgeArcWide come back in later cases, so the entities go before
        // the next case starts and while this case's project is still alive.
        Project::ReleaseMeshDescriptionEntities(&target);
    }
}

// A first part without further levels makes the mesh from its files at one level; with a second
// level, levels at 0 and 400, and 800 when it also has a third. Every level lists every part's file.
TEST_F(ThemeSceneryTest, StaticMeshLevelsFollowTheFirstPartsFurtherLevels) {
    // The numbers are vertex counts for levels 1 and 2 of the first part. The row {0, 5} shows
    // that a third level counts for nothing when the second is empty: the mesh still has the
    // single level at 0.
    struct Case {
        std::int32_t second, third;
        std::vector<float> distances;
    };
    const Case cases[] = {
        {0, 0, {0.0f}},
        {0, 5, {0.0f}},
        {3, 0, {0.0f, 400.0f}},
        {3, 3, {0.0f, 400.0f, 800.0f}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::wstring name = L"Arch" + std::to_wstring(n++);
        // The name has already moved n on, so the case that makes Arch0 is traced as 1.
        SCOPED_TRACE(n);
        MeshDesc& desc = AddDesc(name, MeshDesc::kStaticMesh, 2);
        // Only part 0 gets vertices here, while the description has two parts. The number of
        // levels thus has to come from the first part, although both parts' files are listed.
        desc.m_PartList[0]->m_Levels[1].vertices.resize(static_cast<std::size_t>(c.second));
        desc.m_PartList[0]->m_Levels[2].vertices.resize(static_cast<std::size_t>(c.third));
        ASSERT_EQ(Populate(desc), 1);
        // The cast gives null both for a missing mesh and for one of another class, so the one
        // assertion below covers both.
        auto* mesh = dynamic_cast<StandInStaticMesh*>(desc.m_Mesh);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetName(), name);
        // The two parts of the description become two files of one mesh part, not two mesh parts.
        ASSERT_EQ(mesh->m_Parts.size(), 1u);
        const Mesh::zeMeshPartDescription& part = mesh->m_Parts[0];
        EXPECT_EQ(part.m_Material, name + L" Material");
        EXPECT_EQ(part.m_UserData, &desc);
        std::vector<float> distances;
        for (const auto& level : part.m_Levels) {
            distances.push_back(level.m_Distance);
            EXPECT_EQ(level.m_Files, (std::vector<std::wstring>{name + L"_0.stm", name + L"_1.stm"}));
        }
        // Comparing the whole list checks the number of levels as well: counts of 3 and 0 must
        // give 0 and 400 and nothing after them.
        EXPECT_EQ(distances, c.distances);
    }
}

// A terrain-bound billboard draws to 1000 units; before drawing, each billboard hands the
// vegetation the grass wind when its switches are 1 and 0 and the wind exists, else none.
TEST_F(ThemeSceneryTest, BillboardsDrawDistanceAndTheirWindBeforeDrawing) {
    ProceduralGardens::zeIWind* const kGrass = &vegetation.grassWind;
    ProceduralGardens::zeIWind* const kNone = nullptr;
    // The first two rows differ only in mode, which moves the draw distance from 0 to 1000 and
    // leaves the wind alone. The last row has the right switches but no wind to hand over.
    struct Case {
        std::int32_t mode, windEnabled, realTime;
        bool windExists;
        float drawDistance;
        ProceduralGardens::zeIWind* value;
    };
    const Case cases[] = {
        {0, 1, 0, true, 0.0f, kGrass}, {1, 1, 0, true, 1000.0f, kGrass}, {0, 0, 0, true, 0.0f, kNone},
        {0, 1, 1, true, 0.0f, kNone},  {0, 0, 1, true, 0.0f, kNone},     {0, 1, 0, false, 0.0f, kNone},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // The vegetation fake is shared by all the cases, so its wind and the values recorded by
        // the previous billboard are reset each time.
        vegetation.hasGrassWind = c.windExists;
        vegetation.values.clear();
        MeshDesc& desc = AddDesc(L"Grass" + std::to_wstring(n++), MeshDesc::kBillboard);
        desc.m_AutoInstancing = c.mode;
        desc.m_WindEnabled = c.windEnabled;
        desc.m_RealTimeWind = c.realTime;
        ASSERT_EQ(Populate(desc), 1);
        auto* billboard = dynamic_cast<StandInBillboard*>(desc.m_Mesh);
        ASSERT_NE(billboard, nullptr);
        EXPECT_EQ(billboard->m_Material, desc.m_Name + L" Material");
        EXPECT_EQ(billboard->m_MeshDescription, &desc);
        EXPECT_EQ(billboard->GetDrawDistance(), c.drawDistance);
        // An update must hand over nothing; the wind is passed only when the render event arrives.
        billboard->Dispatch(ZE_EVENT_UPDATE);
        EXPECT_TRUE(vegetation.values.empty());
        billboard->Dispatch(ZE_EVENT_RENDER);
        // The list must hold exactly one entry. Without wind that entry is a null pointer, so the
        // hand-over still takes place and is not skipped.
        EXPECT_EQ(vegetation.values, std::vector<ProceduralGardens::zeIWind*>{c.value});
    }
}

TEST_F(ThemeSceneryTest, TreesTakeTheirLeafMaterialFromALeafClusterChild) {
    // The childKind is read only when child is true. A child of another kind gives the same empty
    // leaf material name as no child at all.
    struct Case {
        bool child;
        std::int32_t childKind;
        const wchar_t* leafMaterial;
    };
    // The expected name is built from the tree's name and not from the child's, which is "Palm0
    // Leaves". It contains the case's position, so moving this row would change the expected text.
    const Case cases[] = {{true, MeshDesc::kVegetationBillboard, L"Palm0 Leaf Material"},
                          {true, MeshDesc::kStaticMesh, L""},
                          {false, 0, L""}};
    // All three trees share this one definition through index 0.
    AddTreeDefinition(*scene);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // The calls of the previous tree are dropped, so a size of 1 and entry 0 below speak of
        // this case alone.
        vegetation.branchCalls.clear();
        const std::wstring name = L"Palm" + std::to_wstring(n++);
        MeshDesc& tree = AddDesc(name, MeshDesc::kVegetation);
        tree.m_TreeDefinition = 0;
        // n was raised while the name was made, so Palm0 is set up with n = 1: wind 1, turbulence
        // 0.5, bend 3 and shadows 0. Palm1 gets 0, 1, 4 and 1, so both switches are seen in both
        // positions.
        tree.m_WindEnabled = n % 2;
        tree.m_TurbulenceMultiplier = 0.5f * static_cast<float>(n);
        tree.m_BendMultiplier = 2.0f + static_cast<float>(n);
        tree.m_CastShadows = 1 - n % 2;
        MeshDesc* leaves = nullptr;
        if (c.child) {
            leaves = &AddDesc(name + L" Leaves", c.childKind);
            MaterialDescriptionRecord& settings = leaves->AddRenderPass();
            settings.m_Kind = 5;
            settings.m_AlphaBlendEnable = 1;
            settings.m_SrcBlend = 5;
            settings.m_DestBlend = 2;
            settings.m_AlphaTestEnable = 1;
            settings.m_AlphaRef = 128;
            // The three colours all differ, so taking the wrong entry would show in the check of
            // the second one below.
            settings.m_Colours = {Vec4{0.1f, 0.2f, 0.3f, 1}, Vec4{0.4f, 0.5f, 0.6f, 1}, Vec4{0.7f, 0.8f, 0.9f, 1}};
            // A child is linked by its index in the scene and not by pointer, so it has to be in
            // the scene before it can be linked.
            tree.m_ChildList.push_back(IndexOf(*leaves));
        }
        // Only the tree is populated. The leaf material checked below therefore comes from the
        // tree's own call, not from one for the leaves.
        ASSERT_EQ(Populate(tree), 1);
        ASSERT_EQ(vegetation.branchCalls.size(), 1u);
        const VegetationFake::BranchCall& call = vegetation.branchCalls[0];
        EXPECT_EQ(call.name, name);
        // The pointers are compared, so the vegetation must receive the scene's own definition and
        // not a copy.
        EXPECT_EQ(call.definition, scene->treeDefinitions[0]);
        EXPECT_EQ(call.trunk, name + L" Material");
        EXPECT_EQ(call.leaves, std::wstring(c.leafMaterial));
        // The tree reads the description's wind, sway, bend and shadow values from a record the
        // project keeps for it.
        ASSERT_NE(call.settings, nullptr);
        EXPECT_EQ(call.settings->windEnabled, tree.m_WindEnabled);
        EXPECT_EQ(call.settings->swayStrength, tree.m_TurbulenceMultiplier);
        EXPECT_EQ(call.settings->bendStrength, tree.m_BendMultiplier);
        EXPECT_EQ(call.settings->shadows, tree.m_CastShadows);
        EXPECT_EQ(call.settings->hideTrunk, 0);
        // The description holds the same branch that the vegetation keeps under the tree's name.
        EXPECT_EQ(tree.m_Mesh, vegetation.FindBranch(name));
        // This has to come before the checks of the leaves, because the pointer is null in the
        // case without a child.
        if (*c.leafMaterial == 0) continue;
        // The chosen name is written into the child's description as well, although only the tree
        // was populated.
        EXPECT_EQ(leaves->m_MaterialName, c.leafMaterial);
        StandInMaterial* leaf = MaterialNamed(c.leafMaterial);
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->m_VertexShader, L"Vegetation Billboard Vertex Shader");
        EXPECT_EQ(leaf->m_Colours[1], (Vec4{0.4f, 0.5f, 0.6f, 1}));
        EXPECT_EQ(leaf->m_AlphaBlend, 1u);
        EXPECT_EQ(leaf->m_SrcBlend, 5u);
        EXPECT_EQ(leaf->m_DestBlend, 2u);
        EXPECT_EQ(leaf->m_AlphaTest, 1u);
        EXPECT_EQ(leaf->m_AlphaRef, 128u);
        // Depth writes are off here with a destination blend of 2, as in the rows of the material
        // kinds test that use that blend.
        EXPECT_EQ(leaf->m_ZWrite, 0u);
        EXPECT_EQ(leaf->m_AlphaFunc, 7u);
        EXPECT_EQ(leaf->m_SwitchA, 0u);
        EXPECT_EQ(leaf->m_SwitchB, 0u);
    }
}

TEST_F(ThemeSceneryTest, ATreeWithoutItsDefinitionMakesNothing) {
    MeshDesc& tree = AddDesc(L"Palm", MeshDesc::kVegetation);
    tree.m_TreeDefinition = 0;  // the scene has none
    // The missing definition is not reported as a failure: the call returns 1, makes no mesh and
    // never asks the vegetation for a branch.
    EXPECT_EQ(Populate(tree), 1);
    EXPECT_EQ(tree.m_Mesh, nullptr);
    EXPECT_TRUE(vegetation.branchCalls.empty());
}

// The name chosen is written into the description and a record of the new material appended to
// the first scene once; the next call finds the material and appends nothing.
TEST_F(ThemeSceneryTest, ADescriptionsMaterialIsNamedRecordedAndMadeOnce) {
    auto* texture = new SceneTexture();
    texture->m_Path = L"Textures\\rock.dds";
    scene->textures.push_back(texture);
    MeshDesc& rock = AddDesc(L"Rock");
    MaterialDescriptionRecord& pass = rock.AddRenderPass();
    pass.m_Kind = 10;
    // An entry is an index into the scene's textures and -1 leaves its place empty, so the
    // material ends up with one path and not four.
    pass.m_Textures = {0, -1, -1, -1};

    // With no material name in the description and no override, the name is made from the
    // description's own: Rock gives "Rock Material".
    zeIMaterial* material = CreateMaterialForRecord(&rock, nullptr, project.get(), scene, IndexOf(rock), nullptr);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetName(), L"Rock Material");
    EXPECT_EQ(rock.m_MaterialName, L"Rock Material");
    auto* made = dynamic_cast<StandInMaterial*>(material);
    EXPECT_EQ(made->m_Class, L"zeMaterial");
    EXPECT_EQ(made->m_VertexShader, L"Bumped Vertex Shader");
    EXPECT_EQ(made->m_PixelShader, L"Bumped Pixel Shader");
    EXPECT_EQ(made->m_Textures, std::vector<std::wstring>{L"Textures\\rock.dds"});
    ASSERT_EQ(scene->materials.size(), 1u);
    EXPECT_EQ(scene->materials[0]->m_Name, L"Rock Material");
    EXPECT_EQ(scene->materials[0]->m_Material, material);
    EXPECT_EQ(scene->materials[0]->m_Kind, 10);
    // The current material is the index of the record appended last: 0 after the first, and 2 once
    // there are three.
    EXPECT_EQ(scene->currentMaterial, 0);

    // The counter is static and may already have counted other materials, so its value before the
    // call is compared and not a fixed number.
    const int created = StandInMaterial::s_Created;
    EXPECT_EQ(CreateMaterialForRecord(&rock, nullptr, project.get(), scene, IndexOf(rock), nullptr), material);
    EXPECT_EQ(StandInMaterial::s_Created, created);
    EXPECT_EQ(scene->materials.size(), 1u);

    // An override names a description that has no material name; a material name of its own wins.
    MeshDesc& leaves = AddDesc(L"Leaves");
    // The word override is special only in a member function's declaration, so it can name a
    // variable here.
    const std::wstring override = L"Palm Leaf Material";
    EXPECT_EQ(CreateMaterialForRecord(&leaves, &override, project.get(), scene, IndexOf(leaves), nullptr)->GetName(),
              override);
    EXPECT_EQ(leaves.m_MaterialName, override);
    MeshDesc& stone = AddDesc(L"Stone");
    stone.m_MaterialName = L"Granite";
    EXPECT_EQ(CreateMaterialForRecord(&stone, &override, project.get(), scene, IndexOf(stone), nullptr)->GetName(),
              L"Granite");
    EXPECT_EQ(stone.m_MaterialName, L"Granite");
    // The three records are those of Rock, Leaves and Stone; the second call for Rock added none.
    EXPECT_EQ(scene->materials.size(), 3u);
    EXPECT_EQ(scene->currentMaterial, 2);

    // A scene material record keeps its name and is not recorded again.
    MaterialDescriptionRecord record;
    record.m_Name = L"Brick";
    record.m_Kind = 9;
    // The record takes the place of a description here, so the description is null and its index
    // -1.
    zeIMaterial* brick = CreateMaterialForRecord(nullptr, nullptr, project.get(), scene, -1, &record);
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->GetName(), L"Brick");
    EXPECT_EQ(dynamic_cast<StandInMaterial*>(brick)->m_VertexShader, L"Unlit Vertex Shader");
    EXPECT_EQ(scene->materials.size(), 3u);
}

// The material's class, shader switches and depth writes by its kind and blend; kind 14 draws
// with the scene's twelve terrain textures, whatever its own.
TEST_F(ThemeSceneryTest, MaterialKindsChooseTheClassTheSwitchesAndTheTextures) {
    // The block is put in place before the loop below sets its terrain texture entries.
    scene->mainBlock = new RawRecord<10320>();
    std::vector<std::wstring> terrainTextures;
    // The paths t0 to t11 are kept in the order they are entered, and the comparison for kind 14
    // depends on that order too.
    for (std::int32_t i = 0; i < SceneRecord::kTerrainTextureCount; ++i) {
        terrainTextures.push_back(L"Textures/Terrain/t" + std::to_wstring(i) + L".dds");
        scene->SetMainBlockEntry(SceneRecord::kFirstTerrainTexture + i, terrainTextures.back());
    }
    auto* own = new SceneTexture();
    own->m_Path = L"Textures\\own.dds";
    scene->textures.push_back(own);

    // No row expects both switches: kinds 11 and 17 set A, kinds 10, 12, 14 and 26 set B, and
    // kinds 9, 18 and 19 neither.
    struct Case {
        std::int32_t kind, destBlend;
        const wchar_t* materialClass;
        std::uint32_t switchA, switchB, zWrite;
    };
    // Only the rows with a destination blend of 2 expect a depth write value of 0; the others
    // expect this one. Kind 10 stands in the table with both blends to show that the blend, not
    // the kind, makes that difference.
    constexpr std::uint32_t kUnset = 99;
    const Case cases[] = {
        {9, 6, L"zeMaterial", 0, 0, kUnset},      {10, 6, L"zeMaterial", 0, 1, kUnset},
        {11, 6, L"zeMaterial", 1, 0, kUnset},     {12, 6, L"zeMaterial", 0, 1, kUnset},
        {14, 6, L"zeMaterial", 0, 1, kUnset},     {17, 6, L"zeMaterial", 1, 0, kUnset},
        {26, 6, L"zeMaterial", 0, 1, kUnset},     {18, 2, L"zeWaterFallMaterial", 0, 0, 0},
        {19, 6, L"zeMistMaterial", 0, 0, kUnset}, {10, 2, L"zeMaterial", 0, 1, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        MeshDesc& desc = AddDesc(L"Kind" + std::to_wstring(n++));
        MaterialDescriptionRecord& pass = desc.AddRenderPass();
        pass.m_Kind = c.kind;
        pass.m_DestBlend = c.destBlend;
        // Every kind is given the scene's own texture, kind 14 too, so that the terrain textures
        // are seen to replace it.
        pass.m_Textures = {0, -1, -1, -1};
        pass.m_Colours[0] = {0.5f, 0.25f, 1, 1};
        auto* material = dynamic_cast<StandInMaterial*>(
            CreateMaterialForRecord(&desc, nullptr, project.get(), scene, IndexOf(desc), nullptr));
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->m_Class, c.materialClass);
        EXPECT_EQ(material->m_SwitchA, c.switchA);
        EXPECT_EQ(material->m_SwitchB, c.switchB);
        EXPECT_EQ(material->m_ZWrite, c.zWrite);
        EXPECT_EQ(material->m_DestBlend, static_cast<std::uint32_t>(c.destBlend));
        EXPECT_EQ(material->m_AlphaFunc, 7u);
        EXPECT_EQ(material->m_Colours[0], (Vec4{0.5f, 0.25f, 1, 1}));
        // This list of paths hides the texture pointer of the same name declared above the loop.
        const std::vector<std::wstring> own{L"Textures\\own.dds"};
        EXPECT_EQ(material->m_Textures, c.kind == 14 ? terrainTextures : own);
        if (c.kind == 18) {
            // Neither fraction has an exact binary value, so these are compared with a tolerance,
            // while the colours above are exact and compared directly.
            EXPECT_FLOAT_EQ(material->m_ScrollSpeed, 1.0f / 90.0f);
            EXPECT_FLOAT_EQ(material->m_FadeSpeed, 1.0f / 120.0f);
            EXPECT_EQ(material->m_VertexShader, L"Waterfall Vertex Shader");
        }
        if (c.kind == 19) {
            EXPECT_EQ(material->m_PixelShader, L"Mist Pixel Shader");
        }
    }
}

TEST_F(ThemeSceneryTest, ReleasingTheLibraryDeletesEntitiesAndAnimations) {
    AddTreeDefinition(*scene);
    MeshDesc& rock = AddDesc(L"Rock");
    MeshDesc& grass = AddDesc(L"Grass", MeshDesc::kBillboard);
    MeshDesc& palm = AddDesc(L"Palm", MeshDesc::kVegetation);
    palm.m_TreeDefinition = 0;
    MeshDesc& leaves = AddDesc(L"Palm Leaves", MeshDesc::kVegetationBillboard);
    palm.m_ChildList.push_back(IndexOf(leaves));
    for (MeshDesc* desc : {&rock, &grass, &palm, &leaves}) ASSERT_EQ(Populate(*desc), 1);
    // Populating the leaves gives them no mesh, so the tree's is put in by hand. Two descriptions
    // now share one entity, and the release has to clear both pointers.
    leaves.m_Mesh = palm.m_Mesh;  // as the leaves' item would make it
    IZelta* root = GetZelta();
    // One animation hangs on a description and the other on a part, so the release has to look in
    // both places.
    rock.m_Animation = root->CreateAnimation(L"Rock Animation", std::vector<AnimationKeyRecord>{}, 0, nullptr);
    grass.m_PartList[0]->m_Animation =
        root->CreateAnimation(L"Grass Part # 0 Animation", std::vector<AnimationKeyRecord>{}, 0, nullptr);
    // The project stands between the two animations as a pointer the release does not delete. It
    // must be the only one left in the list afterwards.
    std::vector<void*> created{rock.m_Animation, project.get(), grass.m_PartList[0]->m_Animation};
    // The mesh is found before the release, so the null result after it shows that the release
    // removed it.
    ASSERT_NE(GetMeshManager()->FindStaticMesh(L"Rock"), nullptr);

    EXPECT_EQ(ReleaseMeshDescriptionEntities(scene, &created), 1);
    for (MeshDesc* desc : {&rock, &grass, &palm, &leaves}) EXPECT_EQ(desc->m_Mesh, nullptr);
    EXPECT_EQ(rock.m_Animation, nullptr);
    EXPECT_EQ(grass.m_PartList[0]->m_Animation, nullptr);
    EXPECT_EQ(GetMeshManager()->FindStaticMesh(L"Rock"), nullptr);
    EXPECT_EQ(GetMeshManager()->FindBillboard(L"Grass"), nullptr);
    EXPECT_TRUE(vegetation.branches.empty());
    EXPECT_EQ(root->FindAnimation(L"Rock Animation"), nullptr);
    EXPECT_EQ(root->FindAnimation(L"Grass Part # 0 Animation"), nullptr);
    EXPECT_EQ(created, std::vector<void*>{project.get()});
    // The message is evaluated only when the check fails, so the first error is never read from an
    // empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
}  // namespace Zelta::testing::scenery
