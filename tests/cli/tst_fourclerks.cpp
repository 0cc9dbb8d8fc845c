// Four clerks at once on one database: four gzgl processes post and reverse documents for the same
// employees and month and draw document numbers, all at the same moment. Afterwards no number has
// been drawn twice, each employee has one payroll row for the month, and every payroll row holds
// exactly the sum of its posted, unreversed lines. Runs on both engines (the embedded file's write
// lock, the server's row locks and retries).

#include "cli/CliRunner.h"
#include "core/wages/WagesFixture.h"

#include <QProcess>
#include <QSet>
#include <QtTest>

using namespace gz;
using namespace gz::test;

namespace {

constexpr int kWorkers = 4;
constexpr int kDocsPerWorker = 6;
constexpr int kDraws = 12;

// One clerk's work, as a shell loop of gzgl commands: post its documents, reverse every second
// one, and draw numbers between. Prints each number drawn on a line of its own.
QString script(const QStringList& docs) {
    const QString g = QStringLiteral("\"$GZGL\" --home \"$HOME_DIR\"");
    QString s = QStringLiteral("set -e\n");
    for (int i = 0; i < docs.size(); ++i) {
        s += QStringLiteral("%1 doc post jj %2 >/dev/null\n").arg(g, docs[i]);
        s += QStringLiteral("%1 number draw jjgzlist\n").arg(g);
    }
    for (int i = 0; i < docs.size(); i += 2)
        s += QStringLiteral("%1 doc reverse jj %2 >/dev/null\n").arg(g, docs[i]);
    for (int i = docs.size(); i < kDraws; ++i)
        s += QStringLiteral("%1 number draw jjgzlist\n").arg(g);
    return s;
}

} // namespace

class TestFourClerks : public QObject {
    Q_OBJECT
private slots:
    void postReverseAndDrawAtOnce() {
        Factory f;
        // Every document pays the same three employees, in an order of its own, so that the
        // clerks' postings meet on the same payroll rows from different sides.
        const QStringList staff{QStringLiteral("0007"), QStringLiteral("0008"), QStringLiteral("7")};
        std::vector<QStringList> docs(kWorkers);
        for (int w = 0; w < kWorkers; ++w)
            for (int d = 0; d < kDocsPerWorker; ++d) {
                std::vector<std::tuple<QString, double, double>> lines;
                for (int e = 0; e < staff.size(); ++e)
                    lines.emplace_back(staff[(e + w + d) % staff.size()], 10 + w * 7 + d, 1.25 + 0.5 * e);
                docs[w] << f.document(documentKind(KindId::Piece), lines);
            }
        f.home.closeDb(); // the clerks are the only ones at work now

        std::vector<std::unique_ptr<QProcess>> clerks;
        for (int w = 0; w < kWorkers; ++w) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("GZGL"), gzglProgram());
            env.insert(QStringLiteral("HOME_DIR"), f.home.path());
            p->setProcessEnvironment(env);
            p->start(QStringLiteral("sh"), {QStringLiteral("-c"), script(docs[w])});
            clerks.push_back(std::move(p));
        }
        QStringList drawn;
        for (auto& p : clerks) {
            QVERIFY(p->waitForFinished(300000));
            const QString err = QString::fromUtf8(p->readAllStandardError());
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, qPrintable(err));
            drawn << QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        }

        QCOMPARE(drawn.size(), kWorkers * kDraws);
        QCOMPARE(QSet<QString>(drawn.begin(), drawn.end()).size(), drawn.size()); // none twice
        f.home.reopenDb();
        Database& db = f.home.db();
        // Every second document of each clerk was reversed, the others stay posted.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzlist WHERE pass = 1 AND cancel = 0")),
                 kWorkers * kDocsPerWorker / 2);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzlist WHERE pass = 1 AND cancel = 1")),
                 kWorkers * kDocsPerWorker / 2);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM gzb")), staff.size());
        for (const QString& gh : staff) {
            const double lines =
                db.scalar(QStringLiteral("SELECT sum(jge) FROM jjgzdetail WHERE gh = :p1 AND pass = 1 AND "
                                         "cancel = 0"),
                          {gh})
                    .toDouble();
            QVERIFY(lines > 0);
            QCOMPARE(f.gzb(QStringLiteral("jge"), gh), lines);
        }
    }
};

QTEST_GUILESS_MAIN(TestFourClerks)
#include "tst_fourclerks.moc"
