// The embedded data file and a local PostgreSQL server (over its Unix socket) side by side, on the
// generated factory year (3,000 employees, 1,000,000 piece-rate lines and their payroll rows):
// posting a 200-line document, the payroll refresh of a month, the piece-rate summary of a month
// with its list, four clients posting 200-line documents at once against one client, and the
// copy of the year into the server. Argument 0 is the embedded engine, 1 the server.
//
// The server is started for the run by tools/pgserver.sh (with the server's own durable settings)
// and the year copied into it once; GZ_BENCH_PG names another server's empty database instead.

#include "bench/common/FactoryGenerator.h"
#include "core/data/DataFile.h"
#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/EngineCopy.h"
#include "core/data/Memory.h"
#include "core/data/Numbering.h"
#include "core/data/ProgramFolder.h"
#include "core/maintenance/Backup.h"
#include "core/payroll/Payroll.h"
#include "core/payroll/Summary.h"
#include "core/wages/DocumentKind.h"
#include "core/wages/DocumentSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <mutex>
#include <thread>

using namespace gz;

namespace {

constexpr int kLines = 200;

// The server for the run, and the factory year copied into it.
struct Server {
    QString dir = QDir::tempPath() + QStringLiteral("/gzpg-bench");
    QString conninfo;
    double copySeconds = 0;
    qint64 copiedRows = 0;
    bool started = false;
    Server() {
        conninfo = qEnvironmentVariable("GZ_BENCH_PG");
        if (conninfo.isEmpty()) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("GZ_PG_DURABLE"), QStringLiteral("1"));
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(GZ_PGSERVER_SCRIPT),
                    {QStringLiteral("start"), dir, QStringLiteral("55777")});
            p.waitForFinished(120000);
            conninfo = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
            if (p.exitCode() != 0 || conninfo.isEmpty()) {
                std::fprintf(stderr, "the server did not start: %s\n", p.readAllStandardError().constData());
                std::exit(1);
            }
            started = true;
        }
        auto source = Database::open(ProgramFolder(bench::cachedFactory()).dataFile());
        QElapsedTimer t;
        t.start();
        const CopyReport r = copyToServer(*source, conninfo);
        copySeconds = t.elapsed() / 1000.0;
        copiedRows = r.rows();
    }
    ~Server() {
        if (started) QProcess::execute(QStringLiteral(GZ_PGSERVER_SCRIPT), {QStringLiteral("stop"), dir});
    }
};

Server& server() {
    static Server s;
    return s;
}

// A plant on either engine: the embedded engine on its own copy of the factory file, the server on
// the year copied into it. `connect()` opens another connection, as another clerk's program would.
struct Plant {
    QTemporaryDir dir;
    bool onServer;
    QString branchId, branchName;
    std::vector<std::pair<QString, QString>> employees;
    explicit Plant(bool serverEngine) : onServer(serverEngine) {
        if (!onServer) bench::copyFactoryTo(dir.path());
        auto db = connect();
        Query b(*db,
                QStringLiteral("SELECT id, name FROM branch ORDER BY intno") + db->dialect().firstRows(1));
        b.next();
        branchId = b.text(0);
        branchName = b.text(1);
        Query e(*db, QStringLiteral("SELECT id, name FROM employee ORDER BY intno") +
                         db->dialect().firstRows(150));
        while (e.next())
            employees.emplace_back(e.text(0), e.text(1));
    }
    std::unique_ptr<Database> connect() const {
        return onServer ? Database::connectServer(server().conninfo)
                        : Database::open(ProgramFolder(dir.path()).dataFile());
    }
    // An unposted 200-line piece-rate document for June (most employees already have a June row).
    QString makeDocument(Database& db, int offset = 0) const {
        const DocumentKind& k = documentKind(KindId::Piece);
        const QString no = drawDocumentNumber(db, k.counter);
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO jjgzlist (intno, pass, billdate, etdate, branchid, branchname) "
                               "VALUES (:p1, 0, '2025-07-01', '2025-06-10', :p2, :p3)"),
                {no, branchId, branchName});
        for (int i = 0; i < kLines; ++i) {
            const auto& [gh, xm] = employees[(i + offset) % employees.size()];
            db.exec(QStringLiteral(
                        "INSERT INTO jjgzdetail (intno, mainintno, etdate, gh, xm, basegz, id, prowork, "
                        "dj, sl) VALUES (:p1, :p2, '2025-06-10', :p3, :p4, 100, 'A1', '熊', 0.85, :p5)"),
                    {nextInternalNumber(db, k.lineTable), no, gh, xm, 10 + i % 7});
        }
        tx.commit();
        return no;
    }
};

