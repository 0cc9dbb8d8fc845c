#pragma once
// Where the designer draws a template at a zoom, in screen pixels: the sheet on a grey border,
// each band's caption strip with its area under it, one band under the other; and what a point
// falls on (a band, an object, a resize handle, a band's lower edge). No widgets, so tests reach
// the geometry directly; the designer's canvas (ui/designer) paints and handles input over it.

#include "report/Design.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <vector>

namespace gz::report {

class CanvasLayout {
public:
    static constexpr int kPad = 16;     // grey border around the sheet
    static constexpr int kCaption = 18; // height of a band's caption strip
    static constexpr int kHandle = 7;   // side of a resize handle
    static constexpr int kEdgeGrip = 3; // pixels either side of a band's lower edge that grip it

    // Lays the template out at `scale` pixels per millimetre. While a band's lower edge is dragged
    // it is laid out at the dragged height (draggedBand -1: none).
    void lay(const Template& t, double scale, int draggedBand = -1, double draggedHeight = 0);

    double scale() const { return scale_; }
    int bandCount() const { return static_cast<int>(areaTop_.size()); }
    int captionTop(int band) const { return valid(band) ? captionTop_[std::size_t(band)] : 0; }
    int areaTop(int band) const { return valid(band) ? areaTop_[std::size_t(band)] : 0; }
    int areaHeight(int band) const { return valid(band) ? areaHeight_[std::size_t(band)] : 0; }
    int sheetLeft() const { return sheetLeft_; }
    int sheetWidth() const { return sheetWidth_; }
    int areaLeft() const { return areaLeft_; }
    int areaWidth() const { return areaWidth_; }
    int totalHeight() const { return totalHeight_; }
    QSize size() const { return {sheetLeft_ + sheetWidth_ + kPad, totalHeight_}; }

    // A place in a band (mm) on screen and back.
    QPoint toScreen(int band, QPointF mm) const;
    QPointF toMm(int band, QPoint px) const;
    QRectF screenRect(int band, const QRectF& mm) const;

    // The band whose caption or area holds the height y (the lower one where they touch); -1
    // outside every band.
    int bandAt(int y) const;
    // The band whose lower edge is within kEdgeGrip of p on the sheet; -1 when none.
    int bandEdgeAt(QPoint p) const;
    // The topmost object under p: a line within 4 pixels of its stroke, another object within 2 of
    // its box. An invalid ref when none.
    ObjectRef objectAt(const Template& t, QPoint p) const;

    // The resize handles of a box drawn at `mm` (corners and edge middles, clockwise from top left)
    // and of a line (its two ends).
    std::vector<QRect> boxHandles(int band, const QRectF& mm) const;
    std::vector<QRect> lineHandles(int band, QPointF from, QPointF to) const;
    // The handle under p (a little larger than drawn); -1 when none.
    static int handleAt(const std::vector<QRect>& handles, QPoint p);

private:
    bool valid(int band) const { return band >= 0 && band < bandCount(); }

    double scale_ = 3.0;
    std::vector<int> captionTop_, areaTop_, areaHeight_;
    int sheetLeft_ = 0, sheetWidth_ = 0, areaLeft_ = 0, areaWidth_ = 0, totalHeight_ = 0;
};

} // namespace gz::report
