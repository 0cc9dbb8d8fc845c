#pragma once
// A writable copy of the generated factory and the unposted 200-line piece-rate document that the
// posting benchmarks (core and windows) post again and again.

#include "bench/common/FactoryGenerator.h"
#include "core/data/Database.h"
#include "core/data/Numbering.h"
#include "core/data/ProgramFolder.h"
#include "core/wages/DocumentKind.h"

#include <QTemporaryDir>
#include <memory>
#include <utility>
#include <vector>

namespace gz::bench {

constexpr int kLines = 200;

struct WritableFactory {
    QTemporaryDir dir;
    // The program folder: a copy of the factory in `dir`, or the folder GZ_BENCH_PLANT names (one
    // made by `bench_generate DIR LINES`; the benchmarks write into it).
    QString home;
    std::unique_ptr<Database> db;
    QString branchId, branchName;
    std::vector<std::pair<QString, QString>> employees; // of that workshop first, then others
    WritableFactory() : home(qEnvironmentVariable("GZ_BENCH_PLANT")) {
        if (home.isEmpty()) {
            gz::bench::copyFactoryTo(dir.path());
            home = dir.path();
        }
        db = Database::open(ProgramFolder(home).dataFile());
        Query b(*db, QStringLiteral("SELECT id, name FROM branch ORDER BY intno LIMIT 1"));
        b.next();
        branchId = b.text(0);
        branchName = b.text(1);
        Query e(*db, QStringLiteral("SELECT id, name FROM employee ORDER BY intno LIMIT 150"));
        while (e.next())
            employees.emplace_back(e.text(0), e.text(1));
    }

    // An unposted piece-rate document of 200 lines for June: most employees have a payroll row for
    // that month already (updates), a few lines go to a month they have none (inserts).
    QString makeDocument() {
        const DocumentKind& k = documentKind(KindId::Piece);
        Transaction tx(*db);
        const QString no = drawDocumentNumber(*db, k.counter);
        db->exec(QStringLiteral("INSERT INTO jjgzlist (intno, pass, billdate, etdate, branchid, branchname) "
                                "VALUES (:p1, 0, '2025-07-01', '2025-06-10', :p2, :p3)"),
                 {no, branchId, branchName});
        for (int i = 0; i < kLines; ++i) {
            const auto& [gh, xm] = employees[i % employees.size()];
            db->exec(QStringLiteral(
                         "INSERT INTO jjgzdetail (intno, mainintno, etdate, gh, xm, basegz, id, prowork, "
                         "dj, sl) VALUES (:p1, :p2, '2025-06-10', :p3, :p4, 100, 'A1', '熊', 0.85, :p5)"),
                     {nextInternalNumber(*db, k.lineTable), no, gh, xm, 10 + i % 7});
        }
        tx.commit();
        return no;
    }
};

} // namespace gz::bench
