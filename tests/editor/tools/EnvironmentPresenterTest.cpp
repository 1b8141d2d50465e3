// The environment pane without a window, on a recording engine: what an Apply sends and in which
// order, the refreshed fields for both sky geometries and with fog on and off, spin steps and
// typed values (a zero light vector refused), and the sky textures reloaded in place by a new
// file, by a newly opened scene and by an environment file's embedded images.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "editor/tools/EnvironmentEngine.h"
#include "editor/tools/EnvironmentPresenter.h"
#include "editor/tools/ToolKit.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"

namespace {

using Field = EnvironmentPresenter::Field;

// The spy logs the setter calls as text, so tests compare strings. %g rounds to six significant
// digits and drops trailing zeros: the float nearest to 100.9 prints as 100.9 and 15000.0f as
// 15000, which is how the expected strings are spelled.
std::string Text(const Zelta::Vec3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g", v.x, v.y, v.z);
    return text;
}
std::string Text(const Zelta::Vec4& v) {
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g %g", v.x, v.y, v.z, v.w);
    return text;
}

// Stands in for the engine and writes down what the presenter asks of it. The setters share one
// list, calls, so their order can be checked; visibility, reloads and previews have lists of their
// own, so the order between two lists is not recorded.
class EnvironmentSpy final : public EnvironmentEngine {
public:
    void SetSun(const Zelta::Vec4& colour, const Zelta::Vec3& position, const Zelta::Vec3& direction) override {
        calls.push_back("sun " + Text(colour) + " at " + Text(position) + " along " + Text(direction));
    }
    void SetRenderState(const Zelta::Vec4& light, const Zelta::Vec4& ambient, float fogStart, float fogEnd,
                        const Zelta::Vec4& fog, const Zelta::Vec4& second) override {
        // The fog range is packed into a Vec3 for printing: the third number in "100.9 15000 0" is
        // padding, not a value the tool sent.
        calls.push_back("states " + Text(light) + " / " + Text(ambient) + " / " + Text(Zelta::Vec3{fogStart, fogEnd, 0}) +
                        " / " + Text(fog) + " / " + Text(second));
    }
    void SetProjectLightDirection(const Zelta::Vec3& v) override { calls.push_back("project direction " + Text(v)); }
    void SetProjectDiffuse(const Zelta::Vec3& v) override { calls.push_back("project diffuse " + Text(v)); }
    void SetProjectAmbient(const Zelta::Vec3& v) override { calls.push_back("project ambient " + Text(v)); }
    void SetProjectFogRange(float s, float e) override { calls.push_back("project fog " + Text(Zelta::Vec3{s, e, 0})); }
    void SetProjectGroundFogColour(const Zelta::Vec3& v) override { calls.push_back("project ground " + Text(v)); }
    void SetProjectHorizonFogColour(const Zelta::Vec3& v) override { calls.push_back("project horizon " + Text(v)); }
    void SetMeshVisible(const std::wstring& name, bool visible) override { visibility.push_back({name, visible}); }
    bool ReloadTexture(const std::wstring& oldName, const std::wstring& path, std::span<const std::uint8_t> data) override {
        // Logged before the check for a missing texture, so a refused reload still counts as an
        // attempt. The embedded images test relies on this: four reloads against three previews.
        reloads.push_back({oldName, path, data.size()});
        if (std::find(missing.begin(), missing.end(), oldName) != missing.end()) return false;
        return true;
    }
    void LoadSkyPreview(std::int32_t slot, const std::wstring& path, std::span<const std::uint8_t> data) override {
        // Only the byte count is kept: 0 means no image bytes came along and the path names the
        // picture, as for the files set up below.
        previews.push_back({slot, path, data.size()});
    }
    struct Preview {
        std::int32_t slot;
        std::wstring path;
        std::size_t bytes;
        bool operator==(const Preview&) const = default;
    };
    std::vector<Preview> previews;
    struct Reload {
        std::wstring oldName, path;
        std::size_t bytes;
        bool operator==(const Reload&) const = default;
    };
    std::vector<std::string> calls;
    std::vector<std::pair<std::wstring, bool>> visibility;
    std::vector<Reload> reloads;
    // Texture names for which ReloadTexture answers false; a test adds one to play a slot whose
    // texture the engine does not hold.
    std::vector<std::wstring> missing;
};

class Environment : public ::testing::Test {
protected:
    // The light and ambient values are exact in binary, so the logged text shows no rounding
    // noise. The distances 100.9 and 7999.99 carry fractions that the pane's whole-number fields
    // have to cut off.
    void SetUp() override {
        record = Zelta::EnvironmentRecord{};
        record.lightDirection[0] = 0.5f;
        record.lightDirection[1] = -0.75f;
        record.lightDirection[2] = 0.25f;
        for (float& c : record.lightColour) c = 1.0f;
        for (float& c : record.ambientColour) c = 0.25f;
        record.fogEnabled = 1;
        record.fogStart = 100.9f;
        record.fogEnd = 15000.0f;
        record.horizonFogStart = 200.0f;
        record.horizonFogEnd = 7999.99f;
        record.fogColour[0] = 0.5f;
        // colour2 is the horizon fog colour: this 1 comes back as "project horizon 0 0 1".
        record.colour2[2] = 1.0f;
        record.time = 600;
        // The index is the slot number: 0 to 5 are the box sides in the order the side list shows
        // them, 6 is the hemisphere.
        const wchar_t* files[] = {L"Skies\\Front.dds", L"Skies\\Back.dds", L"Skies\\Right.dds", L"Skies\\Left.dds",
                                  L"Skies\\Top.dds",   L"Skies\\Bottom.dds", L"Skies\\Dome.dds"};
        for (std::int32_t slot = 0; slot < 7; ++slot) EnvironmentPresenter::SetSlotPath(record, slot, files[slot]);
        scene.environment = &record;
        table.scenes[0] = &scene;
        table.count = 1;
        // The presenter is constructed with the engine alone and reaches the record through this
        // global, so it must be set before a test calls the tool.
        Zelta::g_SceneTable = &table;
    }
    // The record is a fixture member, so the scene lets go of it before either is destroyed, and
    // the global stops pointing at a table that ends with the fixture.
    void TearDown() override {
        scene.environment = nullptr;
        Zelta::g_SceneTable = nullptr;
    }

