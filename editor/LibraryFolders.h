#pragma once
// The library folders the editor offers as library panes: 26 under "System\" and their 26
// counterparts under "Custom\", scanned once at start into LibraryFolder records, and the order in
// which the main frame makes a pane of each (system, custom) pair.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/bridge/LibraryFolder.h"

inline constexpr std::size_t kLibraryRows = 26;

struct LibraryRow {
    const wchar_t* systemCaption;
    const wchar_t* systemFolder;
    const wchar_t* customCaption;
    const wchar_t* customFolder;
    const wchar_t* mask;  // appended to the folder: "\*.cvntrn"
    std::int32_t kind;
};
const std::array<LibraryRow, kLibraryRows>& LibraryRows();

// The pane of a row: its toolbar resource and high-colour toolbar bitmap.
struct LibraryPaneOrder {
    std::size_t row;  // index into LibraryRows()
    std::int32_t toolbar;
    std::int32_t bitmap;
};
// The 26 panes in creation order: Flat Rides, Audio, Environment, Park Library, Light,
// Architectural Library 1 to 5, Train Library, Material Library 1 to 5, Particles Library 1 and 2,
// Build Set Library 1 to 4, Path Objects, Path Structure and Station Library, Train Construction
// Library. The material libraries are so at positions 11 to 15.
const std::array<LibraryPaneOrder, kLibraryRows>& LibraryPaneOrders();

// The row of the game's library entry `entry` (zeIEditorServices' order: object libraries, the
// material libraries, the environment, then the Station Library, which the game does not bind),
// or kLibraryRows for no entry. Audio is no entry: its items place nothing.
std::size_t LibraryEntryRow(std::int32_t entry);

// Fills the record: caption, folder and kind; with `recurse`, every sub-folder (by name, each
// scanned the same way before the folder's files); then every file matching the mask. A folder
// that does not exist gives an empty record.
void ScanLibraryFolder(LibraryFolder& record, const std::wstring& caption, const std::wstring& folder,
                       std::int32_t kind, const std::wstring& mask, bool recurse);
// The 52 records: system rows 1 to 26 (files only), then custom rows 1 to 26 (with sub-folders).
void CreateLibraryFolders(std::array<LibraryFolder, 2 * kLibraryRows>& records);

// The names of a pane's custom palettes: the last path component of the custom folder, then of
// each sub-folder, depth first; one per palette, in the order the game numbers them.
std::vector<std::wstring> CustomLibraryNames(const LibraryFolder& custom);
