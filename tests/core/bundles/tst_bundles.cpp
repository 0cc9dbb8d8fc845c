// Bundles and their coupons: the codes and their check character, a batch issued at the prices of
// its day, scanning badges and coupons into a piece-rate document, a coupon never paid twice, the
// "still out" report, voiding, and older data files gaining the tables.

#include "core/bundles/Badges.h"
#include "core/bundles/Bundles.h"
#include "core/bundles/Codes.h"
#include "core/bundles/Scanning.h"
#include "core/data/DataFile.h"
#include "core/data/Formats.h"
#include "core/data/Schema.h"
#include "core/maintenance/Restore.h"
#include "core/maintenance/YearEnd.h"
#include "core/master/Employees.h"
#include "core/wages/WagesFixture.h"

#include <QtTest>

using namespace gz;
using namespace gz::test;
using bundles::CouponScanner;

namespace {

// The piece-rate kind, the only one shown taking coupons (see onlyPieceRateDocumentsTakeCoupons).
const DocumentKind& piece() {
    return documentKind(KindId::Piece);
}

// The candidate replacement characters of everyMisreadIsRefused, which adds '-', '.' and a blank
// to them.
const QString kAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// A batch of `count` bundles of 20 pieces of style T-100 with the processes A1 (2.5) and B2 (0.8).
QStringList issueBatch(Factory& f, int count = 1, double quantity = 20) {
    bundles::NewBatch b;
    b.style = QStringLiteral("T-100");
    b.colour = QStringLiteral("红/XL");
    b.quantity = quantity;
    b.count = count;
    b.date = kToday;
    // Looks up A1 and B2 in the fixture's processes; expectDone throws on a refusal, failing the
    // calling test.
    b.processes =
        expectDone(bundles::processesByNumber(f.db(), {QStringLiteral("A1"), QStringLiteral("B2")}));
    // Returns the new bundle numbers as ten-digit texts, from 0000000001 in an empty data file.
    return expectDone(bundles::issue(f.db(), b));
}

// The stored coupon code of one coupon of a bundle; a missing row gives an empty text.
QString code(Factory& f, const QString& bundle, int seq) {
    return f.db()
        .scalar(QStringLiteral("SELECT code FROM bundleitem WHERE bundleno = :p1 AND seq = :p2"),
                {bundle, seq})
        .toString();
}

// A new piece-rate document in workshop 0001 whose blank first line waits for the scans.
DocumentSession newDocument(Factory& f) {
    // Leaving the workshop box after setting it lets the session apply workshop 0001 before any
    // scan; a refusal there throws.
    DocumentSession s = DocumentSession::startNew(f.db(), piece(), kToday);
    s.boxes().branchId = QStringLiteral("0001");
    s.boxes().workDate = QDate(2025, 3, 10);
    expectDone(s.leaveWorkshopBox());
    return s;
}

QString badge(const QString& gh) {
    return expectDone(bundles::badgeCode(gh));
}

// Everything a scan may touch, as text.
QStringList scanSnapshot(Factory& f) {
    // The fixture's snapshot plus every row of the three bundle tables in rowid order; an
    // unchanged snapshot across a refused scan shows that nothing was written.
    QStringList out = f.snapshot();
    for (const char* t : {"bundle", "bundleitem", "couponscan"}) {
        Query q(f.db(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromLatin1(t)));
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.columnCount(); ++c)
                row << q.text(c);
            out << QString::fromLatin1(t) + u':' + row.join(u'|');
        }
    }
    return out;
}

} // namespace

class TestBundles : public QObject {
    Q_OBJECT
private slots:
    // ---- codes ----------------------------------------------------------------------------------

