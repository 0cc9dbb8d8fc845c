// The operation log's cost and its window on a large log:
// - posting a 200-line piece-rate document on the generated factory year, with the log written
//   and without it, alternately in one run (the figures are meant to be compared);
// - the log window opened on 1,000,000 entries, to the first paint of its grid, and a search
//   typed into it.

#include "bench/common/PaintWatch.h"
#include "bench/common/PostingLoop.h"
#include "bench/common/WindowBenchMain.h"
#include "bench/common/WritableFactory.h"
#include "core/audit/OperationLog.h"
#include "core/data/DataFile.h"
#include "core/data/Database.h"
#include "core/wages/DocumentSession.h"
#include "ui/maintenance/OperationLogWindow.h"

#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace gz;
using gz::bench::WritableFactory;

namespace {

WritableFactory& factory() {
    static WritableFactory f;
    return f;
}

// One posting per iteration; `log` says whether the entry is written.
void postWithLog(benchmark::State& state, bool log) {
    WritableFactory& f = factory();
    oplog::setWriting(log);
    bench::postFreshDocuments(state, f);
    oplog::setWriting(true);
}

void BM_PostDocument200_WithLog(benchmark::State& state) {
    postWithLog(state, true);
}
void BM_PostDocument200_WithoutLog(benchmark::State& state) {
    postWithLog(state, false);
}
// Alternated, so that both see the same file as it grows.
BENCHMARK(BM_PostDocument200_WithoutLog)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PostDocument200_WithLog)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PostDocument200_WithoutLog)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PostDocument200_WithLog)->Unit(benchmark::kMillisecond)->Iterations(40);

constexpr int kEntries = 1000000;

// A data file with a log of a million entries (made once per machine: about a minute).
QString largeLog() {
    const QString root = QDir::tempPath() + QStringLiteral("/gz-bench-oplog-1m-v1");
    ProgramFolder folder(root);
    if (QFile::exists(folder.dataFile())) return root;
    const QString building = root + QStringLiteral(".building");
    QDir(building).removeRecursively();
    ProgramFolder b(building);
    b.ensureLayout();
    {
        auto db = createDataFile(b.dataFile(), QDate(2025, 12, 31));
        const QStringList kinds = oplog::kinds();
        Transaction tx(*db);
        for (int i = 0; i < kEntries; ++i) {
            const QDateTime when = QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(qint64(i) * 60);
            oplog::setOperator(i % 5 ? QStringLiteral("101") : QStringLiteral("813"), QStringLiteral("某人"));
            db->exec(QStringLiteral("INSERT INTO oplog (optime, opno, opname, machine, kind, what, oldvalue, "
                                    "newvalue) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8)"),
                     {when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), oplog::operatorNumber(),
                      QStringLiteral("某人"), QStringLiteral("clerk-pc-%1").arg(i % 4),
                      kinds[i % kinds.size()],
                      QStringLiteral("计件工资单 %1 合计 %2").arg(i, 10, 10, QLatin1Char('0')).arg(i % 977),
                      QStringLiteral("未过帐"), QStringLiteral("已过帐")});
        }
        tx.commit();
    }
    QDir(root).removeRecursively();
    QDir().rename(building, root);
    return root;
}

void BM_LogWindowFirstPaint_1M(benchmark::State& state) {
    auto db = openExisting(ProgramFolder(largeLog()));
    for (auto _ : state) {
        auto w = std::make_unique<ui::OperationLogWindow>(*db);
        bench::PaintWatch watch(w->grid()->viewport());
        w->show();
        bench::waitForPaint(watch, 0);
        state.PauseTiming();
        w.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LogWindowFirstPaint_1M)->Unit(benchmark::kMillisecond)->Iterations(10);

// A search typed into the open window, to the grid painted again with its first page.
void BM_LogWindowSearch_1M(benchmark::State& state) {
    auto db = openExisting(ProgramFolder(largeLog()));
    ui::OperationLogWindow w(*db);
    w.show();
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        bench::PaintWatch watch(w.grid()->viewport());
        w.searchBox()->setText(QStringLiteral("合计 %1").arg(++n % 900));
        w.applyFilters();
        bench::waitForPaint(watch, 0);
    }
}
BENCHMARK(BM_LogWindowSearch_1M)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return gz::bench::runWindowBenchmarks(argc, argv);
}
