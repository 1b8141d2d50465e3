// Zelta Designer: the editor. Finds its start folder (the data folder beside the executable, or
// "-data:DIR"), then runs the editor window until it is closed. "--quit-after-frames N" closes it
// after N drawn frames, "--screenshot FILE" saves the view's last frame as a PNG first.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "editor/DisplayCheck.h"
#include "editor/ZeltaDesignerApp.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Heap.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"

namespace {

// "--name VALUE" or "--name=VALUE"; advances past the value.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name, std::string& value) {
    const std::string& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) return false;
        value = args[++i];
        return true;
    }
    if (arg.rfind(name + "=", 0) == 0) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    return false;
}

int Fail(const std::wstring& text) {
    sys::os::ShowError(text, L"Zelta Error");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    sys::os::RetainFreedHeapMemory();
    const std::vector<std::string> args(argv + 1, argv + argc);

    EditorRunOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if (args[i] == "--quit-after-frames" || args[i].rfind("--quit-after-frames=", 0) == 0) {
            const auto frames = TakeValue(args, i, "--quit-after-frames", value) ? sys::os::ParseInt(value) : std::nullopt;
            if (!frames || *frames < 1) return Fail(L"--quit-after-frames needs a number of frames, 1 or more");
            options.quitAfterFrames = static_cast<long>(*frames);
        } else if (args[i] == "--screenshot" || args[i].rfind("--screenshot=", 0) == 0) {
            if (!TakeValue(args, i, "--screenshot", value) || value.empty())
                return Fail(L"--screenshot needs the name of a PNG file");
            options.screenshot = std::filesystem::absolute(value);
        } else if (args[i] == "noerrormsgboxes" || args[i] == "-noerrormsgboxes" || args[i] == "--noerrormsgboxes") {
            options.messageBoxes = false;
        }
    }
    if (options.quitAfterFrames > 0) options.messageBoxes = false;

    const std::filesystem::path data = sys::os::FindDataFolder(args);
    if (data.empty())
        return Fail(L"The data folder was not found: put \"data\" beside the program or pass -data:DIR");
    sys::os::SetStartFolder(data);

    // The view's OpenGL context comes through GLX.
    setenv("GDK_BACKEND", "x11", 0);
    std::wstring reason;
    const std::shared_ptr<void> display = HoldXDisplay(reason);
    if (!display) return Fail(reason);

    // What the toolkit reports while it starts (a display it cannot open) goes to standard error:
    // a message box would need that display.
    delete wxLog::SetActiveTarget(new wxLogStderr());
    wxApp::SetInstance(new CZeltaDesignerApp(options));
    // The toolkit sees only the program's name: the arguments above are the program's own.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    const int code = wxEntry(toolkitArgc, toolkitArgv);
    return code == 0 ? 0 : 1;
}
