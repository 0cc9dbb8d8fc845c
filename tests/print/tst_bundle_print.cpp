// The round trip a person would trust: bundle tickets and badges printed to pictures through the
// report engine, every code read back from the pictures by zbarimg (Debian's zbar-tools), the
// codes read scanned into a piece-rate document, posted, and the payroll equal to quantity × price
// of each coupon. Once with the factory templates (Code 128), once with the codes as QR.

#include "common/Outcomes.h"
#include "core/bundles/Bundles.h"
#include "core/bundles/Codes.h"
#include "core/bundles/Scanning.h"
#include "core/wages/WagesFixture.h"
#include "print/Prints.h"
#include "print/Templates.h"
#include "report/Channels.h"
#include "report/Output.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <map>

using namespace gz;
using namespace gz::test;

namespace {

// Every code zbarimg reads from the pictures, in the order it reports them.
QStringList decode(const QStringList& pictures) {
    // Looks zbarimg up on PATH; qFatal stops the whole run rather than letting the test pass
    // without reading anything.
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty()) qFatal("zbarimg is missing: tools/deps.sh installs zbar-tools");
    QStringList codes;
    for (const QString& p : pictures) {
        QProcess z;
        // --raw prints only each code's data, one per line, and -q drops zbarimg's summary, so
        // standard output is the list of codes.
        z.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), p});
        z.waitForFinished(60000);
        // Empty lines are skipped, and a picture holding several codes adds one entry per code.
        codes << QString::fromUtf8(z.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    return codes;
}

QStringList printed(const Outcome<print::PrintJob>& job, const QString& file, double dpi) {
    // A refused print job ends the run with its message, since nothing could be read back from it.
    if (!job) qFatal("print refused: %s", qPrintable(said(job)));
    // Lays the job's pages out through the report engine and exports them as pictures at the given
    // resolution.
    return report::exportImages(print::prepare(job.value()), file, dpi);
}

// The coupons issued: code → (quantity × price).
std::map<QString, double> couponAmounts(Database& db, const QStringList& bundles) {
    std::map<QString, double> out;
    for (const QString& b : bundles) {
        Dataset c;
        bundles::openCoupons(c, db, b);
        for (int r = 0; r < c.rowCount(); ++r)
            out[c.text(r, 0)] = c.real(r, c.columnIndex(QStringLiteral("qty"))) *
                                c.real(r, c.columnIndex(QStringLiteral("price")));
    }
    return out;
}

} // namespace

