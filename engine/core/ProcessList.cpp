/*
 * Keeps an ordered list of process pointers together with a lazily built name index. Find builds
 * the index when there is none or when a process has been renamed since, and from then on the
 * changing methods update the slot names and the name map alongside the items. Items and slot
 * names must stay parallel, slot for slot, while the index exists. Copying a list takes the items
 * alone, and its index is made again on demand.
 */
#include "engine/core/ProcessList.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/core/Process.h"

namespace Zelta {

namespace {
std::uint64_t g_ProcessNameGeneration = 0;
}  // namespace

std::uint64_t ProcessNameGeneration() { return g_ProcessNameGeneration; }
void NoteProcessRenamed() { ++g_ProcessNameGeneration; }

zeProcessList::zeProcessList(zeProcessList&& other) noexcept
    : m_Items(std::move(other.m_Items)),
      m_Names(std::move(other.m_Names)),
      m_ByName(std::move(other.m_ByName)),
      m_Generation(other.m_Generation),
      m_Indexed(other.m_Indexed) {
    // Leaves the source an empty, unindexed list, so that it can be filled and searched again.
    other.m_Items.clear();
    other.DropIndex();
}

zeProcessList& zeProcessList::operator=(const zeProcessList& other) {
    if (this != &other) {
        m_Items = other.m_Items;
        // The old names describe the replaced items; the next Find indexes the new ones.
        DropIndex();
    }
    return *this;
}

zeProcessList& zeProcessList::operator=(zeProcessList&& other) noexcept {
    if (this != &other) {
        m_Items = std::move(other.m_Items);
        m_Names = std::move(other.m_Names);
        m_ByName = std::move(other.m_ByName);
        m_Generation = other.m_Generation;
        m_Indexed = other.m_Indexed;
        other.m_Items.clear();
        other.DropIndex();
    }
    return *this;
}

void zeProcessList::push_back(zeIProcess* process) {
    m_Items.push_back(process);
    if (!m_Indexed) return;
    // AddName writes into an existing slot, so an empty name is appended first.
    m_Names.emplace_back();
    AddName(m_Items.size() - 1);
}

zeProcessList::const_iterator zeProcessList::insert(const_iterator at, zeIProcess* process) {
    const auto i = static_cast<size_type>(at - m_Items.cbegin());
    m_Items.insert(m_Items.begin() + static_cast<std::ptrdiff_t>(i), process);
    if (m_Indexed) {
        m_Names.emplace(m_Names.begin() + static_cast<std::ptrdiff_t>(i));
        AddName(i);
    }
    return m_Items.cbegin() + static_cast<std::ptrdiff_t>(i);
}

zeProcessList::const_iterator zeProcessList::erase(const_iterator at) { return erase(at, std::next(at)); }

zeProcessList::const_iterator zeProcessList::erase(const_iterator first, const_iterator last) {
    const auto from = static_cast<size_type>(first - m_Items.cbegin());
    const auto to = static_cast<size_type>(last - m_Items.cbegin());
    if (m_Indexed) {
        // Names are dropped while the items are still in place, since DropName reads both the item
        // and its recorded name.
        for (size_type i = from; i < to; ++i) DropName(i);
        m_Names.erase(m_Names.begin() + static_cast<std::ptrdiff_t>(from),
                      m_Names.begin() + static_cast<std::ptrdiff_t>(to));
    }
    return m_Items.erase(first, last);
}

void zeProcessList::clear() {
    m_Items.clear();
    if (m_Indexed) {
        m_Names.clear();
        m_ByName.clear();
    }
}

void zeProcessList::Set(size_type i, zeIProcess* process) {
    // The old process has to leave the index before its slot is overwritten, or its map entry
    // could no longer be found.
    if (m_Indexed) DropName(i);
    m_Items[i] = process;
    if (m_Indexed) AddName(i);
}

zeProcessList::size_type zeProcessList::Remove(const zeIProcess* process) {
    size_type removed = 0;
    // Walks backwards so that an erase shifts only slots already visited: removing A from (A, B,
    // A) erases slot 2, then slot 0, and returns 2.
    for (size_type i = m_Items.size(); i-- > 0;)
        if (m_Items[i] == process) {
            erase(m_Items.cbegin() + static_cast<std::ptrdiff_t>(i));
            ++removed;
        }
    return removed;
}

zeIProcess* zeProcessList::Find(const std::wstring& name) const {
    // A rebuild calls GetName on every non-null item, so those processes must still be alive here.
    if (!m_Indexed || m_Generation != ProcessNameGeneration()) Rebuild();
    const auto [first, last] = m_ByName.equal_range(name);
    if (first == last) return nullptr;
    // A single match needs no walk; with several, the map does not give the list's order.
    if (std::next(first) == last) return first->second;
    // Processes sharing a name: the first of them in the list's order.
    for (size_type i = 0; i < m_Items.size(); ++i)
        if (m_Items[i] && m_Names[i] == name) return m_Items[i];
    return nullptr;
}

void zeProcessList::Rebuild() const {
    DropIndex();
    m_Names.resize(m_Items.size());
    m_ByName.reserve(m_Items.size());
    for (size_type i = 0; i < m_Items.size(); ++i) AddName(i);
    m_Generation = ProcessNameGeneration();
    m_Indexed = true;
}

void zeProcessList::AddName(size_type i) const {
    zeIProcess* process = m_Items[i];
    if (!process) {
        // An empty slot keeps a blank name to stay parallel and has no map entry, so Find cannot
        // return it.
        m_Names[i].clear();
        return;
    }
    m_Names[i] = process->GetName();
    m_ByName.emplace(m_Names[i], process);
}

void zeProcessList::DropName(size_type i) const {
    zeIProcess* process = m_Items[i];
    if (!process) return;
    const auto [first, last] = m_ByName.equal_range(m_Names[i]);
    // Several processes may share the name, so the pointer picks the entry. A process listed twice
    // has two entries and loses one per dropped slot.
    const auto it = std::find_if(first, last, [process](const auto& entry) { return entry.second == process; });
    if (it != last) m_ByName.erase(it);
}

void zeProcessList::DropIndex() const {
    m_Names.clear();
    m_ByName.clear();
    m_Indexed = false;
}

}  // namespace Zelta
