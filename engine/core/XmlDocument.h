#pragma once
// XML documents read through the file manager, so that they find their files the way every
// other file is found. TinyXML parses and keeps its own error ids and texts.
#include <cstdint>
#include <span>
#include <string>

#include <tinyxml.h>

namespace Zelta::File {

// Loads `fileName` (the design's path, 8-bit UTF-8) into the document. False with the
// document's error set: "Failed to open file" when it cannot be opened or read or is longer
// than 16 MiB, "Error document empty." when it is empty, or TinyXML's parse error.
bool LoadXmlDocument(TiXmlDocument& document, const std::string& fileName);

// Parses a document's bytes (what LoadXmlDocument read) into `document`, which is cleared
// first. False with the document's error set.
bool ParseXmlDocument(TiXmlDocument& document, std::span<const std::uint8_t> bytes);

}  // namespace Zelta::File
