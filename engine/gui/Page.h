#pragma once
// A page of an in-game menu: one screen read from one XML page file, holding the entities of that
// screen and fading in and out as its menu changes pages. The game pauses and resumes pages
// through the flags that say whether a page keeps ticking and drawing when not current.
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"
#include "engine/gui/MenuProcess.h"

class TiXmlDocument;

namespace Zelta::GUI {

class zeIPage {
public:
    virtual ~zeIPage() = default;
    virtual const std::wstring& GetName() const {
        static const std::wstring kNone;
        return kNone;
    }
    virtual int Update() { return 1; }
    virtual int Render() { return 1; }
    virtual std::uint8_t GetAlwaysTick() = 0;
    virtual int SetAlwaysTick(std::uint8_t value) = 0;
    virtual std::uint8_t GetAlwaysRender() = 0;
    virtual int SetAlwaysRender(std::uint8_t value) = 0;
    virtual int SetVisible(std::uint8_t) { return 1; }
    virtual std::uint8_t IsVisible() { return 1; }
    virtual std::int32_t GetFocusIndex() { return 0; }
    // A new select pad code for the page's focus navigation, when it has one.
    virtual int SetSelectInput(std::int32_t) { return 1; }
    virtual float GetFade() { return 1.0f; }
    virtual int SetFade(float) { return 1; }
    // The file the page was read from (a keyboard variant when one replaced it).
    virtual const std::wstring& GetFileName() const { return GetName(); }
};

struct zeDescPage final : zeIParameters {
    std::wstring m_Name;
    std::wstring m_FileName;

    zeDescPage(std::wstring name, std::wstring file) : m_Name(std::move(name)), m_FileName(std::move(file)) {}
    const std::wstring& GetName() const override { return m_Name; }
};

inline constexpr std::int32_t kTransitionNone = 0, kTransitionFade = 1;

class zePage final : public zeIPage, public zeProcess, public zeEventManager, public zeMenuProcess {
public:
    explicit zePage(const zeIParameters* descriptor);
    ~zePage() override;

    const std::wstring& GetName() const override { return m_Name; }
    const std::wstring& GetFileName() const override { return m_FileName; }
    int RegisterEvents(zeIEventManager* manager) override;
    int Update() override;
    int Render() override;
    std::uint8_t GetAlwaysTick() override { return m_AlwaysTick; }
    int SetAlwaysTick(std::uint8_t value) override {
        m_AlwaysTick = value;
        return 1;
    }
    std::uint8_t GetAlwaysRender() override { return m_AlwaysRender; }
    int SetAlwaysRender(std::uint8_t value) override {
        m_AlwaysRender = value;
        return 1;
    }
    int SetVisible(std::uint8_t value) override {
        m_Visible = value;
        return 1;
    }
    std::uint8_t IsVisible() override { return m_Visible; }
    std::int32_t GetFocusIndex() override { return m_FocusIndex; }
    int SetSelectInput(std::int32_t code) override;
    float GetFade() override { return m_Fade; }
    int SetFade(float fade) override;

    // Clearing a page's hub readies it for being shown again; its subscriptions stay.
    int Clear() override { return ResetForShowing(); }
    int ResetForShowing();
    int OnChangePageEvent(zeMenuChangePage* entity);

    // Reads a parsed page document into the page (what loading its file does after the read).
    int LoadDocument(const TiXmlDocument& document);

    const std::wstring& GetRootName() const { return m_RootName; }
    std::uint8_t GetPreLoad() const { return m_PreLoad; }
    std::uint8_t IsPreloaded() const { return m_Preloaded; }
    std::int32_t GetTransitionIn() const { return m_TransitionIn; }
    std::int32_t GetTransitionOut() const { return m_TransitionOut; }
    float GetChangeTimer() const { return m_ChangeTimer; }

private:
    int Load();

    std::wstring m_FileName;
    std::wstring m_RootName;
    std::uint8_t m_PreLoad = 0;
    std::uint8_t m_AlwaysTick = 0;
    std::uint8_t m_AlwaysRender = 0;
    std::uint8_t m_Preloaded = 0;
    std::int32_t m_TransitionIn = kTransitionNone;
    std::int32_t m_TransitionOut = kTransitionNone;
    float m_Fade = 1.0f;
    float m_ChangeTimer = 0.0f;
    std::uint8_t m_Visible = 1;
};

// The keyboard variant of a built-in page file, or the name itself.
const std::wstring& KeyboardVariant(const std::wstring& fileName);

// GUI timing: the frame time, at most one thirtieth of a second per update.
float ClampedFrameTime();

// Whether any animation instance of the engine is playing.
bool AnyAnimationPlaying();

}  // namespace Zelta::GUI
