#pragma once
// What the master-data lists and editors share: the column search of a list, the editor's add and
// edit modes, the question a save may ask before it writes, and the next internal number proposed
// as a four-digit number.

#include "core/data/Dataset.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace gz {

class Database;

namespace msg {
inline QString noDeleteRight() {
    return QStringLiteral("该用户无此权限！");
}
// What every master editor shows after a save.
inline QString savedMessage() {
    return QStringLiteral("数据保存完毕！ ");
}
} // namespace msg

// Asks the user an OK/Cancel question (titled "提示！"); true for OK. Core functions that need an
// answer in the middle of a command take one, so that the command stays one call.
using Confirm = std::function<bool(const QString& question)>;

enum class EditMode { Add, Edit };

// Where an editor stands: adding a new row, or editing the row with this internal number.
struct EditorState {
    EditMode mode = EditMode::Add;
    QString intno; // the row being edited (edit mode), the row last saved (after a save)
    bool adding() const { return mode == EditMode::Add; }
};

// One entry of a list's column selector.
struct SearchColumn {
    QString caption;     // as the selector shows it: "编号"
    QString column;      // table column: "id"
    bool date = false;   // compares a whole date instead of a part of the text
    bool ordered = true; // the rows come ordered by id
};

// The list of one master table as its window shows it: the rows of the last search, and the
// search that produced them.
class MasterList {
public:
    MasterList(Database& db, QString table, std::vector<SearchColumn> columns);
    virtual ~MasterList() = default;
    MasterList(const MasterList&) = delete;
    MasterList& operator=(const MasterList&) = delete;

    Database& db() { return *db_; }
    Dataset& rows() { return *rows_; }
    const Dataset& rows() const { return *rows_; }
    // The rows as shared data, for a report channel that may keep them after the list is gone.
    std::shared_ptr<const Dataset> sharedRows() const { return rows_; }
    const QString& table() const { return table_; }
    QStringList searchCaptions() const;
    const SearchColumn* searchColumn(const QString& caption) const;

    // Re-opens the rows with the condition of the column named by the caption: text (blanks around
    // it removed) found anywhere in the column, or, for a date column, the text read as a date.
    // Empty text shows every row. Returns false, and leaves the rows as they are, for a caption
    // that is not one of the list's. A date that cannot be read raises the conversion error.
    bool search(const QString& caption, const QString& text);
    // Every row in table order (what an add in an editor leaves the list showing).
    void showAll();
    // Runs the last search again, keeping the current row where it can.
    void refresh();
    // The current row's internal number; empty on an empty list.
    QString currentIntno() const;
    // Makes the row with this internal number current; false when the list does not show it.
    bool locateIntno(const QString& intno);

    // The editors' navigation buttons: -2 the first row, -1 the previous, 1 the next, 2 the last
    // (staying at either end). False on an empty list.
    bool moveCurrent(int step);

    // Flips the mark (szbj) of a row and writes it at once.
    void flipMark(int row);

    // After an editor's save: an added row shows every row in table order (the editor re-opened
    // them to append), an edited one keeps the list's search; either way the saved row is current.
    void showSaved(bool added, const QString& intno);

protected:
    // Whether the rows of an empty search come ordered by id (lists differ).
    virtual bool orderedWhenEmpty() const { return true; }
    // Called with what the list now shows (an empty caption: every row in table order).
    virtual void remember(const QString& caption, const QString& text) {
        (void)caption;
        (void)text;
    }

    Database* db_;
    QString table_;
    std::vector<SearchColumn> columns_;
    std::shared_ptr<Dataset> rows_ = std::make_shared<Dataset>();
};

// The next internal number of a table and the four-digit number an editor proposes from it
// ("0001"; only the last four digits when it is longer: 10000 proposes "0000").
QString proposedNumber(Database& db, const QString& table);

} // namespace gz
