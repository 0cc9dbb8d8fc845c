// The payroll and summary windows on the generated factory (3,000 employees, a year of posted
// piece-rate work: 36,000 payroll rows, 1,000,000 lines), offscreen: what the clerk waits for.
//   - 工资表 opened on a month (about 3,000 rows) to the first paint of its grid,
//   - a change of view (显示全部职工工资 / 刷新) to the grid painted again,
//   - 确定 of the edit window to the grid row and the totals painted again,
//   - a summary window opened and refreshed on a month (about 85,000 lines) to its first paint,
//     and on the whole year; a jump to a random line of the year's summary to its paint.
// GZ_BENCH_PLANT names a program folder to run on instead of a copy of the factory (the windows
// write their remembered period and totals row into it), e.g. one made by `bench_generate DIR
// 3000000`. The counter peak_MB is the process's peak memory so far.
// With GZ_SCREENSHOT_DIR set, each window is also saved as a picture there once.

#include "bench/common/FactoryGenerator.h"
#include "bench/common/PaintWatch.h"
#include "bench/common/WindowBenchMain.h"
#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/Memory.h"
#include "core/data/ProgramFolder.h"
#include "core/session/RunValues.h"
#include "ui/payroll/PayrollEditWindow.h"
#include "ui/payroll/PayrollWindow.h"
#include "ui/payroll/SummaryWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace gz;
using namespace gz::ui;
using gz::bench::PaintWatch;
using gz::bench::waitForPaint;

