// Material files: the current material saved with the textures it uses, and loaded into the first
// scene as a new, current material with its engine material.
#include "engine/project/MaterialFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/material/MaterialManager.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/LibraryFile.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "sys/os/BinaryWriter.h"
#include "tests/engine/project/ExchangeFileFixture.h"

namespace Zelta::testing {
namespace {

using Indices = std::array<std::int32_t, 4>;
using scenery::StandInMaterial;

// Where a file of no preview image and one texture keeps its parts.
constexpr std::size_t kImageLengthAt = 4 + 512 + 2048 + 4;
// The first 4 bytes are the version number, which stands before the library header. The offsets
// hold only while the header has no image, because an image would push everything after it back by
// its length.
constexpr std::size_t kTextureCountAt = 4 + kLibraryHeaderFixedSize;
constexpr std::size_t kFirstEntryAt = kTextureCountAt + 4;
// Each texture entry is followed by a 32-bit length and that many embedded bytes. This is the
// length of the first entry.
constexpr std::size_t kFirstLengthAt = kFirstEntryAt + SceneTexture::kStoredSize;

// The three textures are made with different dimensions, so the bytes embedded in a file tell
// which texture they came from. There is deliberately no c.dds: tests name c.tga as a texture
// without a file.
class MaterialFileTest : public ExchangeFileTest {
protected:
    void SetUp() override {
        ExchangeFileTest::SetUp();
        Write("Textures/a.dds", MakeDds(2, 2));
        Write("Textures/b.dds", MakeDds(4, 4));
        Write("Textures/d.dds", MakeDds(8, 8));
    }

