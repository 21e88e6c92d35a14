#pragma once

#include "game.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstddef>
#include <string_view>

// The card kinds as the table shows them, read from the engine's kind table (constants in its
// header: the renderer links nothing of the game). Element 0 is kind 1.
struct KindArt {
    QString file;  // picture file in img/ without ".png", and its scene in art/cards/ with .svg
    QString name;  // the caption of the card's label
    int clan;      // label colour for the sheets (0: one of the four clans)
};

inline QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline const std::array<KindArt, taviro::KindCount> Kinds = [] {
    std::array<KindArt, taviro::KindCount> kinds;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const taviro::KindRules& rules = taviro::KindTable[i + 1];
        kinds[i] = {FromView(rules.Image.substr(0, rules.Image.rfind('.'))), FromView(rules.Name),
                    rules.Clan};
    }
    return kinds;
}();

// Label colours of clans 1..7 (index 0 unused), from the engine's 0x00BBGGRR values.
inline const std::array<QColor, taviro::ClanColors.size()> LabelColours = [] {
    std::array<QColor, taviro::ClanColors.size()> colours;
    for (std::size_t clan = 0; clan < colours.size(); ++clan) {
        const uint32_t bgr = taviro::ClanColors[clan];
        colours[clan] = QColor(static_cast<int>(bgr & 0xFF), static_cast<int>(bgr >> 8 & 0xFF),
                               static_cast<int>(bgr >> 16 & 0xFF));
    }
    return colours;
}();
