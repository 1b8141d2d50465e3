// The root's bounding-box overlay, drawn on a GL device and told apart by colour.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/project/SceneRecord.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {
namespace {

using namespace sys::gfx;

// Renders bounding boxes through the root's overlay calls, reads the picture back and reduces it
// to the overlay colours it holds. The fixture hands the root a device and a current camera, and
// its helper builds instances whose boxes lie in view. Each check passes a drawing lambda to the
// frame helper, which clears, draws, copies the target to system memory and counts pixels per
// colour; a second helper turns the counts into a list to compare. An empty list therefore means
// that no pixel of an overlay colour was left.
enum class Colour { Green, Red, White, Grey };

class BoundingBoxTest : public MaterialGLTest {
protected:
    void SetUp() override {
        MaterialGLTest::SetUp();
        GetZeltaPlatform()->SetDevice(device);
        static_cast<ZeltaPlatform*>(GetZeltaPlatform())->Initialise();
        Start(device);
        cameras = Camera::zeCameraManager::GetInstance();
        // The view angle 1.0471976 is pi / 3, or 60 degrees. Seen from z = -10, the front faces at
        // z = -1 are 9 units away, where half the view is 9 * tan(30°), about 5.2 units. A box at
        // x = 3 spans 2 to 4 and so still fits.
        camera = cameras->CreateCamera(L"Camera 1", {0, 0, -10}, {0, 0, 0}, 1.0f, 100.0f, 1.0471976f, 1.0f, 0, nullptr);
        cameras->SetCurrentCamera(camera);
    }
    void TearDown() override {
        // The instances go before the base fixture is torn down, not afterwards with the members.
        instances.clear();
        MaterialGLTest::TearDown();
    }

    // An instance at x of one group of one element with a box of half-size 1.
    zeIInstance* Instance(float x) {
        // The vector holds owning pointers, so the raw pointers returned earlier stay valid when
        // it grows. This reference does not: it is good only until the next emplace_back.
        auto& instance =
            instances.emplace_back(std::make_unique<zeInstance>(L"I", Vec3{1, 1, 1}, Vec3{0, 0, 0}, 1, Vec3{x, 0, 0}));
        zeIGroup* group = instance->CreateGroup(L"G");
        group->CreateElement(L"E", {0, 0, 0}, {0, 0, 0}, {{-1, -1, -1}, {1, 1, 1}}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0});
        instance->UpdateTransform();
        return instance.get();
    }
    // Relies on the layout built by Instance(), where group 0 and element 0 exist.
    zeIElement* Element(zeIInstance* instance) { return instance->GetGroup(0)->GetElement(0); }

    // How many pixels of each overlay colour one frame of drawing leaves.
    template <class Draw>
    std::map<Colour, int> Frame(Draw draw) {
        // Opaque black matches none of the four counted colours, so untouched background adds
        // nothing to the counts.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        draw(GetZeltaPlatform());
        device->EndScene();
        ISurface* target = nullptr;
        // GetRenderTarget adds a reference, which the Release at the end of the frame gives back.
        device->GetRenderTarget(0, &target);
        ISurface* copy = nullptr;
        // GetRenderTargetData copies only into a system-memory surface of the target's own size
        // and format.
        device->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy);
        device->GetRenderTargetData(target, copy);
        LockedRect locked;
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        std::map<Colour, int> counts;
        for (std::uint32_t y = 0; y < kSize; ++y)
            for (std::uint32_t x = 0; x < kSize; ++x) {
                // Rows are stepped by Pitch, which may exceed kSize * 4. In memory an A8R8G8B8
                // pixel lies as blue, green, red, alpha.
                const auto* p = static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4;
                const int b = p[0], g = p[1], r = p[2];
                // Green, red and white must match exactly, so a blended edge pixel is not counted.
                if (r == 0 && g == 255 && b == 0) ++counts[Colour::Green];
                if (r == 255 && g == 0 && b == 0) ++counts[Colour::Red];
                if (r == 255 && g == 255 && b == 255) ++counts[Colour::White];
                // Half intensity is 127.5 of 255 and can round either way, hence a small range for
                // grey.
                if (r >= 126 && r <= 129 && g == r && b == r) ++counts[Colour::Grey];
            }
        copy->UnlockRect();
        copy->Release();
        target->Release();
        return counts;
    }
    // The map iterates in enum order, so expected lists must name colours as Green, Red, White,
    // Grey, whatever the drawing order was.
    static std::vector<Colour> Seen(const std::map<Colour, int>& counts) {
        std::vector<Colour> seen;
        for (const auto& [colour, count] : counts)
            if (count > 0) seen.push_back(colour);
        return seen;
    }

    zeICameraManager* cameras = nullptr;
    zeICamera* camera = nullptr;
    std::vector<std::unique_ptr<zeInstance>> instances;
};

