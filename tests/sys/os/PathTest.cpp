#include <gtest/gtest.h>

#include "TempDir.h"
#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"

using namespace sys::os;
namespace fs = std::filesystem;

TEST(Path, StoredPathsResolveUnderTheStartFolderIgnoringCaseWhereNeeded) {
    TempDir dir;
    dir.Write("media/shaders/box.vsh", "x");
    dir.Write("Textures/BumpData/1.bum", "x");
    dir.Write("Textures/Rock.TGA", "x");
    fs::path previous = StartFolder();
    SetStartFolder(dir.Path());
    struct Case {
        const wchar_t* stored;
        const char* expected;
    };
    const Case cases[] = {
        {L"Media\\Shaders\\Box.VSH", "media/shaders/box.vsh"},
        {L"Textures\\BumpData\\1.bum", "Textures/BumpData/1.bum"},
        {L".\\textures\\rock.tga", "Textures/Rock.TGA"},
        {L"Textures/../Textures//Rock.tga", "Textures/Rock.TGA"},
        // Missing files keep the name as written from the first missing component on.
        {L"Textures\\New\\Rock.tga", "Textures/New/Rock.tga"},
        {L"Models\\Path.cvntrn", "Models/Path.cvntrn"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.stored), dir.Path() / c.expected) << PathToWide(c.stored);
    // An absolute path ignores the start folder.
    EXPECT_EQ(ResolvePath(PathToWide(dir.Path() / "TEXTURES" / "rock.tga"), "/elsewhere"),
              dir.Path() / "Textures" / "Rock.TGA");
    SetStartFolder(previous);
}

TEST(Path, NamesThatAreNotUtf8KeepTheirBytes) {
    // Two names that differ only in a byte that is not UTF-8, and one that is UTF-8 throughout.
    TempDir dir;
    dir.Write("Tex\xFF.tga", "ff");
    dir.Write("Tex\xFE.tga", "fe");
    dir.Write(
        "Stra\xC3\x9F"
        "e/Rock.TGA",
        "utf-8");
    // Each odd name as a wide string goes back to its own bytes.
    for (const char* name : {"Tex\xFF.tga", "Tex\xFE.tga", "a\xC3(\xE2\x82.x", "\xF0\x9F\x98\x80\x80.x"}) {
        SCOPED_TRACE(name);
        const std::wstring wide = PathToWide(fs::path(name));
        EXPECT_EQ(WideToPath(wide), fs::path(name));
        EXPECT_EQ(wide.find(L'\uFFFD'), std::wstring::npos);
    }
    struct Case {
        std::wstring asked;
        const char* expected;  // relative to the folder, as bytes
    };
    const Case cases[] = {
        // Each odd name finds its own file, also ignoring ASCII case, never the other.
        {PathToWide(fs::path("Tex\xFE.tga")), "Tex\xFE.tga"},
        {PathToWide(fs::path("TEX\xFF.TGA")), "Tex\xFF.tga"},
        // A replacement character is a character like any other: no odd name is it.
        {L"TEX\uFFFD.TGA", "TEX\xEF\xBF\xBD.TGA"},
        // UTF-8 names still match ignoring ASCII case.
        {L"STRA\u00DFE\\rock.tga",
         "Stra\xC3\x9F"
         "e/Rock.TGA"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.asked, dir.Path()), dir.Path() / c.expected) << c.expected;
}

TEST(Path, ExtensionHelpersWorkOnTheLastComponentOnly) {
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* dir;
        const wchar_t* ext;
        const wchar_t* replaced;  // extension ".dds"
    };
    const Case cases[] = {
        {L"Textures\\Rock.TGA", L"Rock.TGA", L"Textures\\", L".TGA", L"Textures\\Rock.dds"},
        {L"Menus\\a.xml", L"a.xml", L"Menus\\", L".xml", L"Menus\\a.dds"},
        {L"Models.x\\tree", L"tree", L"Models.x\\", L"", L"Models.x\\tree.dds"},
        {L"a.b/c.d\\e", L"e", L"a.b/c.d\\", L"", L"a.b/c.d\\e.dds"},
        {L"noext", L"noext", L"", L"", L"noext.dds"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(DirectoryPart(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtensionPart(c.path), c.ext) << c.path;
        EXPECT_EQ(ReplaceExtension(c.path, L".dds"), c.replaced) << c.path;
    }
    // Any length: no fixed path buffers.
    std::wstring deep;
    for (int i = 0; i < 200; ++i) deep += L"folder\\";
    deep += L"file.tga";
    EXPECT_EQ(ReplaceExtension(deep, L".dds").size(), deep.size());
    EXPECT_EQ(ToForwardSlashes(L"a\\b/c"), L"a/b/c");
    EXPECT_EQ(ToBackslashes(L"a\\b/c"), L"a\\b\\c");
}

TEST(Path, OnlyATargaFallsBackToItsDdsSibling) {
    struct Case {
        const wchar_t* path;
        const wchar_t* sibling;
        bool fallsBack;
    };
    const Case cases[] = {
        {L"Textures\\Grass.TGA", L"Textures\\Grass.dds", true},
        {L"x.DDS", L"x.DDS", false},  // already DDS: kept as written
        {L"a.b\\c", L"a.b\\c.dds", false},
        {L"Skies\\Red.bmp", L"Skies\\Red.dds", false},
        {L"old.tga.dds", L"old.tga.dds", false},
        {L"Textures.tga\\rock", L"Textures.tga\\rock.dds", false},  // a folder's name is no extension
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DdsSibling(c.path), c.sibling) << c.path;
        EXPECT_EQ(FallsBackToDds(c.path), c.fallsBack) << c.path;
    }
}

TEST(Path, DataFolderFromTheCommandLine) {
    TempDir dir;
    EXPECT_EQ(FindDataFolder({"-data:" + dir.Path().string()}), dir.Path());
    EXPECT_EQ(FindDataFolder({"--data", dir.Path().string()}), dir.Path());
    EXPECT_EQ(FindDataFolder({"--data=" + (dir.Path() / "missing").string()}), fs::path());
}

// A file dialog opens in a real folder, never a bare name the toolkit would read against the
// working folder: the last one used while it exists, else the named data folder (any case), else
// the start folder.
TEST(Path, FileDialogsOpenInTheLastOrTheDataFolder) {
    TempDir dir;
    fs::create_directories(dir.Path() / "Models");
    fs::create_directories(dir.Path() / "mesh lists");
    fs::create_directories(dir.Path() / "Mine");
    const fs::path previous = StartFolder();
    SetStartFolder(dir.Path());
    const std::wstring root = PathToWide(dir.Path());
    struct Case {
        std::wstring last;
        const wchar_t* data;
        std::wstring opens;
    } const cases[] = {
        {L"", L"Models", root + L"/Models"},
        {L"", L"Mesh Lists", root + L"/mesh lists"},
        {L"", L"Audio", root},
        {root + L"/Mine", L"Models", root + L"/Mine"},
        {root + L"/Gone", L"Models", root + L"/Models"},
    };
    for (const Case& c : cases) EXPECT_EQ(DialogFolder(c.last, c.data), c.opens) << c.data;
    EXPECT_EQ(ChosenFolder(root + L"/Mine/a.x"), root + L"/Mine");
    EXPECT_EQ(ChosenFolder(L"C:\\Textures\\b.tga"), L"C:\\Textures");
    EXPECT_EQ(ChosenFolder(L"a.x"), L"");
    SetStartFolder(previous);
}
