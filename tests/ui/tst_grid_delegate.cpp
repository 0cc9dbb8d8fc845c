// The grids' own cell painter against what a clerk must see: the model's colours, the selection,
// alignment, cut-off text and check boxes (left to Qt).

#include "ui/common/GridDelegate.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace gz::ui;

namespace {

// The cell at (0, 0) painted by `delegate` into an image of its own.
QImage paintCell(QTableView& view, QStyledItemDelegate& delegate, QStyle::State extra = {}) {
    // The option is built by hand with a fixed 120 by 24 rectangle instead of coming from the
    // view. This keeps every image the same size, so the images from two delegates can be compared
    // pixel for pixel, and the bounds of 60, 100 and 120 in the alignment test rest on it.
    const QModelIndex index = view.model()->index(0, 0);
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.rect = QRect(0, 0, 120, 24);
    option.font = view.font();
    option.fontMetrics = QFontMetrics(view.font());
    // Text wider than the rectangle is cut at its right end with an ellipsis.
    // alignsAndCutsOffLikeTheGrid depends on this.
    option.textElideMode = Qt::ElideRight;
    // `extra` lets a caller add State_Selected. State_Active makes a style use the palette's
    // Active group, which is the group the selected data row reads its expected colours from.
    option.state |= QStyle::State_Enabled | QStyle::State_Active | extra;
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    // White is the background that inkSpan and the expected fill of unselected rows are measured
    // against, so any pixel the delegate leaves unpainted stays white.
    image.fill(Qt::white);
    QPainter p(&image);
    delegate.paint(&p, option, index);
    return image;
}

// Reports whether any pixel is within `tolerance` of `colour`, measured as the sum of the absolute
// red, green and blue differences, with alpha ignored. For example, glyph pixel (30, 30, 220)
// against blue (0, 0, 255) is 30 + 30 + 35 = 95, which passes at 120 but not at the default 40.
bool hasColour(const QImage& image, const QColor& colour, int tolerance = 40) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <=
                tolerance)
                return true;
        }
    return false;
}

// Leftmost and rightmost columns holding a pixel that is not the background.
std::pair<int, int> inkSpan(const QImage& image, const QColor& background) {
    // The start values mean an image with no ink returns (width, -1), which fails every bound the
    // tests put on the span.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

} // namespace

class TestGridDelegate : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the cell text, the model's foreground and background (an invalid colour means
    // the role is left unset), whether the cell is selected, a colour the text must show in, and
    // the fill expected near the cell's top-right corner.
    void paintsWhatQtWouldShow_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QColor>("expectedInk");
        QTest::addColumn<QColor>("expectedFill");
        const QColor none;
        QTest::newRow("posted row in blue")
            << "2501000001" << QColor(Qt::blue) << none << false << QColor(Qt::blue) << QColor(Qt::white);
        QTest::newRow("reversed row in red")
            << "冲减单" << QColor(Qt::red) << none << false << QColor(Qt::red) << QColor(Qt::white);
        QTest::newRow("background from the model")
            << "53333.02" << none << QColor(Qt::yellow) << false << QColor(Qt::black) << QColor(Qt::yellow);
        // A selected cell is expected in the palette's highlight colours even though the row sets
        // a blue foreground, so selection must win over the model's colour.
        const QPalette pal = QApplication::palette();
        QTest::newRow("selected row") << "印花4车间" << QColor(Qt::blue) << none << true
                                      << pal.color(QPalette::Active, QPalette::HighlightedText)
                                      << pal.color(QPalette::Active, QPalette::Highlight);
    }
    void paintsWhatQtWouldShow() {
        QFETCH(QString, text);
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(bool, selected);
        QFETCH(QColor, expectedInk);
        QFETCH(QColor, expectedFill);
        QStandardItemModel model(1, 1);
        auto* item = new QStandardItem(text);
        if (foreground.isValid()) item->setForeground(foreground);
        if (background.isValid()) item->setBackground(background);
        model.setItem(0, 0, item);
        QTableView view;
        view.setModel(&model);
        GridDelegate delegate;
        const QImage image = paintCell(view, delegate, selected ? QStyle::State_Selected : QStyle::State{});
        // Tolerance 120, because anti-aliased glyph pixels seldom reach the exact pen colour.
        QVERIFY2(hasColour(image, expectedInk, 120), "the text's colour");
        // Pixel (width - 2, 1) lies in the top-right corner, away from the text, so it reads the
        // fill alone.
        QCOMPARE(image.pixelColor(image.width() - 2, 1), expectedFill);
    }

    void alignsAndCutsOffLikeTheGrid() {
        QStandardItemModel model(1, 1);
        auto* item = new QStandardItem(QStringLiteral("12.50"));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model.setItem(0, 0, item);
        QTableView view;
        view.setModel(&model);
        GridDelegate delegate;
        // An amount aligned right must have its ink start past the middle (x > 60) and end between
        // 100 and 120, so it stays inside the cell.
        const auto [left, right] = inkSpan(paintCell(view, delegate), Qt::white);
        QVERIFY2(left > 60, "an amount stands at the right");
        QVERIFY(right < 120 && right > 100);

        // Text wider than the cell is cut with an ellipsis instead of running into the next cell.
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Sixty wide characters are far wider than 120 pixels, so the eliding path is forced.
        item->setText(QString(60, u'车'));
        const QImage cut = paintCell(view, delegate);
        const auto [l2, r2] = inkSpan(cut, Qt::white);
        QVERIFY(l2 < 10);
        QVERIFY(r2 < 120);
        QStyledItemDelegate qt;
        // Both spans are divided by 4 so only the 4-pixel bucket of the right edge has to match
        // Qt's own painting. Ends at 113 and 115 both give 28, while 115 and 116 give 28 and 29
        // and fail.
        QCOMPARE(inkSpan(paintCell(view, qt), Qt::white).second / 4, r2 / 4);
    }

    void checkBoxesAreLeftToQt() {
        QStandardItemModel model(1, 1);
        auto* item = new QStandardItem();
        item->setCheckable(true);
        item->setCheckState(Qt::Checked);
        model.setItem(0, 0, item);
        QTableView view;
        view.setModel(&model);
        GridDelegate delegate;
        QStyledItemDelegate qt;
        // QImage's == compares pixel data, so a check-box cell must come out exactly as the base
        // QStyledItemDelegate paints it.
        QCOMPARE(paintCell(view, delegate), paintCell(view, qt));
    }
};

QTEST_MAIN(TestGridDelegate)
#include "tst_grid_delegate.moc"
