#pragma once
// Creation records of sounds ("zeSound") and sound data ("zeSoundData"). The user value is the
// caller's own pointer, handed on untouched.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Parameters.h"

namespace Zelta::Audio {

struct zeSoundFileEntry {
    std::wstring fileName;
    const void* userValue = nullptr;
};

class zeDescSound : public zeIParameters {
public:
    zeDescSound(std::wstring name, std::vector<zeSoundFileEntry> files)
        : m_Name(std::move(name)), m_Files(std::move(files)) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::vector<zeSoundFileEntry> m_Files;
};

class zeDescSoundData : public zeIParameters {
public:
    zeDescSoundData(std::wstring name, std::wstring fileName, const void* userValue)
        : m_Name(std::move(name)), m_FileName(std::move(fileName)), m_UserValue(userValue) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    std::wstring m_FileName;
    const void* m_UserValue;
};

}  // namespace Zelta::Audio
