// Several clerks at once, each a shell loop of gzgl commands on one database: every clerk imports
// employees of its own (numbers left empty, so each takes the number drawn for it) and an item of its
// own, opens documents, enters lines with only its own employees and items, and posts. Afterwards
// every line stands in the document and under the employee and item its clerk typed, no internal or
// employee number was drawn twice, and every payroll row holds exactly its posted lines. With 2, 4
// and 8 clerks, on both engines (the server is where numbers drawn from a maximum used to collide).

#include "cli/CliRunner.h"
#include "core/wages/WagesFixture.h"

#include <QProcess>
#include <QSet>
#include <QtTest>

using namespace gz;
using namespace gz::test;

namespace {

constexpr int kDocs = 2;
constexpr int kLines = 6;

// Clerk w's own employees and items: its numbers cannot be typed by any other clerk.
QString employeeOf(int clerk, int k) {
    return QStringLiteral("%1%2").arg(clerk + 1, 2, 10, QLatin1Char('0')).arg(k + 1, 2, 10, QLatin1Char('0'));
}
QString itemOf(int clerk, int k) {
    return QStringLiteral("P%1-%2").arg(clerk + 1).arg(k + 1);
}
double quantityOf(int clerk, int doc, int line) {
    return 1 + clerk * 10 + doc * 3 + line;
}

// One clerk's work. Prints "doc NUMBER" for each document it opened.
QString script(int clerk, const QString& folder) {
    const QString g = QStringLiteral("\"$GZGL\" --home \"$HOME_DIR\"");
    QString s = QStringLiteral("set -e\n");
    s += QStringLiteral("%1 import employee '%2/emp%3.csv' >/dev/null\n").arg(g, folder).arg(clerk);
    s += QStringLiteral("%1 import prowork '%2/item%3.csv' >/dev/null\n").arg(g, folder).arg(clerk);
    for (int d = 0; d < kDocs; ++d) {
        s += QStringLiteral("doc=$(%1 doc new jj --branch 0001 --workdate 2025-03-10)\necho \"doc $doc\"\n")
                 .arg(g);
        for (int l = 0; l < kLines; ++l)
            s += QStringLiteral("%1 doc line jj \"$doc\" --gh %2 --id %3 --sl %4 --dj 1.25 >/dev/null\n")
                     .arg(g, employeeOf(clerk, l % 2), itemOf(clerk, l % 2))
                     .arg(quantityOf(clerk, d, l));
        s += QStringLiteral("%1 doc recalc jj \"$doc\" >/dev/null\n").arg(g);
        s += QStringLiteral("%1 doc post jj \"$doc\" >/dev/null\n").arg(g);
    }
    return s;
}

void writeFile(const QString& path, const QString& text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

} // namespace

class TestMultiClerk : public QObject {
    Q_OBJECT
private slots:
    void clerksAtOnce_data() {
        QTest::addColumn<int>("clerks");
        QTest::newRow("2 clerks") << 2;
        QTest::newRow("4 clerks") << 4;
        QTest::newRow("8 clerks") << 8;
    }

    void clerksAtOnce() {
        QFETCH(int, clerks);
        Factory f;
        QTemporaryDir files;
        for (int w = 0; w < clerks; ++w) {
            // Each clerk's employees get their numbers from the file; a third, without one, takes
            // the number drawn for it. Its items likewise.
            writeFile(files.filePath(QStringLiteral("emp%1.csv").arg(w)),
                      QStringLiteral("id,name,szbm\n%1,员工%1,一车间\n%2,员工%2,一车间\n,无号%3,一车间\n")
                          .arg(employeeOf(w, 0), employeeOf(w, 1))
                          .arg(w));
            writeFile(
                files.filePath(QStringLiteral("item%1.csv").arg(w)),
                QStringLiteral("id,name,jgj\n%1,货%1,1.25\n%2,货%2,1.25\n").arg(itemOf(w, 0), itemOf(w, 1)));
        }
        f.home.closeDb(); // the clerks are the only ones at work now

        std::vector<std::unique_ptr<QProcess>> running;
        for (int w = 0; w < clerks; ++w) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("GZGL"), gzglProgram());
            env.insert(QStringLiteral("HOME_DIR"), f.home.path());
            p->setProcessEnvironment(env);
            p->start(QStringLiteral("sh"), {QStringLiteral("-c"), script(w, files.path())});
            running.push_back(std::move(p));
        }
        std::vector<QStringList> docs(clerks);
        for (int w = 0; w < clerks; ++w) {
            QProcess& p = *running[w];
            QVERIFY(p.waitForFinished(600000));
            const QString err = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(err));
            for (const QString& l :
                 QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
                if (l.startsWith(QLatin1String("doc "))) docs[w] << l.mid(4).trimmed();
            QCOMPARE(docs[w].size(), kDocs);
        }

        f.home.reopenDb();
        Database& db = f.home.db();
        // Every line where its clerk put it: in its document, under its employee and item, with its
        // quantity.
        for (int w = 0; w < clerks; ++w)
            for (int d = 0; d < kDocs; ++d) {
                Query q(
                    db,
                    QStringLiteral("SELECT gh, id, sl FROM jjgzdetail WHERE mainintno = :p1 ORDER BY intno"),
                    {docs[w][d]});
                int l = 0;
                while (q.next()) {
                    QVERIFY2(l < kLines, qPrintable(docs[w][d]));
                    QCOMPARE(q.text(0), employeeOf(w, l % 2));
                    QCOMPARE(q.text(1), itemOf(w, l % 2));
                    QCOMPARE(q.real(2), quantityOf(w, d, l));
                    ++l;
                }
                QCOMPARE(l, kLines);
            }
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzdetail")), clerks * kDocs * kLines);
        // No number drawn twice: lines, documents, employees (internal and employee numbers), items.
        for (const char* sql : {"SELECT count(*) - count(DISTINCT intno) FROM jjgzdetail",
                                "SELECT count(*) - count(DISTINCT intno) FROM jjgzlist",
                                "SELECT count(*) - count(DISTINCT intno) FROM employee",
                                "SELECT count(*) - count(DISTINCT id) FROM employee",
                                "SELECT count(*) - count(DISTINCT intno) FROM prowork"})
            QVERIFY2(f.count(QString::fromLatin1(sql)) == 0, sql);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM employee")), 3 + clerks * 3);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzlist WHERE pass = 1")), clerks * kDocs);
        // Payroll = lines, for every clerk's employees.
        for (int w = 0; w < clerks; ++w)
            for (int k = 0; k < 2; ++k) {
                double expected = 0;
                for (int d = 0; d < kDocs; ++d)
                    for (int l = k; l < kLines; l += 2)
                        expected += quantityOf(w, d, l) * 1.25;
                QCOMPARE(f.gzb(QStringLiteral("jge"), employeeOf(w, k)), expected);
            }
    }
};

QTEST_GUILESS_MAIN(TestMultiClerk)
#include "tst_multiclerk.moc"
