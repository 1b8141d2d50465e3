// The texture pane without a window: file names, the add item and its file dialog, several files
// at once with engine textures and thumbnails, the folder the next dialog opens in, the animated
// flag, and the default textures against the scene's texture limit.
#include <gtest/gtest.h>

#include <filesystem>

#include <optional>
#include <string>
#include <vector>

#include "editor/tools/TextureLibraryPresenter.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/SceneTexture.h"
#include "game/builder/SceneRecordBuilders.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/tools/MaterialToolFakes.h"

namespace {

// Stands in for the thumbnail maker and notes the path, not the pointer, so the list stays
// readable after the textures are deleted.
struct ThumbnailSpy {
    int Make(Zelta::SceneTexture* texture) {
        made.push_back(texture->m_Path);
        return 1;
    }
    std::vector<std::wstring> made;
};

// Points the global scene table and thumbnail callback at members of the fixture, so the
// presenter's static functions work on this scene too. TearDown has to undo both before the
// members go away.
class TextureLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        table.scenes[0] = &scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        Zelta::g_TexturePreviewCallbacks.fromFile =
            Zelta::zeCallback<Zelta::SceneTexture*>::Make<&ThumbnailSpy::Make>(&thumbnails);
        // This global outlives a case, so a folder left by an earlier one would otherwise show up
        // in the next dialog request.
        g_szLastTextureFolder.clear();
        tool.refreshToolDialogs = [this] { ++refreshes; };
    }
    void TearDown() override {
        Zelta::g_TexturePreviewCallbacks.fromFile = {};
        Zelta::g_SceneTable = nullptr;
        // The scene's list holds plain pointers, freed here. Clearing it afterwards makes a second
        // TearDown harmless, which the default texture case depends on because it calls TearDown
        // itself.
        for (Zelta::SceneTexture* texture : scene.textures) delete texture;
        scene.textures.clear();
    }
    // Adds textures directly, without the presenter, so they leave no entry in the thumbnail or
    // engine lists. The last one added becomes current, and paths are stored in lower case:
    // "Textures\Filler0.dds" is read back as "textures\filler0.dds".
    void Fill(int count) {
        for (int i = 0; i < count; ++i) AddSceneTexture(L"Textures\\Filler" + std::to_wstring(i) + L".dds", 0, L"");
    }
    std::vector<std::wstring> Paths() const {
        std::vector<std::wstring> paths;
        for (const Zelta::SceneTexture* texture : scene.textures) paths.push_back(texture->m_Path);
        return paths;
    }

    Zelta::SceneTable table;
    Zelta::SceneRecord scene;
    ThumbnailSpy thumbnails;
    material_test::EngineSpy engine;
    sys::os::RecordingErrorSink sink;
    // Declared after the sink it is given, so it is destroyed first.
    sys::os::ScopedErrorSink scopedSink{sink};
    TextureLibraryPresenter tool{engine};
    int refreshes = 0;
};

TEST(TextureLibraryNames, TheFileNameIsWhatFollowsTheLastSeparator) {
    const struct {
        const wchar_t* path;
        const wchar_t* name;
    } kCases[] = {
        {L"textures\\skies\\sky02.dds", L"sky02.dds"},
        {L"/home/user/pictures/a.tga", L"a.tga"},
        {L"mixed/dir\\b.png", L"b.png"},
        {L"a\\b/c.bmp", L"b/c.bmp"},  // a backslash wins over a later slash
        {L"plain.jpg", L"plain.jpg"},
        {L"folder\\", L""},
    };
    for (const auto& c : kCases) EXPECT_EQ(TextureLibraryPresenter::FileNameOf(c.path), c.name) << c.path;
}

