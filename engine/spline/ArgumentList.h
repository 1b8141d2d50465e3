#pragma once
// The argument list of a command: a key, its text arguments and its numeric values.
#include <cstdint>
#include <string>
#include <vector>

namespace Zelta {

class zeArgumentList {
public:
    std::wstring m_Key;
    std::vector<std::wstring> m_Arguments;
    std::vector<std::int32_t> m_Values;
};

}  // namespace Zelta
