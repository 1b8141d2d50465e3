/*
 * Holds the fixed table of libraries and reads their folders from disk into records.
 * CreateLibraryFolders walks the table and calls ScanLibraryFolder for the system and the custom
 * folder of each row, and that function calls itself for custom subfolders. A row's index is the
 * link between the parts: it selects the row's two records, and LibraryPaneOrders and
 * LibraryEntryRow both refer to rows by it.
 */
#include "editor/LibraryFolders.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "sys/os/Path.h"

namespace {

bool SameText(std::wstring_view a, std::wstring_view b) {
    // The length test comes first because std::equal is given no end for b and would read past a
    // shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

// The names in a folder, sorted so that every run lists them alike.
struct Entry {
    std::wstring name;
    bool directory;
};
// A folder that is missing or cannot be opened sets ec at once and gives an empty list. An error
// part way through ends the loop and keeps the entries found so far.
std::vector<Entry> ListFolder(const std::wstring& folder) {
    std::vector<Entry> entries;
    std::error_code ec;
    const std::filesystem::path path = sys::os::ResolvePath(folder);
    for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back({sys::os::PathToWide(it->path().filename()), it->is_directory(ec)});
    // Compares character codes, so case counts: "Zoo" comes before "ant".
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

// "Custom\Trains" gives "Trains"; a name with no separator is returned whole.
std::wstring LastComponent(const std::wstring& folder) {
    const std::size_t cut = sys::os::LastSeparator(folder);
    return cut == std::wstring::npos ? folder : folder.substr(cut + 1);
}

// Lists a folder before its subfolders and finishes each branch before the next. If Trains holds A
// and B, and A holds C, the names are Trains, A, C, B.
void AppendNames(const LibraryFolder& record, std::vector<std::wstring>& names) {
    names.push_back(LastComponent(record.folder));
    for (const LibraryFolder& sub : record.subFolders) AppendNames(sub, names);
}

}  // namespace

// Each row gives the system caption and folder, the custom caption and folder, the file mask and
// the kind. The kinds used here, 3 and 10 to 12, are those for which LibraryClickRequest sends the
// item list. Moving a row changes its index, so the numbers in LibraryPaneOrders must move with
// it.
const std::array<LibraryRow, kLibraryRows>& LibraryRows() {
    static const std::array<LibraryRow, kLibraryRows> rows{{
        {L"Train Library", L"System\\Trains", L"Custom Train Library", L"Custom\\Trains", L"\\*.cvntrn", 3},
        {L"Flat Rides", L"System\\Flat Rides", L"Custom Flat Rides", L"Custom\\Flat Rides", L"\\*.cvnscn", 10},
        {L"Architectural Library 1", L"System\\Architectural\\Architectural1", L"Custom Architectural 1",
         L"Custom\\Architectural\\Architectural1", L"\\*.cvnscn", 10},
        {L"Architectural Library 2", L"System\\Architectural\\Architectural2", L"Custom Architectural 2",
         L"Custom\\Architectural\\Architectural2", L"\\*.cvnscn", 10},
        {L"Architectural Library 3", L"System\\Architectural\\Architectural3", L"Custom Architectural 3",
         L"Custom\\Architectural\\Architectural3", L"\\*.cvnscn", 10},
        {L"Architectural Library 4", L"System\\Architectural\\Architectural4", L"Custom Architectural 4",
         L"Custom\\Architectural\\Architectural4", L"\\*.cvnscn", 10},
        {L"Architectural Library 5", L"System\\Architectural\\Architectural5", L"Custom Architectural 5",
         L"Custom\\Architectural\\Architectural5", L"\\*.cvnscn", 10},
        {L"Environment", L"System\\Environment", L"Custom Environment", L"Custom\\Environment", L"\\*.cvnenv", 10},
        {L"Material Library 1", L"System\\Materials\\Material1", L"Custom Material Library 1",
         L"Custom\\Materials\\Material1", L"\\*.cvnmtl", 10},
        {L"Material Library 2", L"System\\Materials\\Material2", L"Custom Material Library 2",
         L"Custom\\Materials\\Material2", L"\\*.cvnmtl", 10},
        {L"Material Library 3", L"System\\Materials\\Material3", L"Custom Material Library 3",
         L"Custom\\Materials\\Material3", L"\\*.cvnmtl", 10},
        {L"Material Library 4", L"System\\Materials\\Material4", L"Custom Material Library 4",
         L"Custom\\Materials\\Material4", L"\\*.cvnmtl", 10},
        {L"Material Library 5", L"System\\Materials\\Material5", L"Custom Material Library 5",
         L"Custom\\Materials\\Material5", L"\\*.cvnmtl", 10},
        {L"Light", L"System\\Lights", L"Custom Light", L"Custom\\Lights", L"\\*.cvnscn", 10},
        {L"Particles Library 1", L"System\\Particles\\Fireworks", L"Custom Particles 1", L"Custom\\Particles\\Fireworks",
         L"\\*.cvnscn", 10},
        {L"Particles Library 2", L"System\\Particles\\Effects", L"Custom Particles 2", L"Custom\\Particles\\Effects",
         L"\\*.cvnscn", 10},
        {L"Audio", L"System\\Audio", L"Custom Audio", L"Custom\\Audio", L"\\*.cvnscn", 10},
        {L"Path Objects Library", L"System\\Path Objects", L"Custom Path Objects Library", L"Custom\\Path Objects",
         L"\\*.cvnscn", 10},
        {L"Path Structure Library", L"System\\Path Structures", L"Custom Path Structure Library",
         L"Custom\\Path Structures", L"\\*.cvnstn", 10},
        {L"Station Library", L"System\\Stations", L"Custom Station Library", L"Custom\\Stations", L"\\*.cvnstn", 10},
        {L"Park Library", L"System\\Parks", L"Custom Park Library", L"Custom\\Parks", L"\\*.cvnprk", 12},
        {L"Build Set Library 1", L"System\\Build Sets\\BuildSet1", L"Custom Build Set Library 1",
         L"Custom\\Build Sets\\BuildSet1", L"\\*.cvnscn", 11},
        {L"Build Set Library 2", L"System\\Build Sets\\BuildSet2", L"Custom Build Set Library 2",
         L"Custom\\Build Sets\\BuildSet2", L"\\*.cvnscn", 11},
        {L"Build Set Library 3", L"System\\Build Sets\\BuildSet3", L"Custom Build Set Library 3",
         L"Custom\\Build Sets\\BuildSet3", L"\\*.cvnscn", 11},
        {L"Build Set Library 4", L"System\\Build Sets\\BuildSet4", L"Custom Build Set Library 4",
         L"Custom\\Build Sets\\BuildSet4", L"\\*.cvnscn", 11},
        {L"Train Construction Library", L"System\\Train Pieces", L"Custom Train Construction Library",
         L"Custom\\Train Pieces", L"\\*.cvnscn", 10},
    }};
    return rows;
}

// Goes from an entry number to a caption and from there to the row with that system caption. Entry
// 1 is "Train Construction Library", the last row of the table, so it gives 25. Moving rows does
// no harm here, but a system caption changed in only one of the two lists is no longer found.
std::size_t LibraryEntryRow(std::int32_t entry) {
    static constexpr std::array<const wchar_t*, 26> kEntries{
        L"Train Library", L"Train Construction Library", L"Flat Rides", L"Light", L"Particles Library 1",
        L"Particles Library 2", L"Build Set Library 1", L"Build Set Library 2", L"Build Set Library 3",
        L"Build Set Library 4", L"Architectural Library 1", L"Architectural Library 2", L"Architectural Library 3",
        L"Architectural Library 4", L"Architectural Library 5", L"Path Objects Library", L"Path Structure Library",
        L"Park Library", L"Material Library 1", L"Material Library 2", L"Material Library 3", L"Material Library 4",
        L"Material Library 5", L"Environment", L"Station Library", L"Audio"};
    // kLibraryRows means not found and is one past the last row, so a caller must test for it
    // before indexing. The sign is tested before the cast, which would turn a negative entry into
    // a huge number.
    if (entry < 0 || static_cast<std::size_t>(entry) >= kEntries.size()) return kLibraryRows;
    const auto& rows = LibraryRows();
    // The captions are wide-character pointers; building a wstring makes this compare text and not
    // addresses.
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (std::wstring(rows[row].systemCaption) == kEntries[static_cast<std::size_t>(entry)]) return row;
    return kLibraryRows;
}

// The first number of each entry is a row of LibraryRows, and each row appears once. The first
// entry, row 1, is therefore "Flat Rides", and "Train Library", row 0, comes eleventh.
const std::array<LibraryPaneOrder, kLibraryRows>& LibraryPaneOrders() {
    // Rows counted from 0 in the table above.
    static const std::array<LibraryPaneOrder, kLibraryRows> orders{{
        {1, 2823, 481},  {16, 2823, 481}, {7, 2817, 480},  {20, 2823, 481}, {13, 2824, 480}, {2, 2823, 481},
        {3, 2823, 481},  {4, 2823, 481},  {5, 2823, 481},  {6, 2823, 481},  {0, 2823, 481},  {8, 2823, 481},
        {9, 2823, 481},  {10, 2823, 481}, {11, 2823, 481}, {12, 2823, 481}, {14, 2823, 481}, {15, 2823, 481},
        {21, 2823, 481}, {22, 2823, 481}, {23, 2823, 481}, {24, 2823, 481}, {17, 2823, 481}, {18, 2823, 481},
        {19, 2823, 481}, {25, 2823, 481},
    }};
    return orders;
}

// Fills one record from one folder and, with recurse, a tree of records below it. Files and
// subfolders are appended and never cleared, so the record must come in empty. Without recurse,
// subfolders are passed over entirely.
void ScanLibraryFolder(LibraryFolder& record, const std::wstring& caption, const std::wstring& folder,
                       std::int32_t kind, const std::wstring& mask, bool recurse) {
    record.caption = caption;
    record.folder = folder;
    record.kind = kind;
    // Listed once and used for both passes, so subfolders and files come from the same sorted
    // listing.
    const std::vector<Entry> entries = ListFolder(folder);
    if (recurse) {
        for (const Entry& entry : entries) {
            if (!entry.directory) continue;
            const std::wstring sub = folder + L"\\" + entry.name;
            // The child is added first and filled in place. The reference from back() stays good
            // during the call, because the recursion grows only the child's own lists. A subfolder
            // has no caption in the table, so its path serves as both caption and folder.
            record.subFolders.emplace_back();
            ScanLibraryFolder(record.subFolders.back(), sub, sub, kind, mask, true);
        }
    }
    // The mask is used only for its extension; no wildcard matching is done.
    const std::wstring extension = sys::os::ExtensionPart(mask);
    // Case is ignored, so "Coaster.CVNTRN" is listed under the mask "\*.cvntrn". A directory whose
    // name ends in the extension is left out.
    for (const Entry& entry : entries)
        if (!entry.directory && SameText(sys::os::ExtensionPart(entry.name), extension))
            record.files.emplace_back(folder + L"\\" + entry.name);
}

// Row i fills records[i] from its system folder and records[kLibraryRows + i] from its custom one,
// with the same kind and mask. For row 0 these are "System\Trains" and "Custom\Trains". Only the
// custom half is scanned with its subfolders.
void CreateLibraryFolders(std::array<LibraryFolder, 2 * kLibraryRows>& records) {
    const auto& rows = LibraryRows();
    for (std::size_t i = 0; i < kLibraryRows; ++i) {
        // Emptying the record first lets this be called again without doubling the lists. It also
        // ends the old file items and subfolder records, so pointers to them must not be kept
        // across a call.
        records[i] = {};
        ScanLibraryFolder(records[i], rows[i].systemCaption, rows[i].systemFolder, rows[i].kind, rows[i].mask, false);
    }
    for (std::size_t i = 0; i < kLibraryRows; ++i) {
        records[kLibraryRows + i] = {};
        ScanLibraryFolder(records[kLibraryRows + i], rows[i].customCaption, rows[i].customFolder, rows[i].kind,
                          rows[i].mask, true);
    }
}

// The library's own folder comes first, so the list has at least one name even when there are no
// subfolders.
std::vector<std::wstring> CustomLibraryNames(const LibraryFolder& custom) {
    std::vector<std::wstring> names;
    AppendNames(custom, names);
    return names;
}
