#include "window/rulespage.h"

#include "window/card_texts.h"
#include "window/key_registry.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <vector>

namespace taviro {

namespace {

constexpr int kPictureWidth = 44;  // logical pixels; the height follows the picture
constexpr int kPictureGap = 8;     // below a picture, before the next paragraph

// The kind's card picture at the width, in the screen's device pixels.
QImage CardPicture(const QString& folder, int16_t kind, qreal ratio) {
    QImageReader reader(folder + QLatin1Char('/') +
                        FromEngine(KindImages[static_cast<size_t>(kind)]));
    QImage picture = reader.read();
    if (picture.isNull()) {
        return {};
    }
    picture =
        picture.scaledToWidth(static_cast<int>(kPictureWidth * ratio), Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

}  // namespace

RulesPage::RulesPage(QWidget* parent, const QString& imageFolder) : QTextEdit(parent) {
    // Read-only text with a caret the keys move, which a screen reader reads as a document (a
    // text browser it takes for a label).
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    document()->setUndoRedoEnabled(false);
    const qreal ratio = devicePixelRatioF();
    for (int16_t kind = 1; kind <= KindCount; ++kind) {
        pictures_[static_cast<size_t>(kind)] = CardPicture(imageFolder, kind, ratio);
    }
}

void RulesPage::SetPage(const QString& html) {
    setHtml(html);
    FitParagraphsToPictures();
}

std::vector<QTextBlock> RulesPage::CardParagraphs() const {
    std::vector<QTextBlock> paragraphs;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().leftMargin() == kPictureMargin &&
            paragraphs.size() < static_cast<size_t>(KindCount)) {
            paragraphs.push_back(block);
        }
    }
    return paragraphs;
}

void RulesPage::FitParagraphsToPictures() {
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const std::vector<QTextBlock> paragraphs = CardParagraphs();
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        const QTextBlock& block = paragraphs[i];
        layout->blockBoundingRect(block);  // lays the paragraph out, once the page has a width
        const double lines = block.layout()->boundingRect().height();
        if (lines <= 0) {
            continue;  // not laid out yet: the first resize comes back here
        }
        QTextBlockFormat format = block.blockFormat();
        const double wanted = std::max<double>(
            kPictureGap, pictures_[i + 1].deviceIndependentSize().height() + kPictureGap - lines);
        if (format.bottomMargin() != wanted) {
            format.setBottomMargin(wanted);
            QTextCursor(block).setBlockFormat(format);
        }
    }
}

std::vector<QTextBlock> RulesPage::Headings() const {
    std::vector<QTextBlock> headings;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() > 0) headings.push_back(block);
    }
    return headings;
}

bool RulesPage::MoveToHeading(int step) {
    const std::vector<QTextBlock> headings = Headings();
    const int here = textCursor().block().position();
    // The first heading after the caret's paragraph going forward, the last before it going back.
    int found = -1;
    for (int i = 0; i < static_cast<int>(headings.size()); ++i) {
        const int at = headings[static_cast<size_t>(i)].position();
        if (step > 0 && at > here) {
            found = i;
            break;
        }
        if (step < 0 && at < here) found = i;
    }
    if (found < 0) return false;
    setTextCursor(QTextCursor(headings[static_cast<size_t>(found)]));
    ensureCursorVisible();
    currentHeading_ = found;
    emit HeadingReached(found);
    return true;
}

void RulesPage::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    // H, or the key that gives Р in the Russian layout, which Qt reports as that letter.
    const bool headingKey = KeyDoesIt(KeyDoes::Headings, event->key());
    if (headingKey && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        MoveToHeading(modifiers == Qt::ShiftModifier ? -1 : 1);
        event->accept();
        return;
    }
    const bool onHeading = currentHeading_ >= 0;
    currentHeading_ = -1;
    QTextEdit::keyPressEvent(event);
    // Leaving a heading, a screen reader's focus comes back to the text, where it reads the line
    // the caret is on (its caret moves are heard only from the object it has in focus).
    if (onHeading && QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void RulesPage::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    FitParagraphsToPictures();  // a new width wraps the paragraphs anew
}

void RulesPage::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const std::vector<QTextBlock> paragraphs = CardParagraphs();
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        // The layout stands at the document's margin; its lines start after the paragraph's.
        const QTextLayout* text = paragraphs[i].layout();
        if (text->lineCount() == 0) continue;
        painter.drawImage(text->position() + QPointF(kPictureGap, text->lineAt(0).y()),
                          pictures_[i + 1]);
    }
}

}  // namespace taviro