TEST_F(BoundingBoxTest, AnElementAloneIsOneGreenBoxAndItsListIsRed) {
    // Twelve edges with two end points each make 24.
    EXPECT_EQ(static_cast<ZeltaPlatform*>(GetZeltaPlatform())->GetBoundingBoxVertexCount(), 24);
    zeIElement* element = Element(Instance(0));
    const auto alone = Frame([&](IZeltaPlatform* root) { EXPECT_EQ(root->DrawBoundingBox(element, {}), 1); });
    EXPECT_EQ(Seen(alone), std::vector<Colour>{Colour::Green});
    EXPECT_GT(alone.at(Colour::Green), 40);  // twelve edges of a box across a good part of the view

    // At x = 3 this box spans 2 to 4 and stays clear of the first one's -1 to 1, so neither colour
    // can cover the other.
    zeIElement* other = Element(Instance(3));
    const auto both = Frame([&](IZeltaPlatform* root) { root->DrawBoundingBox(element, {other}); });
    EXPECT_EQ(Seen(both), (std::vector<Colour>{Colour::Green, Colour::Red}));

    // The second argument is a group index; instances[0] is the instance that owns the first
    // element.
    const auto group = Frame([&](IZeltaPlatform* root) { EXPECT_EQ(root->DrawBox(instances[0].get(), 0), 1); });
    EXPECT_EQ(Seen(group), std::vector<Colour>{Colour::Green});
}

TEST_F(BoundingBoxTest, WithoutCameraShadersOrGroupNothingIsDrawn) {
    zeIInstance* instance = Instance(0);
    zeIElement* element = Element(instance);
    // The instance has only group 0, so index 1 finds nothing. The call still returns 1, so the
    // result does not tell whether something was drawn.
    EXPECT_TRUE(Seen(Frame([&](IZeltaPlatform* root) { EXPECT_EQ(root->DrawBox(instance, 1), 1); })).empty());
    EXPECT_TRUE(Seen(Frame([&](IZeltaPlatform* root) { root->DrawBox(instance, -1); })).empty());
    EXPECT_TRUE(Seen(Frame([&](IZeltaPlatform* root) { root->DrawBox(nullptr, 0); })).empty());

    cameras->SetCurrentCamera(nullptr);
    EXPECT_TRUE(Seen(Frame([&](IZeltaPlatform* root) { root->DrawBoundingBox(element, {}); })).empty());
    // With the camera back, the next check can come out empty only because of the shader.
    cameras->SetCurrentCamera(camera);

    // This stays last because the test does not recreate the shader, and later draws would have no
    // pixel program.
    GetMaterialManager()->DeleteShader(GetMaterialManager()->FindShader(L"Bounding Box Pixel Shader"), 0);
    EXPECT_TRUE(Seen(Frame([&](IZeltaPlatform* root) { root->DrawBoundingBox(element, {}); })).empty());
    EXPECT_TRUE(
        Seen(Frame([&](IZeltaPlatform* root) { root->DrawBoundingBoxes(nullptr, 0, nullptr, nullptr); })).empty());
}

TEST_F(BoundingBoxTest, TheListsDrawTheirVisibleElementsWhiteAndGrey) {
    zeIElement* left = Element(Instance(-2));
    zeIElement* right = Element(Instance(2));
    zeIElement* hidden = Element(Instance(0));
    hidden->SetVisible(0);
    // The hidden element would be white like its neighbour if it were drawn, so this list alone
    // cannot show that it is skipped; the list holding only the hidden element does.
    const std::vector<zeIElement*> first{left, hidden}, second{right};
    EXPECT_EQ(Seen(Frame([&](IZeltaPlatform* root) { root->DrawBoundingBoxes(nullptr, 0, &first, nullptr); })),
              std::vector<Colour>{Colour::White});
    EXPECT_EQ(Seen(Frame([&](IZeltaPlatform* root) { root->DrawBoundingBoxes(nullptr, 0, nullptr, &second); })),
              std::vector<Colour>{Colour::Grey});
    const std::vector<zeIElement*> onlyHidden{hidden};
    EXPECT_TRUE(
        Seen(Frame([&](IZeltaPlatform* root) { root->DrawBoundingBoxes(nullptr, 0, &onlyHidden, nullptr); })).empty());
}

