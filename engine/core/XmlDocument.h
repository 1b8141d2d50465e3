#pragma once
// XML documents read through the file manager, so that they find their files the way every
// other file is found. TinyXML parses and keeps its own error ids and texts.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include <tinyxml.h>

namespace Zelta::File {

// Loads `fileName` (a stored path, 8-bit UTF-8) into the document. False with the
// document's error set: "Failed to open file" when it cannot be opened or read or is longer
// than 16 MiB, "Error document empty." when it is empty, or TinyXML's parse error.
bool LoadXmlDocument(TiXmlDocument& document, const std::string& fileName);

// As LoadXmlDocument for a file already found on disk (a folder scan's entry, its real name):
// read as it stands, without looking its components up again.
bool LoadXmlDocumentFrom(TiXmlDocument& document, const std::filesystem::path& file);

// Elements nested deeper than this are refused before TinyXML, whose parser recurses per level.
inline constexpr size_t kMaxXmlDepth = 256;

// Parses a document's bytes (what LoadXmlDocument read) into `document`, which is cleared
// first. False with the document's error set: "Error parsing Element." for elements nested
// deeper than kMaxXmlDepth, otherwise TinyXML's own.
bool ParseXmlDocument(TiXmlDocument& document, std::span<const std::uint8_t> bytes);

}  // namespace Zelta::File
