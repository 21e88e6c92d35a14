// Form1 as the wiring of the table: its start, the clicks of the control rows into the engine,
// and the engine's calls of TableHost back into the window. The controls are made in
// form1_controls.cpp, the art in form1_art.cpp, the view of the state in showall.cpp and
// describe.cpp, the keys in form1_keys.cpp and the log in gamelog.cpp.
#include "window/form1.h"

#include "alphaimage/alphaimage.h"
#include "startup/card_pictures.h"
#include "startup/centring.h"
#include "startup/font_preload.h"
#include "startup/table_art.h"
#include "widgets/clicklabel.h"
#include "window/announcer.h"
#include "window/controls.h"
#include "window/hint_key.h"
#include "window/table_accessible.h"
#include "window/table_layout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

namespace taviro {

Form1::Form1(RandomSource& random, const QString& imageFolder, QWidget* parent)
    : QWidget(parent), game_{state_, *this, random}, imageFolder_(imageFolder) {
    InstallTableAccessible(metaObject()->className());
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Taviro Solitaire"));
    // A fixed table: no maximise button, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(layout::Client);
    InitTableArt();
    // Before the window is shown this is the ratio of the screen it will open on.
    artRatio_ = devicePixelRatioF();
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
    ConnectClicks();
    SetUpKeyboard();
    auto* hint = new HintKey(*this, state_, [this] { return ended_; });
    announcer_ = new Announcer(this);
    // A tooltip is not read out: the advice is told to a screen reader as well.
    connect(hint, &HintKey::Shown, this, &Form1::Announce);
    SetUpSpokenKeys();
    TidyAccessibleTree();

    CentreOnScreen(this);

    RunEngine(NewGame);
}

Form1::~Form1() {
    // A window closed before its first paint still waits for the worker to finish the table art
    // (the future's destructor), but not for the pictures it would decode after that paint.
    cardPictures_->ReleaseRest(/*abandon=*/true);
}

QString Form1::DefaultImageFolder() {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // Installed: share/taviro/img, reached from bin/ so that a moved tree still finds it.
    const QString installed =
        QDir::cleanPath(programFolder.filePath(QStringLiteral(TAVIRO_INSTALLED_IMG_FROM_BIN)));
    if (QFileInfo(installed).isDir()) {
        return installed;
    }
    return programFolder.filePath(QStringLiteral("img"));
}

void Form1::RestoreStateForBench(const GameState& saved) {
    state_ = saved;
    ShowAll();
}

void Form1::FindRowWidgets() {
    // One pass over the window's children, rather than a search of them for every control.
    QHash<QString, QWidget*> byName;
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // The first of a name, as a search of the children would find it.
        if (widget != nullptr && !byName.contains(widget->objectName())) {
            byName.insert(widget->objectName(), widget);
        }
    }
    for (RowControl& c : RowControls()) {
        QWidget* widget = byName.value(c.name);
        rowWidgets_.push_back({std::move(c), widget});
    }
}

void Form1::ConnectClicks() {
    for (const auto& [c, control] : rowWidgets_) {
        if (!c.row->operation) continue;
        const auto run = [this, action = c.Click()] {
            RunEngine([action](Game& g) { Perform(g, action); });
        };
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            connect(button, &QPushButton::clicked, this, run);
        } else if (auto* label = qobject_cast<ClickLabel*>(control)) {
            connect(label, &ClickLabel::Click, this, run);
        } else if (auto* image = qobject_cast<AlphaImage*>(control)) {
            connect(image, &AlphaImage::Click, this, run);
        }
    }
}

void Form1::RunEngine(const std::function<void(Game&)>& operation) {
    if (ended_) {
        return;
    }
    const GameState before = state_;
    const QWidget* focusBefore = QApplication::focusWidget();
    actionRunning_ = true;
    actionLog_.clear();
    holdingLog_ = true;
    try {
        operation(game_);
    } catch (const GameEnded&) {
        // The game is over and Quit has already ended the program: nothing more to do here, and
        // the state of an operation cut short is not checked. Qt's event dispatch must never see
        // the exception.
        WriteHeldLog();
        actionRunning_ = false;
        return;
    }
    WriteHeldLog();
#ifndef NDEBUG
    // Every click and every game in a debug or sanitizer build proves the state whole after each
    // operation; the release build leaves the check out.
    if (const std::string fault = CheckConsistency(state_); !fault.empty()) {
        qFatal("The game state is inconsistent after a click: %s", fault.c_str());
    }
#endif
    FocusNextControl();
    actionRunning_ = false;
    AnnounceAction(before, focusBefore);
}

bool Form1::focusNextPrevChild(bool next) {
    // A control that an action hides would pass the focus down the chain, only for the action to
    // give it to the control the player acts on next: a screen reader would speak the stray one.
    return actionRunning_ || QWidget::focusNextPrevChild(next);
}

// ----------------------------------------------------------------------------------------------
// TableHost
// ----------------------------------------------------------------------------------------------

void Form1::Log(const std::string& text) { DebugTxt(QString::fromStdString(text)); }

void Form1::Redraw() {
    DecodeHandPicturesAhead();
    ShowAll();
}

void Form1::ShowMessage(const std::string& text, const std::string& caption) {
    // The box comes over a log that says all that led to it; what follows is held again.
    const bool holding = holdingLog_;
    WriteHeldLog();
    // The engine separates lines with CR LF; a Qt label breaks lines at LF alone.
    QString body = QString::fromStdString(text);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), body, QMessageBox::Ok,
                    this);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    // Plain "OK": some styles put a tick icon on it, which the box otherwise avoids.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
        ok->setIcon(QIcon());
    }
    box.exec();
    holdingLog_ = holding;
}

void Form1::Quit() {
    // Ends the program on the spot: no click reaches the engine again, the window goes and the
    // event loop stops; the engine then unwinds the operation in progress to RunEngine.
    ended_ = true;
    close();
    QCoreApplication::exit(0);
}

void Form1::SetNinjaCaption(const std::string& text) {
    CMDNinja->setText(QString::fromStdString(text));
}

void Form1::HideLookAhead() {
    for (int i = 1; i <= LookSize; ++i) {
        LBDeck[i]->hide();
        aiDeck[i]->hide();
    }
}

void Form1::ShiftLookAheadCard(int16_t slot) {
    if (slot < 1 || slot > LookSize) {
        return;
    }
    for (QWidget* control :
         {static_cast<QWidget*>(LBDeck[slot]), static_cast<QWidget*>(aiDeck[slot])}) {
        control->move(control->x() - layout::LookPickShift, control->y());
    }
}

}  // namespace taviro
