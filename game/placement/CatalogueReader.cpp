/*
 * Reads a folder of catalogue XML files and fills station, path, terrain and vegetation records
 * from them. ReadCatalogueFolder drives the work: it gets a sorted file list from
 * ScanCatalogueFolder, loads each document and passes it to a callback that can end the run.
 * ReadStation, ReadPath, ReadTerrain and ReadVeg each take one document, find its root and build
 * the record through the shared element and attribute helpers. They return false only when the
 * document has no root element. No state is kept between calls; results go into return values and
 * the caller's objects.
 */
#include "game/placement/CatalogueReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <tinyxml.h>

#include "engine/core/XmlDocument.h"
#include "game/placement/Path.h"
#include "game/placement/Station.h"
#include "game/placement/Terrain.h"
#include "game/placement/Veg.h"
#include "game/placement/XMLChild.h"
#include "game/placement/XMLMesh.h"
#include "game/placement/XMLPart.h"
#include "game/placement/XMLPath.h"
#include "game/placement/XMLVeg.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/Text.h"

namespace zeCatalogue {

namespace {

// Both limits count wide characters, not UTF-8 bytes, because the text is cut after conversion.
constexpr std::size_t kMaxTextLength = 255;
constexpr std::size_t kMaxMessageLength = 199;

// Changes A to Z only, so the sort keys do not depend on the locale and other letters keep their
// case.
std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

// Bytes outside A to Z pass through unchanged, so multi-byte UTF-8 sequences stay intact.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Tags must match exactly, case included, unlike the attribute values that go through LowerAscii.
bool HasTag(const TiXmlElement& element, std::string_view tag) { return element.ValueStr() == tag; }

// Each child element of `parent`, in document order.
template <class Visit>
void ForEachChildElement(const TiXmlElement& parent, Visit visit) {
    for (const TiXmlElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement())
        visit(*child);
}

// The filenames of the Texture elements under `render`.
void ReadTextures(const TiXmlElement& render, std::vector<std::wstring>& textures) {
    ForEachChildElement(render, [&](const TiXmlElement& texture) {
        // A Texture without a filename still adds an empty string, so the later textures keep
        // their positions.
        if (HasTag(texture, "Texture")) textures.push_back(ReadText(texture, "filename"));
    });
}

zeGame::zeXMLMesh ReadMesh(const TiXmlElement& element) {
    zeGame::zeXMLMesh mesh;
    // An element with another tag gives a default mesh. ReadMeshList still stores it, so mesh
    // positions match element positions in the list.
    if (!HasTag(element, "Mesh")) return mesh;
    mesh.m_Name = ReadText(element, "name");
    // The children may come in any order, and the textures of several Render elements collect in
    // one list.
    ForEachChildElement(element, [&](const TiXmlElement& child) {
        if (HasTag(child, "Part")) {
            zeGame::zeXMLPart part;
            part.m_FileName = ReadText(child, "filename");
            mesh.m_Parts.push_back(std::move(part));
        } else if (HasTag(child, "Render")) {
            ReadTextures(child, mesh.m_Textures);
        } else if (HasTag(child, "Child")) {
            mesh.m_Children.push_back(ReadChild(child));
        }
    });
    return mesh;
}

// Name and thumbnail of the Description element; null when there is none.
const TiXmlElement* ReadDescription(const TiXmlElement& root, std::wstring& name, std::wstring& thumbnail) {
    const TiXmlElement* description = FirstChild(root, "Description");
    // Without a Description both strings keep the caller's values. With one, a missing attribute
    // overwrites its string with empty text.
    if (description) {
        name = ReadText(*description, "name");
        thumbnail = ReadText(*description, "thumbnail");
    }
    return description;
}

// Six numbers (position, then angles in degrees) into a position and radians.
void ReadOffset(const TiXmlElement& element, const char* prefix, Zelta::Vec3& position, Zelta::Vec3& angles) {
    // The prefix selects the attribute set: "Offset" reads OffsetPositionX, "PrevNodeOffset" reads
    // PrevNodeOffsetPositionX.
    const std::string p(prefix);
    ReadNumber(element, (p + "PositionX").c_str(), position.x);
    ReadNumber(element, (p + "PositionY").c_str(), position.y);
    ReadNumber(element, (p + "PositionZ").c_str(), position.z);
    ReadNumber(element, (p + "Yaw").c_str(), angles.x);
    ReadNumber(element, (p + "Pitch").c_str(), angles.y);
    ReadNumber(element, (p + "Roll").c_str(), angles.z);
    // The conversion also applies to an angle whose attribute was absent, so the angles should
    // arrive as zero. A value of 90 becomes about 1.5708.
    angles.x *= kDegreesToRadians;
    angles.y *= kDegreesToRadians;
    angles.z *= kDegreesToRadians;
}

zeGame::zeXMLPath ReadPathPiece(const TiXmlElement& element) {
    zeGame::zeXMLPath piece;
    if (!HasTag(element, "Path")) return piece;
    piece.m_Name = ReadText(element, "name");
    const struct {
        const char* attribute;
        std::int32_t bit;
    } flags[] = {{"DisableLeftFence", 0x2},
                 {"DisableRightFence", 0x4},
                 {"DisableLeftSidewalk", 0x8},
                 {"DisableRightSidewalk", 0x10}};
    // The bits are added to the piece's default mask. DisableLeftFence and DisableRightSidewalk
    // together add 0x2 | 0x10 = 0x12; the type "intersection" then brings the added bits to 0x52.
    for (const auto& flag : flags)
        if (ReadFlag(element, flag.attribute)) piece.m_PartMask |= flag.bit;
    // The type is compared without regard to ASCII case, and an unknown type adds no bit.
    if (const char* type = element.Attribute("type")) {
        const std::string lower = LowerAscii(type);
        if (lower == "intersection") piece.m_PartMask |= 0x40;
        if (lower == "mesh holder") piece.m_PartMask |= 0x80;
    }
    return piece;
}

zeGame::zeChildCoaster ReadChildCoaster(const TiXmlElement& element) {
    zeGame::zeChildCoaster child;
    if (!HasTag(element, "Child")) return child;
    // zeChildCoaster keeps its angles in separate members, so they are read into a vector first.
    // It starts at zero, which makes a missing angle 0 after conversion.
    Zelta::Vec3 angles{};
    ReadOffset(element, "Offset", child.m_OffsetPosition, angles);
    child.m_OffsetYaw = angles.x;
    child.m_OffsetPitch = angles.y;
    child.m_OffsetRoll = angles.z;
    return child;
}

zeGame::zeXMLVeg ReadVegEntry(const TiXmlElement& element) {
    zeGame::zeXMLVeg entry;
    if (!HasTag(element, "Veg")) return entry;
    entry.m_Name = ReadText(element, "name");
    entry.m_FileName = ReadText(element, "filename");
    // The first child is made here and not read from the file: a Veg named "Oak" gets "Oak Leaf"
    // at index 0. Child elements from the file follow from index 1.
    zeGame::zeXMLChild leaf;
    leaf.m_Name = entry.m_Name + L" Leaf";
    entry.m_Children.push_back(std::move(leaf));
    ForEachChildElement(element, [&](const TiXmlElement& child) {
        if (HasTag(child, "BranchRender"))
            ReadTextures(child, entry.m_BranchTextures);
        else if (HasTag(child, "LeafRender"))
            ReadTextures(child, entry.m_LeafTextures);
        else if (HasTag(child, "Child"))
            entry.m_Children.push_back(ReadChild(child));
    });
    return entry;
}

}  // namespace

// Appends the .xml files of the folder to `paths` and, if given, their real locations to `files`.
// Both are appended in the same order, so equal indices mean the same file when the two lists
// start out equal in length. A missing folder adds nothing.
void ScanCatalogueFolder(const std::wstring& folder, std::vector<std::wstring>& paths,
                         std::vector<std::filesystem::path>* files) {
    namespace fs = std::filesystem;
    const fs::path directory = sys::os::ResolvePath(folder);
    // The error_code overloads report failures here instead of throwing. A failed step of the
    // iterator ends the loop, while a failed check of one entry just skips that entry.
    std::error_code error;
    if (!fs::is_directory(directory, error)) return;
    // Each name with its lower-case key.
    struct Entry {
        std::wstring key, name;
        fs::path file;
    };
    std::vector<Entry> names;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        // A folder named "x.xml" is not a catalogue file.
        if (!it->is_regular_file(error)) continue;
        std::wstring name = sys::os::PathToWide(it->path().filename());
        std::wstring key = Lower(name);
        // The length test must come first: for a shorter name size() - 4 would wrap around and
        // compare would throw. The lower-case key lets "Oak.XML" match too.
        if (key.size() >= 4 && key.compare(key.size() - 4, 4, L".xml") == 0)
            names.push_back({std::move(key), std::move(name), it->path()});
    }
    // Directory iteration has no defined order, so sorting makes the catalogue order repeatable.
    // Names that differ only in case have equal keys and are ordered by their original spelling.
    std::sort(names.begin(), names.end(),
              [](const Entry& a, const Entry& b) { return a.key != b.key ? a.key < b.key : a.name < b.name; });
    for (const Entry& entry : names) {
        // The text path is built from the folder as the caller gave it, not from the resolved
        // directory; entry.file holds the real one.
        paths.push_back(folder + L"\\" + entry.name);
        if (files) files->push_back(entry.file);
    }
}

