#pragma once
// An ordered list of processes, the registry a root or manager owns its objects in. Finding one by
// name looks it up in an index of the names rather than walking the list, so that creating an
// object (which first asks for one of that name) costs the same in a registry of thousands as in
// one of ten. The index is made at the first search and kept with every change after it.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zelta {

class zeIProcess;

// Counts the renames of processes: an index made before the last rename is made again.
std::uint64_t ProcessNameGeneration();
void NoteProcessRenamed();

class zeProcessList {
public:
    using value_type = zeIProcess*;
    using size_type = std::size_t;
    // Read-only: every change goes through the list, which keeps its index.
    using const_iterator = std::vector<zeIProcess*>::const_iterator;
    using iterator = const_iterator;

    zeProcessList() = default;
    zeProcessList(std::initializer_list<zeIProcess*> processes) : m_Items(processes) {}
    zeProcessList(const zeProcessList& other) : m_Items(other.m_Items) {}
    zeProcessList(zeProcessList&& other) noexcept;
    zeProcessList& operator=(const zeProcessList& other);
    zeProcessList& operator=(zeProcessList&& other) noexcept;
    ~zeProcessList() = default;

    const_iterator begin() const { return m_Items.begin(); }
    const_iterator end() const { return m_Items.end(); }
    size_type size() const { return m_Items.size(); }
    bool empty() const { return m_Items.empty(); }
    zeIProcess* operator[](size_type i) const { return m_Items[i]; }
    zeIProcess* front() const { return m_Items.front(); }
    zeIProcess* back() const { return m_Items.back(); }

    void push_back(zeIProcess* process);
    const_iterator insert(const_iterator at, zeIProcess* process);
    const_iterator erase(const_iterator at);
    const_iterator erase(const_iterator first, const_iterator last);
    void pop_back() { erase(m_Items.end() - 1); }
    void clear();
    void reserve(size_type count) { m_Items.reserve(count); }
    // Puts `process` in slot i; null empties the slot, as a registry does while its processes go.
    void Set(size_type i, zeIProcess* process);
    // Takes every slot holding `process` out of the list; the number taken.
    size_type Remove(const zeIProcess* process);

    // The first process in the list's order with that name, or null.
    zeIProcess* Find(const std::wstring& name) const;

private:
    void Rebuild() const;
    void AddName(size_type i) const;
    void DropName(size_type i) const;
    void DropIndex() const;

    std::vector<zeIProcess*> m_Items;
    // While indexed: each slot's name as it was listed (read from the name, not the process, when
    // the slot goes, so a process may already be gone), and the processes by name.
    mutable std::vector<std::wstring> m_Names;
    mutable std::unordered_multimap<std::wstring, zeIProcess*> m_ByName;
    mutable std::uint64_t m_Generation = 0;
    mutable bool m_Indexed = false;
};

}  // namespace Zelta
