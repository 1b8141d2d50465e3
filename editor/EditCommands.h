#pragma once
// The Edit menu and the emitter description commands of the File menu: Bolt and UnBolt of
// everything, the Select modes, and loading and saving one particle emitter description.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

struct ApplicationCallbacks;

class EditCommands {
public:
    // userFolder: where the user's files are; the emitter files' dialogs start in its "Emitters".
    EditCommands(const ApplicationCallbacks& callbacks, std::filesystem::path userFolder);

    // True when `id` is one of these commands (it then ran).
    bool Run(int id);
    // Each returns true when the file was read or written.
    bool LoadEmitter();
    bool SaveEmitter();

    // The current scene's selected emitter description (-1 none) and its change after a load.
    std::function<std::int32_t()> selectedEmitter = [] { return -1; };
    std::function<void(std::int32_t)> selectEmitter;
    // After a load the tool dialogs show the new description.
    std::function<void()> refreshToolDialogs;
    // The "Enter Name" dialog: the name, or nothing when cancelled.
    std::function<std::optional<std::wstring>()> askName;
    // The Select modes (0 by name, 1 invert, 2 all, 3 none).
    std::function<void(std::int32_t mode, const std::wstring& name)> selectItems;

private:
    std::wstring Folder() const;

    const ApplicationCallbacks& m_Callbacks;
    std::filesystem::path m_UserFolder;
};
