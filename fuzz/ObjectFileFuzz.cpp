// The object-file decoder on arbitrary bytes: the first byte says whether a train block (bit 0) and
// a station position (bit 1) are expected, the rest is the file. A file that decodes holds the
// blocks asked for, and its embedded texture files lie inside the input.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/project/ObjectFile.h"
#include "sys/os/ErrorSink.h"

namespace {

// Bad blocks are the point here: their reports are not.
class SilentSink final : public sys::os::IErrorSink {
public:
    sys::os::MessageResult Show(const sys::os::Message&) override { return sys::os::MessageResult::Ok; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static SilentSink sink;
    static sys::os::ScopedErrorSink silenced(sink);
    if (size == 0) return 0;
    const Zelta::ObjectFileLayout layout{(data[0] & 1) != 0, (data[0] & 2) != 0};
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    Zelta::ObjectFileContents contents;
    std::wstring reason;
    if (!Zelta::DecodeObjectFile(file, layout, contents, reason)) return 0;
    if (contents.hasTrainBlock != layout.trainBlock || contents.hasStation != layout.station) __builtin_trap();
    for (const auto& texture : contents.textures) {
        if (texture.embedded.empty()) continue;
        if (texture.embedded.data() < file.data() ||
            texture.embedded.data() + texture.embedded.size() > file.data() + file.size())
            __builtin_trap();
    }
    return 0;
}
