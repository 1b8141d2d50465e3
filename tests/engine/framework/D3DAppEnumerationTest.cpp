/*
 * These tests check what the framework learns about adapters and how it picks device settings from
 * that. The fixture's table stands for the machine: D3DAppInit reads it and builds the lists, so a
 * test changes the table before init, or destroys the state and runs init again. The match tests
 * then ask for settings against those lists, with each option ignored, preserved or taken as
 * closest. Two tests use the program's real GL path instead; they inject their own platform, put
 * an empty one back at the end and skip where there is no context.
 */
#include "engine/framework/D3DAppEnumeration.h"
#include "sys/gfx/GLGraphics.h"
#include "sys/window/Displays.h"
#include "tests/engine/framework/FrameworkFixture.h"

namespace Zelta::testing {
namespace {

class EnumerationTest : public FrameworkTest {
protected:
    // Uses EXPECT because an ASSERT cannot be used in a function that returns a value. Tests that
    // destroy the state call this again instead of keeping the old pointer.
    D3DAppEnumeration* Enumerate() {
        EXPECT_EQ(D3DAppInit(false, false, false), S_OK);
        return D3DAppGetEnumeration();
    }
};

TEST_F(EnumerationTest, ModesBelowTheMinimumAreLeftOut) {
    D3DAppEnumeration* e = Enumerate();
    ASSERT_EQ(e->GetAdapterInfoList().size(), 1u);
    const auto& modes = e->GetAdapterInfo(0)->displayModeList;
    const auto has = [&](std::uint32_t w, std::uint32_t h) {
        for (const auto& m : modes)
            if (m.Width == w && m.Height == h) return true;
        return false;
    };
    // The minimum itself is allowed, and falling one pixel short in either direction is enough to
    // drop a mode.
    EXPECT_TRUE(has(640, 480));
    EXPECT_FALSE(has(639, 480));
    EXPECT_FALSE(has(640, 479));
    // Sorted by width, height, format, refresh rate.
    for (std::int32_t i = 1; i < modes.GetSize(); ++i) {
        // Comparing neighbours is enough to prove the order of the whole list. The last comparison
        // uses <=, so two identical modes may stand side by side.
        const auto& a = modes[i - 1];
        const auto& b = modes[i];
        EXPECT_TRUE(a.Width < b.Width ||
                    (a.Width == b.Width &&
                     (a.Height < b.Height ||
                      (a.Height == b.Height &&
                       (a.Format < b.Format || (a.Format == b.Format && a.RefreshRate <= b.RefreshRate))))));
    }
}

TEST_F(EnumerationTest, UniqueDescriptions) {
    // "Card" and "card" count as the same name although their case differs. One clash gives the
    // ordinal to every adapter, so "Other" gets its (#2) too.
    table.adapters = {FakeAdapter("Card"), FakeAdapter("card"), FakeAdapter("Other")};
    D3DAppEnumeration* e = Enumerate();
    ASSERT_EQ(e->GetAdapterInfoList().size(), 3u);
    EXPECT_EQ(e->GetAdapterInfo(0)->szUniqueDescription, L"Card (#0)");
    EXPECT_EQ(e->GetAdapterInfo(1)->szUniqueDescription, L"card (#1)");
    EXPECT_EQ(e->GetAdapterInfo(2)->szUniqueDescription, L"Other (#2)");
    // A changed table has no effect on lists already built, so the state goes first and init
    // enumerates anew. With no clash left the names stay bare.
    D3DAppDestroyState();
    table.adapters = {FakeAdapter("Card"), FakeAdapter("Other")};
    e = Enumerate();
    EXPECT_EQ(e->GetAdapterInfo(0)->szUniqueDescription, L"Card");
}

TEST_F(EnumerationTest, OnlyNotAvailableTrialsDropTheKind) {
    const struct {
        HRESULT trial;
        bool kept;
    } cases[] = {{S_OK, true}, {D3DERR_OUTOFVIDEOMEMORY, true}, {E_FAIL, true}, {D3DERR_NOTAVAILABLE, false}};
    // Enumeration tries to create a device of each kind, and the table decides the result.
    // Failures such as lack of memory may pass, so they keep the kind; only D3DERR_NOTAVAILABLE
    // rules it out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trial);
        D3DAppDestroyState();
        table.adapters[0].devices[0].createResult = c.trial;
        D3DAppEnumeration* e = Enumerate();
        EXPECT_EQ(e->GetDeviceInfo(0, D3DDEVTYPE_HAL) != nullptr, c.kept);
        // An adapter without any device kind is dropped altogether.
        EXPECT_EQ(e->GetAdapterInfoList().size(), c.kept ? 1u : 0u);
    }
}

TEST_F(EnumerationTest, CombinationLists) {
    D3DAppEnumeration* e = Enumerate();
    // The arguments are adapter, device kind, display format, back buffer format and windowed. The
    // two combinations differ in back buffer format as well as in mode.
    const D3DAppDeviceCombo* windowed = e->GetDeviceCombo(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, true);
    const D3DAppDeviceCombo* fullScreen = e->GetDeviceCombo(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, false);
    ASSERT_NE(windowed, nullptr);
    ASSERT_NE(fullScreen, nullptr);
    for (std::uint32_t interval : {D3DPRESENT_INTERVAL_TWO, D3DPRESENT_INTERVAL_THREE, D3DPRESENT_INTERVAL_FOUR}) {
        EXPECT_FALSE(windowed->presentIntervalList.Contains(interval));
        EXPECT_TRUE(fullScreen->presentIntervalList.Contains(interval));
    }
    EXPECT_TRUE(windowed->presentIntervalList.Contains(D3DPRESENT_INTERVAL_IMMEDIATE));
    EXPECT_EQ(windowed->depthStencilFormatList.GetSize(), 4);  // D15S1 and D24X4S4 are not made
    // The types are none, 2 samples and 4 samples. Each of the 4 depth formats conflicts with 4
    // samples alone, which gives the 4 x 1 = 4 conflict entries checked below.
    EXPECT_EQ(windowed->multiSampleTypeList.GetSize(), 3);
    // The quality list runs parallel to the type list and holds level counts, so 2 means that
    // qualities 0 and 1 can be asked for.
    EXPECT_EQ(windowed->multiSampleQualityList[1], 2u);
    // Depth formats take 2 samples but not 4.
    EXPECT_EQ(windowed->DSMSConflictList.GetSize(), 4);
    EXPECT_EQ(windowed->pAdapterInfo, e->GetAdapterInfo(0));
    // A windowed device never runs on a display format other than the desktop's.
    EXPECT_EQ(e->GetDeviceCombo(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, true), nullptr);
    // The same formats exist in full screen, so it is the windowed flag alone that ruled them out
    // above.
    EXPECT_NE(e->GetDeviceCombo(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, false), nullptr);
    D3DFORMAT format = D3DFMT_UNKNOWN;
    EXPECT_EQ(D3DAppFindAdapterFormat(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, true, &format), S_OK);
    EXPECT_EQ(format, D3DFMT_X8R8G8B8);
    // A failed search still writes its output: format held X8R8G8B8 from the call before and now
    // holds the back buffer format that was passed in.
    EXPECT_EQ(D3DAppFindAdapterFormat(0, D3DDEVTYPE_REF, D3DFMT_A8R8G8B8, true, &format), E_FAIL);
    EXPECT_EQ(format, D3DFMT_A8R8G8B8);
}

TEST_F(EnumerationTest, CombinationsWithoutAMultisampleTypeAreDropped) {
    // Without its entry the format does not even support the "none" type, so no combination can be
    // built on it. The check on X8R8G8B8 shows that other formats are unaffected.
    table.adapters[0].multiSample.erase(D3DFMT_R5G6B5);
    D3DAppEnumeration* e = Enumerate();
    EXPECT_EQ(e->GetDeviceCombo(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, false), nullptr);
    EXPECT_NE(e->GetDeviceCombo(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, false), nullptr);
}

TEST(D3DAppGrowableArray, SetSize) {
    D3DAppGrowableArray<std::uint32_t> empty;
    EXPECT_EQ(empty.SetSize(0), S_OK);
    EXPECT_EQ(empty.GetCapacity(), 0);
    // Each case starts with one element and a capacity of 16. Zero frees the storage, 5 fits, and
    // 17 doubles 16 to 32. 40 is more than the doubled 32, so the capacity becomes exactly 40. A
    // negative size is refused and changes nothing.
    const struct {
        std::int32_t request;
        HRESULT result;
        std::int32_t capacity;
    } cases[] = {{0, S_OK, 0}, {5, S_OK, 16}, {17, S_OK, 32}, {40, S_OK, 40}, {-1, E_INVALIDARG, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        D3DAppGrowableArray<std::uint32_t> array;
        ASSERT_EQ(array.Add(7), S_OK);
        ASSERT_EQ(array.GetCapacity(), 16);
        EXPECT_EQ(array.SetSize(c.request), c.result);
        EXPECT_EQ(array.GetCapacity(), c.capacity);
        // At capacity 0 there is no element to read. In the other cases the first value must
        // survive, also when the storage has grown.
        if (c.capacity) {
            EXPECT_EQ(array[0], 7u);
        }
    }
    D3DAppGrowableArray<std::uint32_t> values;
    // Holds 0, 3, 6 up to 19 x 3 = 57, so 57 is at index 19 and 58 is missing. Twenty values
    // exceed the first capacity of 16, so Add has to grow the array on the way.
    for (std::uint32_t v = 0; v < 20; ++v) values.Add(v * 3);
    EXPECT_EQ(values.IndexOf(57), 19);
    EXPECT_EQ(values.IndexOf(58), -1);
    D3DAppGrowableArray<std::uint32_t> copy = values;
    EXPECT_EQ(copy.GetSize(), 20);
    EXPECT_TRUE(copy.Contains(30));
}

TEST(GLCapabilityModel, OneAdapterWithWhatTheDeviceTakes) {
    CapabilityTable table;
    if (!ProbeGLCapabilities(sys::window::HeadlessDisplays(), &table)) GTEST_SKIP() << "no GL 4.5 context";
    ASSERT_EQ(table.adapters.size(), 1u);
    TableGraphics graphics(table);
    AdapterIdentifier id;
    ASSERT_EQ(graphics.GetAdapterIdentifier(0, 0, &id), S_OK);
    EXPECT_GT(std::strlen(id.Description), 0u);
    DeviceCaps caps;
    EXPECT_EQ(graphics.GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), S_OK);
    EXPECT_EQ(graphics.GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(graphics.CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, true), S_OK);
    EXPECT_EQ(graphics.CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                         D3DFMT_D24S8),
              S_OK);
    std::uint32_t levels = 0;
    EXPECT_EQ(
        graphics.CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, true, D3DMULTISAMPLE_NONE, &levels),
        S_OK);
    // One level means that quality 0 is the only one for this type.
    EXPECT_EQ(levels, 1u);

    // Enumerated by the framework: one adapter, HAL only, the renderer as its description.
    D3DAppDestroyState();
    D3DAppPlatform platform;
    // The lambda refers to the local table and the platform points at the local desktop, so both
    // have to outlive the framework's use of them.
    platform.createGraphics = [&] { return static_cast<IGraphics*>(new TableGraphics(table)); };
    sys::window::RecordingDesktopSystem desktop;
    platform.desktop = &desktop;
    D3DAppSetPlatform(platform);
    ASSERT_EQ(D3DAppInit(false, false, false), S_OK);
    D3DAppEnumeration* e = D3DAppGetEnumeration();
    ASSERT_EQ(e->GetAdapterInfoList().size(), 1u);
    ASSERT_EQ(e->GetAdapterInfo(0)->deviceInfoList.size(), 1u);
    EXPECT_EQ(e->GetAdapterInfo(0)->deviceInfoList[0]->DeviceType, D3DDEVTYPE_HAL);
    // The description is cut to 100 characters, and a single adapter has no clash that would add
    // an ordinal.
    EXPECT_EQ(e->GetAdapterInfo(0)->szUniqueDescription, sys::os::Utf8ToWide(id.Description).substr(0, 100));
    EXPECT_NE(e->GetDeviceCombo(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, true), nullptr);
    // The state is destroyed while the table and desktop still exist, and the empty platform then
    // drops the pointers to them before they go out of scope.
    D3DAppDestroyState();
    D3DAppSetPlatform({});
}

