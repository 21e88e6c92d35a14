// A label that paints from kept pixels. QLabel lays its text out and shapes it again on every
// paint, and the table repaints its card labels after every click; a label with a background of
// its own looks the same whatever lies under it, so the pixels of each look (caption, font,
// colours, frame, size) are kept, shared by every such label, and copied until something the
// label shows changes. Labels that show a picture, rich text or the table through themselves
// paint as QLabel does.
#pragma once

#include <QLabel>

namespace taviro {

class CachedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Forgets every kept look (they are made again as labels paint); run as the application
    // ends.
    static void ForgetKeptLooks();

protected:
    void paintEvent(QPaintEvent* event) override;

public:
    // What the pixels of a label depend on (defined with the kept pixels).
    struct Look;

private:
    static Look LookOf(const QLabel& label, const QPaintDevice& surface);
    bool Keepable() const;
    // Renders the label, which looks as `look` says, into pixels kept first for that look.
    void KeepLook(const Look& look);
};

}  // namespace taviro
