#pragma once
// Printing from the master-data windows: the employee list through the template employee.rmf.

#include "report/Channels.h"

class QWidget;

namespace gz {
class Database;
class Dataset;
} // namespace gz

namespace gz::ui {

struct MasterContext;

// What employee.rmf reads: channel 1 the employee rows as the list holds them (the current search,
// in the list's order), channel 3 the company row. The rows must outlive the report's preparation.
void bindEmployeeList(report::Channels& channels, Database& db, const Dataset& rows);

// 打印: prepares report/employee.rmf over the list's rows and shows the preview.
void printEmployeeList(QWidget* parent, const MasterContext& ctx, const Dataset& rows);

} // namespace gz::ui
