// A label that paints from kept pixels. QLabel lays its text out and shapes it again on every
// paint, and the table repaints its card labels after every click; a label with a background of
// its own looks the same whatever lies under it, so the pixels of each look (caption, font,
// colours, frame, size) are kept, shared by every such label, and copied until something the
// label shows changes. Labels that show a picture, rich text or the table through themselves
// paint as QLabel does.
#pragma once

#include <QLabel>

#include <cstdint>

namespace taviro {

class CachedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Shows the crest of clan (1..4) beside the caption; any other clan shows none.
    void SetCrest(int16_t clan);
    int16_t Crest() const { return crest_; }

    // Forgets every kept look (they are made again as labels paint); run as the application
    // ends.
    static void ForgetKeptLooks();

protected:
    void paintEvent(QPaintEvent* event) override;

public:
    // What the pixels of a label depend on (defined with the kept pixels).
    struct Look;

private:
    static Look LookOf(const CachedLabel& label, const QPaintDevice& surface);
    bool Keepable() const;
    // Renders the label, which looks as `look` says, into pixels kept first for that look.
    void KeepLook(const Look& look);
    // Draws the crest beside the caption, over what the label itself painted.
    void PaintCrestBesideCaption(QPainter& painter) const;

    int16_t crest_ = 0;
};

}  // namespace taviro