    Zelta::EnvironmentRecord record;
    Zelta::SceneRecord scene;
    Zelta::SceneTable table;
    EnvironmentSpy engine;
    sys::os::RecordingErrorSink sink;
    // Members are destroyed in reverse order: the tool goes before the engine it refers to, and
    // this scope before the sink it was given.
    sys::os::ScopedErrorSink scopedSink{sink};
    EnvironmentPresenter tool{engine};
};

// The sun stands at the light direction times -1000: 0.5, -0.75, 0.25 gives -500, 750, -250. The
// ambient and both fog colours go into the render state with an alpha of 1. The whole list is
// compared, so a swapped, extra or dropped call fails.
TEST_F(Environment, AnApplySendsTheSunTheRenderStateAndTheProjectSettersInOrder) {
    tool.ApplyEnvironment();
    const std::vector<std::string> expected{
        "sun 1 1 1 1 at -500 750 -250 along 0.5 -0.75 0.25",
        "states 1 1 1 1 / 0.25 0.25 0.25 1 / 100.9 15000 0 / 0.5 0 0 1 / 0 0 1 1",
        "project direction 0.5 -0.75 0.25",
        "project diffuse 1 1 1",
        "project ambient 0.25 0.25 0.25",
        "project fog 100.9 15000 0",
        "project ground 0.5 0 0",
        "project horizon 0 0 1",
    };
    EXPECT_EQ(engine.calls, expected);
}

// One tool goes from the box to the hemisphere and back, then to night and fog off, so each step
// starts from the state the one before it left.
TEST_F(Environment, TheRefreshShowsTheSkyBoxOrTheHemisphereAndTheFogAsStored) {
    tool.InitDialog();
    const EnvironmentPresenter::View& box = tool.GetView();
    EXPECT_TRUE(box.skyBox);
    EXPECT_TRUE(box.sideEnabled);
    EXPECT_EQ(box.sides, (std::vector<std::wstring>{L"Front", L"Back", L"Right", L"Left", L"Top", L"Bottom"}));
    EXPECT_EQ(box.sideSelection, 0);
    EXPECT_EQ(box.path, L"Skies\\Front.dds");
    EXPECT_EQ(box.light, (std::array<std::wstring, 3>{L"0.50", L"-0.75", L"0.25"}));
    EXPECT_FALSE(box.night);
    EXPECT_TRUE(box.fogControlsEnabled);
    // Distances are cut to whole numbers, not rounded: 100.9 shows as 100 and 7999.99 as 7999.
    EXPECT_EQ(box.fogDistances, (std::array<std::wstring, 4>{L"100", L"15000", L"200", L"7999"}));
    // 0.5 x 255 is 127.5, truncated to 127.
    EXPECT_EQ(box.fogSwatches[0], (SwatchColour{127, 0, 0}));
    const std::vector<std::pair<std::wstring, bool>> boxMeshes{
        {L"Sky Top", true},    {L"Sky Side 1", true}, {L"Sky Side 2", true}, {L"Sky Side 3", true},
        {L"Sky Side 4", true}, {L"Sky Side 5", true}, {L"Sky", false}};
    // Six meshes make up the box and "Sky" is the hemisphere, so the two groups are switched
    // opposite ways.
    EXPECT_EQ(engine.visibility, boxMeshes);

    // Drops the calls made for the box, so the loop below judges only what the switch to the
    // hemisphere sent.
    engine.visibility.clear();
    tool.OnHemisphere();
    const EnvironmentPresenter::View& dome = tool.GetView();
    EXPECT_EQ(record.skyMode, 1);
    EXPECT_EQ(tool.CurrentSlot(), 6);
    EXPECT_FALSE(dome.sideEnabled);
    EXPECT_TRUE(dome.sides.empty());
    EXPECT_EQ(dome.path, L"Skies\\Dome.dds");
    for (const auto& [name, visible] : engine.visibility) EXPECT_EQ(visible, name == L"Sky") << sys::os::WideToUtf8(name);
    tool.OnSkyBox();
    EXPECT_EQ(tool.CurrentSlot(), 0);
    EXPECT_EQ(tool.GetView().sideSelection, 0);

    // Night from 1800; fog off empties and disables the distances and leaves plain swatches.
    tool.OnNight(true);
    // Ticking night overwrites the 600 from SetUp with the threshold itself.
    EXPECT_EQ(record.time, 1800);
    EXPECT_TRUE(tool.GetView().night);
    tool.OnFogEnabled(false);
    EXPECT_FALSE(tool.GetView().fogControlsEnabled);
    EXPECT_EQ(tool.GetView().fogDistances, (std::array<std::wstring, 4>{}));
    EXPECT_FALSE(tool.GetView().fogSwatches[0].has_value());
    EXPECT_FALSE(tool.GetView().fogSwatches[1].has_value());
}

// A negative delta raises the value and a positive one lowers it, by 0.01 for the light and by 1
// for the distances. The step starts from the shown text: 100.9 shows as 100, so one step up gives
// 101, not 101.9.
TEST_F(Environment, SpinsStepTheShownValueAndTypedValuesAreStoredAsShown) {
    tool.InitDialog();
    const struct {
        Field field;
        int delta;
        const wchar_t* shown;
        float stored;
    } kCases[] = {
        {Field::LightX, -1, L"0.51", 0.51f},  {Field::LightX, 1, L"0.50", 0.50f},
        {Field::LightX, 1, L"0.49", 0.49f},   {Field::GroundStart, -1, L"101", 101.0f},
        {Field::HorizonEnd, 1, L"7998", 7998.0f},
    };
    for (const auto& c : kCases) {
        // StepField returns the new text and OnFieldText stores it, so the LightX cases build on
        // each other: 0.50 to 0.51, back to 0.50, then 0.49.
        const std::wstring shown = tool.StepField(c.field, c.delta);
        EXPECT_EQ(shown, c.shown);
        tool.OnFieldText(c.field, shown);
    }
    EXPECT_FLOAT_EQ(record.lightDirection[0], 0.49f);
    EXPECT_FLOAT_EQ(record.fogStart, 101.0f);
    EXPECT_FLOAT_EQ(record.horizonFogEnd, 7998.0f);
    // Each stored value was applied.
    EXPECT_EQ(engine.calls.back(), "project horizon 0 0 1");
    // Reading stops at the first character that cannot belong to the number; the tail is ignored
    // and the entry is not refused.
    tool.OnFieldText(Field::GroundEnd, L"1234.5xyz");
    EXPECT_FLOAT_EQ(record.fogEnd, 1234.5f);
    // While refreshing, nothing is stored.
    {
        // Marks a refresh as running until the closing brace. Without this guard, filling the
        // fields from the record would come back as edits.
        DialogRefreshScope refreshing;
        tool.OnFieldText(Field::GroundEnd, L"5");
    }
    EXPECT_FLOAT_EQ(record.fogEnd, 1234.5f);
}

// X is the only component that is not zero here, so taking it to 0 would leave a vector without a
// direction.
TEST_F(Environment, ALightVectorOfZeroIsRefusedAndTheOldOneKept) {
    record.lightDirection[0] = 0.01f;
    record.lightDirection[1] = 0.0f;
    record.lightDirection[2] = 0.0f;
    tool.InitDialog();
    // Taken after the refresh. Both refused edits must leave the count unchanged, which shows that
    // a refusal applies nothing.
    const std::size_t applied = engine.calls.size();
    tool.OnFieldText(Field::LightX, tool.StepField(Field::LightX, 1));  // 0.01 down to 0.00
    EXPECT_FLOAT_EQ(record.lightDirection[0], 0.01f);
    // The view goes back to the stored value, so the refused 0.00 does not stay on show.
    EXPECT_EQ(tool.GetView().light[0], L"0.01");
    tool.OnFieldText(Field::LightX, L"0");
    EXPECT_FLOAT_EQ(record.lightDirection[0], 0.01f);
    EXPECT_EQ(engine.calls.size(), applied);
    tool.OnFieldText(Field::LightY, L"-1");  // not zero any more
    EXPECT_FLOAT_EQ(record.lightDirection[1], -1.0f);
}

TEST_F(Environment, ColoursComeFromTheColourDialog) {
    tool.InitDialog();
    // The sink plays the colour dialog and answers the next swatch click from this queue.
    sink.colourAnswers.push_back(sys::os::Colour{255, 0, 0});
    tool.OnSwatch(EnvironmentPresenter::Swatch::Diffuse);
    EXPECT_FLOAT_EQ(record.lightColour[0], 1.0f);
    EXPECT_FLOAT_EQ(record.lightColour[1], 0.0f);
    EXPECT_EQ(tool.GetView().lightSwatches[0], (SwatchColour{255, 0, 0}));
    // The first call in the whole log is already red, so InitDialog itself sent no setters.
    EXPECT_EQ(engine.calls.front(), "sun 1 0 0 1 at -500 750 -250 along 0.5 -0.75 0.25");
    // Cancelled: no change, but still applied.
    engine.calls.clear();
    sink.colourAnswers.push_back(std::nullopt);
    tool.OnSwatch(EnvironmentPresenter::Swatch::HorizonFog);
    EXPECT_FLOAT_EQ(record.colour2[2], 1.0f);
    // Eight calls are one full apply: the sun, the render state and six project setters.
    EXPECT_EQ(engine.calls.size(), 8u);
}

TEST_F(Environment, ANewFileReloadsTheSlotsTextureInPlace) {
    tool.InitDialog();
    // The first refresh with a scene draws every slot's picture, once.
    ASSERT_EQ(engine.previews.size(), 7u);
    EXPECT_EQ(engine.previews[1], (EnvironmentSpy::Preview{1, L"Skies\\Back.dds", 0}));
    EXPECT_EQ(engine.previews[6], (EnvironmentSpy::Preview{6, L"Skies\\Dome.dds", 0}));
    tool.InitDialog();
    EXPECT_EQ(engine.previews.size(), 7u);
    // Makes slot 1, the back side, the one that the next replacement works on.
    tool.OnSideChoice(1);
    tool.ReplaceSkyTexture(L"Skies\\Night Back.dds");
    ASSERT_EQ(engine.previews.size(), 8u);
    EXPECT_EQ(engine.previews[7], (EnvironmentSpy::Preview{1, L"Skies\\Night Back.dds", 0}));
    ASSERT_EQ(engine.reloads.size(), 1u);
    // The engine finds the texture by its old name, so the presenter must still know that name
    // when it asks for the new file.
    EXPECT_EQ(engine.reloads[0], (EnvironmentSpy::Reload{L"Skies\\Back.dds", L"Skies\\Night Back.dds", 0}));
    // The record and the remembered path both move on to the new file; the remembered one serves
    // as the old name at the next reload.
    EXPECT_EQ(EnvironmentPresenter::SlotPath(record, 1), L"Skies\\Night Back.dds");
    EXPECT_EQ(tool.RememberedPath(1), L"Skies\\Night Back.dds");
    EXPECT_EQ(tool.GetView().path, L"Skies\\Night Back.dds");
    // No engine texture of the slot's name: nothing changes.
    engine.missing.push_back(L"Skies\\Night Back.dds");
    tool.ReplaceSkyTexture(L"Skies\\Other.dds");
    EXPECT_EQ(EnvironmentPresenter::SlotPath(record, 1), L"Skies\\Night Back.dds");
    EXPECT_EQ(engine.previews.size(), 8u);
    // A chosen file over 255 characters is refused with a message.
    sink.fileAnswers.push_back(L"/elsewhere/" + std::wstring(300, L'a') + L".dds");
    // The chosen path has 11 + 300 + 4 = 315 characters.
    tool.OnChooseFile();
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, EnvironmentPresenter::kPathTooLong);
    EXPECT_EQ(sink.fileRequests[0].filterPattern, L"*.bmp;*.tga;*.dds");
}

