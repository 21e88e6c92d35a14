// Each clan's cards carry the crest of its banners beside their caption: the cards of any two
// clans differ by a shape, in greyscale and under a simulated deuteranopia, and the crest is
// painted at the screen's resolution rather than enlarged.
#include "widgets/crest.h"
#include "table_driver.h"
#include "widgets/cachedlabel.h"

#include <QBackingStore>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace taviro::testing {
namespace {

using Vision = std::function<QRgb(QRgb)>;

QRgb Normal(QRgb c) { return c; }

// Deuteranopia at full severity (Machado, Oliveira and Fernandes 2009), on sRGB values as a
// simulator applies it.
QRgb Deuteranope(QRgb c) {
    const double r = qRed(c), g = qGreen(c), b = qBlue(c);
    const auto clamp = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
    };
    return qRgb(clamp(0.367322 * r + 0.860646 * g - 0.227968 * b),
                clamp(0.280085 * r + 0.672501 * g + 0.047413 * b),
                clamp(-0.011820 * r + 0.042940 * g + 0.968881 * b));
}

int Grey(QRgb c) { return qGray(c); }

// The top of a card label of the clan, as the table dresses it, rendered at the ratio.
QFont CaptionFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

QImage LabelTop(int16_t clan, qreal ratio, int16_t kind = Soldier,
                const QFont& font = CaptionFont()) {
    CachedLabel label;
    label.setText(QString::fromUtf8(KindNames[static_cast<size_t>(kind)].data()));
    label.setFont(font);
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.setAutoFillBackground(true);
    QPalette palette = label.palette();
    const uint32_t bgr = ClanColors[static_cast<size_t>(clan)];
    palette.setColor(QPalette::Window,
                     QColor(static_cast<int>(bgr & 0xFF), static_cast<int>(bgr >> 8 & 0xFF),
                            static_cast<int>(bgr >> 16 & 0xFF)));
    label.setPalette(palette);
    label.setFrameStyle(QFrame::Box | QFrame::Plain);
    label.setIndent(0);
    label.resize(120, 180);
    label.SetCrest(clan);
    QImage image((QSizeF(120, 20) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    label.render(&image);
    image.setDevicePixelRatio(1.0);
    return image;
}

// Where the crest lies on a label's top: the pixels left of the centred caption that differ from
// the label's ground, in device pixels; empty for a label without one.
QRect CrestBox(const QImage& top) {
    const int ratio = top.width() / 120;
    const QRgb ground = top.pixel(110 * ratio, 10 * ratio);  // right of every caption
    QRect box;
    for (int y = ratio; y < top.height(); ++y) {
        for (int x = ratio; x < 32 * ratio; ++x) {
            if (std::abs(Grey(top.pixel(x, y)) - Grey(ground)) > 40) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// How far two crests differ in grey as a viewer sees them: the sum over the disc of the grey
// differences, in whole pixels of black against white; the discs laid on each other.
double Difference(const QImage& a, QRect boxA, const QImage& b, QRect boxB, const Vision& vision) {
    const double radius = std::min(boxA.width(), boxB.width()) / 2.0 - 1.0;
    double sum = 0;
    for (int y = 0; y < std::min(boxA.height(), boxB.height()); ++y) {
        for (int x = 0; x < std::min(boxA.width(), boxB.width()); ++x) {
            if (std::hypot(x + 0.5 - boxA.width() / 2.0, y + 0.5 - boxA.height() / 2.0) > radius) {
                continue;
            }
            sum += std::abs(Grey(vision(a.pixel(boxA.topLeft() + QPoint(x, y)))) -
                            Grey(vision(b.pixel(boxB.topLeft() + QPoint(x, y))))) /
                   255.0;
        }
    }
    return sum;
}

TEST(CardCrest, TheCardsOfAnyTwoClansDifferByTheirCrestInGreyAndToADeuteranope) {
    std::array<QImage, ClanCount + 1> tops;
    std::array<QRect, ClanCount + 1> boxes;
    for (int16_t clan = 1; clan <= ClanCount; ++clan) {
        tops[clan] = LabelTop(clan, 1.0);
        boxes[clan] = CrestBox(tops[clan]);
        SCOPED_TRACE(clan);
        // About a caption's height across, left of the centred caption.
        EXPECT_GE(boxes[clan].width(), 12);
        EXPECT_LE(boxes[clan].width(), 18);
        EXPECT_NEAR(boxes[clan].height(), boxes[clan].width(), 1);
    }
    for (const auto& [name, vision] :
         {std::pair<const char*, Vision>{"grey", Normal},
          std::pair<const char*, Vision>{"deuteranopia", Deuteranope}}) {
        for (int16_t a = 1; a <= ClanCount; ++a) {
            for (int16_t b = static_cast<int16_t>(a + 1); b <= ClanCount; ++b) {
                EXPECT_GE(Difference(tops[a], boxes[a], tops[b], boxes[b], vision), 15.0)
                    << name << ": clans " << a << " and " << b;
            }
        }
    }
    // The allies, the envoys and the events have no clan and no crest.
    for (const int16_t clan : {int16_t{5}, int16_t{6}, int16_t{7}}) {
        EXPECT_TRUE(CrestBox(LabelTop(clan, 1.0)).isEmpty()) << clan;
    }
}

TEST(CardCrest, AtTwiceTheResolutionTheCrestIsDrawnAnewNotEnlarged) {
    for (int16_t clan = 1; clan <= ClanCount; ++clan) {
        SCOPED_TRACE(clan);
        const QImage sharp = LabelTop(clan, 2.0);
        const QRect box = CrestBox(sharp);
        const QRect single = CrestBox(LabelTop(clan, 1.0));
        EXPECT_NEAR(box.width(), 2 * single.width(), 2);
        // An enlarged picture repeats each pixel in a 2 x 2 block; drawn anew, edges fall within
        // blocks.
        int mixedBlocks = 0;
        for (int y = box.top() & ~1; y + 1 <= box.bottom(); y += 2) {
            for (int x = box.left() & ~1; x + 1 <= box.right(); x += 2) {
                const QRgb c = sharp.pixel(x, y);
                mixedBlocks += sharp.pixel(x + 1, y) != c || sharp.pixel(x, y + 1) != c ||
                               sharp.pixel(x + 1, y + 1) != c;
            }
        }
        EXPECT_GT(mixedBlocks, 20);
    }
}

// On the table, where labels paint from kept pixels, each hand card shows its clan's crest.
TEST(CardCrest, TheTablesCardsShowTheCrestOfTheirClan) {
    TableDriver t(3);
    t.Form().repaint();
    const auto* surface = static_cast<const QImage*>(t.Form().backingStore()->paintDevice());
    for (int16_t k = 1; k <= HandSize; ++k) {
        QWidget* label = t.Find("LBCard", k);
        const QImage top = surface->copy(QRect(label->pos(), QSize(120, 20)));
        const Card& card = t.State().Cards[static_cast<size_t>(HandSlots(t.State(), k))];
        // The kept pixels show what the label paints by itself, crest and all.
        EXPECT_EQ(top.convertToFormat(QImage::Format_RGB32),
                  LabelTop(card.Clan, 1.0, card.Kind, label->font()))
            << "slot " << k;
        if (card.Clan <= ClanCount) {
            EXPECT_FALSE(CrestBox(top).isEmpty()) << "slot " << k;
        }
    }
}

// The crest drawn at the banners' size matches the crest on that clan's banner better than any
// other clan's.
TEST(CardCrest, TheSignsAreTheBannersOwn) {
    TableDriver t(1);  // the banners come from the table's own art
    for (int16_t clan = 1; clan <= ClanCount; ++clan) {
        SCOPED_TRACE(clan);
        auto* emblem = t.Find<QLabel>("Iclan", 3 * clan - 2);
        ASSERT_NE(emblem, nullptr);
        QImage banner = emblem->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        banner.setDevicePixelRatio(1.0);
        ASSERT_FALSE(banner.isNull());
        // The crest's disc on the banner: radius 9.5 around (39, 15.5).
        const QRect box(29, 6, 21, 21);
        std::array<double, ClanCount + 1> difference{};
        for (int16_t drawn = 1; drawn <= ClanCount; ++drawn) {
            QImage crest(banner.size(), QImage::Format_RGB32);
            crest.fill(Qt::white);
            QPainter painter(&crest);
            PaintCrest(painter, QPointF(39, 15.5), 9.5, drawn);
            painter.end();
            difference[drawn] = Difference(banner, box, crest, box, Normal);
        }
        for (int16_t other = 1; other <= ClanCount; ++other) {
            if (other != clan) {
                EXPECT_LT(2 * difference[clan], difference[other]) << other;
            }
        }
    }
}

}  // namespace
}  // namespace taviro::testing
