// The File menu's commands over a recording error sink, scripted dialogs and a game that records
// what its callbacks are handed.
#include "editor/FileCommands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/ApplicationCallbacks.h"
#include "engine/project/EditorRecords.h"
#include "game/bridge/EditorArguments.h"
#include "game/bridge/EditorGlobals.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"
#include "tests/sys/os/TempDir.h"

namespace {

using sys::os::MessageResult;

// Says which handler a recorded call reached. The values are printed as plain numbers when a
// comparison fails, counted from 0: kReset shows as 0, kSave as 4 and kTrack as 11. kTrack is the
// one tag with no callback bound to it; the loadPrebuiltTrack function set in SetUp records it.
enum Holder {
    kReset,
    kOpen,
    kScenery,
    kTrain,
    kSave,
    kExpScenery,
    kExpStation,
    kExpTrain,
    kExpMaterial,
    kExpEnv,
    kCheck,
    kTrack  // the pre-built track request
};

// One call as the game saw it, copied so that a test can look at it after the command has
// returned. `value` is filled for kReset and kCheck, `path` for the other tags, and `station` for
// kExpStation alone.
struct Call {
    Holder holder;
    std::wstring path;
    std::intptr_t value = 0;
    StationExportRecord station{};
    // `station` takes no part in the comparison, so two station exports to one path compare equal
    // whatever their offsets. A test that cares about the offsets has to read them from the record
    // itself.
    bool operator==(const Call& o) const { return holder == o.holder && path == o.path && value == o.value; }
};

// GoogleTest picks this up to print calls in a failed comparison; a save of /p/park.cvnprj appears
// as {4, /p/park.cvnprj, 0}.
std::ostream& operator<<(std::ostream& os, const Call& c) {
    return os << "{" << c.holder << ", " << sys::os::WideToUtf8(c.path) << ", " << c.value << "}";
}

// A game whose handlers only record what they are handed and answer `result`.
struct RecordingGame : zeGame {
    // A handler gets one integer and no hint of which callback it came through, so the tag is a
    // template argument and each binding gets an instantiation of its own. The integer is a plain
    // value for kReset and kCheck and a pointer for the rest; a new tag must be put in the right
    // branch, or the cast reads the wrong kind of data.
    template <Holder H>
    std::int32_t Record(std::intptr_t argument) {
        Call call{H, {}, 0, {}};
        if (H == kReset || H == kCheck)
            call.value = argument;
        else if (H == kExpStation) {
            // The record and its path are copied while the call is still running, because the
            // argument is only an address and the test reads the result later.
            call.station = *reinterpret_cast<const StationExportRecord*>(argument);
            call.path = call.station.path;
        } else
            call.path = reinterpret_cast<const wchar_t*>(argument);
        // The call is stored before the answer is given, so a handler that answers 0 still shows
        // up in the list. The tests of failed writes count on that.
        calls.push_back(call);
        // The selection check answers from a field of its own, so a test can let a train pass the
        // check and still make its writer fail, or the other way round.
        return H == kCheck ? coasterSelected : result;
    }
    // The handler is a member of this struct cast to the callback's general handler type, which is
    // valid because it is paired with `this`. The callback keeps the bare pointer, so the game has
    // to outlive whatever holds the binding.
    template <Holder H>
    EditorCallback Bind() {
        return {this, static_cast<EditorCallback::Handler>(&RecordingGame::Record<H>)};
    }
    std::vector<Call> calls;
    // The answer of the handlers other than the check: 1 stands for a write that worked and 0 for
    // one that failed, which is how the commands under test tell them apart.
    std::int32_t result = 1;
    std::int32_t coasterSelected = 1;
};

// Answers the option dialogs without opening a window. It fills the model with fixed values, notes
// which dialog was asked for and returns what the test has set.
struct ScriptedDialogs : IFileDialogs {
    // An empty mergeChoice plays Cancel and leaves the model alone. Otherwise 0 merges the scenery
    // into the scene and 1 replaces the scene, as the table in the Open test shows.
    bool ShowMerge(DuplicateSceneModel& model) override {
        shown.push_back(L"Merge");
        if (mergeChoice) model.choice = *mergeChoice;
        return mergeChoice.has_value();
    }
    // The model is filled even when `ok` is false, so a command that went by the model and not by
    // the returned value would be caught exporting after a cancel.
    bool ShowSaveSelected(SaveSelectedModel& model) override {
        shown.push_back(L"Save Selected Options");
        model.name = L"Coaster";
        model.description = L"A ride";
        model.thumbnailPath = L"/c/thumb.png";
        return ok;
    }
    // The fields shared with the plain dialog are filled by calling ShowSaveSelected, which also
    // notes its own title. That title is popped again, so one station dialog leaves the single
    // entry "Station" and the export test can compare the list exactly.
    bool ShowSaveStation(SaveStationModel& model) override {
        shown.push_back(L"Station");
        ShowSaveSelected(model);
        shown.pop_back();
        model.forward = 1.5f;
        model.height = 0.03f;
        model.back = -2.0f;
        return ok;
    }
    std::optional<int> mergeChoice = 0;
    bool ok = true;
    std::vector<std::wstring> shown;
};

class FileCommandsTest : public ::testing::Test {
protected:
    // The globals are shared by the whole process and would carry over from the test before, so
    // they are reset here along with the bindings. selectionToExport and checkFile are left unset;
    // the tests that need them set them.
    void SetUp() override {
        callbacks.m_ResetScene = game.Bind<kReset>();
        callbacks.m_OpenProject = game.Bind<kOpen>();
        callbacks.m_LoadScenery = game.Bind<kScenery>();
        callbacks.m_LoadTrain = game.Bind<kTrain>();
        callbacks.m_SaveProject = game.Bind<kSave>();
        callbacks.m_ExportScenery = game.Bind<kExpScenery>();
        callbacks.m_ExportStation = game.Bind<kExpStation>();
        callbacks.m_ExportTrain = game.Bind<kExpTrain>();
        callbacks.m_ExportMaterial = game.Bind<kExpMaterial>();
        callbacks.m_ExportEnvironment = game.Bind<kExpEnv>();
        callbacks.m_CheckCoasterSelected = game.Bind<kCheck>();
        g_SceneModified = 0;
        g_TextInputActive = 0;
        Zelta::g_ExportOptions = {};
        Zelta::g_ExportHeader = {};
        commands.loadPrebuiltTrack = [this](const std::wstring& path) {
            game.calls.push_back({kTrack, path});
            return true;
        };
    }
    // Runs after every test of the fixture, so a question that a test did not script fails it even
    // when the test never looks at the messages.
    void TearDown() override { EXPECT_TRUE(sink.unscripted.empty()) << "a dialog the test did not expect"; }

