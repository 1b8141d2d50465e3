// Tool dialogs are made with their pane and filled once the pane exists.
#include "editor/BaseDlg.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

namespace {

class BaseDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_editor_shell";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp());  // a GUI application, so that GTK is initialised
        ASSERT_TRUE(wxEntryStart(argc, argv));
    }
    static void TearDownTestSuite() { wxEntryCleanup(); }
};

TEST_F(BaseDlgTest, BuiltOnceByTheFirstInitDialog) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
    struct Counting : CBaseDlg {
        using CBaseDlg::CBaseDlg;
        void BuildThumbnailList(bool withCaptions) override {
            ++builds;
            EXPECT_FALSE(withCaptions);
        }
        int builds = 0;
    };
    auto* dlg = new Counting(frame, 1000);
    EXPECT_EQ(dlg->GetParent(), frame);
    EXPECT_EQ(dlg->GetId(), 1000);
    EXPECT_FALSE(dlg->IsInitialised());
    EXPECT_EQ(dlg->InitDialog(0, 0), 1);
    EXPECT_EQ(dlg->InitDialog(0, 0), 1);
    EXPECT_EQ(dlg->builds, 1);  // built once, at the first call
    EXPECT_TRUE(dlg->IsInitialised());
    frame->Destroy();
}

}  // namespace
