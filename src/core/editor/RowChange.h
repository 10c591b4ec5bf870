#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace led {

// What one operation changed in a row, so a view repaints only that. Flags combine.
struct RowChange
{
    enum What : unsigned
    {
        Text = 1u << 0,       // the row's bytes
        Attributes = 1u << 1, // colours and wide marks
        Caret = 1u << 2,      // caret, selection, focus or paste target
        Controls = 1u << 3,   // number, check box, combos or visibility
        ViewTop = 1u << 4,    // the row now stands for another screen
    };

    int row = 0; // 1..8 in the grid; 0 for a field outside one
    unsigned what = 0;

    bool has(What w) const { return (what & w) != 0; }
    bool operator==(const RowChange&) const = default;
};

// Callbacks of the views watching a model. Observers must not throw; one may remove
// itself or others while being called, and a removed one is not called again.
template <typename Event> class ObserverList
{
public:
    using Callback = std::function<void(const Event&)>;
    using Id = int;

    ObserverList() = default;
    ObserverList(const ObserverList&) = delete;
    ObserverList& operator=(const ObserverList&) = delete;

    Id add(Callback callback)
    {
        m_entries.emplace_back(++m_lastId, std::move(callback));
        return m_lastId;
    }
    void remove(Id id)
    {
        std::erase_if(m_entries, [id](const auto& e) { return e.first == id; });
    }
    bool empty() const { return m_entries.empty(); }

    void notify(const Event& event) const
    {
        // A copy, so that observers may add or remove while being called.
        const auto entries = m_entries;
        for (const auto& [id, callback] : entries)
            if (contains(id))
                callback(event);
    }

private:
    bool contains(Id id) const
    {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [id](const auto& e) { return e.first == id; });
    }

    std::vector<std::pair<Id, Callback>> m_entries;
    Id m_lastId = 0;
};

} // namespace led