TEST_F(TextureLibrary, AnEmptyListOffersOnlyTheAddItemAndItsChoiceAsksForFiles) {
    tool.InitDialog();
    EXPECT_EQ(tool.GetView().items, std::vector<std::wstring>{L"<Add Texture>"});
    EXPECT_FALSE(tool.GetView().animatedEnabled);
    EXPECT_FALSE(tool.GetView().animatedChecked);
    const std::wstring last = std::filesystem::temp_directory_path().wstring();
    g_szLastTextureFolder = last;
    // An empty answer plays the user cancelling the dialog.
    sink.filesAnswers.push_back(std::nullopt);
    // With no textures in the scene, index 0 is the add item.
    tool.OnTextureChoice(0);
    ASSERT_EQ(sink.fileRequests.size(), 1u);
    const sys::os::FileRequest& request = sink.fileRequests[0];
    EXPECT_EQ(request.title, L"Open Texture File");
    EXPECT_EQ(request.filterText, L"Texture Files (.bmp;.dds;.jpg;.png;.ppm;.tga)");
    EXPECT_EQ(request.filterPattern, L"*.bmp;*.dds;*.jpg;*.png;*.ppm;*.tga");
    EXPECT_EQ(request.folder, last);
    EXPECT_EQ(request.flags, sys::os::kFileMustExist | sys::os::kKeepWorkingFolder);
    // Cancelled: nothing changed, not even the folder.
    EXPECT_TRUE(scene.textures.empty());
    EXPECT_EQ(g_szLastTextureFolder, last);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(TextureLibrary, ThreeChosenFilesAppendInOrderEachWithItsEngineTextureAndThumbnail) {
    Fill(1);
    sink.filesAnswers.push_back(std::vector<std::wstring>{L"D:\\Art\\Bricks\\Red.tga", L"D:\\Art\\Bricks\\Grey.dds",
                                                          L"D:\\Art\\Bricks\\Moss.png"});
    tool.InitDialog();
    tool.OnTextureChoice(1);  // the add item after one texture
    const std::vector<std::wstring> expected{L"textures\\filler0.dds", L"d:\\art\\bricks\\red.tga",
                                             L"d:\\art\\bricks\\grey.dds", L"d:\\art\\bricks\\moss.png"};
    EXPECT_EQ(Paths(), expected);
    // The filler did not pass through the presenter, so the engine and thumbnail lists start at
    // the first chosen file.
    EXPECT_EQ(engine.textures, std::vector<std::wstring>(expected.begin() + 1, expected.end()));
    EXPECT_EQ(thumbnails.made, std::vector<std::wstring>(expected.begin() + 1, expected.end()));
    // The last file added ends up current: one filler and three files put it at index 3.
    EXPECT_EQ(scene.currentTexture, 3);
    EXPECT_EQ(tool.GetView().items,
              (std::vector<std::wstring>{L"filler0.dds", L"red.tga", L"grey.dds", L"moss.png", L"<Add Texture>"}));
    EXPECT_EQ(tool.GetView().selection, 3);
    EXPECT_EQ(refreshes, 1);
    // The dialog named the folder of the several files: cut at its last "\", the next dialog
    // opens in its parent.
    EXPECT_EQ(g_szLastTextureFolder, L"D:\\Art");
    // One file: its own folder.
    sink.filesAnswers.push_back(std::vector<std::wstring>{L"E:\\One\\Two.tga"});
    // The scene now has four textures, which moves the add item to index 4. The remembered folder
    // keeps its letter case, unlike the stored paths.
    tool.OnTextureChoice(4);
    EXPECT_EQ(g_szLastTextureFolder, L"E:\\One");
}

TEST_F(TextureLibrary, AnotherTextureBecomesCurrentAndItsAnimatedFlagIsShownAndStored) {
    Fill(3);
    scene.textures[1]->m_Animated = 1;
    tool.InitDialog();
    // The last of the three fillers is current, and its flag is clear although its neighbour's is
    // set.
    EXPECT_EQ(tool.GetView().selection, 2);
    EXPECT_TRUE(tool.GetView().animatedEnabled);
    EXPECT_FALSE(tool.GetView().animatedChecked);
    tool.OnTextureChoice(1);
    EXPECT_EQ(scene.currentTexture, 1);
    EXPECT_TRUE(tool.GetView().animatedChecked);
    tool.OnAnimated(false);
    EXPECT_EQ(scene.textures[1]->m_Animated, 0);
    EXPECT_FALSE(tool.GetView().animatedChecked);
    // Choosing an existing texture must not open the file dialog.
    EXPECT_TRUE(sink.fileRequests.empty());
}

TEST_F(TextureLibrary, APathOver255CharactersIsRefusedWithAMessage) {
    // 3 + 260 + 4 = 267 characters, over the limit. The valid file after it shows that a refusal
    // skips one file and does not end the batch.
    const std::wstring longPath = L"D:\\" + std::wstring(260, L'a') + L".tga";
    sink.filesAnswers.push_back(std::vector<std::wstring>{longPath, L"D:\\ok.tga"});
    tool.OnTextureChoice(0);
    EXPECT_EQ(Paths(), std::vector<std::wstring>{L"d:\\ok.tga"});
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, TextureLibraryPresenter::kPathTooLong);
}

TEST_F(TextureLibrary, DefaultTexturesStopAtTheScenesTextureLimit) {
    // An empty scene takes all twelve defaults. From 25 the first seven bring it to 32, and from
    // 30 the first two do; a scene that already has 31 gets none.
    const struct {
        int before;
        std::size_t added;
    } kCases[] = {{0, 12}, {25, 7}, {30, 2}, {31, 0}};
    for (const auto& c : kCases) {
        // Runs the fixture's own cycle again to give each row an empty scene. The thumbnail list
        // is not part of that cycle, so it is cleared separately.
        TearDown();
        SetUp();
        thumbnails.made.clear();
        Fill(c.before);
        TextureLibraryPresenter::AddDefaultTextures();
        ASSERT_EQ(scene.textures.size(), c.before + c.added) << c.before;
        for (std::size_t i = 0; i < c.added; ++i) {
            std::wstring expected = TextureLibraryPresenter::kDefaultTextures[i];
            // The defaults are written in mixed case but stored in lower case, so the expected
            // name is lowered before comparing.
            for (wchar_t& ch : expected) ch = static_cast<wchar_t>(std::towlower(ch));
            EXPECT_EQ(scene.textures[c.before + i]->m_Path, expected);
        }
        EXPECT_EQ(thumbnails.made.size(), c.added);
        // The defaults are added by a static function that has no access to this tool's engine:
        // thumbnails are made, engine textures are not.
        EXPECT_TRUE(engine.textures.empty());
    }
    EXPECT_EQ(std::wstring(TextureLibraryPresenter::kDefaultTextures[11]), L"Paths\\PathPieces\\GrassEnt.dds");
}

TEST_F(TextureLibrary, SceneThumbnailsAreMadeInListOrder) {
    // Filling makes no thumbnails, so the entries checked below come from LoadSceneThumbnails
    // alone.
    Fill(3);
    TextureLibraryPresenter::LoadSceneThumbnails(0);
    EXPECT_EQ(thumbnails.made, (std::vector<std::wstring>{L"textures\\filler0.dds", L"textures\\filler1.dds",
                                                          L"textures\\filler2.dds"}));
    // The table holds one scene, so index 5 must be ignored and the count stays at three.
    TextureLibraryPresenter::LoadSceneThumbnails(5);  // no such scene
    EXPECT_EQ(thumbnails.made.size(), 3u);
}

}  // namespace
