// The window's controls made at start: the buttons of the control rows, the counts, the log, the
// row templates and their elements, the hidden picture store and the emblem grid.
#include "window/table_view.h"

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
#include <QHash>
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

// A new element of a label array takes everything from its template but starts hidden, at the
// template's place in the layout.
template <typename Label>
Label* CloneLabel(QWidget* parent, const Label* tpl, const QString& name, QRect place) {
    auto* label = new Label(tpl->text(), parent);
    label->setObjectName(name);
    label->setGeometry(place);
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

}  // namespace

void TableView::CreateDesignControls() {
    // In this order, which is the stacking order: the deck, the counts over its corner, the log,
    // the buttons, then the row templates.
    CreateDeckAndCounts();
    CreateLog();
    CreateButtons();
    CreateTemplates();
}

void TableView::CreateDeckAndCounts() {
    const ControlRow& deck = *ControlRowNamed(QStringLiteral("Image1"));
    c_.Image1 = new ClickLabel(&window_);
    c_.Image1->setObjectName(QLatin1String(deck.name));
    c_.Image1->setGeometry(deck.place);
    c_.Image1->setPixmap(cardBack_);
    c_.Image1->setScaledContents(true);
    c_.Image1->setCursor(Qt::ArrowCursor);
    c_.Image1->setToolTip(QString::fromUtf8(deck.toolTip));

    c_.LBScore = new QLabel(QStringLiteral("Баллы: 0"), &window_);
    c_.LBScore->setObjectName(QStringLiteral("LBScore"));
    c_.LBScore->setGeometry(layout::Score);
    c_.LBScore->setFont(VerdanaBold(12));
    c_.LBScore->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Drawn over the corner of the deck, so it is created after it.
    c_.lbCtotal = new QLabel(QStringLiteral("0"), &window_);
    c_.lbCtotal->setObjectName(QStringLiteral("lbCtotal"));
    c_.lbCtotal->setGeometry(layout::CardsLeft);
    c_.lbCtotal->setFont(VerdanaBold(18));
    c_.lbCtotal->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (QLabel* label : {c_.LBScore, c_.lbCtotal}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
    }
}

void TableView::CreateLog() {
    c_.Text1 = new QPlainTextEdit(&window_);
    c_.Text1->setObjectName(QStringLiteral("Text1"));
    c_.Text1->setGeometry(layout::Log);
    QFont logFont(QStringLiteral("Inter"));
    logFont.setPointSizeF(8.25);
    c_.Text1->setFont(logFont);
    c_.Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c_.Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c_.Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette logPalette = c_.Text1->palette();
    logPalette.setColor(QPalette::Base, kTableColour);
    c_.Text1->setPalette(logPalette);
    // An ordinary text box that a click enters, but no stop of the keyboard's round.
    c_.Text1->setFocusPolicy(Qt::ClickFocus);
}

void TableView::CreateButtons() {
    for (const ControlRow& row : ControlRows()) {
        if (row.kind != ControlKind::Button) continue;
        QPushButton* made = MakeButton(&window_, row);
        if (row.spoken != nullptr) {
            c_.spokenButtons.emplace_back(
                made, ButtonSpokenName(made->text(), QString::fromUtf8(row.spoken)));
        }
    }
    const auto button = [this](const char* name) {
        return window_.findChild<QPushButton*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    };
    c_.CMD_Draw = button("CMD_Draw");
    c_.CMDDeclineALL = button("CMDDeclineALL");
    c_.CMDDeclinePLUS = button("CMDDeclinePLUS");
    c_.CMDActive = button("CMDActive");
    c_.CMDDecline = button("CMDDecline");
    c_.CMDNinja = button("CMDNinja");
    c_.CMDEnemy = button("CMDEnemy");
    c_.CMDRaid5 = button("CMDRaid5");
    c_.CMDRules = button("CMDRules");
}

