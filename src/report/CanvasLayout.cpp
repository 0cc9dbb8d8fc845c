/*
 * Lays a template's bands out down a designer canvas and converts between millimetres within a
 * band and screen pixels. lay() must run before any other method, because it fills the per-band
 * caption tops, area tops and heights that the rest read. The hit tests walk bands and objects
 * from last to first, so the item drawn last wins.
 */
#include "report/CanvasLayout.h"

#include <algorithm>
#include <cmath>

namespace gz::report {

void CanvasLayout::lay(const Template& t, double scale, int draggedBand, double draggedHeight) {
    scale_ = scale;
    const int n = static_cast<int>(t.bands.size());
    captionTop_.assign(static_cast<std::size_t>(n), 0);
    areaTop_.assign(static_cast<std::size_t>(n), 0);
    areaHeight_.assign(static_cast<std::size_t>(n), 0);
    sheetLeft_ = kPad;
    sheetWidth_ = qRound(t.page.pageWidth() * scale_);
    areaLeft_ = sheetLeft_ + qRound(t.page.left * scale_);
    areaWidth_ = qRound((t.page.pageWidth() - t.page.left - t.page.right) * scale_);
    int y = kPad + qRound(t.page.top * scale_);
    for (int i = 0; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // While a band edge is dragged, that band takes draggedHeight instead of its stored
        // height, so the canvas follows the drag before the template changes.
        const double h = i == draggedBand ? draggedHeight : t.bands[k].height;
        captionTop_[k] = y;
        y += kCaption;
        areaTop_[k] = y;
        areaHeight_[k] = qRound(h * scale_);
        // Each band takes a caption strip, its area and a one-pixel step. Example: at scale 4 with
        // a 10 mm top margin and bands of 20 and 30 mm, band 0's caption starts at kPad+40 with an
        // 80 px area, and band 1's caption starts at kPad+40+kCaption+81.
        y += areaHeight_[k] + 1;
    }
    y += qRound(t.page.bottom * scale_);
    totalHeight_ = y + kPad;
}

QPoint CanvasLayout::toScreen(int band, QPointF mm) const {
    return QPoint(areaLeft_ + qRound(mm.x() * scale_), areaTop(band) + qRound(mm.y() * scale_));
}

QPointF CanvasLayout::toMm(int band, QPoint px) const {
    // toMm divides without rounding, so a round trip through toScreen can move by less than one
    // pixel's worth of millimetres.
    return QPointF((px.x() - areaLeft_) / scale_, (px.y() - areaTop(band)) / scale_);
}

QRectF CanvasLayout::screenRect(int band, const QRectF& mm) const {
    return QRectF(areaLeft_ + mm.x() * scale_, areaTop(band) + mm.y() * scale_, mm.width() * scale_,
                  mm.height() * scale_);
}

int CanvasLayout::bandAt(int y) const {
    for (int i = bandCount() - 1; i >= 0; --i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // Both the caption and the area count, bottom pixel included. A y above the first caption
        // or below the last area gives -1.
        if (y >= captionTop_[k] && y <= areaTop_[k] + areaHeight_[k]) return i;
    }
    return -1;
}

int CanvasLayout::bandEdgeAt(QPoint p) const {
    // Only an x within the sheet width counts. The grip reaches kEdgeGrip pixels above and below
    // an area's bottom, and the last band wins when grips overlap.
    if (p.x() < sheetLeft_ || p.x() > sheetLeft_ + sheetWidth_) return -1;
    for (int i = bandCount() - 1; i >= 0; --i) {
        const int edge = areaTop_[static_cast<std::size_t>(i)] + areaHeight_[static_cast<std::size_t>(i)];
        if (std::abs(p.y() - edge) <= kEdgeGrip) return i;
    }
    return -1;
}

ObjectRef CanvasLayout::objectAt(const Template& t, QPoint p) const {
    for (int b = static_cast<int>(t.bands.size()) - 1; b >= 0; --b) {
        const auto& objs = t.bands[static_cast<std::size_t>(b)].objects;
        for (int i = static_cast<int>(objs.size()) - 1; i >= 0; --i) {
            const ReportObject& o = objs[static_cast<std::size_t>(i)];
            if (o.kind == ObjectKind::Line) {
                const QPointF a = screenRect(b, QRectF(o.x, o.y, 0, 0)).topLeft();
                const QPointF c = screenRect(b, QRectF(o.x2, o.y2, 0, 0)).topLeft();
                const QPointF d = c - a;
                const double len2 = QPointF::dotProduct(d, d);
                // u projects the point onto the segment, clamped to its ends; a zero-length line
                // measures to its start. A hit is within 4 pixels of the nearest point.
                const double u =
                    len2 > 0 ? std::clamp(QPointF::dotProduct(QPointF(p) - a, d) / len2, 0.0, 1.0) : 0.0;
                const QPointF near = a + u * d;
                if (std::hypot(p.x() - near.x(), p.y() - near.y()) <= 4) return {b, i};
            } else {
                QRectF r = screenRect(b, DesignDocument::objectRect(o));
                // Other objects are hit inside their screen rectangle grown by 2 pixels on each
                // side.
                if (r.adjusted(-2, -2, 2, 2).contains(p)) return {b, i};
            }
        }
    }
    return {};
}

namespace {
QRect handleAround(QPointF c) {
    const int k = CanvasLayout::kHandle;
    // k / 2 is integer division, so with an odd handle size the extra pixel falls to the right and
    // below.
    return QRect(qRound(c.x()) - k / 2, qRound(c.y()) - k / 2, k, k);
}
} // namespace

std::vector<QRect> CanvasLayout::boxHandles(int band, const QRectF& mm) const {
    const QRectF s = screenRect(band, mm);
    // The order runs clockwise from the top left, alternating corners and edge midpoints; handleAt
    // returns indexes in this order.
    return {handleAround(s.topLeft()),     handleAround(QPointF(s.center().x(), s.top())),
            handleAround(s.topRight()),    handleAround(QPointF(s.right(), s.center().y())),
            handleAround(s.bottomRight()), handleAround(QPointF(s.center().x(), s.bottom())),
            handleAround(s.bottomLeft()),  handleAround(QPointF(s.left(), s.center().y()))};
}

std::vector<QRect> CanvasLayout::lineHandles(int band, QPointF from, QPointF to) const {
    return {handleAround(screenRect(band, QRectF(from.x(), from.y(), 0, 0)).topLeft()),
            handleAround(screenRect(band, QRectF(to.x(), to.y(), 0, 0)).topLeft())};
}

int CanvasLayout::handleAt(const std::vector<QRect>& handles, QPoint p) {
    // The first handle whose square, grown by 2 pixels, contains the point wins; -1 when none
    // does.
    for (int i = 0; i < static_cast<int>(handles.size()); ++i)
        if (handles[static_cast<std::size_t>(i)].adjusted(-2, -2, 2, 2).contains(p)) return i;
    return -1;
}

} // namespace gz::report
