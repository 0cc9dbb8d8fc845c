/*
 * Draws a report design's bands and objects at a chosen zoom and turns mouse, keyboard and
 * drag-and-drop input into changes of the shared DesignDocument. Geometry comes from a
 * CanvasLayout rebuilt by relayout. documentChanged runs after every document change: it prunes
 * the selection, rebuilds the cache of displayed texts and lays out again. A drag is a state
 * machine in drag_: the press picks the kind, moves update preview fields that painting reads
 * (dx_, dy_, resizeTo_, bandHeight_, rubber_), and the release writes one document change. Status
 * text and selectionChanged follow changes of selection or preview.
 */
#include "ui/designer/DesignCanvas.h"

#include "report/Barcode.h"
#include "report/CanvasLayout.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace gz::ui {

using report::BandKind;
using report::ObjectKind;
using report::ObjectRef;
using report::ReportObject;
using report::Selection;

namespace {

constexpr int kPad = report::CanvasLayout::kPad;
constexpr int kCaption = report::CanvasLayout::kCaption;
constexpr int kHandle = report::CanvasLayout::kHandle;
constexpr int kDragStart = 3; // pixels the mouse moves before a press becomes a drag

// A selected band's caption uses its own highlight colour instead (see paintBand). Any kind not
// listed falls back to light grey.
QColor captionColour(BandKind k) {
    switch (k) {
    case BandKind::Title:
    case BandKind::Summary:
        return QColor(0xe8, 0xee, 0xf7);
    case BandKind::PageHeader:
    case BandKind::PageFooter:
        return QColor(0xee, 0xee, 0xee);
    case BandKind::ColumnHeader:
        return QColor(0xf3, 0xec, 0xdc);
    case BandKind::MasterData:
        return QColor(0xe3, 0xf1, 0xe3);
    case BandKind::GroupHeader:
    case BandKind::GroupFooter:
        return QColor(0xf4, 0xe6, 0xee);
    }
    return Qt::lightGray;
}

// Any style other than Dash or Dot draws solid.
Qt::PenStyle penStyle(report::LineStyle s) {
    return s == report::LineStyle::Dash  ? Qt::DashLine
           : s == report::LineStyle::Dot ? Qt::DotLine
                                         : Qt::SolidLine;
}

} // namespace

// The canvas keeps a reference to the document, which must outlive it. A load drops the selection,
// current band and picture cache, because object indexes and file paths from before may not hold.
// The final documentChanged builds the text cache and layout for the initial contents.
DesignCanvas::DesignCanvas(report::DesignDocument& doc, FieldNamer namer, QWidget* parent)
    : QWidget(parent), doc_(doc), namer_(std::move(namer)) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("设计区"));
    connect(&doc_, &report::DesignDocument::changed, this, &DesignCanvas::documentChanged);
    connect(&doc_, &report::DesignDocument::selectionSuggested, this, &DesignCanvas::setSelection);
    connect(&doc_, &report::DesignDocument::loaded, this, [this] {
        sel_.clear();
        currentBand_ = -1;
        bandSelected_ = false;
        pictures_.clear();
        emit selectionChanged();
    });
    documentChanged();
}

// Zoom is limited to 1 to 16 pixels per millimetre. Cached fonts carry pixel sizes derived from
// the old zoom, so they are dropped.
void DesignCanvas::setZoom(double pixelsPerMm) {
    scale_ = std::clamp(pixelsPerMm, 1.0, 16.0);
    fonts_.clear();
    relayout();
    update();
}

void DesignCanvas::setGrid(double mm, bool snap, bool show) {
    // A zero or negative grid becomes 1 mm, so snapped never divides by zero.
    grid_ = mm > 0 ? mm : 1.0;
    snap_ = snap;
    showGrid_ = show;
    update();
}

void DesignCanvas::setSelection(const Selection& sel) {
    // Refs the document does not hold and duplicates are dropped. A non-empty selection makes its
    // first object's band current and clears the band-selected state.
    Selection valid;
    for (const ObjectRef& r : sel)
        if (doc_.isValid(r) && !valid.contains(r)) valid << r;
    sel_ = valid;
    if (!sel_.isEmpty()) {
        currentBand_ = sel_.first().band;
        bandSelected_ = false;
    }
    update();
    emitStatus();
    emit selectionChanged();
}

int DesignCanvas::currentBand() const {
    // The first selected object's band wins, then a valid current band, then the document's master
    // band.
    const int n = static_cast<int>(doc_.report().bands.size());
    if (!sel_.isEmpty()) return sel_.first().band;
    if (currentBand_ >= 0 && currentBand_ < n) return currentBand_;
    return doc_.masterBand();
}

void DesignCanvas::setCurrentBand(int band) {
    // A negative band clears the current band without marking any band selected. Selecting a band
    // and selecting objects exclude each other, so the object selection is cleared.
    currentBand_ = band;
    bandSelected_ = band >= 0;
    sel_.clear();
    update();
    emitStatus();
    emit selectionChanged();
}

void DesignCanvas::setTool(Tool t) {
    tool_ = t;
    setCursor(t == Tool::Select ? Qt::ArrowCursor : Qt::CrossCursor);
}

// ---- layout

void DesignCanvas::relayout() {
    // Only during a band-height drag are the dragged band and its preview height passed; otherwise
    // -1 is passed, so every band uses its stored height.
    layout_.lay(doc_.report(), scale_, drag_ == Drag::BandHeight ? pressBand_ : -1, bandHeight_);
    const QSize want = layout_.size();
    // The canvas is resized only on a real change. The minimum size keeps the parent from
    // squeezing it below the laid-out sheet.
    if (want != size()) {
        setMinimumSize(want);
        resize(want);
    }
    updateGeometry();
}

QSize DesignCanvas::sizeHint() const {
    return layout_.size();
}

