// What the table says to a screen reader without moving the focus: a small notification that is
// shown anew with each message. A screen reader speaks a notification as it appears; the changed
// name or description of a control that has no focus it passes over. Of two messages in a row
// only the last may be heard, so a caller joins what one action caused into one message.
#pragma once

#include <QString>
#include <QWidget>

namespace taviro {

class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* window);

    // Shows the message as a new notification; an empty message says nothing.
    void Announce(const QString& message);
    // The last message announced.
    const QString& Message() const { return message_; }

private:
    QString message_;
};

}  // namespace taviro
