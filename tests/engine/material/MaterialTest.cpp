/*
 * Examines how a material turns a description into an ordered list of event bindings and what
 * those bindings do when a drawer dispatches a pass. Tests either compare the list through Layout
 * or subscribe the material to a hub with Drawer, then read bound textures, constants and
 * requested states back from the device and the state manager. The order is the central rule:
 * shaders first, then each texture with a render and a shadow entry, then the material itself.
 * Replacing a binding keeps its position, and a further texture goes in after those already bound.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/RenderStateManager.h"
#include "engine/material/ShaderFragment.h"
#include "engine/material/TexturePlatform.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {
namespace {

using namespace ::Zelta::Material;

// Compares by identity: two bindings are equal when the mask matches and the process is the same
// object.
struct Binding {
    zeEventMask mask;
    zeIProcess* process;
    bool operator==(const Binding&) const = default;
};

class MaterialTest : public MaterialRecordingTest {
protected:
    void SetUp() override {
        MaterialRecordingTest::SetUp();
        UseOwnFolder();
        WriteText("V.vsh", "void main() {}\n");
        WriteText("P.psh", "void main() {}\n");
        WriteText("Q.psh", "void main() {}\n");
        for (const char* name : {"A.dds", "B.dds", "C.dds", "D.dds"}) Write(name, MakeDds(2, 2));
        manager = Start(device);
        // Init also loads the bounding-box shaders from data files, which this folder lacks, so
        // its reports are dropped here and the tests see only their own.
        sink.Clear();
    }
    zeIProcess* Process(zeIShader* shader) { return dynamic_cast<zeIProcess*>(shader); }
    zeIProcess* Process(zeITexture* texture) { return dynamic_cast<zeIProcess*>(texture); }
    zeITexture* Texture(const wchar_t* name) { return manager->FindTexture(name); }
    static std::vector<Binding> Layout(zeIMaterial* material) {
        std::vector<Binding> layout;
        for (zeEventEntry* entry : dynamic_cast<zeMaterial*>(material)->GetActiveEntries())
            layout.push_back({entry->GetMask(), entry->GetProcess()});
        return layout;
    }
    // Subscribes the material on a drawer's hub of its own.
    zeEventManager& Drawer(zeIMaterial* material) {
        // Each hub is allocated separately, so the returned reference survives later calls. The
        // hubs are members and are therefore destroyed after TearDown has shut the material's
        // manager down.
        auto& hub = drawers.emplace_back(std::make_unique<zeEventManager>());
        dynamic_cast<zeIProcess*>(material)->RegisterEvents(hub.get());
        hub->Dispatch(ZE_EVENT_HOUSEKEEPING);
        return *hub;
    }

    zeIMaterialManager* manager = nullptr;
    std::vector<std::unique_ptr<zeEventManager>> drawers;
};

TEST_F(MaterialTest, OneDescriptionBindsShadersTexturesAndStatesInOrder) {
    zeMaterialDescription d(L"A.dds", L"V.vsh", L"P.psh");
    d.m_Textures = {L"B.dds"};
    zeIMaterial* material = manager->CreateMaterial(L"M", d, 0, 0, 0, nullptr);
    ASSERT_NE(material, nullptr);
    // The material is a process in its own list. It comes last, after its shaders and textures, in
    // both passes.
    zeIProcess* self = dynamic_cast<zeIProcess*>(material);
    const std::vector<Binding> expected = {
        {ZE_EVENT_RENDER, Process(manager->FindShader(L"V.vsh"))},
        {ZE_EVENT_RENDER, Process(manager->FindShader(L"P.psh"))},
        {ZE_EVENT_RENDER, Process(Texture(L"A.dds"))},
        {ZE_EVENT_RENDER_SHADOW_MAP, Process(Texture(L"A.dds"))},
        {ZE_EVENT_RENDER, Process(Texture(L"B.dds"))},
        {ZE_EVENT_RENDER_SHADOW_MAP, Process(Texture(L"B.dds"))},
        {ZE_EVENT_RENDER, self},
        {ZE_EVENT_RENDER_SHADOW_MAP, self},
    };
    EXPECT_EQ(Layout(material), expected);
    EXPECT_TRUE(Errors().empty());

    // A second material naming the same texture shares the object.
    zeIMaterial* other = manager->CreateMaterialTexture(L"N", L"A.dds", L"", L"", 0, 0, 0, nullptr);
    // Index 1, because a material without shaders has its generated fragment at 0 and the
    // texture's render entry next.
    EXPECT_EQ(Layout(other)[1].process, Process(Texture(L"A.dds")));
    EXPECT_EQ(manager->GetTextureCount(), 2);
}

TEST_F(MaterialTest, TextureAndExtrasTakeStagesInTheRenderPassAndOnlyTheFirstInTheShadowPass) {
    zeMaterialDescription d(L"A.dds", L"", L"");
    d.m_Textures = {L"B.dds", L"C.dds"};
    zeIMaterial* material = manager->CreateMaterial(L"M", d, 0, 0, 0, nullptr);
    zeEventManager& drawer = Drawer(material);
    drawer.Dispatch(ZE_EVENT_RENDER);
    // The counter still shows what the last dispatch used: one stage per texture, 0 to 2.
    EXPECT_EQ(manager->GetTextureStageCounter(), 3);
    const wchar_t* names[] = {L"A.dds", L"B.dds", L"C.dds"};
    for (std::uint32_t stage = 0; stage < 3; ++stage)
        EXPECT_EQ(Bound(stage), dynamic_cast<zeTexturePlatform*>(Texture(names[stage]))->GetTexture2D());

    // Emptied first, so that whatever is bound afterwards comes from the shadow pass.
    for (std::uint32_t stage = 0; stage < 3; ++stage) device->SetTexture(stage, nullptr);
    // Each texture has a shadow entry in the list, yet only stage 0 is filled while the root's
    // shadow flag is set.
    GetZelta()->SetShadowMapPass(1);
    drawer.Dispatch(ZE_EVENT_RENDER_SHADOW_MAP);
    GetZelta()->SetShadowMapPass(0);
    EXPECT_NE(Bound(0), nullptr);
    EXPECT_EQ(Bound(1), nullptr);
    EXPECT_EQ(Bound(2), nullptr);
}

TEST_F(MaterialTest, AShaderlessDescriptionGetsAFragmentNamedAfterTheMaterial) {
    zeIMaterial* material = manager->CreateMaterialTexture(L"Grass", L"A.dds", L"", L"", 0, 0, 0, nullptr);
    auto* fragment = dynamic_cast<zeShaderFragment*>(manager->FindShader(L"Grass Fragment Shader"));
    ASSERT_NE(fragment, nullptr);
    EXPECT_EQ(fragment->GetDescription().m_Texture1, L"A.dds");
    EXPECT_EQ(Layout(material)[0].process, Process(static_cast<zeIShader*>(fragment)));
    // It has no vertex or pixel shader binding to replace.
    EXPECT_EQ(material->SetVertexShader(L"V.vsh"), 0);
    // This shader exists, so the refusal comes from the missing binding and not from an unknown
    // name.
    EXPECT_EQ(material->SetPixelShader(L"Shadow Pixel Shader"), 0);
}

TEST_F(MaterialTest, AnAnimatedMaterialStepsATenthOfAFramePerDrawing) {
    const std::vector<zeMaterialDescription> frames = {
        {L"A.dds", L"", L""}, {L"B.dds", L"", L""}, {L"C.dds", L"", L""}};
    zeIMaterial* created = manager->CreateAnimatedMaterial(L"Anim", frames, 0, 0, 0, nullptr);
    auto* material = dynamic_cast<zeMaterial*>(created);
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->GetFrameCount(), 3u);
    // The fragment is named after the material, with no frame number in the name.
    EXPECT_EQ(material->GetFrame(1)->fragment, manager->FindShader(L"Anim Fragment Shader"));
    zeEventManager& drawer = Drawer(created);
    struct Span {
        int first, last;
        size_t frame;
    };
    // Dispatches count from 1 and continue across the spans. Frame 1 begins at the tenth and frame
    // 2 at the twentieth, but the wrap to frame 0 comes at the thirty-first, so frame 2 lasts
    // eleven dispatches and the first showing of frame 0 nine.
    const Span spans[] = {{1, 9, 0}, {10, 19, 1}, {20, 30, 2}, {31, 35, 0}};
    int dispatch = 0;
    for (const Span& span : spans)
        for (; dispatch < span.last;) {
            ++dispatch;
            drawer.Dispatch(ZE_EVENT_RENDER);
            EXPECT_EQ(material->GetCurrentFrameIndex(), span.frame) << "dispatch " << dispatch;
            const zeITexture* texture = material->GetFrame(span.frame)->texture1;
            EXPECT_EQ(Bound(0), dynamic_cast<const zeTexturePlatform*>(texture)->GetTexture2D());
        }
    // Animated materials have no fixed bindings to replace.
    EXPECT_EQ(created->SetTexture(Texture(L"D.dds"), 0), 0);
}

TEST_F(MaterialTest, StatesAndColourApplyAtTheNextDispatch) {
    zeIMaterial* material = manager->CreateMaterialTexture(L"M", L"A.dds", L"", L"", 0, 0, 0, nullptr);
    zeEventManager& drawer = Drawer(material);
    auto* states = RenderState::zeRenderStateManager::GetInstance();
    drawer.Dispatch(ZE_EVENT_RENDER);
    EXPECT_EQ(states->GetRequested().zEnable, 1u);

    EXPECT_EQ(material->SetZEnable(0), 1);
    EXPECT_EQ(material->SetAlphaBlendEnable(1), 1);
    material->SetColour1(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(states->GetRequested().zEnable, 1u);  // nothing until the dispatch
    drawer.Dispatch(ZE_EVENT_RENDER);
    EXPECT_EQ(states->GetRequested().zEnable, 0u);
    EXPECT_EQ(states->GetRequested().alphaBlendEnable, 1u);
    // Colour 1 reaches the pixel shader in constant register 33, its four components in order.
    EXPECT_EQ(PixelConstant(33), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    Vec4 colour;
    EXPECT_EQ(material->GetColour1(&colour), &colour);
    EXPECT_EQ(colour.y, 0.5f);
}

TEST_F(MaterialTest, TheNextFreeStageOfTheFirstFourIsBoundAfterTheOthers) {
    zeIMaterial* material = manager->CreateMaterial(L"M", zeMaterialDescription(L"A.dds", L"V.vsh", L"P.psh"), 0, 0, 0,
                                                    nullptr);
    // The material brings in only A.dds, so the others need creating before they can be found by
    // name.
    for (const wchar_t* name : {L"B.dds", L"C.dds", L"D.dds"})
        manager->CreateTextureFromFile(name, name, -1, nullptr, 0, 0, nullptr);
    // A stage past the next free one would be bound to the wrong stage: refused.
    EXPECT_EQ(material->SetTexture(Texture(L"C.dds"), 2), 0);
    // Stage 0 holds A.dds, so 1 is the next free stage, and each success makes the following stage
    // the next free one.
    for (std::int32_t stage = 1; stage < 4; ++stage)
        EXPECT_EQ(material->SetTexture(Texture(L"B.dds"), stage), 1) << stage;
    EXPECT_EQ(material->SetTexture(Texture(L"C.dds"), 2), 1) << "now bound: replaced in place";
    // Four stages are the limit, so stage 4 is refused although it is the next in line.
    EXPECT_EQ(material->SetTexture(Texture(L"D.dds"), 4), 0);
    EXPECT_EQ(dynamic_cast<zeMaterial*>(material)->GetTextureStageCount(), 4);

    zeIProcess* self = dynamic_cast<zeIProcess*>(material);
    std::vector<Binding> expected = {
        {ZE_EVENT_RENDER, Process(manager->FindShader(L"V.vsh"))},
        {ZE_EVENT_RENDER, Process(manager->FindShader(L"P.psh"))},
    };
    // Stage order: A.dds from the description, then B.dds on 1 and 3 with C.dds in between on 2.
    // The new pairs stand before the material's own entries, which stay last.
    for (const wchar_t* name : {L"A.dds", L"B.dds", L"C.dds", L"B.dds"}) {
        expected.push_back({ZE_EVENT_RENDER, Process(Texture(name))});
        expected.push_back({ZE_EVENT_RENDER_SHADOW_MAP, Process(Texture(name))});
    }
    expected.push_back({ZE_EVENT_RENDER, self});
    expected.push_back({ZE_EVENT_RENDER_SHADOW_MAP, self});
    EXPECT_EQ(Layout(material), expected);

    zeEventManager& drawer = Drawer(material);
    drawer.Dispatch(ZE_EVENT_RENDER);
    EXPECT_EQ(manager->GetTextureStageCounter(), 4);
    const wchar_t* names[] = {L"A.dds", L"B.dds", L"C.dds", L"B.dds"};
    for (std::uint32_t stage = 0; stage < 4; ++stage)
        EXPECT_EQ(Bound(stage), dynamic_cast<zeTexturePlatform*>(Texture(names[stage]))->GetTexture2D()) << stage;

    // Without any texture the first one goes after the shaders.
    zeIMaterial* bare = manager->CreateMaterial(L"Bare", zeMaterialDescription(L"", L"V.vsh", L"P.psh"), 0, 0, 0, nullptr);
    EXPECT_EQ(bare->SetTexture(Texture(L"D.dds"), 0), 1);
    // Entries 0 and 1 are the two shaders; the pair for the first texture follows at 2 and 3.
    EXPECT_EQ(Layout(bare)[2], (Binding{ZE_EVENT_RENDER, Process(Texture(L"D.dds"))}));
    EXPECT_EQ(Layout(bare)[3], (Binding{ZE_EVENT_RENDER_SHADOW_MAP, Process(Texture(L"D.dds"))}));
}

TEST_F(MaterialTest, BindingsAreReplacedInTheirPlace) {
    zeMaterialDescription d(L"A.dds", L"V.vsh", L"P.psh");
    d.m_Textures = {L"B.dds"};
    zeIMaterial* material = manager->CreateMaterial(L"M", d, 0, 0, 0, nullptr);
    manager->CreateTextureFromFile(L"D.dds", L"D.dds", -1, nullptr, 0, 0, nullptr);
    // Edited alongside the material from here on. The indexes are 0 and 1 for the shaders, 2 and 3
    // for A.dds, 4 and 5 for B.dds, and 6 and 7 for the material.
    std::vector<Binding> expected = Layout(material);

    EXPECT_EQ(material->SetPixelShader(L"Shadow Pixel Shader"), 1);
    expected[1].process = Process(manager->FindShader(L"Shadow Pixel Shader"));
    EXPECT_EQ(Layout(material), expected);

    EXPECT_EQ(material->SetVertexShader(L"Bounding Box Vertex Shader"), 1);
    expected[0].process = Process(manager->FindShader(L"Bounding Box Vertex Shader"));
    EXPECT_EQ(Layout(material), expected);

    EXPECT_EQ(material->SetTexture(Texture(L"D.dds"), 1), 1);
    // Stage 1 owns entries 2 + 2 * 1 = 4 and 5, and both passes change together.
    expected[4].process = expected[5].process = Process(Texture(L"D.dds"));
    EXPECT_EQ(Layout(material), expected);

    // Unknown names, stages beyond the bound textures and null textures change nothing.
    EXPECT_EQ(material->SetVertexShader(L"No Such Shader"), 0);
    // Two textures are bound, so stage 2 would be the next free one and 3 lies beyond it.
    EXPECT_EQ(material->SetTexture(Texture(L"D.dds"), 3), 0);
    EXPECT_EQ(material->SetTexture(Texture(L"D.dds"), -1), 0);
    EXPECT_EQ(material->SetTexture(nullptr, 0), 0);
    EXPECT_EQ(Layout(material), expected);

    // The replacement draws: the new texture on stage 1.
    zeEventManager& drawer = Drawer(material);
    drawer.Dispatch(ZE_EVENT_RENDER);
    EXPECT_EQ(Bound(1), dynamic_cast<zeTexturePlatform*>(Texture(L"D.dds"))->GetTexture2D());
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace Zelta::testing
