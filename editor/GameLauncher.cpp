#include "editor/GameLauncher.h"

#include <system_error>

#include <wx/process.h>
#include <wx/utils.h>

#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"

namespace fs = std::filesystem;

namespace {

// Games this editor started end with it: a game left behind would outlive the window it was
// started from and hold on to the editor's terminal.
class StartedGames {
public:
    ~StartedGames() {
        for (long pid : m_Pids)
            if (wxProcess::Exists(static_cast<int>(pid))) wxProcess::Kill(static_cast<int>(pid), wxSIGTERM);
        // A game still loading reads no window events, so asking may not end it: after a short
        // wait it is stopped outright.
        for (int wait = 0; wait < 30 && AnyRunning(); ++wait) wxMilliSleep(100);
        for (long pid : m_Pids)
            if (wxProcess::Exists(static_cast<int>(pid))) wxProcess::Kill(static_cast<int>(pid), wxSIGKILL);
    }
    void Add(long pid) { m_Pids.push_back(pid); }

private:
    bool AnyRunning() const {
        for (long pid : m_Pids)
            if (wxProcess::Exists(static_cast<int>(pid))) return true;
        return false;
    }

    std::vector<long> m_Pids;
};

StartedGames& Started() {
    static StartedGames games;
    return games;
}

}  // namespace

fs::path FindGameProgram(const fs::path& programFolder, const fs::path& dataFolder) {
    std::error_code ec;
    for (const fs::path& folder : {programFolder, dataFolder.parent_path()}) {
        if (folder.empty()) continue;
        const fs::path candidate = folder / "zeltagame";
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

std::vector<std::wstring> GameArguments(const fs::path& program, const std::wstring& mode, const std::wstring& theme,
                                        const fs::path& dataFolder) {
    return {sys::os::PathToWide(program),
            L"-mode:" + mode,
            L"-theme:" + theme,
            L"-windowed",
            L"-width:1280",
            L"-height:720",
            L"-data:" + sys::os::PathToWide(dataFolder)};
}

long StartGame(const std::wstring& mode, const std::wstring& theme) {
    const fs::path data = sys::os::StartFolder();
    const fs::path program = FindGameProgram(sys::os::ExecutableFolder(), data);
    if (program.empty()) {
        sys::os::ShowError(L"The play program zeltagame was not found beside the editor.", L"Zelta Error");
        return 0;
    }
    const std::vector<std::wstring> arguments = GameArguments(program, mode, theme, data);
    std::vector<wxString> texts(arguments.begin(), arguments.end());
    std::vector<const wchar_t*> argv;
    for (const wxString& text : texts) argv.push_back(text.wc_str());
    argv.push_back(nullptr);
    // Asynchronous: the editor keeps running, and the toolkit collects the child when it ends.
    const long pid = wxExecute(argv.data(), wxEXEC_ASYNC);
    if (pid <= 0) {
        sys::os::ShowError(L"The play program could not be started.", L"Zelta Error");
        return 0;
    }
    Started().Add(pid);
    return pid;
}
