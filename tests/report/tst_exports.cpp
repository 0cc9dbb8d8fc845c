// Every output of a prepared report, read back with the tools a user would use: the PDF's text,
// the spreadsheet's cells and sums, the HTML pages and their links, pictures per page.

#include "Fixtures.h"
#include "common/Process.h"
#include "core/data/Errors.h"
#include "report/Engine.h"
#include "report/Factory.h"
#include "report/Output.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace gz;
using gz::test::run;
using namespace gz::report;

namespace {

// One member of a zip file (xlsx2csv brings python3 along; unzip may not be installed).
QString unzipMember(const QString& zip, const QString& member);

// Python opens the zip and writes the named member to standard output, decoded as UTF-8, and run
// returns what the process printed. The zip path and the member name go in as arguments after the
// script rather than being spliced into it, so names with quotes or spaces need no escaping.
QString unzipMember(const QString& zip, const QString& member) {
    return run(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, zipfile; "
                               "sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())"),
                zip, member});
}

// A payroll sheet with 40 rows over several pages.
PreparedReport payroll(int rows = 40) {
    // Fills the channels with gzb.rmf's fixture data at the requested row count, then parses the
    // built-in template and prepares it. A fixed QDate is passed in the options, so each run
    // prepares from the same input.
    Channels ch;
    test::bindFor(ch, QStringLiteral("gzb.rmf"), rows);
    return prepare(parseTemplate(factoryTemplate(QStringLiteral("gzb.rmf")), QStringLiteral("gzb.rmf")), ch,
                   {QDate(2025, 4, 2), {}});
}

} // namespace

