// The master-data windows on the generated factory (3,000 employees, 2,000 processed items, 40
// workshops), offscreen: what the clerk waits for between a click or a key and the grid painted.
//   - a list opened to the first paint of its grid,
//   - one keystroke in the search box to the grid painted again (narrowing to a name, and back to
//     every row),
//   - the employee editor opened on a row with a photo, painted.

#include "bench/common/FactoryGenerator.h"
#include "bench/common/PaintWatch.h"
#include "bench/common/WindowBenchMain.h"
#include "core/data/Database.h"
#include "core/data/Memory.h"
#include "core/data/ProgramFolder.h"
#include "core/master/Employees.h"
#include "core/session/RunValues.h"
#include "ui/common/ErrorReporting.h"
#include "ui/master/EmployeeWindows.h"
#include "ui/master/MasterWidgets.h"
#include "ui/master/ProductWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace gz;
using namespace gz::ui;
using gz::bench::PaintWatch;
using gz::bench::waitForPaint;

namespace {

// The factory is only read; the photos live in a program folder of our own.
struct Plant {
    QTemporaryDir home;
    std::unique_ptr<Database> db;
    MasterContext ctx;
    Plant()
        : db(Database::open(ProgramFolder(gz::bench::cachedFactory()).dataFile())),
          ctx{*db, ProgramFolder(home.path()), QDate(2025, 6, 1)} {
        runValues().operatorNumber = QStringLiteral("813");
    }
};

Plant& plant() {
    static Plant p;
    return p;
}

template <class Window> void listToFirstPaint(benchmark::State& state) {
    Plant& p = plant();
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto* w = new Window(p.ctx);
        PaintWatch watch(w->grid()->viewport());
        w->showMaximized();
        waitForPaint(watch, 0);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        rows = w->rowCount();
        delete w;
        QApplication::processEvents();
    }
    state.counters["rows"] = rows;
}

void BM_EmployeeListFirstPaint(benchmark::State& state) {
    EmployeeList::forgetRemembered();
    listToFirstPaint<EmployeeListWindow>(state);
}
BENCHMARK(BM_EmployeeListFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProductListFirstPaint(benchmark::State& state) {
    listToFirstPaint<ProductListWindow>(state);
}
BENCHMARK(BM_ProductListFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// Types one character (state.range(0) == 1) or takes it back with Backspace (every row again), and
// measures until the grid has painted the new rows.
template <class Window>
void keystroke(benchmark::State& state, const QString& column, const QString& character) {
    Plant& p = plant();
    EmployeeList::forgetRemembered();
    auto* w = new Window(p.ctx);
    w->showMaximized();
    QApplication::processEvents();
    w->selector()->setCurrentText(column);
    QLineEdit* box = w->searchBox();
    box->setFocus();
    PaintWatch watch(w->grid()->viewport());
    const bool narrowing = state.range(0) == 1;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        box->setText(narrowing ? QString() : character);
        QApplication::processEvents();
        const int before = watch.paints;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, narrowing ? Qt::Key_unknown : Qt::Key_Backspace, Qt::NoModifier,
                        narrowing ? character : QString());
        QApplication::sendEvent(box, &press);
        waitForPaint(watch, before);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        rows = w->rowCount();
    }
    state.counters["rows"] = rows;
    delete w;
}

void BM_EmployeeSearchKeystroke(benchmark::State& state) {
    keystroke<EmployeeListWindow>(state, QStringLiteral("姓名"), QStringLiteral("张"));
}
BENCHMARK(BM_EmployeeSearchKeystroke)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProductSearchKeystroke(benchmark::State& state) {
    keystroke<ProductListWindow>(state, QStringLiteral("货号"), QStringLiteral("1"));
}
BENCHMARK(BM_ProductSearchKeystroke)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

// 修改 on an employee with a photo (a 600 × 800 JPEG) to the editor painted.
void BM_EmployeeEditorWithPhoto(benchmark::State& state) {
    Plant& p = plant();
    EmployeeList::forgetRemembered();
    auto* list = new EmployeeListWindow(p.ctx);
    list->show();
    QApplication::processEvents();
    list->setCurrentRow(1500);
    const QString id = list->list().rows().text(1500, list->list().rows().columnIndex(QStringLiteral("id")));
    QImage photo(600, 800, QImage::Format_RGB32);
    photo.fill(QColor(90, 120, 160));
    const QString file = photoFile(photoFolder(p.ctx.folder, QString()), id);
    QDir().mkpath(QFileInfo(file).absolutePath());
    photo.save(file, "JPG", 85);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        list->edit();
        EmployeeEditor* e = list->editor();
        PaintWatch watch(e->picture());
        waitForPaint(watch, 0);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (!e->picture()->hasPicture()) state.SkipWithError("no photo shown");
        e->close();
        QApplication::processEvents();
    }
    delete list;
}
BENCHMARK(BM_EmployeeEditorWithPhoto)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return gz::bench::runWindowBenchmarks(argc, argv);
}
