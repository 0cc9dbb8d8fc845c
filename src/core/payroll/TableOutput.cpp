/*
 * Turns a dataset, a schema table, the payroll and summary results and the operation log into
 * calls on a TableSink. Each section is one begin with column names and cell kinds, then one row
 * call per record, and gap separates sections. Cells are QVariants: null for SQL NULL, and a
 * number only where the column's kind is Number. CsvSink writes the names and each row as one CSV
 * line ending in CRLF. The summary and log writers pass rows on as they read them instead of
 * collecting them first.
 */
#include "core/payroll/TableOutput.h"

#include "core/audit/OperationLog.h"
#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/Schema.h"

namespace gz::payroll {

namespace {

// Bool counts as a number, and any type not listed becomes text.
CellKind kindOf(Dataset::Type t) {
    switch (t) {
    case Dataset::Type::Real:
    case Dataset::Type::Integer:
    case Dataset::Type::Bool:
        return CellKind::Number;
    case Dataset::Type::Date:
        return CellKind::Date;
    case Dataset::Type::Blob:
        return CellKind::Blob;
    default:
        return CellKind::Text;
    }
}

// The same mapping for schema column types: AutoNumber and Bool become numbers, and unlisted types
// become text.
CellKind kindOf(ColType t) {
    switch (t) {
    case ColType::Double:
    case ColType::Bool:
    case ColType::AutoNumber:
    case ColType::Integer:
        return CellKind::Number;
    case ColType::DateTime:
        return CellKind::Date;
    case ColType::Binary:
        return CellKind::Blob;
    default:
        return CellKind::Text;
    }
}

// Integer and Bool cells come out as qlonglong, so cellText writes a true flag as 1.
QVariant datasetCell(const Dataset& ds, int r, int c) {
    if (ds.isNull(r, c)) return QVariant();
    switch (ds.columnType(c)) {
    case Dataset::Type::Real:
        return ds.real(r, c);
    case Dataset::Type::Integer:
    case Dataset::Type::Bool:
        return ds.value(r, c).toLongLong();
    case Dataset::Type::Blob:
        return ds.value(r, c).toByteArray();
    default:
        return ds.text(r, c);
    }
}

// The current row of a query as the sinks take it: numbers of number columns as numbers, the rest
// as text or bytes.
void readCells(const Query& q, const std::vector<CellKind>& kinds, std::vector<QVariant>& cells) {
    for (int c = 0; c < int(cells.size()); ++c) {
        // The value's own stored type is checked on each row. A number stored in a column whose
        // kind is not Number reaches the sink as text, so an integer 42 in a text column arrives
        // as "42".
        switch (q.valueType(c)) {
        case ValueType::Null:
            cells[c] = QVariant();
            break;
        case ValueType::Integer:
            cells[c] = kinds[c] == CellKind::Number ? QVariant(q.integer(c)) : QVariant(q.text(c));
            break;
        case ValueType::Real:
            cells[c] = kinds[c] == CellKind::Number ? QVariant(q.real(c)) : QVariant(q.text(c));
            break;
        case ValueType::Blob:
            // Bytes pass unchanged whatever the column's kind.
            cells[c] = q.blob(c);
            break;
        case ValueType::Text:
            cells[c] = q.text(c);
            break;
        }
    }
}

} // namespace

QString cellText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    switch (v.typeId()) {
    // Doubles go through formatNumber with an empty format. Integers print every digit, so
    // 12345678901 stays exact.
    case QMetaType::Double:
        return formatNumber(v.toDouble(), QString());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(v.toLongLong());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        // Bytes are written as Base64 text.
        return QString::fromLatin1(v.toByteArray().toBase64());
    default:
        return v.toString();
    }
}

QString csvField(const QString& s) {
    // Only a field holding a comma, quote, CR or LF is quoted. Inner quotes are doubled, so a"b
    // becomes "a""b".
    if (s.contains(u',') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r')) {
        QString q = s;
        q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + q + u'"';
    }
    return s;
}

