#include "engine/core/XmlDocument.h"

#include <vector>

#include "engine/core/FileManager.h"
#include "sys/os/Text.h"

namespace Zelta::File {

namespace {
// Far above any menu, catalogue or layout; TinyXML's tree takes several times the text.
constexpr std::uint64_t kMaxXmlFileBytes = std::uint64_t(16) << 20;

void SetDocumentError(TiXmlDocument& document, int id) {
    document.SetError(id, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
}
}  // namespace

bool LoadXmlDocument(TiXmlDocument& document, const std::string& fileName) {
    document.ClearError();
    document.SetValue(fileName);
    std::vector<std::uint8_t> bytes;
    const zeReadResult read =
        zeFileManager::GetInstance()->ReadWholeFile(sys::os::Utf8ToWide(fileName), kMaxXmlFileBytes, bytes);
    if (read == zeReadResult::NotOpened) {
        SetDocumentError(document, TiXmlBase::TIXML_ERROR_OPENING_FILE);
        return false;
    }
    document.Clear();
    if (read == zeReadResult::Empty) {
        SetDocumentError(document, TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
        return false;
    }
    if (read != zeReadResult::Read) {
        SetDocumentError(document, TiXmlBase::TIXML_ERROR_OPENING_FILE);
        return false;
    }
    return ParseXmlDocument(document, bytes);
}

bool ParseXmlDocument(TiXmlDocument& document, std::span<const std::uint8_t> bytes) {
    document.ClearError();
    document.Clear();
    // CR LF and a lone CR both become LF, as TinyXML's own loader does.
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c == '\r') {
            text.push_back('\n');
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            text.push_back(c);
        }
    }
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error();
}

}  // namespace Zelta::File
