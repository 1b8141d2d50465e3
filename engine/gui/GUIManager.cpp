/*
 * Makes, finds and destroys the GUI widgets, keeping each kind in a process list of its own, and
 * passes update and render calls on to subscribers as events. Init registers a creator for each
 * class name and has to run before the first creation, because Create asks the root by that name.
 * The Create and Destroy methods of the kinds funnel into two shared helpers, while bulk removal
 * goes through DestroyWidgets. m_CurrentMenu is shared state that must not outlive its menu.
 * RenderGUIPass wraps the GUI drawing in a device scene, once or once per eye.
 */
#include "engine/gui/GUIManager.h"

#include <algorithm>
#include <cwchar>

#include "engine/core/Creator.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/gui/Button.h"
#include "engine/gui/Font.h"
#include "engine/gui/List.h"
#include "engine/gui/Menu.h"
#include "engine/gui/Number.h"
#include "engine/gui/Page.h"
#include "engine/gui/Picture.h"
#include "engine/gui/PictureAnimation.h"
#include "engine/gui/PicturePlatform.h"
#include "engine/gui/Radar.h"
#include "engine/gui/RadioButton.h"
#include "engine/gui/Slider.h"
#include "sys/gfx/Device.h"
#include "sys/os/Text.h"

namespace Zelta::GUI {

namespace {

// A null process or one of another type gives null, so a failed lookup needs no test of its own.
template <class T>
T* As(zeIProcess* process) {
    return dynamic_cast<T*>(process);
}

}  // namespace

// Takes the service slot at construction, so the manager can be found before Init runs.
zeGUIManager::zeGUIManager() {
    m_Name = L"GUIManager";
    zeServiceSlot<zeIGUIManager>::Register(this);
}

zeGUIManager::~zeGUIManager() {
    // The slot is emptied just when it still holds this object; a manager registered later keeps
    // its place.
    if (zeServiceSlot<zeIGUIManager>::Get() == this) zeServiceSlot<zeIGUIManager>::Register(nullptr);
}

int zeGUIManager::Init() {
    IZelta* root = ::Zelta::Zelta::GetInstance();
    // A second Init keeps the counters already handed to the statistics manager instead of adding
    // another set.
    if (!m_Statistics) {
        m_Statistics = new zeGUIStatistics();
        Statistics::zeStatisticsManager::GetInstance()->AddStatistics(m_Statistics);
    }
    // The display widgets and controls register here as their classes arrive, in this order:
    // zePicture, zePictureAnimation, zeNumber, zeFont, zeRadar, then the menu and page, then
    // zeButton, zeRadioButton, zeList, zeSlider.
    root->RegisterCreator(L"zePicture", std::make_unique<zeProcessCreator<zePicturePlatform>>());
    // The names must match those the Create methods below pass, since the root picks the creator
    // by name.
    root->RegisterCreator(L"zePictureAnimation", std::make_unique<zeProcessCreator<zePictureAnimation>>());
    root->RegisterCreator(L"zeNumber", std::make_unique<zeProcessCreator<zeNumber>>());
    root->RegisterCreator(L"zeFont", std::make_unique<zeProcessCreator<zeFont>>());
    root->RegisterCreator(L"zeRadar", std::make_unique<zeProcessCreator<zeRadar>>());
    root->RegisterCreator(L"zeMenu", std::make_unique<zeProcessCreator<zeMenu>>());
    // No method here creates a page through the root directly; ShowPage asks the menu for it.
    root->RegisterCreator(L"zePage", std::make_unique<zeProcessCreator<zePage>>());
    root->RegisterCreator(L"zeButton", std::make_unique<zeProcessCreator<zeButton>>());
    root->RegisterCreator(L"zeRadioButton", std::make_unique<zeProcessCreator<zeRadioButton>>());
    root->RegisterCreator(L"zeList", std::make_unique<zeProcessCreator<zeList>>());
    root->RegisterCreator(L"zeSlider", std::make_unique<zeProcessCreator<zeSlider>>());
    m_CurrentMenu = nullptr;
    return 1;
}

int zeGUIManager::Update(const void*) {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeGUIManager::Render(const void*) {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeGUIManager::RenderGUI(std::uint32_t) {
    // RenderGUIPass sets the eye before each stereo call; the second eye has its own event, so
    // subscribers can tell the two draws apart.
    const bool secondEye = ::Zelta::Zelta::GetInstance()->GetStereoEye() == 2;
    Dispatch(secondEye ? ZE_EVENT_RENDER_NO_DEPTH_SECOND_EYE : ZE_EVENT_RENDER_NO_DEPTH);
    return 1;
}

int zeGUIManager::LoadWorld(const void*) {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    // Mode 1 queues the deletions, and the widgets hit are those with the root's present world
    // name; an empty name would match them all.
    DestroyWidgets(::Zelta::Zelta::GetInstance()->GetWorldName(), 1);
    return 1;
}

// Subscribers hear the reset and the widgets go first, while the event manager still holds its
// entries; clearing comes after.
int zeGUIManager::Reset(const void*) {
    Dispatch(ZE_EVENT_RESET);
    DestroyWidgets(L"", 0);
    ClearEventManager();
    ReleaseEventEntries();
    // Also covers a current menu that stood in none of the lists, which DestroyWidgets would not
    // have met.
    m_CurrentMenu = nullptr;
    return 1;
}

// Needs an object made with new, and the caller must not touch it after the call, as it deletes
// itself.
int zeGUIManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    DestroyWidgets(L"", 0);
    // Creations queued into the lists would be appended to freed memory.
    if (auto* zelta = ::Zelta::Zelta::PeekInstance())
        for (const zeProcessList& list : m_Lists) zelta->DropQueuedCreations(&list);
    delete this;
    return 1;
}

// An empty world name matches all widgets. With deferred 0 they are deleted here and now; another
// value is passed to the root as the deletion mode, and their slots are not emptied here.
int zeGUIManager::DestroyWidgets(const std::wstring& worldName, std::int32_t deferred) {
    IZelta* root = ::Zelta::Zelta::GetInstance();
    for (zeProcessList& list : m_Lists) {
        // Everything goes now: deletions still queued for the list would look for objects
        // already gone, in a list that is gone too after a shut-down.
        if (deferred == 0 && worldName.empty())
            if (auto* zelta = ::Zelta::Zelta::PeekInstance()) zelta->DropQueuedDeletions(&list);
        // Indexed: a deletion may run code that appends to the list.
        for (std::size_t i = 0; i < list.size(); ++i) {
            zeIProcess* process = list[i];
            if (!process || (!worldName.empty() && process->GetWorldName() != worldName)) continue;
            // Cleared before the deletion, queued or not, so that no later call goes through a
            // menu that is on its way out.
            if (process == dynamic_cast<zeIProcess*>(m_CurrentMenu)) m_CurrentMenu = nullptr;
            if (deferred == 0) {
                // The slot is emptied first: code run by the destructor then finds null instead of
                // a half-destroyed object, and the indices of the other entries do not shift.
                list.Set(i, nullptr);
                delete process;
            } else {
                root->DeleteProcess(process, deferred, &list);
            }
        }
        // Takes out the emptied slots once the walk by index is over.
        list.Remove(nullptr);
    }
    return 1;
}

// Shared path of the widget factories. Mode 1 puts a descriptor on the heap and queues the
// creation; other modes pass the root a pointer to the caller's descriptor. Both hand over the
// list the widget belongs to.
template <class TDesc>
zeIProcess* zeGUIManager::Create(const wchar_t* className, TDesc&& descriptor, std::int32_t mode,
                                 zeIEventManager* hub, ListKind list) {
    IZelta* root = ::Zelta::Zelta::GetInstance();
    using D = std::decay_t<TDesc>;
    // The queue outlives the call: it gets a descriptor of its own.
    if (mode == 1)
        return root->CreateProcess(className, std::make_unique<D>(std::forward<TDesc>(descriptor)), 1, hub,
                                   &m_Lists[list]);
    // The descriptor lives no longer than the calling method, so the new object has to copy what
    // it keeps, as zeFont does.
    return root->CreateProcess(className, &descriptor, hub, &m_Lists[list]);
}

int zeGUIManager::Destroy(zeIProcess* process, std::int32_t mode, ListKind kind) {
    if (!process) return 1;
    zeProcessList& list = m_Lists[kind];
    // Looked up before DeleteProcess, which may take the entry out of the list.
    const bool listed = std::find(list.begin(), list.end(), process) != list.end();
    // An immediate deletion must not leave the pointer behind, as ShowPage and
    // GetCurrentPageFileName call through it.
    if (mode != 1 && process == dynamic_cast<zeIProcess*>(m_CurrentMenu)) m_CurrentMenu = nullptr;
    const int result = ::Zelta::Zelta::GetInstance()->DeleteProcess(process, mode, &list);
    // Deleting what is not there is a failure, whatever the box says.
    return listed || mode == 1 ? result : 0;
}

// The search is limited to one kind's list, so a font and a picture may share a name, as zeFont
// and its inner picture do.
zeIPicture* zeGUIManager::FindPicture(const std::wstring& name) {
    return As<zeIPicture>(::Zelta::Zelta::GetInstance()->FindProcess(name, &m_Lists[kPictures]));
}
zeIPicture* zeGUIManager::CreatePicture(const std::wstring& name, const std::wstring& material, std::int32_t mode,
                                        zeIEventManager* hub) {
    // Counted at the request, so a queued picture is in the total before it exists.
    if (m_Statistics) ++m_Statistics->picturesTotal;
    return As<zeIPicture>(Create(L"zePicture", zeDescPicture(name, material), mode, hub, kPictures));
}
int zeGUIManager::DestroyPicture(zeIPicture* picture, std::int32_t mode) {
    // Cast before the deletion, because afterwards picture may point to a destroyed object. The
    // total drops just for a non-null picture whose Destroy reports success.
    auto* process = dynamic_cast<zeIProcess*>(picture);
    const int result = Destroy(process, mode, kPictures);
    if (process && result && m_Statistics) --m_Statistics->picturesTotal;
    return result;
}

zeIPictureAnimation* zeGUIManager::FindPictureAnimation(const std::wstring& name) {
    return As<zeIPictureAnimation>(::Zelta::Zelta::GetInstance()->FindProcess(name, &m_Lists[kPictureAnimations]));
}
zeIPictureAnimation* zeGUIManager::CreatePictureAnimation(const std::wstring& name,
                                                          const std::vector<std::wstring>& strings, std::int32_t mode,
                                                          zeIEventManager* hub) {
    return As<zeIPictureAnimation>(
        Create(L"zePictureAnimation", zeDescPictureAnimation(name, strings), mode, hub, kPictureAnimations));
}
int zeGUIManager::DestroyPictureAnimation(zeIPictureAnimation* animation, std::int32_t mode) {
    return Destroy(dynamic_cast<zeIProcess*>(animation), mode, kPictureAnimations);
}

zeINumber* zeGUIManager::FindNumber(const std::wstring& name) {
    return As<zeINumber>(::Zelta::Zelta::GetInstance()->FindProcess(name, &m_Lists[kNumbers]));
}
// The integer's address goes into the descriptor and the float source stays null;
// CreateNumberFloat does the reverse.
zeINumber* zeGUIManager::CreateNumber(const std::wstring& name, const std::wstring& material, std::int32_t* source,
                                      std::int32_t picture, std::int32_t mode, zeIEventManager* hub) {
    return As<zeINumber>(
        Create(L"zeNumber", zeDescNumber(name, material, source, nullptr, picture), mode, hub, kNumbers));
}
zeINumber* zeGUIManager::CreateNumberFloat(const std::wstring& name, const std::wstring& material, float* source,
                                           std::int32_t picture, std::int32_t mode, zeIEventManager* hub) {
    return As<zeINumber>(
        Create(L"zeNumber", zeDescNumber(name, material, nullptr, source, picture), mode, hub, kNumbers));
}
int zeGUIManager::DestroyNumber(zeINumber* number, std::int32_t mode) {
    return Destroy(dynamic_cast<zeIProcess*>(number), mode, kNumbers);
}

zeIFont* zeGUIManager::FindFont(const std::wstring& name) {
    return As<zeIFont>(::Zelta::Zelta::GetInstance()->FindProcess(name, &m_Lists[kFonts]));
}
// A non-zero picture makes the font draw through a picture of the same name, zero through a static
// mesh; perLine is the wrap width in characters and lines the height of the scroll window.
zeIFont* zeGUIManager::CreateFont(const std::wstring& name, const std::wstring& text, const std::wstring& material,
                                  const std::wstring& dataFile, std::int32_t picture, std::int32_t centre,
                                  std::int32_t perLine, std::int32_t lines, std::int32_t mode, zeIEventManager* hub) {
    zeDescFont descriptor;
    descriptor.m_Name = name;
    descriptor.m_Text = text;
    descriptor.m_MaterialName = material;
    descriptor.m_DataFile = dataFile;
    descriptor.m_Picture = picture;
    descriptor.m_Centre = centre;
    descriptor.m_PerLine = perLine;
    descriptor.m_Lines = lines;
    return As<zeIFont>(Create(L"zeFont", std::move(descriptor), mode, hub, kFonts));
}
int zeGUIManager::DestroyFont(zeIFont* font, std::int32_t mode) {
    return Destroy(dynamic_cast<zeIProcess*>(font), mode, kFonts);
}

zeIRadar* zeGUIManager::FindRadar(const std::wstring& name) {
    return As<zeIRadar>(::Zelta::Zelta::GetInstance()->FindProcess(name, &m_Lists[kRadars]));
}
zeIRadar* zeGUIManager::CreateRadar(const std::wstring& name, const std::wstring& radarMaterial,
                                    const std::wstring& blipMaterial, const std::wstring& blipMaterial2,
                                    std::int32_t mode, zeIEventManager* hub) {
    zeDescRadar descriptor;
    descriptor.m_Name = name;
    descriptor.m_RadarMaterial = radarMaterial;
    descriptor.m_BlipMaterial = blipMaterial;
    descriptor.m_BlipMaterial2 = blipMaterial2;
    return As<zeIRadar>(Create(L"zeRadar", std::move(descriptor), mode, hub, kRadars));
}
int zeGUIManager::DestroyRadar(zeIRadar* radar, std::int32_t mode) {
    return Destroy(dynamic_cast<zeIProcess*>(radar), mode, kRadars);
}

zeIMenu* zeGUIManager::FindMenu(const std::wstring& name) {
    return As<zeIMenu>(::Zelta::Zelta::GetInstance()->FindProcess(name, &m_Lists[kMenus]));
}
// Does not itself set m_CurrentMenu; while that is null, ShowPage falls back to the menu named
// GameMenu.
zeIMenu* zeGUIManager::CreateMenu(const std::wstring& name, const std::wstring& file, const std::wstring& startupPage,
                                  std::int32_t mode, zeIEventManager* hub) {
    return As<zeIMenu>(Create(L"zeMenu", zeDescMenu(name, file, startupPage), mode, hub, kMenus));
}
int zeGUIManager::DestroyMenu(zeIMenu* menu, std::int32_t mode) {
    return Destroy(dynamic_cast<zeIProcess*>(menu), mode, kMenus);
}

zeIButton* zeGUIManager::FindButton(const std::wstring& name) {
    return As<zeIButton>(::Zelta::Zelta::GetInstance()->FindProcess(name, &m_Lists[kButtons]));
}
// Buttons, radio buttons and lists are described by a name alone; a slider adds its travel on both
// axes.
zeIButton* zeGUIManager::CreateButton(const std::wstring& name, std::int32_t mode, zeIEventManager* hub) {
    return As<zeIButton>(Create(L"zeButton", zeDescButton(name), mode, hub, kButtons));
}
int zeGUIManager::DestroyButton(zeIButton* button, std::int32_t mode) {
    return Destroy(dynamic_cast<zeIProcess*>(button), mode, kButtons);
}

zeIRadioButton* zeGUIManager::FindRadioButton(const std::wstring& name) {
    return As<zeIRadioButton>(::Zelta::Zelta::GetInstance()->FindProcess(name, &m_Lists[kRadioButtons]));
}
zeIRadioButton* zeGUIManager::CreateRadioButton(const std::wstring& name, std::int32_t mode, zeIEventManager* hub) {
    return As<zeIRadioButton>(Create(L"zeRadioButton", zeDescRadioButton(name), mode, hub, kRadioButtons));
}
int zeGUIManager::DestroyRadioButton(zeIRadioButton* radio, std::int32_t mode) {
    return Destroy(dynamic_cast<zeIProcess*>(radio), mode, kRadioButtons);
}

zeIList* zeGUIManager::FindList(const std::wstring& name) {
    return As<zeIList>(::Zelta::Zelta::GetInstance()->FindProcess(name, &m_Lists[kLists]));
}
zeIList* zeGUIManager::CreateList(const std::wstring& name, std::int32_t mode, zeIEventManager* hub) {
    return As<zeIList>(Create(L"zeList", zeDescList(name), mode, hub, kLists));
}
int zeGUIManager::DestroyList(zeIList* list, std::int32_t mode) {
    return Destroy(dynamic_cast<zeIProcess*>(list), mode, kLists);
}

zeISlider* zeGUIManager::FindSlider(const std::wstring& name) {
    return As<zeISlider>(::Zelta::Zelta::GetInstance()->FindProcess(name, &m_Lists[kSliders]));
}
zeISlider* zeGUIManager::CreateSlider(const std::wstring& name, float travelX, float travelY, std::int32_t mode,
                                      zeIEventManager* hub) {
    return As<zeISlider>(Create(L"zeSlider", zeDescSlider(name, travelX, travelY), mode, hub, kSliders));
}
int zeGUIManager::DestroySlider(zeISlider* slider, std::int32_t mode) {
    return Destroy(dynamic_cast<zeIProcess*>(slider), mode, kSliders);
}

const std::wstring& zeGUIManager::GetCurrentPageFileName() {
    // Gives the returned reference something lasting to refer to when there is no menu or page.
    static const std::wstring kNone;
    zeIPage* page = m_CurrentMenu ? m_CurrentMenu->GetCurrentPage() : nullptr;
    return page ? page->GetFileName() : kNone;
}

// Returns 0 if there is no menu to show the page in or the page can be neither found nor created.
int zeGUIManager::ShowPage(const std::wstring& file, float) {
    zeIMenu* menu = m_CurrentMenu ? m_CurrentMenu : FindMenu(L"GameMenu");
    if (!menu) return 0;
    zeIPage* page = menu->FindPage(file);
    // The file doubles as the page's name, the key FindPage is given on the next call.
    if (!page) page = menu->CreatePage(file, file, 0, nullptr);
    if (!page) return 0;
    menu->ChangePage(page, 0.0f);
    return 1;
}

int zeGUIManager::zeGUIStatistics::Reset() {
    // picturesTotal follows CreatePicture and DestroyPicture, so a reset must leave it alone;
    // zeroing it would let the next DestroyPicture take it to -1.
    picturesRendered = pictureInstancesRendered = pictureRenderCalls = pictureTrianglesRendered = 0;
    pictureRaysCollided = pictureRayTriangleTests = 0;
    return 1;
}

std::vector<zeStatisticsLine> zeGUIManager::zeGUIStatistics::FormatLines() const {
    // Pairs each format with its value so that text and counter stay together; the values are
    // 32-bit integers to suit %d.
    const struct {
        const wchar_t* format;
        std::int32_t value;
    } counters[] = {
        {L"Pictures Total: %d", picturesTotal},
        {L"Picture Instances Total: %d", pictureInstancesTotal},
        {L"Pictures Rendered : %d", picturesRendered},
        {L"Picture Instances Rendered: %d", pictureInstancesRendered},
        {L"Picture Render Calls: %d", pictureRenderCalls},
        {L"Picture Triangles Rendered: %d", pictureTrianglesRendered},
        {L"Picture Rays Collided: %d", pictureRaysCollided},
        {L"Picture Intersect Ray Triangle Tests: %d", pictureRayTriangleTests},
    };
    std::vector<zeStatisticsLine> lines;
    int y = 260;
    for (const auto& counter : counters) {
        lines.push_back({sys::os::FormatW(counter.format, counter.value), 10, y});
        // Eight lines from 260 in steps of 20 put the last at 260 + 7 * 20 = 400.
        y += 20;
    }
    return lines;
}

int zeGUIManager::zeGUIStatistics::Render() {
    DrawStatisticsHeader(L"GUI Statistics");
    return DrawStatisticsLines(FormatLines());
}

int RenderGUIPass() {
    zeIGUIManager* gui = GetGUIManager();
    sys::gfx::IDevice* device = FrameDevice(NoDeviceReport::Silent);
    ::Zelta::Zelta* root = ::Zelta::Zelta::PeekInstance();
    // Leaves before BeginScene, so this exit cannot open a scene without its EndScene.
    if (!gui || !device || !root) return 0;
    device->BeginScene();
    if (root->IsStereoEnabled()) {
        for (std::int32_t eye : {1, 2}) {
            // RenderGUI reads the eye back from the root to choose its event, so it has to be set
            // first.
            root->SetStereoEye(eye);
            gui->RenderGUI(0);
        }
        // Back to eye 1, so that a RenderGUI call outside this loop sends the ordinary event.
        root->SetStereoEye(1);
    } else {
        gui->RenderGUI(0);
    }
    device->EndScene();
    return 1;
}

}  // namespace Zelta::GUI