TEST(D3DAppInit, TheProgramsOwnGraphicsObject) {
    sys::window::RecordingDesktopSystem desktop;
    D3DAppPlatform platform;
    platform.desktop = &desktop;  // nothing else injected
    D3DAppSetPlatform(platform);
    // The result is kept instead of asserted at once, because D3DAPPERR_NODIRECT3D only means that
    // this machine has no context. That branch cleans up itself, since GTEST_SKIP leaves the test.
    const HRESULT hr = D3DAppInit(false, false, false);
    if (hr == D3DAPPERR_NODIRECT3D) {
        D3DAppDestroyState();
        D3DAppSetPlatform({});
        GTEST_SKIP() << "no GL 4.5 context";
    }
    ASSERT_EQ(hr, S_OK);
    IGraphics* d3d = D3DAppGetD3D();
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->GetAdapterCount(), 1u);
    DisplayMode desktopMode;
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &desktopMode), S_OK);
    EXPECT_GT(desktopMode.Width, 0u);
    EXPECT_NE(D3DAppGetEnumeration()->GetDeviceInfo(0, D3DDEVTYPE_HAL), nullptr);
    D3DAppDestroyState();
    D3DAppSetPlatform({});
}

class MatchTest : public FrameworkTest {
protected:
    // The base SetUp comes first, as it prepares the fakes that D3DAppInit enumerates.
    void SetUp() override {
        FrameworkTest::SetUp();
        ASSERT_EQ(D3DAppInit(false, false, false), S_OK);
    }
};

