// The ten card pictures, each decoded by whichever thread comes to it first. The window thread
// decodes the kinds its first deal shows, while a worker decodes the table art; the worker decodes
// the other kinds only once the window has painted, so the first paint waits for no picture it
// does not show. Only decoding leaves the window thread; the pictures are given to the window's
// controls on its own thread.
#pragma once

#include "alphaimage/pictureobject.h"
#include "game.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <vector>

namespace taviro {

class CardPictures {
public:
    // Pictures from folder, with the "@2x" files where the screen's ratio is above 1.
    CardPictures(QString folder, qreal devicePixelRatio);

    // The picture of a kind (1 to KindCount), or none for a missing or broken file: decoded on
    // the spot when no thread has begun it, else once the thread that has is done with it.
    alphaimage::PictureRef Take(int16_t kind);

    // Starts decoding kinds on a helper thread, from the last to the first, while the caller
    // takes them from the first: the two meet halfway. Kinds already begun are skipped.
    void DecodeAhead(std::vector<int16_t> kinds);

    // Lets DecodeRest begin; abandoned, DecodeRest returns at once without decoding anything.
    void ReleaseRest(bool abandon = false);

    // For the worker: waits until released, then decodes every kind no thread has begun.
    void DecodeRest();

private:
    enum class State { Waiting, Decoding, Done };

    // Decodes kind when no thread has begun it; true when this call did.
    bool DecodeIfWaiting(std::unique_lock<std::mutex>& lock, int16_t kind);
    alphaimage::PictureRef Decode(int16_t kind) const;

    const QString folder_;
    const qreal devicePixelRatio_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    bool abandoned_ = false;
    std::array<State, KindCount + 1> state_{};
    std::array<alphaimage::PictureRef, KindCount + 1> pictures_{};
    std::future<void> ahead_;  // last, so that it is waited for before the rest goes
};

}  // namespace taviro
