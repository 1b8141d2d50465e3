#pragma once
// What the start could not make of the track's look (a material, texture or mesh): each name is
// reported once, however often it is asked for, and the start goes on without it.
#include <set>
#include <string>

#include "sys/os/ErrorSink.h"

class TrackLookFailures {
public:
    // Reports `name` unless it was reported before; returns the object so that callers can write
    // `if (!Check(object, name)) skip`.
    template <class T>
    T* Check(T* object, const std::wstring& name) {
        if (!object && m_Reported.insert(name).second) sys::os::ShowError(L"Unable to create " + name, L"Zelta Error");
        return object;
    }

private:
    std::set<std::wstring> m_Reported;
};