TEST_F(BoundingBoxTest, SceneItemsTakeTheColourOfTheirStateAndLevel) {
    zeIInstance* instance = Instance(0);
    // An item whose engine objects hold the instance; kind 0 means it has none to draw.
    const auto placed = [instance](SceneItem& item, std::int32_t kind, std::int32_t descIndex) {
        item.m_Objects->m_Instance = instance;
        item.m_Kind = kind;
        item.m_MeshDescIndex = descIndex;
    };
    struct Case {
        const char* what;
        // Passed to DrawBoundingBoxes. At 0 the item's own selection picks red or white; at 1 the
        // description or its level decides, even for a selected item.
        int highlight;
        std::uint8_t selected;
        // The flag becomes the description's m_Selected, white for 1 and grey for 0 under
        // highlight. A mode of 1 keeps the item from being drawn.
        std::int32_t flag, mode;
        bool hasLevel;
        // Used only with hasLevel. Under highlight the level outranks the flag: disabled draws
        // nothing, distance 100000 gives grey, and 50 gives white even though that row's flag is
        // 0.
        std::int32_t enabled, distance;
        std::vector<Colour> seen;
    };
    const Case cases[] = {
        {"plain", 0, 0, 1, 0, false, 1, 0, {Colour::White}},
        {"selected", 0, 1, 1, 0, false, 1, 0, {Colour::Red}},
        {"highlight, flag 0", 1, 1, 0, 0, false, 1, 0, {Colour::Grey}},
        {"highlight, flag 1", 1, 0, 1, 0, false, 1, 0, {Colour::White}},
        {"mode 1 skipped", 0, 0, 1, 1, false, 1, 0, {}},
        {"level disabled", 1, 0, 1, 0, true, 0, 0, {}},
        {"level at 100000", 1, 0, 1, 0, true, 1, 100000, {Colour::Grey}},
        {"level nearer", 1, 0, 0, 0, true, 1, 50, {Colour::White}},
        {"level ignored without highlight", 0, 0, 1, 0, true, 0, 100000, {Colour::White}},
    };
    for (const Case& c : cases) {
        // The description's parts are the levels the highlight reads: selected and link mark.
        MeshDesc description;
        description.m_Selected = c.flag;
        description.m_AutoInstancing = c.mode;
        if (c.hasLevel) {
            MeshPart& level = description.AddPart();
            level.m_Selected = c.enabled;
            level.m_LinkMark = c.distance;
        }
        SceneItem item;
        placed(item, SceneItem::kPlaced, 0);
        // The scene stores pointers to the description and the item, so it is declared after them
        // and destroyed first.
        SceneRecord scene;
        scene.meshDescs.push_back(&description);
        scene.items.push_back(&item);
        scene.SetItemSelected(item, c.selected);
        EXPECT_EQ(
            Seen(Frame([&](IZeltaPlatform* root) { root->DrawBoundingBoxes(&scene, c.highlight, nullptr, nullptr); })),
            c.seen)
            << c.what;
    }

    // A child instance takes the description whose mesh id is its tag.
    {
        zeIInstance* child = Instance(3);
        child->SetTag(7);
        instance->AddChildInstance(child);
        MeshDesc own, tagged;
        // The id equals the child's tag, while the item's index 0 leads the parent to the other
        // description. Clearing the flag here turns only the child grey, which shows that each
        // instance used its own description.
        tagged.m_Id = 7;
        tagged.m_Selected = 0;
        SceneItem item;
        placed(item, SceneItem::kPlaced, 0);
        SceneRecord scene;
        scene.meshDescs = {&own, &tagged};
        scene.items = {&item};
        EXPECT_EQ(Seen(Frame([&](IZeltaPlatform* root) { root->DrawBoundingBoxes(&scene, 1, nullptr, nullptr); })),
                  (std::vector<Colour>{Colour::White, Colour::Grey}));
        // Mode 1 on the child's description drops the child alone; the parent stays white.
        tagged.m_AutoInstancing = 1;
        EXPECT_EQ(Seen(Frame([&](IZeltaPlatform* root) { root->DrawBoundingBoxes(&scene, 1, nullptr, nullptr); })),
                  std::vector<Colour>{Colour::White});
        // Leaves the parent without children for the block below, which places it in two more
        // items.
        instance->RemoveChildInstance(child);
    }

    // An item without an engine instance, or naming a description that is not there, draws nothing.
    MeshDesc description;
    SceneRecord scene;
    scene.meshDescs.push_back(&description);
    SceneItem noInstance, badIndex;
    // Index 0 is valid here, so the kind alone keeps this item from drawing. The next item has the
    // right kind but index 5 in a list of one.
    placed(noInstance, 0, 0);
    placed(badIndex, SceneItem::kPlaced, 5);
    scene.items = {&noInstance, &badIndex};
    EXPECT_TRUE(
        Seen(Frame([&](IZeltaPlatform* root) { root->DrawBoundingBoxes(&scene, 0, nullptr, nullptr); })).empty());
}

}  // namespace
}  // namespace Zelta::testing
