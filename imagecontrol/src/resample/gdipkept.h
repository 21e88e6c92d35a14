#pragma once

// Pixels the graphics layer derives from a picture for drawing it (its premultiplied and keyed
// copy, that copy with its edges repeated), kept for the next draw of the same picture: drawing a
// picture again and again, turned or zoomed anew each time, would otherwise make them again every
// time. Internal to the graphics layer.
//
// An entry is found by what it was made from: the source's QImage::cacheKey, which changes
// whenever the source's pixels are written, and the settings the copy depends on. Sources over a
// caller's buffer are never kept (their owner writes behind Qt's back). Entries are implicitly
// shared QImages handed out by value, so an entry dropped while a draw reads it stays alive for
// that draw. Safe from any thread.

#include <QImage>

#include <list>
#include <mutex>

namespace alphaimage::gdip::detail {

// The most recently used entries first; the oldest go once the kept pixels exceed the budget, and
// an image larger than a quarter of it is never kept. Drawing needs a few entries at a time, so a
// walk along the list costs less than any hashing would.
template <typename Key>
class KeptImages {
public:
    static constexpr qsizetype BudgetBytes = qsizetype{8} << 20;
    static constexpr qsizetype LargestKept = BudgetBytes / 4;

    bool find(const Key& key, QImage& found) {
        const std::lock_guard lock(m_mutex);
        for (auto at = m_entries.begin(); at != m_entries.end(); ++at) {
            if (!(at->key == key)) continue;
            m_entries.splice(m_entries.begin(), m_entries, at);
            found = m_entries.front().image;
            return true;
        }
        return false;
    }

    void keep(const Key& key, const QImage& image) {
        const qsizetype bytes = image.sizeInBytes();
        if (image.isNull() || bytes > LargestKept) return;
        const std::lock_guard lock(m_mutex);
        m_entries.remove_if([&](const Entry& old) {
            if (!(old.key == key)) return false;
            m_bytes -= old.image.sizeInBytes();
            return true;
        });
        m_entries.push_front(Entry{key, image});
        m_bytes += bytes;
        while (m_bytes > BudgetBytes) {
            m_bytes -= m_entries.back().image.sizeInBytes();
            m_entries.pop_back();
        }
    }

    qsizetype keptBytes() {
        const std::lock_guard lock(m_mutex);
        return m_bytes;
    }

private:
    struct Entry {
        Key key;
        QImage image;
    };
    std::mutex m_mutex;
    std::list<Entry> m_entries;
    qsizetype m_bytes = 0;
};

}  // namespace alphaimage::gdip::detail
