// The text of the rules as a screen reader reads a document: read-only, with a caret the arrow
// keys move line by line (Shift selects), headings that are heading blocks, and nothing in the
// text but text. H and Shift+H move between the headings (Р and Shift+Р in the Russian layout),
// which a screen reader is told of as headings: Orca's own heading keys work in web pages only.
// Each card's picture is painted beside its paragraph, in the paragraph's margin: inside the text
// it would stand as a character that a screen reader cannot say.
#pragma once

#include "game.h"

#include <QImage>
#include <QString>
#include <QTextEdit>

#include <array>
#include <vector>

namespace taviro {

class RulesPage : public QTextEdit {
    Q_OBJECT
public:
    // The left margin of a card's paragraph, where its picture stands; the kinds' paragraphs are
    // the ones with this margin, in kind order.
    static constexpr int kPictureMargin = 64;

    // Pictures are read from imageFolder, one a kind, as the table reads them.
    RulesPage(QWidget* parent, const QString& imageFolder);

    // Shows the page (HTML) and lays the pictures out beside their paragraphs.
    void SetPage(const QString& html);

    // The page's headings, in order.
    std::vector<QTextBlock> Headings() const;
    // The heading the caret was last moved to by H or Shift+H, or -1 once it moved otherwise.
    int CurrentHeading() const { return currentHeading_; }
    // Moves the caret to the start of the next heading after it (step 1) or the one before
    // (step -1), and tells a screen reader; false at the page's first or last heading.
    bool MoveToHeading(int step);

signals:
    // The caret reached heading index (of Headings()) by MoveToHeading.
    void HeadingReached(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The paragraph of each kind, found by its margin, in kind order.
    std::vector<QTextBlock> CardParagraphs() const;
    // Gives a card's paragraph the height of its picture where its text is shorter.
    void FitParagraphsToPictures();

    std::array<QImage, KindCount + 1> pictures_{};
    int currentHeading_ = -1;
};

}  // namespace taviro
