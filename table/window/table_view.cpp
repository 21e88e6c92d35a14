// The view's start, the Ninja button's caption, and the controls the layout takes off the table.
// The controls are made in table_view_controls.cpp, the art in table_view_art.cpp, the layout in
// table_view_layout.cpp and the log in table_view_log.cpp.
#include "window/table_view.h"

#include "alphaimage/alphaimage.h"
#include "startup/card_pictures.h"
#include "startup/font_preload.h"
#include "startup/table_art.h"
#include "widgets/clicklabel.h"

#include <QApplication>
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

// The focused control keeps its place and state until the focus has left it: hidden or disabled
// while it has the focus, it would hand the focus down Qt's chain by itself.
bool TableView::Keeps(QWidget* control) {
    if (control != QApplication::focusWidget()) return false;
    if (leaving_.control != control) leaving_ = {control};
    return true;
}

void TableView::Hide(QWidget* control) {
    if (!control->isHidden() && Keeps(control)) {
        leaving_.hide = true;
    } else {
        control->hide();
    }
}

void TableView::SetShown(QWidget* control, bool shown) {
    if (!shown) {
        Hide(control);
        return;
    }
    if (control == leaving_.control) leaving_.hide = false;
    control->show();
}

void TableView::SetEnabled(QWidget* control, bool enabled) {
    if (!enabled && control->isEnabled() && Keeps(control)) {
        leaving_.disable = true;
        return;
    }
    if (control == leaving_.control) leaving_.disable = false;
    control->setEnabled(enabled);
}

const QWidget* TableView::Leaving() const {
    return leaving_.hide || leaving_.disable ? leaving_.control : nullptr;
}

void TableView::FinishLayout() {
    if (leaving_.control != nullptr) {
        if (leaving_.disable) leaving_.control->setEnabled(false);
        if (leaving_.hide) leaving_.control->hide();
    }
    leaving_ = {};
}

}  // namespace taviro
