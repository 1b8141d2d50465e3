#pragma once
// The engine's one way of reporting a failure: a box captioned "Zelta Error" with a fixed
// text, through the program's error sink. The caller's return value says what failed.
#include <string>

namespace Zelta {

inline constexpr const wchar_t* kEngineErrorCaption = L"Zelta Error";

void ShowEngineError(std::wstring text);
// "Error In File %s At Line # %d"; always returns 0. The file name is the 8-bit source name.
int ShowEngineErrorAt(const char* file, int line);

}  // namespace Zelta
