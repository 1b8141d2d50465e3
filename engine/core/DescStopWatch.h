#pragma once
#include <string>

#include "engine/core/Parameters.h"

namespace Zelta {

// Creates a stop watch ("zeStopWatch"). The time pointer names a variable of the caller that
// the stop watch points at its latest elapsed time, so the caller reads the time without a call.
class zeDescStopWatch : public zeIParameters {
public:
    zeDescStopWatch(std::wstring name, float** timePointer) : m_Name(std::move(name)), m_TimePointer(timePointer) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    float** m_TimePointer;
};

}  // namespace Zelta
