// 打印工资明细条 for a month of the generated factory (3,000 employees, 1,000,000 posted piece-rate
// lines in the year): the slips' lines read and grouped from the month's posted lines, then the
// whole print prepared through gzbmx.rmf (the figure a clerk waits for before the preview shows).

#include "bench/common/FactoryGenerator.h"
#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/ProgramFolder.h"
#include "core/payroll/DetailSlips.h"
#include "core/payroll/Payroll.h"
#include "print/Prints.h"
#include "print/Templates.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace gz;

namespace {

struct Factory {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    payroll::Filter march;
    std::shared_ptr<Dataset> list = std::make_shared<Dataset>();
    Factory() {
        gz::bench::copyFactoryTo(dir.path());
        db = Database::open(ProgramFolder(dir.path()).dataFile());
        print::installFactoryTemplates(ProgramFolder(dir.path()));
        march.from = QDate(2025, 3, 1);
        march.to = QDate(2025, 3, 31);
        payroll::openList(*db, march, *list);
    }
};

Factory& factory() {
    static Factory f;
    return f;
}

// The slips' figures: one grouped query per kind over the month's lines, the arithmetic per row.
void BM_DetailSlipLines(benchmark::State& state) {
    Factory& f = factory();
    std::size_t lines = 0;
    for (auto _ : state) {
        const std::vector<payroll::DetailSlip> slips = payroll::detailSlips(*f.db, *f.list);
        lines = 0;
        for (const payroll::DetailSlip& s : slips)
            lines += s.lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["slips"] = f.list->rowCount();
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_DetailSlipLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// The print as the payroll window runs it: channels bound, gzbmx.rmf prepared into pages.
void BM_DetailSlipsPrepare(benchmark::State& state) {
    Factory& f = factory();
    const ProgramFolder folder(f.dir.path());
    std::size_t pages = 0;
    for (auto _ : state) {
        const report::PreparedReport r =
            print::prepare(print::payrollDetailSlips(*f.db, folder, f.march, f.list));
        pages = r.pages.size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["slips"] = f.list->rowCount();
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_DetailSlipsPrepare)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    factory(); // the copy of the factory is made once, outside the timings
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