// A missing attribute and an empty one both give empty text, so callers that must tell them apart
// use Attribute directly, as ReadTerrain does.
std::wstring ReadText(const TiXmlElement& element, const char* name) {
    const char* value = element.Attribute(name);
    if (!value) return {};
    std::wstring text = sys::os::Utf8ToWide(value);
    if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
    return text;
}

// Writes `value` only on success, so callers set their default first and may ignore the result.
// from_chars always takes '.' as the decimal point, whatever the locale, and text after the number
// is ignored: "1.5m" reads as 1.5.
bool ReadNumber(const TiXmlElement& element, const char* name, float& value) {
    const char* text = element.Attribute(name);
    if (!text) return false;
    const char* begin = text;
    const char* end = text + std::strlen(text);
    while (begin < end && (*begin == ' ' || (*begin >= '\t' && *begin <= '\r'))) ++begin;
    // from_chars takes no '+'; "%lf" does.
    if (begin < end && *begin == '+' && begin + 1 < end && *(begin + 1) != '-' && *(begin + 1) != '+') ++begin;
    double number = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, number);
    // Nothing was consumed, so the text does not start with a number.
    if (stop == begin) return false;
    // A number beyond the range of double, such as "1e999", counts as unreadable and leaves the
    // default in place.
    if (error == std::errc::result_out_of_range) return false;
    value = static_cast<float>(number);
    return true;
}

