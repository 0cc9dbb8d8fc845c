#pragma once
// The document list of a kind: the headers with their search by 日期, 单号, 车间号 or 车间名称, the
// state each row is drawn in, and the read-only lines of one document as the posted view shows them.

#include "core/Outcome.h"
#include "core/data/Dataset.h"
#include "core/wages/DocumentKind.h"

#include <QString>
#include <QStringList>

namespace gz {

class Database;

class DocumentList {
public:
    enum class RowState { Open, Posted, Reversed };

    DocumentList(Database& db, const DocumentKind& kind);

    const DocumentKind& kind() const { return *kind_; }
    Dataset& rows() { return rows_; }
    const Dataset& rows() const { return rows_; }

    // The selector's items; 日期 comes first and is the initial one.
    static QStringList selectorItems();

    // Every document, in the order they were written.
    void openAll();
    // 查找单据. The texts are taken without the blanks around them. 日期: an empty value lists every
    // document, anything else must be a date in the short date format ("…是无效日期!" otherwise,
    // the rows stay); 单号: exact; 车间号 and 车间名称: containing the value. Another selector text
    // runs nothing (refused silently).
    Outcome<> search(const QString& selector, const QString& value);
    // Runs the last search again (after a document window changed headers); keeps the current row
    // by document number where it is still listed.
    void refresh();
    // After a document window changed one document: reads only that header again and puts it in
    // its place, adds it at the end or drops it, as the last search would list it now. Falls back
    // to refresh() when the list cannot take one row. Returns the row that changed in place, or -1
    // when rows were added or dropped (a view then reads the whole list again).
    int refreshDocument(const QString& docNo);
    // The row of a document number; -1 when it is not listed.
    int rowOf(const QString& docNo) const;
    QString number(int row) const;
    RowState state(int row) const;

private:
    void run(const QString& where, const Params& params);

    Database* db_;
    const DocumentKind* kind_;
    Dataset rows_;
    QString where_;
    Params params_;
    int intno_ = -1, pass_ = -1, cancel_ = -1;
};

// A document's lines in line order, read-only (the posted view's grid).
void openDocumentLines(Dataset& out, Database& db, const DocumentKind& kind, const QString& docNo);

} // namespace gz
