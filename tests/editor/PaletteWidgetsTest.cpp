// The palettes' real controls (Xvfb): picture buttons made from the items' pictures, text buttons
// and captions where the builders put them, clicks that reach the derived dialog, and library
// palettes that hand the game the clicked item.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/tglbtn.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include "editor/BaseDlg.h"
#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/Library.h"
#include "editor/ObjectView.h"
#include "editor/RollupCtrl.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/LibraryRequest.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/StartFolder.h"
#include "tests/editor/LibraryFixture.h"
#include "tests/sys/os/TempDir.h"

namespace {

using sys::gfx::ImageFileFormat;

// A game whose handler only records the requests it is handed.
struct RecordingGame : zeGame {
    // The callback carries one integer, so the request arrives as its address. It is copied
    // because the recorded list is read after the click, when the sender's request may be gone.
    std::int32_t Record(std::intptr_t argument) {
        const auto* request = reinterpret_cast<const zeLibraryRequest*>(argument);
        requests.push_back(*request);
        return 1;
    }
    // The static_cast turns a member function of the derived game into the base handler type.
    // Calling through it is valid because the object passed beside it is this RecordingGame. The
    // game has to be alive for any click that uses the callback.
    EditorCallback Callback() { return {this, static_cast<EditorCallback::Handler>(&RecordingGame::Record)}; }
    std::vector<zeLibraryRequest> requests;
};

// Keeps the positions handed to the virtual click hook in the order they arrive, so a test can
// check both which thumbnail was hit and that other buttons added nothing.
struct ClickCounting : CBaseDlg {
    using CBaseDlg::CBaseDlg;
    void OnThumbnailClick(int position) override { clicks.push_back(position); }
    std::vector<int> clicks;
};

// One wxWidgets application serves the whole suite, while each test gets a fresh host frame and
// temporary folder. The dialogs and panes that tests create with new are children of the frame,
// which owns them, so no test deletes them.
class PaletteWidgetsTest : public ::testing::Test {
protected:
    // The argument count and array are static because wxEntryStart takes them by reference and
    // they have to outlive this function. The array ends in a null pointer, as argv does.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_editor_palettes";
        static char* argv[] = {name, nullptr};
        // The last argument 0 leaves a GDK_BACKEND that is already set in the environment as it
        // is.
        setenv("GDK_BACKEND", "x11", 0);
        // The application object is installed before wxEntryStart so that start-up uses it instead
        // of looking for one made by the usual application macro. wxEntryCleanup deletes it.
        wxApp::SetInstance(new wxApp());
        ASSERT_TRUE(wxEntryStart(argc, argv));
        // Reports a failed wxWidgets assertion as a failure of the running test, at the file and
        // line of the assertion, in place of the library's own assert dialog.
        wxSetAssertHandler(
            [](const wxString& file, int line, const wxString&, const wxString& condition, const wxString& message) {
                ADD_FAILURE_AT(file.utf8_str().data(), line) << condition << " " << message;
            });
    }
    static void TearDownTestSuite() { wxEntryCleanup(); }

