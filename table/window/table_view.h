// The view of the table: it makes the controls, lays the whole table out from the state (every
// place from table_layout.h), paints the art under the controls and writes the log box. It reads
// the state and never changes it. The controller and the speech reach the controls through
// TableControls; nothing but the view moves or shows them.
#pragma once

#include "alphaimage/pictureobject.h"
#include "game.h"
#include "startup/table_art.h"
#include "window/controls.h"

#include <QImage>
#include <QPixmap>
#include <QString>

#include <array>
#include <future>
#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QPaintEvent;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace alphaimage {
class AlphaImage;
}

namespace taviro {

using alphaimage::AlphaImage;
using alphaimage::PictureRef;

class CachedLabel;
class CardPictures;
class ClickLabel;

// Every control of the table, named as the window names them.
struct TableControls {
    QPushButton* CMD_Draw = nullptr;
    QPushButton* CMDDeclineALL = nullptr;
    QPushButton* CMDDeclinePLUS = nullptr;
    QPushButton* CMDActive = nullptr;
    QPushButton* CMDDecline = nullptr;
    QPushButton* CMDNinja = nullptr;
    QPushButton* CMDEnemy = nullptr;
    QPushButton* CMDRaid5 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QLabel* LBScore = nullptr;
    QLabel* lbCtotal = nullptr;
    ClickLabel* Image1 = nullptr;
    // Opens the rules; not one of the game's own controls, so it stands where none of them do.
    QPushButton* CMDRules = nullptr;

    // Element 0 of each array is the hidden design template of its row.
    std::array<ClickLabel*, HandSize + 1> LBCard{};
    std::array<AlphaImage*, HandSize + 1> aiCard{};
    std::array<CachedLabel*, LineSize + 1> LBPlay{};
    std::array<AlphaImage*, LineSize + 1> aiPlay{};
    std::array<ClickLabel*, LookSize + 2> LBDeck{};  // element 5 exists but is never used
    std::array<AlphaImage*, LookSize + 2> aiDeck{};
    std::array<AlphaImage*, KindCount + 1> aiRes{};
    std::array<QLabel*, GoalsInAll + 1> Iclan{};

    // Every control of the rows with its widget, in row order.
    struct RowWidget {
        RowControl control;
        QWidget* widget;
    };
    std::vector<RowWidget> rows;
    // The buttons whose rows give their spoken names, with those names.
    std::vector<std::pair<QPushButton*, QString>> spokenButtons;
};

class TableView {
public:
    // Makes every control of the window, with the card pictures from imageFolder and the art
    // for the window's pixel ratio.
    TableView(QWidget& window, const GameState& state, const QString& imageFolder);
    ~TableView();
    TableView(const TableView&) = delete;
    TableView& operator=(const TableView&) = delete;

    const TableControls& Controls() const { return c_; }
    const QString& ImageFolder() const { return imageFolder_; }

    // Lays the whole table out from the state: the counts, the hand, the line, the banners, the
    // buttons the turn offers beside their card, and the look-ahead row while it is open. A
    // control with the focus that the table no longer shows or offers stays until FinishLayout,
    // so that the focus can leave it first (hidden or disabled, it would hand the focus to the
    // next control in Qt's chain, which a screen reader would speak).
    void LayOut();
    // The focused control that the last layout takes off the table or out of use, or nullptr.
    const QWidget* Leaving() const;
    // Hides the control the layout left for last.
    void FinishLayout();
    // Has a helper decode, beside this thread, the pictures of the hand's kinds not yet decoded.
    void DecodeHandPicturesAhead();
    void SetNinjaCaption(const QString& text);
    // Adds whole lines after whatever the log box holds and brings the last into view.
    void AppendToLog(const QString& lines);

    // The table art under the controls.
    void Paint(QPaintEvent* event);
    // Moved to a screen of another pixel ratio: the art follows when the ratio crosses 1.
    void ScreenChanged();
    // The window goes: the pictures not yet decoded are not waited for.
    void Abandon();

private:
    // Reads the table art, card back and emblem strip again for the window's device pixel ratio.
    void ReloadArtForRatio();
    // Cuts the emblem strip into its cells, one a clan.
    void LoadEmblemCells();
    // Cell col (0 to 3) of the emblem strip: the banner of clan col + 1.
    QPixmap EmblemCell(int col) const;
    // The design controls, each made by one of the four below.
    void CreateDesignControls();
    void CreateDeckAndCounts();
    void CreateLog();
    // The buttons of the control rows.
    void CreateButtons();
    // Element 0 of each array, the template of its row.
    void CreateTemplates();
    void CreateArrayElements();
    void StartDecoding(const QString& imageFolder);
    // The hidden store aiRes(1..10), one control per kind, which every card shown shares from.
    void CreateStore();
    // Gives a kind's store its decoded picture the first time a card of that kind is shown.
    void EnsureKindPicture(int16_t kind);
    // Gives the stores of the kinds not yet shown their pictures, once the window is on the screen.
    void LoadRemainingPictures();
    void LayOutEmblems();
    // Finds the widget of every control of the rows, once.
    void FindRowWidgets();

    // The parts of LayOut. A row of card pairs (the hand or the line) shows its cards from slot 1
    // and hides the slots after them; it returns how many it shows.
    template <typename Labels, typename Pictures>
    int ShowRow(const RowCards& cards, const QRect& labelTemplate, const Labels& labels,
                const Pictures& pictures);
    void ShowEmblems();
    // The buttons of the turn, beside the card they act on; handShown is the hand's last slot.
    void ShowButtons(int handShown);
    // Lays out the look-ahead row; part of LayOut while the look-ahead is open.
    void ShowNinjaDeck();
    // One card pair of a row: label with clan colour and kind name, picture in front of it.
    void ShowCardPair(QLabel* label, AlphaImage* picture, const Card& card, QPoint at);
    // Take a control off the table or out of use, the focused one last.
    void Hide(QWidget* control);
    void SetShown(QWidget* control, bool shown);
    void SetEnabled(QWidget* control, bool enabled);

    QWidget& window_;
    const GameState& state_;
    TableControls c_;
    // The table art is decoded on a worker thread while the controls are built, and the first
    // paint takes it (waiting if need be); the card pictures come from cardPictures_, shared with
    // that worker, which decodes the kinds not yet shown once the window has painted.
    std::shared_ptr<CardPictures> cardPictures_;
    std::future<QImage> tableArtDecode_;
    std::future<void> decoding_;  // the worker; waited for when the window goes
    QImage tableArt_;
    qreal artRatio_ = 1.0;  // the device pixel ratio the art was loaded for
    QPixmap cardBack_;
    EmblemCells emblemCells_;
    std::array<bool, KindCount + 1> kindLoaded_{};
    bool remainingScheduled_ = false;
    QString imageFolder_;
    // Whether the control has the focus, and so is left for FinishLayout.
    bool Keeps(QWidget* control);

    struct LeavingControl {
        QWidget* control = nullptr;
        bool hide = false;
        bool disable = false;
    };
    LeavingControl leaving_;
};

}  // namespace taviro