    // Builds a path inside the temporary folder and creates nothing there. The file exists only if
    // the test writes it, which decides whether an overwrite question is due.
    std::wstring In(const std::wstring& name) const { return (dir.Path() / name).wstring(); }

    // The order of these members matters: they are destroyed in reverse. `commands` is built from
    // callbacks and dialogs and must come after them, the callbacks point into `game`, and `scope`
    // has to end before the sink it was given.
    TempDir dir;
    sys::os::RecordingErrorSink sink;
    sys::os::ScopedErrorSink scope{sink};
    RecordingGame game;
    ApplicationCallbacks callbacks;
    ScriptedDialogs dialogs;
    FileCommands commands{callbacks, dialogs, dir.Path()};
};

// Goes through the answers to the two questions New can ask. The save question comes first and
// only with changes; Cancel or a failed save ends the command there, before the terrain question
// and before the reset.
TEST_F(FileCommandsTest, NewAsksToSaveOnlyWithChangesAndStopsWhenTheSaveDoesNot) {
    struct Case {
        const char* name;
        bool modified;
        std::vector<MessageResult> answers;
        std::int32_t saveResult;
        std::vector<std::wstring> questions;
        std::vector<Call> calls;
        // Discarding leaves the flag set: the successful save clears it, while New by itself does
        // not, and the recording game's reset does nothing to it.
        bool stillModified;
    };
    const std::wstring project = L"/p/park.cvnprj";
    const std::wstring save = L"Do you want to save your changes?";
    const std::wstring level = L"Would you like to level the terrain?";
    // In "changes, saved" the first Yes writes to /p/park.cvnprj and clears the flag, then No to
    // levelling hands 0 to the reset. Answering Yes to levelling hands it 1.
    const Case cases[] = {
        {"clean, level", false, {MessageResult::Yes}, 1, {level}, {{kReset, {}, 1}}, false},
        {"clean, keep terrain", false, {MessageResult::No}, 1, {level}, {{kReset, {}, 0}}, false},
        {"changes, cancel", true, {MessageResult::Cancel}, 1, {save}, {}, true},
        {"changes, discard", true, {MessageResult::No, MessageResult::Yes}, 1, {save, level}, {{kReset, {}, 1}}, true},
        {"changes, saved",
         true,
         {MessageResult::Yes, MessageResult::No},
         1,
         {save, level},
         {{kSave, project}, {kReset, {}, 0}},
         false},
        {"changes, save failed", true, {MessageResult::Yes}, 0, {save}, {{kSave, project}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        game.calls.clear();
        game.result = c.saveResult;
        g_SceneModified = c.modified ? 1 : 0;
        commands.m_ProjectPath = project;
        sink.answers = c.answers;
        // The expected result is read off the expected calls: New succeeds exactly when the last
        // of them is the reset. For "save failed" the last is kSave, so New must return false and
        // the project path must stay.
        const bool reset = !c.calls.empty() && c.calls.back().holder == kReset;
        EXPECT_EQ(commands.New(), reset);
        EXPECT_EQ(sink.Texts(), c.questions);
        EXPECT_EQ(game.calls, c.calls);
        EXPECT_EQ(g_SceneModified != 0, c.stillModified);
        EXPECT_EQ(commands.m_ProjectPath, reset ? std::wstring(kUntitledProject) : project);
    }
    // With changes and an untitled project a cancelled Save As keeps the scene too.
    sink.Clear();
    game.calls.clear();
    g_SceneModified = 1;
    // With an untitled project the save has no path to write to and turns into Save As, so a file
    // dialog follows the Yes. The empty file answer cancels it, and that has to stop New just as a
    // failed write does.
    commands.m_ProjectPath = kUntitledProject;
    sink.answers = {MessageResult::Yes};
    sink.fileAnswers = {std::nullopt};
    EXPECT_FALSE(commands.New());
    EXPECT_TRUE(game.calls.empty());
    EXPECT_EQ(g_SceneModified, 1);
}

// Covers how Open picks a loader. The last extension decides, whatever its letter case, so
// "Old.qmx.cvnprk" is a park and "Rocks.CvnScn" is scenery. Parks, projects and replacing scenery
// ask before the scene is lost; merging, trains and tracks ask nothing.
TEST_F(FileCommandsTest, OpenChoosesByKindAndAsksBeforeTheSceneGoes) {
    struct Case {
        const char* name;
        std::wstring file;
        std::optional<int> merge;
        std::vector<MessageResult> answers;
        std::vector<std::wstring> questions;
        std::vector<Holder> holders;
        // True only for scenery that replaces the scene: the reset leaves a new scene with no
        // project file of its own, and loading scenery into it does not give it one.
        bool untitled;  // the project path afterwards
    };
    const std::wstring del = L"Delete Current Scene?";
    const Case cases[] = {
        {"park, yes", L"My Park.CVNPRK", 0, {MessageResult::Yes}, {del}, {kOpen}, false},
        {"project, no keeps the scene", L"a.cvnprj", 0, {MessageResult::No}, {del}, {}, false},
        {"scenery merged", L"Rocks.cvnscn", 0, {}, {}, {kScenery}, false},
        {"scenery, merge cancelled", L"Rocks.cvnscn", std::nullopt, {}, {}, {}, false},
        {"scenery replacing, no", L"Rocks.cvnscn", 1, {MessageResult::No}, {del}, {}, false},
        {"scenery replacing, yes", L"Rocks.CvnScn", 1, {MessageResult::Yes}, {del}, {kReset, kScenery}, true},
        {"train asks nothing", L"Cars.cvntrn", 0, {}, {}, {kTrain}, false},
        {"pre-built track asks nothing", L"Track1.QMX", 0, {}, {}, {kTrack}, false},
        {"a park named after a track", L"Old.qmx.cvnprk", 0, {MessageResult::Yes}, {del}, {kOpen}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        game.calls.clear();
        dialogs.shown.clear();
        g_TextInputActive = 0;
        commands.m_ProjectPath = L"/p/before.cvnprj";
        // The chosen files are never created. With checkFile unset nothing looks at their
        // contents, and Open goes by the name alone.
        const std::wstring path = In(c.file);
        sink.fileAnswers = {path};
        sink.answers = c.answers;
        dialogs.mergeChoice = c.merge;
        commands.Open();
        // Open sets the flag once a file has been chosen, even when the question after it is
        // answered No. A cancelled file dialog leaves it at 0, as the next test shows.
        EXPECT_EQ(g_TextInputActive, 1);
        EXPECT_EQ(sink.Texts(), c.questions);
        // This stops the test on a wrong count, because the loop below uses the same index for
        // both lists.
        ASSERT_EQ(game.calls.size(), c.holders.size());
        for (std::size_t i = 0; i < c.holders.size(); ++i) {
            EXPECT_EQ(game.calls[i].holder, c.holders[i]);
            // The file is handed over as chosen: letter cases matter on this file system.
            if (c.holders[i] != kReset) {
                EXPECT_EQ(game.calls[i].path, path);
            }
        }
        // Only opening a park or project gives the editor a new project path. Merged scenery,
        // trains and tracks come into the current scene and keep its path, and so does a refused
        // question.
        const bool opened = !c.holders.empty() && c.holders.back() == kOpen;
        EXPECT_EQ(commands.m_ProjectPath,
                  opened ? path : (c.untitled ? std::wstring(kUntitledProject) : L"/p/before.cvnprj"));
    }
    // The sink is cleared at the start of each case, so the one request left here belongs to the
    // last case. The file dialog is the same for every kind of file.
    ASSERT_EQ(sink.fileRequests.size(), 1u);
    const sys::os::FileRequest& request = sink.fileRequests[0];
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.title, L"Open File");
    EXPECT_EQ(request.filterText, L"Corvane Files (.cvnprj;.cvnprk;.cvnscn;.cvntrn;.qmx)");
    EXPECT_EQ(request.filterPattern, L"*.cvnprj;*.cvnprk;*.cvnscn;*.cvntrn;*.qmx");
    EXPECT_EQ(request.folder, (dir.Path() / "Projects").wstring());
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "Projects"));
    EXPECT_EQ(request.flags, sys::os::kFileMustExist | sys::os::kKeepWorkingFolder);
}

// The check comes right after the file dialog, before the merge dialog, the delete question and
// the loader. A broken file therefore costs the user nothing but one message, which gives the
// file's name without its folder, followed by the reason.
TEST_F(FileCommandsTest, OpenOfABadFileReportsItAndTouchesNothing) {
    std::vector<std::wstring> checked;
    // The function captures the local list by reference, so it must not be called once this test
    // body has ended.
    commands.checkFile = [&](const std::wstring& path, std::wstring& reason) {
        checked.push_back(path);
        reason = L"the file ends early";
        return false;
    };
    for (const wchar_t* name : {L"Broken.cvnprk", L"Broken.cvnscn", L"Broken.cvntrn"}) {
        sink.Clear();
        sink.fileAnswers = {In(name)};
        EXPECT_FALSE(commands.Open());
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, std::wstring(name) + L" could not be opened: the file ends early");
        EXPECT_EQ(sink.messages[0].caption, L"Zelta Error");
    }
    EXPECT_EQ(checked.size(), 3u);
    EXPECT_TRUE(game.calls.empty());
    EXPECT_TRUE(dialogs.shown.empty());
    // A track file is no project: the game reads it, and reports it when it cannot.
    sink.Clear();
    sink.fileAnswers = {In(L"Track2.qmx")};
    // The check would still answer false here, yet Open succeeds: a .qmx file goes to
    // loadPrebuiltTrack without passing through checkFile, and so the count of checked files stays
    // at 3.
    EXPECT_TRUE(commands.Open());
    EXPECT_EQ(checked.size(), 3u);
    EXPECT_EQ(game.calls, (std::vector<Call>{{kTrack, In(L"Track2.qmx")}}));
    EXPECT_TRUE(sink.messages.empty());
    game.calls.clear();
    // Cancel asks nothing more.
    sink.Clear();
    g_TextInputActive = 0;
    sink.fileAnswers = {std::nullopt};
    EXPECT_FALSE(commands.Open());
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(g_TextInputActive, 0);
}

