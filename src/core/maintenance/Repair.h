#pragma once
// The integrity check of the data file and the repair of a damaged one: what can still be read
// goes into a new data file that takes the data file's place, and the damaged file is kept beside
// it under its own name.

#include "core/Progress.h"
#include "core/data/DataFileCare.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace gz {

class ProgramFolder;

namespace msg {
inline QString checkSound() {
    return QStringLiteral("数据检查完毕,数据文件完好,不需要修复。");
}
inline QString askRepair(const QStringList& problems) {
    return QStringLiteral("数据文件已损坏:\n%1\n\n是否把还能读出的数据恢复到新的数据文件?\n"
                          "(损坏的数据文件会另外保存,不会删除)")
        .arg(problems.mid(0, 5).join(u'\n'));
}
} // namespace msg

// The full integrity check of the data file at `path` (indexes compared with their tables too),
// then whether it holds only what the program makes (a trigger or a view is a problem too).
// Returns the problems found; empty when the file is sound. A file that does not open with our
// key reports that as its problem.
QStringList checkDataFile(const QString& path);
// The check of the folder's data on its engine: the data file as above (a missing one is the
// problem found), or on the server engine our tables and columns there and readable.
QStringList checkData(const ProgramFolder& folder);

struct RepairResult {
    QString damagedKept; // where the damaged file was kept
    RecoveryReport recovered;
};

// Reads what can be read from the damaged data file of `folder` into a new data file, checks it
// and puts it in the data file's place; the damaged file is kept first as
// works/shdb-damaged-yyyyMMdd-HHmmss.mdb. Every connection of this program to the data file must
// be closed first. Raises the error that stopped it; the data file is then as it was.
RepairResult repairDataFile(const ProgramFolder& folder, const QDateTime& now, const Progress& progress = {});

// The report of a repair for the user.
QString repairReport(const RepairResult& r);

} // namespace gz
