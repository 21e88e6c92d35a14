/*
 * Holds two separate process-wide caches, one for prepared bitmaps and one for finished
 * compositions. A prepared bitmap is found by its picture's identity plus settings; a composition
 * is found by settings alone, which name the bitmap by cacheKey. A caller that finds nothing makes
 * the pixels and hands them to the matching Keep function, which also says which older entries the
 * new one replaces.
 */
#include "picture/sharedpixels.h"

#include "alphaimage/pictureobject.h"
#include "pixels/bounded_cache.h"

#include <bit>

namespace alphaimage::sharedpixels {

namespace {

// What is kept beyond the controls that show it is bounded: the oldest entries go first once
// either cache holds more than this many bytes of pixels.
constexpr qsizetype BudgetBytes = qsizetype{16} << 20;

// The raw pointer is only compared, never followed. The weak pointer tells whether that address
// still means the same picture, without keeping it alive.
struct PreparedEntry {
    const PictureObject* picture = nullptr;
    std::weak_ptr<const PictureObject> alive;
    PreparedSettings settings;
    QImage image;
    bool keyed = false;
    pixels::ARGB keyColour = 0;
};

struct ComposedEntry {
    ComposedSettings settings;
    QImage image;
};

// The scale is compared by its bits, so a NaN matches itself. With a plain == it would never be
// found again, and each keep would add another entry.
bool sameSettings(const PreparedSettings& a, const PreparedSettings& b) {
    return a.colour == b.colour &&
           std::bit_cast<uint64_t>(a.twipsPerPixel) == std::bit_cast<uint64_t>(b.twipsPerPixel);
}

pixels::BoundedCache<PreparedEntry>& preparedList() {
    static pixels::BoundedCache<PreparedEntry> cache(BudgetBytes);
    return cache;
}

pixels::BoundedCache<ComposedEntry>& composedList() {
    static pixels::BoundedCache<ComposedEntry> cache(BudgetBytes);
    return cache;
}

}  // namespace

// Each field of ComposedSettings takes part. One added to the struct must be added here too, or
// compositions that differ only in it would share the wrong pixels.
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
    // The hit is copied into a local entry, so found stays untouched on a miss.
    PreparedEntry entry;
    const bool hit = preparedList().find(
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
    // Entries of released pictures go whatever their settings, but a live picture keeps one entry
    // per setting. Kept at scales 15 and 12 it has two, and keeping 15 again replaces only the
    // first.
    preparedList().keep(PreparedEntry{picture.get(), picture, settings, prepared.bitmap,
                                      prepared.keyed, prepared.keyColour},
                        [&](const PreparedEntry& old) {
                            return old.alive.expired() || (old.picture == picture.get() &&
                                                           sameSettings(old.settings, settings));
                        });
}

// No check for a living picture is needed: writing to the bitmap changes its cacheKey, so
// compositions of the old pixels no longer match.
bool FindComposed(const ComposedSettings& settings, QImage& found) {
    ComposedEntry entry;
    if (!composedList().find([&](const ComposedEntry& e) { return e.settings == settings; }, entry))
        return false;
    found = entry.image;
    return true;
}

// Only an entry with equal settings is replaced here. Compositions of bitmaps that have changed or
// gone stay until the byte budget pushes them out.
void KeepComposed(const ComposedSettings& settings, const QImage& composed) {
    composedList().keep(ComposedEntry{settings, composed},
                        [&](const ComposedEntry& old) { return old.settings == settings; });
}

}  // namespace alphaimage::sharedpixels
