/*
 * Forwards four stereo calls to functions found at run time. Each method passes its own cache
 * entry and identifier to Resolve, casts the untyped address to the matching signature and calls
 * it, or returns kStereoNoImplementation when there is none. The aliases must match the driver's
 * functions exactly, since the casts hide a mismatch from the compiler.
 */
#include "engine/framework/StereoDriver.h"

namespace Zelta {
namespace {
using CreateHandleFn = std::int32_t (*)(void*, zeStereoHandle*);
using GetEyeSeparationFn = std::int32_t (*)(zeStereoHandle, float*);
using SetNotificationMessageFn = std::int32_t (*)(zeStereoHandle, std::uint64_t, std::uint64_t);
using SetActiveEyeFn = std::int32_t (*)(zeStereoHandle, std::int32_t);
}  // namespace

zeStereoProc zeStereoDriver::Resolve(Entry& entry, std::uint32_t id) {
    // With no query function installed, queried stays false, so a later SetQueryFunction still
    // gets its chance. Once a lookup has been made, its answer stands even if it was null.
    if (m_Query && !entry.address && !entry.queried) {
        entry.address = m_Query(id);
        entry.queried = true;
    }
    return entry.address;
}

std::int32_t zeStereoDriver::NvAPI_Stereo_CreateHandleFromIUnknown(void* device, zeStereoHandle* handle) {
    zeStereoProc f = Resolve(m_CreateHandle, kCreateHandleFromIUnknown);
    return f ? reinterpret_cast<CreateHandleFn>(f)(device, handle) : kStereoNoImplementation;
}

std::int32_t zeStereoDriver::NvAPI_Stereo_GetEyeSeparation(zeStereoHandle handle, float* separation) {
    zeStereoProc f = Resolve(m_GetEyeSeparation, kGetEyeSeparation);
    return f ? reinterpret_cast<GetEyeSeparationFn>(f)(handle, separation) : kStereoNoImplementation;
}

std::int32_t zeStereoDriver::NvAPI_Stereo_SetNotificationMessage(zeStereoHandle handle, std::uint64_t window,
                                                                 std::uint64_t message) {
    zeStereoProc f = Resolve(m_SetNotificationMessage, kSetNotificationMessage);
    return f ? reinterpret_cast<SetNotificationMessageFn>(f)(handle, window, message) : kStereoNoImplementation;
}

std::int32_t zeStereoDriver::NvAPI_Stereo_SetActiveEye(zeStereoHandle handle, std::int32_t eye) {
    zeStereoProc f = Resolve(m_SetActiveEye, kSetActiveEye);
    return f ? reinterpret_cast<SetActiveEyeFn>(f)(handle, eye) : kStereoNoImplementation;
}

}  // namespace Zelta
