// Environment files: the first scene's environment saved with the textures of its sky, and loaded
// over it with the names of the slots the file does not carry kept, the environment pane told.
#include "engine/project/EnvironmentFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/project/EditorRecords.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/LibraryFile.h"
#include "engine/project/SceneRecord.h"
#include "sys/os/BinaryWriter.h"
#include "tests/engine/project/ExchangeFileFixture.h"

namespace Zelta::testing {
namespace {

using Names = std::array<std::wstring, 8>;

// Byte offsets into a saved file, which starts with a four-byte float version, followed by the
// library header, the environment record, the count of sky textures, a four-byte length and the
// bytes for each texture, and 80 closing bytes. The offsets assume that the header takes no more
// than its fixed size.
constexpr std::size_t kRecordAt = 4 + kLibraryHeaderFixedSize;
constexpr std::size_t kSkyCountAt = kRecordAt + EnvironmentRecord::kStoredSize;
constexpr std::size_t kFirstSkyLengthAt = kSkyCountAt + 4;

// The whole slot is zeroed first, so that no tail of a longer earlier name stays behind and shows
// up in a byte comparison. The length is not checked: the name has to fit the slot.
void SetSlot(EnvironmentRecord& environment, std::size_t slot, const std::wstring& name) {
    std::fill(std::begin(environment.textureSlots[slot]), std::end(environment.textureSlots[slot]), u'\0');
    for (std::size_t i = 0; i < name.size(); ++i) environment.textureSlots[slot][i] = static_cast<char16_t>(name[i]);
}
Names SlotNames(const EnvironmentRecord& environment) {
    Names names;
    for (std::size_t slot = 0; slot < names.size(); ++slot) names[slot] = environment.GetSlotName(slot);
    return names;
}
// The record as its own writer stores it. Comparing two images covers whatever the writer stores,
// the reserved bytes included, without naming the fields one by one.
std::vector<std::uint8_t> Image(const EnvironmentRecord& environment) {
    sys::os::BinaryWriter writer;
    environment.Write(writer);
    return writer.Take();
}

// What the environment pane was told, copied out of the call.
struct PaneRecorder {
    struct Call {
        std::int32_t skyMode;
        std::vector<std::string> skyFiles;
        Names names;
    };
    // Texture bytes become strings so that they compare directly with Content(). The returned 1 is
    // the same for every call, so a test judges the pane by the recorded calls alone.
    int OnLoad(const EnvironmentLoad* load) {
        Call call{load->skyMode, {}, load->slotNames};
        for (const auto& file : load->skyFiles) call.skyFiles.emplace_back(file.begin(), file.end());
        calls.push_back(call);
        return 1;
    }
    std::vector<Call> calls;
};

// Runs saves and loads against the fixture's first scene, with eight small sky files on disk and a
// recorder standing in for the environment pane.
class EnvironmentFileTest : public ExchangeFileTest {
protected:
    void SetUp() override {
        ExchangeFileTest::SetUp();
        // The callback holds the address of this test's own recorder, so it is registered anew for
        // each test.
        g_EnvironmentLoadCallback = zeCallback<const EnvironmentLoad*>::Make<&PaneRecorder::OnLoad>(&pane);
        for (int slot = 0; slot < 8; ++slot) WriteText("Skies/s" + std::to_string(slot) + ".tga", Content(slot));
    }
    // Each slot's content has its own length, from 4 bytes for slot 0 ("sky*") to 11 for slot 7,
    // so a texture stored under the wrong slot changes the bytes compared.
    static std::string Content(int slot) { return "sky" + std::string(static_cast<std::size_t>(slot + 1), '*'); }
    static std::wstring SkyName(int slot) { return L"Skies\\s" + std::to_wstring(slot) + L".tga"; }
    EnvironmentRecord& Environment() { return *scene->environment; }
    // An environment of its own colours and values with every slot named after a file that exists.
    void Fill(EnvironmentRecord& environment, std::int32_t skyMode) {
        // The values are chosen to be recognised after a load. The 0.5 and 2000 matter most: the
        // version 1.0 case expects other numbers in those two fields although the file holds
        // these.
        environment.skyMode = skyMode;
        environment.lightColour[0] = 0.2f;
        environment.lightColour[1] = 0.3f;
        environment.lightColour[2] = 0.4f;
        environment.fogEnabled = 1;
        environment.value296 = 0.5f;
        environment.time = 2000;
        // Reserved bytes are set too, to show that a save carries them along and does not write
        // zeros.
        environment.reserved0[7] = 7;
        environment.reserved304[100] = 3;
        for (int slot = 0; slot < 8; ++slot) SetSlot(environment, static_cast<std::size_t>(slot), SkyName(slot));
    }
    // Returns 1 on success and 0 on failure, the reverse of Save, where 0 is success.
    int Load(const std::string& name) { return project->LoadEnvironmentFile(Path(folder / name), nullptr); }
    int Save(const std::string& name) { return project->SaveEnvironmentFile(Path(folder / name)); }

