#pragma once
// XML documents read through the file manager, so that they find their files the way every
// other file is found. TinyXML parses and keeps its own error ids and texts.
#include <string>

#include <tinyxml.h>

namespace Zelta::File {

// Loads `fileName` (the design's path, 8-bit UTF-8) into the document. False with the
// document's error set: "Failed to open file" when it cannot be opened or read, "Error
// document empty." when it is empty, or TinyXML's parse error.
bool LoadXmlDocument(TiXmlDocument& document, const std::string& fileName);

}  // namespace Zelta::File
