// One wx application for the whole test program: GTK is set up once, before the first test,
// and torn down after the last.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/init.h>

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_editor_options";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp());  // a GUI application, so that GTK is initialised
        ASSERT_TRUE(wxEntryStart(argc, argv));
        // A failed wx assertion fails the test instead of waiting on a dialog.
        wxSetAssertHandler(
            [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
                ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << func << ": " << cond << " " << msg;
            });
    }
    void TearDown() override { wxEntryCleanup(); }
};

[[maybe_unused]] ::testing::Environment* const g_Gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
