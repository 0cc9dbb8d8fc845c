// The designer's page geometry without a widget: where bands and objects are drawn at a zoom, and
// what a point on the page falls on.

#include "report/CanvasLayout.h"

#include <QtTest>

using namespace gz::report;

namespace {

// A4 portrait with 10 mm margins, 3 px per mm: a title band 20 mm high with a text box and a
// line, then a master data band 10 mm high with a box overlapping nothing.
Template sample() {
    Template t;
    Band title;
    title.kind = BandKind::Title;
    title.height = 20;
    ReportObject box;
    box.x = 10;
    box.y = 5;
    box.w = 30;
    box.h = 6;
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.x = 0;
    line.y = 15;
    line.x2 = 100;
    line.y2 = 15;
    title.objects = {box, line};
    Band data;
    data.height = 10;
    ReportObject cell;
    cell.x = 0;
    cell.y = 0;
    cell.w = 50;
    cell.h = 10;
    ReportObject onTop = cell; // drawn later, so found first
    onTop.w = 20;
    data.objects = {cell, onTop};
    t.bands = {title, data};
    return t;
}

constexpr int kPad = CanvasLayout::kPad, kCaption = CanvasLayout::kCaption;

} // namespace

class TstCanvasLayout : public QObject {
    Q_OBJECT

private slots:
    void bandsStackUnderTheirCaptions() {
        CanvasLayout l;
        l.lay(sample(), 3);
        QCOMPARE(l.bandCount(), 2);
        QCOMPARE(l.sheetLeft(), kPad);
        QCOMPARE(l.sheetWidth(), 630);
        QCOMPARE(l.areaLeft(), kPad + 30);
        QCOMPARE(l.areaWidth(), 570);
        QCOMPARE(l.captionTop(0), kPad + 30);
        QCOMPARE(l.areaTop(0), kPad + 30 + kCaption);
        QCOMPARE(l.areaHeight(0), 60);
        QCOMPARE(l.captionTop(1), l.areaTop(0) + 60 + 1);
        QCOMPARE(l.areaTop(1), l.captionTop(1) + kCaption);
        QCOMPARE(l.totalHeight(), l.areaTop(1) + 30 + 1 + 30 + kPad);
        QCOMPARE(l.size(), QSize(kPad + 630 + kPad, l.totalHeight()));
        QCOMPARE(l.areaTop(2), 0); // no such band
        // A band whose edge is being dragged is laid out at the dragged height.
        l.lay(sample(), 3, 0, 30);
        QCOMPARE(l.areaHeight(0), 90);
        QCOMPARE(l.areaHeight(1), 30);
    }

    void millimetresAndPixelsRoundTrip_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("band");
        QTest::addColumn<QPointF>("mm");
        QTest::newRow("origin of title") << 3.0 << 0 << QPointF(0, 0);
        QTest::newRow("inside data") << 3.0 << 1 << QPointF(12, 4);
        QTest::newRow("zoomed") << 6.0 << 1 << QPointF(7.5, 2.5);
    }
    void millimetresAndPixelsRoundTrip() {
        QFETCH(double, scale);
        QFETCH(int, band);
        QFETCH(QPointF, mm);
        CanvasLayout l;
        l.lay(sample(), scale);
        const QPoint px = l.toScreen(band, mm);
        QCOMPARE(px, QPoint(l.areaLeft() + qRound(mm.x() * scale), l.areaTop(band) + qRound(mm.y() * scale)));
        QCOMPARE(l.toMm(band, px), mm);
        QCOMPARE(l.screenRect(band, QRectF(mm, QSizeF(2, 1))).topLeft(), QPointF(px));
    }

    void whatAPointFallsOn() {
        const Template t = sample();
        CanvasLayout l;
        l.lay(t, 3);
        // Bands: the caption strip belongs to its band; the gap below the last is outside.
        QCOMPARE(l.bandAt(l.captionTop(0)), 0);
        QCOMPARE(l.bandAt(l.areaTop(1) + 5), 1);
        QCOMPARE(l.bandAt(l.captionTop(0) - 1), -1);
        QCOMPARE(l.bandAt(l.areaTop(1) + l.areaHeight(1) + 1), -1);
        // A band's lower edge within three pixels, on the sheet only.
        const int edge = l.areaTop(0) + l.areaHeight(0);
        QCOMPARE(l.bandEdgeAt(QPoint(100, edge + 3)), 0);
        QCOMPARE(l.bandEdgeAt(QPoint(100, edge - 4)), -1);
        QCOMPARE(l.bandEdgeAt(QPoint(l.sheetLeft() - 1, edge)), -1);
        // Objects: a box with two pixels to spare, a line within four of its stroke, the later
        // of two overlapping boxes.
        QCOMPARE(l.objectAt(t, l.toScreen(0, QPointF(20, 8))), (ObjectRef{0, 0}));
        QCOMPARE(l.objectAt(t, l.toScreen(0, QPointF(10, 5)) - QPoint(2, 2)), (ObjectRef{0, 0}));
        QCOMPARE(l.objectAt(t, l.toScreen(0, QPointF(10, 5)) - QPoint(3, 3)).band, -1);
        QCOMPARE(l.objectAt(t, l.toScreen(0, QPointF(60, 15)) + QPoint(0, 4)), (ObjectRef{0, 1}));
        QCOMPARE(l.objectAt(t, l.toScreen(0, QPointF(60, 15)) + QPoint(0, 5)).band, -1);
        QCOMPARE(l.objectAt(t, l.toScreen(1, QPointF(5, 5))), (ObjectRef{1, 1}));
        QCOMPARE(l.objectAt(t, l.toScreen(1, QPointF(30, 5))), (ObjectRef{1, 0}));
    }

    void handlesRoundABoxAndAtALinesEnds() {
        CanvasLayout l;
        l.lay(sample(), 3);
        const QRectF mm(10, 5, 30, 6);
        const std::vector<QRect> box = l.boxHandles(0, mm);
        QCOMPARE(int(box.size()), 8);
        const QRectF s = l.screenRect(0, mm);
        QCOMPARE(box[0].center(), s.topLeft().toPoint());
        QCOMPARE(box[4].center(), s.bottomRight().toPoint());
        QCOMPARE(box[0].width(), CanvasLayout::kHandle);
        QCOMPARE(CanvasLayout::handleAt(box, s.bottomRight().toPoint() + QPoint(5, 5)), 4);
        QCOMPARE(CanvasLayout::handleAt(box, s.center().toPoint()), -1);
        const std::vector<QRect> line = l.lineHandles(0, QPointF(0, 15), QPointF(100, 15));
        QCOMPARE(int(line.size()), 2);
        QCOMPARE(line[1].center(), l.toScreen(0, QPointF(100, 15)));
        QCOMPARE(CanvasLayout::handleAt(line, l.toScreen(0, QPointF(0, 15))), 0);
    }
};

QTEST_GUILESS_MAIN(TstCanvasLayout)
#include "tst_canvas_layout.moc"
