#include "picture/sharedpixels.h"

#include "alphaimage/pictureobject.h"

#include <bit>
#include <list>
#include <mutex>

namespace alphaimage::sharedpixels {

namespace {

// What is kept beyond the controls that show it is bounded: the oldest entries go first once
// either list holds more than this many bytes of pixels, and a bitmap larger than a quarter of
// it is never kept.
constexpr qsizetype BudgetBytes = qsizetype{16} << 20;
constexpr qsizetype LargestKept = BudgetBytes / 4;

// A list of recent entries, most recent first. A table needs a few dozen, so a walk along the
// list costs less than any hashing would.
template <typename Entry>
class RecentList {
public:
    template <typename Matches>
    bool Find(Matches&& matches, Entry& found) {
        const std::lock_guard lock(m_mutex);
        for (auto at = m_entries.begin(); at != m_entries.end(); ++at) {
            if (!matches(*at)) continue;
            m_entries.splice(m_entries.begin(), m_entries, at);
            found = m_entries.front();
            return true;
        }
        return false;
    }

    template <typename Stale>
    void Keep(Entry entry, Stale&& stale) {
        const qsizetype bytes = entry.image.sizeInBytes();
        if (entry.image.isNull() || bytes > LargestKept) return;
        const std::lock_guard lock(m_mutex);
        m_entries.remove_if([&](const Entry& old) {
            if (!stale(old)) return false;
            m_bytes -= old.image.sizeInBytes();
            return true;
        });
        m_entries.push_front(std::move(entry));
        m_bytes += bytes;
        while (m_bytes > BudgetBytes) {
            m_bytes -= m_entries.back().image.sizeInBytes();
            m_entries.pop_back();
        }
    }

private:
    std::mutex m_mutex;
    std::list<Entry> m_entries;
    qsizetype m_bytes = 0;
};

struct PreparedEntry {
    const PictureObject* picture = nullptr;
    std::weak_ptr<const PictureObject> alive;
    PreparedSettings settings;
    QImage image;
    bool keyed = false;
    gdip::ARGB keyColour = 0;
};

struct ComposedEntry {
    ComposedSettings settings;
    QImage image;
};

bool sameSettings(const PreparedSettings& a, const PreparedSettings& b) {
    return a.colour == b.colour &&
           std::bit_cast<uint64_t>(a.twipsPerPixel) == std::bit_cast<uint64_t>(b.twipsPerPixel);
}

RecentList<PreparedEntry>& preparedList() {
    static RecentList<PreparedEntry> list;
    return list;
}

RecentList<ComposedEntry>& composedList() {
    static RecentList<ComposedEntry> list;
    return list;
}

}  // namespace

bool operator==(const ComposedSettings& a, const ComposedSettings& b) {
    auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    return a.picturePixels == b.picturePixels && a.keyed == b.keyed && a.keyLow == b.keyLow &&
           a.keyHigh == b.keyHigh && a.width == b.width && a.height == b.height &&
           a.deviceWidth == b.deviceWidth && a.deviceHeight == b.deviceHeight &&
           bits(a.ratio) == bits(b.ratio) && bits(a.pictureRatio) == bits(b.pictureRatio) &&
           bits(a.zoom) == bits(b.zoom) &&
           std::bit_cast<uint32_t>(a.rotation) == std::bit_cast<uint32_t>(b.rotation) &&
           a.stretch == b.stretch;
}

bool FindPrepared(const std::shared_ptr<const PictureObject>& picture,
                  const PreparedSettings& settings, Prepared& found) {
    if (!picture) return false;
    PreparedEntry entry;
    const bool hit = preparedList().Find(
        [&](const PreparedEntry& e) {
            // A released picture's address may be taken by a new one: only a live entry counts.
            return e.picture == picture.get() && sameSettings(e.settings, settings) &&
                   !e.alive.expired();
        },
        entry);
    if (!hit) return false;
    found = Prepared{entry.image, entry.keyed, entry.keyColour};
    return true;
}

void KeepPrepared(const std::shared_ptr<const PictureObject>& picture,
                  const PreparedSettings& settings, const Prepared& prepared) {
    if (!picture) return;
    preparedList().Keep(PreparedEntry{picture.get(), picture, settings, prepared.bitmap,
                                      prepared.keyed, prepared.keyColour},
                        [&](const PreparedEntry& old) {
                            return old.alive.expired() || (old.picture == picture.get() &&
                                                           sameSettings(old.settings, settings));
                        });
}

bool FindComposed(const ComposedSettings& settings, QImage& found) {
    ComposedEntry entry;
    if (!composedList().Find([&](const ComposedEntry& e) { return e.settings == settings; }, entry))
        return false;
    found = entry.image;
    return true;
}

void KeepComposed(const ComposedSettings& settings, const QImage& composed) {
    composedList().Keep(ComposedEntry{settings, composed},
                        [&](const ComposedEntry& old) { return old.settings == settings; });
}

}  // namespace alphaimage::sharedpixels
