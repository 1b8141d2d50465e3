#pragma once
// What the small modal dialogs of the File and import commands hold and how their controls change
// it. The dialogs copy control states into these models at once (Cancel undoes nothing) and
// validate nothing; text past a member's size is cut.
#include <array>
#include <cstdint>
#include <string>

// "Merge": 0 merge with the existing scene, 1 delete it.
struct DuplicateSceneModel {
    std::int32_t choice = 0;
};

// What a clashing name of a loaded file belongs to.
enum class ConflictKind { Mesh, Texture, ParticleEmitter };

// "Conflict": how a clashing name is settled. Radio order: Auto Rename, Delete Existing, Skip New
// Object, Manual Rename.
struct DuplicateObjectModel {
    static constexpr std::size_t kTextUnits = 259;
    // The question for a clash of that kind ("A MESH by this name already exists!" and so on).
    static DuplicateObjectModel For(ConflictKind kind);

    std::wstring message = L"An object by this name already exists!";
    std::wstring secondLine;
    std::wstring newName;
    std::int32_t choice = 0;
    std::int32_t repeat = 1;

    // Only Manual Rename types a name.
    bool NameBoxEnabled() const { return choice == 3; }
    // A click on a radio button or the repeat box: the checked buttons in order, then the box.
    void OnClick(const std::array<bool, 4>& radios, bool repeatChecked);
    void OnNameChanged(const std::wstring& text);
};

// "Import Options": pre-transform, swap Y and Z, two spare bytes, merge materials, inches to
// feet, 2x2 m to 10x10 ft.
struct ImportOptionsModel {
    std::array<std::uint8_t, 7> bytes{};
    // A click on one of the five boxes takes all five states; the spare bytes stay as they are.
    void OnClick(const std::array<bool, 5>& boxes);
};

// "Save Selected Options": the header an export writes.
struct SaveSelectedModel {
    static constexpr std::size_t kNameUnits = 255;
    static constexpr std::size_t kDescriptionUnits = 1023;
    static constexpr std::size_t kTitleUnits = 255;
    std::wstring name;
    std::wstring description;
    std::int32_t noThumbnail = 0;
    std::wstring thumbnailTitle;  // shown
    std::wstring thumbnailPath;   // what the export reads
    std::wstring browseFolder = L"Custom";

    // The thumbnail text and ".." are usable only without the no-thumbnail flag.
    bool ThumbnailEnabled() const { return noThumbnail == 0; }
    std::wstring ThumbnailText() const { return noThumbnail ? std::wstring() : thumbnailTitle; }
    void OnTextChanged(const std::wstring& nameText, const std::wstring& descriptionText);
    // "..": asks for a texture through the error sink; a chosen file's full path is kept and its
    // file title shown. False when cancelled.
    bool Browse();
};

// The station export's options: the same plus the rail offsets.
struct SaveStationModel : SaveSelectedModel {
    float forward = 0.0f;
    float height = 0.0f;
    float back = 0.0f;

    // What each offset box shows when the dialog opens, whatever the offsets hold.
    static constexpr const wchar_t* kOffsetStartText = L"0";
    // An arrow click: `steps` is +1 for up; the box then shows the returned text.
    static std::wstring Spin(float& offset, int steps);
    // The box lost the focus: its text as a decimal number, 0 when it is none.
    static void TakeText(float& offset, const std::wstring& text);
};