TEST_F(Environment, AnOpenedSceneReloadsOnlyTheSlotsWhoseFileChanged) {
    tool.InitDialog();
    // Writing the record directly leaves the tool's remembered paths behind, just as a newly
    // opened scene does; SyncSkyTextures finds the changed slots by comparing the two.
    EnvironmentPresenter::SetSlotPath(record, 1, L"Skies\\Sunset Back.dds");
    EnvironmentPresenter::SetSlotPath(record, 4, L"SKIES\\TOP.DDS");  // same file, other case
    engine.previews.clear();
    tool.SyncSkyTextures();
    EXPECT_EQ(engine.previews, (std::vector<EnvironmentSpy::Preview>{{1, L"Skies\\Sunset Back.dds", 0}}));
    ASSERT_EQ(engine.reloads.size(), 1u);
    EXPECT_EQ(engine.reloads[0], (EnvironmentSpy::Reload{L"Skies\\Back.dds", L"Skies\\Sunset Back.dds", 0}));
    EXPECT_EQ(tool.RememberedPath(1), L"Skies\\Sunset Back.dds");
    // The side on show is still slot 0, so reloading slot 1 leaves the displayed path alone.
    EXPECT_EQ(tool.GetView().path, L"Skies\\Front.dds");
}

TEST_F(Environment, EmbeddedSkyImagesReloadTheirSlotsInOrderUntilATextureIsMissing) {
    tool.InitDialog();
    // Each image has a length of its own, 10 to 15 bytes, so the logged byte count tells which
    // image went to which slot.
    const std::vector<std::uint8_t> bytes[6] = {std::vector<std::uint8_t>(10), std::vector<std::uint8_t>(11),
                                                std::vector<std::uint8_t>(12), std::vector<std::uint8_t>(13),
                                                std::vector<std::uint8_t>(14), std::vector<std::uint8_t>(15)};
    Zelta::EnvironmentLoad load;
    load.skyMode = 0;
    for (const auto& b : bytes) load.skyFiles.emplace_back(b);
    // The names are not in slot order: entry 0 belongs to the hemisphere, slot 6, and entries 2 to
    // 7 to the box slots 0 to 5. "Old L" in entry 5 is therefore slot 3.
    const wchar_t* old[8] = {L"Old Dome", L"", L"Old F", L"Old B", L"Old R", L"Old L", L"Old T", L"Old Bt"};
    for (int i = 0; i < 8; ++i) load.slotNames[static_cast<std::size_t>(i)] = old[i];
    engine.missing.push_back(L"Old L");
    engine.previews.clear();
    // The result is 1 even though the run stops early. Slots 0, 1 and 2 are reloaded, slot 3 is
    // tried and refused, and the top and bottom are not tried at all.
    EXPECT_EQ(tool.LoadSkyTexturesFromData(&load), 1);
    // Pictures from the embedded bytes, for the slots reloaded.
    ASSERT_EQ(engine.previews.size(), 3u);
    EXPECT_EQ(engine.previews[2], (EnvironmentSpy::Preview{2, L"Skies\\Right.dds", 12}));
    ASSERT_EQ(engine.reloads.size(), 4u);
    EXPECT_EQ(engine.reloads[0], (EnvironmentSpy::Reload{L"Old F", L"Skies\\Front.dds", 10}));
    EXPECT_EQ(engine.reloads[2], (EnvironmentSpy::Reload{L"Old R", L"Skies\\Right.dds", 12}));
    EXPECT_EQ(tool.RememberedPath(2), L"Skies\\Right.dds");
    // The current slot is left where the run stopped.
    EXPECT_EQ(tool.CurrentSlot(), 3);
    // A hemisphere takes the first image for slot 6 only.
    engine.reloads.clear();
    load.skyMode = 1;
    EXPECT_EQ(tool.LoadSkyTexturesFromData(&load), 1);
    ASSERT_EQ(engine.reloads.size(), 1u);
    EXPECT_EQ(engine.reloads[0], (EnvironmentSpy::Reload{L"Old Dome", L"Skies\\Dome.dds", 10}));
}

// The scene stays in the table and only its record is gone, so these entry points have to check
// for a null environment before touching the engine.
TEST_F(Environment, WithoutAnEnvironmentNothingHappens) {
    scene.environment = nullptr;
    tool.InitDialog();
    tool.OnHemisphere();
    tool.ApplyEnvironment();
    tool.SyncSkyTextures();
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_TRUE(engine.visibility.empty());
}

}  // namespace
