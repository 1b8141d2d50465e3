#pragma once
// The bytes of a vertex or index buffer: a CPU copy that locks hand out (so Reset and re-locks
// need no read-back) and the GL buffer the device fills from the changed range before drawing.
#include <cstdint>
#include <vector>

#include "sys/gfx/ContentVersion.h"
#include "sys/gfx/Types.h"

namespace sys::gfx {

class DeviceBase;

class BufferStorage {
public:
    BufferStorage(DeviceBase* device, std::uint32_t size, std::uint32_t usage, D3DPOOL pool);
    ~BufferStorage();
    BufferStorage(const BufferStorage&) = delete;
    BufferStorage& operator=(const BufferStorage&) = delete;

    HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags);
    HRESULT Unlock();
    // Takes the range written since the last call and the lock flags seen meanwhile (DISCARD,
    // NOOVERWRITE); false when nothing changed.
    bool TakeDirty(std::uint32_t& begin, std::uint32_t& end, std::uint32_t& flags);

    DeviceBase* device;
    std::vector<std::uint8_t> bytes;
    std::uint32_t usage;
    D3DPOOL pool;
    unsigned glName = 0;
    std::uint64_t version = NextContentVersion();  // renewed by every write

private:
    std::uint32_t dirtyBegin_ = 0, dirtyEnd_ = 0;
    std::uint32_t lockBegin_ = 0, lockEnd_ = 0;
    std::uint32_t dirtyFlags_ = 0;
    int locks_ = 0;
    bool lockWrites_ = false;
};

}  // namespace sys::gfx
