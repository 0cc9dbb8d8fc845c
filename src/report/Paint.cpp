/*
 * Draws prepared page items with a QPainter, scaling millimetre positions by dotsPerMm, and builds
 * the picture, PDF and image-file outputs on that one routine. paintPage walks a page's items once
 * in order. It caches the last font and picks pens by item type and frame bits. renderPage paints
 * onto a white image. exportPdf gives each page its own paper size with zero margins at 600 dpi.
 * exportByName dispatches on the lower-cased suffix.
 */
#include "report/Output.h"

#include "core/data/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace gz::report {

namespace {

Qt::PenStyle penStyle(int s) {
    return s == 1 ? Qt::DashLine : s == 2 ? Qt::DotLine : Qt::SolidLine;
}

// The pen is at least one device pixel wide, e.g. 0.1 mm at 150 dpi is about 0.59 pixels and is
// drawn as 1. Flat caps keep lines from running past their end points.
QPen pen(const PageItem& it, double dpm) {
    QPen p(it.type == PageItem::Type::Text ? QColor(Qt::black) : it.color);
    p.setWidthF(std::max(1.0, it.lineWidth * dpm));
    p.setStyle(penStyle(it.lineStyle));
    p.setCapStyle(Qt::FlatCap);
    return p;
}

QRectF scaled(const QRectF& r, double dpm) {
    return QRectF(r.x() * dpm, r.y() * dpm, r.width() * dpm, r.height() * dpm);
}

// The bits are the same as in HTML: 1 left, 2 top, 4 right, 8 bottom; a value of 0 draws nothing.
void drawFrame(QPainter& p, const QRectF& r, int bits) {
    if (bits & 1) p.drawLine(r.topLeft(), r.bottomLeft());
    if (bits & 2) p.drawLine(r.topLeft(), r.topRight());
    if (bits & 4) p.drawLine(r.topRight(), r.bottomRight());
    if (bits & 8) p.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

void paintPage(QPainter& p, const PreparedPage& page, double dpm) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font;
    QString lastFamily;
    // The starting size of -1 matches no item, so the first text item always sets a font.
    double lastSize = -1;
    bool lastBold = false, lastItalic = false;
    // 0.6 mm matches the horizontal padding of the HTML text divs.
    const double pad = 0.6 * dpm; // text keeps off its frame
    for (const PageItem& it : page.items) {
        const QRectF r = scaled(it.rect, dpm);
        switch (it.type) {
        case PageItem::Type::Text: {
            if (it.fill.isValid()) p.fillRect(r, it.fill);
            if (it.frame) {
                p.setPen(pen(it, dpm));
                drawFrame(p, r, it.frame);
            }
            // Empty text still gets its fill and frame; only the font and text drawing are
            // skipped.
            if (it.text.isEmpty()) break;
            if (it.fontFamily != lastFamily || it.fontSize != lastSize || it.bold != lastBold ||
                it.italic != lastItalic) {
                font = QFont(it.fontFamily);
                // Points become pixels: pt × 25.4 / 72 mm × dots per mm. For example, 9 pt at 600
                // dpi is 3.175 mm × 23.62 ≈ 75 pixels.
                font.setPixelSize(std::max(1, qRound(it.fontSize * 25.4 / 72.0 * dpm)));
                font.setBold(it.bold);
                font.setItalic(it.italic);
                font.setStyleStrategy(QFont::PreferAntialias);
                p.setFont(font);
                lastFamily = it.fontFamily;
                lastSize = it.fontSize;
                lastBold = it.bold;
                lastItalic = it.italic;
            }
            // The text colour replaces the frame pen set above, so text is drawn in the item's
            // colour while its frame stays black.
            p.setPen(it.color);
            int flags = it.align == 1 ? Qt::AlignHCenter : it.align == 2 ? Qt::AlignRight : Qt::AlignLeft;
            flags |= it.valign == 0 ? Qt::AlignTop : it.valign == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
            flags |= it.wrap ? Qt::TextWordWrap : Qt::TextSingleLine;
            const QRectF inner = r.adjusted(pad, 0, -pad, 0);
            if (it.wrap) {
                // Wrapped text stays inside its object.
                p.save();
                // The clip is the full item rect, not the padded one, so wrapped lines may reach
                // into the padding but never past the frame.
                p.setClipRect(r);
                p.drawText(inner, flags, it.text);
                p.restore();
            } else {
                p.drawText(inner, flags, it.text);
            }
            break;
        }
        case PageItem::Type::Line:
            p.setPen(pen(it, dpm));
            // The rect's corners encode the line's direction; a negative width or height gives a
            // line sloping the other way.
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case PageItem::Type::Rect:
            if (it.fill.isValid()) p.fillRect(r, it.fill);
            p.setPen(pen(it, dpm));
            drawFrame(p, r, it.frame);
            break;
        case PageItem::Type::Picture:
            // The image is stretched to fill the item rect.
            if (!it.image.isNull()) p.drawImage(r, it.image);
            if (it.frame) {
                p.setPen(pen(it, dpm));
                drawFrame(p, r, it.frame);
            }
            break;
        case PageItem::Type::Barcode:
            // Bar rectangles are relative to the item, so each one is offset by the item's scaled
            // top left corner.
            for (const QRectF& b : it.bars)
                p.fillRect(
                    QRectF(r.x() + b.x() * dpm, r.y() + b.y() * dpm, b.width() * dpm, b.height() * dpm),
                    Qt::black);
            break;
        }
    }
    p.restore();
}

// At 150 dpi there are about 5.906 dots per mm, so a 210×297 mm page becomes 1240×1754 pixels. The
// dots-per-metre values record that resolution in the saved file.
QImage renderPage(const PreparedPage& page, double dpi) {
    const double dpm = dpi / 25.4;
    QImage img(qRound(page.width * dpm), qRound(page.height * dpm), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpm * 1000));
    img.setDotsPerMeterY(qRound(dpm * 1000));
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page, dpm);
    p.end();
    return img;
}

