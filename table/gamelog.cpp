// DebugTxt: the game log in the box Text1. Each Log call adds ">" + text + CR LF after whatever
// the box holds (the player may have typed into it) and keeps the newest line in view.
#include "form1.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace taviro {

void Form1::DebugTxt(const QString& text) {
    // Appending at the end lays out the new line only: the hundredth line costs what the first
    // did, where rewriting the whole text would grow with the log.
    QTextCursor caret(Text1->document());
    caret.movePosition(QTextCursor::End);
    caret.insertText(QStringLiteral(">") + text + QStringLiteral("\r\n"));
    // Caret after the final line break, nothing selected, the caret's line in view. The box's own
    // caret, when it stood at the end, has moved along with the insertion; handing it over again
    // would only recompute the old and new selection areas for nothing.
    const QTextCursor current = Text1->textCursor();
    if (current.hasSelection() || current.position() != caret.position()) {
        Text1->setTextCursor(caret);
    }
    Text1->ensureCursorVisible();
}

}  // namespace taviro