// "TRUE" and "true" both count; a missing attribute or any other text, such as "1", is false.
bool ReadFlag(const TiXmlElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value && LowerAscii(value) == "true";
}

const TiXmlElement* RootElement(const TiXmlDocument& document) { return document.FirstChildElement(); }

// Looks at direct children only and returns the first match, so a second list with the same tag is
// not read.
const TiXmlElement* FirstChild(const TiXmlElement& parent, std::string_view tag) {
    for (const TiXmlElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement())
        if (HasTag(*child, tag)) return child;
    return nullptr;
}

// The entries point into the document and are valid only while it lives. A null list gives no
// entries, so callers can pass the result of FirstChild unchecked.
std::vector<const TiXmlElement*> ListEntries(const TiXmlElement* list) {
    std::vector<const TiXmlElement*> entries;
    if (!list) return entries;
    const TiXmlNode* first = list->FirstChild();
    // The first node decides: a list that opens with text or a comment counts as empty. Later
    // non-element nodes are skipped by NextSiblingElement.
    if (!first || !first->ToElement()) return entries;
    for (const TiXmlElement* entry = first->ToElement(); entry; entry = entry->NextSiblingElement())
        entries.push_back(entry);
    return entries;
}

zeGame::zeXMLChild ReadChild(const TiXmlElement& element) {
    zeGame::zeXMLChild child;
    child.m_Name = ReadText(element, "name");
    child.m_Position = {0.0f, 0.0f, 0.0f};
    // The scale starts at 1 on each axis, so a child without scale attributes keeps its size.
    child.m_Scale = {1.0f, 1.0f, 1.0f};
    ReadNumber(element, "positionX", child.m_Position.x);
    ReadNumber(element, "positionY", child.m_Position.y);
    ReadNumber(element, "positionZ", child.m_Position.z);
    ReadNumber(element, "scaleX", child.m_Scale.x);
    ReadNumber(element, "scaleY", child.m_Scale.y);
    ReadNumber(element, "scaleZ", child.m_Scale.z);
    return child;
}

std::vector<zeGame::zeXMLMesh> ReadMeshList(const TiXmlElement& root) {
    std::vector<zeGame::zeXMLMesh> meshes;
    for (const TiXmlElement* entry : ListEntries(FirstChild(root, "MeshList"))) meshes.push_back(ReadMesh(*entry));
    return meshes;
}

bool ReadStation(const TiXmlDocument& document, zeGame::zeStation& station) {
    const TiXmlElement* root = RootElement(document);
    if (!root) return false;
    ReadDescription(*root, station.m_Name, station.m_Thumbnail);
    // The mesh list is replaced, not appended to.
    station.m_Meshes = ReadMeshList(*root);
    return true;
}

