#pragma once

#include <QColor>
#include <QString>

#include <array>

// The card kinds as the table shows them. The renderer is a tool of its own and does not link
// the engine; tests/art checks the file names against the engine's catalogue.
struct KindArt {
    const char* file;  // picture file in img/, and its scene in art/cards/ with .svg
    QString name;      // the caption of the card's label
    int clan;          // label colour for the sheets (0: one of the four clans)
};

inline const std::array<KindArt, 10> Kinds = {{
    {"soldier", QStringLiteral("Солдат"), 0},
    {"cavalery", QStringLiteral("Кавалерия"), 0},
    {"leader", QStringLiteral("Лидер"), 0},
    {"ninja", QStringLiteral("Ниндзя"), 0},
    {"samurai", QStringLiteral("Самурай"), 0},
    {"fleet", QStringLiteral("Флот"), 5},
    {"envoy", QStringLiteral("Посланник"), 6},
    {"raid", QStringLiteral("Рейд"), 7},
    {"ronin", QStringLiteral("Ронин"), 7},
    {"assasin", QStringLiteral("Ассасин"), 7},
}};

// Label colours of clans 1..7 (index 0 unused).
inline const std::array<QColor, 8> LabelColours = {
    QColor(0, 0, 0),       QColor(255, 128, 128), QColor(137, 177, 243), QColor(128, 255, 128),
    QColor(255, 128, 255), QColor(129, 156, 149), QColor(255, 128, 0),   QColor(192, 192, 192),
};
