/*
 * Checks the order in which the documents folder is chosen: an explicit override, then
 * ZELTA_DOCUMENTS_DIR, then the entry in user-dirs.dirs. ScopedEnv points the environment at a
 * TempDir and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "TempDir.h"
#include "sys/os/KnownFolders.h"

using namespace sys::os;

namespace {
// Sets an environment variable for one scope and restores it.
class ScopedEnv {
public:
    // A null value unsets the variable. The name is kept as a pointer, so it must outlive the
    // object; the old value is copied because setenv may invalidate what getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    // Tells a variable that was set but empty from one that was not set at all.
    bool had_ = false;
};
}  // namespace

TEST(KnownFolders, DocumentsFolderFollowsOverrideThenXdgUserDirs) {
    TempDir dir;
    dir.Write("config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs Here\"\n");
    ScopedEnv home("HOME", dir.Path().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (dir.Path() / "config").c_str());
    ScopedEnv docsEnv("XDG_DOCUMENTS_DIR", nullptr);
    ScopedEnv zelta("ZELTA_DOCUMENTS_DIR", nullptr);
    EXPECT_EQ(DocumentsFolder(), dir.Path() / "Docs Here");
    {
        ScopedEnv viaEnv("ZELTA_DOCUMENTS_DIR", "/tmp/zelta-docs");
        EXPECT_EQ(DocumentsFolder(), std::filesystem::path("/tmp/zelta-docs"));
    }
    SetDocumentsFolderOverride(dir.Path() / "tests");
    EXPECT_EQ(DocumentsFolder(), dir.Path() / "tests");
    // An empty path clears the override, which otherwise outlives this test.
    SetDocumentsFolderOverride({});
    EXPECT_EQ(SettingsFolder(), dir.Path() / "config" / "ZeltaDesigner");
}