const char* engineName(int64_t arg) {
    return arg == 0 ? "embedded" : "server";
}

void BM_CopyYearToServer(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(server().copySeconds);
    state.counters["seconds"] = server().copySeconds;
    state.counters["rows"] = double(server().copiedRows);
    state.counters["rows_per_s"] = double(server().copiedRows) / server().copySeconds;
}
BENCHMARK(BM_CopyYearToServer)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Post200(benchmark::State& state) {
    Plant p(state.range(0) == 1);
    auto db = p.connect();
    const DocumentKind& k = documentKind(KindId::Piece);
    for (auto _ : state) {
        state.PauseTiming();
        const QString no = p.makeDocument(*db);
        DocumentSession s = DocumentSession::open(*db, k, no, QDate(2025, 7, 1));
        state.ResumeTiming();
        if (!s.post()) state.SkipWithError("posting refused");
    }
    state.SetLabel(engineName(state.range(0)));
}
BENCHMARK(BM_Post200)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PayrollRefreshMonth(benchmark::State& state) {
    Plant p(state.range(0) == 1);
    auto db = p.connect();
    payroll::Filter f;
    f.from = QDate(2025, 3, 1);
    f.to = QDate(2025, 3, 31);
    Dataset list;
    for (auto _ : state) {
        const payroll::Totals t = payroll::refresh(*db, f, &list);
        benchmark::DoNotOptimize(t.netPay);
    }
    state.counters["rows"] = list.rowCount();
    state.SetLabel(engineName(state.range(0)));
}
BENCHMARK(BM_PayrollRefreshMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PieceSummaryMonth(benchmark::State& state) {
    Plant p(state.range(0) == 1);
    auto db = p.connect();
    payroll::SummaryFilter f;
    f.from = QDate(2025, 3, 1);
    f.to = QDate(2025, 3, 31);
    Dataset list;
    for (auto _ : state) {
        const payroll::SummaryTotals t = payroll::refreshSummary(*db, documentKind(KindId::Piece), f, &list);
        benchmark::DoNotOptimize(t.amount);
    }
    state.counters["lines"] = list.rowCount();
    state.SetLabel(engineName(state.range(0)));
}
BENCHMARK(BM_PieceSummaryMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// range(0): engine; range(1): clients. Each client posts its own documents (for overlapping
// employees) on its own connection; the counter is documents posted per second by all together.
void BM_ClientsPosting200(benchmark::State& state) {
    const Plant p(state.range(0) == 1);
    const int clients = int(state.range(1));
    constexpr int kDocsPerClient = 6;
    std::vector<std::unique_ptr<Database>> dbs;
    for (int c = 0; c < clients; ++c)
        dbs.push_back(p.connect());
    double docs = 0, seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QStringList> work(clients);
        for (int c = 0; c < clients; ++c)
            for (int d = 0; d < kDocsPerClient; ++d)
                work[c] << p.makeDocument(*dbs[c], c * 37 + d);
        std::atomic<int> refused{0};
        QElapsedTimer t;
        state.ResumeTiming();
        t.start();
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] {
                for (const QString& no : work[c]) {
                    DocumentSession s =
                        DocumentSession::open(*dbs[c], documentKind(KindId::Piece), no, QDate(2025, 7, 1));
                    if (!s.post()) ++refused;
                }
            });
        for (std::thread& th : threads)
            th.join();
        seconds += t.elapsed() / 1000.0;
        docs += clients * kDocsPerClient;
        if (refused > 0) state.SkipWithError("posting refused");
    }
    state.counters["docs_per_s"] = docs / seconds;
    state.SetLabel(engineName(state.range(0)));
}
BENCHMARK(BM_ClientsPosting200)
    ->Args({0, 1})
    ->Args({0, 4})
    ->Args({1, 1})
    ->Args({1, 4})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// range(0): engine; range(1): clerks. Each clerk, on its own connection and thread, enters
