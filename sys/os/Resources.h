#pragma once
// The resource table compiled into the program from resources/ (see resources/resources.txt):
// each entry has a type ("Shaders", "Textures", "RCDATA", ...), a numeric id and a name.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sys::os {

struct Resource {
    std::wstring_view type;
    int id;
    std::wstring_view name;
    std::span<const std::uint8_t> data;
};

std::span<const Resource> AllResources();
// Exact type (case-insensitive, as resource types are) and id; null when absent.
const Resource* FindResource(std::wstring_view type, int id);
// Exact type and name (both case-insensitive); null when absent.
const Resource* FindResource(std::wstring_view type, std::wstring_view name);

}  // namespace sys::os
