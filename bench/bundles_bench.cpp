// Bundles on the generated factory year plus 20,000 bundles of 8 processes, three in five of
// their coupons already scanned:
//   - one coupon code typed into the entry window's box in scan mode and Enter, to the grid painted
//     again (the quick-entry figure of the same window is bench_docwindows' BM_QuickEntryCode);
//   - 1,000 bundle tickets (8,000 coupons with their barcodes) prepared, and written to PDF;
//   - the "still out" report over all 20,000 bundles.

#include "bench/common/PaintWatch.h"
#include "bench/common/WindowBenchMain.h"
#include "bench/common/WritableFactory.h"
#include "core/bundles/Bundles.h"
#include "core/bundles/Codes.h"
#include "core/data/Dataset.h"
#include "core/session/RunValues.h"
#include "print/Prints.h"
#include "print/Templates.h"
#include "report/Output.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/wages/DocumentEntryWindow.h"
#include "ui/wages/LineGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <benchmark/benchmark.h>

using namespace gz;
using namespace gz::ui;
using gz::bench::PaintWatch;
using gz::bench::waitForPaint;

namespace {

// Issued in batches of bundles::kMaxBatch; the coupon sequence of each bundle runs from 1 to
// kProcesses.
constexpr int kBundles = 20000;
constexpr int kProcesses = 8;
constexpr int kTickets = 1000;

// Built once through plant() and shared by every benchmark here, so coupons scanned by one
// benchmark stay in the database that the later ones read.
struct Plant : gz::bench::WritableFactory {
    std::unique_ptr<MasterContext> ctx;
    ScriptedPrompter prompter;
    QStringList numbers;
    // Filled only from the last 2,000 bundles, in bundle order then sequence order: 16,000
    // consecutive positions, two in five of them unscanned, give 6,400 codes.
    QStringList freeCodes; // coupons not yet scanned
    // Measures the issuing only; BM_StillOut20000 reports it as issue_s.
    double issueSeconds = 0;
    Plant() {
        ctx =
            std::make_unique<MasterContext>(MasterContext{*db, ProgramFolder(dir.path()), QDate(2025, 7, 1)});
        runValues().operatorNumber = QStringLiteral("813");
        // The Plant lives in a function static and holds this prompter, so runWindowBenchmarks
        // resets the prompter to null before the application ends.
        setPrompter(&prompter);
        print::installFactoryTemplates(ctx->folder);
        QElapsedTimer t;
        t.start();
        // Takes the first eight processes by intno, which matches kProcesses used for the coupon
        // sequences below.
        const auto processes = [&] {
            QStringList ids;
            Query q(*db, QStringLiteral("SELECT id FROM prowork ORDER BY intno LIMIT 8"));
            while (q.next())
                ids << q.text(0);
            return bundles::processesByNumber(*db, ids).value();
        }();
        // Each batch issues min(kMaxBatch, bundles left), so the last batch takes the remainder.
        for (int done = 0; done < kBundles; done += bundles::kMaxBatch) {
            bundles::NewBatch b;
            b.style = QStringLiteral("T-%1").arg(done / bundles::kMaxBatch + 100);
            b.colour = QStringLiteral("红/XL");
            b.quantity = 24;
            b.count = std::min(bundles::kMaxBatch, kBundles - done);
            // The date moves one day for each 1,000 bundles issued before the batch: done = 5,000
            // gives June 6.
            b.date = QDate(2025, 6, 1).addDays(done / 1000);
            b.processes = processes;
            // numbers ends up holding every bundle number in issue order, which thousandTickets
            // relies on.
            numbers << bundles::issue(*db, b).value();
        }
        issueSeconds = t.nsecsElapsed() / 1e9;
        // Three coupons in five scanned, into old documents (the report counts them; the entry
        // window's document does not hold them).
        Transaction tx(*db);
        // The rows are gathered first and inserted with one execEach inside the transaction.
        std::vector<Params> scans;
        for (int i = 0; i < numbers.size(); ++i)
            for (int seq = 1; seq <= kProcesses; ++seq) {
                // Three of every five consecutive coupon positions are scanned. For bundle 0,
                // positions 1 to 8 give remainders 1, 2, 3, 4, 0, 1, 2, 3, so sequences 1, 2, 5, 6
                // and 7 are scanned.
                if ((i * kProcesses + seq) % 5 < 3)
                    scans.push_back({numbers[i], seq, QStringLiteral("2506000001"),
                                     QStringLiteral("0000000001"), employees[0].first, employees[0].second,
                                     QStringLiteral("2025-06-30")});
                else if (i >= numbers.size() - 2000)
                    freeCodes << bundles::couponCode(numbers[i], seq);
            }
        db->execEach(
            QStringLiteral("INSERT INTO couponscan (bundleno, seq, mainintno, lineno, gh, xm, scandate) "
                           "VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7)"),
            scans);
        tx.commit();
        // Refreshes the planner statistics after the bulk insert.
        db->execScript(QStringLiteral("ANALYZE"));
    }
};

Plant& plant() {
    static Plant p;
    return p;
}

// A 200-line document open in scan mode, the employee's badge scanned; each iteration scans the
// next free coupon and waits for the grid to be painted.
void BM_ScanCouponToGrid(benchmark::State& state) {
    Plant& p = plant();
    // Each run of the benchmark starts from its own 200-line document.
    const QString no = p.makeDocument();
    // Puts the window in scan mode; the global is set back to "F" at the end because runValues()
    // is shared with the other benchmarks.
    runValues().entryMode = QStringLiteral("T");
    auto* w = new DocumentEntryWindow(
        *p.ctx, DocumentSession::open(*p.db, documentKind(KindId::Piece), no, p.ctx->today));
    w->show();
    QApplication::processEvents();
    auto press = [w] {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w->quickBox(), &enter);
    };
    // The badge is scanned first, so every coupon scanned afterwards is credited to employees[0].
    w->quickBox()->setText(bundles::badgeCode(p.employees[0].first).value());
    press();
    PaintWatch watch(w->grid()->viewport());
    int next = 0;
    for (auto _ : state) {
        // With manual time only SetIterationTime counts, so setting the text and the event
        // processing before the clock starts stay outside the measured time.
        state.PauseTiming();
        if (next >= p.freeCodes.size()) {
            state.SkipWithError("out of coupons");
            break;
        }
        w->quickBox()->setText(p.freeCodes[next++]);
        QApplication::processEvents();
        const int lines = w->session().lineCount();
        // waitForPaint returns when the paint count moves past this value, or after 5 seconds.
        const int before = watch.paints;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        press();
        waitForPaint(watch, before);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        // Each accepted coupon must add exactly one line; otherwise the run is marked as failed.
        if (w->session().lineCount() != lines + 1) state.SkipWithError("the coupon was not taken");
    }
    state.counters["lines"] = w->session().lineCount();
    delete w;
    runValues().entryMode = QStringLiteral("F");
}
// Fixed at 200 iterations, so 200 of the 6,400 free codes are used.
BENCHMARK(BM_ScanCouponToGrid)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Selects the range from index 19,000 to 19,999 of numbers, which holds the last 1,000 bundles
// issued.
bundles::TicketFilter thousandTickets(const Plant& p) {
    return {{}, p.numbers[kBundles - kTickets], p.numbers[kBundles - 1]};
}