class TstBundlePrint : public QObject {
    Q_OBJECT
private slots:
    void printedCodesScanBackIntoPay_data() {
        QTest::addColumn<QString>("symbology");
        QTest::newRow("Code 128") << "code128";
        QTest::newRow("QR") << "qr";
    }
    void printedCodesScanBackIntoPay() {
        QFETCH(QString, symbology);
        Factory f;
        print::installFactoryTemplates(f.home.folder());
        if (symbology != QLatin1String("code128")) {
            // The clerk's choice in the designer: the working templates print QR instead.
            for (const QString& name : {print::bundleTemplateName(), print::badgeTemplateName()}) {
                const QString path = print::templatePath(f.home.folder(), name);
                QFile t(path);
                QVERIFY(t.open(QIODevice::ReadOnly));
                QByteArray xml =
                    t.readAll().replace("type=\"code128\"", "type=\"" + symbology.toLatin1() + '"');
                t.close();
                // Truncate empties the file first, so none of the old template is left behind the
                // rewritten text.
                QVERIFY(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
                t.write(xml);
            }
        }
        f.db().exec(QStringLiteral("UPDATE company SET name = '东莞市长安精工玩具厂'"));
        QStringList numbers;
        // Two batches: two bundles of 20 with processes A1 and B2, then one bundle of 12.5 with B2
        // only, five coupons in all.
        for (const auto& [qty, count, processes] :
             {std::tuple{20.0, 2, QStringList{QStringLiteral("A1"), QStringLiteral("B2")}},
              std::tuple{12.5, 1, QStringList{QStringLiteral("B2")}}}) {
            bundles::NewBatch b;
            b.style = QStringLiteral("T-100");
            b.colour = QStringLiteral("红/XL");
            b.quantity = qty;
            b.count = count;
            b.date = kToday;
            b.processes = expectDone(bundles::processesByNumber(f.db(), processes));
            numbers << expectDone(bundles::issue(f.db(), b));
        }
        QTemporaryDir out;
        const QStringList tickets = printed(print::bundleTickets(f.db(), f.home.folder(), {numbers, {}, {}}),
                                            out.filePath(QStringLiteral("tickets.png")), 200);
        const QStringList cards =
            printed(print::badges(f.db(), f.home.folder(), {QStringLiteral("0007"), QStringLiteral("0008")}),
                    out.filePath(QStringLiteral("badges.png")), 200);
        const QStringList fromTickets = decode(tickets);
        const QStringList fromCards = decode(cards);
        const std::map<QString, double> issued = couponAmounts(f.db(), numbers);
        QStringList expected;
        for (const auto& [code, amount] : issued)
            expected << code;
        // Sorted because zbarimg reports codes in picture order; the map keys in the expected list
        // are already sorted.
        QStringList read = fromTickets;
        read.sort();
        QCOMPARE(read, expected); // every coupon, each once, nothing else
        QStringList badges = fromCards;
        badges.sort();
        QCOMPARE(badges, (QStringList{expectDone(bundles::badgeCode(QStringLiteral("0007"))),
                                      expectDone(bundles::badgeCode(QStringLiteral("0008")))}));

        // 张三 scans the first three coupons read, 李四 the rest.
        DocumentSession s = DocumentSession::startNew(f.db(), documentKind(KindId::Piece), kToday);
        s.boxes().branchId = QStringLiteral("0001");
        s.boxes().workDate = QDate(2025, 3, 10);
        bundles::CouponScanner scanner(s);
        std::map<QString, double> pay;
        // After sorting, the first badge goes with the first three coupons read and the last badge
        // with the rest, matching the 0007 and 0008 split in the tally below.
        const QString zhang = badges.first(), li = badges.last();
        QCOMPARE(said(scanner.scan(zhang)), kDone);
        for (int i = 0; i < fromTickets.size(); ++i) {
            // The second badge is scanned before the fourth coupon, so the coupons after it go to
            // the next employee, as the tally assumes.
            if (i == 3) QCOMPARE(said(scanner.scan(li)), kDone);
            QCOMPARE(said(scanner.scan(fromTickets[i])), kDone);
            // Each employee's expected pay is the sum of the issued amounts of the coupons scanned
            // for that employee.
            pay[i < 3 ? QStringLiteral("0007") : QStringLiteral("0008")] += issued.at(fromTickets[i]);
        }
        QCOMPARE(said(s.post()), kDone);
        for (const auto& [gh, amount] : pay)
            QCOMPARE(f.gzb(QStringLiteral("jge"), gh), amount);
        // 100 + 32 + 10 = 142: with the fixture's prices of 2.5 for A1 and 0.8 for B2, every
        // coupon is paid exactly once.
        QCOMPARE(pay[QStringLiteral("0007")] + pay[QStringLiteral("0008")],
                 20 * 2.5 * 2 + 20 * 0.8 * 2 + 12.5 * 0.8);
    }

    // The sheet: each bundle's header, one coupon per process with its code, name, quantity and
    // price; 1 ticket per 8-process bundle half a page; nothing outside the paper.
    void ticketSheetShowsEachCoupon() {
        Factory f;
        print::installFactoryTemplates(f.home.folder());
        bundles::NewBatch b;
        b.style = QStringLiteral("T-100");
        b.colour = QStringLiteral("红/XL");
        b.quantity = 20;
        // Four bundles of two processes each make the eight coupons, and so the eight barcodes,
        // counted below.
        b.count = 4;
        b.date = kToday;
        b.processes =
            expectDone(bundles::processesByNumber(f.db(), {QStringLiteral("A1"), QStringLiteral("B2")}));
        const QStringList numbers = expectDone(bundles::issue(f.db(), b));
        const Outcome<print::PrintJob> job = print::bundleTickets(f.db(), f.home.folder(), {numbers, {}, {}});
        QVERIFY(job);
        const report::PreparedReport r = print::prepare(job.value());
        QString text;
        int barcodes = 0;
        for (const report::PreparedPage& p : r.pages)
            for (const report::PageItem& it : p.items) {
                // The separator keeps a search from matching text that runs across two items.
                text += it.text + u'|';
                if (it.type == report::PageItem::Type::Barcode) ++barcodes;
                // Every item must end inside the page, with 0.01 allowed for rounding in the
                // layout.
                QVERIFY2(it.rect.right() <= p.width + 0.01 && it.rect.bottom() <= p.height + 0.01,
                         qPrintable(it.text));
            }
        QCOMPARE(barcodes, 8);
        for (const QString& no : numbers)
            QVERIFY2(text.contains(QStringLiteral("扎号 ") + no), qPrintable(no));
        QVERIFY(text.contains(QStringLiteral("货号: T-100")));
        QVERIFY(text.contains(QStringLiteral("毛绒熊")));
        QVERIFY(text.contains(QStringLiteral("0.80")));
        // The code of the fourth bundle's coupon for its second process must appear among the
        // printed text.
        QVERIFY(text.contains(bundles::couponCode(numbers[3], 2)));
        QCOMPARE(int(r.pages.size()), 1);
        // Channel 2: the bundles, one row each.
        const report::DataSource* heads = report::channels().source(report::Channels::name(2));
        QVERIFY(heads);
        QCOMPARE(heads->rowCount(), 4);
    }
};

// QTEST_MAIN builds a full QApplication rather than a core one, since the pages are painted to
// pictures.
QTEST_MAIN(TstBundlePrint)
#include "tst_bundle_print.moc"
