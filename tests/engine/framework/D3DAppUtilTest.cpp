/*
 * Exercises the framework's free helper functions: error texts with their exit codes, format
 * names, the media file search, and the monitor and desktop queries. The tests set up global state
 * (window title, platform, recording desktop, working folder), call one helper and compare its
 * return value, its out parameters and what the error sink caught. The media tests build a real
 * folder tree on disk, because the search depends on both the executable's path and the working
 * folder. The fixtures put the shared state back, so the tests don't depend on their order.
 */
#include <filesystem>
#include <fstream>
#include <tuple>

#include "tests/engine/framework/FrameworkFixture.h"
#include "sys/os/Path.h"

namespace Zelta::testing {
namespace {

TEST_F(FrameworkTest, ErrorTextsAndExitCodes) {
    const struct {
        HRESULT code;
        std::int32_t exitCode;
        // The text the message has to begin with, or null where the code has no text and no
        // message may appear.
        const wchar_t* start;
    } cases[] = {
        {D3DAPPERR_NODIRECT3D, 2, L"Could not initialize Direct3D."},
        {D3DAPPERR_NOCOMPATIBLEDEVICES, 3, L"Could not find any compatible Direct3D devices."},
        {D3DAPPERR_MEDIANOTFOUND, 4, L"Could not find required media."},
        {D3DAPPERR_NONZEROREFCOUNT, 5, L"The D3D device has a non-zero reference count"},
        {D3DAPPERR_CREATINGDEVICE, 6, L"Failed creating the Direct3D device."},
        {D3DAPPERR_RESETTINGDEVICE, 7, L"Failed resetting the Direct3D device."},
        {D3DAPPERR_CREATINGDEVICEOBJECTS, 8, L"Failed creating Direct3D device objects."},
        {D3DAPPERR_RESETTINGDEVICEOBJECTS, 9, L"Failed resetting Direct3D device objects."},
        {D3DAPPERR_INCORRECTVERSION, 10, L"Incorrect version of Direct3D and/or D3DX."},
        {E_FAIL, 1, nullptr},
        {0x12345678, 1, nullptr},
    };
    // The title is set before the loop because the message box takes it as its caption.
    D3DAppSetWindowTitle(L"Zelta Designer");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitCode);
        // Cleared for each case, so that the size check below counts this call's messages alone.
        errors.Clear();
        D3DAppDisplayErrorMessage(c.code);
        // The exit code is checked before the branch on the text: E_FAIL and an unknown code show
        // nothing, yet both still record 1.
        EXPECT_EQ(D3DAppGetExitCode(), c.exitCode);
        if (!c.start) {
            EXPECT_TRUE(errors.messages.empty());
            continue;
        }
        ASSERT_EQ(errors.messages.size(), 1u);
        EXPECT_TRUE(errors.messages[0].text.starts_with(c.start));
        EXPECT_EQ(errors.messages[0].caption, L"Zelta Designer");
        EXPECT_EQ(errors.messages[0].icon, sys::os::MessageIcon::Error);
    }
    // With message boxes off the code is still recorded.
    errors.Clear();
    D3DAppSetShowMsgBoxOnError(false);
    D3DAppDisplayErrorMessage(D3DAPPERR_CREATINGDEVICE);
    // The last case in the loop left the exit code at 1, so a 6 can only come from this call.
    EXPECT_EQ(D3DAppGetExitCode(), 6);
    EXPECT_TRUE(errors.messages.empty());
}

// The flag asks for the D3DFMT_ prefix. A value without a name gives "Unknown format" whatever the
// flag says, while D3DFMT_UNKNOWN is a format with a name of its own, "UNKNOWN".
TEST(D3DAppFormatToString, Names) {
    EXPECT_STREQ(D3DAppFormatToString(D3DFMT_A8R8G8B8, false), L"A8R8G8B8");
    EXPECT_STREQ(D3DAppFormatToString(D3DFMT_A8R8G8B8, true), L"D3DFMT_A8R8G8B8");
    EXPECT_STREQ(D3DAppFormatToString(static_cast<D3DFORMAT>(1), false), L"Unknown format");
    EXPECT_STREQ(D3DAppFormatToString(D3DFMT_UNKNOWN, false), L"UNKNOWN");
    EXPECT_STREQ(D3DAppFormatToString(D3DFMT_DXT5, true), L"D3DFMT_DXT5");
    EXPECT_STREQ(D3DAppFormatToString(D3DFMT_D24X4S4, false), L"D24X4S4");
    EXPECT_STREQ(D3DAppFormatToString(D3DFMT_D32F_LOCKABLE, true), L"Unknown format");
}

