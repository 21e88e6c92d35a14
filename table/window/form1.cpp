// Form1 as the owner of the table: its start, each action from the engine to the announcement,
// and the engine's calls of TableHost, handed to the view. The rooms it owns are the view
// (table_view.h), the controller (table_controller.h) and the speech (table_speech.h).
#include "window/form1.h"

#include "startup/centring.h"
#include "window/action_speech.h"
#include "window/hint_key.h"
#include "window/table_accessible.h"
#include "window/table_controller.h"
#include "window/table_layout.h"
#include "window/table_speech.h"
#include "window/table_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

namespace taviro {

Form1::Form1(RandomSource& random, const QString& imageFolder, QWidget* parent)
    : QWidget(parent), game_{state_, *this, random} {
    InstallTableAccessible(metaObject()->className());
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Taviro Solitaire"));
    // A fixed table: no maximise button, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(layout::Client);

    view_ = std::make_unique<TableView>(*this, state_, imageFolder);
    const TableControls& controls = view_->Controls();
    controller_ =
        new TableController(*this, state_, controls,
                            {.run =
                                 [this](Action action) {
                                     RunEngine([action](Game& g) { Perform(g, action); }, &action);
                                 },
                             .refused = [this](Action action) { speech_->AnnounceRefusal(action); },
                             .stepFocusOn = [this] { QWidget::focusNextPrevChild(true); },
                             .imageFolder = imageFolder});
    auto* hint = new HintKey(*this, state_, [this] { return ended_; });
    speech_ = std::make_unique<TableSpeech>(*this, state_, controls);
    // A tooltip is not read out: the advice is told to a screen reader as well.
    connect(hint, &HintKey::Shown, this, [this](const QString& text) { speech_->Announce(text); });
    speech_->SetUpSpokenKeys([this] { controller_->FocusNextControl(); });
    speech_->TidyAccessibleTree();

    CentreOnScreen(this);

    RunEngine(NewGame);
}

Form1::~Form1() {
    view_->Abandon();
    // Before the controls go: the controller follows the focus, which moves as they are deleted.
    delete controller_;
}

QString Form1::DefaultImageFolder() {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // Installed: share/taviro/img, reached from bin/ so that a moved tree still finds it.
    QString installed =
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

void Form1::ShowAll() {
    LayOutAndDescribe();
    view_->FinishLayout();
}

void Form1::LayOutAndDescribe() {
    view_->DecodeHandPicturesAhead();
    view_->LayOut();
    speech_->Describe();
    // Cards brought to the front may have covered the focus frame.
    controller_->FollowFocus();
}

void Form1::RunEngine(const std::function<void(Game&)>& operation, const Action* action) {
    if (ended_) {
        return;
    }
    const GameState before = state_;
    const QWidget* focusBefore = QApplication::focusWidget();
    action_ = ActionInProgress{};
    try {
        operation(game_);
    } catch (const GameEnded&) {
        // The game is over and Quit has already ended the program: nothing more to do here, and
        // the state of an operation cut short is not checked. Qt's event dispatch must never see
        // the exception.
        action_.reset();
        return;
    } catch (const InconsistentState& broken) {
        StopOnInconsistentState(broken.fault);
    }
    ShowWhatTheActionChanged();
#ifndef NDEBUG
    // Every click and every game in a debug or sanitizer build proves the state whole after each
    // operation (Perform does for the moves, this for the deal too); the release build leaves the
    // check out.
    if (const std::string fault = CheckConsistency(state_); !fault.empty()) {
        StopOnInconsistentState(fault);
    }
#endif
    // The focus leaves a control before the layout takes it off the table.
    // A card taken by hand is where the player goes on from.
    const int taken = action != nullptr && action->operation == Operation::TakeCard
                          ? ArrivedSlot(before, state_)
                          : 0;
    controller_->FocusNextControl(view_->Leaving(), taken);
    view_->FinishLayout();
    const QStringList logged = std::move(action_->logged);
    action_.reset();
    speech_->AnnounceAction(before, focusBefore, logged, action);
}

void Form1::ShowWhatTheActionChanged() {
    // The log lines first, in one edit, then the table once.
    if (action_->written < action_->logged.size()) {
        QString lines;
        for (qsizetype i = action_->written; i < action_->logged.size(); ++i) {
            lines += LogLine(action_->logged[i]);
        }
        view_->AppendToLog(lines);
        action_->written = action_->logged.size();
    }
    if (action_->tableChanged) {
        action_->tableChanged = false;
        LayOutAndDescribe();
    }
}

void Form1::StopOnInconsistentState(const std::string& fault) {
    qFatal("The game state is inconsistent after a click: %s", fault.c_str());
}

bool Form1::event(QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal) {
        view_->ScreenChanged();
    }
    return QWidget::event(event);
}

void Form1::paintEvent(QPaintEvent* event) { view_->Paint(event); }

QString Form1::LogLine(const QString& text) {
    return QStringLiteral(">") + text + QStringLiteral("\r\n");
}

void Form1::DebugTxt(const QString& text) { view_->AppendToLog(LogLine(text)); }

// ----------------------------------------------------------------------------------------------
// TableHost: inside an action each call is noted, and done when the engine has returned.
// ----------------------------------------------------------------------------------------------

void Form1::Log(const std::string& text) {
    if (action_) {
        action_->logged << QString::fromStdString(text);
    } else {
        DebugTxt(QString::fromStdString(text));
    }
}

void Form1::Redraw() {
    if (action_) {
        action_->tableChanged = true;
    } else {
        ShowAll();
    }
}

void Form1::ShowMessage(const std::string& text, const std::string& caption) {
    // The box comes over the table and the log as the action has left them so far.
    if (action_) {
        ShowWhatTheActionChanged();
        controller_->FocusNextControl(view_->Leaving());
        view_->FinishLayout();
    }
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
}

void Form1::Quit() {
    // Ends the program on the spot: no click reaches the engine again, the window goes and the
    // event loop stops; the engine then unwinds the operation in progress to RunEngine.
    ended_ = true;
    close();
    QCoreApplication::exit(0);
}

void Form1::SetNinjaCaption(const std::string& text) {
    view_->SetNinjaCaption(QString::fromStdString(text));
}

// The layout shows the look-ahead row while it is open, with the picked card moved aside.
void Form1::HideLookAhead() { Redraw(); }

void Form1::ShiftLookAheadCard(int16_t slot) {
    if (slot >= 1 && slot <= LookSize) Redraw();
}

}  // namespace taviro
