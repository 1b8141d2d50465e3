/*
 * Describes an animation to be created, with either a key file name or a list of keyframes as its
 * source. Each constructor fills one source and leaves the other empty.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/AnimationKeyRecord.h"
#include "engine/core/Parameters.h"

namespace Zelta {

// Creates an animation ("zeAnimation") from a key file or from keyframes.
class zeDescAnimation : public zeIParameters {
public:
    zeDescAnimation(std::wstring name, std::wstring keyFileName)
        : m_Name(std::move(name)), m_KeyFileName(std::move(keyFileName)) {}
    zeDescAnimation(std::wstring name, std::vector<AnimationKeyRecord> keyframes)
        : m_Name(std::move(name)), m_Keyframes(std::move(keyframes)) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::wstring m_KeyFileName;
    // Taken by value and moved in, so the record owns its frames.
    std::vector<AnimationKeyRecord> m_Keyframes;
};

}  // namespace Zelta