TEST_F(MatchTest, AllIgnoredGivesTheDefaults) {
    D3DAppDeviceSettings out;
    // With neither input nor options nothing limits the choice, so these values are the
    // framework's own preferences. The refresh rate stays 0 because the result is windowed.
    ASSERT_EQ(D3DAppFindValidDeviceSettings(&out, nullptr, nullptr), S_OK);
    EXPECT_TRUE(out.pp.Windowed);
    EXPECT_EQ(out.pp.BackBufferWidth, 640u);
    EXPECT_EQ(out.pp.BackBufferHeight, 480u);
    EXPECT_EQ(out.pp.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(out.AdapterFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(out.pp.BackBufferCount, 2u);
    EXPECT_TRUE(out.pp.EnableAutoDepthStencil);
    EXPECT_EQ(out.pp.AutoDepthStencilFormat, D3DFMT_D32);
    EXPECT_EQ(out.pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(out.pp.PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
    EXPECT_EQ(out.pp.Flags, std::uint32_t(D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL));
    EXPECT_EQ(out.BehaviorFlags, std::uint32_t(D3DCREATE_HARDWARE_VERTEXPROCESSING));
    EXPECT_EQ(out.pp.FullScreen_RefreshRateInHz, 0u);
}

TEST_F(MatchTest, ClosestBackBufferCount) {
    // The closest count is the wish held within 1 to 3: 0 rises to 1, 2 stays, and 7 falls to 3.
    for (auto [wanted, expected] : {std::pair{0u, 1u}, {2u, 2u}, {7u, 3u}}) {
        D3DAppDeviceSettings in, out;
        in.pp.BackBufferCount = wanted;
        D3DAppMatchOptions options;
        options.eBackBufferCount = D3DAPPMT_CLOSEST_TO_INPUT;
        ASSERT_EQ(D3DAppFindValidDeviceSettings(&out, &in, &options), S_OK);
        EXPECT_EQ(out.pp.BackBufferCount, expected) << wanted;
    }
}

TEST_F(MatchTest, PreservedQualityMustBeBelowTheLevelCount) {
    D3DAppEnumeration* e = D3DAppGetEnumeration();
    const D3DAppDeviceCombo* combo = e->GetDeviceCombo(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, true);
    ASSERT_NE(combo, nullptr);
    D3DAppMatchOptions options;
    options.eMultiSample = D3DAPPMT_PRESERVE_INPUT;
    D3DAppDeviceSettings in;
    in.pp.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(2);
    // Qualities count from 0, so with 2 levels the highest valid one is 1. A preserved 2 must
    // therefore fail the match instead of being lowered.
    in.pp.MultiSampleQuality = 2;  // the type lists 2 levels
    EXPECT_FALSE(D3DAppDoesComboMatchPreserveOptions(combo, &in, &options));
    in.pp.MultiSampleQuality = 1;
    EXPECT_TRUE(D3DAppDoesComboMatchPreserveOptions(combo, &in, &options));
}

TEST_F(MatchTest, EqualScoresKeepTheFirst) {
    // SetUp has already enumerated the default table, so the state is rebuilt to see the twins.
    D3DAppDestroyState();
    table.adapters = {FakeAdapter("Twin"), FakeAdapter("Twin")};
    ASSERT_EQ(D3DAppInit(false, false, false), S_OK);
    D3DAppDeviceSettings in, out;
    // Both twins score the same, so a later combination may replace the best one only with a
    // strictly higher score; otherwise adapter 1 would win.
    in.AdapterOrdinal = 5;  // no adapter gets the ordinal's points
    D3DAppMatchOptions options;
    options.eAdapterOrdinal = D3DAPPMT_CLOSEST_TO_INPUT;
    ASSERT_EQ(D3DAppFindValidDeviceSettings(&out, &in, &options), S_OK);
    EXPECT_EQ(out.AdapterOrdinal, 0u);
}

TEST_F(MatchTest, NoCombinationLeavesTheOutputAlone) {
    D3DAppDeviceSettings in, out;
    in.DeviceType = D3DDEVTYPE_REF;
    // A marker value: if the failed search wrote any defaults to the output, 1234 would be lost.
    out.pp.BackBufferWidth = 1234;
    D3DAppMatchOptions options;
    options.eDeviceType = D3DAPPMT_PRESERVE_INPUT;
    EXPECT_EQ(D3DAppFindValidDeviceSettings(&out, &in, &options), D3DAPPERR_NOCOMPATIBLEDEVICES);
    EXPECT_EQ(out.pp.BackBufferWidth, 1234u);
    EXPECT_EQ(D3DAppFindValidDeviceSettings(nullptr, &in, &options), E_INVALIDARG);
}

TEST_F(MatchTest, FullScreenTakesTheNearestMode) {
    D3DAppDeviceSettings in, out;
    // Windowed has to be preserved, since an ignored option gives a windowed result. 810 x 590 is
    // 10 pixels off 800 x 600 in each direction, and 75 Hz is 5 away from the wanted 70.
    in.pp.Windowed = false;
    in.pp.BackBufferWidth = 810;
    in.pp.BackBufferHeight = 590;
    in.pp.FullScreen_RefreshRateInHz = 70;
    D3DAppMatchOptions options;
    options.eWindowed = D3DAPPMT_PRESERVE_INPUT;
    options.eResolution = D3DAPPMT_CLOSEST_TO_INPUT;
    options.eRefreshRate = D3DAPPMT_CLOSEST_TO_INPUT;
    ASSERT_EQ(D3DAppFindValidDeviceSettings(&out, &in, &options), S_OK);
    EXPECT_FALSE(out.pp.Windowed);
    EXPECT_EQ(out.pp.BackBufferWidth, 800u);
    EXPECT_EQ(out.pp.BackBufferHeight, 600u);
    EXPECT_EQ(out.pp.FullScreen_RefreshRateInHz, 75u);
}

}  // namespace
}  // namespace Zelta::testing
