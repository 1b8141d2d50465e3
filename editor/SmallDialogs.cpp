/*
 * Applies control changes to the small dialogs' models: clicks become numbers, edits are cut to a
 * member's size, and station offsets pass between text and float. The models hold plain values and
 * no link to a window, so the caller passes in control states and shows any returned text itself.
 */
#include "editor/SmallDialogs.h"

#include <filesystem>

#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/Text.h"

namespace {

// Starting at 0 keeps substr from throwing, even on empty text; shorter text comes back whole.
std::wstring Cut(const std::wstring& text, std::size_t units) { return text.substr(0, units); }

}  // namespace

DuplicateObjectModel DuplicateObjectModel::For(ConflictKind kind) {
    DuplicateObjectModel model;
    switch (kind) {
        case ConflictKind::Mesh: model.message = L"A MESH by this name already exists!"; break;
        case ConflictKind::Texture: model.message = L"A TEXTURE by this name already exists!"; break;
        case ConflictKind::ParticleEmitter: model.message = L"A PARTICLE EMITTER by this name already exists!"; break;
    }
    return model;
}

void DuplicateObjectModel::OnClick(const std::array<bool, 4>& radios, bool repeatChecked) {
    // With no radio checked the earlier choice stays; with several, the last one wins.
    for (std::int32_t i = 0; i < 4; ++i)
        if (radios[static_cast<std::size_t>(i)]) choice = i;
    repeat = repeatChecked ? 1 : 0;
}

void DuplicateObjectModel::OnNameChanged(const std::wstring& text) { newName = Cut(text, kTextUnits); }

void ImportOptionsModel::OnClick(const std::array<bool, 5>& boxes) {
    // Box 2 writes byte 4, so bytes 2 and 3 keep what they held.
    static constexpr std::size_t kByteOfBox[5] = {0, 1, 4, 5, 6};
    for (std::size_t i = 0; i < boxes.size(); ++i) bytes[kByteOfBox[i]] = boxes[i] ? 1 : 0;
}

void SaveSelectedModel::OnTextChanged(const std::wstring& nameText, const std::wstring& descriptionText) {
    name = Cut(nameText, kNameUnits);
    description = Cut(descriptionText, kDescriptionUnits);
}

bool SaveSelectedModel::Browse() {
    if (noThumbnail) return false;
    sys::os::FileRequest request;
    request.title = L"Open File";
    request.filterText = L"Texture Files (.tga;.bmp;.dds;.png;.jpg)";
    request.filterPattern = L"*.tga;*.bmp;*.dds;*.png;*.jpg";
    request.folder = browseFolder;
    request.flags = sys::os::kFileMustExist | sys::os::kKeepWorkingFolder;
    const std::optional<std::wstring> chosen = sys::os::AskFile(request);
    // Cancelling returns before either thumbnail member changes, so path and title stay a pair.
    if (!chosen) return false;
    thumbnailPath = *chosen;
    thumbnailTitle = Cut(sys::os::FileNamePart(*chosen), kTitleUnits);
    return true;
}

std::wstring SaveStationModel::Spin(float& offset, int steps) {
    // The offset keeps its full float while the text is rounded: 5 steps up from 1.0 show 1.05.
    offset += static_cast<float>(steps) / 100.0f;
    return sys::os::FormatW(L"%4.2f", static_cast<double>(offset));
}

void SaveStationModel::TakeText(float& offset, const std::wstring& text) {
    offset = static_cast<float>(sys::os::ParseLeadingDouble(sys::os::WideToUtf8(text)));
}