// All slots share dir_, so every exported file lands in one temporary folder. QTemporaryDir
// removes that folder when the test object is destroyed.
class TstExports : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // exportPdf returns the list of files it wrote, which for a PDF is exactly the one path.
    // pdfinfo's page count must equal the number of prepared pages. The \b after the number stops,
    // for example, 2 from matching "Pages: 20".
    void pdfTextExtractsAsPrinted() {
        const PreparedReport r = payroll();
        const QString path = dir_.filePath(QStringLiteral("gzb.pdf"));
        QCOMPARE(exportPdf(r, path), QStringList{path});
        const QString info = run(QStringLiteral("pdfinfo"), {path});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(r.pages.size()))),
                 qPrintable(info));
        // Either spelling pdfinfo may print for the page size is accepted: 841.89 x 595.276 pt is
        // 297 x 210 mm, width first.
        QVERIFY2(info.contains(QStringLiteral("841.89 x 595.276")) ||
                     info.contains(QStringLiteral("842 x 595")),
                 qPrintable(info)); // landscape A4
        // -layout keeps each printed line's cells in order, and "-" sends the text to standard
        // output. Spaces are stripped from both the extracted text and each expected string before
        // comparing, because layout padding and spaced captions would otherwise break a plain
        // substring match.
        const QString text =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        // Chinese text is searchable as the same characters (not look-alike radicals).
        for (const QString& s :
             {QStringLiteral("东莞市长安精工玩具厂"), QStringLiteral("总工资表"), QStringLiteral("实发工资"),
              QStringLiteral("裁剪车间 小计"), QStringLiteral("制表"), QStringLiteral("签收"),
              QStringLiteral("第2页"), QStringLiteral("2060.00")})
            QVERIFY2(QString(text).remove(u' ').contains(QString(s).remove(u' ')),
                     qPrintable(s + QStringLiteral(" not in:\n") + text.left(800)));
    }

    void xlsxNumbersAreNumbersAndSumsMatchThePrint() {
        const PreparedReport r = payroll(30);
        const QString path = dir_.filePath(QStringLiteral("gzb.xlsx"));
        QCOMPARE(exportXlsx(r, path), QStringList{path});
        // Cell values and cell types live in the raw sheet XML. Text cells are stored once in
        // sharedStrings.xml, which is why the header and the company name are looked for there.
        const QString sheet = unzipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        const QString strings = unzipMember(path, QStringLiteral("xl/sharedStrings.xml"));
        QVERIFY2(strings.contains(QStringLiteral("实发工资")) &&
                     strings.contains(QStringLiteral("东莞市长安精工玩具厂")),
                 qPrintable(strings.left(400)));
        // The net pay column: printed values as numbers; their sum equals the printed total.
        const QString csv = run(QStringLiteral("xlsx2csv"), {path});
        // The header line is located first. Until a line contains the net pay header, indexOf
        // gives -1, so title lines above it are skipped. After that, a line whose first cell holds
        // 合 sets the total, and the last such line wins. Data rows are lines that are not
        // subtotals, not blank in the first cell, not the repeated department header, and whose
        // second cell is four characters long.
        const QStringList lines = csv.split(u'\n');
        int col = -1;
        double sum = 0, total = 0;
        int rows = 0;
        for (const QString& line : lines) {
            const QStringList cells = line.split(u',');
            if (col < 0) {
                col = cells.indexOf(QStringLiteral("实发工资"));
                continue;
            }
            if (cells.size() <= col) continue;
            const QString first = cells.value(0);
            if (first.contains(QStringLiteral("合"))) {
                total = cells[col].toDouble();
            } else if (!first.contains(QStringLiteral("小计")) && !first.isEmpty() &&
                       first != QStringLiteral("车间部门") && cells.value(1).size() == 4) {
                sum += cells[col].toDouble();
                ++rows;
            }
        }
        // col > 0 means the header was found and is not the first column, which is the column the
        // row filter reads.
        QVERIFY2(col > 0, qPrintable(csv.left(600)));
        // All 30 bound rows must be counted exactly once, so headers repeated on later pages and
        // subtotal lines must have been filtered out.
        QCOMPARE(rows, 30);
        QVERIFY(total > 0);
        // The sheet adds up exactly the figures the paper shows in that column, row by row.
        double printed = 0, printedTotal = 0, x = -1;
        // Takes the left edge of the net pay header, the last one found if pages repeat it.
        // Figures printed in that column share this x to within 0.01.
        for (const PreparedPage& p : r.pages)
            for (const PageItem& it : p.items)
                if (it.text == QStringLiteral("实发工资")) x = it.rect.left();
        // Plain figures in the column are summed as rows. Bold figures overwrite printedTotal one
        // after another, so subtotals are skipped and the last bold figure, the grand total, is
        // what remains.
        for (const PreparedPage& p : r.pages)
            for (const PageItem& it : p.items)
                if (qAbs(it.rect.left() - x) < 0.01 && it.hasNumber) {
                    if (!it.bold)
                        printed += it.text.toDouble();
                    else
                        printedTotal = it.text.toDouble();
                }
        // Both sides are compared in whole cents to absorb floating-point noise: 2060.00 becomes
        // 206000 either way.
        QCOMPARE(qRound64(sum * 100), qRound64(printed * 100));
        QCOMPARE(qRound64(total * 100), qRound64(printedTotal * 100));
        // Cells hold numbers (type n, the default), with a two-decimal format.
        QVERIFY2(sheet.contains(
                     QRegularExpression(QStringLiteral("<c r=\"[A-Z]+\\d+\" s=\"\\d+\"><v>2060</v></c>"))),
                 qPrintable(sheet.left(1500)));
        // The test checks only that a 0.00 number format exists in styles.xml. It does not check
        // that the s index of the 2060 cell points at it.
        const QString styles = unzipMember(path, QStringLiteral("xl/styles.xml"));
        QVERIFY(styles.contains(QStringLiteral("formatCode=\"0.00\"")));
    }

    // 70 rows give at least three pages, so page 2 has both a previous and a next page, and the
    // last page differs from page 2.
    void htmlIsAFileSetWithPageLinks() {
        const PreparedReport r = payroll(70);
        const int pages = static_cast<int>(r.pages.size());
        QVERIFY(pages >= 3);
        const QString path = dir_.filePath(QStringLiteral("html/gzb.html"));
        // The html folder is created before exporting, because every page file is written into it.
        QDir().mkpath(dir_.filePath(QStringLiteral("html")));
        const QStringList files = exportHtml(r, path);
        // exportHtml writes one file per page. The first file is the given path, and later pages
        // add _N to the stem starting at 2, so page 3 is gzb_3.html.
        QCOMPARE(files.size(), pages);
        QCOMPARE(files[0], path);
        QCOMPARE(QFileInfo(files[1]).fileName(), QStringLiteral("gzb_2.html"));
        // page(n) is 1-based and reads files[n - 1] as UTF-8.
        auto page = [&](int n) {
            QFile f(files[n - 1]);
            f.open(QIODevice::ReadOnly);
            return QString::fromUtf8(f.readAll());
        };
        const QString second = page(2);
        QVERIFY(second.contains(QStringLiteral("<a href=\"gzb.html\">第一页</a>")));
        QVERIFY(second.contains(QStringLiteral("<a href=\"gzb_3.html\">下一页</a>")));
        // On page 2, the previous page is page 1, which is the plain gzb.html rather than
        // gzb_1.html.
        QVERIFY(second.contains(QStringLiteral("<a href=\"gzb.html\">上一页</a>")));
        QVERIFY(second.contains(QStringLiteral("<a href=\"gzb_%1.html\">最后页</a>").arg(pages)));
        QVERIFY(second.contains(QStringLiteral("color:blue")));
        // Headers and footers are on every page, not only the first.
        QVERIFY(second.contains(QStringLiteral("实发工资")));
        QVERIFY(second.contains(QStringLiteral("第 2 页  共 %1 页").arg(pages)));
        // On the last page the next-page link points at the page itself.
        QVERIFY(page(pages).contains(QStringLiteral("<a href=\"gzb_%1.html\">下一页</a>").arg(pages)));
    }

    // jjgzdetail.rmf contains a barcode, which the HTML export writes as a JPEG in a doc_files
    // folder beside the page and links with a relative src.
    void htmlPicturesAreJpegFiles() {
        Channels ch;
        test::bindFor(ch, QStringLiteral("jjgzdetail.rmf"), 3);
        const PreparedReport r =
            prepare(parseTemplate(factoryTemplate(QStringLiteral("jjgzdetail.rmf")), QString()), ch);
        const QString path = dir_.filePath(QStringLiteral("doc.html"));
        const QStringList files = exportHtml(r, path);
        QCOMPARE(files.size(), 2); // the page and the barcode's picture
        QVERIFY(files[1].endsWith(QStringLiteral("doc_files/p1.jpg")));
        // QImage loads the file only if it decodes as an image, so a non-null image shows the
        // bytes are a real picture.
        QImage img(files[1]);
        QCOMPARE(img.isNull(), false);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QVERIFY(QString::fromUtf8(f.readAll()).contains(QStringLiteral("<img src=\"doc_files/p1.jpg\"")));
    }

    void xlsxKeepsPicturesAsBitmaps() {
        Channels ch;
        test::bindFor(ch, QStringLiteral("jjgzdetail.rmf"), 3);
        const PreparedReport r =
            prepare(parseTemplate(factoryTemplate(QStringLiteral("jjgzdetail.rmf")), QString()), ch);
        const QString path = dir_.filePath(QStringLiteral("doc.xlsx"));
        exportXlsx(r, path);
        // The Python script prints every member name of the xlsx zip on its own line.
        const QString names =
            run(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral(
                     "import sys, zipfile; print('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))"),
                 path});
        QVERIFY2(names.contains(QStringLiteral("xl/media/image1.png")), qPrintable(names));
        QVERIFY(names.contains(QStringLiteral("xl/drawings/drawing1.xml")));
    }

    // Each row gives a file name and a resolution. The suffix of the name differs from row to row.
    void picturesPerPageAtTheirResolution_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("dpi");
        QTest::newRow("png") << "p.png" << 100.0;
        QTest::newRow("jpeg") << "p.jpg" << 150.0;
        QTest::newRow("bmp") << "p.bmp" << 72.0;
    }
    void picturesPerPageAtTheirResolution() {
        QFETCH(QString, name);
        QFETCH(double, dpi);
        const PreparedReport r = payroll();
        const QStringList files = exportImages(r, dir_.filePath(name), dpi);
        QCOMPARE(files.size(), static_cast<int>(r.pages.size()));
        const QImage first(files[0]);
        // A4 landscape is 297 x 210 mm, and pixels are mm / 25.4 * dpi. At 100 dpi that is 1169.29
        // → 1169 by 826.77 → 827; at 72 dpi, 842 by 595.
        QCOMPARE(first.width(), qRound(297 / 25.4 * dpi));
        QCOMPARE(first.height(), qRound(210 / 25.4 * dpi));
        QVERIFY(QImage(files.last()).width() == first.width());
        // Something is drawn: not a blank page.
        int dark = 0;
        // Every fourth pixel in each direction is sampled. More than 100 samples with grey below
        // 128 means roughly 1600 or more dark pixels, which is more than a blank page would have.
        for (int y = 0; y < first.height(); y += 4)
            for (int x = 0; x < first.width(); x += 4)
                if (qGray(first.pixel(x, y)) < 128) ++dark;
        QVERIFY(dark > 100);
    }

    // A 100 x 60 mm page holds one 30 x 30 mm box at (20, 10) with a sentence too long for one
    // line.
    void longTextWrapsInsideItsObject() {
        PreparedPage page;
        page.width = 100;
        page.height = 60;
        PageItem it;
        it.rect = QRectF(20, 10, 30, 30);
        it.text = QStringLiteral("这是一段很长的备注文字，需要在对象的宽度之内折行显示，不能画到外面去。");
        it.fontFamily = QStringLiteral("WenQuanYi Micro Hei");
        it.fontSize = 9;
        it.wrap = true;
        it.valign = 0;
        page.items.push_back(it);
        // At 200 dpi, dpm is about 7.874 px per mm, so the box covers about x 157.5–393.7 and y
        // 78.7–315.0 pixels.
        const double dpi = 200, dpm = dpi / 25.4;
        const QImage img = renderPage(page, dpi);
        // toAlignedRect rounds outward to 157..394 by 78..315, so anti-aliased pixels on the box
        // edge still count as inside.
        const QRect inside =
            QRectF(it.rect.x() * dpm, it.rect.y() * dpm, it.rect.width() * dpm, it.rect.height() * dpm)
                .toAlignedRect();
        int darkInside = 0, darkOutside = 0;
        QSet<int> inkRows;
        // The grey threshold of 160 also catches light anti-aliased pixels. A single such pixel
        // outside the box fails the test.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 160) {
                    if (inside.contains(x, y)) {
                        ++darkInside;
                        inkRows.insert(y);
                    } else {
                        ++darkOutside;
                    }
                }
        // Over 200 dark pixels inside the box shows that the text was actually drawn.
        QVERIFY(darkInside > 200);
        QCOMPARE(darkOutside, 0);
        // Several lines: ink spans well over one line's height (9 pt is about 3.2 mm).
        QVERIFY(*std::max_element(inkRows.begin(), inkRows.end()) -
                    *std::min_element(inkRows.begin(), inkRows.end()) >
                qRound(8 * dpm));
    }

    // exportByName chooses the writer from the file suffix, so .doc has no writer and raises
    // gz::Error. A path into a missing folder raises a FileOpen error whose message names the
    // file.
    void unknownSuffixAndUnwritableFile() {
        const PreparedReport r = payroll(2);
        QVERIFY_THROWS_EXCEPTION(gz::Error, exportByName(r, dir_.filePath(QStringLiteral("a.doc"))));
        try {
            exportByName(r, dir_.filePath(QStringLiteral("no/such/folder/a.pdf")));
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), ErrorKind::FileOpen);
            QVERIFY(e.message().contains(QStringLiteral("a.pdf")));
        }
        QVERIFY_THROWS_EXCEPTION(gz::Error, exportXlsx(r, dir_.filePath(QStringLiteral("no/such/a.xlsx"))));
    }

    // After a save and reload, the page count, the title and every first-page item's text, rect,
    // colour and number must match in order.
    void preparedReportSurvivesSaveAndLoad() {
        PreparedReport r = payroll(12);
        const QString path = dir_.filePath(QStringLiteral("r.rmp"));
        r.save(path);
        const PreparedReport back = PreparedReport::load(path);
        QCOMPARE(back.pages.size(), r.pages.size());
        QCOMPARE(back.title, r.title);
        QCOMPARE(back.pages[0].items.size(), r.pages[0].items.size());
        for (std::size_t i = 0; i < r.pages[0].items.size(); ++i) {
            const PageItem &a = r.pages[0].items[i], &b = back.pages[0].items[i];
            QCOMPARE(b.text, a.text);
            QCOMPARE(b.rect, a.rect);
            QCOMPARE(b.color, a.color);
            QCOMPARE(b.number, a.number);
        }
        // A file that is not a saved report must make load throw rather than return an empty
        // report.
        QFile junk(dir_.filePath(QStringLiteral("junk.rmp")));
        junk.open(QIODevice::WriteOnly);
        junk.write("not a report");
        junk.close();
        QVERIFY_THROWS_EXCEPTION(gz::Error, PreparedReport::load(junk.fileName()));
    }
};

int main(int argc, char** argv) {
    // QGuiApplication is made first because the exports draw text and pictures, which needs Qt's
    // GUI font and image support. No widgets are created.
    QGuiApplication app(argc, argv);
    TstExports t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_exports.moc"