// The extension is added, not swapped: "a.txt" becomes "a.txt.cvnprj". Only the end of the name
// counts, without regard to letter case, so a dot in a folder name or ".cvnprj" in the middle does
// not count as an extension.
TEST(FileCommandsExtension, CompletesTheExtensionOnlyWhenMissing) {
    const struct {
        const wchar_t* typed;
        const wchar_t* completed;
    } cases[] = {
        {L"a", L"a.cvnprj"},
        {L"A.CVNPRJ", L"A.CVNPRJ"},
        {L"a.txt", L"a.txt.cvnprj"},
        {L"/x.d/park", L"/x.d/park.cvnprj"},
        {L"b.cvnprj.bak", L"b.cvnprj.bak.cvnprj"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileCommands::CompleteExtension(c.typed, L".cvnprj"), c.completed) << c.typed;
}

TEST_F(FileCommandsTest, SaveWritesSilentlyOnceTitledAndCleansOnlyAfterAWrite) {
    g_SceneModified = 1;
    // SetUp has zeroed these switches, so they are set to ones first; otherwise the check below
    // that a plain save clears them would pass without Save doing anything.
    Zelta::g_ExportOptions.bytes = {1, 1, 1, 1};
    // Untitled: Save runs Save As.
    sink.fileAnswers = {In(L"first")};
    EXPECT_TRUE(commands.Save());
    EXPECT_EQ(game.calls, (std::vector<Call>{{kSave, In(L"first.cvnprj")}}));
    EXPECT_EQ(commands.m_ProjectPath, In(L"first.cvnprj"));
    EXPECT_EQ(g_SceneModified, 0);
    EXPECT_EQ(Zelta::g_ExportOptions.bytes, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    ASSERT_EQ(sink.fileRequests.size(), 1u);
    EXPECT_TRUE(sink.fileRequests[0].save);
    EXPECT_EQ(sink.fileRequests[0].title, L"Save Project File");
    EXPECT_EQ(sink.fileRequests[0].filterText, L"Project Files (.cvnprj)");
    // kFileMustExist, which the Open dialog passes, is absent here, since a save may name a new
    // file.
    EXPECT_EQ(sink.fileRequests[0].flags, sys::os::kKeepWorkingFolder);

    // Titled: no dialog, no question.
    game.calls.clear();
    g_SceneModified = 1;
    EXPECT_TRUE(commands.Save());
    EXPECT_EQ(game.calls, (std::vector<Call>{{kSave, In(L"first.cvnprj")}}));
    // The sink has not been cleared since the first save, so the count of 1 is still that earlier
    // request and proves that the titled save opened no dialog.
    EXPECT_EQ(sink.fileRequests.size(), 1u);
    EXPECT_TRUE(sink.messages.empty());

    // A write that failed leaves the changes marked.
    g_SceneModified = 1;
    game.result = 0;
    EXPECT_FALSE(commands.Save());
    EXPECT_EQ(g_SceneModified, 1);
}

// The overwrite question is asked about the completed name: "old" has no file, but "old.cvnprj"
// does. The recording game writes nothing to disk, so no case creates a file that would change the
// outcome of a later one.
TEST_F(FileCommandsTest, SaveAsAsksBeforeOverwritingAndKeepsThePathUnlessWritten) {
    dir.Write("old.cvnprj", "old");
    struct Case {
        const char* name;
        std::optional<std::wstring> chosen;
        std::vector<MessageResult> answers;
        std::int32_t result;
        bool asked;
        bool written;
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, {}, 1, false, false},
        {"new file", In(L"new"), {}, 1, false, true},
        {"existing, no", In(L"old"), {MessageResult::No}, 1, true, false},
        {"existing, yes", In(L"old.cvnprj"), {MessageResult::Yes}, 1, true, true},
        {"write failed", In(L"new2"), {}, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        game.calls.clear();
        game.result = c.result;
        g_SceneModified = 1;
        commands.m_ProjectPath = L"/p/before.cvnprj";
        sink.fileAnswers = {c.chosen};
        sink.answers = c.answers;
        EXPECT_EQ(commands.SaveAs(), c.written);
        EXPECT_EQ(sink.Texts(),
                  c.asked ? std::vector<std::wstring>{L"Overwrite Existing File?"} : std::vector<std::wstring>{});
        if (c.asked) {
            EXPECT_EQ(sink.messages[0].caption, L"Overwrite");
        }
        // The game is called unless the user backed out, even if its write then fails, which is
        // why this differs from `written`. The first answer is read only when a question was
        // expected, so the cases with no answers are not indexed.
        const bool called = c.chosen && (!c.asked || c.answers[0] == MessageResult::Yes);
        EXPECT_EQ(game.calls.size(), called ? 1u : 0u);
        EXPECT_EQ(g_SceneModified, c.written ? 0 : 1);
        // The path changes only after a write that worked, and then to the completed name.
        // `chosen` is read only in that case, so the cancelled one never reaches an empty
        // optional.
        EXPECT_EQ(commands.m_ProjectPath,
                  c.written ? FileCommands::CompleteExtension(*c.chosen, L".cvnprj") : L"/p/before.cvnprj");
    }
}

// One row for each kind of export, checked from the switches through the file dialog and the
// options dialog to the handler. A whole park goes to the same handler as a project save, so the
// switches and the extension are what sets the two apart.
TEST_F(FileCommandsTest, ExportsSetTheirSwitchesAskAndCallTheirHolder) {
    struct Case {
        ExportKind kind;
        // The expected switch bytes. Materials and environments set just the second one, while the
        // four other kinds set the first three.
        std::array<std::uint8_t, 4> flags;
        const wchar_t* filter;
        const wchar_t* pattern;
        const wchar_t* title;
        const char* folder;
        const wchar_t* extension;
        const wchar_t* dialog;
        Holder holder;
    };
    const Case cases[] = {
        {ExportKind::Project,
         {1, 1, 1, 0},
         L"Scene Park File (.cvnprk)",
         L"*.cvnprk",
         L"Save Park File",
         "Custom/Parks",
         L".cvnprk",
         L"Save Selected Options",
         kSave},
        {ExportKind::Scenery,
         {1, 1, 1, 0},
         L"Custom Scenery Files (.cvnscn)",
         L"*.cvnscn",
         L"Save Custom Scenry File",
         "Projects",
         L".cvnscn",
         L"Save Selected Options",
         kExpScenery},
        {ExportKind::Station,
         {1, 1, 1, 0},
         L"Station Files (.cvnstn)",
         L"*.cvnstn",
         L"Save Station File",
         "Custom/Stations",
         L".cvnstn",
         L"Station",
         kExpStation},
        {ExportKind::Train,
         {1, 1, 1, 0},
         L"Train Files (.cvntrn)",
         L"*.cvntrn",
         L"Save Train File",
         "Projects",
         L".cvntrn",
         L"Save Selected Options",
         kExpTrain},
        {ExportKind::Material,
         {0, 1, 0, 0},
         L"Material Files (.cvnmtl)",
         L"*.cvnmtl",
         L"Save Material File",
         "Custom/Materials",
         L".cvnmtl",
         L"Save Selected Options",
         kExpMaterial},
        {ExportKind::Environment,
         {0, 1, 0, 0},
         L"Environment Files (.cvnenv)",
         L"*.cvnenv",
         L"Save Environment File",
         "Custom/Environment",
         L".cvnenv",
         L"Save Selected Options",
         kExpEnv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(sys::os::WideToUtf8(c.title));
        sink.Clear();
        game.calls.clear();
        dialogs.shown.clear();
        Zelta::g_ExportHeader = {};
        g_TextInputActive = 0;
        sink.fileAnswers = {In(L"out")};
        EXPECT_TRUE(commands.Export(c.kind));
        EXPECT_EQ(Zelta::g_ExportOptions.bytes, c.flags);
        ASSERT_EQ(sink.fileRequests.size(), 1u);
        const sys::os::FileRequest& r = sink.fileRequests[0];
        EXPECT_TRUE(r.save);
        EXPECT_EQ(r.filterText, c.filter);
        EXPECT_EQ(r.filterPattern, c.pattern);
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.folder, (dir.Path() / c.folder).wstring());
        EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / c.folder));
        EXPECT_EQ(r.flags, sys::os::kKeepWorkingFolder);
        EXPECT_EQ(g_TextInputActive, 1);
        EXPECT_EQ(dialogs.shown, std::vector<std::wstring>{c.dialog});
        // The header keeps name and description as UTF-16, which is not what wchar_t holds on
        // Linux, so both are converted before they are compared.
        EXPECT_EQ(sys::os::Utf16ToWide(Zelta::g_ExportHeader.name.data()), L"Coaster");
        EXPECT_EQ(sys::os::Utf16ToWide(Zelta::g_ExportHeader.description.data()), L"A ride");
        EXPECT_EQ(Zelta::g_ExportHeader.previewPath, L"/c/thumb.png");
        // A train export asks the game first whether a coaster is selected, so two calls are
        // recorded and the writer is the second. For the other kinds the writer is the only call,
        // at index 0.
        const std::size_t first = c.kind == ExportKind::Train ? 1 : 0;  // the selection check
        ASSERT_EQ(game.calls.size(), first + 1);
        EXPECT_EQ(game.calls[first].holder, c.holder);
        EXPECT_EQ(game.calls[first].path, In(L"out") + c.extension);
    }
}

