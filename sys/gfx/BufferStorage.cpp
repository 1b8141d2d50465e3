/*
 * Keeps a buffer's bytes and tracks which range has changed. Lock hands out a pointer into the
 * bytes and widens the range covered by the open locks. The last Unlock, if one of them could
 * write, stamps a new version and merges that range into the dirty one. TakeDirty hands the result
 * over and resets it; a new buffer starts wholly dirty.
 */
#include "sys/gfx/BufferStorage.h"

#include <algorithm>

#include "sys/gfx/DeviceBase.h"

namespace sys::gfx {

BufferStorage::BufferStorage(DeviceBase* device_, std::uint32_t size, std::uint32_t usage_, D3DPOOL pool_)
    : device(device_), bytes(size), usage(usage_), pool(pool_), dirtyBegin_(0), dirtyEnd_(size) {}

BufferStorage::~BufferStorage() {
    if (device) device->ForgetBuffer(*this);
}

HRESULT BufferStorage::Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = nullptr;
    const auto total = static_cast<std::uint32_t>(bytes.size());
    if (offset > total) return D3DERR_INVALIDCALL;
    // Size 0 means everything from the offset on. Comparing with total - offset avoids the
    // overflow offset + size could have.
    if (size == 0) size = total - offset;
    if (size > total - offset) return D3DERR_INVALIDCALL;
    // Nested locks are allowed, as they are for the buffers we stand in for; the dirty range is
    // the union of what was locked for writing.
    if (locks_ == 0) {
        lockBegin_ = offset;
        lockEnd_ = offset + size;
        lockWrites_ = false;
    } else {
        lockBegin_ = std::min(lockBegin_, offset);
        lockEnd_ = std::max(lockEnd_, offset + size);
    }
    if (!(flags & D3DLOCK_READONLY)) lockWrites_ = true;
    dirtyFlags_ |= flags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE);
    ++locks_;
    *data = bytes.data() + offset;
    return S_OK;
}

HRESULT BufferStorage::Unlock() {
    if (locks_ == 0) return D3DERR_INVALIDCALL;
    if (--locks_ == 0 && lockWrites_ && lockEnd_ > lockBegin_) {
        version = NextContentVersion();
        // An empty range is replaced, since merging with 0 to 0 would pull the start to 0.
        if (dirtyEnd_ == dirtyBegin_) {
            dirtyBegin_ = lockBegin_;
            dirtyEnd_ = lockEnd_;
        } else {
            dirtyBegin_ = std::min(dirtyBegin_, lockBegin_);
            dirtyEnd_ = std::max(dirtyEnd_, lockEnd_);
        }
    }
    return S_OK;
}

bool BufferStorage::TakeDirty(std::uint32_t& begin, std::uint32_t& end, std::uint32_t& flags) {
    if (dirtyEnd_ <= dirtyBegin_) return false;
    begin = dirtyBegin_;
    end = dirtyEnd_;
    flags = dirtyFlags_;
    dirtyBegin_ = dirtyEnd_ = 0;
    dirtyFlags_ = 0;
    return true;
}

}  // namespace sys::gfx