QString csvLine(const QStringList& fields) {
    // A row of one empty field would be an empty line, which CSV readers drop as no row at all.
    if (fields.size() == 1 && fields.first().isEmpty()) return QStringLiteral("\"\"\r\n");
    QStringList f;
    f.reserve(fields.size());
    for (const QString& s : fields)
        f << csvField(s);
    return f.join(u',') + QStringLiteral("\r\n");
}

void CsvSink::line(const QStringList& fields) {
    out_ << csvLine(fields);
}

// The kinds are ignored: the CSV header holds only the names.
void CsvSink::begin(const QStringList& names, const std::vector<CellKind>&) {
    line(names);
}

void CsvSink::row(const std::vector<QVariant>& cells) {
    QStringList f;
    f.reserve(static_cast<int>(cells.size()));
    for (const QVariant& v : cells)
        f << cellText(v);
    line(f);
}

// The empty line separates sections, such as a list from its totals.
void CsvSink::gap() {
    out_ << "\r\n";
}

void writeDataset(const Dataset& ds, const QStringList& columns, TableSink& sink) {
    std::vector<int> idx;
    QStringList names;
    std::vector<CellKind> kinds;
    // With no columns named, every dataset column is written in dataset order. Otherwise the named
    // ones are written in the order asked, and an unknown name throws before begin, so the sink
    // receives nothing.
    if (columns.isEmpty()) {
        for (int c = 0; c < ds.columnCount(); ++c)
            idx.push_back(c);
    } else {
        for (const QString& name : columns) {
            const int c = ds.columnIndex(name);
            if (c < 0) throw databaseError(QStringLiteral("没有字段 %1").arg(name));
            idx.push_back(c);
        }
    }
    for (int c : idx) {
        names << ds.columnName(c);
        kinds.push_back(kindOf(ds.columnType(c)));
    }
    sink.begin(names, kinds);
    // One cells vector, sized to the column count, is reused for every row.
    std::vector<QVariant> cells(idx.size());
    for (int r = 0; r < ds.rowCount(); ++r) {
        for (std::size_t i = 0; i < idx.size(); ++i)
            cells[i] = datasetCell(ds, r, idx[i]);
        sink.row(cells);
    }
}

void writeTable(Database& db, const QString& table, TableSink& sink) {
    const TableDef* def = findTable(table);
    // Only tables the schema defines can be written. An unknown name throws before any query runs.
    if (!def) throw databaseError(QStringLiteral("没有表 %1").arg(table));
    // The table name is the schema's own spelling, never the typed text. In the order the rows
    // were added, on every engine (the server's storage order moves with updates).
    Query q(db, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(def->name, db.dialect().entryOrder()));
    QStringList names;
    std::vector<CellKind> kinds;
    for (int c = 0; c < q.columnCount(); ++c) {
        names << q.columnName(c);
        const ColumnDef* col = def->column(q.columnName(c));
        // A result column the schema does not list is treated as text.
        kinds.push_back(col ? kindOf(col->type) : CellKind::Text);
    }
    sink.begin(names, kinds);
    std::vector<QVariant> cells(names.size());
    while (q.next()) {
        readCells(q, kinds, cells);
        sink.row(cells);
    }
}

namespace {
QVariant sumCell(bool has, double v) {
    return has ? QVariant(v) : QVariant();
}
} // namespace