TEST_F(FileCommandsTest, ExportStopsAtEachRefusal) {
    // Train without a selected node: the game's own message, no dialog.
    game.coasterSelected = 0;
    EXPECT_FALSE(commands.Export(ExportKind::Train));
    EXPECT_TRUE(sink.fileRequests.empty());
    // The check was handed 0 and answered 0, and that ends the command before the file dialog. The
    // game is the one to tell the user, so no message comes from the command itself.
    EXPECT_EQ(game.calls, (std::vector<Call>{{kCheck, {}, 0}}));
    game.coasterSelected = 1;
    game.calls.clear();

    // An existing file and No; then the options dialog cancelled; then a writer that failed.
    dir.Write("Custom/Materials/m.cvnmtl", "x");
    // Three answers for the three exports below, used in order. The first names a file that exists
    // once its extension is added and stops at the overwrite question; the second reaches the
    // options dialog; the third reaches the writer.
    sink.fileAnswers = {In(L"Custom/Materials/m"), In(L"x"), In(L"y")};
    sink.answers = {MessageResult::No};
    EXPECT_FALSE(commands.Export(ExportKind::Material));
    EXPECT_EQ(sink.Texts(), std::vector<std::wstring>{L"Overwrite Existing File?"});
    dialogs.ok = false;
    EXPECT_FALSE(commands.Export(ExportKind::Material));
    // Covers both refusals at once: neither the No to overwriting nor the cancelled options dialog
    // may reach the writer.
    EXPECT_TRUE(game.calls.empty());
    dialogs.ok = true;
    game.result = 0;
    EXPECT_FALSE(commands.Export(ExportKind::Material));
    EXPECT_EQ(game.calls.size(), 1u);
}

