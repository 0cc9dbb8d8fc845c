// What the checks of locked payroll months cost a posting: a 200-line piece-rate document posted
// into June of the generated factory year while January to May are locked, with the checks and
// without them, alternately in one run (the figures are meant to be compared).

#include "bench/common/PostingLoop.h"
#include "bench/common/WritableFactory.h"
#include "core/data/Memory.h"
#include "core/payroll/MonthLock.h"
#include "core/wages/DocumentSession.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace gz;
using gz::bench::WritableFactory;

namespace {

WritableFactory& factory() {
    static WritableFactory f;
    // Closed months before the one posted into: the check has locks to look through.
    static const bool locked = [] {
        for (int m = 1; m <= 5; ++m)
            if (!payroll::lockMonth(*f.db, {2025, m})) return false;
        return true;
    }();
    if (!locked) std::abort();
    return f;
}

void postChecking(benchmark::State& state, bool checking) {
    WritableFactory& f = factory();
    payroll::setCheckingLocks(checking);
    bench::postFreshDocuments(state, f);
    payroll::setCheckingLocks(true);
}

void BM_PostDocument200_WithLockChecks(benchmark::State& state) {
    postChecking(state, true);
}
void BM_PostDocument200_WithoutLockChecks(benchmark::State& state) {
    postChecking(state, false);
}
// Alternated, so that both see the same file as it grows.
BENCHMARK(BM_PostDocument200_WithoutLockChecks)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PostDocument200_WithLockChecks)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PostDocument200_WithoutLockChecks)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PostDocument200_WithLockChecks)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv) {
    gz::keepFreedMemory();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
