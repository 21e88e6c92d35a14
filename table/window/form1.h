// Form1, the table: the game's one window. It owns the one GameState, shows it on its controls
// and is the engine's TableHost. Every control carries its name as objectName ("LBCard(3)" for
// array elements) so that tests and accessibility tools can find it.
#pragma once

#include "alphaimage/pictureobject.h"
#include "game.h"
#include "startup/table_art.h"
#include "window/controls.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <future>
#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace alphaimage {
class AlphaImage;
}

namespace taviro {

using alphaimage::AlphaImage;
using alphaimage::PictureRef;

class Announcer;
class CachedLabel;
class CardPictures;
class ClickLabel;
class FocusFrame;
class KeyboardLayer;

class Form1 : public QWidget, public TableHost {
    Q_OBJECT
public:
    // Builds every control, loads the card pictures from imageFolder and starts the one game.
    explicit Form1(RandomSource& random, const QString& imageFolder = DefaultImageFolder(),
                   QWidget* parent = nullptr);
    ~Form1() override;

    // The installed share/taviro/img found from the executable's folder when there is one, else the
    // folder "img" beside the executable (the build tree), wherever the program was started from.
    static QString DefaultImageFolder();

    const GameState& State() const { return state_; }
    // Lets a benchmark put a saved position back between runs; the game itself never uses it.
    void RestoreStateForBench(const GameState& saved);
    // True once the game has ended through Quit; no click reaches the engine after that.
    bool Ended() const { return ended_; }

    // TableHost
    void Log(const std::string& text) override;
    void Redraw() override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    void Quit() override;
    void SetNinjaCaption(const std::string& text) override;
    void HideLookAhead() override;
    void ShiftLookAheadCard(int16_t slot) override;

    // Lays the whole table out from the state (the Redraw of the engine).
    void ShowAll();
    // Lays out the look-ahead row; part of ShowAll while the look-ahead is open.
    void ShowNinjaDeck();
    // Appends one line to the log box and keeps it in view.
    void DebugTxt(const QString& text);
    // Opens the rules of the game over the table (F1); the game waits beneath them.
    void ShowRules();
    // Says the message to a screen reader, wherever the focus is.
    void Announce(const QString& message);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;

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
    // Has a helper decode, beside this thread, the pictures of the hand's kinds not yet decoded.
    void DecodeHandPicturesAhead();
    // Gives a kind's store its decoded picture the first time a card of that kind is shown.
    void EnsureKindPicture(int16_t kind);
    // Gives the stores of the kinds not yet shown their pictures, once the window is on the screen.
    void LoadRemainingPictures();
    void LayOutEmblems();
    // Finds the widget of every control of the rows, once, for the wiring below.
    void FindRowWidgets();
    void ConnectClicks();
    // The keys of every action, the Tab rows and the focus frame.
    void SetUpKeyboard();
    // The keys of the control rows, and the tooltips that name them.
    void BindKeys();
    // After an action, the focus goes to the control a player would act on next.
    void FocusNextControl();
    // Names and descriptions for screen readers, kept current with the table.
    void DescribeTable();
    // Keeps the templates, the picture store and the card pictures (their labels speak for
    // them) out of what a screen reader is shown of the table, and names the card labels before
    // their first caption; once, after start-up.
    void TidyAccessibleTree();
    // Tells a screen reader what the action just run did, in one message.
    void AnnounceAction(const GameState& before, const QWidget* focusBefore);
    // The keys that speak the status and step into the log and back.
    void SetUpSpokenKeys();
    // Writes the log lines held back so far into the box, in one edit.
    void WriteHeldLog();
    // Adds whole lines after whatever the box holds and brings the last into view.
    void AppendToLog(const QString& lines);
    // Runs one engine operation for a click; the end of the game unwinds to here.
    void RunEngine(const std::function<void(Game&)>& operation);
    // The parts of ShowAll. A row of card pairs (the hand or the line) shows its cards from slot 1
    // and hides the slots after them; it returns how many it shows.
    template <typename Labels, typename Pictures>
    int ShowRow(const RowCards& cards, const Labels& labels, const Pictures& pictures);
    void ShowEmblems();
    // The buttons of the turn, beside the card they act on; handShown is the hand's last slot.
    void ShowButtons(int handShown);
    // One card pair of a row: label with clan colour and kind name, picture in front of it.
    void ShowCardPair(QLabel* label, AlphaImage* picture, const Card& card, int left, int top);

    GameState state_{};
    Game game_;
    bool ended_ = false;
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
    KeyboardLayer* keyboard_ = nullptr;
    FocusFrame* focusFrame_ = nullptr;
    int handFocus_ = 1;  // the hand slot the focus was last on
    // While the engine runs a click, its log lines wait here and go into the box together, before
    // anything is painted: one edit, one scroll. A message box takes them first.
    bool holdingLog_ = false;
    QString heldLog_;
    // While an action runs: no control hidden by a redraw hands the focus on (the action gives
    // it where the player goes next), and the texts it logs wait to be announced together.
    bool actionRunning_ = false;
    QStringList actionLog_;
    Announcer* announcer_ = nullptr;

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
    // Every control of the rows with its widget, in row order.
    struct RowWidget {
        RowControl control;
        QWidget* widget;
    };
    std::vector<RowWidget> rowWidgets_;
    // The buttons whose rows give their spoken names, with those names.
    std::vector<std::pair<QPushButton*, QString>> spokenButtons_;

    // Element 0 of each array is the hidden design template that anchors its row.
    std::array<ClickLabel*, HandSize + 1> LBCard{};
    std::array<AlphaImage*, HandSize + 1> aiCard{};
    std::array<CachedLabel*, LineSize + 1> LBPlay{};
    std::array<AlphaImage*, LineSize + 1> aiPlay{};
    std::array<ClickLabel*, LookSize + 2> LBDeck{};  // element 5 exists but is never used
    std::array<AlphaImage*, LookSize + 2> aiDeck{};
    std::array<AlphaImage*, KindCount + 1> aiRes{};
    std::array<QLabel*, 3 * ClanCount + 1> Iclan{};
};

}  // namespace taviro