// Custom scenery and stations are written from the selection: with nothing selected the command
// says so and stops before any dialog. The other exports do not look at the selection.
TEST_F(FileCommandsTest, ExportOfNothingSelectedSaysSoBeforeAnyDialog) {
    int asked = 0;
    // Counts how often the selection is looked at, so the test can also show that project and
    // material exports never ask.
    commands.selectionToExport = [&asked] {
        ++asked;
        return false;
    };
    const struct {
        ExportKind kind;
        const wchar_t* message;  // null: the export goes on to its file dialog
    } cases[] = {
        {ExportKind::Scenery, L"Nothing is selected to export. Please select the objects first."},
        {ExportKind::Station, L"Nothing is selected to export. Please select the station's objects first."},
        {ExportKind::Project, nullptr},
        {ExportKind::Material, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        sink.Clear();
        dialogs.shown.clear();
        game.calls.clear();
        asked = 0;
        // Export returns false in every row but for different reasons: with a message it stops at
        // the selection, without one it goes on to the file dialog and is cancelled by this
        // answer.
        sink.fileAnswers = {std::nullopt};
        EXPECT_FALSE(commands.Export(c.kind));
        EXPECT_EQ(asked, c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(sink.Texts(), std::vector<std::wstring>{c.message});
            EXPECT_TRUE(sink.fileRequests.empty());
            // The scripted cancel was not used, as no file dialog came up, so it is taken back.
            sink.fileAnswers.clear();
        } else {
            EXPECT_TRUE(sink.messages.empty());
            EXPECT_EQ(sink.fileRequests.size(), 1u);
        }
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_TRUE(game.calls.empty());
    }
    // With something selected the export goes on.
    commands.selectionToExport = [] { return true; };
    sink.Clear();
    sink.fileAnswers = {In(L"hut")};
    EXPECT_TRUE(commands.Export(ExportKind::Scenery));
    EXPECT_EQ(game.calls.size(), 1u);
}

TEST_F(FileCommandsTest, StationExportPassesTheRailOffsetsAndThePath) {
    sink.fileAnswers = {In(L"stop")};
    ASSERT_TRUE(commands.Export(ExportKind::Station));
    ASSERT_EQ(game.calls.size(), 1u);
    // Refers into game.calls, so no further command may run while it is in use: another recorded
    // call could move the list's elements.
    const StationExportRecord& r = game.calls[0].station;
    EXPECT_FLOAT_EQ(r.x, 1.5f);   // forward
    EXPECT_FLOAT_EQ(r.y, 0.03f);  // height
    EXPECT_FLOAT_EQ(r.z, -2.0f);  // back
    EXPECT_EQ(game.calls[0].path, In(L"stop.cvnstn"));
}

}  // namespace
