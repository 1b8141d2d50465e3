#pragma once
// The in-game GUI's manager: it registers the GUI classes with the engine root's factory, makes,
// finds and destroys the widgets, menus and controls by name, remembers the menu that updated
// last, and is the hub on which the GUI pass is drawn. The game asks it which page is shown, a
// long load draws through it, and a park finds or makes its radar.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/core/ServiceSlot.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"

namespace Zelta {
class zeIEventManager;
}

namespace Zelta::GUI {

class zeIRadar;
class zeIPicture;
class zeIPictureAnimation;
class zeINumber;
class zeIFont;
class zeIMenu;
class zeIPage;
class zeIButton;
class zeIRadioButton;
class zeIList;
class zeISlider;

class zeIGUIManager {
public:
    virtual ~zeIGUIManager() = default;
    // The file name of the page shown, e.g. "GameMenu/Replay/Replay.xml"; empty when none is.
    virtual const std::wstring& GetCurrentPageFile() = 0;
    // One frame of the menus: their update, and their drawing over the scene. A long load calls
    // both between its steps to keep the loading screen moving.
    virtual int Update(const void* unused) = 0;
    virtual int RenderGUI(std::uint32_t value) = 0;
    // Loads the menu page of that file (a path under the GUI root) with the fade time and shows
    // it; 0 when no page is made.
    virtual int ShowPage(const std::wstring&, float) { return 0; }
    // The radar of that name, or null.
    virtual zeIRadar* FindRadar(const std::wstring&) { return nullptr; }
    // A radar drawn with the map material and the blip materials (the second may be empty): name,
    // map material, blip material, second blip material, mode, event manager. Null when none is
    // made.
    virtual zeIRadar* CreateRadar(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&,
                                  std::int32_t, zeIEventManager*) {
        return nullptr;
    }
    // The menu that updated last; null when none did.
    virtual zeIMenu* GetCurrentMenu() { return nullptr; }
    virtual zeIMenu* FindMenu(const std::wstring&) { return nullptr; }
    // A menu read from `file` (startup page: the file's when empty), subscribed on `hub`.
    virtual zeIMenu* CreateMenu(const std::wstring&, const std::wstring&, const std::wstring&, std::int32_t,
                                zeIEventManager*) {
        return nullptr;
    }
    virtual int DestroyMenu(zeIMenu*, std::int32_t) { return 1; }
};

// Null until a GUI manager is made.
inline zeIGUIManager* GetGUIManager() { return zeServiceSlot<zeIGUIManager>::Get(); }

class zeGUIManager final : public zeIGUIManager,
                           public zeProcess,
                           public zeEventManager,
                           public zeSingleton2<zeGUIManager> {
public:
    // The counters of the GUI statistics page.
    class zeGUIStatistics final : public zeIStatistics {
    public:
        // Clears the six per-frame counters; the two totals stay.
        int Reset() override;
        int Render() override;
        // The eight counter lines under the page's heading.
        std::vector<zeStatisticsLine> FormatLines() const;

        std::int32_t picturesTotal = 0;
        std::int32_t pictureInstancesTotal = 0;
        std::int32_t picturesRendered = 0;
        std::int32_t pictureInstancesRendered = 0;
        std::int32_t pictureRenderCalls = 0;
        std::int32_t pictureTrianglesRendered = 0;
        std::int32_t pictureRaysCollided = 0;
        std::int32_t pictureRayTriangleTests = 0;
    };

    ~zeGUIManager() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Init();
    int Update(const void* unused) override;
    int Render(const void* unused);
    int RenderGUI(std::uint32_t value) override;
    int LoadWorld(const void* unused);
    int Reset(const void* unused);
    int Shutdown();

    zeIPicture* FindPicture(const std::wstring& name);
    zeIPicture* CreatePicture(const std::wstring& name, const std::wstring& material, std::int32_t mode,
                              zeIEventManager* hub);
    int DestroyPicture(zeIPicture* picture, std::int32_t mode);
    zeIPictureAnimation* FindPictureAnimation(const std::wstring& name);
    zeIPictureAnimation* CreatePictureAnimation(const std::wstring& name, const std::vector<std::wstring>& strings,
                                                std::int32_t mode, zeIEventManager* hub);
    int DestroyPictureAnimation(zeIPictureAnimation* animation, std::int32_t mode);
    zeINumber* FindNumber(const std::wstring& name);
    zeINumber* CreateNumber(const std::wstring& name, const std::wstring& material, std::int32_t* source,
                            std::int32_t picture, std::int32_t mode, zeIEventManager* hub);
    zeINumber* CreateNumberFloat(const std::wstring& name, const std::wstring& material, float* source,
                                 std::int32_t picture, std::int32_t mode, zeIEventManager* hub);
    int DestroyNumber(zeINumber* number, std::int32_t mode);
    zeIFont* FindFont(const std::wstring& name);
    zeIFont* CreateFont(const std::wstring& name, const std::wstring& text, const std::wstring& material,
                        const std::wstring& dataFile, std::int32_t picture, std::int32_t centre, std::int32_t perLine,
                        std::int32_t lines, std::int32_t mode, zeIEventManager* hub);
    int DestroyFont(zeIFont* font, std::int32_t mode);
    zeIRadar* FindRadar(const std::wstring& name) override;
    zeIRadar* CreateRadar(const std::wstring& name, const std::wstring& radarMaterial, const std::wstring& blipMaterial,
                          const std::wstring& blipMaterial2, std::int32_t mode, zeIEventManager* hub) override;
    int DestroyRadar(zeIRadar* radar, std::int32_t mode);
    zeIMenu* FindMenu(const std::wstring& name) override;
    zeIMenu* CreateMenu(const std::wstring& name, const std::wstring& file, const std::wstring& startupPage,
                        std::int32_t mode, zeIEventManager* hub) override;
    int DestroyMenu(zeIMenu* menu, std::int32_t mode) override;
    zeIMenu* GetCurrentMenu() override { return m_CurrentMenu; }
    int SetCurrentMenu(zeIMenu* menu) {
        m_CurrentMenu = menu;
        return 1;
    }
    zeIButton* FindButton(const std::wstring& name);
    zeIButton* CreateButton(const std::wstring& name, std::int32_t mode, zeIEventManager* hub);
    int DestroyButton(zeIButton* button, std::int32_t mode);
    zeIRadioButton* FindRadioButton(const std::wstring& name);
    zeIRadioButton* CreateRadioButton(const std::wstring& name, std::int32_t mode, zeIEventManager* hub);
    int DestroyRadioButton(zeIRadioButton* radio, std::int32_t mode);
    zeIList* FindList(const std::wstring& name);
    zeIList* CreateList(const std::wstring& name, std::int32_t mode, zeIEventManager* hub);
    int DestroyList(zeIList* list, std::int32_t mode);
    zeISlider* FindSlider(const std::wstring& name);
    zeISlider* CreateSlider(const std::wstring& name, float travelX, float travelY, std::int32_t mode,
                            zeIEventManager* hub);
    int DestroySlider(zeISlider* slider, std::int32_t mode);

    // Destroys the objects of every list made in that world (all, for an empty name): at once,
    // or through the root's deletion queue for deferred 1.
    int DestroyWidgets(const std::wstring& worldName, std::int32_t deferred);

    // The file of the current menu's current page; empty without one.
    const std::wstring& GetCurrentPageFile() override { return GetCurrentPageFileName(); }
    const std::wstring& GetCurrentPageFileName();
    // The game's page request: the page of that file in the current menu, made there when
    // missing, becomes current.
    int ShowPage(const std::wstring& file, float fade) override;

    zeGUIStatistics* GetStatistics() const { return m_Statistics; }
    // The kinds' lists in the order DestroyWidgets visits them.
    enum ListKind { kPictures, kPictureAnimations, kNumbers, kFonts, kRadars, kMenus, kButtons, kRadioButtons,
                    kLists, kSliders, kListCount };
    zeProcessList& GetList(ListKind kind) { return m_Lists[kind]; }

private:
    friend class zeSingleton2<zeGUIManager>;
    zeGUIManager();
    // Immediate creation, or (mode 1) a copy of the descriptor handed to the root's queue.
    template <class TDesc>
    zeIProcess* Create(const wchar_t* className, TDesc&& descriptor, std::int32_t mode, zeIEventManager* hub,
                       ListKind list);
    int Destroy(zeIProcess* process, std::int32_t mode, ListKind list);

    zeProcessList m_Lists[kListCount];
    zeIMenu* m_CurrentMenu = nullptr;
    zeGUIStatistics* m_Statistics = nullptr;  // the statistics manager keeps it
};

// The GUI pass of one host frame, after its scene: a device scene of its own in which RenderGUI
// runs once for each eye drawn (both under stereo). Nothing without a GUI manager or a device.
int RenderGUIPass();

}  // namespace Zelta::GUI
