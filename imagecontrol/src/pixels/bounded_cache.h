#pragma once

// The one bounded cache of pixels the widget keeps beyond its instances: a list of recent entries,
// each holding its pixels as an implicitly shared QImage, most recently used first. The oldest go
// once the kept pixels exceed the budget, and an image larger than a quarter of it is never kept.
// The caches need a few dozen entries at a time, so a walk along the list costs less than any
// hashing would. Entries are handed out by value, so one dropped while a caller reads it stays
// alive for that caller. Safe from any thread.

#include <QImage>

#include <list>
#include <mutex>
#include <utility>

namespace alphaimage::pixels {

// Entry: any value with a QImage member named image.
template <typename Entry>
class BoundedCache {
public:
    explicit BoundedCache(qsizetype budgetBytes) : m_budget(budgetBytes) {}

    qsizetype largestKept() const { return m_budget / 4; }

    // The first entry that matches, which becomes the most recent.
    template <typename Matches>
    bool find(Matches&& matches, Entry& found) {
        const std::lock_guard lock(m_mutex);
        for (auto at = m_entries.begin(); at != m_entries.end(); ++at) {
            if (!matches(*at)) continue;
            m_entries.splice(m_entries.begin(), m_entries, at);
            found = m_entries.front();
            return true;
        }
        return false;
    }

    // Keeps entry as the most recent, dropping first every entry that stale says it replaces.
    template <typename Stale>
    void keep(Entry entry, Stale&& stale) {
        const qsizetype bytes = entry.image.sizeInBytes();
        if (entry.image.isNull() || bytes > largestKept()) return;
        const std::lock_guard lock(m_mutex);
        m_entries.remove_if([&](const Entry& old) {
            if (!stale(old)) return false;
            m_bytes -= old.image.sizeInBytes();
            return true;
        });
        m_entries.push_front(std::move(entry));
        m_bytes += bytes;
        while (m_bytes > m_budget) {
            m_bytes -= m_entries.back().image.sizeInBytes();
            m_entries.pop_back();
        }
    }

    qsizetype keptBytes() {
        const std::lock_guard lock(m_mutex);
        return m_bytes;
    }

private:
    const qsizetype m_budget;
    std::mutex m_mutex;
    std::list<Entry> m_entries;
    qsizetype m_bytes = 0;
};

}  // namespace alphaimage::pixels
