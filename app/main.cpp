// Zelta Designer. Finds its start folder (the data folder beside the executable, or
// "-data:DIR"), and runs what the program has so far.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/EngineError.h"
#include "sys/os/Heap.h"
#include "sys/os/Resources.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"

int main(int argc, char** argv) {
    sys::os::RetainFreedHeapMemory();
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::filesystem::path data = sys::os::FindDataFolder(args);
    if (data.empty()) {
        Zelta::ShowEngineError(L"The data folder was not found: put \"data\" beside the program or pass -data:DIR");
        return 1;
    }
    sys::os::SetStartFolder(data);
    std::printf("Zelta Designer\nstart folder: %s\nbuilt-in resources: %zu\n", data.string().c_str(),
                sys::os::AllResources().size());
    return 0;
}