    void SetUp() override {
        // The old start folder is remembered before it is replaced, so that TearDown can put it
        // back. With the temporary folder in its place, relative names such as those from
        // LibraryFiles lead to this test's own files.
        previous = sys::os::StartFolder();
        sys::os::SetStartFolder(dir.Path());
        frame = new wxFrame(nullptr, wxID_ANY, "host", wxDefaultPosition, wxSize(400, 500));
    }
    void TearDown() override {
        // Destroy on a top-level window only schedules the deletion, so the event queue is run
        // before the start folder changes back.
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        sys::os::SetStartFolder(previous);
    }
    // Sends the button event to the control's own handler. Command events travel up to the parent,
    // so the dialog receives it as it would a real click, with the control as the event's object
    // and its id as the command.
    static void Click(wxWindow* control) {
        wxCommandEvent event(wxEVT_BUTTON, control->GetId());
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    }
    // Library files a.cvnscn ... with solid previews of distinct colours.
    std::vector<Zelta::zeTrainFile> LibraryFiles(int count) {
        // Writes count items and returns entries that hold nothing but their paths; the titles and
        // previews have to be read from the files. File i is named by the letter 'a' + i, so count
        // must stay within the alphabet.
        std::vector<Zelta::zeTrainFile> files;
        for (int i = 0; i < count; ++i) {
            const std::string stem(1, static_cast<char>('a' + i));
            // The red channel is 40 * i, which gives 0, 40, 80 and 120 for four files. The picture
            // goes in the temporary folder itself, while the item that names it goes in Lib.
            fixture::WriteBytes(dir.Path() / (stem + ".bmp"),
                                fixture::SolidImage(static_cast<std::uint8_t>(40 * i), 100, 200, ImageFileFormat::Bmp));
            fixture::WriteLibraryItem(dir.Path() / "Lib" / (stem + ".cvnscn"), u"Item " + std::u16string(1, u'A' + i),
                                      u"about it", std::wstring(stem.begin(), stem.end()) + L".bmp");
            // The path is relative and uses a backslash, so it resolves through the start folder
            // set in SetUp and not through the process's working directory.
            files.emplace_back(L"Lib\\" + std::wstring(stem.begin(), stem.end()) + L".cvnscn");
        }
        return files;
    }

    // As a member, the folder is removed after TearDown has run, so the files outlast the test's
    // use of them.
    TempDir dir;
    std::filesystem::path previous;
    wxFrame* frame = nullptr;
};

TEST_F(PaletteWidgetsTest, ListBuilderMakesPictureButtonsWithDecodedPreviewsAndCaptions) {
    auto* dialog = new ClickCounting(frame, 1);
    // The last argument selects how the bytes are read: 2 goes with the BMP data and 3 with the
    // TGA data. The third thumbnail also holds valid BMP bytes but code 5, so a missing picture
    // there is due to the code and not to the data.
    dialog->Thumbnails().emplace_back(L"red", L"", fixture::SolidImage(255, 0, 0, ImageFileFormat::Bmp, 80), 2);
    dialog->Thumbnails().emplace_back(L"tga", L"", fixture::SolidImage(0, 0, 255, ImageFileFormat::Tga, 80), 3);
    dialog->Thumbnails().emplace_back(L"code five", L"", fixture::SolidImage(0, 255, 0, ImageFileFormat::Bmp, 80), 5);
    dialog->BuildThumbnailList(true);
    const auto& widgets = dialog->Widgets();
    ASSERT_EQ(widgets.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(widgets[i].picture, nullptr);
        // Picture ids start at 100 and caption ids at 0. Pictures are 80 wide and start 100 apart,
        // so the third is at x = 10 + 200 = 210; captions sit at y = 20 + 80 = 100, directly under
        // them.
        EXPECT_EQ(widgets[i].picture->GetId(), 100 + i);
        EXPECT_EQ(widgets[i].picture->GetPosition(), wxPoint(10 + 100 * i, 20));
        EXPECT_EQ(widgets[i].picture->GetSize(), wxSize(80, 80));
        ASSERT_NE(widgets[i].caption, nullptr);
        EXPECT_EQ(widgets[i].caption->GetId(), i);
        EXPECT_EQ(widgets[i].caption->GetPosition(), wxPoint(10 + 100 * i, 100));
        EXPECT_EQ(widgets[i].textButton, nullptr);
    }
    EXPECT_EQ(widgets[0].caption->GetLabel(), "red");
    const wxImage red = widgets[0].picture->GetBitmapLabel().ConvertToImage();
    ASSERT_TRUE(red.IsOk());
    EXPECT_EQ(red.GetRed(4, 4), 255);
    EXPECT_EQ(red.GetGreen(4, 4), 0);
    // Pure blue would read 0 here if the TGA decoder swapped the red and blue channels.
    EXPECT_EQ(widgets[1].picture->GetBitmapLabel().ConvertToImage().GetBlue(4, 4), 255);
    EXPECT_FALSE(widgets[2].picture->GetBitmapLabel().IsOk());  // code 5: no picture
    EXPECT_EQ(dialog->GetBackgroundColour(), wxColour(191, 219, 255));

    // Rebuilding replaces every control.
    dialog->BuildThumbnailList(false);
    // Three children means three pictures without captions. Had the first build's six controls
    // stayed, there would be nine.
    EXPECT_EQ(dialog->GetChildren().size(), 3u);
    EXPECT_EQ(dialog->Widgets()[0].caption, nullptr);
}