    PaneRecorder pane;
};

// Saves under three settings and checks the decoded file as well as its exact size. A texture that
// cannot be embedded keeps its block, with length 0, so the number of blocks depends on the sky
// mode alone.
TEST_F(EnvironmentFileTest, SaveWritesTheRecordAndOneTextureBlockPerSkySlotOfItsMode) {
    const struct {
        const char* name;
        std::int32_t skyMode;
        bool embed;
        std::vector<int> slots;
    } cases[] = {
        {"cube", 0, true, {2, 3, 4, 5, 6, 7}},
        {"single sky", 5, true, {0}},
        {"embedding off", 0, false, {2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(Environment(), c.skyMode);
        // An empty slot and a slot whose file is missing write no bytes.
        SetSlot(Environment(), 3, L"");
        SetSlot(Environment(), 4, L"Skies\\gone.tga");
        // This option byte switches embedding. With it off the cube still writes six blocks, each
        // just a zero length.
        g_ExportOptions.bytes[1] = c.embed ? 1 : 0;
        const std::vector<std::uint8_t> before = Image(Environment());
        ASSERT_EQ(Save("sky.cvnenv"), 0);
        const std::vector<std::uint8_t> bytes = Bytes("sky.cvnenv");
        EnvironmentFile file;
        ASSERT_TRUE(DecodeEnvironmentFile(bytes, file));
        EXPECT_EQ(Image(file.record), before);
        ASSERT_EQ(file.skyFiles.size(), c.slots.size());
        // The fixed part: everything up to the count, the count itself and the 80 closing bytes.
        // The embedded cube adds six lengths (24 bytes) and the contents of slots 2, 5, 6 and 7 (6
        // + 9 + 10 + 11 = 36), so it ends at kSkyCountAt + 144.
        std::size_t size = kSkyCountAt + 4 + 80;
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            const int slot = c.slots[i];
            const std::string expected = c.embed && slot != 3 && slot != 4 ? Content(slot) : "";
            EXPECT_EQ(std::string(file.skyFiles[i].begin(), file.skyFiles[i].end()), expected) << slot;
            size += 4 + expected.size();
        }
        EXPECT_EQ(bytes.size(), size);
        // Saving must not alter the record, not even the names whose files were empty or missing.
        EXPECT_EQ(Image(Environment()), before);
    }
}

// Each case saves a filled record, resets the scene's record to other names and loads the file
// over it. Slot 1 comes from the file in both modes, though it is not among the cube's textures;
// the cube keeps just "k0", the single sky "k2" to "k7".
TEST_F(EnvironmentFileTest, LoadReplacesTheRecordKeepingTheSlotsTheFileDoesNotCarry) {
    const Names kept{L"k0", L"k1", L"k2", L"k3", L"k4", L"k5", L"k6", L"k7"};
    const struct {
        const char* name;
        std::int32_t skyMode;
        float version;
        std::vector<int> fileSlots;  // the slots whose names come from the file
        float value296;
        std::int32_t time;
    } cases[] = {
        {"single sky", 1, 2.0f, {0, 1}, 0.5f, 2000},
        {"cube", 0, 2.0f, {1, 2, 3, 4, 5, 6, 7}, 0.5f, 2000},
        {"version 1.0", 1, 1.0f, {0, 1}, 0.007f, 1200},
    };
    // The address is remembered to check that a load fills the existing record in place, so
    // pointers to it stay valid.
    EnvironmentRecord* const record = &Environment();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pane.calls.clear();
        Fill(Environment(), c.skyMode);
        g_ExportOptions.bytes[1] = 1;
        ASSERT_EQ(Save("sky.cvnenv"), 0);
        std::vector<std::uint8_t> bytes = Bytes("sky.cvnenv");
        // The version is the float in the first four bytes. Patching it turns a current file into
        // a version 1.0 one with the same contents, whose value296 and time must then load as
        // 0.007 and 1200, not the stored 0.5 and 2000.
        std::memcpy(bytes.data(), &c.version, 4);
        Write("sky.cvnenv", bytes);

        // Wiping the record makes sure that the values checked below come from the file and are
        // not left over from Fill.
        Environment() = EnvironmentRecord{};
        for (std::size_t slot = 0; slot < 8; ++slot) SetSlot(Environment(), slot, kept[slot]);
        ASSERT_EQ(Load("sky.cvnenv"), 1);
        ASSERT_EQ(scene->environment, record);
        Names expected = kept;
        for (int slot : c.fileSlots) expected[static_cast<std::size_t>(slot)] = SkyName(slot);
        EXPECT_EQ(SlotNames(Environment()), expected);
        EXPECT_EQ(project->GetLightColour(), (Vec4{0.2f, 0.3f, 0.4f, 1.0f}));
        EXPECT_EQ(Environment().fogEnabled, 1);
        EXPECT_EQ(Environment().reserved304[100], 3);
        EXPECT_EQ(Environment().value296, c.value296);
        EXPECT_EQ(Environment().time, c.time);

        // One load tells the pane once, with the merged names, not the ones stored in the file.
        ASSERT_EQ(pane.calls.size(), 1u);
        EXPECT_EQ(pane.calls[0].skyMode, c.skyMode);
        EXPECT_EQ(pane.calls[0].names, expected);
        const std::span<const std::size_t> slots = SkyTextureSlots(c.skyMode);
        ASSERT_EQ(pane.calls[0].skyFiles.size(), slots.size());
        for (std::size_t i = 0; i < slots.size(); ++i)
            EXPECT_EQ(pane.calls[0].skyFiles[i], Content(static_cast<int>(slots[i])));
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EnvironmentFileTest, BadInputFailsTheLoadAndLeavesTheRecordAsItWas) {
    Fill(Environment(), 1);
    g_ExportOptions.bytes[1] = 1;
    ASSERT_EQ(Save("good.cvnenv"), 0);
    const std::vector<std::uint8_t> good = Bytes("good.cvnenv");
    // The 80 closing bytes are optional to the decoder: a file cut anywhere inside them still
    // decodes, while one cut before the last texture byte does not.
    const std::size_t skyEnd = good.size() - 80;
    for (std::size_t size = 0; size < good.size(); ++size) {
        EnvironmentFile file;
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(DecodeEnvironmentFile(cut, file), size >= skyEnd) << size;
    }

    const std::int32_t length = static_cast<std::int32_t>(Content(0).size());
    const struct {
        const char* name;
        std::size_t offset;
        std::int32_t value;
        std::size_t size;
    } cases[] = {
        {"negative sky count", kSkyCountAt, -1, good.size()},
        {"six textures for a single sky", kSkyCountAt, 6, good.size()},
        {"no texture for a single sky", kSkyCountAt, 0, good.size()},
        {"negative embedded length", kFirstSkyLengthAt, -1, good.size()},
        {"embedded length beyond the file", kFirstSkyLengthAt, 1 << 20, good.size()},
        {"cut inside the record", kFirstSkyLengthAt, length, kSkyCountAt - 100},
        {"cut inside a texture", kFirstSkyLengthAt, length, kFirstSkyLengthAt + 6},
    };
    // The record now differs from the good file in its values and in slot 4, so even a partly
    // applied load would change its image.
    Environment() = EnvironmentRecord{};
    SetSlot(Environment(), 4, L"mine");
    const std::vector<std::uint8_t> before = Image(Environment());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the error expected below was reported by this load.
        sink.Clear();
        std::vector<std::uint8_t> bad = good;
        // The value is written before the cut, because in the cut cases the offset may lie past
        // the new end. Those cases write back the length already there, 4, so the cut alone does
        // the damage: "cut inside a texture" leaves 2 of the 4 bytes.
        PutI32(bad, c.offset, c.value);
        bad.resize(c.size);
        Write("bad.cvnenv", bad);
        EXPECT_EQ(Load("bad.cvnenv"), 0);
        EXPECT_EQ(Image(Environment()), before);
        EXPECT_TRUE(pane.calls.empty());
        EXPECT_FALSE(Errors().empty());
    }
    EXPECT_EQ(Load("missing.cvnenv"), 0);
    EXPECT_EQ(Image(Environment()), before);
}

// The slots a mode does not carry are empty here, as a new scene's are.
TEST_F(EnvironmentFileTest, SaveLoadSaveGivesTheSameBytes) {
    g_ExportOptions.bytes[1] = 1;
    g_ExportHeader.name[0] = u'E';
    for (const std::int32_t skyMode : {0, 1}) {
        SCOPED_TRACE(skyMode);
        Fill(Environment(), skyMode);
        // Mode 0 clears slot 0 and mode 1 clears slots 2 to 7. A load keeps the receiving scene's
        // names there, so names left in the first file would be missing from the second.
        for (std::size_t slot = skyMode == 0 ? 0 : 2; slot < (skyMode == 0 ? 1u : 8u); ++slot)
            SetSlot(Environment(), slot, L"");
        ASSERT_EQ(Save("first.cvnenv"), 0);
        // A second project has none of the first one's state, so what it saves has to come from
        // the file it loaded.
        auto other = MakeProject(L"");
        ASSERT_EQ(other->LoadEnvironmentFile(Path(folder / "first.cvnenv"), nullptr), 1);
        ASSERT_EQ(other->SaveEnvironmentFile(Path(folder / "second.cvnenv")), 0);
        EXPECT_EQ(Bytes("second.cvnenv"), Bytes("first.cvnenv"));
    }
}

TEST_F(EnvironmentFileTest, AFailedSaveLeavesThePreviousFileAndNoTemporaryFile) {
    Fill(Environment(), 0);
    g_ExportOptions.bytes[1] = 1;
    WriteText("kept.cvnenv", "old");
    WriteText("folder.cvnenv/inside", "k");
    // Taken after both files are written, so that a leftover temporary file or a created "nowhere"
    // folder would show as a difference.
    const std::vector<std::filesystem::path> listing = Listing();
    const std::vector<std::uint8_t> before = Image(Environment());
    // Two ways to fail: the target's name is already taken by a folder, or its parent folder does
    // not exist.
    for (const char* target : {"folder.cvnenv", "nowhere/sky.cvnenv"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(static_cast<std::uint32_t>(Save(target)), kLibraryFileFailed);
        EXPECT_EQ(Listing(), listing);
        EXPECT_EQ(Bytes("folder.cvnenv/inside"), (std::vector<std::uint8_t>{'k'}));
        EXPECT_EQ(Image(Environment()), before);
    }
    // A scene without an environment has nothing to save.
    delete scene->environment;
    // The pointer is nulled after the delete, so the save finds no environment and not a dangling
    // record.
    scene->environment = nullptr;
    EXPECT_EQ(static_cast<std::uint32_t>(Save("kept.cvnenv")), kLibraryFileFailed);
    // The failed save must leave the old content whole, neither emptied nor partly overwritten.
    EXPECT_EQ(Bytes("kept.cvnenv"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

}  // namespace
}  // namespace Zelta::testing
