#pragma once
// An in-game menu: read from one XML menu file that lists its pages, it owns them, keeps one
// current, and changes pages after a delay with fade-out and fade-in transitions. An updating
// menu makes itself the GUI manager's current menu.
#include <cstdint>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"
#include "engine/gui/MenuProcess.h"

class TiXmlDocument;

namespace Zelta::GUI {

class zeIPage;
class zePage;

class zeIMenu {
public:
    virtual ~zeIMenu() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int Update() = 0;
    virtual int Render() = 0;
    virtual zeIPage* FindPage(const std::wstring& name) = 0;
    // Null when the factory makes none.
    virtual zeIPage* CreatePage(const std::wstring& name, const std::wstring& fileName, int mode,
                                zeIEventManager* hub) = 0;
    virtual int DestroyPage(zeIPage* page, int mode) = 0;
    // Asks for a change after `delay` seconds; null clears the current page at once.
    virtual int ChangePage(zeIPage* page, float delay) = 0;
    virtual zeIPage* GetCurrentPage() = 0;
    virtual std::uint8_t IsPaused() = 0;
    virtual int SetPaused(std::uint8_t paused) = 0;
    virtual std::uint8_t IsAnimationLocked() = 0;
    virtual int SetAnimationLock(std::uint8_t locked) = 0;
};

struct zeDescMenu final : zeIParameters {
    std::wstring m_Name;
    std::wstring m_FileName;
    std::wstring m_StartupPage;

    zeDescMenu(std::wstring name, std::wstring file, std::wstring startup)
        : m_Name(std::move(name)), m_FileName(std::move(file)), m_StartupPage(std::move(startup)) {}
    const std::wstring& GetName() const override { return m_Name; }
};

class zeMenu final : public zeIMenu, public zeProcess, public zeEventManager, public zeMenuProcess {
public:
    explicit zeMenu(const zeIParameters* descriptor);
    ~zeMenu() override;

    const std::wstring& GetName() const override { return m_Name; }
    int RegisterEvents(zeIEventManager* manager) override;
    int Update() override;
    int Render() override;
    zeIPage* FindPage(const std::wstring& name) override;
    zeIPage* CreatePage(const std::wstring& name, const std::wstring& fileName, int mode, zeIEventManager* hub) override;
    int DestroyPage(zeIPage* page, int mode) override;
    int ChangePage(zeIPage* page, float delay) override;
    zeIPage* GetCurrentPage() override;
    std::uint8_t IsPaused() override { return m_Paused; }
    int SetPaused(std::uint8_t paused) override {
        m_Paused = paused;
        return 1;
    }
    std::uint8_t IsAnimationLocked() override { return m_AnimationLock; }
    int SetAnimationLock(std::uint8_t locked) override {
        m_AnimationLock = locked;
        return 1;
    }

    // Reads a parsed menu document into the menu (what loading its file does after the read).
    int LoadDocument(const TiXmlDocument& document);

    const std::wstring& GetFileName() const { return m_FileName; }
    const std::wstring& GetStartupPage() const { return m_StartupPage; }
    const std::wstring& GetRootName() const { return m_RootName; }
    zeProcessList& GetPages() { return m_Pages; }
    zePage* GetPendingPage() const { return m_Pending; }

private:
    int Load();
    void StepTransition();

    std::wstring m_FileName;
    std::wstring m_StartupPage;
    std::wstring m_RootName;
    zePage* m_Current = nullptr;
    zePage* m_Pending = nullptr;
    float m_ChangeDelay = 0;
    float m_ChangeTimer = 0;
    zeProcessList m_Pages;  // owned
    std::uint8_t m_Paused = 0;
    std::uint8_t m_AnimationLock = 0;
};

}  // namespace Zelta::GUI
