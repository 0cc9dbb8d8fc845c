// gzgl bundle, badge and doc scan: the output shapes, the refusals, and two programs scanning one
// coupon at the same moment (one line, one refusal) on either engine.

#include "cli/CliRunner.h"
#include "core/bundles/Codes.h"
#include "core/bundles/Scanning.h"
#include "core/wages/WagesFixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace gz;
using namespace gz::test;

namespace {

// Lines of the output; CSV rows end in CRLF.
QStringList lines(const QString& out) {
    // Splits on LF with an optional CR before it, so CRLF CSV rows and plain lines both come out
    // bare; SkipEmptyParts drops the empty piece after the final newline, e.g. "a\r\nb\r\n" gives
    // ["a", "b"].
    return out.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
}

// Creates `count` bundles of style T-100, each of 20 pieces through processes A1 then B2, dated
// 2025-03-15. A failed run aborts the whole test binary through qFatal. The returned lines are the
// new bundle numbers: a count of 3 on a fresh home gives 0000000001 to 0000000003.
QStringList newBundles(const QString& home, int count) {
    const CliResult r =
        runGzgl(home, {QStringLiteral("bundle"), QStringLiteral("new"), QStringLiteral("--style"),
                       QStringLiteral("T-100"), QStringLiteral("--qty"), QStringLiteral("20"),
                       QStringLiteral("--process"), QStringLiteral("A1"), QStringLiteral("--process"),
                       QStringLiteral("B2"), QStringLiteral("--count"), QString::number(count),
                       QStringLiteral("--date"), QStringLiteral("2025-03-15")});
    if (r.code != 0) qFatal("bundle new: %s", qPrintable(r.err));
    return lines(r.out);
}

// The exit code is not checked, so a refused bundle yields an empty list rather than a failure.
QStringList codesOf(const QString& home, const QString& bundle) {
    QStringList out;
    const CliResult r = runGzgl(home, {QStringLiteral("bundle"), QStringLiteral("codes"), bundle});
    // mid(1) skips the header row "code,process,name,qty,price", and section 0 keeps only the code
    // column. The codes come in process order, so the first is A1's coupon and the second is B2's.
    for (const QString& l : lines(r.out).mid(1))
        out << l.section(u',', 0, 0);
    return out;
}

// The trimmed standard output is taken as the new document number; a failed run would give an
// empty or wrong number here, because the exit code is not looked at.
QString newDocument(const QString& home) {
    return runGzgl(home, {QStringLiteral("doc"), QStringLiteral("new"), QStringLiteral("jj"),
                          QStringLiteral("--branch"), QStringLiteral("0001"), QStringLiteral("--workdate"),
                          QStringLiteral("2025-03-10")})
        .out.trimmed();
}

} // namespace

class TestBundleCli : public QObject {
    Q_OBJECT
private slots:
    void bundleNewCodesAndBadge() {
        Factory f;
        const QString home = f.home.path();
        QCOMPARE(newBundles(home, 3), (QStringList{QStringLiteral("0000000001"), QStringLiteral("0000000002"),
                                                   QStringLiteral("0000000003")}));
        const CliResult codes =
            runGzgl(home, {QStringLiteral("bundle"), QStringLiteral("codes"), QStringLiteral("0000000002")});
        QCOMPARE(codes.code, 0);
        // Coupon sequence numbers 1 and 2 follow the --process order given in newBundles: A1 at
        // 2.5 a piece, B2 at 0.8.
        QCOMPARE(lines(codes.out), (QStringList{QStringLiteral("code,process,name,qty,price"),
                                                bundles::couponCode(QStringLiteral("0000000002"), 1) +
                                                    QStringLiteral(",A1,毛绒熊,20,2.5"),
                                                bundles::couponCode(QStringLiteral("0000000002"), 2) +
                                                    QStringLiteral(",B2,布偶,20,0.8")}));
        const CliResult badge = runGzgl(home, {QStringLiteral("badge"), QStringLiteral("8")});
        QCOMPARE(badge.code, 0);
        // The argument "8" is expected to come back as the badge code of the four-digit employee
        // number 0008.
        QCOMPARE(badge.out.trimmed(), expectDone(bundles::badgeCode(QStringLiteral("0008"))));
    }