// Page 1 and lower keep the path. Otherwise "_n" goes before the last suffix, e.g. "out/a.png"
// page 3 becomes "out/a_3.png" and "a" becomes "a_3".
QString pageFileName(const QString& path, int page) {
    if (page <= 1) return path;
    const QFileInfo fi(path);
    const QString suffix = fi.suffix();
    QString stem = path;
    if (!suffix.isEmpty()) stem.chop(suffix.size() + 1);
    return suffix.isEmpty() ? QStringLiteral("%1_%2").arg(stem).arg(page)
                            : QStringLiteral("%1_%2.%3").arg(stem).arg(page).arg(suffix);
}

QStringList exportPdf(const PreparedReport& r, const QString& path) {
    QPdfWriter w(path);
    w.setResolution(600);
    w.setTitle(r.title);
    w.setCreator(QStringLiteral("pkvgzgl"));
    const double dpm = 600 / 25.4;
    QPainter p;
    bool first = true;
    for (const PreparedPage& page : r.pages) {
        const QPageLayout layout(QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter),
                                 QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
        // The layout is set before begin for the first page and before newPage for later ones, so
        // every page gets its own paper size.
        w.setPageLayout(layout);
        if (first) {
            if (!p.begin(&w))
                throw fileError(QStringLiteral("文件 %1 无法写入").arg(QDir::toNativeSeparators(path)));
            first = false;
        } else {
            w.newPage();
        }
        paintPage(p, page, dpm);
    }
    // With no pages the painter is still begun and ended, so a blank document file is produced.
    if (first && !p.begin(&w)) // no page at all: still a (blank) document
        throw fileError(QStringLiteral("文件 %1 无法写入").arg(QDir::toNativeSeparators(path)));
    p.end();
    // This check after end turns a file that was never produced, or is empty, into the file error.
    if (!QFileInfo::exists(path) || QFileInfo(path).size() == 0)
        throw fileError(QStringLiteral("文件 %1 无法写入").arg(QDir::toNativeSeparators(path)));
    return {path};
}

QStringList exportImages(const PreparedReport& r, const QString& path, double dpi) {
    QStringList files;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // "bmp" and "png" choose their formats; any other suffix, including jpg and jpeg, is saved as
    // JPEG at quality 90.
    const char* format = suffix == QLatin1String("bmp")   ? "BMP"
                         : suffix == QLatin1String("png") ? "PNG"
                                                          : "JPG";
    for (int i = 0; i < static_cast<int>(r.pages.size()); ++i) {
        const QString name = pageFileName(path, i + 1);
        const QImage img = renderPage(r.pages[static_cast<std::size_t>(i)], dpi);
        if (!img.save(name, format, format[0] == 'J' ? 90 : -1))
            throw fileError(QStringLiteral("文件 %1 无法写入").arg(QDir::toNativeSeparators(name)));
        files << name;
    }
    return files;
}

QStringList exportByName(const PreparedReport& r, const QString& path) {
    // The suffix is compared in lower case, so "PDF" or "Report.HTM" are accepted; images use the
    // default 150 dpi.
    const QString s = QFileInfo(path).suffix().toLower();
    if (s == QLatin1String("pdf")) return exportPdf(r, path);
    if (s == QLatin1String("xlsx")) return exportXlsx(r, path);
    if (s == QLatin1String("html") || s == QLatin1String("htm")) return exportHtml(r, path);
    if (s == QLatin1String("png") || s == QLatin1String("jpg") || s == QLatin1String("jpeg") ||
        s == QLatin1String("bmp"))
        return exportImages(r, path);
    throw conversionError(QStringLiteral("不认识的输出文件类型 \"%1\"（可用 pdf、xlsx、html、png、jpg、bmp）")
                              .arg(QFileInfo(path).fileName()));
}

} // namespace gz::report
