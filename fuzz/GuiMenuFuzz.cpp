// A menu file's bytes read as one menu: the document through the XML layer, the Description, the
// page list (no page class is registered here, so no file the bytes name is opened) and the
// menu's own EntityList through every element reader, then an update and a render.
#include <cstddef>
#include <cstdint>
#include <span>

#include <tinyxml.h>

#include "engine/core/XmlDocument.h"
#include "engine/gui/Menu.h"
#include "sys/os/ErrorSink.h"

namespace {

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
    const Zelta::GUI::zeDescMenu descriptor(L"Fuzz", L"", L"");
    Zelta::GUI::zeMenu menu(&descriptor);
    menu.LoadDocument(document);
    if (menu.m_XmlRoot || !menu.GetPages().empty()) __builtin_trap();
    menu.Update();
    menu.Render();
    return 0;
}