// 200-line piece-rate documents as the entry window does (新开单, then for every line 新增行, the
// employee chosen, quantity and price typed; 刷新; back to the list) and posts them. The counter is
// documents entered and posted per second by all together. The clerks share the plant's employees,
// so their lines and postings meet on the same payroll rows.
void BM_ClerksEnterAndPost200(benchmark::State& state) {
    const Plant p(state.range(0) == 1);
    const int clerks = int(state.range(1));
    constexpr int kDocsPerClerk = 1;
    const DocumentKind& k = documentKind(KindId::Piece);
    std::vector<std::unique_ptr<Database>> dbs;
    for (int c = 0; c < clerks; ++c)
        dbs.push_back(p.connect());
    double docs = 0, seconds = 0;
    for (auto _ : state) {
        std::atomic<int> refused{0};
        std::mutex failed;
        QString failure;
        QElapsedTimer t;
        t.start();
        std::vector<std::thread> threads;
        for (int c = 0; c < clerks; ++c)
            threads.emplace_back([&, c] {
                try {
                    Database& db = *dbs[c];
                    for (int d = 0; d < kDocsPerClerk; ++d) {
                        DocumentSession s = DocumentSession::startNew(db, k, QDate(2025, 7, 1));
                        s.boxes().branchId = p.branchId;
                        s.boxes().workDate = QDate(2025, 6, 10);
                        for (int i = 0; i < kLines; ++i) {
                            if (i > 0 && !s.addLine()) ++refused;
                            const int row = s.lines().current();
                            const auto& [gh, xm] = p.employees[(i * 7 + c * 31 + d) % p.employees.size()];
                            if (!s.typeEmployeeIntoLine(row, gh) ||
                                !s.setLineText(row, QStringLiteral("sl"), QString::number(10 + i % 7)) ||
                                !s.setLineText(row, QStringLiteral("dj"), QStringLiteral("0.85")))
                                ++refused;
                        }
                        if (!s.recalculate() || !s.returnToList()) ++refused;
                        DocumentSession posting = DocumentSession::open(db, k, s.number(), QDate(2025, 7, 1));
                        if (!posting.post()) ++refused;
                    }
                } catch (const Error& e) {
                    // The embedded file's lock wait (15 s) can run out with several clerks writing.
                    const std::lock_guard<std::mutex> hold(failed);
                    failure = e.message();
                }
            });
        for (std::thread& th : threads)
            th.join();
        seconds += t.elapsed() / 1000.0;
        docs += clerks * kDocsPerClerk;
        if (!failure.isEmpty()) state.SkipWithError(failure.toStdString().c_str());
        if (refused > 0) state.SkipWithError("entry or posting refused");
    }
    state.counters["docs_per_s"] = docs / seconds;
    state.SetLabel(engineName(state.range(0)));
}
BENCHMARK(BM_ClerksEnterAndPost200)
    ->ArgsProduct({{0, 1}, {1, 2, 4, 8}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The backup of the year as an encrypted data file: argument 0 the embedded engine's verified copy
// of its file, 1 the server's copy written from its tables. Run in this order in one process, the
// server's counter x_embedded is its time over the embedded one's.
double embeddedBackupSeconds = 0;
void BM_BackupYear(benchmark::State& state) {
    const bool onServer = state.range(0) == 1;
    const Plant p(onServer);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("bak/shdb.mdb"));
    QDir().mkpath(out.filePath(QStringLiteral("bak")));
    double seconds = 0;
    for (auto _ : state) {
        QFile::remove(target);
        QElapsedTimer t;
        t.start();
        if (onServer) {
            auto db = p.connect();
            writeDataFileCopy(*db, target);
        } else {
            writeVerifiedBackup(ProgramFolder(p.dir.path()).dataFile(), target);
        }
        seconds += t.elapsed() / 1000.0;
    }
    seconds /= double(state.iterations());
    state.counters["seconds"] = seconds;
    if (!onServer) embeddedBackupSeconds = seconds;
    if (onServer && embeddedBackupSeconds > 0) state.counters["x_embedded"] = seconds / embeddedBackupSeconds;
    state.SetLabel(engineName(state.range(0)));
}
BENCHMARK(BM_BackupYear)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    gz::keepFreedMemory(); // as the program does
    benchmark::Initialize(&argc, argv);
    server(); // started and loaded before the first measurement
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
