// The wage-document windows on the generated factory year, offscreen: what the clerk waits for
// between a key or a click and the window painted.
//   - the piece-rate list of 5,000 documents to its first paint, and a search (Enter) to the grid
//     painted again;
//   - a 200-line document opened in the entry window and in the posted view, painted;
//   - one code typed into 货号或货品名 and Enter: look-up, line written, new line, grid painted;
//   - 刷新 of a 200-line document from the window;
//   - 过帐 from the window (question answered, list following) against the core posting of the same
//     document in the same run.

#include "bench/common/PaintWatch.h"
#include "bench/common/WindowBenchMain.h"
#include "bench/common/WritableFactory.h"
#include "core/data/Database.h"
#include "core/data/Memory.h"
#include "core/data/Numbering.h"
#include "core/data/ProgramFolder.h"
#include "core/session/RunValues.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/wages/DocumentEntryWindow.h"
#include "ui/wages/DocumentListWindow.h"
#include "ui/wages/LineGrid.h"
#include "ui/wages/PostedViewWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace gz;
using namespace gz::ui;
using gz::bench::PaintWatch;
using gz::bench::waitForPaint;

namespace {

// The factory copy with what the windows need besides: the context, a prompter that accepts every
// question, a posted document and a product number.
struct Plant : gz::bench::WritableFactory {
    std::unique_ptr<MasterContext> ctx;
    ScriptedPrompter prompter;
    QString postedDoc, productId;
    Plant() {
        ctx = std::make_unique<MasterContext>(MasterContext{*db, ProgramFolder(home), QDate(2025, 7, 1)});
        runValues().operatorNumber = QStringLiteral("813");
        setPrompter(&prompter);
        postedDoc =
            db->scalar(QStringLiteral("SELECT intno FROM jjgzlist WHERE pass = 1 ORDER BY rowid LIMIT 1"))
                .toString();
        productId = db->scalar(QStringLiteral("SELECT id FROM prowork ORDER BY intno LIMIT 1")).toString();
    }
};

Plant& plant() {
    static Plant p;
    return p;
}

const DocumentKind& piece() {
    return documentKind(KindId::Piece);
}

void BM_DocumentListFirstPaint(benchmark::State& state) {
    Plant& p = plant();
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto* w = new DocumentListWindow(*p.ctx, piece());
        PaintWatch watch(w->grid()->viewport());
        w->show();
        waitForPaint(watch, 0);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        rows = w->list().rows().rowCount();
        delete w;
        QApplication::processEvents();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_DocumentListFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// 查找单据 by Enter in the search box: 车间名称 containing the first workshop's name (narrowing), or
// the box emptied (every document again).
void BM_DocumentListSearch(benchmark::State& state) {
    Plant& p = plant();
    auto* w = new DocumentListWindow(*p.ctx, piece());
    w->show();
    QApplication::processEvents();
    w->selector()->setCurrentText(QStringLiteral("车间名称"));
    PaintWatch watch(w->grid()->viewport());
    const bool narrowing = state.range(0) == 1;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w->searchBox()->setText(narrowing ? QString() : p.branchName);
        w->findDocuments();
        w->searchBox()->setText(narrowing ? p.branchName : QString());
        QApplication::processEvents();
        const int before = watch.paints;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w->searchBox(), &press);
        waitForPaint(watch, before);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        rows = w->list().rows().rowCount();
    }
    state.counters["rows"] = rows;
    delete w;
}
BENCHMARK(BM_DocumentListSearch)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EntryWindowOpen200(benchmark::State& state) {
    Plant& p = plant();
    const QString no = p.makeDocument();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto* w = new DocumentEntryWindow(*p.ctx, DocumentSession::open(*p.db, piece(), no, p.ctx->today));
        PaintWatch watch(w->grid()->viewport());
        w->show();
        waitForPaint(watch, 0);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        delete w;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_EntryWindowOpen200)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PostedViewOpen200(benchmark::State& state) {
    Plant& p = plant();
    int lines = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto* w = new PostedViewWindow(*p.ctx, piece(), p.postedDoc);
        PaintWatch watch(w->grid()->viewport());
        w->show();
        waitForPaint(watch, 0);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        lines = w->lines().rowCount();
        delete w;
        QApplication::processEvents();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_PostedViewOpen200)->UseManualTime()->Unit(benchmark::kMillisecond);

// A dedicated employee is set: each code fills the last line, adds the next one with the employee,
// and the grid is painted again.
void BM_QuickEntryCode(benchmark::State& state) {
    Plant& p = plant();
    const QString no = p.makeDocument();
    p.db->exec(QStringLiteral("UPDATE jjgzdetail SET gh = :p1, xm = :p2 WHERE mainintno = :p3"),
               {p.employees[0].first, p.employees[0].second, no});
    auto* w = new DocumentEntryWindow(*p.ctx, DocumentSession::open(*p.db, piece(), no, p.ctx->today));
    w->show();
    QApplication::processEvents();
    w->employeeBox()->setText(p.employees[0].first);
    w->session().boxes().employee = p.employees[0].first;
    PaintWatch watch(w->grid()->viewport());
    for (auto _ : state) {
        state.PauseTiming();
        w->quickBox()->setText(p.productId);
        QApplication::processEvents();
        const int before = watch.paints;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w->quickBox(), &press);
        waitForPaint(watch, before);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["lines"] = w->session().lineCount();
    delete w;
}
BENCHMARK(BM_QuickEntryCode)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RecalculateFromWindow200(benchmark::State& state) {
    Plant& p = plant();
    const QString no = p.makeDocument();
    auto* w = new DocumentEntryWindow(*p.ctx, DocumentSession::open(*p.db, piece(), no, p.ctx->today));
    w->show();
    QApplication::processEvents();
    PaintWatch watch(w->grid()->viewport());
    for (auto _ : state) {
        const int before = watch.paints;
        QElapsedTimer t;
        t.start();
        w->action(QStringLiteral("刷新R"))->trigger();
        waitForPaint(watch, before);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    delete w;
}
BENCHMARK(BM_RecalculateFromWindow200)->UseManualTime()->Unit(benchmark::kMillisecond);

// 过帐 from the entry window opened from the list: the question, the posting, the window closed
// and the list read again and painted with the document blue.
void BM_PostFromWindow200(benchmark::State& state) {
    Plant& p = plant();
    auto* list = new DocumentListWindow(*p.ctx, piece());
    list->show();
    QApplication::processEvents();
    PaintWatch watch(list->grid()->viewport());
    for (auto _ : state) {
        state.PauseTiming();
        const QString no = p.makeDocument();
        list->documentChanged(no);
        list->openDocument(no);
        QApplication::processEvents();
        QPointer<DocumentEntryWindow> entry(qobject_cast<DocumentEntryWindow*>(list->documentWindow()));
        const int before = watch.paints;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        entry->action(QStringLiteral("过帐O"))->trigger();
        while (entry)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        waitForPaint(watch, before);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (list->list().state(list->list().rowOf(no)) != DocumentList::RowState::Posted)
            state.SkipWithError("not posted");
    }
    delete list;
}
BENCHMARK(BM_PostFromWindow200)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PostCore200(benchmark::State& state) {
    Plant& p = plant();
    for (auto _ : state) {
        state.PauseTiming();
        const QString no = p.makeDocument();
        DocumentSession s = DocumentSession::open(*p.db, piece(), no, p.ctx->today);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        if (!s.post()) state.SkipWithError("posting refused");
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_PostCore200)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return gz::bench::runWindowBenchmarks(argc, argv);
}
