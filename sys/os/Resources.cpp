/*
 * Looks entries up in a constant table defined in another source, scanning from the front, so the
 * first match wins. Returned pointers and spans refer to the table itself, stay valid while the
 * program runs and are not the caller's to free.
 */
#include "sys/os/Resources.h"

#include "sys/os/Text.h"

namespace sys::os {

// Defined by the generated resource table.
namespace detail {
extern const Resource kResourceTable[];
extern const size_t kResourceCount;
}  // namespace detail

std::span<const Resource> AllResources() { return {detail::kResourceTable, detail::kResourceCount}; }

const Resource* FindResource(std::wstring_view type, int id) {
    for (const Resource& r : AllResources())
        if (r.id == id && EqualsNoCase(r.type, type)) return &r;
    return nullptr;
}

const Resource* FindResource(std::wstring_view type, std::wstring_view name) {
    for (const Resource& r : AllResources())
        if (EqualsNoCase(r.type, type) && EqualsNoCase(r.name, name)) return &r;
    return nullptr;
}

}  // namespace sys::os