    // Returns the index of the new texture, which is what a material's texture slots hold. The
    // scale of 0.5 is a mark that the save test looks for in the written entry.
    static std::int32_t AddTexture(SceneRecord& to, const std::wstring& path, std::int32_t custom = 1) {
        auto* texture = new SceneTexture();
        texture->m_Path = path;
        texture->m_Custom = custom;
        texture->m_ScaleU = 0.5f;
        to.textures.push_back(texture);
        return static_cast<std::int32_t>(to.textures.size()) - 1;
    }
    // A material appended to the scene and made current.
    static MaterialDescriptionRecord& AddMaterial(SceneRecord& to, const std::wstring& name, Indices textures) {
        // Kind, colour and a reserved word get values of their own, so that a save or load that
        // loses one of them can be noticed, by a direct check or by comparing the bytes of two
        // files.
        auto* material = new MaterialDescriptionRecord();
        material->m_Name = name;
        material->m_Textures = textures;
        material->m_Kind = 11;
        material->m_Colours[1] = {0.25f, 0.5f, 0.75f, 1.0f};
        material->m_Reserved[3] = 9;
        to.materials.push_back(material);
        to.currentMaterial = static_cast<std::int32_t>(to.materials.size()) - 1;
        return *material;
    }
    static MaterialFile Decoded(const std::vector<std::uint8_t>& bytes) {
        MaterialFile file;
        // EXPECT does not stop the test, so after a failed decode the caller goes on with whatever
        // was put in the file object. The checks on its contents then fail too.
        EXPECT_TRUE(DecodeMaterialFile(bytes, file));
        return file;
    }
    // What a load may change, to show that a failed one changed nothing.
    struct Snapshot {
        // Textures are compared by path and materials by name, in order, next to the current
        // index. The counts of the engine's material manager are included because a load also
        // creates engine objects, and those must not stay behind when it fails.
        std::vector<std::wstring> textures, materials;
        std::int32_t current = 0;
        std::int32_t engineTextures = 0, engineMaterials = 0;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take() const {
        Snapshot s;
        for (const SceneTexture* t : scene->textures) s.textures.push_back(t->m_Path);
        for (const MaterialDescriptionRecord* m : scene->materials) s.materials.push_back(m->m_Name);
        s.current = scene->currentMaterial;
        s.engineTextures = GetMaterialManager()->GetTextureCount();
        s.engineMaterials = GetMaterialManager()->GetMaterialCount();
        return s;
    }
    // The file of a material "Rock" over the given textures (paths, embedded bytes), written by
    // hand so that its indices are exactly those given.
    void WriteHandMade(const std::string& name, const std::vector<std::pair<std::wstring, std::string>>& textures,
                       Indices indices, const std::wstring& materialName = L"Rock") {
        // The parts go out in the order the decoder takes them: version, header, texture count,
        // each entry with its length and bytes, the material record, and 80 closing bytes. The
        // indices count within this file's own texture list, not within a scene, and may be out of
        // range on purpose.
        sys::os::BinaryWriter writer;
        writer.WriteF32(2.0f);
        WriteLibraryHeader(writer, ExportHeader{}, *files);
        writer.WriteI32(static_cast<std::int32_t>(textures.size()));
        for (const auto& [path, data] : textures) {
            SceneTexture entry;
            entry.m_Path = path;
            entry.Write(writer);
            writer.WriteI32(static_cast<std::int32_t>(data.size()));
            writer.WriteBytes(data.data(), data.size());
        }
        MaterialDescriptionRecord record;
        record.m_Name = materialName;
        record.m_Textures = indices;
        record.Write(writer);
        writer.WriteZeros(80);
        const std::vector<std::uint8_t>& bytes = writer.Bytes();
        Write(name, bytes);
    }
    // The two calls report success in opposite ways: a load gives 1 for success and 0 for failure,
    // while a save gives 0 for success and kLibraryFileFailed for failure.
    int Load(const std::string& name) { return project->LoadMaterialFile(Path(folder / name), nullptr); }
    int Save(const std::string& name) { return project->SaveMaterialFile(Path(folder / name)); }
};

TEST_F(MaterialFileTest, SaveWritesTheUsedTexturesInSceneOrderAndRenumbersTheIndices) {
    AddTexture(*scene, L"Textures\\a.dds");     // 0, embedded
    AddTexture(*scene, L"Textures\\b.dds");     // 1
    AddTexture(*scene, L"Textures\\c.tga", 0);  // 2, not custom: never embedded
    AddTexture(*scene, L"Textures\\d.tga");     // 3, only its ".dds" exists
    // This material uses texture 1 but is not the current one. In the first cases b.dds must stay
    // out of the file, which shows that the current material alone decides what is saved.
    AddMaterial(*scene, L"Other", {1, -1, -1, -1});
    MaterialDescriptionRecord& material = AddMaterial(*scene, L"Rock", {});
    // The pointer comes from a temporary vector, which lives until the end of the full statement,
    // so the string has copied the bytes before the vector goes away.
    const std::string a(reinterpret_cast<const char*>(MakeDds(2, 2).data()), MakeDds(2, 2).size());
    const std::string b(reinterpret_cast<const char*>(MakeDds(4, 4).data()), MakeDds(4, 4).size());
    const std::string d(reinterpret_cast<const char*>(MakeDds(8, 8).data()), MakeDds(8, 8).size());
    // Worked through for {3, 0, -1, 2}: the used textures 0, 2 and 3 become 0, 1 and 2 in the
    // file, so the slots turn into {2, 0, -1, 1}. For {9, 1, 1, -1} the scene has no texture 9, so
    // that slot becomes -1, while texture 1 is stored once and both its slots point to 0.
    const struct {
        const char* name;
        Indices indices;
        bool embed;
        std::vector<std::wstring> paths;
        std::vector<std::string> data;
        Indices written;
    } cases[] = {
        {"remapped in ascending order",
         {3, 0, -1, 2},
         true,
         {L"Textures\\a.dds", L"Textures\\c.tga", L"Textures\\d.tga"},
         {a, "", d},
         {2, 0, -1, 1}},
        {"embedding off",
         {3, 0, -1, 2},
         false,
         {L"Textures\\a.dds", L"Textures\\c.tga", L"Textures\\d.tga"},
         {"", "", ""},
         {2, 0, -1, 1}},
        {"no textures", {-1, -1, -1, -1}, true, {}, {}, {-1, -1, -1, -1}},
        {"an index the scene does not hold, a repeated one",
         {9, 1, 1, -1},
         true,
         {L"Textures\\b.dds"},
         {b},
         {-1, 0, 0, -1}},
    };
    g_ExportHeader.name[0] = u'M';
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second export option byte is the switch for embedding textures. With it off the
        // entries and the indices stay the same and the data of each texture is empty.
        g_ExportOptions.bytes[1] = c.embed ? 1 : 0;
        material.m_Textures = c.indices;
        ASSERT_EQ(Save("rock.cvnmtl"), 0);
        const std::vector<std::uint8_t> bytes = Bytes("rock.cvnmtl");
        const MaterialFile file = Decoded(bytes);
        EXPECT_EQ(bytes[4], 'M');
        ASSERT_EQ(file.textures.size(), c.paths.size());
        // The size is summed up from the parts, so an extra or a missing byte anywhere in the file
        // fails the comparison, even where no field is checked. A texture without data still costs
        // the 4 bytes of its length.
        std::size_t expectedSize = kTextureCountAt + 4 + MaterialDescriptionRecord::kStoredSize + 80;
        for (std::size_t i = 0; i < c.paths.size(); ++i) {
            EXPECT_EQ(file.textures[i].entry.m_Path, c.paths[i]);
            EXPECT_EQ(file.textures[i].entry.m_ScaleU, 0.5f);
            EXPECT_EQ(std::string(file.textures[i].data.begin(), file.textures[i].data.end()), c.data[i]);
            expectedSize += SceneTexture::kStoredSize + 4 + c.data[i].size();
        }
        EXPECT_EQ(file.material.m_Textures, c.written);
        EXPECT_EQ(file.material.m_Name, L"Rock");
        EXPECT_EQ(file.material.m_Colours[1], (Vec4{0.25f, 0.5f, 0.75f, 1.0f}));
        ASSERT_EQ(bytes.size(), expectedSize);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 80, bytes.end()), std::vector<std::uint8_t>(80, 0));
        // Written from a copy: the scene keeps its own indices.
        EXPECT_EQ(material.m_Textures, c.indices);
    }
}

