#pragma once

#include "game.h"

#include <QImage>

#include <array>

// Pictures for looking at the art as a player sees it; written to the build folder, never
// shipped.
using CardPictures = std::array<QImage, taviro::KindCount>;

// The ten cards on their labels at real size: the five clan kinds once per clan, then the five
// neutral and event kinds.
QImage cardsOnLabels(const CardPictures& cards);
// Every card on every one of the seven label colours.
QImage cardsOnAllColours(const CardPictures& cards);
// Each pixel doubled, to judge the real pixels.
QImage doubled(const QImage& image);
// The visible table: the art with banners, cards, deck, buttons and texts where the window puts
// them.
QImage tableMock(const QImage& table, const QImage& cardBack, const QImage& clans,
                 const CardPictures& cards);
