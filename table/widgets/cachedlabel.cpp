#include "widgets/cachedlabel.h"

#include "widgets/crest.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <deque>
#include <memory>

namespace taviro {

// Everything a plain-text label's pixels depend on, and the surface they are copied to: the
// pixels are made in that surface's format and scale, so that the text is blended exactly as it
// would be there.
struct CachedLabel::Look {
    QString text;
    QSize size;
    qreal ratio = 0;
    QImage::Format format = QImage::Format_Invalid;
    QString font;
    QPalette palette;
    bool enabled = false;
    bool active = false;
    int frameStyle = 0;
    int lineWidth = 0;
    int midLineWidth = 0;
    Qt::Alignment alignment;
    int margin = 0;
    int indent = 0;
    bool wordWrap = false;
    QMargins contents;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    const QStyle* style = nullptr;
    int16_t crest = 0;
    bool operator==(const Look&) const = default;
};

namespace {

struct KeptLook {
    CachedLabel::Look look;
    QImage pixels;
};

// Enough for every caption of every clan in a card's size, twice over at 1x.
constexpr qsizetype kKeptBytes = qsizetype{8} << 20;

// Most recently painted first.
std::deque<KeptLook>& KeptLooks() {
    static std::deque<KeptLook> looks;
    return looks;
}

std::unique_ptr<QLabel>& StandIn() {
    static std::unique_ptr<QLabel> standIn;
    return standIn;
}

}  // namespace

void CachedLabel::ForgetKeptLooks() {
    KeptLooks().clear();
    StandIn().reset();
}

bool CachedLabel::Keepable() const {
    return autoFillBackground() && palette().brush(backgroundRole()).isOpaque() &&
           pixmap().isNull() && movie() == nullptr && styleSheet().isEmpty() &&
           (textFormat() == Qt::PlainText ||
            (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text())));
}

CachedLabel::Look CachedLabel::LookOf(const CachedLabel& label, const QPaintDevice& surface) {
    return Look{label.text(),
                label.size(),
                surface.devicePixelRatioF(),
                static_cast<const QImage&>(surface).format(),
                label.font().key(),
                label.palette(),
                label.isEnabled(),
                label.isActiveWindow(),
                label.frameStyle(),
                label.lineWidth(),
                label.midLineWidth(),
                label.alignment(),
                label.margin(),
                label.indent(),
                label.wordWrap(),
                label.contentsMargins(),
                label.layoutDirection(),
                label.style(),
                label.Crest()};
}

void CachedLabel::SetCrest(int16_t clan) {
    if (!HasCrest(clan)) {
        clan = 0;
    }
    if (crest_ != clan) {
        crest_ = clan;
        update();
    }
}

void CachedLabel::PaintCrestBesideCaption(QPainter& painter) const {
    if (crest_ == 0) {
        return;
    }
    // On the caption's line, just left of the text, which stays centred: the longest kind name
    // leaves room for it there, and none on the right.
    const QFontMetricsF metrics(font());
    const QRectF line = contentsRect();
    const double radius = metrics.height() * 0.46;
    const double y = line.top() + metrics.height() / 2.0;
    const double reach = metrics.horizontalAdvance(text()) / 2.0 + radius + 3.0;
    const double x = std::max(line.center().x() - reach, line.left() + radius + 1.0);
    PaintCrest(painter, QPointF(x, y), radius, crest_);
}

void CachedLabel::paintEvent(QPaintEvent* event) {
    if (!Keepable()) {
        QLabel::paintEvent(event);
        QPainter painter(this);
        PaintCrestBesideCaption(painter);
        return;
    }
    // Kept pixels serve paints on the window's surface, in its format; a paint into a picture
    // (grab(), render()) is left to QLabel.
    QPainter painter(this);
    const QPaintDevice* surface =
        painter.paintEngine() != nullptr ? painter.paintEngine()->paintDevice() : nullptr;
    QBackingStore* store = backingStore();
    if (surface == nullptr || surface->devType() != QInternal::Image || store == nullptr ||
        surface != store->paintDevice()) {
        painter.end();  // a widget takes one painter at a time
        QLabel::paintEvent(event);
        QPainter over(this);
        PaintCrestBesideCaption(over);
        return;
    }
    const Look now = LookOf(*this, *surface);
    std::deque<KeptLook>& looks = KeptLooks();
    const auto found = std::find_if(looks.begin(), looks.end(),
                                    [&now](const KeptLook& kept) { return kept.look == now; });
    if (found == looks.end()) {
        KeepLook(now);
    } else if (found != looks.begin()) {
        std::rotate(looks.begin(), found, found + 1);
    }
    painter.drawImage(0, 0, looks.front().pixels);
}

void CachedLabel::KeepLook(const Look& look) {
    // Qt paints a whole window with one painter, passed from widget to widget; a label rendered
    // in the middle of that would draw elsewhere. A hidden stand-in made to look the same is
    // rendered instead.
    std::unique_ptr<QLabel>& standIn = StandIn();
    if (standIn == nullptr) {
        standIn = std::make_unique<QLabel>();
        // Named, a label raises no name change for a screen reader as its caption changes: the
        // stand-in is never seen, and must not be heard either.
        standIn->setAccessibleName(QStringLiteral("-"));
        qAddPostRoutine(&CachedLabel::ForgetKeptLooks);
    }
    QLabel& twin = *standIn;
    twin.setText(text());
    twin.setFont(font());
    // The stand-in paints as a label in an active window; it is given the colours of the
    // label's own state in both states.
    QPalette colours = palette();
    const QPalette::ColorGroup own = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        colours.setBrush(QPalette::Active, r, palette().brush(own, r));
        colours.setBrush(QPalette::Inactive, r, palette().brush(own, r));
    }
    twin.setPalette(colours);
    twin.setBackgroundRole(backgroundRole());
    twin.setForegroundRole(foregroundRole());
    twin.setAutoFillBackground(true);
    twin.setEnabled(isEnabled());
    twin.setFrameStyle(frameStyle());
    twin.setLineWidth(lineWidth());
    twin.setMidLineWidth(midLineWidth());
    twin.setAlignment(alignment());
    twin.setMargin(margin());
    twin.setIndent(indent());
    twin.setWordWrap(wordWrap());
    twin.setContentsMargins(contentsMargins());
    twin.setLayoutDirection(layoutDirection());
    twin.setStyle(style());
    twin.resize(size());

    QImage pixels((QSizeF(look.size) * look.ratio).toSize(), look.format);
    pixels.setDevicePixelRatio(look.ratio);
    twin.render(&pixels, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    {
        QPainter crests(&pixels);
        PaintCrestBesideCaption(crests);
    }

    std::deque<KeptLook>& looks = KeptLooks();
    looks.push_front({look, std::move(pixels)});
    qsizetype bytes = 0;
    for (auto kept = looks.begin(); kept != looks.end(); ++kept) {
        bytes += kept->pixels.sizeInBytes();
        if (bytes > kKeptBytes && kept != looks.begin()) {
            looks.erase(kept, looks.end());
            break;
        }
    }
}

}  // namespace taviro