bool ReadPath(const TiXmlDocument& document, zeGame::zePath& path) {
    const TiXmlElement* root = RootElement(document);
    if (!root) return false;
    // Both offsets are attributes of the Description element, so without it they keep their
    // defaults.
    if (const TiXmlElement* description = ReadDescription(*root, path.m_Name, path.m_Thumbnail)) {
        ReadOffset(*description, "Offset", path.m_OffsetPosition, path.m_OffsetAngles);
        ReadOffset(*description, "PrevNodeOffset", path.m_PrevNodeOffsetPosition, path.m_PrevNodeOffsetAngles);
    }
    // Pieces and child coasters are appended while the meshes are replaced, so the path should be
    // passed in fresh.
    for (const TiXmlElement* entry : ListEntries(FirstChild(*root, "PathList")))
        path.m_Paths.push_back(ReadPathPiece(*entry));
    for (const TiXmlElement* entry : ListEntries(FirstChild(*root, "ChildList")))
        path.m_Children.push_back(ReadChildCoaster(*entry));
    path.m_Meshes = ReadMeshList(*root);
    return true;
}

bool ReadTerrain(const TiXmlDocument& document, zeGame::zeTerrain& terrain) {
    const TiXmlElement* root = RootElement(document);
    if (!root) return false;
    const TiXmlElement* description = ReadDescription(*root, terrain.m_Name, terrain.m_Thumbnail);
    // A terrain without a Description still counts as read and keeps its defaults.
    if (!description) return true;
    terrain.m_FileName = ReadText(*description, "filename");
    // Without the attribute the defaults stay.
    if (const char* placement = description->Attribute("placement"))
        terrain.m_Placement = std::strcmp(placement, "fixed") == 0 ? zeGame::zeTerrain::kFixed : zeGame::zeTerrain::kDynamic;
    // The comparison is case-sensitive. Any unknown value, "Level" included, selects kRelative,
    // while a missing attribute keeps the default.
    if (const char* construction = description->Attribute("construction")) {
        const std::string_view c(construction);
        terrain.m_Construction = c == "absolute" ? zeGame::zeTerrain::kAbsolute
                                 : c == "level"  ? zeGame::zeTerrain::kLevel
                                 : c == "smooth" ? zeGame::zeTerrain::kSmooth
                                                 : zeGame::zeTerrain::kRelative;
    }
    ReadNumber(*description, "step", terrain.m_Step);
    return true;
}

bool ReadVeg(const TiXmlDocument& document, zeGame::zeVeg& veg) {
    const TiXmlElement* root = RootElement(document);
    if (!root) return false;
    ReadDescription(*root, veg.m_Name, veg.m_Thumbnail);
    // Each entry of the list adds one zeXMLVeg, whatever its tag; ReadVegEntry returns a default
    // one for a tag other than Veg.
    for (const TiXmlElement* entry : ListEntries(FirstChild(*root, "VegList"))) veg.m_Vegs.push_back(ReadVegEntry(*entry));
    veg.m_Meshes = ReadMeshList(*root);
    return true;
}

std::wstring LoadFailureText(const std::wstring& path) {
    std::wstring text = L"Could not load xml menu file " + path;
    // The fixed text takes 29 characters, which leaves 170 for the path before the end is cut off.
    if (text.size() > kMaxMessageLength) text.resize(kMaxMessageLength);
    return text;
}

// Returns 0 as soon as readFile returns false, leaving the remaining files unread. Otherwise it
// returns 1, also for an empty or missing folder.
int ReadCatalogueFolder(const std::wstring& folder, const std::function<bool(const TiXmlDocument&)>& readFile) {
    std::vector<std::wstring> paths;
    std::vector<std::filesystem::path> files;
    ScanCatalogueFolder(folder, paths, &files);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::wstring& path = paths[i];
        // A new document for each file, destroyed at the end of the pass, so readFile must copy
        // what it needs and keep no element pointers.
        TiXmlDocument document;
        // The scan found the file itself: looking its name up again would cost a stat per folder.
        if (!Zelta::File::LoadXmlDocumentFrom(document, files[i])) {
            sys::os::Message message;
            message.text = LoadFailureText(path);
            message.caption = L"Error";
            sys::os::ShowMessage(message);
        }
        // Also reached after a failed load, once the message has been shown. The callback decides
        // whether to go on; a document without a root makes ReadStation and its siblings return
        // false.
        if (!readFile(document)) return 0;
    }
    return 1;
}

}  // namespace zeCatalogue
