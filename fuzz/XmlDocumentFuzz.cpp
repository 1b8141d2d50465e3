// The bytes of an XML document, as the file manager's read hands them to the parser: CR LF and
// lone CR become LF, then TinyXML. Either a document or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TiXmlDocument document;
    const bool ok = Zelta::File::ParseXmlDocument(document, std::span<const std::uint8_t>(data, size));
    if (ok == document.Error()) __builtin_trap();
    // A document that parsed can be walked and printed.
    if (ok) {
        TiXmlPrinter printer;
        document.Accept(&printer);
    }
    return 0;
}
