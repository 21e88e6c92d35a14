// The window's controls made at start: the buttons of the control rows, the counts, the log, the
// row templates and their elements, the hidden picture store and the emblem grid.
#include "window/form1.h"

#include "alphaimage/alphaimage.h"
#include "alphaimage/propertybag.h"
#include "startup/table_art.h"
#include "widgets/cachedlabel.h"
#include "widgets/captionbutton.h"
#include "widgets/clicklabel.h"
#include "window/card_texts.h"
#include "window/controls.h"
#include "window/table_layout.h"

#include <QFont>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>

namespace taviro {

using alphaimage::VariantPropertyBag;

namespace {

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

void Form1::CreateDesignControls() {
    // In this order, which is the stacking order: the deck, the counts over its corner, the log,
    // the buttons, then the row templates.
    CreateDeckAndCounts();
    CreateLog();
    CreateButtons();
    CreateTemplates();
}

void Form1::CreateDeckAndCounts() {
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
}

void Form1::CreateLog() {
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
}

void Form1::CreateButtons() {
    for (const ControlRow& row : ControlRows()) {
        if (row.kind != ControlKind::Button) continue;
        QPushButton* made = MakeButton(this, row);
        if (row.spoken != nullptr) {
            spokenButtons_.emplace_back(
                made, ButtonSpokenName(made->text(), QString::fromUtf8(row.spoken)));
        }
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
}

void Form1::CreateTemplates() {
    // Hidden, never filled; their places anchor the rows.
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

void Form1::CreateStore() {
    for (int i = 1; i <= KindCount; ++i) {
        aiRes[i] = CloneImage(this, aiRes[0], ArrayName("aiRes", i));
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

}  // namespace taviro