QString DesignCanvas::displayText(const QString& text) const {
    // Each bracketed part without nested brackets is scanned for RMDBDataSetN.Field. Each match
    // becomes namer_'s label, or the bare field name when there is no namer or the label is empty.
    // With no namer, "Sum: [RMDBDataSet1.Amount*2]" shows as "Sum: [Amount*2]"; text outside
    // brackets is copied unchanged.
    static const QRegularExpression part(QStringLiteral("\\[([^\\[\\]]*)\\]"));
    static const QRegularExpression field(QStringLiteral("(RMDBDataSet\\d+)\\.([A-Za-z_][A-Za-z0-9_]*)"));
    // Text without an opening bracket is returned unchanged, skipping the regex work.
    if (!text.contains(u'[')) return text;
    QString out;
    int last = 0;
    auto it = part.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        QString inner = m.captured(1);
        QString shown;
        int at = 0;
        auto f = field.globalMatch(inner);
        while (f.hasNext()) {
            const QRegularExpressionMatch fm = f.next();
            shown += QStringView(inner).mid(at, fm.capturedStart() - at);
            const QString label = namer_ ? namer_(fm.captured(1), fm.captured(2)) : QString();
            shown += label.isEmpty() ? fm.captured(2) : label;
            at = fm.capturedEnd();
        }
        shown += QStringView(inner).mid(at);
        out += QLatin1Char('[') + shown + QLatin1Char(']');
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

void DesignCanvas::rebuildCache() {
    const report::Template& t = doc_.report();
    // shown_ mirrors the bands and objects index for index. Non-text objects hold an empty string
    // so the indexes stay aligned.
    shown_.assign(t.bands.size(), {});
    for (std::size_t b = 0; b < t.bands.size(); ++b) {
        shown_[b].reserve(t.bands[b].objects.size());
        for (const ReportObject& o : t.bands[b].objects)
            shown_[b].push_back(o.kind == ObjectKind::Text ? displayText(o.text) : QString());
    }
}

void DesignCanvas::documentChanged() {
    // An edit can remove or renumber objects, so refs no longer valid are dropped.
    // selectionChanged is emitted only when something was dropped.
    Selection valid;
    for (const ObjectRef& r : sel_)
        if (doc_.isValid(r)) valid << r;
    const bool lost = valid.size() != sel_.size();
    sel_ = valid;
    // A current band past the new band count is reset.
    if (currentBand_ >= static_cast<int>(doc_.report().bands.size())) {
        currentBand_ = -1;
        bandSelected_ = false;
    }
    rebuildCache();
    relayout();
    update();
    emitStatus();
    if (lost) emit selectionChanged();
}

double DesignCanvas::snapped(double mm) const {
    // With snapping, a value goes to the nearest grid multiple; on a 2 mm grid, 7.3 becomes 8
    // because 3.65 rounds to 4. Without snapping it goes to the nearest tenth, so 7.34 becomes
    // 7.3.
    return snap_ ? std::round(mm / grid_) * grid_ : std::round(mm * 10) / 10;
}

int DesignCanvas::bandAreaTop(int band) const {
    return layout_.areaTop(band);
}

QPoint DesignCanvas::toScreen(int band, QPointF mm) const {
    return layout_.toScreen(band, mm);
}

QPointF DesignCanvas::toMm(int band, QPoint px) const {
    return layout_.toMm(band, px);
}

QRectF DesignCanvas::screenRect(int band, const QRectF& mm) const {
    return layout_.screenRect(band, mm);
}

int DesignCanvas::bandAt(int y) const {
    return layout_.bandAt(y);
}

QRect DesignCanvas::objectScreenRect(const ObjectRef& r) const {
    // An invalid ref gives an empty rectangle, which the rubber-band test never hits.
    if (!doc_.isValid(r)) return {};
    return screenRect(r.band, report::DesignDocument::objectRect(doc_.object(r))).toAlignedRect();
}

// ---- hit tests

ObjectRef DesignCanvas::objectAt(QPoint p) const {
    return layout_.objectAt(doc_.report(), p);
}

std::vector<QRect> DesignCanvas::handleRects(const ObjectRef& r, const QRectF& mm) const {
    const ReportObject& o = doc_.object(r);
    // A line's handles sit at its two ends. During a drag they are taken from the preview, so they
    // follow the mouse.
    if (o.kind != ObjectKind::Line) return layout_.boxHandles(r.band, mm);
    // The line as dragged: its ends.
    ReportObject c = o;
    if (drag_ == Drag::Resize && !resizeTo_.isNull()) {
        c.x = resizeTo_.left();
        c.y = resizeTo_.top();
        c.x2 = resizeTo_.right();
        c.y2 = resizeTo_.bottom();
    } else if (drag_ == Drag::Move) {
        report::DesignDocument::translateObject(c, dx_, dy_);
    }
    return layout_.lineHandles(r.band, QPointF(c.x, c.y), QPointF(c.x2, c.y2));
}

int DesignCanvas::handleAt(QPoint p) const {
    // Handles exist only for a single selected object, so a multiple selection can be moved but
    // not resized.
    if (sel_.size() != 1) return -1;
    return report::CanvasLayout::handleAt(handleRects(sel_.first(), draggedRect(sel_.first())), p);
}

int DesignCanvas::bandEdgeAt(QPoint p) const {
    return layout_.bandEdgeAt(p);
}

QRectF DesignCanvas::draggedRect(const ObjectRef& r) const {
    const QRectF base = report::DesignDocument::objectRect(doc_.object(r));
    // During a move every selected object is shifted by dx_ and dy_. During a resize only the
    // single selected object takes resizeTo_, normalised so its size is positive.
    if (drag_ == Drag::Move && sel_.contains(r)) return base.translated(dx_, dy_);
    if (drag_ == Drag::Resize && sel_.size() == 1 && sel_.first() == r) return resizeTo_.normalized();
    return base;
}

QRect DesignCanvas::selectionBounds() const {
    QRect out;
    for (const ObjectRef& r : sel_)
        if (doc_.isValid(r)) out |= screenRect(r.band, draggedRect(r)).toAlignedRect();
    // The union is widened by the handle size plus two pixels, so partial repaints also cover the
    // handles drawn around the edges.
    return out.adjusted(-kHandle - 2, -kHandle - 2, kHandle + 2, kHandle + 2);
}

// ---- painting

void DesignCanvas::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect clip = e->rect();
    // The widget is marked opaque, so the whole clip must be filled first. The sheet's shadow is
    // offset 3 pixels down and right.
    p.fillRect(clip, QColor(0xd5, 0xd9, 0xe0));
    const QRect sheet(layout_.sheetLeft(), kPad, layout_.sheetWidth(), layout_.totalHeight() - 2 * kPad);
    p.fillRect(sheet.translated(3, 3), QColor(0xa8, 0xad, 0xb6));
    p.fillRect(sheet, Qt::white);
    // Margins: where the printable area ends left and right.
    p.setPen(QPen(QColor(0xc8, 0xd0, 0xdc), 1, Qt::DashLine));
    p.drawLine(layout_.areaLeft(), sheet.top(), layout_.areaLeft(), sheet.bottom());
    p.drawLine(layout_.areaLeft() + layout_.areaWidth(), sheet.top(),
               layout_.areaLeft() + layout_.areaWidth(), sheet.bottom());

    const int n = static_cast<int>(doc_.report().bands.size());
    for (int b = 0; b < n; ++b)
        paintBand(p, b, clip);

    // The selection on top of everything.
    for (const ObjectRef& r : sel_) {
        if (!doc_.isValid(r)) continue;
        const QRectF mm = draggedRect(r);
        const QRectF s = screenRect(r.band, mm);
        p.setPen(QPen(QColor(0x1e, 0x66, 0xd0), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // Lines get no dashed box, only their end handles. Handles are filled for a multiple
        // selection, which handleAt does not let resize, and white for a single one.
        if (doc_.object(r).kind != ObjectKind::Line) p.drawRect(s.adjusted(-1, -1, 0, 0));
        p.setPen(QColor(0x1e, 0x66, 0xd0));
        p.setBrush(sel_.size() == 1 ? QColor(Qt::white) : QColor(0x1e, 0x66, 0xd0));
        for (const QRect& h : handleRects(r, mm))
            p.drawRect(h.adjusted(0, 0, -1, -1));
    }
    // The rubber band and the rectangle of a new object share rubber_ and are drawn alike.
    if (drag_ == Drag::Rubber || drag_ == Drag::Place) {
        p.setPen(QPen(QColor(0x1e, 0x66, 0xd0), 1, Qt::DashLine));
        p.setBrush(QColor(0x1e, 0x66, 0xd0, 30));
        p.drawRect(rubber_.normalized());
    }
}

void DesignCanvas::paintBand(QPainter& p, int b, const QRect& clip) {
    const report::Template& t = doc_.report();
    const report::Band& band = t.bands[static_cast<std::size_t>(b)];
    const QRect cap(layout_.sheetLeft(), layout_.captionTop(b), layout_.sheetWidth(), kCaption);
    const QRect area(layout_.sheetLeft(), layout_.areaTop(b), layout_.sheetWidth(), layout_.areaHeight(b));
    // The caption is highlighted only when the band itself is selected, not when it is merely
    // current through a selected object.
    const bool current = bandSelected_ && currentBand_ == b;

    if (cap.intersects(clip)) {
        p.fillRect(cap, current ? QColor(0xb9, 0xd3, 0xf5) : captionColour(band.kind));
        p.setPen(QColor(0xb0, 0xb6, 0xc0));
        p.drawLine(cap.bottomLeft(), cap.bottomRight());
        QFont f = font();
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(QColor(0x33, 0x3d, 0x4d));
        QString caption = report::bandCaption(band.kind);
        if (band.kind == BandKind::MasterData)
            caption += QStringLiteral("  数据: %1")
                           .arg(band.channel.isEmpty() ? QStringLiteral("（无）") : band.channel);
        if (band.kind == BandKind::GroupHeader && !band.groupBy.isEmpty())
            caption += QStringLiteral("  分组: %1")
                           .arg(displayText(QLatin1Char('[') + band.groupBy + QLatin1Char(']')));
        // During a band-height drag the caption shows the dragged band's preview height.
        const double h = drag_ == Drag::BandHeight && b == pressBand_ ? bandHeight_ : band.height;
        p.drawText(cap.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
        p.drawText(cap.adjusted(6, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("高 %1 mm").arg(QString::number(h, 'g', 6)));
    }
    if (!area.adjusted(0, -200, 0, 200).intersects(clip)) return; // objects may stand out a little

    // Dots closer than 4 pixels apart are not drawn. Only dots inside both the clip and the
    // printable width are built. i0 and j0 are the first grid indices at or after the clipped
    // rectangle's left and top: with a 5-pixel step and the clip 12 pixels into the area,
    // ceil(12/5) = 3, so the first dot is at 15. Positions are rounded from i*step, so rounding
    // errors do not add up.
    if (showGrid_ && area.intersects(clip) && grid_ * scale_ >= 4) {
        p.setPen(QColor(0xc4, 0xcc, 0xd8));
        QPolygon dots;
        const QRect r = area.intersected(clip).intersected(
            QRect(layout_.areaLeft(), area.top(), layout_.areaWidth() + 1, area.height()));
        const double step = grid_ * scale_;
        const int i0 = static_cast<int>(std::ceil((r.left() - layout_.areaLeft()) / step));
        const int j0 = static_cast<int>(std::ceil((r.top() - area.top()) / step));
        for (int j = j0;; ++j) {
            const int y = area.top() + qRound(j * step);
            if (y > r.bottom()) break;
            for (int i = i0;; ++i) {
                const int x = layout_.areaLeft() + qRound(i * step);
                if (x > r.right()) break;
                dots << QPoint(x, y);
            }
        }
        p.drawPoints(dots);
    }
    // The lower edge, which the mouse drags to change the height.
    p.setPen(QColor(0x9a, 0xa4, 0xb4));
    p.drawLine(layout_.sheetLeft(), area.bottom() + 1, layout_.sheetLeft() + layout_.sheetWidth(),
               area.bottom() + 1);

    // paintObject changes pen, brush, font and clip, so the painter state is restored after the
    // band's objects.
    p.save();
    const auto& objs = band.objects;
    for (int i = 0; i < static_cast<int>(objs.size()); ++i) {
        const ObjectRef r{b, i};
        const ReportObject& o = objs[static_cast<std::size_t>(i)];
        // Dragged objects are painted from a copy moved or resized to the preview; the document
        // changes only on release.
        const bool dragged = (drag_ == Drag::Move || drag_ == Drag::Resize) && sel_.contains(r);
        const QRectF mm = dragged ? draggedRect(r) : report::DesignDocument::objectRect(o);
        // An object is skipped when its screen box, widened by 3 pixels for thick frames, misses
        // the clip.
        if (!screenRect(b, mm).toAlignedRect().adjusted(-3, -3, 3, 3).intersects(clip)) continue;
        if (dragged) {
            ReportObject c = o;
            if (drag_ == Drag::Move) {
                report::DesignDocument::translateObject(c, dx_, dy_);
            } else if (o.kind == ObjectKind::Line) {
                c.x = resizeTo_.left();
                c.y = resizeTo_.top();
                c.x2 = resizeTo_.right();
                c.y2 = resizeTo_.bottom();
            } else {
                c.x = mm.x();
                c.y = mm.y();
                c.w = mm.width();
                c.h = mm.height();
            }
            paintObject(p, b, i, c, mm);
        } else {
            paintObject(p, b, i, o, mm);
        }
    }
    p.restore();
}

void DesignCanvas::paintObject(QPainter& p, int b, int i, const ReportObject& o, const QRectF& mm) {
    const QRectF r = screenRect(b, mm);
    // The pen width follows the zoom but never drops below one pixel. Flat caps keep the side
    // lines from running past the corners.
    auto framePen = [&] {
        QPen pen(o.color);
        pen.setWidthF(std::max(1.0, o.lineWidth * scale_));
        pen.setStyle(penStyle(o.lineStyle));
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    };
    // bits has one bit per side: 1 left, 2 top, 4 right, 8 bottom. A text object's frame is drawn
    // black, because its o.color is used as the text colour.
    auto drawFrame = [&](int bits) {
        QPen pen = framePen();
        if (o.kind == ObjectKind::Text) pen.setColor(Qt::black);
        p.setPen(pen);
        if (bits & 1) p.drawLine(r.topLeft(), r.bottomLeft());
        if (bits & 2) p.drawLine(r.topLeft(), r.topRight());
        if (bits & 4) p.drawLine(r.topRight(), r.bottomRight());
        if (bits & 8) p.drawLine(r.bottomLeft(), r.bottomRight());
    };
    auto outline = [&] { // an object without a frame still shows where it is
        p.setPen(QPen(QColor(0xb4, 0xc0, 0xd2), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    };
    const int bits = report::frameSides(o.frame);
    switch (o.kind) {
    case ObjectKind::Text: {
        if (o.fill.isValid()) p.fillRect(r, o.fill);
        if (bits)
            drawFrame(bits);
        else
            outline();
        const std::size_t bk = static_cast<std::size_t>(b), ik = static_cast<std::size_t>(i);
        // The cached display text is used when shown_ covers this index, the raw text otherwise.
        const QString& text = bk < shown_.size() && ik < shown_[bk].size() ? shown_[bk][ik] : o.text;
        if (text.isEmpty()) break;
        const QString family = o.fontFamily.isEmpty() ? doc_.report().fontFamily : o.fontFamily;
        // Points times 25.4/72 give millimetres, and times the zoom give pixels. At 10.5 pt and 4
        // px/mm that is about 14.8, so 15 px; never below 1.
        const int px = std::max(1, qRound(o.fontSize * 25.4 / 72.0 * scale_));
        // Fonts are cached by family, pixel size, bold and italic, so each combination is built
        // once until the zoom changes.
        const QString key = QStringLiteral("%1|%2|%3%4").arg(family).arg(px).arg(o.bold).arg(o.italic);
        auto f = fonts_.find(key);
        if (f == fonts_.end()) {
            QFont font(family);
            font.setPixelSize(px);
            font.setBold(o.bold);
            font.setItalic(o.italic);
            f = fonts_.insert(key, font);
        }
        p.setFont(*f);
        // A text that is one bracketed reference is drawn in a field colour instead of its own.
        const bool field =
            text.startsWith(u'[') && text.endsWith(u']') && !o.text.contains(QLatin1String("]["));
        p.setPen(field ? QColor(0x1a, 0x4f, 0x9c) : o.color);
        int flags = o.align == report::HAlign::Center  ? Qt::AlignHCenter
                    : o.align == report::HAlign::Right ? Qt::AlignRight
                                                       : Qt::AlignLeft;
        flags |= o.valign == report::VAlign::Top      ? Qt::AlignTop
                 : o.valign == report::VAlign::Bottom ? Qt::AlignBottom
                                                      : Qt::AlignVCenter;
        flags |= o.wrap ? Qt::TextWordWrap : Qt::TextSingleLine;
        // Horizontal padding is 0.6 mm at the current zoom. The clip, one pixel larger than the
        // box, keeps overflowing text inside the object.
        const double pad = 0.6 * scale_;
        p.save();
        p.setClipRect(r.adjusted(0, 0, 1, 1));
        p.drawText(r.adjusted(pad, 0, -pad, 0), flags, text);
        p.restore();
        break;
    }
    case ObjectKind::Line: {
        // A line is drawn between its own two end points rather than within mm. During a drag
        // those are the copy's preview ends.
        p.setPen(framePen());
        p.drawLine(screenRect(b, QRectF(o.x, o.y, 0, 0)).topLeft(),
                   screenRect(b, QRectF(o.x2, o.y2, 0, 0)).topLeft());
        break;
    }
    case ObjectKind::Rect:
        if (o.fill.isValid()) p.fillRect(r, o.fill);
        // A rectangle with no sides chosen is drawn with all four (15).
        drawFrame(bits ? bits : 15);
        break;
    case ObjectKind::Picture: {
        QImage img;
        if (!o.file.isEmpty()) {
            // A relative path is resolved against the folder of the document's file. Images are
            // cached by resolved path, so an unreadable file is cached as a null image and not
            // reloaded on each paint.
            const QString path = QFileInfo(o.file).isAbsolute()
                                     ? o.file
                                     : QDir(QFileInfo(doc_.path()).absolutePath()).filePath(o.file);
            auto it = pictures_.find(path);
            if (it == pictures_.end()) it = pictures_.insert(path, QImage(path));
            img = *it;
        }
        if (!img.isNull()) {
            QRectF target = r;
            // With keepAspect the image is scaled to fit inside the box and placed at its top left
            // corner.
            if (o.keepAspect) {
                const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.topLeft(), s);
            }
            p.drawImage(target, img);
        } else {
            p.fillRect(r, QColor(0xf2, 0xf4, 0xf7));
            p.setPen(QColor(0x6a, 0x74, 0x84));
            QFont f = font();
            f.setPixelSize(std::clamp(qRound(r.height() / 4), 9, 13));
            p.setFont(f);
            const QString what = !o.expr.isEmpty() ? displayText(QLatin1Char('[') + o.expr + QLatin1Char(']'))
                                 : !o.file.isEmpty() ? QFileInfo(o.file).fileName()
                                                     : QString();
            p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("图片\n%1").arg(what));
        }
        if (bits)
            drawFrame(bits);
        else
            outline();
        break;
    }
    case ObjectKind::Barcode: {
        // Bars depend only on the symbology and the size in millimetres, so they are cached under
        // that key and scaled to pixels at paint time. They are computed from a fixed sample per
        // symbology, not from o.expr.
        const QString key =
            QStringLiteral("%1|%2|%3").arg(static_cast<int>(o.barcode)).arg(mm.width()).arg(mm.height());
        auto it = bars_.find(key);
        if (it == bars_.end()) {
            const QString sample = o.barcode == report::BarcodeType::Ean13 ? QStringLiteral("690123456789")
                                   : o.barcode == report::BarcodeType::Qr  ? QStringLiteral("QR")
                                                                           : QStringLiteral("0123456789");
            // A sample the symbology refuses draws the outline alone.
            const Outcome<std::vector<QRectF>> bars = report::barcodeBars(o.barcode, sample, mm.size());
            it = bars_.insert(key, bars ? bars.value() : std::vector<QRectF>());
        }
        for (const QRectF& bar : *it)
            p.fillRect(QRectF(r.x() + bar.x() * scale_, r.y() + bar.y() * scale_, bar.width() * scale_,
                              bar.height() * scale_),
                       Qt::black);
        outline();
        break;
    }
    }
}

// ---- mouse

void DesignCanvas::mousePressEvent(QMouseEvent* e) {
    // Any button gives the canvas the focus, so its keys work after a click.
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    const QPoint pos = e->position().toPoint();
    pressPos_ = pos;
    const int band = bandAt(pos.y());
    pressBand_ = band;
    // The move preview must start at zero for each press.
    dx_ = dy_ = 0;

    // With a placing tool, the press fixes the new object's first corner, snapped and kept at or
    // below the band's top. A press outside any band does nothing.
    if (tool_ != Tool::Select) {
        if (band < 0) return;
        drag_ = Drag::Place;
        pressMm_ = QPointF(snapped(toMm(band, pos).x()), snapped(std::max(0.0, toMm(band, pos).y())));
        rubber_ = QRect(pos, pos);
        return;
    }
    // Handles are tested before objects, so a handle lying over its own object resizes instead of
    // moving. A line's start rectangle is its two ends, which may be unnormalised.
    if (const int h = handleAt(pos); h >= 0) {
        drag_ = Drag::Resize;
        handle_ = h;
        const ReportObject& o = doc_.object(sel_.first());
        resizeFrom_ = o.kind == ObjectKind::Line ? QRectF(QPointF(o.x, o.y), QPointF(o.x2, o.y2))
                                                 : report::DesignDocument::objectRect(o);
        resizeTo_ = resizeFrom_;
        return;
    }
    const ObjectRef hit = objectAt(pos);
    // Ctrl or Shift toggles the hit object in the selection without starting a drag.
    const bool toggle = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (hit.band >= 0) {
        if (toggle) {
            Selection s = sel_;
            if (s.contains(hit))
                s.removeAll(hit);
            else
                s << hit;
            setSelection(s);
            return;
        }
        // Pressing an object that is already selected keeps the whole selection, so all of it is
        // dragged together.
        if (!sel_.contains(hit)) setSelection({hit});
        drag_ = Drag::Pending;
        return;
    }
    // Band edges are tested only when no object is hit.
    if (const int edge = bandEdgeAt(pos); edge >= 0) {
        drag_ = Drag::BandHeight;
        pressBand_ = edge;
        bandHeight_ = doc_.report().bands[static_cast<std::size_t>(edge)].height;
        return;
    }
    // A press above the band's area lands on its caption strip.
    if (band >= 0 && pos.y() < layout_.areaTop(band)) {
        setCurrentBand(band); // the caption strip selects the band
        return;
    }
    // With Ctrl or Shift, a rubber band adds to the current selection. Without them, the selection
    // is cleared at once and the pressed band becomes current.
    rubberBase_ = toggle ? sel_ : Selection();
    if (!toggle) {
        sel_.clear();
        currentBand_ = band;
        bandSelected_ = false;
        update();
        emitStatus();
        emit selectionChanged();
    }
    drag_ = Drag::Rubber;
    rubber_ = QRect(pos, pos);
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    // With no drag, the move only updates the cursor. Handles are numbered 0 to 7 clockwise from
    // the top left, matching the shapes table; a line's end handles use a cross.
    if (drag_ == Drag::None) {
        if (tool_ != Tool::Select) return;
        const int h = handleAt(pos);
        if (h >= 0) {
            static const Qt::CursorShape shapes[] = {
                Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
            const bool line = doc_.object(sel_.first()).kind == ObjectKind::Line;
            setCursor(line ? Qt::CrossCursor : shapes[h]);
        } else if (objectAt(pos).band >= 0) {
            setCursor(Qt::SizeAllCursor);
        } else if (bandEdgeAt(pos) >= 0) {
            setCursor(Qt::SplitVCursor);
        } else {
            setCursor(Qt::ArrowCursor);
        }
        return;
    }
    switch (drag_) {
    case Drag::Pending:
        // A press becomes a move only after the mouse travels kDragStart pixels (Manhattan
        // length), so a plain click only selects.
        if ((pos - pressPos_).manhattanLength() < kDragStart) return;
        drag_ = Drag::Move;
        targetBand_ = sel_.first().band;
        [[fallthrough]];
    case Drag::Move: {
        const QRect before = selectionBounds();
        const ObjectRef anchor = sel_.first();
        const int own = anchor.band;
        // Objects can change band only when the whole selection lies in one band. A mixed
        // selection moves within its own bands.
        bool oneBand = true;
        for (const ObjectRef& r : sel_)
            oneBand = oneBand && r.band == own;
        int target = oneBand ? bandAt(pos.y()) : own;
        if (target < 0) target = own;
        const QRectF a = report::DesignDocument::objectRect(doc_.object(anchor));
        // The offset is snapped on the anchor, the first selected object, measured from the target
        // band's top. Example: scale 4, target band 80 px below gives a 20 mm shift. With the
        // anchor at y 3, the mouse 90 px (22.5 mm) down and a 2 mm grid, snapped(5.5) = 6, so dy_
        // = 6 + 20 − 3 = 23. The anchor lands at 6 mm in the target band.
        const double shift = (bandAreaTop(target) - bandAreaTop(own)) / scale_; // target's top in own's mm
        const double rawX = (pos.x() - pressPos_.x()) / scale_, rawY = (pos.y() - pressPos_.y()) / scale_;
        dx_ = snapped(a.x() + rawX) - a.x();
        dy_ = snapped(a.y() + rawY - shift) + shift - a.y();
        targetBand_ = target;
        // Only the union of the old and new selection bounds is repainted.
        update(before | selectionBounds());
        emitStatus();
        break;
    }
    case Drag::Resize: {
        const QRect before = selectionBounds();
        const int band = sel_.first().band;
        // The mouse point is snapped in the object's own band. On a box, each handle moves only
        // its own edges, and no edge passes the opposite one, so width and height stay at zero or
        // more. On a line, handle 0 moves the start and any other handle the end.
        const QPointF m(snapped(toMm(band, pos).x()), snapped(toMm(band, pos).y()));
        QRectF r = resizeFrom_;
        if (doc_.object(sel_.first()).kind == ObjectKind::Line) {
            if (handle_ == 0)
                r.setTopLeft(m);
            else
                r.setBottomRight(m);
        } else {
            if (handle_ == 0 || handle_ == 6 || handle_ == 7) r.setLeft(std::min(m.x(), r.right()));
            if (handle_ == 2 || handle_ == 3 || handle_ == 4) r.setRight(std::max(m.x(), r.left()));
            if (handle_ <= 2) r.setTop(std::min(m.y(), r.bottom()));
            if (handle_ >= 4 && handle_ <= 6) r.setBottom(std::max(m.y(), r.top()));
        }
        resizeTo_ = r;
        update(before | selectionBounds());
        emitStatus();
        break;
    }
    case Drag::BandHeight: {
        // The height is the snapped distance from the area's top to the mouse, never negative. The
        // layout is redone only when the height changes.
        const double h = std::max(0.0, snapped((pos.y() - bandAreaTop(pressBand_)) / scale_));
        if (h != bandHeight_) {
            bandHeight_ = h;
            relayout();
            update();
            emit status(QStringLiteral("%1 高 %2 mm")
                            .arg(report::bandCaption(doc_.report().bands[std::size_t(pressBand_)].kind))
                            .arg(h));
        }
        break;
    }
    case Drag::Rubber:
    case Drag::Place: {
        // Both rectangles are widened by 2 pixels, so the old and new dashed borders are both
        // repainted.
        const QRect before = rubber_.normalized().adjusted(-2, -2, 2, 2);
        rubber_.setBottomRight(pos);
        update(before | rubber_.normalized().adjusted(-2, -2, 2, 2));
        break;
    }
    case Drag::None:
        break;
    }
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // drag_ is cleared before the document changes, so the layouts and repaints the change
    // triggers no longer use the previews.
    const Drag d = drag_;
    drag_ = Drag::None;
    const QPoint pos = e->position().toPoint();
    switch (d) {
    case Drag::Move: {
        const ObjectRef anchor = sel_.first();
        // For a move into another band, the vertical offset is turned back into the target band's
        // millimetres by subtracting the same shift used while dragging.
        if (targetBand_ >= 0 && targetBand_ != anchor.band) {
            const double shift = (bandAreaTop(targetBand_) - bandAreaTop(anchor.band)) / scale_;
            doc_.moveObjectsToBand(sel_, targetBand_, dx_, dy_ - shift);
        } else {
            doc_.moveObjects(sel_, dx_, dy_);
        }
        dx_ = dy_ = 0;
        update();
        break;
    }
    case Drag::Resize: {
        const ObjectRef r = sel_.first();
        // Line ends are rounded to hundredths of a millimetre and written even if unchanged. A box
        // is written only when its rectangle changed.
        if (doc_.object(r).kind == ObjectKind::Line) {
            const QRectF to = resizeTo_;
            doc_.changeObjects(
                {r},
                [&](ReportObject& o) {
                    o.x = std::round(to.left() * 100) / 100;
                    o.y = std::round(to.top() * 100) / 100;
                    o.x2 = std::round(to.right() * 100) / 100;
                    o.y2 = std::round(to.bottom() * 100) / 100;
                },
                QStringLiteral("改变大小"));
        } else if (resizeTo_ != resizeFrom_) {
            doc_.setObjectRect(r, resizeTo_.normalized());
        }
        update();
        break;
    }
    case Drag::BandHeight: {
        // With drag_ already None, this relayout drops the preview height. The change then lays
        // out again through documentChanged.
        const double h = bandHeight_;
        const int band = pressBand_;
        relayout();
        doc_.changeBand(
            band, [h](report::Band& b) { b.height = h; }, QStringLiteral("区域高度"));
        update();
        break;
    }
    case Drag::Rubber: {
        const QRect area = rubber_.normalized();
        Selection s = rubberBase_;
        // A band no larger than 2 pixels each way counts as a click and adds nothing. Otherwise
        // each object touching it joins the base selection. Object boxes are widened a pixel, so
        // objects with no width or height can still be caught.
        if (area.width() > 2 || area.height() > 2) {
            const report::Template& t = doc_.report();
            for (int b = 0; b < static_cast<int>(t.bands.size()); ++b)
                for (int i = 0; i < static_cast<int>(t.bands[std::size_t(b)].objects.size()); ++i) {
                    const ObjectRef r{b, i};
                    if (area.intersects(objectScreenRect(r).adjusted(0, 0, 1, 1)) && !s.contains(r)) s << r;
                }
        }
        rubber_ = QRect();
        // An empty result keeps the selection cleared at the press and only repaints to remove the
        // band.
        if (!s.isEmpty())
            setSelection(s);
        else
            update();
        break;
    }
    case Drag::Place:
        rubber_ = QRect();
        // The end point is converted in the band of the press, even when the mouse was released
        // over another band.
        if (pressBand_ >= 0) finishPlacing(toMm(pressBand_, pos));
        break;
    default:
        break;
    }
    emitStatus();
}

void DesignCanvas::finishPlacing(QPointF endMm) {
    ReportObject o;
    QPointF end(snapped(endMm.x()), snapped(endMm.y()));
    QRectF r = QRectF(pressMm_, end).normalized();
    // A drag under 1 mm each way counts as a click and gives each kind its default size, such as
    // 30 × 6 mm for text or a 40 mm horizontal line.
    const bool clicked = r.width() < 1 && r.height() < 1;
    QString what;
    switch (tool_) {
    case Tool::Text:
        o.kind = ObjectKind::Text;
        o.text = QStringLiteral("文本");
        if (clicked) r.setSize(QSizeF(30, 6));
        what = QStringLiteral("插入文本");
        break;
    case Tool::Line:
        o.kind = ObjectKind::Line;
        if (clicked) end = pressMm_ + QPointF(40, 0);
        o.x = pressMm_.x();
        o.y = pressMm_.y();
        o.x2 = end.x();
        o.y2 = end.y();
        what = QStringLiteral("插入直线");
        break;
    case Tool::Rect:
        o.kind = ObjectKind::Rect;
        if (clicked) r.setSize(QSizeF(30, 15));
        what = QStringLiteral("插入矩形");
        break;
    case Tool::Picture:
        o.kind = ObjectKind::Picture;
        if (clicked) r.setSize(QSizeF(25, 20));
        what = QStringLiteral("插入图片");
        break;
    case Tool::Barcode:
        o.kind = ObjectKind::Barcode;
        o.expr = QStringLiteral("\"0123456789\"");
        if (clicked) r.setSize(QSizeF(40, 12));
        what = QStringLiteral("插入条码");
        break;
    case Tool::Select:
        return;
    }
    if (o.kind != ObjectKind::Line) {
        o.x = r.x();
        o.y = r.y();
        o.w = r.width();
        o.h = r.height();
    }
    // The tool returns to Select and the added object becomes the selection.
    const Selection s = doc_.addObjects(pressBand_, {o}, what);
    setTool(Tool::Select);
    setSelection(s);
    emit toolFinished();
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent* e) {
    const ObjectRef hit = objectAt(e->position().toPoint());
    if (hit.band >= 0) {
        setSelection({hit});
        // A double click on a text object also asks for its text editor; other kinds are only
        // selected.
        if (doc_.object(hit).kind == ObjectKind::Text) emit editTextRequested();
    }
}

void DesignCanvas::contextMenuEvent(QContextMenuEvent* e) {
    const ObjectRef hit = objectAt(e->pos());
    if (hit.band >= 0) {
        // A right click inside the selection keeps all of it, so the menu acts on every selected
        // object. On empty band space the band is selected.
        if (!sel_.contains(hit)) setSelection({hit});
    } else if (const int band = bandAt(e->pos().y()); band >= 0) {
        setCurrentBand(band);
    }
    emit contextMenuWanted(e->globalPos());
}

// ---- keyboard

void DesignCanvas::nudge(double dx, double dy, bool resize) {
    // Without Shift the selection moves. With Shift a line's second end moves, or a box's width
    // and height change, rounded to hundredths and never below zero.
    if (sel_.isEmpty()) return;
    if (!resize) {
        doc_.moveObjects(sel_, dx, dy);
        return;
    }
    doc_.changeObjects(
        sel_,
        [&](ReportObject& o) {
            if (o.kind == ObjectKind::Line) {
                o.x2 = std::round((o.x2 + dx) * 100) / 100;
                o.y2 = std::round((o.y2 + dy) * 100) / 100;
            } else {
                o.w = std::max(0.0, std::round((o.w + dx) * 100) / 100);
                o.h = std::max(0.0, std::round((o.h + dy) * 100) / 100);
            }
        },
        QStringLiteral("改变大小"));
}

void DesignCanvas::keyPressEvent(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    // Ctrl gives a fine 0.1 mm step. Otherwise the step is the grid size, whether snapping is on
    // or not.
    const double step = ctrl ? 0.1 : grid_;
    switch (e->key()) {
    case Qt::Key_Left:
        nudge(-step, 0, shift);
        return;
    case Qt::Key_Right:
        nudge(step, 0, shift);
        return;
    case Qt::Key_Up:
        nudge(0, -step, shift);
        return;
    case Qt::Key_Down:
        nudge(0, step, shift);
        return;
    case Qt::Key_Escape:
        // Escape cancels one thing at a time. First a running drag: previews are dropped and the
        // layout reset, and the document stays untouched. Then a placing tool, then the selection.
        // Only with nothing to cancel does the key reach the base class.
        if (drag_ != Drag::None) {
            drag_ = Drag::None;
            dx_ = dy_ = 0;
            rubber_ = QRect();
            relayout();
            update();
            return;
        }
        if (tool_ != Tool::Select) {
            setTool(Tool::Select);
            emit toolFinished();
            return;
        }
        if (!sel_.isEmpty()) {
            setSelection({});
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens the editor only for a single selected text object; otherwise the key goes on
        // to the base class.
        if (sel_.size() == 1 && doc_.object(sel_.first()).kind == ObjectKind::Text) {
            emit editTextRequested();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(e);
}

// Tab and Backtab cycle through all objects in band order, wrapping at both ends, and keep the
// focus while any object exists. From no selection, Tab starts at the first object and Backtab at
// the last. Adding n−1 modulo n steps back one without going negative.
bool DesignCanvas::focusNextPrevChild(bool next) {
    // Tab walks through the objects, band by band, so the keyboard reaches every one.
    std::vector<ObjectRef> all;
    const report::Template& t = doc_.report();
    for (int b = 0; b < static_cast<int>(t.bands.size()); ++b)
        for (int i = 0; i < static_cast<int>(t.bands[std::size_t(b)].objects.size()); ++i)
            all.push_back({b, i});
    if (all.empty()) return QWidget::focusNextPrevChild(next);
    int at = -1;
    if (!sel_.isEmpty())
        for (int i = 0; i < static_cast<int>(all.size()); ++i)
            if (all[std::size_t(i)] == sel_.first()) at = i;
    const int n = static_cast<int>(all.size());
    at = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
    setSelection({all[std::size_t(at)]});
    return true;
}

// ---- fields dropped from the field list

void DesignCanvas::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasFormat(fieldMimeType())) e->acceptProposedAction();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent* e) {
    // A drop is offered only over a band.
    if (e->mimeData()->hasFormat(fieldMimeType()) && bandAt(e->position().toPoint().y()) >= 0)
        e->acceptProposedAction();
    else
        e->ignore();
}

void DesignCanvas::dropEvent(QDropEvent* e) {
    const QPoint pos = e->position().toPoint();
    const int band = bandAt(pos.y());
    // The payload is newline-separated and needs at least four parts. An empty first part inserts
    // the second as plain text. Otherwise the parts go to addField, where a fourth part of "1"
    // sets its flag.
    const QStringList parts = QString::fromUtf8(e->mimeData()->data(fieldMimeType())).split(u'\n');
    if (band < 0 || parts.size() < 4) return;
    const QPointF mm = toMm(band, pos);
    if (parts[0].isEmpty()) { // a page value: a plain text
        const Selection s =
            doc_.addText(band, QPointF(snapped(mm.x()), snapped(std::max(0.0, mm.y()))), parts[1]);
        e->acceptProposedAction();
        setSelection(s);
        return;
    }
    const Selection s = doc_.addField(band, QPointF(snapped(mm.x()), snapped(std::max(0.0, mm.y()))),
                                      parts[0], parts[1], parts[2], parts[3] == QLatin1String("1"));
    e->acceptProposedAction();
    setSelection(s);
    setFocus(Qt::OtherFocusReason);
}

void DesignCanvas::emitStatus() {
    if (drag_ == Drag::Move) {
        // During a move the status shows the offset to one decimal. Otherwise it describes the
        // single selection (its resize preview while resizing), the count of selected objects, the
        // selected band, or nothing.
        emit status(QStringLiteral("移动 %1, %2 mm").arg(dx_, 0, 'f', 1).arg(dy_, 0, 'f', 1));
        return;
    }
    if (sel_.size() == 1) {
        const QRectF r = drag_ == Drag::Resize
                             ? resizeTo_.normalized()
                             : report::DesignDocument::objectRect(doc_.object(sel_.first()));
        emit status(QStringLiteral("%1  左 %2  上 %3  宽 %4  高 %5 mm")
                        .arg(report::bandCaption(doc_.report().bands[std::size_t(sel_.first().band)].kind))
                        .arg(r.x(), 0, 'g', 6)
                        .arg(r.y(), 0, 'g', 6)
                        .arg(r.width(), 0, 'g', 6)
                        .arg(r.height(), 0, 'g', 6));
    } else if (sel_.size() > 1) {
        emit status(QStringLiteral("已选 %1 个对象").arg(sel_.size()));
    } else if (bandSelected_ && currentBand_ >= 0) {
        emit status(report::bandCaption(doc_.report().bands[std::size_t(currentBand_)].kind));
    } else {
        emit status(QString());
    }
}

} // namespace gz::ui