    void codesReadBack_data() {
        // readCode must give back the bundle and seq for a coupon, or the employee for a badge;
        // the last row shows lower case and surrounding blanks are accepted.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("coupon");
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<int>("seq");
        QTest::addColumn<QString>("gh");
        QTest::newRow("coupon") << bundles::couponCode(QStringLiteral("0000000012"), 3) << true
                                << "0000000012" << 3 << "";
        QTest::newRow("coupon 99") << bundles::couponCode(QStringLiteral("9999999999"), 99) << true
                                   << "9999999999" << 99 << "";
        QTest::newRow("badge") << badge(QStringLiteral("0007")) << false << "" << 0 << "0007";
        QTest::newRow("badge with letters") << badge(QStringLiteral("A12")) << false << "" << 0 << "A12";
        QTest::newRow("lower case, blanks")
            << QStringLiteral("  ") + badge(QStringLiteral("0007")).toLower() + u' ' << false << "" << 0
            << "0007";
    }
    void codesReadBack() {
        QFETCH(QString, code);
        QFETCH(bool, coupon);
        QFETCH(QString, bundle);
        QFETCH(int, seq);
        QFETCH(QString, gh);
        const Outcome<bundles::ScannedCode> r = bundles::readCode(code);
        QVERIFY2(r, qPrintable(said(r)));
        QCOMPARE(r.value().kind == bundles::ScannedCode::Kind::Coupon, coupon);
        QCOMPARE(r.value().bundle, bundle);
        QCOMPARE(r.value().seq, seq);
        QCOMPARE(r.value().employee, gh);
    }

