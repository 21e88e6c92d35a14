// The game log in the box Text1: lines added after whatever the box holds (the player may have
// typed into it), the newest in view.
#include "window/table_view.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace taviro {

namespace {

// Lines at the end of the log whose shaped glyphs are kept: more than the box shows.
constexpr int kLinesKeptShaped = 48;

// The box lays out and shapes a line when it is added, and drops the glyphs again; every paint
// after a new line (the box repaints all it shows) would shape every line in view once more.
// The newest lines keep their glyphs instead; a line further back gives them up and is laid out
// again should the player scroll back to it.
void KeepNewestLinesShaped(QTextDocument* document) {
    QTextBlock block = document->lastBlock();
    for (int n = 0; n < kLinesKeptShaped && block.isValid(); ++n, block = block.previous()) {
        block.layout()->setCacheEnabled(true);
    }
    for (; block.isValid() && block.layout()->cacheEnabled(); block = block.previous()) {
        block.layout()->setCacheEnabled(false);
        block.layout()->clearLayout();
    }
}

}  // namespace

void TableView::AppendToLog(const QString& lines) {
    // Appending at the end lays out the new lines only: the hundredth line costs what the first
    // did, where rewriting the whole text would grow with the log.
    QTextDocument* document = c_.Text1->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    QTextCursor caret(document);
    caret.movePosition(QTextCursor::End);
    const int start = caret.position();
    {
        // The box's layout asks for everything in view to be repainted after any change, though
        // an append changes only the lines from the last one on; the box is told below.
        const QSignalBlocker quiet(layout);
        caret.insertText(lines);
    }
    KeepNewestLinesShaped(document);
    emit layout->documentSizeChanged(layout->documentSize());  // the box's scroll range
    // Caret after the final line break, nothing selected, the caret's line in view. The box's own
    // caret, when it stood at the end, has moved along with the insertion; handing it over again
    // would only recompute the old and new selection areas for nothing.
    const QTextCursor current = c_.Text1->textCursor();
    if (current.hasSelection() || current.position() != caret.position()) {
        c_.Text1->setTextCursor(caret);
    }
    // Scrolling moves the lines already painted; only the changed lines are painted afresh.
    c_.Text1->ensureCursorVisible();
    QWidget* view = c_.Text1->viewport();
    // From the start of the block written into: a word carried on from typed text can wrap it
    // from an earlier line on.
    QTextCursor firstChanged(document->findBlock(start));
    const int top = c_.Text1->cursorRect(firstChanged).top();
    view->update(QRect(0, top, view->width(), view->height() - top));
}

}  // namespace taviro
