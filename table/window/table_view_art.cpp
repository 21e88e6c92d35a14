// The view's art and card pictures: the table art and the pictures decoded beside the window's
// thread, the art read again when the window moves to a screen of another pixel ratio, and the
// paint of the table under its controls.
#include "window/table_view.h"

#include "alphaimage/alphaimage.h"
#include "startup/card_pictures.h"
#include "startup/table_art.h"
#include "widgets/clicklabel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace taviro {

void TableView::ReloadArtForRatio() {
    artRatio_ = window_.devicePixelRatioF();
    // A decode still under way would put the old art back at the next paint.
    if (tableArtDecode_.valid()) {
        tableArtDecode_.get();
    }
    tableArt_ = ReadArt(QStringLiteral(":/table.jpg"), "jpeg", artRatio_);
    cardBack_ = LoadArt(QStringLiteral(":/cardback.jpg"), "jpeg", artRatio_);
    LoadEmblemCells();
    c_.Image1->setPixmap(cardBack_);
    for (int i = 1; i <= GoalsInAll; ++i) {
        c_.Iclan[static_cast<size_t>(i)]->setPixmap(EmblemCell((i - 1) / GoalsPerClan));
    }
    window_.update();
}

void TableView::LoadEmblemCells() { emblemCells_ = CutEmblemStrip(artRatio_); }

QPixmap TableView::EmblemCell(int col) const { return emblemCells_[static_cast<size_t>(col)]; }

void TableView::ScreenChanged() {
    if ((window_.devicePixelRatioF() > 1.0) != (artRatio_ > 1.0)) {
        ReloadArtForRatio();
    }
}

void TableView::StartDecoding(const QString& imageFolder) {
    // Decoding the progressive JPEG of the table is the largest piece of work of start-up, and it
    // needs nothing of the window: a second core does it while this one builds the controls and
    // decodes the card pictures the first deal shows. After the first paint the worker decodes
    // the other kinds. Only decoding leaves this thread; the game and every click stay on the
    // window's one thread.
    cardPictures_ = std::make_shared<CardPictures>(imageFolder, artRatio_);
    std::promise<QImage> art;
    tableArtDecode_ = art.get_future();
    decoding_ = std::async(std::launch::async, [pictures = cardPictures_, ratio = artRatio_,
                                                art = std::move(art)]() mutable {
        art.set_value(ReadArt(QStringLiteral(":/table.jpg"), "jpeg", ratio));
        pictures->DecodeRest();
    });
}

void TableView::EnsureKindPicture(int16_t kind) {
    if (kind < 1 || kind > KindCount || kindLoaded_[static_cast<size_t>(kind)]) {
        return;
    }
    kindLoaded_[static_cast<size_t>(kind)] = true;
    c_.aiRes[static_cast<size_t>(kind)]->SetPicture(cardPictures_->Take(kind));
}

void TableView::DecodeHandPicturesAhead() {
    // Only the first deal finds several kinds not yet decoded; after the first paint every kind is.
    std::vector<int16_t> kinds;
    for (const CardId card : HandCards(state_)) {
        const int16_t kind = state_.Cards[static_cast<size_t>(card)].Kind;
        if (kind >= 1 && kind <= KindCount && !kindLoaded_[static_cast<size_t>(kind)] &&
            std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
            kinds.push_back(kind);
        }
    }
    if (kinds.size() >= 2) {
        cardPictures_->DecodeAhead(std::move(kinds));
    }
}

void TableView::LoadRemainingPictures() {
    // The worker and this thread share the kinds not yet shown, so that they are all ready
    // before a click can ask for one.
    cardPictures_->ReleaseRest();
    for (int16_t kind = 1; kind <= KindCount; ++kind) {
        EnsureKindPicture(kind);
    }
}

void TableView::Paint(QPaintEvent* event) {
    if (tableArtDecode_.valid()) {
        tableArt_ = tableArtDecode_.get();
    }
    if (!remainingScheduled_) {
        // After this paint has reached the screen, so that no later click waits for a decoder.
        remainingScheduled_ = true;
        QTimer::singleShot(0, &window_, [this] { LoadRemainingPictures(); });
    }
    QPainter painter(&window_);
    // The colour shows only where the art does not reach (all of the table when it is missing).
    const QRegion bare =
        QRegion(event->rect()) - QRegion(QRect(QPoint(0, 0), LogicalSize(tableArt_)));
    for (const QRect& r : bare) {
        painter.fillRect(r, kTableColour);
    }
    painter.drawImage(0, 0, tableArt_);
}

}  // namespace taviro
