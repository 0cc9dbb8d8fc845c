// Benchmarks of the wage documents on the generated factory year (1,000,000 piece-rate lines and
// their payroll rows): posting a 200-line document, and importing 3,000 employees from CSV.

#include "bench/common/FactoryGenerator.h"
#include "bench/common/PostingLoop.h"
#include "bench/common/WritableFactory.h"
#include "core/data/DataFile.h"
#include "core/data/Database.h"
#include "core/data/Memory.h"
#include "core/data/Numbering.h"
#include "core/data/ProgramFolder.h"
#include "core/io/TableFile.h"
#include "core/master/MasterImport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace gz;
using gz::bench::kLines;
using gz::bench::WritableFactory;

namespace {

void BM_PostPieceRateDocument200(benchmark::State& state) {
    // The whole posting runs in gz::bench::postFreshDocuments; set against BM_PostFloor200, its
    // time shows what the posting's checks add.
    WritableFactory f;
    gz::bench::postFreshDocuments(state, f);
}
BENCHMARK(BM_PostPieceRateDocument200)->Unit(benchmark::kMillisecond);

// The floor: the same row writes by hand in one transaction with prepared statements, without the
// checks (workshop, employees) that the posting makes.
void BM_PostFloor200(benchmark::State& state) {
    WritableFactory f;
    for (auto _ : state) {
        // Making the document is left out of the timing, so each iteration times only the writes
        // to one new document.
        state.PauseTiming();
        const QString no = f.makeDocument();
        state.ResumeTiming();
        // Every write of the iteration goes into one transaction, and the timed part includes its
        // commit.
        Transaction tx(*f.db);
        // Each line's amount is quantity times price, with NULL taken as 0; e.g. sl 12 and dj 0.35
        // give jge 4.2.
        f.db->exec(QStringLiteral(
                       "UPDATE jjgzdetail SET jge = coalesce(sl, 0) * coalesce(dj, 0), billdate = "
                       "'2025-07-01', etdate = '2025-06-10', nf = '2025', yf = '6' WHERE mainintno = :p1"),
                   {no});
        // The totals are read after the update so sum(jge) includes the amounts just written.
        Query sum(*f.db, QStringLiteral("SELECT sum(sl), sum(jge) FROM jjgzdetail WHERE mainintno = :p1"),
                  {no});
        sum.next();
        f.db->exec(QStringLiteral("UPDATE jjgzlist SET hjsl = :p1, amount = :p2, pass = 1 WHERE intno = :p3"),
                   {sum.real(0), sum.real(1), no});
        f.db->exec(QStringLiteral("UPDATE jjgzdetail SET branchid = :p1, branchname = :p2, pass = 1 WHERE "
                                  "mainintno = :p3"),
                   {f.branchId, f.branchName, no});
        Query lines(
            *f.db,
            QStringLiteral("SELECT gh, xm, nf, yf, jge, basegz FROM jjgzdetail WHERE mainintno = :p1 ORDER "
                           "BY intno"),
            {no});
        // Each line adds to the payroll row with the same gh, nf and yf. If two lines of one
        // employee come in, the first inserts the row, the second finds it inside the same
        // transaction and adds to jge, and basegz keeps the last line's value.
        while (lines.next()) {
            QVariant rowid = f.db->scalar(
                QStringLiteral("SELECT rowid FROM gzb WHERE gh = :p1 AND nf = :p2 AND yf = :p3 LIMIT 1"),
                {lines.text(0), lines.text(2), lines.text(3)});
            // An invalid QVariant from scalar is taken as "no payroll row yet".
            if (rowid.isValid())
                f.db->exec(QStringLiteral(
                               "UPDATE gzb SET basegz = :p1, jge = coalesce(jge, 0) + :p2 WHERE rowid = :p3"),
                           {lines.real(5), lines.real(4), rowid});
            else
                f.db->exec(QStringLiteral(
                               "INSERT INTO gzb (gh, xm, nf, yf, basegz, jge) VALUES (:p1, :p2, :p3, :p4, "
                               ":p5, :p6)"),
                           {lines.text(0), lines.text(1), lines.text(2), lines.text(3), lines.real(5),
                            lines.real(4)});
        }
        tx.commit();
    }
}
BENCHMARK(BM_PostFloor200)->Unit(benchmark::kMillisecond);

void BM_ImportEmployees3000(benchmark::State& state) {
    // The temporary folder holds the CSV and every iteration's program folder; all of it is
    // removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("employees.csv"));
    {
        QFile out(csv);
        out.open(QIODevice::WriteOnly);
        QString text = QStringLiteral("id,name,xb,szbm,basegz,dj,rcrq,tel\n");
        for (int i = 1; i <= 3000; ++i)
            text += QStringLiteral("%1,员工%2,女,车间%3,%4,35,2024-03-01,0754-888%5\n")
                        .arg(i)
                        .arg(i)
                        .arg(i % 40)
                        .arg(1000 + i % 500)
                        .arg(i % 10000, 4, 10, QChar(u'0'));
        out.write(text.toUtf8());
    }
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder each iteration (home1, home2, …) means every import starts from a data file
        // with no employees.
        const QString home = dir.filePath(QStringLiteral("home%1").arg(++n));
        ProgramFolder folder(home);
        folder.ensureLayout();
        auto db = createDataFile(folder.dataFile(), QDate(2025, 3, 15));
        // Forty branches named 车间0 to 车间39, matching every szbm that the CSV can contain.
        for (int w = 0; w < 40; ++w)
            db->exec(QStringLiteral("INSERT INTO branch (intno, id, name) VALUES (:p1, :p2, :p3)"),
                     {padNumber(w + 1, 10), padNumber(w + 1, 4), QStringLiteral("车间%1").arg(w)});
        state.ResumeTiming();
        // The timed part covers reading the CSV file as well as the import itself.
        const Outcome<int> r = importTable(*db, QStringLiteral("employee"), readTableFile(csv).value());
        // A success that does not import exactly 3000 rows is reported as an error too.
        if (!r || r.value() != 3000) state.SkipWithError(qPrintable(r.message()));
    }
}
BENCHMARK(BM_ImportEmployees3000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    gz::keepFreedMemory();
    QCoreApplication app(argc, argv);
    // This is called once before any benchmark runs, so whatever it builds falls outside every
    // timed loop.
    gz::bench::cachedFactory();
    // The benchmark library reads its own flags from argc/argv after QCoreApplication has taken
    // the arguments it uses.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