TEST_F(MaterialFileTest, LoadMapsTexturesByPathAndAddsTheMaterialAsCurrent) {
    // The scene already holds a.dds in another letter case. The file's second texture must be
    // matched to it, so its embedded bytes "dropped" are not used and no new entry is made for it.
    AddTexture(*scene, L"TEXTURES\\A.DDS");
    AddMaterial(*scene, L"Stone", {0, -1, -1, -1});
    const std::vector<std::uint8_t> e = MakeDds(2, 4);
    WriteHandMade("rock.cvnmtl",
                  {{L"textures\\e.dds", std::string(e.begin(), e.end())},
                   {L"textures\\a.dds", "dropped"},
                   {L"Textures\\b.dds", ""}},
                  {0, 1, 2, -1});
    // All three repeat flags are set beforehand to show which ones a material load clears. The
    // check at the end expects the first two cleared and the third untouched.
    project->ConflictRepeat() = {1, 1, 1};
    const std::int32_t engineTextures = GetMaterialManager()->GetTextureCount();

    ASSERT_EQ(Load("rock.cvnmtl"), 1);
    ASSERT_EQ(scene->textures.size(), 3u);
    EXPECT_EQ(scene->textures[1]->m_Path, L"textures\\e.dds");
    EXPECT_EQ(scene->textures[2]->m_Path, L"Textures\\b.dds");
    EXPECT_EQ(GetMaterialManager()->GetTextureCount(), engineTextures + 2);
    EXPECT_NE(GetMaterialManager()->FindTexture(L"textures\\e.dds"), nullptr);
    EXPECT_NE(GetMaterialManager()->FindTexture(L"Textures\\b.dds"), nullptr);
    // The embedded texture's preview from its bytes, the other's from its file.
    ASSERT_EQ(previews.calls.size(), 2u);
    EXPECT_EQ(previews.calls[0].texture, scene->textures[1]);
    EXPECT_EQ(previews.calls[0].bytes, e);
    EXPECT_EQ(previews.calls[1].texture, scene->textures[2]);
    EXPECT_TRUE(previews.calls[1].bytes.empty());

    ASSERT_EQ(scene->materials.size(), 2u);
    EXPECT_EQ(scene->currentMaterial, 1);
    const MaterialDescriptionRecord& loaded = *scene->materials[1];
    EXPECT_EQ(loaded.m_Name, L"Rock");
    // The file's textures 0, 1 and 2 are e, a and b. In the scene a was there first at 0, then e
    // was added at 1 and b at 2, so {0, 1, 2, -1} turns into {1, 0, 2, -1}.
    EXPECT_EQ(loaded.m_Textures, (Indices{1, 0, 2, -1}));
    StandInMaterial* engine = MaterialNamed(L"Rock");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(loaded.m_Material, engine);
    // For the matched texture the engine material gets the path as the scene spells it, not as the
    // file does.
    EXPECT_EQ(engine->m_Textures,
              (std::vector<std::wstring>{L"textures\\e.dds", L"TEXTURES\\A.DDS", L"Textures\\b.dds"}));
    EXPECT_EQ(project->ConflictRepeat(), (std::array<std::uint8_t, 3>{0, 0, 1}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(MaterialFileTest, IndicesOutsideTheFilesListLoadAsNone) {
    // The file has one texture, so 0 is the only index that counts. 5 and -7 are far outside and 1
    // is just one past the end; each becomes -1 and the load still succeeds.
    WriteHandMade("rock.cvnmtl", {{L"Textures\\a.dds", ""}}, {0, 5, -7, 1});
    ASSERT_EQ(Load("rock.cvnmtl"), 1);
    EXPECT_EQ(scene->materials.back()->m_Textures, (Indices{0, -1, -1, -1}));
}

TEST_F(MaterialFileTest, AClashingNameTakesTheNextNumberOfTheSharedCounterWithoutADialog) {
    int asked = 0;
    struct Asker {
        int* count;
        int Ask(std::int32_t) { return ++*count; }
    } asker{&asked};
    // The conflict callback is the project's; a clash in a material load never calls it.
    Project::zeDescProject record;
    record.m_Name = L"Untitled";
    record.m_NameConflict = Project::zeNameConflictCallback::Make<&Asker::Ask>(&asker);
    // The assignment destroys the project held before. The scene pointer and the global scene
    // table must be taken again from the new project, or the lines below would work on the old
    // one.
    project = std::make_unique<Project::zeProject>(&record);
    project->AppendScene();
    scene = project->GetFirstScene();
    g_SceneTable = project->GetSceneTable();

    WriteHandMade("rock.cvnmtl", {}, {-1, -1, -1, -1});
    ASSERT_EQ(Load("rock.cvnmtl"), 1);
    ASSERT_EQ(Load("rock.cvnmtl"), 1);
    // Asking for the next number uses it up, so the number before it is the one the second load
    // took. The call itself takes used + 1, which is why the third load ends up with used + 2.
    const std::int32_t used = NextMeshRenameNumber() - 1;
    EXPECT_EQ(scene->materials[1]->m_Name, L"Rock " + std::to_wstring(used));
    // From the name as read, not from the last rename; any letter case clashes.
    scene->materials[0]->m_Name = L"ROCK";
    ASSERT_EQ(Load("rock.cvnmtl"), 1);
    EXPECT_EQ(scene->materials[2]->m_Name, L"Rock " + std::to_wstring(used + 2));
    // Both names of the answer record end up holding the name finally given, not the clashing one.
    EXPECT_EQ(g_NameConflictAnswers[1].newName, scene->materials[2]->m_Name);
    EXPECT_EQ(g_NameConflictAnswers[1].existingName, scene->materials[2]->m_Name);
    EXPECT_EQ(scene->currentMaterial, 2);
    EXPECT_EQ(asked, 0);

    // A name that fills its field is cut so that the number fits.
    const std::wstring full(MaterialDescriptionRecord::kNameUnits - 1, L'x');
    WriteHandMade("full.cvnmtl", {}, {-1, -1, -1, -1}, full);
    ASSERT_EQ(Load("full.cvnmtl"), 1);
    ASSERT_EQ(Load("full.cvnmtl"), 1);
    const std::wstring renamed = scene->materials.back()->m_Name;
    EXPECT_EQ(renamed.size(), MaterialDescriptionRecord::kNameUnits - 1);
    EXPECT_EQ(renamed, NumberedName(full, NextMeshRenameNumber() - 1, MaterialDescriptionRecord::kNameUnits));
}

TEST_F(MaterialFileTest, BadInputFailsTheLoadAndLeavesTheSceneAsItWas) {
    AddTexture(*scene, L"Textures\\a.dds");
    AddMaterial(*scene, L"Stone", {0, -1, -1, -1});
    // One texture with four embedded bytes gives a file that has every part the cases below
    // damage, and x.dds is new to the scene, so a load that went wrong halfway would leave it in
    // the texture list.
    WriteHandMade("good.cvnmtl", {{L"Textures\\x.dds", "abcd"}}, {0, -1, -1, -1});
    const std::vector<std::uint8_t> good = Bytes("good.cvnmtl");
    const std::size_t recordEnd = good.size() - 80;
    // Every cut before the end of the record fails the decoder; the reserved words are not read.
    for (std::size_t size = 0; size < good.size(); ++size) {
        MaterialFile file;
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(DecodeMaterialFile(cut, file), size >= recordEnd) << size;
    }

    // Each case overwrites one 32-bit value in the good file and then cuts it to the given size.
    // The last two write 4, the length that is already there, so that the cut is their only
    // damage.
    const struct {
        const char* name;
        std::size_t offset;
        std::int32_t value;
        std::size_t size;
    } cases[] = {
        {"negative preview length", kImageLengthAt, -1, good.size()},
        {"preview beyond the file", kImageLengthAt, 1 << 20, good.size()},
        {"negative texture count", kTextureCountAt, -1, good.size()},
        {"texture count beyond the file", kTextureCountAt, 1 << 30, good.size()},
        {"negative embedded length", kFirstLengthAt, -4, good.size()},
        {"embedded length beyond the file", kFirstLengthAt, 1 << 20, good.size()},
        {"cut inside the record", kFirstLengthAt, 4, recordEnd - 10},
        {"empty file", kFirstLengthAt, 4, 0},
    };
    const Snapshot before = Take();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the sink per case makes sure that the error expected at the end belongs to this
        // load and not to an earlier one.
        sink.Clear();
        std::vector<std::uint8_t> bad = good;
        PutI32(bad, c.offset, c.value);
        bad.resize(c.size);
        Write("bad.cvnmtl", bad);
        EXPECT_EQ(Load("bad.cvnmtl"), 0);
        EXPECT_EQ(Take(), before);
        EXPECT_TRUE(previews.calls.empty());
        EXPECT_FALSE(Errors().empty());
    }
    EXPECT_EQ(Load("missing.cvnmtl"), 0);
    EXPECT_EQ(Take(), before);
}

TEST_F(MaterialFileTest, SaveLoadSaveGivesTheSameBytes) {
    // The export switches and header are global, so both saves below use the same name,
    // description and preview image. Differences between the files can then come only from what
    // the load brought into the second project.
    g_ExportOptions.bytes[1] = 1;
    g_ExportHeader.name[0] = u'R';
    g_ExportHeader.description[0] = u'D';
    Write("Shots/rock.bmp", std::vector<std::uint8_t>{'B', 'M', 1, 2});
    g_ExportHeader.previewPath = L"Shots\\rock.bmp";
    AddTexture(*scene, L"Textures\\b.dds");
    AddTexture(*scene, L"Textures\\a.dds");
    AddTexture(*scene, L"Textures\\c.tga", 0);
    // The material uses all three textures, listed in the order 2, 0, 1. The second file matches
    // only if the load keeps the file's texture order as well as the slots pointing into it.
    AddMaterial(*scene, L"Rock", {2, 0, 1, -1});
    ASSERT_EQ(Save("first.cvnmtl"), 0);

    auto other = MakeProject(L"");
    ASSERT_EQ(other->GetSceneTable()->count, 1);
    ASSERT_EQ(other->LoadMaterialFile(Path(folder / "first.cvnmtl"), nullptr), 1);
    ASSERT_EQ(other->SaveMaterialFile(Path(folder / "second.cvnmtl")), 0);
    EXPECT_EQ(Bytes("second.cvnmtl"), Bytes("first.cvnmtl"));
}

TEST_F(MaterialFileTest, AFailedSaveLeavesThePreviousFileAndNoTemporaryFile) {
    AddTexture(*scene, L"Textures\\a.dds");
    MaterialDescriptionRecord& material = AddMaterial(*scene, L"Rock", {0, -1, -1, -1});
    g_ExportOptions.bytes[1] = 1;
    Write("kept.cvnmtl", std::vector<std::uint8_t>{'o', 'l', 'd'});
    Write("folder.cvnmtl/inside", std::vector<std::uint8_t>{'k'});
    // Taken after the fixture's files are in place. Comparing the whole listing after each failed
    // save finds a temporary file under any name, in any subfolder.
    const std::vector<std::filesystem::path> listing = Listing();
    const struct {
        const char* name;
        std::string target;
        std::int32_t current;
    } cases[] = {
        {"target is a folder that is not empty", "folder.cvnmtl", 0},
        {"target in a folder that does not exist", "nowhere/rock.cvnmtl", 0},
        {"no current material", "kept.cvnmtl", -1},
        {"current material beyond the list", "kept.cvnmtl", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene has one material, so 0 is valid and the save fails because of its target. With
        // -1 and 4 the target is fine and the save has to fail before the old file is replaced.
        scene->currentMaterial = c.current;
        EXPECT_EQ(static_cast<std::uint32_t>(Save(c.target)), kLibraryFileFailed);
        EXPECT_EQ(Listing(), listing);
        EXPECT_EQ(Bytes("kept.cvnmtl"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(Bytes("folder.cvnmtl/inside"), (std::vector<std::uint8_t>{'k'}));
        EXPECT_EQ(material.m_Textures, (Indices{0, -1, -1, -1}));
    }
}

}  // namespace
}  // namespace Zelta::testing
