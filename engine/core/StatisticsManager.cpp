/*
 * Keeps the statistics objects handed to it, owns them, and draws the one at the selected index,
 * where -1 stands for no selection. Reset clears the selection but keeps the objects.
 */
#include "engine/core/StatisticsManager.h"

namespace Zelta::Statistics {

zeStatisticsManager::zeStatisticsManager() { m_Name = L"StatisticsManager"; }

zeStatisticsManager::~zeStatisticsManager() {
    for (zeIStatistics* statistics : m_Statistics) delete statistics;
}

int zeStatisticsManager::Init() {
    m_SelectedIndex = -1;
    return 1;
}

int zeStatisticsManager::Render() {
    if (!m_Statistics.empty() && m_SelectedIndex >= 0 && static_cast<size_t>(m_SelectedIndex) < m_Statistics.size())
        if (zeIStatistics* statistics = m_Statistics[static_cast<size_t>(m_SelectedIndex)]) statistics->Render();
    return 1;
}

int zeStatisticsManager::Reset() {
    ReleaseEventEntries();
    m_SelectedIndex = -1;
    return 1;
}

int zeStatisticsManager::Shutdown() {
    for (zeIStatistics*& statistics : m_Statistics) {
        delete statistics;
        statistics = nullptr;
    }
    // The list must be empty before the manager deletes itself, because the destructor deletes
    // whatever the list still holds.
    m_Statistics.clear();
    delete this;
    return 1;
}

int zeStatisticsManager::AddStatistics(zeIStatistics* statistics) {
    m_Statistics.push_back(statistics);
    return 1;
}

}  // namespace Zelta::Statistics
