// HTML export: a plain file set, one file per page, every item placed where the printout has it,
// page headers and footers included, and links between the pages.

#include "report/Output.h"
#include "report/Template.h"

#include "core/data/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>

namespace gz::report {

namespace {

// Gives millimetres with two decimals, e.g. 12.5 becomes "12.50mm".
QString mm(double v) {
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

// The colour is written as #rrggbb; any alpha is dropped.
QString css(const QColor& c) {
    return c.name(QColor::HexRgb);
}

// Frame bits map to sides: 1 left, 2 top, 4 right, 8 bottom, so frame 5 gives a left and a right
// border. lineStyle 1 is dashed, 2 dotted, anything else solid. A text item's frame is always
// black, as paintPage draws it.
QString borderCss(const PageItem& it) {
    if (!it.frame) return {};
    const QString line = QStringLiteral("%1 %2 %3")
                             .arg(mm(it.lineWidth),
                                  it.lineStyle == 1   ? QStringLiteral("dashed")
                                  : it.lineStyle == 2 ? QStringLiteral("dotted")
                                                      : QStringLiteral("solid"),
                                  css(it.type == PageItem::Type::Text ? QColor(Qt::black) : it.color));
    QString s;
    if (it.frame & 1) s += QStringLiteral("border-left:%1;").arg(line);
    if (it.frame & 2) s += QStringLiteral("border-top:%1;").arg(line);
    if (it.frame & 4) s += QStringLiteral("border-right:%1;").arg(line);
    if (it.frame & 8) s += QStringLiteral("border-bottom:%1;").arg(line);
    return s;
}

QString box(const QRectF& r) {
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
}

// The barcode is drawn at 8 pixels per millimetre, e.g. a 40×15 mm item becomes a 320×120 image,
// each side at least 1 pixel. Bar rectangles are in millimetres relative to the item's top left
// corner.
QImage barcodeImage(const PageItem& it) {
    const double dpm = 8;
    QImage img(std::max(1, qRound(it.rect.width() * dpm)), std::max(1, qRound(it.rect.height() * dpm)),
               QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (const QRectF& b : it.bars)
        p.fillRect(QRectF(b.x() * dpm, b.y() * dpm, b.width() * dpm, b.height() * dpm), Qt::black);
    return img;
}

// Text is laid out as a flex box. align 1 centres and 2 right-aligns, anything else is left.
// valign 0 is top and 2 is bottom, anything else is centred. The class "w" or "t" selects the
// wrapping or single-line rule in writePage's style sheet. The text is HTML-escaped.
QString textDiv(const PageItem& it) {
    QString style = box(it.rect) + borderCss(it);
    style += QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;")
                 .arg(it.fontFamily)
                 .arg(it.fontSize)
                 .arg(css(it.color));
    if (it.bold) style += QStringLiteral("font-weight:bold;");
    if (it.italic) style += QStringLiteral("font-style:italic;");
    if (it.fill.isValid()) style += QStringLiteral("background:%1;").arg(css(it.fill));
    style += QStringLiteral("justify-content:%1;align-items:%2;")
                 .arg(it.align == 1   ? QStringLiteral("center")
                      : it.align == 2 ? QStringLiteral("flex-end")
                                      : QStringLiteral("flex-start"),
                      it.valign == 0   ? QStringLiteral("flex-start")
                      : it.valign == 2 ? QStringLiteral("flex-end")
                                       : QStringLiteral("center"));
    // justify-content only places the text block, so wrapped centred text also needs text-align to
    // centre each of its lines.
    if (it.wrap && it.align == 1) style += QStringLiteral("text-align:center;");
    return QStringLiteral("<div class=\"%1\" style=\"%2\">%3</div>\n")
        .arg(it.wrap ? QStringLiteral("w") : QStringLiteral("t"), style, it.text.toHtmlEscaped());
}

// A line is drawn along its longer axis as a zero-height or zero-width div with one border. The
// rect may have a negative width or height, so the minimum edge and the absolute size are taken.
// For example, left 50 mm with width -30 gives left 20 mm and width 30 mm.
QString lineDiv(const PageItem& it) {
    const QRectF& r = it.rect;
    const QString style = it.lineStyle == 1   ? QStringLiteral("dashed")
                          : it.lineStyle == 2 ? QStringLiteral("dotted")
                                              : QStringLiteral("solid");
    if (qAbs(r.height()) < qAbs(r.width()))
        return QStringLiteral("<div style=\"left:%1;top:%2;width:%3;height:0;border-top:%4 %5 %6\"></div>\n")
            .arg(mm(std::min(r.left(), r.right())), mm(r.top()), mm(qAbs(r.width())), mm(it.lineWidth), style,
                 css(it.color));
    return QStringLiteral("<div style=\"left:%1;top:%2;width:0;height:%3;border-left:%4 %5 %6\"></div>\n")
        .arg(mm(r.left()), mm(std::min(r.top(), r.bottom())), mm(qAbs(r.height())), mm(it.lineWidth), style,
             css(it.color));
}

QString rectDiv(const PageItem& it) {
    QString style = box(it.rect) + borderCss(it);
    if (it.fill.isValid()) style += QStringLiteral("background:%1;").arg(css(it.fill));
    return QStringLiteral("<div style=\"%1\"></div>\n").arg(style);
}

// The pages of one report as HTML files beside `path`, pictures in a folder of their own.
class HtmlWriter {
public:
    // For "out/report.html" the picture folder is "report_files" in the file's absolute folder.
    HtmlWriter(const PreparedReport& r, const QString& path) : r_(r), path_(path) {
        const QFileInfo fi(path);
        filesDirName_ = fi.completeBaseName() + QStringLiteral("_files");
        dir_ = fi.absoluteDir();
    }

    // Writes page n (from 1); returns its file.
    QString writePage(int n) {
        const int pages = static_cast<int>(r_.pages.size());
        // n counts from 1 and must lie between 1 and the page count; the index is not checked
        // here.
        const PreparedPage& page = r_.pages[static_cast<std::size_t>(n - 1)];
        QString h =
            QStringLiteral(
                "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1 - %2/%3</title>\n")
                .arg(r_.title.toHtmlEscaped())
                .arg(n)
                .arg(pages);
        h += QStringLiteral("<style>\nbody{background:#e8e8e8;margin:0;padding:8px}\n"
                            ".nav{font-family:'MS Sans Serif',sans-serif;font-size:10pt;margin:4px 0}\n"
                            ".nav a{color:blue;margin-right:12px}\n"
                            ".page{position:relative;background:#fff;margin:0 auto 8px;overflow:hidden}\n"
                            ".page div,.page img{position:absolute;box-sizing:border-box}\n"
                            ".t{white-space:nowrap;overflow:hidden;display:flex;padding:0 0.6mm}\n"
                            ".w{white-space:normal;overflow:hidden;display:flex;padding:0 0.6mm}\n"
                            "</style>\n</head>\n<body>\n");
        // Page links: first, next, previous, last.
        h += QStringLiteral("<div class=\"nav\">");
        h += QStringLiteral("<a href=\"%1\">第一页</a>").arg(pageName(1));
        // Next and previous are clamped, so on the last page "next" points to the page itself, and
        // on page 1 "previous" does too.
        h += QStringLiteral("<a href=\"%1\">下一页</a>").arg(pageName(std::min(n + 1, pages)));
        h += QStringLiteral("<a href=\"%1\">上一页</a>").arg(pageName(std::max(n - 1, 1)));
        h += QStringLiteral("<a href=\"%1\">最后页</a>").arg(pageName(pages));
        h += QStringLiteral("</div>\n");
        h += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                 .arg(mm(page.width), mm(page.height));
        // Items are absolutely positioned in their order, so later items sit on top of earlier
        // ones, as in paintPage.
        for (const PageItem& it : page.items) {
            switch (it.type) {
            case PageItem::Type::Text:
                h += textDiv(it);
                break;
            case PageItem::Type::Line:
                h += lineDiv(it);
                break;
            case PageItem::Type::Rect:
                h += rectDiv(it);
                break;
            case PageItem::Type::Picture:
            case PageItem::Type::Barcode:
                h += picture(it);
                break;
            }
        }
        h += QStringLiteral("</div>\n</body>\n</html>\n");
        const QString file = dir_.filePath(pageName(n));
        QSaveFile f(file);
        // The page goes through QSaveFile, so a failed write or commitWhole raises the file error
        // naming the page file.
        if (!f.open(QIODevice::WriteOnly) || f.write(h.toUtf8()) < 0 || !commitWhole(f))
            throw fileError(QStringLiteral("文件 %1 无法写入").arg(QDir::toNativeSeparators(file)));
        return file;
    }

    const QStringList& pictures() const { return pictures_; }

private:
    // Only the file name is kept, so links are relative among pages in the same folder, e.g. page
    // 3 of "report.html" is "report_3.html".
    QString pageName(int n) const { return QFileInfo(pageFileName(path_, n)).fileName(); }

    // A picture or barcode as a JPEG file of its own.
    QString picture(const PageItem& it) {
        // A null picture image yields an empty string, so it produces neither an element nor a
        // file.
        const QImage img = it.type == PageItem::Type::Picture ? it.image : barcodeImage(it);
        if (img.isNull()) return QString();
        // The picture folder is created on the first picture only, so a report without pictures or
        // barcodes gets no folder.
        if (!dir_.exists(filesDirName_) && !dir_.mkpath(filesDirName_))
            throw fileError(QStringLiteral("文件夹 %1 无法建立")
                                .arg(QDir::toNativeSeparators(dir_.filePath(filesDirName_))));
        // pictureNo_ lives as long as the writer, so pictures are numbered p1.jpg, p2.jpg… across
        // all pages rather than per page.
        const QString rel = QStringLiteral("%1/p%2.jpg").arg(filesDirName_).arg(++pictureNo_);
        if (!img.save(dir_.filePath(rel), "JPG", 92))
            throw fileError(
                QStringLiteral("文件 %1 无法写入").arg(QDir::toNativeSeparators(dir_.filePath(rel))));
        pictures_ << dir_.filePath(rel);
        return QStringLiteral("<img src=\"%1\" alt=\"\" style=\"%2\">\n").arg(rel, box(it.rect));
    }

    const PreparedReport& r_;
    QString path_;
    QString filesDirName_;
    QDir dir_;
    QStringList pictures_;
    int pictureNo_ = 0;
};

} // namespace

// Writes the pages in order and returns their files followed by every picture file. A report with
// no pages writes nothing and returns an empty list.
QStringList exportHtml(const PreparedReport& r, const QString& path) {
    HtmlWriter writer(r, path);
    QStringList written;
    for (int n = 1; n <= static_cast<int>(r.pages.size()); ++n)
        written << writer.writePage(n);
    return written + writer.pictures();
}

} // namespace gz::report