TEST_F(PaletteWidgetsTest, GridBuilderAndClicksFromThumbnailsOnly) {
    auto* dialog = new ClickCounting(frame, 1);
    for (int i = 0; i < 3; ++i) dialog->Thumbnails().emplace_back(L"caption", L"none.png");
    dialog->BuildThumbnailGrid(true);
    const auto& widgets = dialog->Widgets();
    ASSERT_EQ(widgets.size(), 3u);
    // Rows are 64 high, so item 1 starts at y = 64. Its text button begins at 75, one pixel past
    // the picture's right edge at 10 + 64.
    EXPECT_EQ(widgets[1].picture->GetRect(), wxRect(10, 64, 64, 64));
    ASSERT_NE(widgets[1].textButton, nullptr);
    EXPECT_EQ(widgets[1].textButton->GetRect(), wxRect(75, 64, 104, 64));
    EXPECT_EQ(widgets[1].textButton->GetLabel(), "caption");
    // The first row's text button is tinted and the second's is white.
    EXPECT_EQ(widgets[0].textButton->GetBackgroundColour(), wxColour(253, 241, 249));
    EXPECT_EQ(widgets[1].textButton->GetBackgroundColour(), *wxWHITE);

    // A picture and a text button both report the position of their thumbnail, so these two clicks
    // record 2 and then 1.
    Click(widgets[2].picture);
    Click(widgets[1].textButton);
    // With three thumbnails the picture ids run from 100 to 102. Ids 103 and 99 lie just outside
    // that range at either end, and their clicks must not reach OnThumbnailClick.
    auto* stranger = new wxButton(dialog, 103, "not a thumbnail");
    auto* low = new wxButton(dialog, 99, "nor this");
    Click(stranger);
    Click(low);
    EXPECT_EQ(dialog->clicks, (std::vector<int>{2, 1}));

    // The layout after a size keeps the grid's one item a row.
    dialog->SetSize(0, 0, 300, 100);
    // The controls are moved and not recreated, so the widgets reference taken after the build
    // still describes them. Item 2 belongs at 2 * 64 = 128.
    dialog->LayoutThumbnails(300, 100);
    EXPECT_EQ(widgets[2].picture->GetPosition(), wxPoint(10, 128));
    EXPECT_EQ(widgets[2].textButton->GetPosition(), wxPoint(75, 128));
}

TEST_F(PaletteWidgetsTest, TheScrollBarMovesThePicturesAndASizeBringsThemBack) {
    auto* dialog = new ClickCounting(frame, 1);
    dialog->SetSize(0, 0, 120, 300);
    for (int i = 0; i < 10; ++i) dialog->Thumbnails().emplace_back(L"", L"");
    dialog->BuildThumbnailGrid(false);  // 65 per item: 650 of content
    // The height differs by one pixel from the earlier size because setting an unchanged size
    // would send no size event and so lay nothing out.
    dialog->SetSize(0, 0, 120, 301);    // laid out: one a row, 64 apart
    // The range is taken from the client height, which can be smaller than the window's 301
    // pixels.
    const int visible = dialog->GetClientSize().y;
    ASSERT_EQ(dialog->Palette().ScrollBar().maximum, 650 - visible);
    const int range = 650 - visible;
    // A page moves a tenth of the range, rounded down. With a client height of 301 the range is
    // 349 and the step 34, so item 3 moves from 192 to 158 and the offset becomes 34 / 8 = 4.25.
    // The native bar has to show the same position as the palette's own state.
    wxScrollWinEvent page(wxEVT_SCROLLWIN_PAGEDOWN, 0, wxVERTICAL);
    dialog->GetEventHandler()->ProcessEvent(page);
    EXPECT_EQ(dialog->Palette().ScrollPosition(), range / 10);
    EXPECT_EQ(dialog->Widgets()[3].picture->GetPosition().y, 3 * 64 - range / 10);
    EXPECT_EQ(dialog->GetScrollPos(wxVERTICAL), range / 10);
    EXPECT_FLOAT_EQ(dialog->Palette().ScrollOffset(), (range / 10) / 8.0f);
    // Another real change of size lays the palette out again, which drops the scroll position to 0
    // and returns the pictures to their unscrolled places.
    dialog->SetSize(0, 0, 120, 280);
    EXPECT_EQ(dialog->Palette().ScrollPosition(), 0);
    EXPECT_EQ(dialog->Widgets()[3].picture->GetPosition().y, 3 * 64);
}

