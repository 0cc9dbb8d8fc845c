// Backups, compaction and the integrity check on the generated factory (a year of posted
// piece-rate work, a data file of about 260 MB), each measured against a plain copy of the same
// file in the same run: the machine's speed and load then cancel out of the ratios.
//
//   plain_s    QFile::copy of the data file (what a user's file manager does)
//   durable_s  the same bytes copied and synced to the disk (what a backup must at least do)
//   backup_s   writeVerifiedBackup: held, copied while the engine checks the same state on the
//              holding connection, synced, opened with the key, renamed (target: backup_per_plain
//              at most 3)
//   check_s    the quick check alone on a keyed connection (the engine's check on one thread)
//   compact_s  compactDataFile after a month of lines was deleted, on a file of this version
//              (free pages given back in place)
//   compact_first_s  the same on a file of an older version (the cached factory is one), which
//              is rewritten once into a file of this version

#include "bench/common/FactoryGenerator.h"
#include "core/data/DataFileCare.h"
#include "core/data/Database.h"
#include "core/data/Memory.h"
#include "core/data/ProgramFolder.h"
#include "core/maintenance/Backup.h"
#include "core/maintenance/Compact.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <unistd.h>

using namespace gz;

namespace {

QString factoryFile() {
    return ProgramFolder(gz::bench::cachedFactory()).dataFile();
}

double processCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Seconds of wall time; `cpu` gets the processor time of every thread of the process (with other
// programs busy on the machine, wall times stretch but processor times stay what the work costs).
double timed(const std::function<void()>& fn, double* cpu = nullptr) {
    QElapsedTimer t;
    const double c0 = processCpu();
    t.start();
    fn();
    if (cpu) *cpu += processCpu() - c0;
    return double(t.nsecsElapsed()) / 1e9;
}

void plainCopy(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to)) qFatal("copy failed");
}

void durableCopy(const QString& from, const QString& to) {
    plainCopy(from, to);
    QFile f(to);
    if (!f.open(QIODevice::ReadWrite) || ::fsync(f.handle()) != 0) qFatal("sync failed");
}

// A working copy of the factory with March's lines deleted: the free space a compaction removes.
// `converted`: first made a file of this version (by one compaction).
QString factoryWithDeletedMonth(const QString& dir, bool converted) {
    const QString file = dir + (converted ? QStringLiteral("/converted.mdb") : QStringLiteral("/older.mdb"));
    if (QFile::exists(file)) return file;
    plainCopy(factoryFile(), file);
    if (converted) compactDataFile(file);
    auto db = Database::open(file);
    db->exec(QStringLiteral("DELETE FROM jjgzdetail WHERE etdate >= '2025-03-01' AND etdate < '2025-04-01'"));
    return file;
}

void BM_BackupAndCompactAgainstPlainCopy(benchmark::State& state) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/bench_maintenance-XXXXXX"));
    const QString source = factoryFile();
    const QString older = factoryWithDeletedMonth(dir.path(), false);
    const QString current = factoryWithDeletedMonth(dir.path(), true);
    const QString copy = dir.filePath(QStringLiteral("plain.mdb"));
    const QString backup = dir.filePath(QStringLiteral("bak/shdb.mdb"));
    const QString work = dir.filePath(QStringLiteral("work.mdb"));
    double plain = 0, durable = 0, verified = 0, compact = 0, first = 0, check = 0;
    double plainCpu = 0, verifiedCpu = 0, compactCpu = 0;
    for (auto _ : state) {
        QFile::remove(copy);
        plain += timed([&] { plainCopy(source, copy); }, &plainCpu);
        QFile::remove(copy);
        durable += timed([&] { durableCopy(source, copy); });
        verified += timed([&] { writeVerifiedBackup(source, backup); }, &verifiedCpu);
        check += timed([&] {
            auto db = Database::open(source);
            benchmark::DoNotOptimize(checkIntegrity(*db, CheckDepth::Quick));
        });
        plainCopy(current, work);
        compact += timed([&] { compactDataFile(work); }, &compactCpu);
        plainCopy(older, work);
        first += timed([&] { compactDataFile(work); });
        state.SetIterationTime(plain + durable + verified + compact + first);
    }
    const double n = double(state.iterations());
    state.counters["plain_s"] = plain / n;
    state.counters["durable_s"] = durable / n;
    state.counters["backup_s"] = verified / n;
    state.counters["check_s"] = check / n;
    state.counters["backup_per_check"] = verified / check;
    state.counters["compact_s"] = compact / n;
    state.counters["compact_first_s"] = first / n;
    state.counters["backup_per_plain"] = verified / plain;
    state.counters["backup_per_durable"] = verified / durable;
    state.counters["compact_per_plain"] = compact / plain;
    state.counters["compact_first_per_plain"] = first / plain;
    state.counters["plain_cpu_s"] = plainCpu / n;
    state.counters["backup_cpu_s"] = verifiedCpu / n;
    state.counters["compact_cpu_s"] = compactCpu / n;
    state.counters["MB"] = double(QFile(source).size()) / 1e6;
}
BENCHMARK(BM_BackupAndCompactAgainstPlainCopy)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

// Each check on a keyed connection: backups, restores, compaction and repair run the quick one;
// 修复数据 and gzgl check the full one.
void BM_KeyedCheck(benchmark::State& state) {
    const CheckDepth depth = state.range(0) ? CheckDepth::Full : CheckDepth::Quick;
    auto db = Database::open(factoryFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(checkIntegrity(*db, depth));
    state.SetLabel(state.range(0) ? "full" : "quick");
}
BENCHMARK(BM_KeyedCheck)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    gz::keepFreedMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
