// The effect parser on arbitrary text: either a description within the declared limits or an
// error naming a line, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sys/gfx/EffectParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace sys::gfx;
    EffectDescription effect;
    std::wstring error;
    const bool ok = EffectParser::Parse(std::string_view(reinterpret_cast<const char*>(data), size), effect, &error);
    if (!ok && error.empty()) __builtin_trap();
    if (ok) {
        if (effect.parameters.size() > EffectParser::kMaxParameters) __builtin_trap();
        for (const EffectParameter& p : effect.parameters)
            if (!p.initial.empty() && p.initial.size() != p.ValueCount()) __builtin_trap();
    }
    return 0;
}
