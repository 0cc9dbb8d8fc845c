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

// Starts both commands before waiting for either. A pair where either ends with something other
// than done (0) or the system's refusal (1) is described in `unexpected`, both exit codes and
// both programs' error output.
std::pair<int, int> runTogether(const QString& home, const QString& first, const QString& second,
                                const QString& docNo, QStringList* unexpected) {
    QProcess a, b;
    a.start(gzglProgram(), docArgs(home, first, docNo));
    b.start(gzglProgram(), docArgs(home, second, docNo));
    a.waitForFinished(60000);
    b.waitForFinished(60000);
    auto code = [](QProcess& p) { return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1; };
    const int ca = code(a), cb = code(b);
    auto expected = [](int c) { return c == 0 || c == 1; };
    if (!expected(ca) || !expected(cb))
        *unexpected << QStringLiteral("%1: %2 → %3 [%4] / %5 → %6 [%7]")
                           .arg(docNo, first)
                           .arg(ca)
                           .arg(QString::fromUtf8(a.readAllStandardError()).trimmed(), second)
                           .arg(cb)
                           .arg(QString::fromUtf8(b.readAllStandardError()).trimmed());
    return {ca, cb};
}

} // namespace

class TestConcurrency : public QObject {
    Q_OBJECT
private slots:
    void twoProgramsOneDocument_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("postedBefore"); // the documents are posted before the pair runs
        QTest::newRow("post and post") << "post"
                                       << "post" << false;
        QTest::newRow("reverse and reverse") << "reverse"
                                             << "reverse" << true;
        QTest::newRow("post and discard") << "post"
                                          << "discard" << false;
    }

    void twoProgramsOneDocument() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, postedBefore);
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
        QStringList unexpected;
        int oneThrough = 0;
        for (const QString& doc : docs) {
            const auto [a, b] = runTogether(f.home.path(), first, second, doc, &unexpected);
            if ((a == 0) != (b == 0)) ++oneThrough;
        }
        // One of each pair goes through (neither both nor none); the other is refused with the
        // system's message.
        QCOMPARE(oneThrough, kPairs);
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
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