void BM_TicketsPrepare1000(benchmark::State& state) {
    Plant& p = plant();
    // Both counters keep the values of the last iteration; the coupon count is the number of
    // barcode items over all prepared pages.
    int pages = 0, coupons = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const print::PrintJob job = print::bundleTickets(*p.db, p.ctx->folder, thousandTickets(p)).value();
        const report::PreparedReport r = print::prepare(job);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        pages = int(r.pages.size());
        coupons = 0;
        for (const auto& page : r.pages)
            for (const auto& it : page.items)
                if (it.type == report::PageItem::Type::Barcode) ++coupons;
    }
    state.counters["pages"] = pages;
    state.counters["barcodes"] = coupons;
}
BENCHMARK(BM_TicketsPrepare1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Each iteration overwrites the same file in the temporary folder, and both the job building and
// the export are timed.
void BM_TicketsToPdf1000(benchmark::State& state) {
    Plant& p = plant();
    QTemporaryDir out;
    qint64 bytes = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const print::PrintJob job = print::bundleTickets(*p.db, p.ctx->folder, thousandTickets(p)).value();
        const QString pdf = out.filePath(QStringLiteral("tickets.pdf"));
        report::exportPdf(print::prepare(job), pdf);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        bytes = QFileInfo(pdf).size();
    }
    // Reports the size in MiB: 3,145,728 bytes give 3.0.
    state.counters["MB"] = double(bytes) / (1 << 20);
}
BENCHMARK(BM_TicketsToPdf1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StillOut20000(benchmark::State& state) {
    Plant& p = plant();
    int rows = 0;
    for (auto _ : state) {
        Dataset out;
        QElapsedTimer t;
        t.start();
        // An empty filter reads all 20,000 bundles.
        bundles::openStillOut(out, *p.db, {});
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        rows = out.rowCount();
    }
    state.counters["bundles"] = rows;
    state.counters["issue_s"] = p.issueSeconds;
}
BENCHMARK(BM_StillOut20000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return gz::bench::runWindowBenchmarks(argc, argv);
}
