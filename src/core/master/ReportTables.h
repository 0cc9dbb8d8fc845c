#pragma once
// The one-row tables that every report template may read whatever printed it: the company
// profile, the options and the remembered period (report channels 3, 4 and 5).

#include <memory>

namespace gz {

class Database;
class Dataset;

struct StandingTables {
    std::shared_ptr<Dataset> company;
    std::shared_ptr<Dataset> options;
    std::shared_ptr<Dataset> period;
};

StandingTables openStandingTables(Database& db);

} // namespace gz