void writePayroll(Database& db, const Filter& filter, TableSink& sink) {
    Dataset list;
    // refresh fills list and returns the totals. The grid's fields then choose the list columns,
    // so an unknown field throws in writeDataset after the refresh has already run.
    const Totals t = refresh(db, filter, &list);
    QStringList cols;
    for (const GridColumn& g : gridColumns())
        cols << g.field;
    writeDataset(list, cols, sink);
    sink.gap();
    const CellKind n = CellKind::Number;
    // The totals section holds the line count, the wage sums (each null when hasSums is false) and
    // the workshop caption.
    sink.begin({QStringLiteral("totalqty"), QStringLiteral("jge"), QStringLiteral("spellje"),
                QStringLiteral("pointje"), QStringLiteral("overje"), QStringLiteral("yfgz"),
                QStringLiteral("sfgz"), QStringLiteral("branchname")},
               {n, n, n, n, n, n, n, CellKind::Text});
    sink.row({QVariant(t.count), sumCell(t.hasSums, t.pieceWages), sumCell(t.hasSums, t.shiftWages),
              sumCell(t.hasSums, t.pointWages), sumCell(t.hasSums, t.overtimePay),
              sumCell(t.hasSums, t.grossPay), sumCell(t.hasSums, t.netPay), QVariant(t.workshop)});
}

void writeSummary(Database& db, const DocumentKind& kind, const SummaryFilter& filter, TableSink& sink) {
    // Written as read: a year of lines passes through in constant memory.
    QStringList cols;
    for (const GridColumn& g : kind.summary.columns)
        cols << g.field;
    SummaryStream lines(db, kind, filter, cols);
    // Each grid field's cell kind comes from the line table's schema, in grid order.
    const TableDef* def = findTable(kind.lineTable);
    std::vector<CellKind> columnKinds;
    for (const QString& c : cols)
        columnKinds.push_back(kindOf(def->column(c)->type));
    sink.begin(cols, columnKinds);
    std::vector<QVariant> line(cols.size());
    // Each line goes to the sink as soon as it is read, so memory does not grow with the period's
    // line count.
    while (lines.next()) {
        readCells(lines.line(), columnKinds, line);
        sink.row(line);
    }
    // finish runs only after next returns false. It closes the reading query before writing the
    // totals row from the sums gathered while streaming, so the totals cover exactly the lines
    // written above.
    const SummaryTotals t = lines.finish();
    sink.gap();
    const CellKind n = CellKind::Number;
    QStringList names{QStringLiteral("hjsl"), QStringLiteral("amount")};
    std::vector<CellKind> kinds{n, n};
    std::vector<QVariant> cells{sumCell(t.hasSums, t.quantity), sumCell(t.hasSums, t.amount)};
    // The overtime columns appear only when the kind's summary totals overtime, so the totals
    // header has three or five columns.
    if (kind.summary.totalsOvertime) {
        names << QStringLiteral("hjovertime") << QStringLiteral("hjoverje");
        kinds.insert(kinds.end(), {n, n});
        cells.push_back(sumCell(t.hasSums, t.overtimeHours));
        cells.push_back(sumCell(t.hasSums, t.overtimePay));
    }
    names << QStringLiteral("branchname");
    kinds.push_back(CellKind::Text);
    cells.push_back(t.workshop);
    sink.begin(names, kinds);
    sink.row(cells);
}

void writeOperationLog(Database& db, const oplog::Filter& filter, TableSink& sink) {
    sink.begin({QStringLiteral("time"), QStringLiteral("operator"), QStringLiteral("machine"),
                QStringLiteral("kind"), QStringLiteral("what"), QStringLiteral("before"),
                QStringLiteral("after")},
               std::vector<CellKind>(7, CellKind::Text));
    // Entries are read in pages of 5000, each page starting after the last id seen. A page shorter
    // than 5000 ends the loop. 12000 entries take three reads (5000, 5000, 2000); exactly 10000
    // also take three, the last one empty.
    qint64 last = 0;
    for (;;) {
        const std::vector<oplog::Entry> rows = oplog::page(db, filter, last, 5000);
        for (const oplog::Entry& e : rows) {
            // Without a name, the operator column holds just the number. Otherwise it holds the
            // number, a space and the name.
            const QString op =
                e.operatorName.isEmpty() ? e.operatorNumber : e.operatorNumber + u' ' + e.operatorName;
            sink.row({e.time, op, e.machine, e.kind, e.what, e.before, e.after});
        }
        if (rows.size() < 5000) break;
        last = rows.back().id;
    }
}

} // namespace gz::payroll