// With no thumbnails both builders, the layout and the second base's initialisation have to return
// without making a control or touching a first item that does not exist.
TEST_F(PaletteWidgetsTest, AnEmptyPaletteCreatesNothing) {
    auto* dialog = new ClickCounting(frame, 1);
    dialog->BuildThumbnailList(true);
    dialog->BuildThumbnailGrid(true);
    dialog->LayoutThumbnails(300, 300);
    EXPECT_TRUE(dialog->GetChildren().empty());
    auto* second = new CBaseDlg2(frame, 2);
    second->OnInitDialog();
    EXPECT_TRUE(second->GetChildren().empty());
}

TEST_F(PaletteWidgetsTest, SecondBaseTakesPicturesFromFilesAndScrollsSixteenPixelsAStep) {
    fixture::WriteBytes(dir.Path() / "pic.DDS", fixture::SolidImage(0, 255, 0, ImageFileFormat::Dds));
    auto* dialog = new CBaseDlg2(frame, 2);
    dialog->SetSize(0, 0, 300, 200);
    EXPECT_EQ(dialog->GetScrollRange(wxVERTICAL), 101) << "a bar to scroll by from the start";
    dialog->Thumbnails().emplace_back(L"file", (dir.Path() / "pic.DDS").wstring());
    // Image data is not what this base shows.
    dialog->Thumbnails().emplace_back(L"data", L"", fixture::SolidImage(255, 0, 0, ImageFileFormat::Bmp), 2);
    // OnInitDialog builds the controls from the thumbnails present at that moment, so they are
    // added before the call.
    EXPECT_TRUE(dialog->OnInitDialog());
    ASSERT_EQ(dialog->Widgets().size(), 2u);
    EXPECT_TRUE(dialog->Widgets()[0].picture->GetBitmapLabel().IsOk());
    EXPECT_FALSE(dialog->Widgets()[1].picture->GetBitmapLabel().IsOk());
    EXPECT_EQ(dialog->Widgets()[1].textButton->GetLabel(), "");
    dialog->LayoutThumbnails(300, 200);
    EXPECT_EQ(dialog->Widgets()[1].picture->GetRect(), wxRect(10, 100, 80, 80));  // 200 / 100 rows, 2 / 2 a row
    // One line is one unit of scroll position but 16 pixels of movement, so the second picture
    // goes from y = 100 to 84.
    dialog->ScrollThumbnails(ScrollCode::LineDown, 0);
    EXPECT_EQ(dialog->Palette().ScrollPosition(), 1);
    EXPECT_EQ(dialog->Widgets()[1].picture->GetPosition().y, 100 - 16);
}

