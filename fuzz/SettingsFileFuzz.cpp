// The editor's settings file from any bytes: parsed without reading outside them, every group and
// entry found can be read, and the settings can be written out again.
#include <cstddef>
#include <cstdint>
#include <span>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "editor/SettingsFile.h"

namespace {
void ReadGroup(wxConfigBase& config, int depth) {
    wxString name;
    long index = 0;
    for (bool more = config.GetFirstEntry(name, index); more; more = config.GetNextEntry(name, index)) {
        wxString value;
        config.Read(name, &value);
        long number = 0;
        config.Read(name, &number);
    }
    if (depth > 8) return;
    wxArrayString groups;
    for (bool more = config.GetFirstGroup(name, index); more; more = config.GetNextGroup(name, index)) groups.Add(name);
    for (const wxString& group : groups) {
        const wxString back = config.GetPath();
        config.SetPath(group);
        ReadGroup(config, depth + 1);
        config.SetPath(back);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static wxInitializer toolkit;
    static const bool quiet = (wxLog::EnableLogging(false), true);
    (void)quiet;
    SettingsFile settings(std::span(data, size));
    ReadGroup(settings, 0);
    settings.Write("/Settings/ApplicationLook", 216L);
    wxMemoryOutputStream out;
    settings.Save(out);
    return 0;
}
