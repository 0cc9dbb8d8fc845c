// The same data on both engines gives the same text, byte for byte: a generated year of piece-rate
// documents as an embedded data file and copied into the test server, then gzgl's summary, payroll
// refresh and export on each. Runs where a test server is (the _pg run).

#include "bench/common/FactoryGenerator.h"
#include "cli/CliRunner.h"
#include "common/TempHome.h"
#include "core/data/DataFile.h"
#include "core/data/EngineCopy.h"

#include <QtTest>

using namespace gz;
using namespace gz::test;

class TestEnginesSame : public QObject {
    Q_OBJECT
private:
    QTemporaryDir embeddedDir_, serverDir_;
    std::unique_ptr<ServerSchema> schema_;

private slots:
    void initTestCase() {
        if (!onServer()) QSKIP("compares the embedded file with the server: needs the test server");
        bench::FactorySize size;
        size.employees = 120;
        size.workshops = 6;
        size.products = 80;
        size.lines = 12000;
        bench::generateFactory(embeddedDir_.path(), size);
        ProgramFolder server(serverDir_.path());
        server.ensureLayout();
        schema_ = std::make_unique<ServerSchema>();
        auto source = Database::open(ProgramFolder(embeddedDir_.path()).dataFile());
        copyToServer(*source, schema_->conninfo());
        schema_->writeIni(server);
    }

    void sameText_data() {
        QTest::addColumn<QStringList>("args");
        const QStringList year{"--from", "2025-01-01", "--to", "2025-12-31"};
        const QStringList june{"--from", "2025-06-01", "--to", "2025-06-30"};
        QTest::newRow("summary of the year") << QStringList{"summary", "jj"} + year;
        QTest::newRow("summary of a month, one workshop")
            << QStringList{"summary", "jj", "--branch", "02"} + june;
        QTest::newRow("payroll refresh, year, all rows")
            << QStringList{"payroll", "refresh", "--mode", "all"} + year;
        QTest::newRow("payroll refresh, month") << QStringList{"payroll", "refresh"} + june;
        QTest::newRow("export lines") << QStringList{"export", "jjgzdetail"};
        QTest::newRow("export payroll table") << QStringList{"export", "gzb"};
        QTest::newRow("export employees") << QStringList{"export", "employee"};
        QTest::newRow("export summary") << QStringList{"export", "summary", "jj"} + june;
    }

    void aggregateNames() {
        // An expression without a name of its own is named by its text on both engines.
        const QStringList sql{"sql",
                              "SELECT count(*), sum(jge) AS total, max(intno), coalesce(sum(sl), 0) FROM "
                              "jjgzdetail WHERE etdate < '2025-02-01'"};
        const CliResult embedded = runAdmin(embeddedDir_.path(), sql);
        const CliResult server = runAdmin(serverDir_.path(), sql);
        QVERIFY2(embedded.code == 0 && server.code == 0, qPrintable(embedded.err + server.err));
        QCOMPARE(embedded.out.section(u'\n', 0, 0).trimmed(),
                 QStringLiteral("count(*),total,max(intno),\"coalesce(sum(sl), 0)\""));
        QCOMPARE(server.out, embedded.out);
    }

    void sameText() {
        QFETCH(QStringList, args);
        const CliResult embedded = runGzgl(embeddedDir_.path(), args);
        const CliResult server = runGzgl(serverDir_.path(), args);
        QVERIFY2(embedded.code == 0, qPrintable(embedded.err));
        QVERIFY2(server.code == 0, qPrintable(server.err));
        QVERIFY(embedded.out.count(u'\n') > 2);
        if (embedded.out != server.out) {
            // Name the first line that differs.
            const QStringList a = embedded.out.split(u'\n'), b = server.out.split(u'\n');
            for (int i = 0; i < std::min(a.size(), b.size()); ++i)
                QVERIFY2(a[i] == b[i],
                         qPrintable(QStringLiteral("line %1:\n%2\n%3").arg(i + 1).arg(a[i], b[i])));
            QCOMPARE(a.size(), b.size());
        }
    }
};

QTEST_GUILESS_MAIN(TestEnginesSame)
#include "tst_engines_same.moc"