// Gives the search two separate starting points under one temporary root: the executable's folder
// a/b/bin and the working folder run/x/y. Both lie three levels below the root, so a parent search
// from either one can reach it.
class MediaSearchTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root = std::filesystem::temp_directory_path() / ("zelta-media-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "a" / "b" / "bin");
        std::filesystem::create_directories(root / "run" / "x" / "y");
        // Saved before the change below, since TearDown has to return there.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root / "run" / "x" / "y");
        // Just the path is set; zelta.exe itself is never created.
        D3DAppGetPlatform().executablePath = sys::os::PathToWide(root / "a" / "b" / "bin" / "zelta.exe");
    }
    void TearDown() override {
        // The working folder lies inside the tree, so the process leaves it before the tree is
        // deleted.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
        FrameworkTest::TearDown();
    }
    void Touch(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before any search looks for it.
        std::ofstream(path) << "x";
    }

    std::filesystem::path root, previous;
};

TEST_F(MediaSearchTest, TypicalFoldersComeBeforeParentSearch) {
    // Two folders above the executable's folder, and also three above the working folder, where
    // only the parent search looks.
    Touch(root / "a" / "Effects" / "HDR" / "HDRLighting.fx");
    Touch(root / "Effects" / "HDR" / "HDRLighting.fx");
    std::wstring found;
    // Both files exist, so the result tells which step ran first. bin\..\.. is the folder a, which
    // makes the copy under a/Effects the winner.
    ASSERT_EQ(D3DAppFindMediaFile(&found, L"Effects\\HDR\\HDRLighting.fx"), S_OK);
    const std::wstring exeFolder = sys::os::PathToWide(root / "a" / "b" / "bin");
    // The folder steps stay in the result as "..\.."; the path is not normalised.
    EXPECT_EQ(found, exeFolder + L"\\..\\..\\Effects\\HDR\\HDRLighting.fx");
}

TEST_F(MediaSearchTest, ParentSearchAndMediaFolder) {
    Touch(root / "media" / "x.fx");
    std::wstring found;
    ASSERT_EQ(D3DAppFindMediaFile(&found, L"x.fx"), S_OK);
    // A hit from the parent search names the parent folder itself, without ".." steps, followed by
    // its media subfolder.
    EXPECT_EQ(found, sys::os::PathToWide(root) + L"\\media\\x.fx");
    Touch(root / "run" / "x" / "y" / "sub" / "y.fx");
    ASSERT_EQ(D3DAppFindMediaFile(&found, L"sub\\y.fx"), S_OK);
    // A file found relative to the working folder comes back just as it was asked for.
    EXPECT_EQ(found, L"sub\\y.fx");
}

TEST_F(MediaSearchTest, MissGivesTheBareLeaf) {
    // Filled beforehand to show that a miss overwrites the result too.
    std::wstring found = L"old";
    EXPECT_EQ(D3DAppFindMediaFile(&found, L"Effects\\HDR\\Missing.fx"), D3DAPPERR_MEDIANOTFOUND);
    EXPECT_EQ(found, L"Effects\\HDR\\Missing.fx");
    EXPECT_EQ(D3DAppFindMediaFile(nullptr, L"x"), E_INVALIDARG);
    // An over-long leaf is cut at the path limit, never probed past it.
    EXPECT_EQ(D3DAppFindMediaFile(&found, std::wstring(400, L'q')), D3DAPPERR_MEDIANOTFOUND);
    // The usual Windows limit of 260 characters includes the terminator, which leaves 259 of the
    // 400.
    EXPECT_EQ(found.size(), 259u);
}

TEST_F(FrameworkTest, MonitorFallBack) {
    // Without a window, "nearest" and "primary" both give the primary monitor's fixed handle;
    // MONITOR_DEFAULTTONULL gives 0.
    EXPECT_EQ(D3DAppMonitorFromWindow(nullptr, sys::window::MONITOR_DEFAULTTONEAREST), 0x12340042u);
    EXPECT_EQ(D3DAppMonitorFromWindow(nullptr, sys::window::MONITOR_DEFAULTTOPRIMARY), 0x12340042u);
    EXPECT_EQ(D3DAppMonitorFromWindow(nullptr, sys::window::MONITOR_DEFAULTTONULL), 0u);
    sys::window::MonitorInfo info;
    ASSERT_TRUE(D3DAppGetMonitorInfo(0x12340042, &info));
    EXPECT_TRUE(info.primary);
    EXPECT_EQ(info.monitor.right, 1920);
    EXPECT_FALSE(D3DAppGetMonitorInfo(0x1234, &info));
    EXPECT_FALSE(D3DAppGetMonitorInfo(0x12340042, nullptr));

    // A window that knows its monitor answers for it.
    auto view = MakeView();
    view->monitor = 77;
    view->monitorInfo.monitor = {0, 0, 2560, 1440};
    // D3DAppGetMonitorInfo receives just a handle, so the view is registered with the framework
    // before 77 is looked up.
    ASSERT_EQ(D3DAppInit(false, false, false), S_OK);
    ASSERT_EQ(D3DAppSetWindow(view, view, view), S_OK);
    EXPECT_EQ(D3DAppMonitorFromWindow(view.get(), sys::window::MONITOR_DEFAULTTONEAREST), 77u);
    ASSERT_TRUE(D3DAppGetMonitorInfo(77, &info));
    EXPECT_EQ(info.monitor.right, 2560);
}

