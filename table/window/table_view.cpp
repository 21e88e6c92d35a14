// The view's start and the engine's calls that touch the table directly: the Ninja button's
// caption and the look-ahead row. The controls are made in table_view_controls.cpp, the art in
// table_view_art.cpp, the layout in table_view_layout.cpp and the log in table_view_log.cpp.
#include "window/table_view.h"

#include "alphaimage/alphaimage.h"
#include "startup/card_pictures.h"
#include "startup/font_preload.h"
#include "startup/table_art.h"
#include "widgets/clicklabel.h"
#include "window/table_layout.h"

#include <QPushButton>
#include <QWidget>

namespace taviro {

TableView::TableView(QWidget& window, const GameState& state, const QString& imageFolder)
    : window_(window), state_(state), imageFolder_(imageFolder) {
    InitTableArt();
    // Before the window is shown this is the ratio of the screen it will open on.
    artRatio_ = window_.devicePixelRatioF();
    StartFillingFontDatabase();
    StartDecoding(imageFolder);
    cardBack_ = LoadArt(QStringLiteral(":/cardback.jpg"), "jpeg", artRatio_);
    LoadEmblemCells();

    // Everything from here on asks for fonts.
    WaitForFonts();
    CreateDesignControls();
    CreateArrayElements();
    CreateStore();
    LayOutEmblems();
    FindRowWidgets();
}

TableView::~TableView() = default;

void TableView::Abandon() {
    // A window closed before its first paint still waits for the worker to finish the table art
    // (the future's destructor), but not for the pictures it would decode after that paint.
    cardPictures_->ReleaseRest(/*abandon=*/true);
}

void TableView::SetNinjaCaption(const QString& text) { c_.CMDNinja->setText(text); }

void TableView::HideLookAhead() {
    for (int i = 1; i <= LookSize; ++i) {
        c_.LBDeck[static_cast<size_t>(i)]->hide();
        c_.aiDeck[static_cast<size_t>(i)]->hide();
    }
}

void TableView::ShiftLookAheadCard(int16_t slot) {
    if (slot < 1 || slot > LookSize) {
        return;
    }
    const QPoint at = layout::PickedLookSlot(slot);
    c_.LBDeck[static_cast<size_t>(slot)]->move(at);
    c_.aiDeck[static_cast<size_t>(slot)]->move(layout::PictureOf(at));
}

}  // namespace taviro
