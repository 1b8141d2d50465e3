// The mesh-description block reader on arbitrary bytes: the first byte picks the file version,
// the rest is read block after block. A failed block leaves the scene as it was; every block read
// writes again, and that block reads back and writes to the same bytes.
#include <cstddef>
#include <cstdint>

#include "engine/project/MeshDesc.h"
#include "engine/project/MeshDescriptionBlock.h"
#include "engine/project/SceneRecord.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/ErrorSink.h"

namespace {

// Bad blocks are the point here: their reports are not.
class SilentSink final : public sys::os::IErrorSink {
public:
    sys::os::MessageResult Show(const sys::os::Message&) override { return sys::os::MessageResult::Ok; }
};

struct Scene : Zelta::SceneRecord {
    ~Scene() {
        for (Zelta::MeshDesc* d : meshDescs) delete d;
    }
};

constexpr float kVersions[] = {1.0f, 1.5f, 2.0f, 0.5f};
constexpr int kMaxBlocks = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static SilentSink sink;
    static sys::os::ScopedErrorSink silenced(sink);
    if (size == 0) return 0;
    const float version = kVersions[data[0] % 4];
    sys::os::BinaryReader reader(data + 1, size - 1);
    Scene scene;
    for (int block = 0; block < kMaxBlocks && !reader.AtEnd(); ++block) {
        const std::size_t before = scene.meshDescs.size();
        if (!Zelta::ReadMeshDescription(scene, reader, version)) {
            if (scene.meshDescs.size() != before || reader.Ok()) __builtin_trap();
            break;
        }
        if (scene.meshDescs.size() != before + 1) __builtin_trap();
        sys::os::BinaryWriter first;
        if (!Zelta::WriteMeshDescription(scene, static_cast<std::int32_t>(before), first)) __builtin_trap();
        Scene again;
        sys::os::BinaryReader back(first.Bytes());
        if (!Zelta::ReadMeshDescription(again, back, 2.0f) || !back.AtEnd()) __builtin_trap();
        sys::os::BinaryWriter second;
        if (!Zelta::WriteMeshDescription(again, 0, second) || second.Bytes() != first.Bytes()) __builtin_trap();
    }
    return 0;
}
