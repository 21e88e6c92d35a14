// How a card of the table meets a screen reader. A card the player can press (the hand, the
// look-ahead, the deck) is a button and a card of the line is a picture: unlike a label, either
// carries its rule text as a description, which a screen reader speaks after the name and in its
// Where Am I, unless its user turned descriptions off.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace taviro {

// An accessibility factory: the face of a card label, or null for anything else.
QAccessibleInterface* CardAccessibleFactory(const QString& className, QObject* object);

}  // namespace taviro
