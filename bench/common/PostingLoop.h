#pragma once
// The posting benchmarks' loop: a fresh unposted 200-line document made outside the timing, then
// its posting timed, once per iteration.

#include "bench/common/WritableFactory.h"
#include "core/wages/DocumentSession.h"

#include <benchmark/benchmark.h>

namespace gz::bench {

inline void postFreshDocuments(benchmark::State& state, WritableFactory& f) {
    const DocumentKind& k = documentKind(KindId::Piece);
    for (auto _ : state) {
        state.PauseTiming();
        const QString no = f.makeDocument();
        DocumentSession s = DocumentSession::open(*f.db, k, no, QDate(2025, 7, 1));
        state.ResumeTiming();
        if (!s.post()) state.SkipWithError("posting refused");
    }
}

} // namespace gz::bench