// The clicked position, 3, travels differently by kind. Kind 11 sends 10000 + 3 and kind 10 sends
// 3, both with the address of the file list; kind 0 sends index 0 and puts the 3 in the items
// field. The list is made once, before the cases, because its address is part of the expected
// requests.
TEST_F(PaletteWidgetsTest, LibraryPalettesSendTheClickedItem) {
    std::vector<Zelta::zeTrainFile> files = LibraryFiles(4);
    RecordingGame game;
    struct Case {
        std::int32_t kind;
        zeLibraryRequest request;
    };
    const Case cases[] = {
        {11, {10003, reinterpret_cast<std::intptr_t>(&files)}},
        {10, {3, reinterpret_cast<std::intptr_t>(&files)}},
        {0, {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto* dialog = new CEntityDlg(frame, 1, c.kind, L"");
        EXPECT_EQ(dialog->SetLibraryFiles(&files, game.Callback()), 1);
        ASSERT_EQ(dialog->Widgets().size(), 4u);
        // The text button joins the title and the description read from the file with a line
        // break.
        EXPECT_EQ(dialog->Widgets()[1].textButton->GetLabel(), "Item B\nabout it");
        game.requests.clear();
        Click(dialog->Widgets()[3].picture);
        ASSERT_EQ(game.requests.size(), 1u);
        EXPECT_EQ(game.requests[0].index, c.request.index);
        EXPECT_EQ(game.requests[0].items, c.request.items);
        dialog->Destroy();
    }
    // Loading writes the titles back into the caller's own list, which held just paths before.
    EXPECT_EQ(files[2].m_Name, L"Item C");
}

// Of the files a, b and c, b is gone, so the second widget shows c. Its click has to send index 2,
// the place in the file list, and not 1, the place among the widgets.
TEST_F(PaletteWidgetsTest, AnUnreadableFileIsLeftOutAndClicksStillNameTheirFiles) {
    std::vector<Zelta::zeTrainFile> files = LibraryFiles(3);
    std::filesystem::remove(dir.Path() / "Lib" / "b.cvnscn");
    RecordingGame game;
    auto* dialog = new CEntityDlg(frame, 1, 10, L"");
    dialog->SetLibraryFiles(&files, game.Callback());
    ASSERT_EQ(dialog->Widgets().size(), 2u);  // the grid is built with what could be read
    EXPECT_EQ(dialog->Widgets()[1].textButton->GetLabel(), "Item C\nabout it");
    Click(dialog->Widgets()[1].picture);
    ASSERT_EQ(game.requests.size(), 1u);
    EXPECT_EQ(game.requests[0].index, 2);
}

TEST_F(PaletteWidgetsTest, LibraryPaletteTakesItsBackgroundOnceASceneIsOpen) {
    // Sets the global scene table for the length of a block. The destructor clears it even when a
    // failed ASSERT leaves the test early, so later tests do not see a dangling pointer.
    struct OpenScene {
        Zelta::SceneTable table;
        OpenScene() { Zelta::g_SceneTable = &table; }
        ~OpenScene() { Zelta::g_SceneTable = nullptr; }
    };
    std::vector<Zelta::zeTrainFile> files = LibraryFiles(2);
    RecordingGame game;
    auto* dialog = new CEntityDlg(frame, 1, 10, L"");
    dialog->SetLibraryFiles(&files, game.Callback());
    // Without a scene the call still succeeds but leaves the picture unset, so a later call can
    // load it.
    EXPECT_EQ(dialog->InitDialog(0, 0), 1);
    EXPECT_FALSE(dialog->GetBackgroundPicture().IsOk());  // no scene yet
    wxBitmap loaded;
    {
        OpenScene scene;
        dialog->InitDialog(0, 0);
        loaded = dialog->GetBackgroundPicture();
        ASSERT_TRUE(loaded.IsOk());
        EXPECT_EQ(dialog->GetBackgroundSize(), wxSize(240, 120));
        dialog->InitDialog(0, 0);
        // IsSameAs compares the shared bitmap data and not the pixels, so a second load of the
        // same picture would fail here.
        EXPECT_TRUE(dialog->GetBackgroundPicture().IsSameAs(loaded));  // loaded once
    }
    EXPECT_EQ(dialog->Widgets().size(), 2u);  // the items stay

    // White, with the picture at the top left.
    wxBitmap canvas(300, 200, 24);
    {
        // The drawing context has its own scope because the bitmap must be released from it before
        // it is converted to an image. The canvas is cleared to black first, so a spot
        // PaintBackground missed would show as black and not pass for white.
        wxMemoryDC dc(canvas);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dialog->PaintBackground(dc);
    }
    const wxImage shot = canvas.ConvertToImage();
    struct Pixel {
        int x, y;
        wxColour colour;
    };
    // The picture covers 240 by 120 of the 300 by 200 canvas. The points are its first pixel, one
    // to its right, one below it and the far corner of the canvas.
    for (const Pixel& p : {Pixel{0, 0, wxColour(214, 228, 250)}, Pixel{260, 10, *wxWHITE}, Pixel{10, 150, *wxWHITE},
                           Pixel{299, 199, *wxWHITE}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(wxColour(shot.GetRed(p.x, p.y), shot.GetGreen(p.x, p.y), shot.GetBlue(p.x, p.y)), p.colour);
    }
}

TEST_F(PaletteWidgetsTest, LibraryPaletteCommandsFollowTheirControlsEnabledState) {
    std::vector<Zelta::zeTrainFile> files = LibraryFiles(2);
    RecordingGame game;
    auto* dialog = new CEntityDlg(frame, 1, 10, L"");
    dialog->SetLibraryFiles(&files, game.Callback());
    const auto& widgets = dialog->Widgets();
    // Both controls of item 1 are disabled, so its command has one clear state to report.
    widgets[1].picture->Disable();
    widgets[1].textButton->Disable();
    // A frame that would switch every thumbnail command off does not get to.
    auto disableAll = [](wxUpdateUIEvent& event) { event.Enable(false); };
    // Update events climb from a control through the dialog to the frame. If the dialog let its
    // own commands pass, this handler would grey out the first item too.
    frame->Bind(wxEVT_UPDATE_UI, disableAll, 100, 199);
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(widgets[0].picture->IsEnabled());
    EXPECT_TRUE(widgets[0].textButton->IsEnabled());
    EXPECT_FALSE(widgets[1].picture->IsEnabled());
    struct Case {
        int command;
        bool set, enabled;
    };
    // A command no control of the palette carries goes on to the frame.
    for (const Case& c : {Case{100, true, true}, Case{101, true, false}, Case{150, true, false}}) {
        SCOPED_TRACE(c.command);
        wxUpdateUIEvent event(c.command);
        dialog->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(event.GetSetEnabled(), c.set);
        EXPECT_EQ(event.GetEnabled(), c.enabled);
    }
}

TEST_F(PaletteWidgetsTest, PageStaticsTakeBlackTextOnTheirFace) {
    auto* page = new CBaseDlg2(frame, 2);
    struct Case {
        long style;
        wxColour face;
    };
    for (const Case& c : {Case{0, *wxWHITE}, Case{CBaseDlg2::kTintedStatic, wxColour(253, 241, 249)}}) {
        SCOPED_TRACE(c.style);
        // The style bit passed at creation picks the face colour. The colours are read straight
        // after construction, with no paint or event in between, so they must be in place by then.
        auto* text = new wxStaticText(page, wxID_ANY, "text", wxDefaultPosition, wxDefaultSize, c.style);
        EXPECT_EQ(text->GetForegroundColour(), *wxBLACK);
        EXPECT_EQ(text->GetBackgroundColour(), c.face);
    }
}

TEST_F(PaletteWidgetsTest, LibraryPaneHandsListsToItsPalettesAndPlacesThemBelowTheToolbar) {
    auto* pane = new CEntity(frame, wxID_ANY, 2823, 481);
    pane->AddCustomDialog(L"Custom", 10);
    pane->AddCustomDialog(L"A", 10);
    pane->SetSize(0, 0, 300, 400);
    const wxSize client = pane->GetClientSize();
    // The palettes start where the toolbar ends, so that they cover none of its buttons.
    int toolbarBottom = 0;
    for (wxWindow* child : pane->GetChildren())
        if (auto* toolbar = dynamic_cast<wxToolBar*>(child); toolbar && toolbar->IsShown())
            toolbarBottom = toolbar->GetRect().GetBottom() + 1;
    ASSERT_GT(toolbarBottom, 0);
    // The palettes start no higher than 22, even under a shorter toolbar. Their height runs 4
    // pixels past the pane's bottom and is at least 1: a client height of 400 with top at 30 gives
    // 374.
    const int top = std::max(toolbarBottom, 22);
    for (wxWindow* dialog : std::initializer_list<wxWindow*>{&pane->GetMainDialog(), pane->GetCustomDialogs()[1]})
        EXPECT_EQ(dialog->GetRect(), wxRect(0, top, client.x, std::max(client.y - top + 4, 1)));

    std::vector<Zelta::zeTrainFile> files = LibraryFiles(2);
    RecordingGame game;
    EXPECT_EQ(pane->SetCustomLibraryFiles(&files, game.Callback(), 1), 1);
    EXPECT_EQ(pane->GetCustomDialogs()[1]->Widgets().size(), 2u);
    // Two custom palettes were added, so index 2 is one past the end and is refused with 0.
    EXPECT_EQ(pane->SetCustomLibraryFiles(&files, game.Callback(), 2), 0);
    // Three pictures and two texts make two items; the unmatched picture is dropped.
    EXPECT_EQ(pane->SetCustomLibraryItems({L"x.bmp", L"y.bmp", L"z.bmp"}, {L"x", L"y"}, game.Callback(), 0), 1);
    EXPECT_EQ(pane->GetCustomDialogs()[0]->Widgets().size(), 2u);  // as many as both lists hold
    EXPECT_EQ(pane->SetLibraryItems({}, {}, game.Callback()), 1);

    // A pane made with zeros has no custom palette to take a list, so index 0 is refused, and its
    // main palette starts at the very top without the 22-pixel minimum.
    auto* bare = new CEntity(frame, wxID_ANY, 0, 0);
    EXPECT_EQ(bare->SetCustomLibraryFiles(&files, game.Callback(), 0), 0);
    bare->SetSize(0, 0, 200, 300);
    EXPECT_EQ(bare->GetMainDialog().GetPosition(), wxPoint(0, 0));
}

TEST_F(PaletteWidgetsTest, RollupPlacesItsRealChildrenAsItsLayoutSays) {
    auto* rollup = new CRollupCtrl(frame, 2, wxPoint(0, 0), wxSize(222, 300));
    auto* first = new wxPanel(rollup, wxID_ANY, wxDefaultPosition, wxSize(200, 100));
    auto* second = new wxPanel(rollup, wxID_ANY, wxDefaultPosition, wxSize(200, 250));
    EXPECT_EQ(rollup->InsertPage(first), 0);
    EXPECT_EQ(rollup->InsertPage(second), 1);
    // A closed page takes 23 pixels, so two take 46. An open one adds its own height: 100 + 23 =
    // 123 for the first and 250 + 23 = 273 for the second.
    EXPECT_EQ(rollup->Layout().TotalHeight(), 46);
    EXPECT_FALSE(first->IsShown());
    EXPECT_FALSE(second->IsShown());

    rollup->ExpandPage(0, true);
    const wxSize client = rollup->GetClientSize();
    // The expected places are computed on a copy of the layout, so the calculation cannot change
    // the state of the control under test.
    const auto places = RollupLayout(rollup->Layout()).RecalcLayout(client.x, client.y);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_TRUE(first->IsShown());
    EXPECT_FALSE(second->IsShown());
    const auto rect = [](const ThumbRect& r) { return wxRect(r.x, r.y, r.width, r.height); };
    EXPECT_EQ(first->GetRect(), rect(places[0].page));
    EXPECT_EQ(first->GetRect(), wxRect(6, 20, client.x - 6 - 12, 100));
    EXPECT_EQ(rollup->GetCaptionButton(0)->GetRect(), rect(places[0].captionButton));
    EXPECT_EQ(rollup->GetCaptionButton(1)->GetRect(), rect(places[1].captionButton));
    EXPECT_EQ(rollup->GetGroupBox(1)->GetRect(), rect(places[1].groupBox));
    EXPECT_TRUE(rollup->GetCaptionButton(0)->GetValue());
    EXPECT_FALSE(rollup->GetCaptionButton(1)->GetValue());

    // The menu's page entries carry the open state.
    const std::unique_ptr<wxMenu> menu = rollup->MakeContextMenu();
    // Two general entries, a separator and one entry for each of the two pages make five. Page
    // entries are numbered from 258, so 258 is the first page and 259 the second.
    EXPECT_EQ(menu->GetMenuItemCount(), 5u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Ouvrir les pages...");
    EXPECT_TRUE(menu->FindItemByPosition(2)->IsSeparator());
    EXPECT_TRUE(menu->IsChecked(258));
    EXPECT_FALSE(menu->IsChecked(259));

    // Both open: 123 + 273 > the window; the wheel scrolls the pages themselves.
    wxCommandEvent open(wxEVT_MENU, 259);
    rollup->GetEventHandler()->ProcessEvent(open);
    EXPECT_TRUE(second->IsShown());
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    // One notch downwards is a rotation of -120 with a delta of 120, and it moves the pages by 30
    // pixels. The open pages need 123 + 273 = 396, more than the 300-pixel window, so there is
    // room to scroll; the second page lands at 113.
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    rollup->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(rollup->Layout().StartOffset(), -30);
    EXPECT_EQ(first->GetPosition().y, 20 - 30);
    EXPECT_EQ(second->GetPosition().y, 123 + 20 - 30);
    // A click on a caption rolls its page.
    wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, rollup->GetCaptionButton(0)->GetId());
    toggle.SetEventObject(rollup->GetCaptionButton(0));
    rollup->GetCaptionButton(0)->GetEventHandler()->ProcessEvent(toggle);
    EXPECT_FALSE(first->IsShown());
    // With two pages the page commands end at 259, so 300 belongs to nothing and is reported as
    // not handled.
    EXPECT_FALSE(rollup->RunCommand(300));
}

TEST_F(PaletteWidgetsTest, TreeLibraryListsItsFixedTreeAndOnlyPropertiesActs) {
    auto* library = new CLibrary(frame, wxID_ANY);
    wxTreeCtrl* tree = library->GetTree();
    const wxTreeItemId root = tree->GetRootItem();
    EXPECT_EQ(tree->GetItemText(root), "Hello files");
    EXPECT_TRUE(tree->IsBold(root));
    EXPECT_TRUE(tree->IsExpanded(root));
    wxTreeItemIdValue cookie;
    const char* folders[] = {"Source Files", "Header Files", "Resource Files"};
    const std::size_t counts[] = {6, 6, 4};
    const bool expanded[] = {true, true, false};
    wxTreeItemId folder = tree->GetFirstChild(root, cookie);
    // The cookie carries the position between the child calls, so the same one has to be passed
    // from the first child to the last.
    for (int i = 0; i < 3; ++i, folder = tree->GetNextChild(root, cookie)) {
        ASSERT_TRUE(folder.IsOk());
        EXPECT_EQ(tree->GetItemText(folder), folders[i]);
        EXPECT_EQ(tree->GetChildrenCount(folder), counts[i]);
        EXPECT_EQ(tree->IsExpanded(folder), expanded[i]);
    }

    sys::os::RecordingErrorSink sink;
    // Messages go to the recording sink until the end of the test, so choosing the command adds a
    // text to check instead of opening a message box.
    sys::os::ScopedErrorSink scoped(sink);
    for (const wxEventType type : {wxEVT_TOOL, wxEVT_MENU}) {
        wxCommandEvent properties(type, 22883);
        library->GetEventHandler()->ProcessEvent(properties);
    }
    // A newly reserved id matches no command of the pane, so this event must add no third text.
    wxCommandEvent other(wxEVT_MENU, wxWindow::NewControlId());
    library->GetEventHandler()->ProcessEvent(other);
    EXPECT_EQ(sink.Texts(), (std::vector<std::wstring>{L"Properties...", L"Properties..."}));

    // The object view shares the menu.
    sink.Clear();
    auto* view = new CObjectView(frame, wxID_ANY);
    wxCommandEvent properties(wxEVT_MENU, 22883);
    view->GetEventHandler()->ProcessEvent(properties);
    EXPECT_EQ(sink.Texts(), (std::vector<std::wstring>{L"Properties..."}));
    // Without a scene table the tree is left as it was.
    EXPECT_EQ(view->RebuildTree(), 1);
    EXPECT_FALSE(view->GetTree()->GetRootItem().IsOk());
}

}  // namespace