namespace {

// The windows write (remembered period, totals rows, edited rows): one copy of the factory.
struct Plant {
    QTemporaryDir home;
    std::unique_ptr<Database> db;
    std::unique_ptr<MasterContext> ctx;
    Plant() {
        QString folder = qEnvironmentVariable("GZ_BENCH_PLANT");
        if (folder.isEmpty()) {
            gz::bench::copyFactoryTo(home.path());
            folder = home.path();
        }
        db = Database::open(ProgramFolder(folder).dataFile());
        ctx = std::make_unique<MasterContext>(MasterContext{*db, ProgramFolder(folder), QDate(2025, 7, 10)});
        runValues().operatorNumber = QStringLiteral("813");
    }
    // The period the windows open on.
    void remember(const char* from, const char* to) {
        db->exec(QStringLiteral("DELETE FROM dateconfig"));
        db->exec(QStringLiteral("INSERT INTO dateconfig (ksdate, jsdate, bz) VALUES (:p1, :p2, 0)"),
                 {QString::fromLatin1(from), QString::fromLatin1(to)});
    }
    void rememberJune() { remember("2025-06-01", "2025-06-30"); }
};

Plant& plant() {
    static Plant p;
    return p;
}

void shoot(QWidget* w, const char* name) {
    const QString dir = qEnvironmentVariable("GZ_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    w->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// Opens a window on the remembered June until its grid first paints, each iteration a new window.
template <class Make>
void firstPaint(benchmark::State& state, const char* shotName, Make make, const char* from = "2025-06-01",
                const char* to = "2025-06-30") {
    Plant& p = plant();
    p.remember(from, to);
    int rows = 0;
    bool shot = false;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto* w = make(p);
        PaintWatch watch(w->grid()->viewport());
        w->show();
        w->start();
        waitForPaint(watch, 0);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        rows = w->grid()->model()->rowCount();
        if (!shot) shoot(w, shotName);
        shot = true;
        delete w;
        QApplication::processEvents();
    }
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_PayrollWindowFirstPaint(benchmark::State& state) {
    firstPaint(state, "payroll_window", [](Plant& p) { return new PayrollWindow(*p.ctx); });
}
BENCHMARK(BM_PayrollWindowFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// Alternates between 显示全部职工工资(含离厂) and 刷新 (the current view).
void BM_PayrollSwitchView(benchmark::State& state) {
    Plant& p = plant();
    p.rememberJune();
    auto* w = new PayrollWindow(*p.ctx);
    w->show();
    w->start();
    QApplication::processEvents();
    PaintWatch watch(w->grid()->viewport());
    QAction* all = w->menuAction(QStringLiteral("显示全部职工工资(含离厂)"));
    QPushButton* refresh = w->button(QStringLiteral("刷新"));
    bool toAll = true;
    for (auto _ : state) {
        const int before = watch.paints;
        QElapsedTimer t;
        t.start();
        if (toAll)
            all->trigger();
        else
            refresh->click();
        waitForPaint(watch, before);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        toAll = !toAll;
    }
    state.counters["rows"] = w->grid()->model()->rowCount();
    delete w;
}
BENCHMARK(BM_PayrollSwitchView)->UseManualTime()->Unit(benchmark::kMillisecond);

// 确定 of the edit window opened on a row in the middle of the month: saved, the grid row and the
// totals painted again.
void BM_PayrollEditSave(benchmark::State& state) {
    Plant& p = plant();
    p.rememberJune();
    auto* w = new PayrollWindow(*p.ctx);
    w->show();
    w->start();
    QApplication::processEvents();
    w->setCurrentRow(1500);
    w->grid()->scrollTo(w->grid()->currentIndex());
    QApplication::processEvents();
    PaintWatch grid(w->grid()->viewport());
    PaintWatch totals(w->totalBox(QStringLiteral("实发合计")));
    bool shot = false;
    int bonus = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PayrollEditWindow* e = w->openEditor();
        QPointer<PayrollEditWindow> open(e);
        QApplication::processEvents();
        if (!shot) shoot(e, "payroll_edit_window");
        shot = true;
        e->box(QStringLiteral("allbonus"))->setText(QString::number(++bonus % 50 + 1));
        const int gridBefore = grid.paints, totalsBefore = totals.paints;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        e->okButton()->click();
        waitForPaint(grid, gridBefore);
        waitForPaint(totals, totalsBefore);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (open && open->isVisible()) state.SkipWithError("not saved");
    }
    delete w;
}
BENCHMARK(BM_PayrollEditSave)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SummaryFirstPaint(benchmark::State& state) {
    firstPaint(state, "summary_piece",
               [](Plant& p) { return new SummaryWindow(*p.ctx, documentKind(KindId::Piece)); });
}
BENCHMARK(BM_SummaryFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole year's summary: the count and the totals, then the first page.
void BM_SummaryYearFirstPaint(benchmark::State& state) {
    firstPaint(
        state, "summary_year",
        [](Plant& p) { return new SummaryWindow(*p.ctx, documentKind(KindId::Piece)); }, "2025-01-01",
        "2025-12-31");
}
BENCHMARK(BM_SummaryYearFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// A jump to a random line of the year's summary (the scroll bar dragged), to the grid painted.
void BM_SummaryYearScrollToRandomRow(benchmark::State& state) {
    Plant& p = plant();
    p.remember("2025-01-01", "2025-12-31");
    auto* w = new SummaryWindow(*p.ctx, documentKind(KindId::Piece));
    w->show();
    w->start();
    QApplication::processEvents();
    PaintWatch watch(w->grid()->viewport());
    QAbstractItemModel* m = w->grid()->model();
    quint32 seed = 20251;
    for (auto _ : state) {
        seed = seed * 1664525u + 1013904223u;
        const int row = int(seed % quint32(std::max(1, m->rowCount())));
        const int before = watch.paints;
        QElapsedTimer t;
        t.start();
        w->grid()->scrollTo(m->index(row, 0), QAbstractItemView::PositionAtTop);
        waitForPaint(watch, before);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["rows"] = m->rowCount();
    state.counters["pages_cached"] = w->pages().pagesCached();
    state.counters["peak_MB"] = peakMegabytes();
    delete w;
}
BENCHMARK(BM_SummaryYearScrollToRandomRow)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return gz::bench::runWindowBenchmarks(argc, argv);
}
