// The report designer: opening it on the payroll sheet (gzb.rmf) with 3,000 payroll rows of a
// fresh data file bound, up to its first complete paint; and dragging one object (and, for
// comparison, all of them) on a template of 300 objects: one mouse move event handled and the
// canvas repainted. Painting happens on the offscreen platform into the window's backing store.

#include "common/TempHome.h"
#include "core/data/Dataset.h"
#include "core/master/ReportTables.h"
#include "report/Factory.h"
#include "ui/common/AppStyle.h"
#include "ui/designer/DesignCanvas.h"
#include "ui/designer/DesignerWindow.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace gz;
using namespace gz::report;

namespace {

// Payroll rows inserted into the fresh data file and bound on channel 1.
constexpr int kRows = 3000;

// Built once through fixture(); it holds the temporary home, the bound channels and the two
// template files that every benchmark here opens.
struct Fixture {
    test::TempHome home;
    Channels channels;
    QTemporaryDir dir;
    QString payroll;
    QString big;

    Fixture() {
        Database& db = home.db();
        Transaction tx(db);
        db.exec(QStringLiteral("UPDATE company SET name = :p1"), {QStringLiteral("东莞市长安精工玩具厂")});
        // The branch name changes every 75 rows, so there are 40 groups; gh is the 4-digit row
        // number, and the amounts cycle with i % 900.
        for (int i = 0; i < kRows; ++i)
            db.exec(QStringLiteral("INSERT INTO gzb (nf, yf, branchname, gh, xm, jge, yfgz, sfgz) VALUES "
                                   "('2025', '3', :p1, :p2, :p3, :p4, :p5, :p6)"),
                    {QStringLiteral("车间%1").arg(i / 75 + 1),
                     QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                     QStringLiteral("员工%1").arg(i + 1), 1200.0 + i % 900, 2000.0 + i % 900,
                     1900.0 + i % 900});
        tx.commit();
        // Opens a dataset and hands it to a DatasetSource as a const shared pointer.
        auto source = [&](const QString& sql) {
            auto ds = std::make_shared<Dataset>();
            ds->open(db, sql);
            return std::make_shared<DatasetSource>(std::shared_ptr<const Dataset>(ds));
        };
        // Channel 1 is ordered by branch and then gh; channels 3 to 5 take the company, options
        // and period tables.
        channels.bind(1, source(QStringLiteral("SELECT * FROM gzb ORDER BY branchname, gh")));
        channels.bind(2, source(QStringLiteral("SELECT * FROM gzbtotal")));
        const StandingTables t = openStandingTables(db);
        channels.bind(3, std::make_shared<DatasetSource>(std::shared_ptr<const Dataset>(t.company)));
        channels.bind(4, std::make_shared<DatasetSource>(std::shared_ptr<const Dataset>(t.options)));
        channels.bind(5, std::make_shared<DatasetSource>(std::shared_ptr<const Dataset>(t.period)));

        payroll = dir.filePath(QStringLiteral("gzb.rmf"));
        write(payroll, factoryTemplate(QStringLiteral("gzb.rmf")));

        // 300 framed texts: the payroll sheet's 25 columns repeated over twelve bands' worth of rows.
        Template t300 = parseTemplate(factoryTemplate(QStringLiteral("gzb.rmf")), payroll);
        // The first band is turned into 12 rows, each 6 units tall, for a height of 72, and every
        // column-header object is copied into each row.
        Band& title = t300.bands.front();
        title.objects.clear();
        title.height = 12 * 6;
        const Band* head = t300.band(BandKind::ColumnHeader);
        for (int row = 0; row < 12; ++row)
            for (const ReportObject& o : head->objects) {
                ReportObject c = o;
                c.y = row * 6;
                c.h = 6;
                title.objects.push_back(c);
            }
        int count = 0;
        for (const Band& b : t300.bands)
            count += static_cast<int>(b.objects.size());
        // Each pass takes at most one object from the end of each band other than the title, until
        // the total is 300.
        while (count > 300) { // trim the others so that the template holds 300 objects
            for (Band& b : t300.bands)
                if (&b != &title && !b.objects.empty() && count > 300) {
                    b.objects.pop_back();
                    --count;
                }
        }
        big = dir.filePath(QStringLiteral("big.rmf"));
        saveTemplate(t300, big);
    }
    // A file that cannot be opened is silently left unwritten.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

int objectCount(const Template& t) {
    int n = 0;
    for (const Band& b : t.bands)
        n += static_cast<int>(b.objects.size());
    return n;
}

// Counts the canvas's paint events, so the figures prove a repaint took place.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Each iteration builds, shows and synchronously repaints a new window. Its deletion and the
// events that follow run untimed, so deferred deletions do not spill into the next measurement.
void openToFirstPaint(benchmark::State& state) {
    Fixture& f = fixture();
    int objects = 0;
    for (auto _ : state) {
        auto* w = new ui::DesignerWindow(f.payroll, f.channels);
        w->show();
        w->repaint(); // the whole window, every child, into the backing store
        QApplication::processEvents();
        objects = objectCount(w->document().report());
        state.PauseTiming();
        delete w;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
}

void drag(benchmark::State& state, bool all) {
    Fixture& f = fixture();
    // Opens the 300-object template on the stack, so the window lives only for this run.
    ui::DesignerWindow w(f.big, f.channels);
    w.show();
    QApplication::processEvents();
    ui::DesignCanvas& canvas = w.canvas();
    PaintCounter counter;
    canvas.installEventFilter(&counter);
    const int band = 0;
    const ObjectRef target{band, 27}; // second row, third column: in view
    Selection sel{target};
    // Every object of every band is selected, with the target moved to the front of the selection.
    if (all) {
        sel.clear();
        for (int b = 0; b < static_cast<int>(w.document().report().bands.size()); ++b)
            for (int i = 0; i < static_cast<int>(w.document().report().bands[std::size_t(b)].objects.size());
                 ++i)
                sel << ObjectRef{b, i};
        sel.removeAll(target);
        sel.prepend(target);
    }
    canvas.setSelection(sel);
    QApplication::processEvents();
    // The press at the target's center starts a drag that stays open through every iteration; the
    // release comes only after the loop.
    const QPoint start = canvas.objectScreenRect(target).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), canvas.mapToGlobal(QPointF(start)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &press);
    int step = 0;
    // Reset after the setup paints, so only paints caused by moves are counted.
    counter.paints = 0;
    for (auto _ : state) {
        ++step;
        // The offsets cycle, so the object never drifts far: step 41 gives x = 8 + 3 = 11 and y =
        // 6 × 2 = 12.
        const QPoint at = start + QPoint(8 + (step % 40) * 3, (step % 7) * 2);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas.mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &move);
        QApplication::processEvents(); // the repaint the move asked for
    }
    state.counters["objects"] = objectCount(w.document().report());
    // A value of 1.0 means exactly one canvas repaint per move.
    state.counters["paints_per_move"] = step ? double(counter.paints) / step : 0;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(start), canvas.mapToGlobal(QPointF(start)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &release);
    // Marks the drag's edits as clean on the undo stack before the window is destroyed.
    w.document().undoStack().setClean();
}

BENCHMARK(openToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);
// One variant drags only the target, the other drags every object with it.
BENCHMARK_CAPTURE(drag, one_of_300, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drag, all_300, true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Always offscreen, unlike runWindowBenchmarks, which respects an existing QT_QPA_PLATFORM.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gz::ui::useProgramStyle();
    // One fixed font and size for the whole application, so text layout does not depend on the
    // system's default font.
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPointSize(10);
    QApplication::setFont(font);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