// The primary monitor's rectangles come from the first display of the desktop, with the work area
// kept apart from the full area: a panel 32 high gives a work top of 32, while the monitor top
// stays 0.
TEST_F(FrameworkTest, PrimaryMonitorFallBackIsTheDisplayLayersScreen) {
    using sys::window::MonitorInfo;
    using sys::window::RecordingDesktopSystem;
    const struct {
        const char* what;
        std::vector<RecordingDesktopSystem::Display> displays;
        sys::gfx::Rect monitor, work;
    } cases[] = {
        {"no display: the fixed desktop", {}, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
        {"a panel along the top",
         {{{2560, 1440, 60, D3DFMT_X8R8G8B8}, {{0, 0, 2560, 1440}, {0, 32, 2560, 1440}, true}}},
         {0, 0, 2560, 1440},
         {0, 32, 2560, 1440}},
        {"two displays: the first is the primary",
         {{{1280, 1024, 60, D3DFMT_X8R8G8B8}, {{0, 0, 1280, 1024}, {48, 0, 1280, 1024}, true}},
          {{1920, 1080, 60, D3DFMT_X8R8G8B8}, {{1280, 0, 3200, 1080}, {1280, 0, 3200, 1080}, false}}},
         {0, 0, 1280, 1024},
         {48, 0, 1280, 1024}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaced between queries without a new start, so the answer has to follow the display
        // list as it stands at each call.
        desktop.displays = c.displays;
        MonitorInfo info;
        ASSERT_TRUE(
            D3DAppGetMonitorInfo(D3DAppMonitorFromWindow(nullptr, sys::window::MONITOR_DEFAULTTONEAREST), &info));
        EXPECT_EQ(std::tie(info.monitor.left, info.monitor.top, info.monitor.right, info.monitor.bottom),
                  std::tie(c.monitor.left, c.monitor.top, c.monitor.right, c.monitor.bottom));
        EXPECT_EQ(std::tie(info.work.left, info.work.top, info.work.right, info.work.bottom),
                  std::tie(c.work.left, c.work.top, c.work.right, c.work.bottom));
        EXPECT_TRUE(info.primary);
        // Other handles stay unknown.
        EXPECT_FALSE(D3DAppGetMonitorInfo(0x1234, &info));
    }
}

TEST_F(FrameworkTest, DesktopResolutionIsTheDisplaysCurrentMode) {
    ASSERT_EQ(D3DAppInit(false, false, false), S_OK);
    const struct {
        const char* what;
        std::vector<sys::window::RecordingDesktopSystem::Display> displays;
        std::uint32_t adapter;
        // The outputs start at 7, so a 7 afterwards means the call wrote nothing.
        std::uint32_t width, height;  // 7 x 7: left as they were
    } cases[] = {
        {"the display's desktop",
         {{{2560, 1440, 144, D3DFMT_X8R8G8B8}, {{0, 0, 2560, 1440}, {0, 0, 2560, 1440}, true}}},
         0,
         2560,
         1440},
        {"no display: the adapter's stand-in", {}, 0, 1920, 1080},
        {"an adapter that is not enumerated",
         {{{2560, 1440, 60, D3DFMT_X8R8G8B8}, {}}, {{1024, 768, 60, D3DFMT_X8R8G8B8}, {}}},
         1,
         7,
         7},
    };
    // The fixture's table holds one adapter, number 0. In the last case the desktop lists a second
    // display, yet adapter 1 is not enumerated and its 1024 x 768 is not reported. With no display
    // at all, the adapter's own 1920 x 1080 is used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.displays = c.displays;
        std::uint32_t width = 7, height = 7;
        D3DAppGetDesktopResolution(c.adapter, &width, &height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        std::uint32_t onlyHeight = 7;
        // Either output may be null; the other one is still written.
        D3DAppGetDesktopResolution(c.adapter, nullptr, &onlyHeight);
        EXPECT_EQ(onlyHeight, c.height);
    }
}

}  // namespace
}  // namespace Zelta::testing
