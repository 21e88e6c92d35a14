#pragma once

// Pixels the drawing steps derive from a picture (its premultiplied and keyed copy, that copy with
// its edges repeated), kept for the next draw of the same picture: drawing a picture again and
// again, turned or zoomed anew each time, would otherwise make them again every time.
//
// An entry is found by what it was made from: the source's QImage::cacheKey, which changes
// whenever the source's pixels are written, and the settings the copy depends on. Sources over a
// caller's buffer are never kept (their owner writes behind Qt's back).

#include "pixels/bounded_cache.h"

#include <QImage>

namespace alphaimage::pixels {

template <typename Key>
class KeptImages {
public:
    static constexpr qsizetype BudgetBytes = qsizetype{8} << 20;
    static constexpr qsizetype LargestKept = BudgetBytes / 4;

    bool find(const Key& key, QImage& found) {
        Entry entry;
        if (!m_cache.find([&](const Entry& e) { return e.key == key; }, entry)) return false;
        found = entry.image;
        return true;
    }

    void keep(const Key& key, const QImage& image) {
        m_cache.keep(Entry{key, image}, [&](const Entry& old) { return old.key == key; });
    }

    qsizetype keptBytes() { return m_cache.keptBytes(); }

private:
    struct Entry {
        Key key{};
        QImage image;
    };
    BoundedCache<Entry> m_cache{BudgetBytes};
};

}  // namespace alphaimage::pixels
