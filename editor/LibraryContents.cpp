/*
 * Turns library item files into thumbnails and clicks on them into requests, and works out where a
 * palette sits in its pane.
 */
#include "editor/LibraryContents.h"

#include <algorithm>

#include "sys/os/Path.h"

std::wstring LibraryCaption(const Zelta::LibraryHeader& header) {
    std::wstring caption = header.name + L"\n" + header.description;
    if (caption.size() > 2048) caption.resize(2048);
    return caption;
}

std::wstring LibraryDisplayName(const Zelta::LibraryHeader& header) {
    return header.name.empty() ? header.description : header.name;
}

std::vector<int> AppendLibraryThumbnails(std::vector<Zelta::zeTrainFile>& files, std::vector<zeThumbnail>& thumbnails) {
    std::vector<int> positions;
    for (std::size_t i = 0; i < files.size(); ++i) {
        Zelta::zeTrainFile& file = files[i];
        Zelta::LibraryHeader header;
        if (Zelta::ReadLibraryHeader(sys::os::ResolvePath(file.m_FileName), header) != Zelta::LibraryHeaderRead::Read)
            continue;
        // The image is moved out of the header, so only its other fields may be used after this.
        thumbnails.emplace_back(LibraryCaption(header), file.m_FileName, std::move(header.image), header.imageType);
        file.m_Name = LibraryDisplayName(header);
        // If the second of three files is unreadable, the result is {0, 2}: thumbnail 1 stands for
        // file 2.
        positions.push_back(static_cast<int>(i));
    }
    return positions;
}

zeLibraryRequest LibraryClickRequest(std::int32_t kind, int position, const std::vector<Zelta::zeTrainFile>* files) {
    // Position 3 gives 10003 for kind 11 and 3 for kind 12, both with the list's address, so the
    // list must outlive the request. Kind 5 gives {5, 3}.
    if (kind == 3 || kind >= 10)
        return {kind == 11 ? position + 10000 : position, reinterpret_cast<std::intptr_t>(files)};
    return {kind, position};
}

LibraryDialogPlace PlaceLibraryDialog(int toolbarHeight, int cy) {
    if (toolbarHeight <= 0) return {0, std::max(cy, 1)};
    const int top = std::max(toolbarHeight, 22);
    // A toolbar 30 high in a pane of 200 gives y 30 and height 174.
    return {top, std::max(cy - top + 4, 1)};
}
