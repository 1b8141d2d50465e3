#include "engine/core/XmlDocument.h"

#include <vector>

#include "engine/core/FileManager.h"
#include "sys/os/Text.h"

namespace Zelta::File {

bool LoadXmlDocument(TiXmlDocument& document, const std::string& fileName) {
    document.ClearError();
    document.SetValue(fileName);
    zeIFileManager* files = zeFileManager::GetInstance();
    zeFileHandle handle = nullptr;
    files->Open(sys::os::Utf8ToWide(fileName), &handle, true, nullptr);
    if (!handle) {
        document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    document.Clear();
    const std::int64_t length = files->GetSize(handle);
    if (length <= 0) {
        document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        files->Close(handle);
        return false;
    }
    std::vector<char> bytes(static_cast<size_t>(length) + 1, '\0');
    if (files->Read(handle, bytes.data(), static_cast<size_t>(length), 1) != 1) {
        document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        files->Close(handle);
        return false;
    }
    files->Close(handle);

    // CR LF and a lone CR both become LF, as TinyXML's own loader does.
    std::string text;
    text.reserve(static_cast<size_t>(length));
    for (std::int64_t i = 0; i < length; ++i) {
        const char c = bytes[static_cast<size_t>(i)];
        if (c == '\r') {
            text.push_back('\n');
            if (i + 1 < length && bytes[static_cast<size_t>(i) + 1] == '\n') ++i;
        } else {
            text.push_back(c);
        }
    }
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error();
}

}  // namespace Zelta::File
