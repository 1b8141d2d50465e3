#pragma once
// What a library palette shows and sends, without a window: its thumbnails read from the headers
// of its item files, the display names it gives the items, the request a click sends, and where
// the pane puts its palettes.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/ThumbnailPalette.h"
#include "engine/project/LibraryFile.h"
#include "engine/project/TrainFile.h"
#include "game/bridge/LibraryRequest.h"

// "name\ndescription", at most 2048 characters.
std::wstring LibraryCaption(const Zelta::LibraryHeader& header);
// The name, or the description when the name is empty.
std::wstring LibraryDisplayName(const Zelta::LibraryHeader& header);

// Appends one thumbnail per readable file (its caption, its path, its preview and preview code)
// and gives each such file its display name. A file that cannot be read is left out and the rest
// still listed; returns, for each thumbnail appended, the position of its file in `files`, which
// is what a click on it names.
std::vector<int> AppendLibraryThumbnails(std::vector<Zelta::zeTrainFile>& files, std::vector<zeThumbnail>& thumbnails);

// The request a click on item `position` sends: libraries (kind 3, or 10 and above) the position
// (build sets, kind 11, + 10000) with the item list; any other kind its kind and the position.
zeLibraryRequest LibraryClickRequest(std::int32_t kind, int position, const std::vector<Zelta::zeTrainFile>* files);

// A palette's place in its pane of height cy: below the toolbars at (0, 22) with height
// max(cy - 18, 1), lower where the toolbar is taller than 22 so that it covers none of its
// buttons, or the whole pane when it has no toolbars (toolbarHeight 0).
struct LibraryDialogPlace {
    int y = 0;
    int height = 0;
    bool operator==(const LibraryDialogPlace&) const = default;
};
LibraryDialogPlace PlaceLibraryDialog(int toolbarHeight, int cy);
