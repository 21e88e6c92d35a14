/*
 * Keeps a short process-wide list that pairs a straight image, named by its cacheKey, with the
 * icon whose premultiplied pixels it gives back. Recording proves the match first by
 * premultiplying row by row, then stores the pair under a mutex. Lookup takes the same mutex and
 * hands out the icon's own image. The list holds icons weakly, so an entry never keeps a picture
 * alive.
 */
#include "picture/premultiplied_twin.h"

#include "alphaimage/pictureobject.h"
#include "pixels/pixel_math.h"

#include <QMutex>

#include <algorithm>
#include <cstring>
#include <vector>

namespace alphaimage::imaging {

namespace {

struct Twin {
    qint64 straight = 0;              // QImage::cacheKey of the straight copy
    std::optional<pixels::ARGB> key;  // colour bits only
    std::weak_ptr<const PictureObject> icon;
};

// Alpha is masked off, so 0xFF112233 and 0x00112233 are the same key. No key stays distinct from
// black, whose bits are 0.
std::optional<pixels::ARGB> colourBits(const pixels::ARGB* key) {
    return key != nullptr ? std::optional<pixels::ARGB>(*key & 0x00FFFFFFu) : std::nullopt;
}

// A few at a time: only pictures beyond TwinnedPixels are recorded.
constexpr size_t MostTwins = 8;

QMutex& twinsLock() {
    static QMutex lock;
    return lock;
}

// Callers hold twinsLock for as long as they use the returned reference.
std::vector<Twin>& twins() {
    static std::vector<Twin> list;
    return list;
}

bool premultipliesTo(const QImage& straight, const std::optional<pixels::ARGB>& key,
                     const QImage& premultiplied) {
    // One row is reused throughout, so the check never needs a second whole picture.
    std::vector<uint32_t> row(static_cast<size_t>(straight.width()));
    const auto rowBytes = row.size() * sizeof(uint32_t);
    for (int y = 0; y < straight.height(); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(straight.constScanLine(y));
        if (key)
            pixels::premultiplyKeyedRow(in, row.data(), straight.width(), *key);
        else
            pixels::premultiplyRow(in, row.data(), straight.width());
        if (std::memcmp(row.data(), premultiplied.constScanLine(y), rowBytes) != 0) return false;
    }
    return true;
}

}  // namespace

void KnowPremultipliedTwin(const QImage& straight, const std::shared_ptr<const PictureObject>& icon,
                           std::optional<pixels::ARGB> key) {
    if (!icon || icon->Type() != PictureObject::Icon) return;
    const QImage& colour = icon->IconColour();
    // The width is widened before multiplying, so the product cannot overflow int. 1024 x 1024
    // just reaches the limit, 1024 x 1023 does not. The pixel comparison comes last and before the
    // lock, so a long pass does not hold up other threads.
    if (straight.format() != QImage::Format_ARGB32 ||
        colour.format() != QImage::Format_ARGB32_Premultiplied ||
        straight.size() != colour.size() ||
        qsizetype{straight.width()} * straight.height() < TwinnedPixels ||
        !premultipliesTo(straight, key, colour))
        return;
    const QMutexLocker locked(&twinsLock());
    std::vector<Twin>& list = twins();
    // An entry for the same straight image goes even if its key differs: one image has one twin,
    // for the key recorded last.
    std::erase_if(
        list, [&](const Twin& t) { return t.icon.expired() || t.straight == straight.cacheKey(); });
    // New entries go to the back, so the front is the oldest.
    if (list.size() >= MostTwins) list.erase(list.begin());
    list.push_back({straight.cacheKey(), colourBits(key ? &*key : nullptr), icon});
}

bool FindPremultipliedTwin(const QImage& straight, const pixels::ARGB* key, QImage& twin) {
    if (straight.format() != QImage::Format_ARGB32 ||
        qsizetype{straight.width()} * straight.height() < TwinnedPixels)
        return false;
    std::shared_ptr<const PictureObject> icon;
    {
        const QMutexLocker locked(&twinsLock());
        // Taking a strong reference under the lock keeps the icon alive for the reads after it. If
        // the picture has gone, this gives null and the lookup fails.
        for (const Twin& t : twins())
            if (t.straight == straight.cacheKey() && t.key == colourBits(key)) icon = t.icon.lock();
    }
    if (!icon || icon->IconColour().size() != straight.size()) return false;
    twin = icon->IconColour();
    return true;
}

}  // namespace alphaimage::imaging
