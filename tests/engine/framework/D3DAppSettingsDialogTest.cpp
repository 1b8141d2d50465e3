/*
 * Checks the settings dialog and the controls it is made of: lists, scroll bar, text buffer and
 * edit box. The dialog tests run on an initialised framework, fill the shared dialog through
 * BuildControls, then call Refresh or a change handler and read the result back from the controls.
 * That order matters, because without controls Refresh returns E_FAIL. The text tests use no
 * dialog; they hold positions from the buffer against widths that TextLayout gives for the same
 * face, so no pixel widths are written down.
 */
#include "engine/framework/D3DAppSettingsDialog.h"
#include "sys/gfx/TextLayout.h"
#include "tests/engine/framework/FrameworkFixture.h"

namespace Zelta::testing {
namespace {

// The control set the dialog's logic expects; nothing in the program creates it, so tests do.
void BuildControls(D3DAppSettingsDialog& dialog) {
    D3DAppDialog& d = dialog.m_Dialog;
    for (int id : {D3DAPPSETTINGSDLG_OK, D3DAPPSETTINGSDLG_CANCEL, D3DAPPSETTINGSDLG_THIRD_BUTTON})
        d.AddControl(std::make_unique<D3DAppButton>(&d, id));
    for (int id : {D3DAPPSETTINGSDLG_ADAPTER, D3DAPPSETTINGSDLG_DEVICE_TYPE, D3DAPPSETTINGSDLG_ADAPTER_FORMAT,
                   D3DAPPSETTINGSDLG_RESOLUTION, D3DAPPSETTINGSDLG_REFRESH_RATE, D3DAPPSETTINGSDLG_STEREO})
        d.AddControl(std::make_unique<D3DAppComboBox>(&d, id));
    d.AddControl(std::make_unique<D3DAppRadioButton>(&d, D3DAPPSETTINGSDLG_WINDOWED, 1));
    d.AddControl(std::make_unique<D3DAppRadioButton>(&d, D3DAPPSETTINGSDLG_FULLSCREEN, 1));
    for (int id : {D3DAPPSETTINGSDLG_EDIT_1, D3DAPPSETTINGSDLG_EDIT_2})
        d.AddControl(std::make_unique<D3DAppEditBox>(&d, id));
}

class SettingsDialogTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        ASSERT_EQ(D3DAppInit(false, false, false), S_OK);
    }
    // Bound while the fixture is constructed, before SetUp runs D3DAppInit. The tests therefore
    // rely on initialisation keeping the same dialog object.
    D3DAppSettingsDialog& dialog = D3DAppGetSettingsDialog();
};

TEST_F(SettingsDialogTest, RefreshWithoutControls) {
    // Without BuildControls each lookup finds nothing. Calls that return a status report E_FAIL,
    // the getters fall back to false or 0, and none of them may dereference the missing control.
    EXPECT_EQ(dialog.Refresh(), E_FAIL);
    EXPECT_EQ(dialog.OnAdapterChanged(), E_FAIL);
    EXPECT_FALSE(dialog.IsWindowed());
    dialog.AddResolution(800, 600);  // does nothing
    EXPECT_EQ(dialog.GetSelectedRefreshRate(), 0u);
}