    // Refusals of the data exit 1, and usage errors (a missing --qty or a missing CODE) exit 2.
    // The err column is checked only as a prefix of the error output.
    void refusalsAndUsage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("err");
        QTest::newRow("unknown process")
            << QStringList{"bundle", "new", "--style", "S", "--qty", "5", "--process", "X9"} << 1
            << "查无此工序号 X9！";
        QTest::newRow("no pieces") << QStringList{"bundle", "new", "--style",   "S",
                                                  "--qty",  "0",   "--process", "A1"}
                                   << 1 << "每扎数量必须大于0！";
        QTest::newRow("no quantity") << QStringList{"bundle", "new", "--style", "S", "--process", "A1"} << 2
                                     << "--qty N is needed";
        QTest::newRow("no such bundle")
            << QStringList{"bundle", "codes", "0000000077"} << 1 << "查无此扎号！";
        QTest::newRow("no such employee") << QStringList{"badge", "0999"} << 1 << "查无此工号！";
        QTest::newRow("no code") << QStringList{"doc", "scan", "jj", "2503000001"} << 2 << "missing CODE";
    }
    void refusalsAndUsage() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, err);
        Factory f;
        const CliResult r = runGzgl(f.home.path(), args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
        // Each case also proves that the refusal left no bundle row behind.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM bundle")), 0);
    }

    // One output line per code; a refused code writes nothing, the others stay; exit 1.
    void docScanInOrder() {
        Factory f;
        const QString home = f.home.path();
        const QString bundle = newBundles(home, 1).first();
        const QStringList codes = codesOf(home, bundle);
        const QString doc = newDocument(home);
        QString damaged = codes[1];
        // Damages the coupon by flipping its fourth character between '0' and '1'; any other
        // character becomes '0'. The code no longer matches, so the scan is rejected as damaged.
        damaged[3] = damaged[3] == u'0' ? u'1' : u'0';
        const QString badge = expectDone(bundles::badgeCode(QStringLiteral("0007")));
        // The scan sequence is traced against the six expected lines. A coupon before any badge is
        // refused. The badge prints 0007. codes[0] writes a line whose number is out[2]. The
        // damaged code is refused. codes[1] writes out[4]. The repeated codes[1] is refused as
        // already taken by this same document. Any refusal makes the exit code 1.
        const CliResult r =
            runGzgl(home, {QStringLiteral("doc"), QStringLiteral("scan"), QStringLiteral("jj"), doc, codes[0],
                           badge, codes[0], damaged, codes[1], codes[1]});
        QCOMPARE(r.code, 1);
        const QStringList out = lines(r.out);
        QCOMPARE(out.size(), 6);
        QCOMPARE(out[0], bundles::msg::scanBadgeFirst());
        QCOMPARE(out[1], QStringLiteral("0007"));
        QCOMPARE(out[3], bundles::msg::damagedCode());
        QCOMPARE(out[5], bundles::msg::couponTaken(doc, QStringLiteral("0007"), QStringLiteral("张三")));
        // Only the two accepted scans became lines, and out[2] and out[4] are their keys.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzdetail WHERE mainintno = :p1"), {doc}), 2);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzdetail WHERE intno IN (:p1, :p2)"),
                         {out[2], out[4]}),
                 2);
        QCOMPARE(
            runGzgl(home, {QStringLiteral("doc"), QStringLiteral("post"), QStringLiteral("jj"), doc}).code,
            0);
        // Posting adds both coupons' pay: 20 × 2.5 + 20 × 0.8 = 50 + 16 = 66.
        QCOMPARE(f.gzb(QStringLiteral("jge")), 20 * 2.5 + 20 * 0.8);
        const CliResult out2 =
            runGzgl(home, {QStringLiteral("bundle"), QStringLiteral("out"), QStringLiteral("--all")});
        // value(1) skips the header row and reads the single bundle's row.
        QCOMPARE(lines(out2.out).value(1), bundle + QStringLiteral(",T-100,,20,2025-03-15,2,2,0"));
    }

    // Two programs scan the same coupon into two documents at the same moment: one gets the line,
    // the other is told who has it; never two lines.
    void twoProgramsOneCoupon() {
        Factory f;
        const QString home = f.home.path();
        // Twelve races are run, one per bundle, each on that bundle's first coupon.
        constexpr int kPairs = 12;
        const QStringList bundles = newBundles(home, kPairs);
        const QString docA = newDocument(home), docB = newDocument(home);
        const QString zhang = expectDone(bundles::badgeCode(QStringLiteral("0007")));
        const QString li = expectDone(bundles::badgeCode(QStringLiteral("0008")));
        QStringList wrong;
        for (const QString& bundle : bundles) {
            const QString coupon = codesOf(home, bundle).first();
            // Both processes are started before either is waited on, so their scans overlap in
            // time.
            QProcess a, b;
            a.start(gzglProgram(), {QStringLiteral("--home"), home, QStringLiteral("doc"),
                                    QStringLiteral("scan"), QStringLiteral("jj"), docA, zhang, coupon});
            b.start(gzglProgram(), {QStringLiteral("--home"), home, QStringLiteral("doc"),
                                    QStringLiteral("scan"), QStringLiteral("jj"), docB, li, coupon});
            a.waitForFinished(60000);
            b.waitForFinished(60000);
            const QString outA = QString::fromUtf8(a.readAllStandardOutput());
            const QString outB = QString::fromUtf8(b.readAllStandardOutput());
            // A winner exits 0. The loser exits 1, and its second output line, after its badge's
            // employee number, must name the winner's document, employee number and name.
            const bool aWon = a.exitCode() == 0 && b.exitCode() == 1 &&
                              lines(outB).value(1) == bundles::msg::couponTaken(docA, QStringLiteral("0007"),
                                                                                QStringLiteral("张三"));
            const bool bWon = b.exitCode() == 0 && a.exitCode() == 1 &&
                              lines(outA).value(1) == bundles::msg::couponTaken(docB, QStringLiteral("0008"),
                                                                                QStringLiteral("李四"));
            // Any other outcome is recorded with both exit codes and both programs' output,
            // including stderr, so the failure message shows the whole pair.
            if (!(aWon || bWon))
                wrong << QStringLiteral("%1: %2 [%3] / %4 [%5]")
                             .arg(coupon)
                             .arg(a.exitCode())
                             .arg(outA + QString::fromUtf8(a.readAllStandardError()))
                             .arg(b.exitCode())
                             .arg(outB + QString::fromUtf8(b.readAllStandardError()));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        // Exactly one line and one scan record per race: no race doubled them and none lost both.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzdetail")), kPairs);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM couponscan")), kPairs);
    }

    void printTicketsAndBadges() {
        Factory f;
        const QString home = f.home.path();
        // init is run first so the print templates exist.
        QCOMPARE(runGzgl(home, {QStringLiteral("init")}).code, 0); // the templates
        const QStringList numbers = newBundles(home, 2);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("tickets.pdf"));
        // Prints tickets for the bundle range from --first to --last into one PDF file.
        const CliResult r =
            runGzgl(home, {QStringLiteral("print"), QStringLiteral("bundle"), QStringLiteral("--first"),
                           numbers[0], QStringLiteral("--last"), numbers[1], QStringLiteral("--out"), pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(QFile::exists(pdf));
        const CliResult badges =
            runGzgl(home, {QStringLiteral("print"), QStringLiteral("badge"), QStringLiteral("--gh"),
                           QStringLiteral("0999"), QStringLiteral("--out"), pdf});
        // An unknown employee number refuses the badge print with exit 1.
        QCOMPARE(badges.code, 1);
        QCOMPARE(badges.err.trimmed(), QStringLiteral("查无此工号 0999！"));
        // Without --first and --last the command is a usage error and exits 2.
        const CliResult none =
            runGzgl(home, {QStringLiteral("print"), QStringLiteral("bundle"), QStringLiteral("--out"), pdf});
        QCOMPARE(none.code, 2);
    }
};

// Runs the test object without creating a GUI application.
QTEST_GUILESS_MAIN(TestBundleCli)
#include "tst_bundle_cli.moc"