void TableView::CreateTemplates() {
    // Hidden, never filled; their places anchor the rows.
    c_.LBCard[0] =
        MakeCardLabel<ClickLabel>(&window_, ArrayName("LBCard", 0), QStringLiteral("Самурай"),
                                  layout::HandLabelTemplate, false);
    QPalette samurai = c_.LBCard[0]->palette();
    samurai.setColor(QPalette::Window, QColor(255, 128, 255));
    c_.LBCard[0]->setPalette(samurai);
    c_.aiCard[0] = MakeImage(&window_, ArrayName("aiCard", 0), layout::HandPictureTemplate);
    c_.LBPlay[0] = MakeCardLabel<CachedLabel>(
        &window_, ArrayName("LBPlay", 0), QStringLiteral("пусто"), layout::LineLabelTemplate, true);
    c_.aiPlay[0] = MakeImage(&window_, ArrayName("aiPlay", 0), layout::LinePictureTemplate);
    c_.LBDeck[0] = MakeCardLabel<ClickLabel>(
        &window_, ArrayName("LBDeck", 0), QStringLiteral("пусто"), layout::LookLabelTemplate, true);
    c_.aiDeck[0] = MakeImage(&window_, ArrayName("aiDeck", 0), layout::LookPictureTemplate);
    c_.aiRes[0] = MakeImage(&window_, ArrayName("aiRes", 0), layout::PictureStore);
    c_.Iclan[0] = new QLabel(&window_);
    c_.Iclan[0]->setObjectName(ArrayName("Iclan", 0));
    c_.Iclan[0]->setGeometry(layout::EmblemTemplate);
    c_.Iclan[0]->hide();
}

void TableView::CreateArrayElements() {
    for (int i = 1; i <= HandSize; ++i) {
        c_.LBCard[i] =
            CloneLabel(&window_, c_.LBCard[0], ArrayName("LBCard", i), layout::HandLabelTemplate);
        c_.LBPlay[i] =
            CloneLabel(&window_, c_.LBPlay[0], ArrayName("LBPlay", i), layout::LineLabelTemplate);
        c_.LBDeck[i] =
            CloneLabel(&window_, c_.LBDeck[0], ArrayName("LBDeck", i), layout::LookLabelTemplate);
        c_.aiCard[i] = MakeImage(&window_, ArrayName("aiCard", i), layout::HandPictureTemplate);
        c_.aiPlay[i] = MakeImage(&window_, ArrayName("aiPlay", i), layout::LinePictureTemplate);
        c_.aiDeck[i] = MakeImage(&window_, ArrayName("aiDeck", i), layout::LookPictureTemplate);
    }
}

void TableView::CreateStore() {
    for (int i = 1; i <= KindCount; ++i) {
        c_.aiRes[i] = MakeImage(&window_, ArrayName("aiRes", i), layout::PictureStore);
    }
}

void TableView::LayOutEmblems() {
    int col = 0;
    int row = 0;
    for (int i = 1; i <= GoalsInAll; ++i) {
        QLabel* emblem = new QLabel(&window_);
        emblem->setObjectName(ArrayName("Iclan", i));
        emblem->hide();
        // The column step uses the template's width, not the picture's.
        emblem->move(layout::EmblemPlace(col, row));
        const QPixmap cell = EmblemCell(col);
        emblem->setPixmap(cell);
        // An image takes the size of its picture; without the strip, the size its cells have.
        emblem->resize(cell.isNull() ? layout::EmblemCell : LogicalSize(cell));
        c_.Iclan[i] = emblem;
        if (++row == GoalsPerClan) {
            row = 0;
            ++col;
        }
    }
}

void TableView::FindRowWidgets() {
    // One pass over the window's children, rather than a search of them for every control.
    QHash<QString, QWidget*> byName;
    for (QObject* child : window_.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // The first of a name, as a search of the children would find it.
        if (widget != nullptr && !byName.contains(widget->objectName())) {
            byName.insert(widget->objectName(), widget);
        }
    }
    for (RowControl& control : RowControls()) {
        QWidget* widget = byName.value(control.name);
        c_.rows.push_back({std::move(control), widget});
    }
}

}  // namespace taviro