TEST_F(SettingsDialogTest, ListItems) {
    BuildControls(dialog);
    dialog.AddResolution(800, 600);
    dialog.AddResolution(800, 600);
    D3DAppComboBox* resolutions = dialog.GetComboBox(D3DAPPSETTINGSDLG_RESOLUTION);
    ASSERT_EQ(resolutions->GetNumItems(), 1u);
    EXPECT_EQ(resolutions->GetItem(0)->strText, L"800 by 600");
    // Both sizes are packed into one value, height in the upper 16 bits and width in the lower:
    // 600 is 0x258 and 800 is 0x320, giving 0x02580320. GetSelectedResolution has to split it the
    // same way.
    EXPECT_EQ(resolutions->GetItem(0)->pData, 0x02580320u);
    std::uint32_t w = 0, h = 0;
    dialog.GetSelectedResolution(&w, &h);
    EXPECT_EQ(w, 800u);
    EXPECT_EQ(h, 600u);

    dialog.AddRefreshRate(0);
    dialog.AddRefreshRate(75);
    D3DAppComboBox* rates = dialog.GetComboBox(D3DAPPSETTINGSDLG_REFRESH_RATE);
    EXPECT_EQ(rates->GetItem(0)->strText, L"Default Rate");
    EXPECT_EQ(rates->GetItem(1)->strText, L"75 Hz");

    dialog.AddDeviceType(static_cast<D3DDEVTYPE>(9));
    dialog.AddAdapterFormat(D3DFMT_X8R8G8B8);
    EXPECT_EQ(dialog.GetComboBox(D3DAPPSETTINGSDLG_DEVICE_TYPE)->GetItem(0)->strText, L"Unknown devType");
    EXPECT_EQ(dialog.GetComboBox(D3DAPPSETTINGSDLG_ADAPTER_FORMAT)->GetItem(0)->strText, L"D3DFMT_X8R8G8B8");

    // Selecting by data nobody has fails and keeps the selection.
    ASSERT_EQ(rates->SetSelectedByData(75), S_OK);
    EXPECT_EQ(rates->SetSelectedByData(60), E_FAIL);
    EXPECT_EQ(rates->m_iSelected, 1);
    EXPECT_EQ(rates->AddItem(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(rates->FindItem(nullptr), -1);

    rates->RemoveAllItems();
    // An empty list has no valid index, so both indices go back to -1 and the scroll range to
    // 0..1. Old indices left in place would point past the end, and even index 0 is refused now.
    EXPECT_EQ(rates->m_iSelected, -1);
    EXPECT_EQ(rates->m_iFocused, -1);
    EXPECT_EQ(rates->m_ScrollBar.m_nStart, 0);
    EXPECT_EQ(rates->m_ScrollBar.m_nEnd, 1);
    EXPECT_EQ(rates->SetSelectedByIndex(0), E_INVALIDARG);

    // Long texts are cut at 255 characters.
    rates->AddItem(std::wstring(300, L'x').c_str(), 1);
    EXPECT_EQ(rates->GetItem(0)->strText.size(), 255u);
}

TEST_F(SettingsDialogTest, SelectionEventsReachTheCallbackWhenAskedFor) {
    BuildControls(dialog);
    std::vector<int> events;
    dialog.m_Dialog.SetCallback([&](std::uint32_t event, std::int32_t id, D3DAppControl*, void*) {
        if (event == EVENT_COMBOBOX_SELECTION_CHANGED) events.push_back(id);
    });
    dialog.AddRefreshRate(60);
    EXPECT_TRUE(events.empty());
    dialog.m_Dialog.m_bNonUserEvents = true;
    dialog.AddRefreshRate(0);
    dialog.GetComboBox(D3DAPPSETTINGSDLG_REFRESH_RATE)->SetSelectedByData(0);
    // One event for the two calls: 60 was already selected when 0 was added, so only the explicit
    // selection changes anything.
    EXPECT_EQ(events, (std::vector<int>{D3DAPPSETTINGSDLG_REFRESH_RATE}));
}

TEST(D3DAppScrollBar, Thumb) {
    // The height is track * page / items, for 20 items 100 * 5 / 20 = 25. Three items fit on a
    // page of 5, so there is no thumb; for 1000 items the result would be 0.5, and the minimum of
    // 8 applies.
    const struct {
        int items;
        bool shown;
        int height;
    } cases[] = {{20, true, 25}, {3, false, 0}, {1000, true, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        D3DAppScrollBar bar(nullptr, 0);
        // The track must be set first: writing the field computes nothing, and the calls that
        // follow work out the thumb from it.
        bar.m_rcTrack = {0, 0, 10, 100};
        bar.SetPageSize(5);
        bar.SetTrackRange(0, c.items);
        EXPECT_EQ(bar.m_bShowThumb, c.shown);
        EXPECT_EQ(bar.m_rcThumb.bottom - bar.m_rcThumb.top, c.height);
    }
    D3DAppScrollBar bar(nullptr, 0);
    bar.m_rcTrack = {0, 0, 10, 100};
    bar.SetPageSize(5);
    bar.SetTrackRange(0, 20);
    bar.SetTrackPos(100);
    // The last position is items minus page, 20 - 5 = 15, so 100 is pulled back to it. The thumb
    // of 25 then covers 75 to 100 and ends exactly with the track.
    EXPECT_EQ(bar.m_nPosition, 15);
    EXPECT_EQ(bar.m_rcThumb.bottom, 100);
}

TEST(D3DAppTextBuffer, Capacity) {
    D3DAppTextBuffer buffer;
    EXPECT_TRUE(buffer.SetText(std::wstring(65533, L'a').c_str()));
    EXPECT_EQ(buffer.GetBufferSize(), 65535);
    EXPECT_EQ(buffer.GetTextSize(), 65533);
    // 65533 characters are the most that fit. One more is refused as a whole, and the text stored
    // before stays, as the unchanged size shows.
    EXPECT_FALSE(buffer.SetText(std::wstring(65534, L'a').c_str()));
    EXPECT_EQ(buffer.GetTextSize(), 65533);
    EXPECT_FALSE(buffer.SetBufferSize(-1));
    // Measuring needs a font that can be opened; without one positions stay at 0.
    std::int32_t x = 5;
    EXPECT_EQ(buffer.CPtoX(3, false, &x), E_FAIL) << "no font to measure with";
    D3DAppFontNode font;
    buffer.SetFontNode(&font);
    EXPECT_EQ(buffer.CPtoX(3, false, &x), E_FAIL) << "a node of height 0 names no usable font";
    // x was 5 before the calls, so 0 shows that a failing call still writes its output. XtoCP
    // below does the same with both of its outputs.
    EXPECT_EQ(x, 0);
    std::int32_t position = 5;
    bool trailing = true;
    EXPECT_EQ(buffer.XtoCP(40, &position, &trailing), E_FAIL);
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(trailing);
}

// Text measured with the face the dialog uses, against what drawing the text takes.
class TextMeasureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Node and rasterizer must name the same face, height and weight, or the buffer and Drawn
        // would measure different fonts.
        node.strFace = L"Arial";
        node.nHeight = 20;
        node.nWeight = 400;
        ASSERT_TRUE(drawn.Open({L"Arial", 20, 400}));
    }
    // Width of the first `count` characters as drawn.
    std::int32_t Drawn(const std::wstring& text, std::size_t count) {
        // DT_CALCRECT makes the layout size the rectangle to the text, so its width is the answer
        // and the quads go unused. A count past the end is cut by substr and measures the whole
        // text.
        sys::gfx::Rect rect{0, 0, 0, 0};
        std::vector<sys::gfx::GlyphQuad> quads;
        sys::gfx::TextLayout::Layout(drawn, std::wstring_view(text).substr(0, count), rect,
                                     sys::gfx::DT_CALCRECT | sys::gfx::DT_SINGLELINE, quads);
        return rect.right - rect.left;
    }
    D3DAppFontNode node;
    sys::gfx::FontRasterizer drawn;
};

TEST_F(TextMeasureTest, CaretPositionsToXFollowTheDrawnText) {
    // A position outside the text is pulled to its nearest end, and trailing then moves one
    // character right but not past the end. For "Wi", 1 with trailing gives 2 characters, 2 with
    // trailing stays at 2, 9 becomes 2 and -3 becomes 0.
    const struct {
        const wchar_t* text;
        std::int32_t position;
        bool trailing;
        std::size_t drawnChars;  // the expected x is the drawn width of this many characters
    } cases[] = {
        {L"", 0, false, 0},          {L"", 0, true, 0},    {L"", 4, false, 0},    {L"Wi", 0, false, 0},
        {L"Wi", 0, true, 1},         {L"Wi", 1, false, 1}, {L"Wi", 1, true, 2},   {L"Wi", 2, false, 2},
        {L"Wi", 2, true, 2},         {L"Wi", 9, false, 2}, {L"Wi", -3, false, 0}, {L"iiii WWW", 5, false, 5},
        {L"a\u00E9b c", 3, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << sys::os::WideToUtf8(c.text) << " @" << c.position << (c.trailing ? "T" : "L"));
        D3DAppTextBuffer buffer;
        buffer.SetFontNode(&node);
        ASSERT_TRUE(buffer.SetText(c.text));
        std::int32_t x = -1;
        ASSERT_EQ(buffer.CPtoX(c.position, c.trailing, &x), S_OK);
        EXPECT_EQ(x, Drawn(c.text, c.drawnChars));
    }
    // The widths are the font's own: "W" takes more room than "i".
    EXPECT_GT(Drawn(L"W", 1), 2 * Drawn(L"i", 1));
}

TEST_F(TextMeasureTest, XToCaretPositionsFindTheCharacterAndItsHalf) {
    const std::wstring text = L"Wi W";
    D3DAppTextBuffer buffer;
    buffer.SetFontNode(&node);
    ASSERT_TRUE(buffer.SetText(text.c_str()));
    // Right edges, each exclusive: W covers 0 to w - 1 and i covers w to wi - 1. The cases probe
    // both sides of these edges, and the middle of W one pixel to either side, so the rounding of
    // w / 2 does not matter.
    const std::int32_t w = Drawn(text, 1), wi = Drawn(text, 2), end = Drawn(text, 4);
    const struct {
        const char* what;
        std::int32_t x;
        std::int32_t position;
        bool trailing;
    } cases[] = {
        {"start", 0, 0, false},
        {"left half of W", w / 2 - 1, 0, false},
        {"right half of W", w / 2 + 1, 0, true},
        {"last pixel of W", w - 1, 0, true},
        {"first pixel of i", w, 1, false},
        {"last pixel of i", wi - 1, 1, true},
        {"last pixel of the text", end - 1, 3, true},
        {"left of the text", -7, 0, false},
        {"end of the text", end, 4, true},
        {"far right of the text", end + 500, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t position = -9;
        bool trailing = false;
        ASSERT_EQ(buffer.XtoCP(c.x, &position, &trailing), S_OK);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(trailing, c.trailing);
    }
    // An empty text has only its end.
    D3DAppTextBuffer empty;
    empty.SetFontNode(&node);
    ASSERT_TRUE(empty.SetText(L""));
    for (std::int32_t x : {-5, 0, 30}) {
        std::int32_t position = -9;
        bool trailing = false;
        ASSERT_EQ(empty.XtoCP(x, &position, &trailing), S_OK);
        EXPECT_EQ(position, 0) << x;
    }
}

TEST_F(TextMeasureTest, PlacingTheCaretScrollsTheTextJustEnough) {
    D3DAppEditBox box(nullptr, 30);
    box.m_Buffer.SetFontNode(&node);
    const std::wstring text = L"WWWWWWWWWWiiiiiiiiii";
    ASSERT_TRUE(box.m_Buffer.SetText(text.c_str()));
    box.m_rcText = {0, 0, 3 * Drawn(L"W", 1), 30};  // room for three W
    const std::int32_t width = box.m_rcText.right - box.m_rcText.left;
    const std::int32_t length = static_cast<std::int32_t>(text.size());
    // The carets run from the end back to the start, and each scrolls from where the one before
    // left m_nFirstVisible, so moving left is covered too.
    for (std::int32_t caret : {length, 12, 3, 0}) {
        SCOPED_TRACE(caret);
        box.PlaceCaret(caret);
        EXPECT_EQ(box.m_nCaret, caret);
        const std::int32_t first = box.m_nFirstVisible;
        // The caret is inside the visible part...
        EXPECT_LE(first, caret);
        EXPECT_LE(Drawn(text, std::size_t(caret)) - Drawn(text, std::size_t(first)), width);
    }
    // ...scrolled no further than needed: from the end, one character more would not fit.
    box.m_nFirstVisible = 0;
    box.PlaceCaret(length);
    const std::int32_t first = box.m_nFirstVisible;
    // first - 1 is used below as an unsigned count; with first at 0 it would wrap, and Drawn would
    // measure the whole text.
    ASSERT_GT(first, 0);
    EXPECT_GT(Drawn(text, text.size()) - Drawn(text, std::size_t(first - 1)), width);
    // Going back to the start shows the start.
    box.PlaceCaret(0);
    EXPECT_EQ(box.m_nFirstVisible, 0);
}

TEST_F(SettingsDialogTest, LayoutTwoOnAFullHdMonitor) {
    auto view = MakeView();
    view->monitor = 5;
    view->monitorInfo.monitor = {0, 0, 1920, 1080};
    ASSERT_EQ(D3DAppSetWindow(view, view, view), S_OK);
    BuildControls(dialog);
    D3DAppDialogResourceManager fonts;
    // A separate manager starts with no fonts, so the count below comes from this dialog alone. It
    // is set before Refresh, as is the layout mode, because the layout happens in there.
    dialog.m_Dialog.m_pManager = &fonts;
    dialog.m_nLayoutMode = 2;
    ASSERT_EQ(dialog.Refresh(), S_OK);
    const D3DAppControl* edit = dialog.m_Dialog.GetControl(D3DAPPSETTINGSDLG_EDIT_1);
    EXPECT_EQ(edit->m_x, 360);
    EXPECT_EQ(edit->m_y, 348);
    EXPECT_EQ(edit->m_width, 600);
    EXPECT_EQ(edit->m_height, 63);
    EXPECT_EQ(edit->m_rcBoundingBox.right, 960);
    const D3DAppControl* ok = dialog.m_Dialog.GetControl(D3DAPPSETTINGSDLG_OK);
    EXPECT_EQ(ok->m_x, 750);
    EXPECT_TRUE(dialog.m_Dialog.m_bLayoutSet);
    ASSERT_EQ(fonts.FontCount(), 1u) << "both dialog fonts share one node";
    EXPECT_EQ(fonts.GetFontNode(0)->nHeight, 42);
    EXPECT_EQ(fonts.GetFontNode(0)->nWeight, 400);
}

TEST_F(SettingsDialogTest, BridgeSequenceEmptiesAndFocusesTheFields) {
    BuildControls(dialog);
    dialog.m_nLayoutMode = 2;
    D3DAppEditBox* first = dialog.GetEditBox(D3DAPPSETTINGSDLG_EDIT_1);
    D3DAppEditBox* second = dialog.GetEditBox(D3DAPPSETTINGSDLG_EDIT_2);
    first->m_Buffer.SetText(L"name");
    second->m_Buffer.SetText(L"password");
    // Caret, scroll position and focus are put where a reset must change them; otherwise the zeros
    // checked below would hold anyway.
    first->m_nCaret = 4;
    second->m_nFirstVisible = 3;
    D3DAppButton* ok = static_cast<D3DAppButton*>(dialog.m_Dialog.GetControl(D3DAPPSETTINGSDLG_OK));
    dialog.m_Dialog.RequestFocus(ok);

    // The bridge: the first refresh marks the dialog, then refresh and reset the fields.
    if (!dialog.m_bInitialised) {
        dialog.Refresh();
        dialog.m_bInitialised = true;
    }
    dialog.Refresh();
    dialog.ResetUploadFields();
    for (D3DAppEditBox* box : {first, second}) {
        EXPECT_EQ(box->m_Buffer.GetTextSize(), 0);
        EXPECT_EQ(box->m_nCaret, 0);
        EXPECT_EQ(box->m_nFirstVisible, 0);
        EXPECT_EQ(box->m_nSelStart, 0);
    }
    EXPECT_EQ(D3DAppDialog::s_pControlFocus, first);
    EXPECT_TRUE(first->HasFocus());
    EXPECT_FALSE(ok->HasFocus());
    dialog.m_Dialog.RemoveAllControls();
    // The dialog owned the removed controls and destroys them, so a pointer left here would
    // dangle.
    EXPECT_EQ(D3DAppDialog::s_pControlFocus, nullptr);
}

TEST_F(SettingsDialogTest, RefreshFillsTheListsFromTheEnumeration) {
    BuildControls(dialog);
    // Device type, formats and windowed state have to name a combination from the enumeration,
    // because Refresh looks it up; the last step of this test shows what happens otherwise. Size
    // and rate then decide which entries are selected.
    dialog.m_WorkingSettings.DeviceType = D3DDEVTYPE_HAL;
    dialog.m_WorkingSettings.AdapterFormat = D3DFMT_X8R8G8B8;
    dialog.m_WorkingSettings.pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    dialog.m_WorkingSettings.pp.Windowed = false;
    dialog.m_WorkingSettings.pp.BackBufferWidth = 800;
    dialog.m_WorkingSettings.pp.BackBufferHeight = 600;
    dialog.m_WorkingSettings.pp.FullScreen_RefreshRateInHz = 75;
    ASSERT_EQ(dialog.Refresh(), S_OK);
    EXPECT_EQ(dialog.GetComboBox(D3DAPPSETTINGSDLG_ADAPTER)->GetItem(0)->strText, L"Card");
    EXPECT_FALSE(dialog.IsWindowed());
    EXPECT_EQ(dialog.GetComboBox(D3DAPPSETTINGSDLG_RESOLUTION)->GetNumItems(), 3u);  // 640, 800, 1920
    std::uint32_t w = 0, h = 0;
    dialog.GetSelectedResolution(&w, &h);
    EXPECT_EQ(w, 800u);
    EXPECT_EQ(dialog.GetSelectedRefreshRate(), 75u);
    EXPECT_EQ(dialog.GetComboBox(D3DAPPSETTINGSDLG_STEREO)->GetNumItems(), 1u);

    // Windowed: the desktop's size, format and rate only.
    dialog.SetWindowed(true);
    // The handler carries the change into the working settings: the width goes from 800 to 1920,
    // the resolution list shrinks from three entries to one, and its box is disabled.
    ASSERT_EQ(dialog.OnWindowedFullScreenChanged(), S_OK);
    EXPECT_EQ(dialog.m_WorkingSettings.pp.BackBufferWidth, 1920u);
    EXPECT_EQ(dialog.GetComboBox(D3DAPPSETTINGSDLG_RESOLUTION)->GetNumItems(), 1u);
    EXPECT_FALSE(dialog.m_Dialog.GetControl(D3DAPPSETTINGSDLG_RESOLUTION)->GetEnabled());
    EXPECT_EQ(dialog.m_fLastRefreshTime, 0.0);

    // A combination the enumeration does not know.
    dialog.m_WorkingSettings.DeviceType = D3DDEVTYPE_REF;
    EXPECT_EQ(dialog.Refresh(), E_INVALIDARG);
}

}  // namespace
}  // namespace Zelta::testing
