#pragma once
// The catalogue readers: the folder scan, the shared XML vocabulary (descriptions, mesh lists with
// parts, textures and children) and one reader per catalogue file kind. A reader takes a parsed
// document, so files and fuzz inputs go through the same code.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Game.h"

class TiXmlDocument;
class TiXmlElement;

namespace zeCatalogue {

// Appends folder + "\" + name for every regular file of `folder` whose name ends in ".xml" (any
// case), sorted by name case-insensitively, then ordinally, so palette indices do not depend on
// the file system's order. A missing folder appends nothing.
// With `files`, also appends each file's real path on disk, in the same order.
void ScanCatalogueFolder(const std::wstring& folder, std::vector<std::wstring>& paths,
                         std::vector<std::filesystem::path>* files = nullptr);

// Attribute values. Text is UTF-8, cut to 255 characters; a missing attribute is empty text.
std::wstring ReadText(const TiXmlElement& element, const char* name);
// A number as "%lf" reads it in the C locale: leading white space skipped, trailing characters
// ignored. False (and `value` untouched) when absent or not starting with a number.
bool ReadNumber(const TiXmlElement& element, const char* name, float& value);
// "true" in any case; anything else, or nothing, is false.
bool ReadFlag(const TiXmlElement& element, const char* name);

// Degrees as catalogue files give them, to the radians records keep.
inline constexpr float kDegreesToRadians = 0.017453292f;

// The first element of the document (declarations, comments and text before it skipped); null
// when it holds none.
const TiXmlElement* RootElement(const TiXmlDocument& document);
// The first child element of `parent` with tag `tag` (exact case); null when none.
const TiXmlElement* FirstChild(const TiXmlElement& parent, std::string_view tag);
// The entries of a list element: nothing when its first child node is not an element, else that
// element and every following sibling element.
std::vector<const TiXmlElement*> ListEntries(const TiXmlElement* list);

// The item's MeshList (the first one under the root).
std::vector<zeGame::zeXMLMesh> ReadMeshList(const TiXmlElement& root);
// A Child element: name, position (0 unless given), scale (1 unless given).
zeGame::zeXMLChild ReadChild(const TiXmlElement& element);

// One catalogue file each. False when the document holds no element: the scan stops there.
bool ReadStation(const TiXmlDocument& document, zeGame::zeStation& station);
bool ReadPath(const TiXmlDocument& document, zeGame::zePath& path);
bool ReadTerrain(const TiXmlDocument& document, zeGame::zeTerrain& terrain);
bool ReadVeg(const TiXmlDocument& document, zeGame::zeVeg& veg);

// The text of the box a file that does not load raises: "Could not load xml menu file <path>",
// cut to 199 characters.
std::wstring LoadFailureText(const std::wstring& path);

// Reads every file of `folder` in scan order: `readFile` reads a parsed document into a new record
// and appends it, false when the document holds no element. A file that does not load is reported
// ("Error") and read as it stands; a false stops the scan. Returns 1 when every file was read, 0
// when the scan stopped.
int ReadCatalogueFolder(const std::wstring& folder, const std::function<bool(const TiXmlDocument&)>& readFile);

// ReadCatalogueFolder with one reader, appending each record read to `list`.
template <class Record>
int ReadCatalogueInto(const std::wstring& folder, std::vector<Record*>& list,
                      bool (*read)(const TiXmlDocument&, Record&)) {
    return ReadCatalogueFolder(folder, [&list, read](const TiXmlDocument& document) {
        auto* record = new Record();
        if (!read(document, *record)) {
            delete record;
            return false;
        }
        list.push_back(record);
        return true;
    });
}

}  // namespace zeCatalogue
