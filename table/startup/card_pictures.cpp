/*
 * Hands decoded card pictures to several threads, decoding no kind twice. A kind goes from Waiting
 * through Decoding to Done under one mutex, and Take, DecodeAhead and DecodeRest all claim kinds
 * through DecodeIfWaiting, which drops the mutex while the file is read. DecodeRest blocks until
 * ReleaseRest is called, so a thread running it can be joined only after that.
 */
#include "startup/card_pictures.h"

#include "alphaimage/alphaimageloader.h"

#include <QLoggingCategory>

#include <string_view>
#include <utility>

// Silent unless asked for (QT_LOGGING_RULES="taviro.pictures.info=true"): says where each card
// picture came from, so an installed copy can be checked without a window.
Q_LOGGING_CATEGORY(lcPictures, "taviro.pictures", QtWarningMsg)

namespace taviro {

using alphaimage::PictureRef;

CardPictures::CardPictures(QString folder, qreal devicePixelRatio)
    : folder_(std::move(folder)), devicePixelRatio_(devicePixelRatio) {
    state_.fill(State::Waiting);
}

PictureRef CardPictures::Take(int16_t kind) {
    if (kind < 1 || kind > KindCount) {
        return nullptr;
    }
    std::unique_lock lock(mutex_);
    if (!DecodeIfWaiting(lock, kind)) {
        // Another thread has claimed the kind; if it is Done already, the predicate holds and
        // nothing waits.
        changed_.wait(lock, [&] { return state_[static_cast<size_t>(kind)] == State::Done; });
    }
    return pictures_[static_cast<size_t>(kind)];
}

void CardPictures::DecodeAhead(std::vector<int16_t> kinds) {
    ahead_ = std::async(std::launch::async, [this, kinds = std::move(kinds)] {
        std::unique_lock lock(mutex_);
        // The mutex is held except inside DecodeIfWaiting, so abandoning stops the loop after the
        // picture in hand.
        for (auto kind = kinds.rbegin(); kind != kinds.rend() && !abandoned_; ++kind) {
            if (*kind >= 1 && *kind <= KindCount) {
                DecodeIfWaiting(lock, *kind);
            }
        }
    });
}

void CardPictures::ReleaseRest(bool abandon) {
    {
        const std::lock_guard lock(mutex_);
        released_ = true;
        // Abandoning sticks: a later call without it does not undo it.
        abandoned_ = abandoned_ || abandon;
    }
    changed_.notify_all();
}

void CardPictures::DecodeRest() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return released_; });
    for (int16_t kind = 1; kind <= KindCount && !abandoned_; ++kind) {
        DecodeIfWaiting(lock, kind);
    }
}

bool CardPictures::DecodeIfWaiting(std::unique_lock<std::mutex>& lock, int16_t kind) {
    State& state = state_[static_cast<size_t>(kind)];
    if (state != State::Waiting) {
        return false;
    }
    // Set before the mutex is dropped, so a thread arriving meanwhile sees the kind as claimed.
    state = State::Decoding;
    lock.unlock();
    PictureRef picture = Decode(kind);
    lock.lock();
    pictures_[static_cast<size_t>(kind)] = std::move(picture);
    state = State::Done;
    // Wakes all, since threads waiting for different kinds or for the release share changed_.
    changed_.notify_all();
    return true;
}

PictureRef CardPictures::Decode(int16_t kind) const {
    alphaimage::AlphaImageLoader loader;
    loader.SetDevicePixelRatio(devicePixelRatio_);  // the @2x card files on a screen above 1x
    const std::string_view file = KindImages[static_cast<size_t>(kind)];
    const QString path = folder_ + QLatin1Char('/') +
                         QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size()));
    // A missing or broken file gives no picture; that kind is then shown by its label.
    PictureRef picture = loader.GdipLoadPicture(path);
    qCInfo(lcPictures) << (picture ? "loaded" : "no picture from") << path;
    return picture;
}

}  // namespace taviro
