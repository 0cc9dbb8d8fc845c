// Process start to the login window shown (pkvgzgl --exit-at-login), against the floor of a
// minimal Qt program showing one window. Both run under the offscreen platform. BM_ProgramToLogin
// starts the floor program just before each of its own runs, so that machine load affects both
// alike, and reports the medians of the pairs and their ratio (x_floor).

#include "core/data/DataFile.h"
#include "core/data/Database.h"
#include "core/data/ProgramFolder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

QTemporaryDir& home() {
    static QTemporaryDir dir;
    static bool made = [] {
        gz::ProgramFolder folder(dir.path());
        folder.ensureLayout();
        auto db = gz::createDataFile(folder.dataFile(), QDate::currentDate());
        // The splash is a deliberate 3-second pause before the login; measure the rest.
        db->exec(QStringLiteral("UPDATE config SET flashbj = 0"));
        return true;
    }();
    (void)made;
    return dir;
}

double startToMarker(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("GZ_PROMPTER_SCRIPT"), home().filePath(QStringLiteral("answers")));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    QByteArray out;
    while (!out.contains("login-shown")) {
        if (!p.waitForReadyRead(30000)) return -1;
        out += p.readAllStandardOutput();
    }
    const double seconds = t.nsecsElapsed() / 1e9;
    p.waitForFinished(30000);
    return seconds;
}

void run(benchmark::State& state, const QString& program, const QStringList& args) {
    for (auto _ : state) {
        const double s = startToMarker(program, args);
        if (s < 0) {
            state.SkipWithError("no marker");
            return;
        }
        state.SetIterationTime(s);
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_MinimalQtWindow(benchmark::State& state) {
    run(state, QStringLiteral(FLOOR_BIN), {});
}

void BM_ProgramToLogin(benchmark::State& state) {
    const QStringList args{QStringLiteral("--home"), home().path(), QStringLiteral("--exit-at-login")};
    std::vector<double> floor, program;
    for (auto _ : state) {
        const double f = startToMarker(QStringLiteral(FLOOR_BIN), {});
        const double s = startToMarker(QStringLiteral(PKVGZGL_BIN), args);
        if (f < 0 || s < 0) {
            state.SkipWithError("no marker");
            return;
        }
        floor.push_back(f);
        program.push_back(s);
        state.SetIterationTime(s);
    }
    state.counters["floor_ms"] = median(floor) * 1e3;
    state.counters["median_ms"] = median(program) * 1e3;
    state.counters["x_floor"] = median(program) / median(floor);
}

} // namespace

BENCHMARK(BM_MinimalQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_ProgramToLogin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
