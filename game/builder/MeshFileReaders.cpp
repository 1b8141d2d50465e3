/*
 * Turns the bytes of a mesh list or instance file into checked records. Decode makes one wide
 * string of them, ForEachRecord splits it at white space and hands over groups of tokens, and a
 * callback in each reader converts a group into a record. Records gather in a local vector that
 * replaces the caller's only after the last group has passed and CutShort has found nothing left
 * over. The first fault stops the reading and sets the one message the caller gets.
 */
#include "game/builder/MeshFileReaders.h"

#include <cmath>
#include <optional>

#include "sys/os/Path.h"
#include "sys/os/Text.h"

namespace {

// The text is a view into the decoded string, which must outlive the token. The line is the one
// the token stands on, counted from 1.
struct Token {
    std::wstring_view text;
    std::int32_t line = 0;
};

// Line breaks are plain separators here, so a record may run over several lines and several
// records may share one.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f' || c == L'\v'; }

// Calls `take` with each complete group of `fields` tokens; a group cut short by the end of the
// text comes back in `rest`. False as soon as `take` refuses a group.
template <class Take>
bool ForEachRecord(std::wstring_view text, std::size_t fields, std::vector<Token>& rest, Take&& take) {
    std::vector<Token> group;
    group.reserve(fields);
    std::int32_t line = 1;
    for (std::size_t i = 0; i < text.size();) {
        if (IsBlank(text[i])) {
            if (text[i] == L'\n') ++line;
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        // The token ends at a blank or at the end of the text, so a last field without a line
        // break still counts.
        group.push_back({text.substr(start, i - start), line});
        if (group.size() == fields) {
            if (!take(group)) return false;
            // The vector is reused for the next group, so `take` must copy what it wants to keep.
            group.clear();
        }
    }
    // Empty when the token count is a multiple of `fields`. With 23 tokens and 10 fields, three
    // are left here.
    rest = std::move(group);
    return true;
}

// Keeps a very long token from filling the message: beyond 40 characters the rest is replaced by
// an ellipsis.
std::wstring Shown(std::wstring_view token) {
    constexpr std::size_t kShown = 40;
    return token.size() <= kShown ? std::wstring(token) : std::wstring(token.substr(0, kShown)) + L"…";
}

std::optional<float> Number(std::wstring_view token) {
    const std::optional<double> value = sys::os::ParseDouble(token);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    const float narrowed = static_cast<float>(*value);
    // Checked again after narrowing, because a value such as 1e39 is finite as a double but too
    // large for a float.
    if (!std::isfinite(narrowed)) return std::nullopt;
    return narrowed;
}

// Reads fields [first, first + 3) of the group as a vector; on failure names the field.
bool ReadVector(const std::vector<Token>& group, std::size_t first, sys::math::Vec3& out, std::wstring_view file,
                std::wstring& message) {
    float v[3];
    for (std::size_t k = 0; k < 3; ++k) {
        const Token& token = group[first + k];
        const std::optional<float> n = Number(token.text);
        if (!n) {
            // Fields are numbered from 1 in the message: with first = 4 and k = 1 the bad token is
            // field 6. The line is that of the token, which may lie below the record's first line.
            message =
                sys::os::FormatW(L"%s, line %d: field %d, \"%s\", is not a finite decimal number.", std::wstring(file),
                                 token.line, static_cast<int>(first + k + 1), Shown(token.text));
            return false;
        }
        v[k] = *n;
    }
    // Set only when all three numbers are good; on failure `out` keeps its old value.
    out = {v[0], v[1], v[2]};
    return true;
}

bool Decode(std::span<const std::uint8_t> bytes, std::wstring_view file, std::wstring& text, std::wstring& message) {
    // The limit is tested here as well as on loading, so it holds for bytes that reach the readers
    // by another way.
    if (bytes.size() > kMaxMeshFileBytes) {
        message = sys::os::FormatW(L"%s: the file is larger than 16 MiB and is not read.", std::wstring(file));
        return false;
    }
    text = sys::os::Utf8OrLatin1ToWide(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

// True means a fault: tokens were left over. The line reported is where the incomplete record
// begins, not where the file ends.
bool CutShort(const std::vector<Token>& rest, std::size_t fields, std::wstring_view file, std::wstring& message) {
    if (rest.empty()) return false;
    message = sys::os::FormatW(L"%s, line %d: the last record ends after %d of its %d fields.", std::wstring(file),
                               rest.front().line, static_cast<int>(rest.size()), static_cast<int>(fields));
    return true;
}

}  // namespace

// With the start folder "C:\Game\", a list in "C:\Game\Lists\" gives "Lists\", one directly in
// "C:\Game\" gives an empty string, and one in "D:\Lists\" gives "D:\Lists\".
std::wstring MeshListBaseFolder(std::wstring_view path, std::wstring_view startFolder) {
    const std::wstring folder = sys::os::DirectoryPart(path);
    std::wstring_view root = startFolder;
    while (!root.empty() && (root.back() == L'/' || root.back() == L'\\')) root.remove_suffix(1);
    // The character after the root must be a separator, or "C:\GameOld\" would pass as lying below
    // "C:\Game".
    const bool below = !root.empty() && folder.size() > root.size() &&
                       (folder[root.size()] == L'/' || folder[root.size()] == L'\\') &&
                       std::wstring_view(folder).substr(0, root.size()) == root;
    if (!below) return folder;
    return sys::os::ToBackslashes(std::wstring_view(folder).substr(root.size() + 1));
}

bool ReadMeshList(std::span<const std::uint8_t> bytes, std::wstring_view file, std::wstring_view base,
                  std::vector<MeshListRecord>& records, std::wstring& message) {
    records.clear();
    message.clear();
    std::wstring text;
    if (!Decode(bytes, file, text, message)) return false;
    std::vector<MeshListRecord> read;
    // Passes a path on if it fits a stored path field, else sets the message. `field` is the
    // number, from 1, of the field the path was built from.
    const auto built = [&](const Token& token, std::size_t field, std::wstring path) -> std::optional<std::wstring> {
        if (sys::os::Utf16Length(path) <= kMaxMeshListPath) return path;
        message = sys::os::FormatW(L"%s, line %d: the path built from field %d is longer than %d characters.",
                                   std::wstring(file), token.line, static_cast<int>(field),
                                   static_cast<int>(kMaxMeshListPath));
        return std::nullopt;
    };
    std::vector<Token> rest;
    const bool whole = ForEachRecord(text, kMeshListFields, rest, [&](const std::vector<Token>& group) {
        MeshListRecord record;
        record.line = group[0].line;
        // A long name is shortened while a long path refuses the file: a cut path would point to
        // another file.
        record.name = sys::os::CutToUtf16Units(group[0].text, kMaxMeshListName);
        record.modelFile = sys::os::FileNamePart(group[1].text);
        record.diffuseFile = sys::os::FileNamePart(group[2].text);
        // The match is exact, so "undefined" in small letters is taken as a file name.
        const bool undefined = group[3].text == L"UNDEFINED";
        record.normalFile = undefined ? L"blank_normal.tga" : sys::os::FileNamePart(group[3].text);
        const std::optional<std::wstring> model =
            built(group[1], 2, std::wstring(base) + L"Models\\" + record.modelFile);
        // Paths are checked before the numbers that follow them, so the fault reported is the
        // first one in field order.
        if (!model) return false;
        const std::optional<std::wstring> diffuse =
            built(group[2], 3, std::wstring(base) + L"Textures\\" + record.diffuseFile);
        if (!diffuse) return false;
        const std::optional<std::wstring> normal =
            built(group[3], 4,
                  undefined ? std::wstring(L"Textures\\blank_normal.tga")
                            : std::wstring(base) + L"Textures\\" + record.normalFile);
        if (!normal) return false;
        record.modelPath = *model;
        record.diffusePath = *diffuse;
        record.normalPath = *normal;
        // Indices count from 0: 4 starts fields 5 to 7, the position, and 7 starts fields 8 to 10,
        // the angles.
        if (!ReadVector(group, 4, record.position, file, message) ||
            !ReadVector(group, 7, record.angles, file, message))
            return false;
        read.push_back(std::move(record));
        return true;
    });
    // CutShort runs only if every group was accepted, so it cannot replace the message of a
    // refused group.
    if (!whole || CutShort(rest, kMeshListFields, file, message)) return false;
    records = std::move(read);
    return true;
}

bool ReadInstanceFile(std::span<const std::uint8_t> bytes, std::wstring_view file, std::vector<InstanceRecord>& records,
                      std::wstring& message) {
    records.clear();
    message.clear();
    std::wstring text;
    if (!Decode(bytes, file, text, message)) return false;
    std::vector<InstanceRecord> read;
    std::vector<Token> rest;
    // Works as in ReadMeshList, but all nine fields are numbers: position from index 0, angles
    // from 3, scale factors from 6.
    const bool whole = ForEachRecord(text, kInstanceFields, rest, [&](const std::vector<Token>& group) {
        InstanceRecord record;
        record.line = group[0].line;
        if (!ReadVector(group, 0, record.position, file, message) ||
            !ReadVector(group, 3, record.angles, file, message) || !ReadVector(group, 6, record.scale, file, message))
            return false;
        read.push_back(record);
        return true;
    });
    if (!whole || CutShort(rest, kInstanceFields, file, message)) return false;
    // Reached with an empty vector when the file holds only white space, which counts as a
    // success.
    records = std::move(read);
    return true;
}
