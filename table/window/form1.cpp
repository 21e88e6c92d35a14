#include "window/form1.h"

#include "alphaimage/alphaimage.h"
#include "alphaimage/propertybag.h"
#include "startup/card_pictures.h"
#include "startup/centring.h"
#include "startup/font_preload.h"
#include "startup/large_page_image.h"
#include "widgets/captionbutton.h"
#include "widgets/clicklabel.h"
#include "window/controls.h"
#include "window/hint_key.h"
#include "window/table_layout.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <vector>

// The art is compiled into this static library; the linker keeps it only when it is named.
static void InitTableArt() { Q_INIT_RESOURCE(table); }

namespace taviro {

using alphaimage::VariantPropertyBag;

namespace {

const QColor kTableColour(229, 220, 198);  // 0x00C6DCE5

// Verdana where it is installed; elsewhere DejaVu Sans, which is what fontconfig gives in its
// place on Debian, named directly: a family that is not installed sends Qt through fontconfig's
// fallback lists for each size, several milliseconds of start-up for the same letters.
const QString& CaptionFamily() {
    static const QString family = QFontDatabase::hasFamily(QStringLiteral("Verdana"))
                                      ? QStringLiteral("Verdana")
                                      : QStringLiteral("DejaVu Sans");
    return family;
}

QFont VerdanaBold(double points) {
    QFont font(CaptionFamily());
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

QString ArrayName(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

QPushButton* MakeButton(QWidget* parent, const ControlRow& row) {
    auto* button = new CaptionButton(QString::fromUtf8(row.caption), parent);
    button->setObjectName(QLatin1String(row.name));
    button->setGeometry(row.place);
    button->setFont(VerdanaBold(row.points));
    button->setToolTip(QString::fromUtf8(row.toolTip));
    return button;
}

// A label of a card row: caption at its top, centred, on a solid background.
template <typename Label>
Label* MakeCardLabel(QWidget* parent, const QString& name, const QString& caption, QRect place,
                     bool border) {
    auto* label = new Label(caption, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setFont(VerdanaBold(9.75));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setAutoFillBackground(true);
    label->setFrameStyle(border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    label->setLineWidth(1);
    // A framed QLabel would otherwise push its caption half an "x" down from the top, where the
    // picture of a raised card covers the bottom of the letters.
    label->setIndent(0);
    label->hide();
    return label;
}

// A new element of a label array takes everything from its template but starts hidden.
template <typename Label>
Label* CloneLabel(QWidget* parent, const Label* tpl, const QString& name) {
    auto* label = new Label(tpl->text(), parent);
    label->setObjectName(name);
    label->setGeometry(tpl->geometry());
    label->setFont(tpl->font());
    label->setAlignment(tpl->alignment());
    label->setAutoFillBackground(tpl->autoFillBackground());
    label->setPalette(tpl->palette());
    label->setFrameStyle(tpl->frameStyle());
    label->setLineWidth(tpl->lineWidth());
    label->setIndent(tpl->indent());
    label->hide();
    return label;
}

// The art's formats are known: naming them spares Qt from loading and asking every image plugin
// installed on the machine, which costs several milliseconds at start.
QImage ReadArt(const QString& path, const char* format) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return ReadIntoLargePages(reader);
}

// The art for a screen of the given device pixel ratio: above 1, the "@2x" file beside the 1x one
// (twice the pixels, the same logical size); at 1, or when that file is missing, the 1x file. A 1x
// screen thus decodes nothing more than the 1x art.
QImage ReadArt(const QString& path, const char* format, qreal ratio) {
    if (ratio > 1.0) {
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        QImage sharp = ReadArt(path.left(dot) + QStringLiteral("@2x") + path.mid(dot), format);
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return ReadArt(path, format);
}

QPixmap LoadArt(const QString& path, const char* format, qreal ratio) {
    return QPixmap::fromImage(ReadArt(path, format, ratio));
}

// A picture's size in the window's logical pixels, whatever its resolution.
template <typename Picture>
QSize LogicalSize(const Picture& picture) {
    return picture.deviceIndependentSize().toSize();
}

// Every AlphaImage of the table is loaded like a saved instance that carries nothing but its size.
AlphaImage* MakeImage(QWidget* parent, const QString& name, QRect place) {
    auto* image = new AlphaImage(parent);
    image->setObjectName(name);
    const VariantPropertyBag emptyBag;
    image->ReadProperties(emptyBag);
    image->setGeometry(place);
    image->hide();
    return image;
}

AlphaImage* CloneImage(QWidget* parent, const AlphaImage* tpl, const QString& name) {
    return MakeImage(parent, name, tpl->geometry());
}

}  // namespace

Form1::Form1(RandomSource& random, const QString& imageFolder, QWidget* parent)
    : QWidget(parent), game_{state_, *this, random}, imageFolder_(imageFolder) {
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
    ConnectClicks();
    SetUpKeyboard();
    new HintKey(*this);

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

void Form1::ReloadArtForRatio() {
    artRatio_ = devicePixelRatioF();
    // A decode still under way would put the old art back at the next paint.
    if (tableArtDecode_.valid()) {
        tableArtDecode_.get();
    }
    tableArt_ = ReadArt(QStringLiteral(":/table.jpg"), "jpeg", artRatio_);
    cardBack_ = LoadArt(QStringLiteral(":/cardback.jpg"), "jpeg", artRatio_);
    LoadEmblemCells();
    Image1->setPixmap(cardBack_);
    for (int i = 1; i <= 3 * ClanCount; ++i) {
        Iclan[static_cast<size_t>(i)]->setPixmap(EmblemCell((i - 1) / 3));
    }
    update();
}

void Form1::LoadEmblemCells() {
    // Cut once in the strip's own pixels, so a 2x strip gives 2x cells of the same logical size;
    // the three banners of a clan share their cell's pixels.
    const QImage strip = ReadArt(QStringLiteral(":/clans.bmp"), "bmp", artRatio_);
    const int cellWidth = strip.width() / kEmblemColumns;
    for (int col = 0; col < kEmblemColumns; ++col) {
        emblemCells_[static_cast<size_t>(col)] =
            strip.isNull()
                ? QPixmap()
                : QPixmap::fromImage(strip.copy(cellWidth * col, 0, cellWidth, strip.height()));
    }
}

QPixmap Form1::EmblemCell(int col) const { return emblemCells_[static_cast<size_t>(col)]; }

bool Form1::event(QEvent* event) {
    // Moved to a screen of another device pixel ratio: the art follows when the ratio crosses 1.
    if (event->type() == QEvent::ScreenChangeInternal &&
        (devicePixelRatioF() > 1.0) != (artRatio_ > 1.0)) {
        ReloadArtForRatio();
    }
    return QWidget::event(event);
}

void Form1::CreateDesignControls() {
    const ControlRow& deck = *ControlRowNamed(QStringLiteral("Image1"));
    Image1 = new ClickLabel(this);
    Image1->setObjectName(QLatin1String(deck.name));
    Image1->setGeometry(deck.place);
    Image1->setPixmap(cardBack_);
    Image1->setScaledContents(true);
    Image1->setCursor(Qt::ArrowCursor);
    Image1->setToolTip(QString::fromUtf8(deck.toolTip));

    LBScore = new QLabel(QStringLiteral("Баллы: 0"), this);
    LBScore->setObjectName(QStringLiteral("LBScore"));
    LBScore->setGeometry(layout::Score);
    LBScore->setFont(VerdanaBold(12));
    LBScore->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Drawn over the corner of the deck, so it is created after it.
    lbCtotal = new QLabel(QStringLiteral("0"), this);
    lbCtotal->setObjectName(QStringLiteral("lbCtotal"));
    lbCtotal->setGeometry(layout::CardsLeft);
    lbCtotal->setFont(VerdanaBold(18));
    lbCtotal->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (QLabel* label : {LBScore, lbCtotal}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
    }

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(layout::Log);
    QFont logFont(QStringLiteral("Inter"));
    logFont.setPointSizeF(8.25);
    Text1->setFont(logFont);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette logPalette = Text1->palette();
    logPalette.setColor(QPalette::Base, kTableColour);
    Text1->setPalette(logPalette);
    // An ordinary text box that a click enters, but no stop of the keyboard's round.
    Text1->setFocusPolicy(Qt::ClickFocus);

    for (const ControlRow& row : ControlRows()) {
        if (row.kind == ControlKind::Button) MakeButton(this, row);
    }
    const auto button = [this](const char* name) {
        return findChild<QPushButton*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    };
    CMD_Draw = button("CMD_Draw");
    CMDDeclineALL = button("CMDDeclineALL");
    CMDDeclinePLUS = button("CMDDeclinePLUS");
    CMDActive = button("CMDActive");
    CMDDecline = button("CMDDecline");
    CMDNinja = button("CMDNinja");
    CMDEnemy = button("CMDEnemy");
    CMDRaid5 = button("CMDRaid5");
    CMDRules = button("CMDRules");

    // Templates: hidden, never filled; their places anchor the rows.
    LBCard[0] = MakeCardLabel<ClickLabel>(this, ArrayName("LBCard", 0), QStringLiteral("Самурай"),
                                          layout::HandLabelTemplate, false);
    QPalette samurai = LBCard[0]->palette();
    samurai.setColor(QPalette::Window, QColor(255, 128, 255));
    LBCard[0]->setPalette(samurai);
    aiCard[0] = MakeImage(this, ArrayName("aiCard", 0), layout::HandPictureTemplate);
    LBPlay[0] = MakeCardLabel<CachedLabel>(this, ArrayName("LBPlay", 0), QStringLiteral("пусто"),
                                           layout::LineLabelTemplate, true);
    aiPlay[0] = MakeImage(this, ArrayName("aiPlay", 0), layout::LinePictureTemplate);
    LBDeck[0] = MakeCardLabel<ClickLabel>(this, ArrayName("LBDeck", 0), QStringLiteral("пусто"),
                                          layout::LookLabelTemplate, true);
    aiDeck[0] = MakeImage(this, ArrayName("aiDeck", 0), layout::LookPictureTemplate);
    aiRes[0] = MakeImage(this, ArrayName("aiRes", 0), layout::PictureStore);
    Iclan[0] = new QLabel(this);
    Iclan[0]->setObjectName(ArrayName("Iclan", 0));
    Iclan[0]->setGeometry(layout::EmblemTemplate);
    Iclan[0]->hide();
}

void Form1::CreateArrayElements() {
    for (int i = 1; i <= HandSize; ++i) {
        LBCard[i] = CloneLabel(this, LBCard[0], ArrayName("LBCard", i));
        LBPlay[i] = CloneLabel(this, LBPlay[0], ArrayName("LBPlay", i));
        LBDeck[i] = CloneLabel(this, LBDeck[0], ArrayName("LBDeck", i));
        aiCard[i] = CloneImage(this, aiCard[0], ArrayName("aiCard", i));
        aiPlay[i] = CloneImage(this, aiPlay[0], ArrayName("aiPlay", i));
        aiDeck[i] = CloneImage(this, aiDeck[0], ArrayName("aiDeck", i));
    }
}

void Form1::StartDecoding(const QString& imageFolder) {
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

void Form1::CreateStore() {
    for (int i = 1; i <= KindCount; ++i) {
        aiRes[i] = CloneImage(this, aiRes[0], ArrayName("aiRes", i));
    }
}

void Form1::EnsureKindPicture(int16_t kind) {
    if (kind < 1 || kind > KindCount || kindLoaded_[static_cast<size_t>(kind)]) {
        return;
    }
    kindLoaded_[static_cast<size_t>(kind)] = true;
    aiRes[static_cast<size_t>(kind)]->SetPicture(cardPictures_->Take(kind));
}

void Form1::DecodeHandPicturesAhead() {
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

void Form1::LoadRemainingPictures() {
    // The worker and this thread share the kinds not yet shown, so that they are all ready
    // before a click can ask for one.
    cardPictures_->ReleaseRest();
    for (int16_t kind = 1; kind <= KindCount; ++kind) {
        EnsureKindPicture(kind);
    }
}

void Form1::LayOutEmblems() {
    int col = 0;
    int row = 0;
    for (int i = 1; i <= 3 * ClanCount; ++i) {
        QLabel* emblem = new QLabel(this);
        emblem->setObjectName(ArrayName("Iclan", i));
        emblem->setGeometry(Iclan[0]->geometry());
        emblem->hide();
        // The column step uses the width before the picture is assigned: the template's.
        emblem->move(Iclan[0]->x() + (emblem->width() + layout::EmblemColumnGap) * col,
                     Iclan[0]->y() + layout::EmblemRowStep * row);
        const QPixmap cell = EmblemCell(col);
        emblem->setPixmap(cell);
        // An image takes the size of its picture; without the strip, the size its cells have.
        emblem->resize(cell.isNull() ? layout::EmblemCell : LogicalSize(cell));
        Iclan[i] = emblem;
        if (++row == 3) {
            row = 0;
            ++col;
        }
    }
}

void Form1::ConnectClicks() {
    for (const ControlRow& row : ControlRows()) {
        if (!row.operation) continue;
        for (int element = row.elements == 0 ? 0 : 1; element <= row.elements; ++element) {
            QWidget* control =
                findChild<QWidget*>(ControlName(row, element), Qt::FindDirectChildrenOnly);
            const Action action{*row.operation, static_cast<int16_t>(element)};
            const auto run = [this, action] {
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
}

void Form1::RunEngine(const std::function<void(Game&)>& operation) {
    if (ended_) {
        return;
    }
    holdingLog_ = true;
    try {
        operation(game_);
    } catch (const GameEnded&) {
        // The game is over and Quit has already ended the program: nothing more to do here, and
        // the state of an operation cut short is not checked. Qt's event dispatch must never see
        // the exception.
        WriteHeldLog();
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
}

void Form1::paintEvent(QPaintEvent* event) {
    if (tableArtDecode_.valid()) {
        tableArt_ = tableArtDecode_.get();
    }
    if (!remainingScheduled_) {
        // After this paint has reached the screen, so that no later click waits for a decoder.
        remainingScheduled_ = true;
        QTimer::singleShot(0, this, &Form1::LoadRemainingPictures);
    }
    QPainter painter(this);
    // The colour shows only where the art does not reach (all of the table when it is missing).
    const QRegion bare =
        QRegion(event->rect()) - QRegion(QRect(QPoint(0, 0), LogicalSize(tableArt_)));
    for (const QRect& r : bare) {
        painter.fillRect(r, kTableColour);
    }
    painter.drawImage(0, 0, tableArt_);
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
