#include "engine/core/XmlDocument.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/core/FileManager.h"
#include "sys/os/FileIO.h"
#include "sys/os/Text.h"

namespace Zelta::File {

namespace {
// Far above any menu, catalogue or layout; TinyXML's tree takes several times the text.
constexpr std::uint64_t kMaxXmlFileBytes = std::uint64_t(16) << 20;

void SetDocumentError(TiXmlDocument& document, int id) {
    document.SetError(id, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
}

bool StartsWith(std::string_view text, size_t at, std::string_view prefix) {
    return text.compare(at, prefix.size(), prefix) == 0;
}

// The deepest nesting of elements in the text, counted no lower than TinyXML nests them, and
// stopping once it passes `limit`. TinyXML parses (and frees) nested elements recursively, so
// the depth must be known before the text reaches it.
size_t ElementDepth(std::string_view text, size_t limit) {
    size_t depth = 0, deepest = 0;
    const auto skipPast = [&](size_t from, std::string_view end) {
        const size_t found = text.find(end, from);
        return found == std::string_view::npos ? text.size() : found + end.size();
    };
    size_t i = text.find('<');
    while (i < text.size() && deepest <= limit) {
        if (StartsWith(text, i, "<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (StartsWith(text, i, "<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
        } else if (StartsWith(text, i, "<?") || StartsWith(text, i, "<!")) {
            i = skipPast(i + 2, ">");
        } else if (StartsWith(text, i, "</")) {
            if (depth > 0) --depth;
            i = skipPast(i + 2, ">");
        } else {
            // A start tag: quoted values may hold '>' and "/>"; only "/>" outside them closes it.
            char quote = 0, last = 0;
            for (++i; i < text.size(); ++i) {
                const char c = text[i];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
                last = c;
            }
            if (i >= text.size() || last != '/') deepest = std::max(deepest, ++depth);
            ++i;
        }
        i = text.find('<', i);
    }
    return deepest;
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

bool LoadXmlDocumentFrom(TiXmlDocument& document, const std::filesystem::path& file) {
    document.ClearError();
    document.SetValue(file.string());
    std::vector<std::uint8_t> bytes;
    if (!sys::os::ReadWholeFile(file, bytes, nullptr, kMaxXmlFileBytes)) {
        document.Clear();
        SetDocumentError(document, TiXmlBase::TIXML_ERROR_OPENING_FILE);
        return false;
    }
    if (bytes.empty()) {
        document.Clear();
        SetDocumentError(document, TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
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
    if (ElementDepth(text, kMaxXmlDepth) > kMaxXmlDepth) {
        SetDocumentError(document, TiXmlBase::TIXML_ERROR_PARSING_ELEMENT);
        return false;
    }
    // TinyXML steps over a whole UTF-8 sequence from its lead byte, so a lead byte just before the
    // end takes it up to three bytes past the terminator: those bytes must be ours and zero.
    text.append(4, '\0');
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error();
}

}  // namespace Zelta::File
