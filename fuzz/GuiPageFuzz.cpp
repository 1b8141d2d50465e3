// A page file's bytes read as one page: the document through the XML layer (its depth limit
// included), then the Description and every element reader of the EntityList, then the page's
// first update, which activates what was read. No crash, and nothing keeps the document.
#include <cstddef>
#include <cstdint>
#include <span>

#include <tinyxml.h>

#include "engine/core/XmlDocument.h"
#include "engine/gui/Page.h"
#include "sys/os/ErrorSink.h"

namespace {

// Bad files are the point here: their reports are not.
class SilentSink final : public sys::os::IErrorSink {
public:
    sys::os::MessageResult Show(const sys::os::Message&) override { return sys::os::MessageResult::Ok; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static SilentSink sink;
    static sys::os::ScopedErrorSink silenced(sink);
    TiXmlDocument document;
    if (!Zelta::File::ParseXmlDocument(document, std::span<const std::uint8_t>(data, size))) return 0;
    // A page whose own file does not exist: what it holds comes from the bytes alone.
    const Zelta::GUI::zeDescPage descriptor(L"Fuzz", L"");
    Zelta::GUI::zePage page(&descriptor);
    page.LoadDocument(document);
    if (page.m_XmlRoot) __builtin_trap();
    page.Update();
    page.Render();
    page.SetFade(0.5f);
    return 0;
}
