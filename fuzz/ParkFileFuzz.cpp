// The park-file decoder on arbitrary bytes: the first byte says whether the park header is
// expected (bit 0), the rest is the file. A file that decodes stays within the limits, its
// embedded texture files and its chunk offset lie inside the input, and its grid is whole.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/project/ParkFile.h"
#include "engine/project/SceneRecord.h"
#include "sys/os/ErrorSink.h"

namespace {

// Bad files are the point here: their reports are not.
class SilentSink final : public sys::os::IErrorSink {
public:
    sys::os::MessageResult Show(const sys::os::Message&) override { return sys::os::MessageResult::Ok; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static SilentSink sink;
    static sys::os::ScopedErrorSink silenced(sink);
    if (size == 0) return 0;
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    Zelta::ParkFileContents contents;
    std::wstring reason;
    if (Zelta::DecodeParkFile(file, (data[0] & 1) != 0, contents, reason) != Zelta::ParkFileStatus::Read) {
        if (!contents.scenes.empty() || !contents.heights.empty()) __builtin_trap();
        return 0;
    }
    if (contents.scenes.size() > Zelta::ParkFileLimits::kMaxScenes ||
        contents.parkListRecords.size() > Zelta::ParkFileLimits::kMaxParkListRecords ||
        contents.chunkOffset > file.size() ||
        contents.heights.size() != static_cast<std::size_t>(contents.width) * static_cast<std::size_t>(contents.depth))
        __builtin_trap();
    for (const auto& embedded : contents.embedded) {
        if (embedded.bytes.data() < file.data() || embedded.bytes.data() + embedded.bytes.size() > file.data() + file.size())
            __builtin_trap();
    }
    return 0;
}
