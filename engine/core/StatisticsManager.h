#pragma once
// Collects the managers' statistics objects and draws the one selected block. Nothing selects a
// block yet, so nothing is drawn; a page can be drawn directly through its own Render.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Process.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"

namespace Zelta {

class zeIStatisticsManager {
public:
    virtual ~zeIStatisticsManager() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int Init() = 0;
    virtual int Update() = 0;
    virtual int Render() = 0;
    virtual int LoadWorld() = 0;
    virtual int Reset() = 0;
    // Deletes the objects and the manager; the next access builds a fresh, empty one.
    virtual int Shutdown() = 0;
    // Takes ownership.
    virtual int AddStatistics(zeIStatistics* statistics) = 0;
};

namespace Statistics {

class zeStatisticsManager : public zeIStatisticsManager, public zeProcess, public zeSingleton2<zeStatisticsManager> {
public:
    ~zeStatisticsManager() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override;
    int Update() override { return 1; }
    int Render() override;
    int LoadWorld() override { return 1; }
    int Reset() override;
    int Shutdown() override;
    int AddStatistics(zeIStatistics* statistics) override;

    std::int32_t GetSelectedIndex() const { return m_SelectedIndex; }
    size_t GetStatisticsCount() const { return m_Statistics.size(); }
    zeIStatistics* GetStatistics(size_t index) const {
        return index < m_Statistics.size() ? m_Statistics[index] : nullptr;
    }

protected:
    zeStatisticsManager();

private:
    friend class zeSingleton2<zeStatisticsManager>;

    std::int32_t m_SelectedIndex = -1;
    std::vector<zeIStatistics*> m_Statistics;  // owned
};

}  // namespace Statistics

// One line of white screen text at pixel (x, y) in the application's shared font.
int DrawScreenText(const std::wstring& text, int x, int y);
// A block's header line at (10, 50): twenty asterisks, the title, twenty asterisks.
int DrawStatisticsHeader(const std::wstring& title);
// A statistics page as its block lays it out, drawn line by line.
int DrawStatisticsLines(const std::vector<zeStatisticsLine>& lines);

}  // namespace Zelta