    // Any one character changed, and any two neighbours swapped, is a code of nothing.
    void everyMisreadIsRefused_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("coupon") << bundles::couponCode(QStringLiteral("0000000012"), 3);
        QTest::newRow("coupon of a big number") << bundles::couponCode(QStringLiteral("2503118877"), 41);
        QTest::newRow("badge") << badge(QStringLiteral("0007"));
    }
    // Each position is tried with the 38 or 39 other candidates; neighbours are swapped only when
    // they differ, since swapping equal characters gives the same code.
    void everyMisreadIsRefused() {
        QFETCH(QString, code);
        int tried = 0;
        for (int i = 0; i < code.size(); ++i) {
            for (QChar c : kAlphabet + QStringLiteral("-. ")) {
                if (c == code[i]) continue;
                QString changed = code;
                changed[i] = c;
                if (changed.trimmed() != changed) continue; // a blank at either end is dropped
                ++tried;
                QVERIFY2(!bundles::readCode(changed), qPrintable(changed));
            }
            if (i + 1 < code.size() && code[i] != code[i + 1]) {
                QString swapped = code;
                std::swap(swapped[i], swapped[i + 1]);
                QVERIFY2(!bundles::readCode(swapped), qPrintable(swapped));
            }
        }
        // With 39 candidates per position minus the original and the skipped end blanks, well over
        // 30 per position must really have been tried.
        QVERIFY(tried > 30 * code.size());
        // A code one character short or long, empty, or missing its first character must give the
        // damaged-code message specifically, not just any refusal.
        for (const QString& broken : {code.chopped(1), code + u'0', QString(), code.mid(1)})
            QCOMPARE(said(bundles::readCode(broken)), bundles::msg::damagedCode());
    }

    // A badge refuses a Chinese character and a lower-case letter in the employee number, although
    // readCode accepts a badge code typed in lower case.
    void badgeRefusesNumbersACodeCannotCarry() {
        QCOMPARE(said(bundles::badgeCode(QStringLiteral("张7"))),
                 bundles::msg::badgeNotEncodable(QStringLiteral("张7")));
        QCOMPARE(said(bundles::badgeCode(QStringLiteral("a7"))),
                 bundles::msg::badgeNotEncodable(QStringLiteral("a7")));
    }

    // ---- issuing --------------------------------------------------------------------------------

    void batchIssuedAtTheDaysPrices() {
        // Three bundles get consecutive numbers from 1. Raising A1's price afterwards leaves the
        // coupons at 2.5, because each coupon stores its own price.
        Factory f;
        const QStringList numbers = issueBatch(f, 3);
        QCOMPARE(numbers, (QStringList{QStringLiteral("0000000001"), QStringLiteral("0000000002"),
                                       QStringLiteral("0000000003")}));
        // Prices change later; the coupons keep theirs.
        f.db().exec(QStringLiteral("UPDATE prowork SET jgj = 9 WHERE id = 'A1'"));
        Dataset coupons;
        // Bundle 2 has one coupon per process (A1 then B2), each for the 20 pieces, with the code
        // as first column.
        bundles::openCoupons(coupons, f.db(), numbers[1]);
        QCOMPARE(coupons.rowCount(), 2);
        QCOMPARE(coupons.columnName(0), QStringLiteral("code"));
        QCOMPARE(coupons.text(0, coupons.columnIndex(QStringLiteral("code"))),
                 bundles::couponCode(numbers[1], 1));
        QCOMPARE(coupons.text(0, coupons.columnIndex(QStringLiteral("process"))), QStringLiteral("A1"));
        QCOMPARE(coupons.text(1, coupons.columnIndex(QStringLiteral("name"))), QStringLiteral("布偶"));
        QCOMPARE(coupons.real(0, coupons.columnIndex(QStringLiteral("price"))), 2.5);
        QCOMPARE(coupons.real(1, coupons.columnIndex(QStringLiteral("qty"))), 20.0);
        // The next batch goes on from the highest number.
        QCOMPARE(issueBatch(f, 1), QStringList{QStringLiteral("0000000004")});
    }

    // Edge rows: quantity 0 and 1e12 (over ten integer digits), counts 0 and 5001 around the
    // 1..5000 range, a process listed twice or unknown.
    void batchRefusals_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no style") << "style"
                                  << " "
                                  << "请输入货号！";
        QTest::newRow("style too long") << "style" << QString(31, u'款') << "货号超过30个字符！";
        QTest::newRow("no pieces") << "quantity"
                                   << "0"
                                   << "每扎数量必须大于0！";
        QTest::newRow("too many pieces") << "quantity"
                                         << "1e12"
                                         << "每扎数量的数值超出范围(整数部分最多10位)！";
        QTest::newRow("no bundle") << "count"
                                   << "0"
                                   << "扎数必须在1到5000之间！";
        QTest::newRow("too many bundles") << "count"
                                          << "5001"
                                          << "扎数必须在1到5000之间！";
        QTest::newRow("no process") << "processes"
                                    << ""
                                    << "请选择工序！";
        QTest::newRow("a process twice") << "processes"
                                         << "A1 A1"
                                         << "工序 A1 重复！";
        QTest::newRow("no such process") << "processes"
                                         << "A1 X9"
                                         << "查无此工序号 X9！";
        QTest::newRow("no date") << "date"
                                 << ""
                                 << "日期无效！";
    }
    // Starts from a batch that would be issued and changes only the named field. A process refusal
    // comes from processesByNumber, so issue is then not called.
    void batchRefusals() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        Factory f;
        bundles::NewBatch b;
        b.style = QStringLiteral("T-100");
        b.quantity = 20;
        b.count = 2;
        b.date = kToday;
        b.processes = {{QStringLiteral("A1"), QStringLiteral("毛绒熊"), 2.5}};
        QString said;
        if (field == QLatin1String("style")) b.style = value;
        if (field == QLatin1String("quantity")) b.quantity = value.toDouble();
        if (field == QLatin1String("count")) b.count = value.toInt();
        if (field == QLatin1String("date")) b.date = QDate();
        if (field == QLatin1String("processes")) {
            const Outcome<std::vector<bundles::Process>> p =
                bundles::processesByNumber(f.db(), value.split(u' ', Qt::SkipEmptyParts));
            if (!p)
                said = test::said(p);
            else
                b.processes = p.value();
        }
        if (said.isEmpty()) said = test::said(bundles::issue(f.db(), b));
        // The date row's refusal column is replaced by the shared invalid-date text.
        if (field == QLatin1String("date")) refusal = invalidDateMessage();
        QCOMPARE(said, refusal);
        // A refused batch leaves no bundle and no coupon behind.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM bundle")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM bundleitem")), 0);
    }

    // ---- scanning -------------------------------------------------------------------------------

    // The round trip of a day: badge, coupons, 过帐; the payroll holds quantity × price per coupon.
    void scannedCouponsArePaid() {
        Factory f;
        const QStringList numbers = issueBatch(f, 2);
        DocumentSession s = newDocument(f);
        CouponScanner scan(s);
        // A coupon before any badge is refused, since no employee is chosen yet.
        QCOMPARE(said(scan.scan(code(f, numbers[0], 1))), bundles::msg::scanBadgeFirst());
        QCOMPARE(said(scan.scan(badge(QStringLiteral("0007")))), kDone);
        QCOMPARE(scan.employee()->name, QStringLiteral("张三"));
        // 0007 takes bundle 1's A1 and B2 coupons and bundle 2's A1 coupon; 0008 then takes bundle
        // 2's B2 coupon, typed in lower case.
        for (const auto& [bundle, seq] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 1}})
            QCOMPARE(said(scan.scan(code(f, numbers[bundle], seq))), kDone);
        QCOMPARE(said(scan.scan(badge(QStringLiteral("0008")))), kDone);
        QCOMPARE(said(scan.scan(code(f, numbers[1], 2).toLower())), kDone);
        // The blank first line took the first coupon: four lines, none empty.
        QCOMPARE(s.lineCount(), 4);
        // Each line's remark names the bundle and coupon as 扎<number>-01, and carries the coupon's
        // process, price and 20 pieces.
        QCOMPARE(
            f.count(QStringLiteral("SELECT count(*) FROM jjgzdetail WHERE remark = :p1 AND gh = '0007' AND "
                                   "id = 'A1' AND dj = 2.5 AND sl = 20"),
                    {QStringLiteral("扎%1-01").arg(numbers[0])}),
            1);
        // Every scan leaves a couponscan row tied to this document's number.
        QCOMPARE(
            f.count(QStringLiteral("SELECT count(*) FROM couponscan WHERE mainintno = :p1"), {s.number()}),
            4);
        QCOMPARE(said(s.post()), kDone);
        // 0007's three coupons pay 20 × 2.5 + 20 × 0.8 + 20 × 2.5 = 50 + 16 + 50 = 116; 0008's
        // single B2 coupon pays 16.
        QCOMPARE(f.gzb(QStringLiteral("jge")), 20 * 2.5 + 20 * 0.8 + 20 * 2.5);
        QCOMPARE(f.gzb(QStringLiteral("jge"), QStringLiteral("0008")), 20 * 0.8);
    }

    // A coupon already on a document, this one or another, posted or not, is refused naming the
    // document and the employee; nothing changes.
    void couponScannedTwiceIsRefused_data() {
        QTest::addColumn<bool>("sameDocument");
        QTest::addColumn<bool>("postedFirst");
        QTest::newRow("same document") << true << false;
        QTest::newRow("another document") << false << false;
        QTest::newRow("another document, first posted") << false << true;
    }
    void couponScannedTwiceIsRefused() {
        QFETCH(bool, sameDocument);
        QFETCH(bool, postedFirst);
        Factory f;
        const QString bundle = issueBatch(f).first();
        DocumentSession first = newDocument(f);
        CouponScanner scan(first);
        QCOMPARE(said(scan.scan(badge(QStringLiteral("0007")))), kDone);
        QCOMPARE(said(scan.scan(code(f, bundle, 1))), kDone);
        if (postedFirst) QCOMPARE(said(first.post()), kDone);
        // The same document is reopened from the data file rather than reused, so the check runs
        // against stored rows.
        DocumentSession second =
            sameDocument ? DocumentSession::open(f.db(), piece(), first.number(), kToday) : newDocument(f);
        CouponScanner again(second);
        QCOMPARE(said(again.scan(badge(QStringLiteral("0008")))), kDone);
        const QStringList before = scanSnapshot(f);
        // The refusal names the first document and its employee 0007, not 0008, who is scanning
        // now.
        QCOMPARE(said(again.scan(code(f, bundle, 1))),
                 bundles::msg::couponTaken(first.number(), QStringLiteral("0007"), QStringLiteral("张三")));
        QCOMPARE(scanSnapshot(f), before);
        // The other coupon of the bundle still goes in.
        QCOMPARE(said(again.scan(code(f, bundle, 2))), kDone);
    }

    void damagedUnknownAndVoidCodesWriteNothing_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("one character changed") << "changed" << bundles::msg::damagedCode();
        QTest::newRow("not a code") << "text" << bundles::msg::damagedCode();
        QTest::newRow("a coupon never issued") << "unissued" << bundles::msg::noSuchCoupon();
        QTest::newRow("a void bundle") << "void" << bundles::msg::bundleVoid(QStringLiteral("0000000001"));
        QTest::newRow("an unknown badge") << "badge" << QStringLiteral("查无此工号！");
    }
    void damagedUnknownAndVoidCodesWriteNothing() {
        QFETCH(QString, what);
        QFETCH(QString, refusal);
        Factory f;
        const QString bundle = issueBatch(f).first();
        DocumentSession s = newDocument(f);
        CouponScanner scan(s);
        QCOMPARE(said(scan.scan(badge(QStringLiteral("0007")))), kDone);
        QString text = code(f, bundle, 1);
        // Flips the character at index 5 between '0' and '8', so exactly one character changes.
        if (what == QLatin1String("changed")) text[5] = text[5] == u'0' ? u'8' : u'0';
        if (what == QLatin1String("text")) text = QStringLiteral("A1");
        // A well-formed code of a bundle never issued passes the check character but finds no
        // coupon.
        if (what == QLatin1String("unissued")) text = bundles::couponCode(QStringLiteral("0000000099"), 1);
        // The bundle is voided before its own, otherwise valid, coupon is scanned.
        if (what == QLatin1String("void")) QCOMPARE(said(bundles::voidBundle(f.db(), bundle)), kDone);
        if (what == QLatin1String("badge")) text = badge(QStringLiteral("0999"));
        const QStringList before = scanSnapshot(f);
        QCOMPARE(said(scan.scan(text)), refusal);
        QCOMPARE(scanSnapshot(f), before);
        // No refusal, not even an unknown badge, drops the employee chosen earlier.
        QCOMPARE(scan.employee()->id, QStringLiteral("0007"));
    }

    // A line deleted, or the document discarded, gives its coupons back; a reversal does not.
    void couponsComeBackWithTheirLines() {
        Factory f;
        const QString bundle = issueBatch(f).first();
        DocumentSession s = newDocument(f);
        CouponScanner scan(s);
        QCOMPARE(said(scan.scan(badge(QStringLiteral("0007")))), kDone);
        QCOMPARE(said(scan.scan(code(f, bundle, 1))), kDone);
        QCOMPARE(said(scan.scan(code(f, bundle, 2))), kDone);
        // Removing seq 1's line frees its coupon at once: one scan row left, and seq 1 can be
        // scanned again.
        s.removeLine(0);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM couponscan")), 1);
        QCOMPARE(said(scan.scan(code(f, bundle, 1))), kDone);
        // Discarding the document frees every coupon it held.
        QCOMPARE(said(s.discard()), kDone);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM couponscan")), 0);

        DocumentSession again = newDocument(f);
        CouponScanner scan2(again);
        QCOMPARE(said(scan2.scan(badge(QStringLiteral("0007")))), kDone);
        QCOMPARE(said(scan2.scan(code(f, bundle, 1))), kDone);
        QCOMPARE(said(again.post()), kDone);
        // A posted and then reversed document keeps its coupon, so the third document is refused
        // and told the reversed document's number.
        QCOMPARE(said(DocumentSession::reverse(f.db(), piece(), again.number())), kDone);
        DocumentSession third = newDocument(f);
        CouponScanner scan3(third);
        QCOMPARE(said(scan3.scan(badge(QStringLiteral("0008")))), kDone);
        QCOMPARE(said(scan3.scan(code(f, bundle, 1))),
                 bundles::msg::couponTaken(again.number(), QStringLiteral("0007"), QStringLiteral("张三")));
    }

    // The year-end empties the documents; the coupons paid in that year stay paid.
    void paidCouponsOutliveTheYear() {
        Factory f;
        const QString bundle = issueBatch(f).first();
        DocumentSession s = newDocument(f);
        CouponScanner scan(s);
        QCOMPARE(said(scan.scan(badge(QStringLiteral("0007")))), kDone);
        QCOMPARE(said(scan.scan(code(f, bundle, 1))), kDone);
        QCOMPARE(said(s.post()), kDone);
        const QString doc = s.number();
        // The data file is initialised, which empties the line tables, yet the scan row survives
        // and a later scan still names the old document.
        QCOMPARE(said(yearend::initialise(f.db(), kToday)), QStringLiteral("done"));
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzdetail")), 0);
        DocumentSession next = newDocument(f);
        CouponScanner again(next);
        QCOMPARE(said(again.scan(badge(QStringLiteral("0008")))), kDone);
        QCOMPARE(said(again.scan(code(f, bundle, 1))),
                 bundles::msg::couponTaken(doc, QStringLiteral("0007"), QStringLiteral("张三")));
    }

    // A document with a dedicated employee takes coupons without a badge; another badge is refused
    // with the dedicated employee named, while that employee's own badge is accepted.
    void dedicatedEmployeeDocumentTakesOnlyThatEmployee() {
        Factory f;
        const QString bundle = issueBatch(f).first();
        DocumentSession s = newDocument(f);
        s.boxes().employee = QStringLiteral("0007");
        QCOMPARE(said(s.leaveDedicatedEmployeeBox()), kDone);
        CouponScanner scan(s);
        // The dedicated employee stands for a badge.
        QCOMPARE(said(scan.scan(code(f, bundle, 1))), kDone);
        QCOMPARE(said(scan.scan(badge(QStringLiteral("0008")))),
                 bundles::msg::otherEmployee(QStringLiteral("0007"), QStringLiteral("张三")));
        QCOMPARE(said(scan.scan(badge(QStringLiteral("0007")))), kDone);
    }

    void onlyPieceRateDocumentsTakeCoupons() {
        Factory f;
        issueBatch(f);
        DocumentSession s = DocumentSession::startNew(f.db(), documentKind(KindId::Points), kToday);
        CouponScanner scan(s);
        // On a points document the scanner reports itself unavailable and refuses every scan, even
        // a badge.
        QVERIFY(!scan.available());
        QCOMPARE(said(scan.scan(badge(QStringLiteral("0007")))), bundles::msg::noCouponsHere());
    }

    // A document posted by another program after this one opened it takes no more coupons.
    void scanIntoADocumentPostedElsewhere() {
        Factory f;
        const QString bundle = issueBatch(f).first();
        DocumentSession s = newDocument(f);
        CouponScanner scan(s);
        QCOMPARE(said(scan.scan(badge(QStringLiteral("0007")))), kDone);
        QCOMPARE(said(scan.scan(code(f, bundle, 1))), kDone);
        {
            // The second connection lives only inside this block, so it is closed before this
            // session scans again.
            auto other = f.home.openAnother();
            DocumentSession theirs = DocumentSession::open(*other, piece(), s.number(), kToday);
            QCOMPARE(said(theirs.post()), kDone);
        }
        const QStringList before = scanSnapshot(f);
        // This session still holds the document it opened, yet the scan sees it posted and writes
        // nothing.
        QCOMPARE(said(scan.scan(code(f, bundle, 2))), DocumentSession::postedMessage());
        QCOMPARE(scanSnapshot(f), before);
    }

    // ---- void and the still-out report ----------------------------------------------------------

    void voidRefusals() {
        Factory f;
        const QStringList numbers = issueBatch(f, 2);
        DocumentSession s = newDocument(f);
        CouponScanner scan(s);
        QCOMPARE(said(scan.scan(badge(QStringLiteral("0007")))), kDone);
        QCOMPARE(said(scan.scan(code(f, numbers[0], 1))), kDone);
        // A bundle with any scanned coupon cannot be voided; an untouched one can, once, and an
        // unknown number is refused.
        QCOMPARE(said(bundles::voidBundle(f.db(), numbers[0])),
                 QStringLiteral("该扎已有工票录入单据,不能作废！"));
        QCOMPARE(said(bundles::voidBundle(f.db(), numbers[1])), kDone);
        QCOMPARE(said(bundles::voidBundle(f.db(), numbers[1])), QStringLiteral("该扎已作废！"));
        QCOMPARE(said(bundles::voidBundle(f.db(), QStringLiteral("0000000077"))),
                 bundles::msg::noSuchBundle());
    }

    void stillOutCountsPerBundle() {
        Factory f;
        const QStringList numbers = issueBatch(f, 4);
        // Moving bundle 4 into February lets the date filter below drop it.
        f.db().exec(QStringLiteral("UPDATE bundle SET billdate = '2025-02-20' WHERE intno = :p1"),
                    {numbers[3]});
        DocumentSession s = newDocument(f);
        CouponScanner scan(s);
        QCOMPARE(said(scan.scan(badge(QStringLiteral("0007")))), kDone);
        QCOMPARE(said(scan.scan(code(f, numbers[0], 1))), kDone);
        QCOMPARE(said(scan.scan(code(f, numbers[0], 2))), kDone);
        QCOMPARE(said(scan.scan(code(f, numbers[1], 2))), kDone);
        // Bundle 1 is fully scanned, bundle 2 has one of two coupons scanned, and bundle 3 is
        // voided.
        QCOMPARE(said(bundles::voidBundle(f.db(), numbers[2])), kDone);
        auto rows = [&](const bundles::OutFilter& filter) {
            Dataset out;
            bundles::openStillOut(out, f.db(), filter);
            QStringList r;
            for (int i = 0; i < out.rowCount(); ++i)
                r << QStringLiteral("%1 %2/%3/%4")
                         .arg(out.text(i, 0), out.text(i, out.columnIndex(QStringLiteral("coupons"))),
                              out.text(i, out.columnIndex(QStringLiteral("scanned"))),
                              out.text(i, out.columnIndex(QStringLiteral("outstanding"))));
            return r;
        };
        // With no filter, only bundles with coupons outstanding appear: bundle 2 with 2/1/1 and
        // the February bundle 4 with 2/0/2. The void bundle 3 is absent from both lists.
        QCOMPARE(rows({}),
                 (QStringList{numbers[1] + QStringLiteral(" 2/1/1"), numbers[3] + QStringLiteral(" 2/0/2")}));
        // With the March dates and the flag set, the February bundle drops out and the fully
        // scanned bundle 1 appears as 2/2/0.
        QCOMPARE(rows({QDate(2025, 3, 1), QDate(2025, 3, 31), true}),
                 (QStringList{numbers[0] + QStringLiteral(" 2/2/0"), numbers[1] + QStringLiteral(" 2/1/1")}));
        Dataset coupons;
        // Bundle 2's only outstanding coupon is seq 1, the A1 process named 毛绒熊.
        bundles::openOutstandingCoupons(coupons, f.db(), numbers[1]);
        QCOMPARE(coupons.rowCount(), 1);
        QCOMPARE(coupons.text(0, coupons.columnIndex(QStringLiteral("name"))), QStringLiteral("毛绒熊"));
    }

    void listSearchAndState() {
        Factory f;
        const QStringList numbers = issueBatch(f, 3);
        expectDone(bundles::voidBundle(f.db(), numbers[2]));
        bundles::BundleList list(f.db());
        list.openAll();
        QCOMPARE(list.rows().rowCount(), 3);
        // The voided third bundle reads as Void and the others as Open.
        QCOMPARE(list.state(2), bundles::BundleList::RowState::Void);
        QCOMPARE(list.state(0), bundles::BundleList::RowState::Open);
        QCOMPARE(said(list.search(QStringLiteral("扎号"), numbers[1])), kDone);
        QCOMPARE(list.rows().rowCount(), 1);
        // 货号 matches partly and ignores case: t-1 finds all three T-100 bundles.
        QCOMPARE(said(list.search(QStringLiteral("货号"), QStringLiteral("t-1"))), kDone);
        QCOMPARE(list.rows().rowCount(), 3);
        // An impossible date is refused with its own message before any search is run.
        QCOMPARE(said(list.search(QStringLiteral("日期"), QStringLiteral("2025-13-01"))),
                 QStringLiteral("2025-13-01是无效日期!"));
        QCOMPARE(said(list.search(QStringLiteral("日期"), QStringLiteral("2025-03-15"))), kDone);
        QCOMPARE(list.rows().rowCount(), 3);
    }

    void ticketsOfTheChosenBundles() {
        Factory f;
        const QStringList numbers = issueBatch(f, 5);
        expectDone(bundles::voidBundle(f.db(), numbers[1]));
        Dataset t;
        QCOMPARE(
            said(bundles::openTickets(t, f.db(), {{numbers[0], numbers[1], numbers[2], numbers[4]}, {}, {}})),
            kDone);
        QCOMPARE(t.rowCount(), 6); // the void one left out
        QCOMPARE(t.text(0, t.columnIndex(QStringLiteral("code"))), code(f, numbers[0], 1));
        QCOMPARE(t.real(1, t.columnIndex(QStringLiteral("je"))), 16.0);
        // A from/to range of numbers 3 to 4 gives 2 bundles × 2 coupons = 4 rows.
        QCOMPARE(said(bundles::openTickets(t, f.db(), {{}, numbers[2], numbers[3]})), kDone);
        QCOMPARE(t.rowCount(), 4);
        // With neither a list nor a range, nothing is chosen and the request is refused.
        QCOMPARE(said(bundles::openTickets(t, f.db(), {})), QStringLiteral("请选择要打印的扎！"));
    }

    void badgesWithPhotos() {
        Factory f;
        const QString photos = photoFolder(f.db(), f.home.folder());
        QDir().mkpath(photos);
        QFile jpeg(photoFile(photos, QStringLiteral("0008")));
        QVERIFY(jpeg.open(QIODevice::WriteOnly));
        jpeg.write("JPEG");
        jpeg.close();
        // 8 is padded to 0008, and badges come in the order asked: 0008 with the photo bytes, then
        // 0007 without a photo.
        const auto list =
            bundles::badges(f.db(), f.home.folder(), {QStringLiteral("8"), QStringLiteral("0007")});
        QVERIFY(list);
        QCOMPARE(list.value().size(), std::size_t(2));
        QCOMPARE(list.value()[0].code, badge(QStringLiteral("0008")));
        QCOMPARE(list.value()[0].photo, QByteArray("JPEG"));
        QVERIFY(list.value()[1].photo.isEmpty());
        QCOMPARE(said(bundles::badges(f.db(), f.home.folder(), {QStringLiteral("0999")})),
                 QStringLiteral("查无此工号 0999！"));
        // Everyone who has not left, by number.
        f.db().exec(QStringLiteral("UPDATE employee SET lcbj = 1 WHERE id = '0008'"));
        // An empty list means everyone who has not left; with 0008 marked as left, two badges
        // remain, 0007 first.
        const auto all = bundles::badges(f.db(), f.home.folder(), {});
        QVERIFY(all);
        QCOMPARE(all.value().size(), std::size_t(2));
        QCOMPARE(all.value()[0].id, QStringLiteral("0007"));
    }

    // ---- older data files -----------------------------------------------------------------------

    // A file of an older version has none of the bundle tables: opening it adds them with their
    // indexes, and a restore takes such a file.
    void olderFilesGainTheTables() {
        // The drop and the upgrade on opening work on the embedded file itself.
        if (onServer()) QSKIP("the embedded file's own start-up; the server's is the same code");
        Factory f;
        for (const char* t : {"couponscan", "bundleitem", "bundle"})
            f.db().execScript(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(t)));
        QVERIFY(checkSchema(f.db()).missingTables.contains(QStringLiteral("bundle")));
        const QString old = f.home.path() + QStringLiteral("/old.mdb");
        // The copy made while the tables are missing becomes the older file that the restore takes
        // back below.
        QVERIFY(QFile::copy(f.home.folder().dataFile(), old));
        f.home.closeDb();
        // Opening through openDataFile adds the missing tables and their indexes.
        auto opened = openDataFile(f.home.folder()).db;
        QVERIFY(checkSchema(*opened).ok());
        QVERIFY(opened->indexNames().contains(QStringLiteral("ux_couponscan_bundleno_seq")));
        opened.reset();
        // replaceDataFile puts the older file in place; a plain Database::open still shows it
        // lacking the tables until reopenDataFile upgrades it, leaving an empty bundle table.
        const Outcome<Replacement> r = replaceDataFile(f.home.folder(), old, QDateTime(kToday, QTime(9, 0)));
        QVERIFY2(r, qPrintable(said(r)));
        auto db = Database::open(f.home.folder().dataFile());
        QVERIFY(!checkSchema(*db).ok());
        reopenDataFile(*db);
        QVERIFY(checkSchema(*db).ok());
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM bundle")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestBundles)
#include "tst_bundles.moc"
