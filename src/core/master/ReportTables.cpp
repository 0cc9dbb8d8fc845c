/*
 * Opens the company, config and dateconfig tables into three shared datasets for report templates.
 * dateconfig is ordered by id and cut to its first row with the dialect's row limit.
 */
#include "core/master/ReportTables.h"

#include "core/data/Database.h"
#include "core/data/Dataset.h"

namespace gz {

StandingTables openStandingTables(Database& db) {
    StandingTables t;
    t.company = std::make_shared<Dataset>();
    t.company->open(db, QStringLiteral("SELECT * FROM company"));
    t.options = std::make_shared<Dataset>();
    t.options->open(db, QStringLiteral("SELECT * FROM config"));
    t.period = std::make_shared<Dataset>();
    t.period->open(db,
                   QStringLiteral("SELECT * FROM dateconfig ORDER BY id%1").arg(db.dialect().firstRows(1)));
    return t;
}

} // namespace gz
