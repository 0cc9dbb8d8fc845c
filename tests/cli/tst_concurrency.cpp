// Two gzgl processes on one data file at the same moment: a document is posted, reversed or
// discarded once, whichever of the two gets there first, and the payroll equals the lines posted
// once.

#include "cli/CliRunner.h"
#include "core/wages/WagesFixture.h"

#include <QProcess>
#include <QtTest>

using namespace gz;
using namespace gz::test;

namespace {

constexpr int kPairs = 20;

QStringList docArgs(const QString& home, const QString& verb, const QString& docNo) {
    return {QStringLiteral("--home"), home, QStringLiteral("doc"), verb, QStringLiteral("jj"), docNo};
}

// Starts both commands before waiting for either. As it should be: one goes through (exit 0) and
// the other is refused (exit 1) with one of `refusals`. Otherwise the pair is described in `wrong`,
// with both exit codes and both programs' error output.
void runTogether(const QString& home, const QString& first, const QString& second, const QString& docNo,
                 const QStringList& refusals, QStringList* wrong) {
    QProcess a, b;
    a.start(gzglProgram(), docArgs(home, first, docNo));
    b.start(gzglProgram(), docArgs(home, second, docNo));
    a.waitForFinished(60000);
    b.waitForFinished(60000);
    auto code = [](QProcess& p) { return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1; };
    const int ca = code(a), cb = code(b);
    const QString ea = QString::fromUtf8(a.readAllStandardError()).trimmed();
    const QString eb = QString::fromUtf8(b.readAllStandardError()).trimmed();
    const bool right =
        (ca == 0 && cb == 1 && refusals.contains(eb)) || (cb == 0 && ca == 1 && refusals.contains(ea));
    if (!right)
        *wrong << QStringLiteral("%1: %2 → %3 [%4] / %5 → %6 [%7]")
                      .arg(docNo, first)
                      .arg(ca)
                      .arg(ea, second)
                      .arg(cb)
                      .arg(eb);
}

} // namespace

class TestConcurrency : public QObject {
    Q_OBJECT
private slots:
    void twoProgramsOneDocument_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("postedBefore");    // the documents are posted before the pair runs
        QTest::addColumn<QStringList>("refusals"); // what the one that comes second may be told
        QTest::newRow("post and post")
            << "post"
            << "post" << false << QStringList{QStringLiteral("该单据已过帐,不能再过帐！")};
        QTest::newRow("reverse and reverse")
            << "reverse"
            << "reverse" << true << QStringList{QStringLiteral("该单据已冲数,不能再冲数！")};
        // Posting after the discard finds no document; discarding after the posting finds it posted.
        QTest::newRow("post and discard")
            << "post"
            << "discard" << false
            << QStringList{QStringLiteral("查无此单据！"), QStringLiteral("该单据已过帐,不能作废！")};
    }

    void twoProgramsOneDocument() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, postedBefore);
        QFETCH(QStringList, refusals);
        Factory f;
        // Each document: one line of 10 × 2.5 for employee 0007 in March.
        QStringList docs;
        for (int i = 0; i < kPairs; ++i) {
            docs << f.document(documentKind(KindId::Piece), {{QStringLiteral("0007"), 10, 2.5}});
            if (postedBefore) {
                DocumentSession s =
                    DocumentSession::open(f.db(), documentKind(KindId::Piece), docs.last(), kToday);
                QCOMPARE(said(s.post()), kDone);
            }
        }
        // One of each pair goes through (neither both nor none); the other is refused with the
        // system's message for what the first did.
        QStringList wrong;
        for (const QString& doc : docs)
            runTogether(f.home.path(), first, second, doc, refusals, &wrong);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        const int posted =
            f.count(QStringLiteral("SELECT count(*) FROM jjgzlist WHERE pass = 1 AND cancel = 0"));
        const int lines =
            f.count(QStringLiteral("SELECT count(*) FROM jjgzdetail WHERE pass = 1 AND cancel = 0"));
        QCOMPARE(lines, posted);
        // The payroll holds each document still posted exactly once (and nothing of the reversed).
        QCOMPARE(f.gzb(QStringLiteral("jge")), posted * 25.0);
        if (postedBefore) QCOMPARE(posted, 0);
        // No line of a document that no longer exists.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzdetail d WHERE NOT EXISTS (SELECT 1 FROM "
                                        "jjgzlist h WHERE h.intno = d.mainintno)")),
                 0);
    }
};

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
