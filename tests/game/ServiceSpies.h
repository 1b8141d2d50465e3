#pragma once
// Spies for the engine managers and the editor that the game calls: each records what it was asked
// and answers from fields a test sets. ScopedService registers a spy for one test and empties the
// slot again, so tests never see each other's spies.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioManager.h"
#include "engine/core/EventManager.h"
#include "engine/core/World.h"
#include "engine/core/ServiceSlot.h"
#include "engine/gui/GUIManager.h"
#include "engine/particle/ParticleManager.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/project/ProjectManager.h"
#include "engine/quadtree/SPTManager.h"
#include "engine/water/WaterManager.h"
#include "game/EditorServices.h"

namespace spies {

template <class Interface>
class ScopedService {
public:
    explicit ScopedService(Interface* service) { Zelta::zeServiceSlot<Interface>::Register(service); }
    ~ScopedService() { Zelta::zeServiceSlot<Interface>::Register(nullptr); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;
};

class PhysicsManagerSpy : public Zelta::zeIPhysicsManager {
public:
    int SetPaused(int paused) override {
        pausedCalls.push_back(paused);
        return 1;
    }
    std::vector<int> pausedCalls;
};

class QuadTreeSpy : public Zelta::SPT::zeIQuadTree {
public:
    void SetFlag(bool flag) override { flagCalls.push_back(flag); }
    std::vector<bool> flagCalls;
};

// Finds the quad trees registered in `trees` by name.
class SPTManagerSpy : public Zelta::SPT::zeISPTManager {
public:
    Zelta::SPT::zeIQuadTree* FindQuadTree(const std::wstring& name) override {
        auto it = trees.find(name);
        return it == trees.end() ? nullptr : it->second;
    }
    std::map<std::wstring, Zelta::SPT::zeIQuadTree*> trees;
};

class WaterSpy : public Zelta::Water::zeIWater {
public:
    Zelta::Water::zeWaterData* GetData() override { return data; }
    Zelta::Water::zeWaterData* data = nullptr;
};

class WaterManagerSpy : public Zelta::Water::zeIWaterManager {
public:
    Zelta::Water::zeIWater* FindWater(const std::wstring& name) override {
        auto it = waters.find(name);
        return it == waters.end() ? nullptr : it->second;
    }
    std::map<std::wstring, Zelta::Water::zeIWater*> waters;
};

class AudioManagerSpy : public Zelta::Audio::zeIAudioManager {};

class GUIManagerSpy : public Zelta::GUI::zeIGUIManager {
public:
    const std::wstring& GetCurrentPageFile() override { return currentPage; }
    std::wstring currentPage;
};

// Records its restarts' calls in order.
class ParticleEmitterSpy : public Zelta::Particle::zeIParticleEmitter {
public:
    std::uint8_t IsActive() const override { return active; }
    void SetActive(std::uint8_t a) override {
        active = a;
        calls.push_back("active " + std::to_string(a));
    }
    void SetEmissionEnabled(std::uint8_t enabled) override { calls.push_back("emission " + std::to_string(enabled)); }
    int Update(float time) override {
        calls.push_back("update " + std::to_string(time));
        return 1;
    }
    std::uint8_t active = 0;
    std::vector<std::string> calls;
};

class ParticleManagerSpy : public Zelta::Particle::zeIParticleManager {
public:
    Zelta::Particle::zeIParticleEmitter* FindEmitter(const std::wstring& name) override {
        asked.push_back(name);
        auto it = emitters.find(name);
        return it == emitters.end() ? nullptr : it->second;
    }
    std::map<std::wstring, Zelta::Particle::zeIParticleEmitter*> emitters;
    std::vector<std::wstring> asked;
};

// A world whose hub writes every dispatch into `log` ("world 0x…"), then dispatches as usual.
class WorldSpy : public Zelta::zeIWorld, public Zelta::zeEventManager {
public:
    explicit WorldSpy(std::vector<std::string>* log) : m_Log(log) {}
    const std::wstring& GetName() const override { return m_Name; }
    int Dispatch(Zelta::zeEventMask mask) override {
        char text[32];
        std::snprintf(text, sizeof text, "world 0x%x", mask);
        m_Log->push_back(text);
        return zeEventManager::Dispatch(mask);
    }

private:
    std::vector<std::string>* m_Log;
    std::wstring m_Name = L"World #1";
};

class ProjectSpy : public Zelta::Project::zeIProject {
public:
    Zelta::SceneRecord* GetParkData() override { return &parkData; }
    Zelta::zeIWorld* CreateWorld(const std::wstring& name, const std::wstring& secondName) override {
        worldNames.emplace_back(name, secondName);
        return world;
    }
    Zelta::SceneRecord parkData;
    Zelta::zeIWorld* world = nullptr;
    std::vector<std::pair<std::wstring, std::wstring>> worldNames;
};

// Hands out `project` (null makes creation fail) and records every request.
class ProjectManagerSpy : public Zelta::Project::zeIProjectManager {
public:
    struct Request {
        std::wstring name;
        std::wstring file;
        const Zelta::Project::zeProjectDelegates* delegates;
    };
    Zelta::Project::zeIProject* CreateProject(const std::wstring& name, const std::wstring& file,
                                              const Zelta::Project::zeProjectDelegates* delegates) override {
        requests.push_back({name, file, delegates});
        return project;
    }
    Zelta::Project::zeIProject* project = nullptr;
    std::vector<Request> requests;
};

// The editor as the game sees it: owns the holders and the tool state, and records the calls.
class EditorServicesSpy : public zeIEditorServices {
public:
    EditorCallbackHolders* GetCallbackHolders() override { return &holders; }
    const EditorToolState* GetToolState() override { return &toolState; }
    void RefreshToolDialogs() override { ++refreshCount; }
    std::int32_t BeginProgress(std::int32_t) override {
        progress.push_back(kBegin);
        return 1;
    }
    std::int32_t SetProgress(std::int32_t percent) override {
        progress.push_back(percent);
        return 1;
    }
    std::int32_t EndProgress(std::int32_t) override {
        progress.push_back(kEnd);
        return 1;
    }
    void ShowProperties(const Zelta::zeCoasterSettings* settings) override { shownProperties.push_back(settings); }
    void SetNodePosition(float x, float y, float z) override { nodePositions.push_back({x, y, z}); }
    Zelta::zePathSettings* GetPathSettings() override { return &pathSettings; }
    std::int32_t GetMeshPage() override { return meshPage; }
    void ReinitMeshDialog() override { ++meshReinitCount; }
    bool IsPartPicking() override { return partPicking; }
    LibraryFolder* GetLibraryTree(std::int32_t entry) override {
        libraryTreesAsked.push_back(entry);
        return nullptr;
    }
    LibraryFolder* GetLibraryList(std::int32_t entry) override {
        libraryListsAsked.push_back(entry);
        return nullptr;
    }

    // Marks of BeginProgress and EndProgress in `progress`, beside the percentages.
    static constexpr std::int32_t kBegin = -1;
    static constexpr std::int32_t kEnd = -2;

    EditorCallbackHolders holders;
    EditorToolState toolState;
    Zelta::zePathSettings pathSettings;
    std::int32_t meshPage = 0;
    bool partPicking = false;

    int refreshCount = 0;
    std::vector<std::int32_t> libraryTreesAsked;
    std::vector<std::int32_t> libraryListsAsked;
    int meshReinitCount = 0;
    std::vector<std::int32_t> progress;
    std::vector<const Zelta::zeCoasterSettings*> shownProperties;
    struct Position {
        float x, y, z;
    };
    std::vector<Position> nodePositions;
};

}  // namespace spies
