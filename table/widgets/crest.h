// The crests of the four clans, the signs on their banners, drawn as shapes rather than copied
// from the banner strip: a card's label shows its clan's crest beside its caption, so that the
// clans are told apart without their colours, as sharp on a 2x screen as on a 1x one.
#pragma once

#include <QPointF>

#include <cstdint>

class QPainter;

namespace taviro {

// Whether clan has a crest: the four rival clans do; the allies, the envoys and the events not.
bool HasCrest(int16_t clan);
// Paints the crest of clan 1..4 on its light disc of the given radius around centre; nothing for
// any other clan.
void PaintCrest(QPainter& painter, QPointF centre, double radius, int16_t clan);

}  // namespace taviro
