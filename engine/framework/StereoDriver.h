#pragma once
// The stereo driver's four entry points. Each is looked up once, at its first use, through the
// driver's query function; without one (nothing loads the driver here) every entry point
// answers -3 (no implementation) and leaves its outputs alone.
#include <cstdint>

namespace Zelta {

using zeStereoHandle = void*;
using zeStereoProc = void (*)();
// The driver's lookup: the function registered under an interface identifier, or null.
using zeStereoQueryFunction = zeStereoProc (*)(std::uint32_t id);

inline constexpr std::int32_t kStereoNoImplementation = -3;

class zeStereoDriver {
public:
    static constexpr std::uint32_t kCreateHandleFromIUnknown = 0xAC7E37F4u;
    static constexpr std::uint32_t kGetEyeSeparation = 0xCE653127u;
    static constexpr std::uint32_t kSetNotificationMessage = 0x6B9B409Eu;
    static constexpr std::uint32_t kSetActiveEye = 0x96EEA9F8u;

    // Installs the driver's lookup; earlier answers stay cached.
    void SetQueryFunction(zeStereoQueryFunction query) { m_Query = query; }

    std::int32_t NvAPI_Stereo_CreateHandleFromIUnknown(void* device, zeStereoHandle* handle);
    std::int32_t NvAPI_Stereo_GetEyeSeparation(zeStereoHandle handle, float* separation);
    std::int32_t NvAPI_Stereo_SetNotificationMessage(zeStereoHandle handle, std::uint64_t window,
                                                     std::uint64_t message);
    // Eye 1 left, 2 right.
    std::int32_t NvAPI_Stereo_SetActiveEye(zeStereoHandle handle, std::int32_t eye);

private:
    struct Entry {
        zeStereoProc address = nullptr;
        bool queried = false;
    };
    // A lookup that answers null is not repeated.
    zeStereoProc Resolve(Entry& entry, std::uint32_t id);

    zeStereoQueryFunction m_Query = nullptr;
    Entry m_CreateHandle, m_GetEyeSeparation, m_SetNotificationMessage, m_SetActiveEye;
};

}  // namespace Zelta
