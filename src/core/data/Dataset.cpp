/*
 * Loads the rows of one query into memory column by column, so a window can read, search, sum and
 * edit them without going back to the database. open() takes any SQL, while openTable() builds a
 * SELECT over one schema table whose first column is the dialect's row key, which makes rows
 * writable. load() stores each column in a typed vector, with a parallel null flag and text slices
 * kept in a shared arena. One row at a time is in edit; moving away, appending or editing another
 * row posts it as an INSERT or UPDATE, and cancel() puts back the values it had before.
 */
#include "core/data/Dataset.h"

#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/Schema.h"

#include <QDate>
#include <QDateTime>
#include <QStringDecoder>
#include <cstring>
#include <string>

namespace gz {

namespace {
// Alias of the row-key column that openTable() puts first; load() and readInto() treat query
// column 0 as this key, keep it in rowIds_, and never expose it as a dataset column.
const char* const kRowIdColumn = "__rowid";
} // namespace

// The first matching substring wins, and the tests run in this order: "varchar" is Text,
// "datetime" is Date, "bigint" is Integer. An expression column has no declared type, so the first
// row's storage class decides: Real stays Real and anything else becomes Variant.
Dataset::Type Dataset::typeFromDeclared(const QString& declared, ValueType first) {
    const QString d = declared.toLower();
    if (d.isEmpty()) return first == ValueType::Real ? Type::Real : Type::Variant;
    if (d.contains(QLatin1String("char")) || d.contains(QLatin1String("text")) ||
        d.contains(QLatin1String("clob")) || d.contains(QLatin1String("memo")))
        return Type::Text;
    if (d.contains(QLatin1String("bool")) || d == QLatin1String("bit") ||
        d.contains(QLatin1String("logical")))
        return Type::Bool;
    if (d.contains(QLatin1String("date")) || d.contains(QLatin1String("time"))) return Type::Date;
    if (d.contains(QLatin1String("int"))) return Type::Integer;
    if (d.contains(QLatin1String("doub")) || d.contains(QLatin1String("real")) ||
        d.contains(QLatin1String("floa")) || d.contains(QLatin1String("num")) ||
        d.contains(QLatin1String("dec")))
        return Type::Real;
    if (d.contains(QLatin1String("blob"))) return Type::Blob;
    return Type::Variant;
}

// table_ is left empty here; openTable() is the path that names a table and adds the row key.
void Dataset::open(Database& db, const QString& sql, const Params& params) {
    close();
    db_ = &db;
    sql_ = sql;
    params_ = params;
    table_.clear();
    load();
}

// The table is looked up before close(), so an unknown name throws while the current rows are
// still intact. The name is written as the schema spells it, and `tail` (a WHERE or ORDER BY that
// uses :pN) is appended after the column list.
void Dataset::openTable(Database& db, const QString& table, const QString& tail, const Params& params) {
    const TableDef* def = findTable(table);
    if (!def) throw databaseError(QStringLiteral("没有表 %1").arg(table));
    close();
    db_ = &db;
    table_ = def->name;
    sql_ = QStringLiteral("SELECT %1 AS %2, * FROM %3 %4")
               .arg(db.dialect().rowKey(), QLatin1String(kRowIdColumn), table_, tail);
    params_ = params;
    load();
}

// Runs the same statement again and puts back the cursor and the display pictures, which close()
// discards along with cols_. A picture is restored only where the column at the same position has
// the same name. The cursor is clamped: at row 120 with 50 rows reloaded it lands on 49, and with
// no rows on 0.
void Dataset::refresh() {
    if (!db_) return;
    const int keep = current_;
    const QString sql = sql_;
    const Params params = params_;
    const QString table = table_;
    Database* db = db_;
    std::vector<QString> pictures;
    for (const Column& c : cols_)
        pictures.push_back(c.picture);
    QStringList names;
    for (const Column& c : cols_)
        names << c.name;
    close();
    db_ = db;
    sql_ = sql;
    params_ = params;
    table_ = table;
    load();
    for (int i = 0; i < columnCount() && i < names.size(); ++i)
        if (cols_[i].name == names[i]) cols_[i].picture = pictures[i];
    current_ = rows_ == 0 ? 0 : std::min(keep, rows_ - 1);
}

// Clears everything load() fills, including a row in edit, which is dropped without being written;
// db_, sql_, params_ and table_ are left for the next load.
void Dataset::close() {
    // A dataset that is opened again (a window's refresh) will most likely hold as many rows:
    // reserving that much up front spares the copies of growing every column.
    reserveHint_ = std::max(reserveHint_, rows_);
    open_ = false;
    rows_ = 0;
    current_ = 0;
    cols_.clear();
    rowIds_.clear();
    index_.clear();
    arena_.clear();
    editRow_ = -1;
    changed_.clear();
    original_.clear();
    inserted_ = false;
}

// The column list is built when the first row arrives, because an undeclared column takes its type
// from that row's storage class. Every cell pushes exactly one entry into its column's typed
// vector and its null flag, with 0, 0.0 or an empty TextRef for a null, so each vector stays as
// long as rows_.
void Dataset::load() {
    Query q(*db_, sql_, params_);
    const int n = q.columnCount();
    // On an editable dataset, query column c maps to dataset column c - 1, because column 0 holds
    // the row key.
    const bool hasRowId = editable();
    const TableDef* def = hasRowId ? findTable(table_) : nullptr;
    bool first = true;
    std::vector<std::string> lastRaw;
    std::u16string wide;
    // One stateless decoder serves every cell: each appendToBuffer call decodes a complete value
    // and carries no state into the next.
    QStringDecoder fromUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    while (q.next()) {
        if (first) {
            first = false;
            // Types come from the declared column types (of our schema for an editable table).
            for (int c = hasRowId ? 1 : 0; c < n; ++c) {
                Column col;
                col.name = q.columnName(c);
                // For a column of our own table, the schema's type is used. For anything else, the
                // declared type and the first row's storage class decide.
                const ColumnDef* cd = def ? def->column(col.name) : nullptr;
                if (cd) {
                    switch (cd->type) {
                    case ColType::Text:
                    case ColType::Memo:
                        col.type = Type::Text;
                        break;
                    case ColType::Double:
                        col.type = Type::Real;
                        break;
                    case ColType::Bool:
                        col.type = Type::Bool;
                        break;
                    case ColType::DateTime:
                        col.type = Type::Date;
                        break;
                    case ColType::Binary:
                        col.type = Type::Blob;
                        break;
                    case ColType::AutoNumber:
                    case ColType::Integer:
                        col.type = Type::Integer;
                        break;
                    }
                } else {
                    col.type = typeFromDeclared(q.declaredType(c), q.valueType(c));
                }
                cols_.push_back(std::move(col));
            }
            // The previous row's raw bytes for each dataset column, used by the repeat check
            // below.
            lastRaw.assign(cols_.size(), {});
            // The hint is the largest row count held before a close(). Only the vector that
            // matches each column's type is reserved.
            if (reserveHint_ > 0) {
                const auto n = static_cast<std::size_t>(reserveHint_);
                if (hasRowId) rowIds_.reserve(n);
                for (Column& col : cols_) {
                    col.nulls.reserve(n);
                    switch (col.type) {
                    case Type::Real:
                        col.reals.reserve(n);
                        break;
                    case Type::Integer:
                    case Type::Bool:
                        col.ints.reserve(n);
                        break;
                    case Type::Text:
                    case Type::Date:
                        col.texts.reserve(n);
                        break;
                    default:
                        col.variants.reserve(n);
                        break;
                    }
                }
            }
        }
        if (hasRowId) rowIds_.push_back(q.integer(0));
        const int off = hasRowId ? 1 : 0;
        for (int c = 0; c < static_cast<int>(cols_.size()); ++c) {
            Column& col = cols_[c];
            const int qc = c + off;
            // Nullness is read from the storage class, so an empty text is kept as text, not as
            // null.
            const bool null = q.valueType(qc) == ValueType::Null;
            col.nulls.push_back(null ? 1 : 0);
            switch (col.type) {
            case Type::Real:
                col.reals.push_back(null ? 0.0 : q.real(qc));
                break;
            case Type::Integer:
            case Type::Bool:
                col.ints.push_back(null ? 0 : q.integer(qc));
                break;
            case Type::Text:
            case Type::Date: {
                if (null) {
                    col.texts.emplace_back();
                    break;
                }
                // A value equal to the one above it shares its slice (line tables repeat the
                // year, month, document and workshop row after row).
                const QByteArrayView raw = q.utf8(qc);
                const char* p = raw.data();
                const std::size_t len = static_cast<std::size_t>(raw.size());
                std::string& prev = lastRaw[c];
                // The bytes are compared with lastRaw for this column. On a match, the column's
                // last TextRef is pushed again, so a value repeated down 500 rows takes arena
                // space only once.
                if (!col.texts.empty() && prev.size() == len && std::memcmp(prev.data(), p, len) == 0) {
                    col.texts.push_back(col.texts.back());
                    break;
                }
                prev.assign(p, len);
                // ASCII fast path: each byte widens to exactly one UTF-16 unit, so the decoder is
                // skipped.
                bool ascii = true;
                for (std::size_t i = 0; i < len; ++i)
                    if (static_cast<unsigned char>(p[i]) >= 0x80) {
                        ascii = false;
                        break;
                    }
                if (ascii) {
                    wide.resize(len);
                    for (std::size_t i = 0; i < len; ++i)
                        wide[i] = static_cast<char16_t>(p[i]);
                    col.texts.push_back(arena_.add(wide.data(), len));
                } else {
                    // requiredSpace() is an upper bound. The end pointer the decoder returns gives
                    // the real length: the three bytes of "中" become one unit.
                    wide.resize(static_cast<std::size_t>(fromUtf8.requiredSpace(raw.size())));
                    auto* begin = reinterpret_cast<QChar*>(wide.data());
                    const QChar* end = fromUtf8.appendToBuffer(begin, raw);
                    col.texts.push_back(arena_.add(wide.data(), static_cast<std::size_t>(end - begin)));
                }
                break;
            }
            case Type::Blob:
            case Type::Variant:
                col.variants.push_back(q.value(qc));
                break;
            }
        }
        ++rows_;
    }
    if (first) {
        // No rows: still know the columns.
        for (int c = hasRowId ? 1 : 0; c < n; ++c) {
            Column col;
            col.name = q.columnName(c);
            const ColumnDef* cd = def ? def->column(col.name) : nullptr;
            if (cd) {
                // Same mapping as the switch above; AutoNumber and Integer both fall through to
                // the last branch.
                col.type = cd->type == ColType::Double                                ? Type::Real
                           : (cd->type == ColType::Text || cd->type == ColType::Memo) ? Type::Text
                           : cd->type == ColType::Bool                                ? Type::Bool
                           : cd->type == ColType::DateTime                            ? Type::Date
                           : cd->type == ColType::Binary                              ? Type::Blob
                                                                                      : Type::Integer;
            } else {
                // With no row there is no storage class: passing Null makes an undeclared column
                // Variant.
                col.type = typeFromDeclared(q.declaredType(c), ValueType::Null);
            }
            cols_.push_back(std::move(col));
        }
    }
    // Keys are lower-cased so that columnIndex() finds names regardless of case.
    for (int c = 0; c < static_cast<int>(cols_.size()); ++c)
        index_.insert(cols_[c].name.toLower(), c);
    open_ = true;
    current_ = 0;
}

int Dataset::columnIndex(const QString& name) const {
    return index_.value(name.toLower(), -1);
}

// A Bool comes from ints as true or false. A Date text longer than ten characters is first tried
// as date and time. Failing that it is tried as a stored date, and failing both the raw text is
// returned.
QVariant Dataset::value(int row, int col) const {
    const Column& c = cols_[col];
    if (c.nulls[row]) return QVariant();
    switch (c.type) {
    case Type::Real:
        return c.reals[row];
    case Type::Integer:
        return c.ints[row];
    case Type::Bool:
        return c.ints[row] != 0;
    case Type::Text:
        return arena_.view(c.texts[row]).toString();
    case Type::Date: {
        const QString s = arena_.view(c.texts[row]).toString();
        if (s.size() > 10) {
            QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (dt.isValid()) return dt;
        }
        QDate d = dateFromStored(s);
        return d.isValid() ? QVariant(d) : QVariant(s);
    }
    case Type::Blob:
    case Type::Variant:
        return c.variants[row];
    }
    return QVariant();
}

// Text is trimmed and parsed, and gives 0 when it is not a number. A Date column holds no
// variants, so the empty check in the default branch gives 0.0 for it.
double Dataset::real(int row, int col) const {
    const Column& c = cols_[col];
    if (c.nulls[row]) return 0.0;
    switch (c.type) {
    case Type::Real:
        return c.reals[row];
    case Type::Integer:
    case Type::Bool:
        return static_cast<double>(c.ints[row]);
    case Type::Text:
        return arena_.view(c.texts[row]).trimmed().toDouble();
    default:
        return c.variants.empty() ? 0.0 : c.variants[row].toDouble();
    }
}

// Numbers are formatted without the column's picture; displayText() is the call that applies it.
QString Dataset::text(int row, int col) const {
    const Column& c = cols_[col];
    if (c.nulls[row]) return QString();
    switch (c.type) {
    case Type::Real:
        return formatNumber(c.reals[row], QString());
    case Type::Integer:
    case Type::Bool:
        return QString::number(c.ints[row]);
    case Type::Text:
    case Type::Date:
        return arena_.view(c.texts[row]).toString();
    default:
        return c.variants[row].toString();
    }
}

// Reads without a copy. The view points into the arena, which close() clears, and it is empty for
// a null or a non-text column.
QStringView Dataset::textView(int row, int col) const {
    const Column& c = cols_[col];
    if (c.nulls[row] || (c.type != Type::Text && c.type != Type::Date)) return QStringView();
    return arena_.view(c.texts[row]);
}

// Copies a text into fixed chunks of kChunk units and returns its chunk, offset and length. An
// empty text gives a default TextRef, the same as a null; the nulls flag tells them apart. bytes_
// counts text only, not the unused tail of a chunk.
Dataset::TextRef Dataset::TextArena::add(const char16_t* s, std::size_t n) {
    if (n == 0) return TextRef();
    bytes_ += n * sizeof(char16_t);
    if (n > kChunk / 4) {
        // A long text (a memo) gets a block of its own; the next short text starts a fresh block.
        auto block = std::make_unique<char16_t[]>(n);
        std::memcpy(block.get(), s, n * sizeof(char16_t));
        chunks_.push_back(std::move(block));
        // The own block holds exactly n units. Setting used_ to kChunk makes the next short text
        // open a new chunk instead of writing past the end of this block.
        used_ = kChunk;
        return TextRef{static_cast<quint32>(chunks_.size() - 1), 0, static_cast<quint32>(n)};
    }
    // A text that does not fit the current chunk starts a new one, and the rest of the old chunk
    // stays unused.
    if (used_ + n > kChunk) {
        chunks_.push_back(std::make_unique<char16_t[]>(kChunk));
        used_ = 0;
    }
    std::memcpy(chunks_.back().get() + used_, s, n * sizeof(char16_t));
    TextRef r{static_cast<quint32>(chunks_.size() - 1), static_cast<quint32>(used_), static_cast<quint32>(n)};
    used_ += n;
    return r;
}

// Leaving the row in edit posts it first. The position is clamped to [0, rows_], where rows_ is
// the end-of-data position. Staying on the same row posts nothing.
void Dataset::setCurrent(int row) {
    if (row == current_) return;
    if (editRow_ >= 0 && editRow_ != row) post(editRow_);
    current_ = std::max(0, std::min(row, rows_));
}

bool Dataset::first() {
    setCurrent(0);
    return rows_ > 0;
}

// From the last row this moves to rows_ (end of data) and returns false.
bool Dataset::next() {
    if (current_ >= rows_) return false;
    setCurrent(current_ + 1);
    return current_ < rows_;
}

bool Dataset::last() {
    // On an empty dataset the position stays at 0, which is then also end of data.
    setCurrent(rows_ > 0 ? rows_ - 1 : 0);
    return rows_ > 0;
}

// Throws for an unknown name, even when the cursor is at end of data.
static int requireColumn(const Dataset& ds, const QString& name) {
    const int c = ds.columnIndex(name);
    if (c < 0) throw databaseError(QStringLiteral("Field '%1' not found").arg(name));
    return c;
}

QVariant Dataset::field(const QString& name) const {
    const int c = requireColumn(*this, name);
    return eof() ? QVariant() : value(current_, c);
}

double Dataset::realField(const QString& name) const {
    const int c = requireColumn(*this, name);
    return eof() ? 0.0 : real(current_, c);
}

QString Dataset::textField(const QString& name) const {
    const int c = requireColumn(*this, name);
    return eof() ? QString() : text(current_, c);
}

// Null cells are skipped, and text goes through real(). With no rows, or only nulls, the result is
// an invalid QVariant rather than 0.
QVariant Dataset::sum(int col) const {
    double total = 0;
    bool any = false;
    for (int r = 0; r < rows_; ++r) {
        if (isNull(r, col)) continue;
        total += real(r, col);
        any = true;
    }
    return any ? QVariant(total) : QVariant();
}

// The search value is compared as text with each cell and the first matching row is returned, or
// -1. For a Real column the cell's text is formatNumber() output, so the wanted text has to match
// that formatting.
int Dataset::locate(const QString& column, const QVariant& v) const {
    const int c = requireColumn(*this, column);
    const QString want = v.toString();
    const Type t = cols_[c].type;
    if (t == Type::Text || t == Type::Date) {
        // Compared in place: a list of thousands is searched after every change.
        for (int r = 0; r < rows_; ++r)
            if (textView(r, c) == want) return r;
        return -1;
    }
    for (int r = 0; r < rows_; ++r)
        if (text(r, c) == want) return r;
    return -1;
}

// Converts an edited value to what the column stores. Text that parseNumber() rejects becomes null
// rather than an error. An Integer takes the parsed number cast to an integer, so "12.7" gives 12.
// A Bool is true only for the listed words; any other text gives false.
QVariant Dataset::convertTyped(int col, const QVariant& v) const {
    const Column& c = cols_[col];
    if (!v.isValid() || v.isNull()) return QVariant();
    const bool isText = v.typeId() == QMetaType::QString;
    switch (c.type) {
    case Type::Real: {
        if (isText) {
            auto d = parseNumber(v.toString());
            return d ? QVariant(*d) : QVariant();
        }
        return v.toDouble();
    }
    case Type::Integer: {
        if (isText) {
            auto d = parseNumber(v.toString());
            if (!d) return QVariant();
            return static_cast<qint64>(*d);
        }
        return v.toLongLong();
    }
    case Type::Bool: {
        if (isText) {
            const QString t = v.toString().trimmed().toLower();
            return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("t") ||
                   t == QLatin1String("y") || t == QLatin1String("yes") || t == QStringLiteral("是");
        }
        return v.toBool();
    }
    // A date and time is stored as "yyyy-MM-dd HH:mm:ss" text. Text that is already in stored
    // form, with '-' at index 4, is kept as typed. Other text goes through the application's date
    // format, and text that format rejects becomes null.
    case Type::Date: {
        if (v.typeId() == QMetaType::QDate) return dateToStored(v.toDate());
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) return QVariant();
        if (dateFromStored(t).isValid() && t.size() >= 10 && t[4] == u'-') return t;
        auto d = appDateFormat().parse(t);
        return d ? QVariant(dateToStored(*d)) : QVariant();
    }
    case Type::Text:
        return v.toString();
    case Type::Blob:
        return v.toByteArray();
    case Type::Variant:
        return v;
    }
    return v;
}

// New text is appended to the arena; the slice it replaces stays there until close().
void Dataset::setStored(int row, int col, const QVariant& v) {
    Column& c = cols_[col];
    const bool null = !v.isValid() || v.isNull();
    c.nulls[row] = null ? 1 : 0;
    switch (c.type) {
    case Type::Real:
        c.reals[row] = null ? 0.0 : v.toDouble();
        break;
    case Type::Integer:
    case Type::Bool:
        c.ints[row] = null ? 0 : v.toLongLong();
        break;
    case Type::Text:
    case Type::Date:
        c.texts[row] = null ? TextRef() : arena_.add(QStringView(v.toString()));
        break;
    case Type::Blob:
    case Type::Variant:
        c.variants[row] = v;
        break;
    }
}

// The first change to a row starts its edit. Each column's original value is recorded only once,
// so setting a column to 1 and then 2 still lets cancel() restore what was loaded.
void Dataset::setValue(int row, int col, const QVariant& v) {
    if (!editable()) throw databaseError(QStringLiteral("Cannot modify a read-only dataset"));
    if (row < 0 || row >= rows_) throw databaseError(QStringLiteral("No current record"));
    if (editRow_ >= 0 && editRow_ != row) post(editRow_);
    const QVariant converted = convertTyped(col, v); // raises before anything changes
    if (editRow_ != row) {
        editRow_ = row;
        inserted_ = false;
        changed_.assign(cols_.size(), 0);
        original_.assign(cols_.size(), QVariant());
    }
    if (!changed_[col]) {
        changed_[col] = 1;
        original_[col] = isNull(row, col) ? QVariant() : storedValue(row, col);
    }
    setStored(row, col, converted);
}

void Dataset::setField(const QString& name, const QVariant& v) {
    setValue(current_, requireColumn(*this, name), v);
}

// Only the row in edit counts; a row that has been posted is no longer modified.
bool Dataset::modified(int row) const {
    return editRow_ == row;
}

QVariant Dataset::storedValue(int row, int col) const {
    const Column& c = cols_[col];
    switch (c.type) {
    case Type::Text:
    case Type::Date:
        return arena_.view(c.texts[row]).toString();
    case Type::Real:
        return c.reals[row];
    case Type::Integer:
    case Type::Bool:
        return c.ints[row];
    default:
        return c.variants[row];
    }
}

// Every column gets a null cell. An editable dataset gets row key -1, which post() replaces with
// the new key.
void Dataset::insertEmptyRow(int row) {
    for (Column& c : cols_) {
        c.nulls.insert(c.nulls.begin() + row, 1);
        switch (c.type) {
        case Type::Real:
            c.reals.insert(c.reals.begin() + row, 0.0);
            break;
        case Type::Integer:
        case Type::Bool:
            c.ints.insert(c.ints.begin() + row, 0);
            break;
        case Type::Text:
        case Type::Date:
            c.texts.insert(c.texts.begin() + row, TextRef());
            break;
        default:
            c.variants.insert(c.variants.begin() + row, QVariant());
            break;
        }
    }
    if (editable()) rowIds_.insert(rowIds_.begin() + row, -1);
    ++rows_;
}

// editRow_ is shifted so that it keeps pointing at the same row after the ones below move up. The
// cursor is clamped: with 10 rows and the cursor on 9, erasing leaves 9 rows and the cursor on 8.
void Dataset::eraseRow(int row) {
    for (Column& c : cols_) {
        c.nulls.erase(c.nulls.begin() + row);
        switch (c.type) {
        case Type::Real:
            c.reals.erase(c.reals.begin() + row);
            break;
        case Type::Integer:
        case Type::Bool:
            c.ints.erase(c.ints.begin() + row);
            break;
        case Type::Text:
        case Type::Date:
            c.texts.erase(c.texts.begin() + row);
            break;
        default:
            c.variants.erase(c.variants.begin() + row);
            break;
        }
    }
    if (!rowIds_.empty()) rowIds_.erase(rowIds_.begin() + row);
    --rows_;
    if (editRow_ == row)
        editRow_ = -1;
    else if (editRow_ > row)
        --editRow_;
    if (current_ >= rows_ && current_ > 0) current_ = rows_ - 1;
}

// Any pending edit is posted first. The new last row becomes the row in edit, marked as inserted,
// and nothing reaches the database until it is posted.
int Dataset::append() {
    if (!editable()) throw databaseError(QStringLiteral("Cannot modify a read-only dataset"));
    if (editRow_ >= 0) post(editRow_);
    const int row = rows_;
    insertEmptyRow(row);
    editRow_ = row;
    inserted_ = true;
    changed_.assign(cols_.size(), 0);
    original_.assign(cols_.size(), QVariant());
    current_ = row;
    return row;
}

// firstColumn is 1 when the row key leads the query, as in post() and reread(), and 0 for
// replaceRow(). Values go through setStored(), so texts take new arena slices.
void Dataset::readInto(int row, const Query& q, int firstColumn) {
    if (firstColumn > 0) rowIds_[row] = q.integer(0);
    for (int c = 0; c < columnCount(); ++c) {
        const int qc = c + firstColumn;
        QVariant v;
        if (!q.isNull(qc)) {
            switch (cols_[c].type) {
            case Type::Real:
                v = q.real(qc);
                break;
            case Type::Integer:
            case Type::Bool:
                v = q.integer(qc);
                break;
            case Type::Text:
            case Type::Date:
                v = q.text(qc);
                break;
            default:
                v = q.value(qc);
                break;
            }
        }
        setStored(row, c, v);
    }
}

// Writes only the changed columns. If qty and price changed on an appended row, this runs INSERT
// INTO t (qty,price) VALUES (:p1,:p2), and with no changes it inserts DEFAULT VALUES. For an
// existing row it runs an UPDATE with the row key bound last, as :p3 in that example. The edit
// state is cleared only after the write returns, so a write that throws leaves the row in edit.
void Dataset::post(int row) {
    if (row != editRow_ || editRow_ < 0) return;
    QStringList names;
    Params params;
    for (int c = 0; c < columnCount(); ++c) {
        if (!changed_[c]) continue;
        names << cols_[c].name;
        params.push_back(isNull(row, c) ? QVariant() : storedValue(row, c));
    }
    // Column names come from the table itself, never from the user.
    const QString key = db_->dialect().rowKey();
    if (inserted_) {
        if (names.isEmpty()) {
            rowIds_[row] = db_->insert(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_));
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral(":p%1").arg(i + 1);
            rowIds_[row] = db_->insert(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(table_, names.join(u','), marks.join(u',')),
                                       params);
        }
    } else if (!names.isEmpty()) {
        QStringList sets;
        for (int i = 0; i < names.size(); ++i)
            sets << QStringLiteral("%1 = :p%2").arg(names[i]).arg(i + 1);
        params.push_back(rowIds_[row]);
        db_->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :p%4")
                      .arg(table_, sets.join(u','), key)
                      .arg(names.size() + 1),
                  params);
    }
    editRow_ = -1;
    changed_.clear();
    original_.clear();
    inserted_ = false;
    // Read the row back so that defaults and stored conversions show.
    Query q(*db_, QStringLiteral("SELECT %2, * FROM %1 WHERE %2 = :p1").arg(table_, key), {rowIds_[row]});
    if (q.next()) readInto(row, q, 1);
}

// A pending edit of this row is cancelled first. Cancelling an appended row erases it, so the
// range is checked again. Returns false when the row is no longer in the table.
bool Dataset::reread(int row) {
    if (!editable()) throw databaseError(QStringLiteral("Cannot modify a read-only dataset"));
    if (row < 0 || row >= rows_) return false;
    if (row == editRow_) cancel(row);
    if (row >= rows_) return false; // it was an appended row, now gone
    Query q(*db_, QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = :p1").arg(table_), {rowIds_[row]});
    if (!q.next()) return false;
    readInto(row, q, 1);
    return true;
}

// Refreshes one row of a read-only dataset from a query that must give the same columns in the
// same order; a negative row means append. It returns nothing when the dataset is closed, has no
// columns, the row is past the end, or the column count differs. An empty result removes the row.
std::optional<Dataset::RowChange> Dataset::replaceRow(int row, const QString& sql, const Params& params) {
    if (editable()) throw databaseError(QStringLiteral("Cannot replace a row of an editable dataset"));
    if (!open_ || cols_.empty() || row >= rows_) return std::nullopt;
    Query q(*db_, sql, params);
    if (!q.next()) {
        if (row < 0) return RowChange::None;
        eraseRow(row);
        return RowChange::Removed;
    }
    if (q.columnCount() != columnCount()) return std::nullopt;
    const bool added = row < 0;
    if (added) {
        row = rows_;
        insertEmptyRow(row);
    }
    readInto(row, q, 0);
    return added ? RowChange::Added : RowChange::Replaced;
}

// An appended row that was never posted is erased. Otherwise each changed column gets its recorded
// original value back.
void Dataset::cancel(int row) {
    if (row != editRow_ || editRow_ < 0) return;
    if (inserted_) {
        editRow_ = -1;
        eraseRow(row);
    } else {
        for (int c = 0; c < columnCount(); ++c)
            if (changed_[c]) setStored(row, c, original_[c]);
        editRow_ = -1;
    }
    changed_.clear();
    original_.clear();
    inserted_ = false;
}

// An appended row that was never posted is only dropped locally. Otherwise the row is deleted by
// its key, and erased here only after that statement returns; a pending edit of the row is
// discarded.
void Dataset::remove(int row) {
    if (!editable()) throw databaseError(QStringLiteral("Cannot modify a read-only dataset"));
    if (row < 0 || row >= rows_) return;
    if (row == editRow_ && inserted_) {
        cancel(row);
        return;
    }
    if (row == editRow_) editRow_ = -1;
    db_->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :p1").arg(table_, db_->dialect().rowKey()),
              {rowIds_[row]});
    eraseRow(row);
}

// An unknown column is ignored rather than raising an error.
void Dataset::setDisplayFormat(const QString& column, const QString& picture) {
    const int c = columnIndex(column);
    if (c >= 0) cols_[c].picture = picture;
}

// Bool shows "√" or nothing. Integer uses the picture only when one is set. A Date is shown in the
// application's date format, or as the raw text when it does not parse.
QString Dataset::displayText(int row, int col) const {
    const Column& c = cols_[col];
    if (c.nulls[row]) return QString();
    switch (c.type) {
    case Type::Real:
        return formatNumber(c.reals[row], c.picture);
    case Type::Integer:
        return c.picture.isEmpty() ? QString::number(c.ints[row])
                                   : formatNumber(double(c.ints[row]), c.picture);
    case Type::Bool:
        return c.ints[row] ? QStringLiteral("√") : QString();
    case Type::Date: {
        const QString s = arena_.view(c.texts[row]).toString();
        const QDate d = dateFromStored(s);
        return d.isValid() ? appDateFormat().format(d) : s;
    }
    case Type::Text:
        return arena_.view(c.texts[row]).toString();
    default:
        return c.variants[row].toString();
    }
}

// Counts vector capacities rather than sizes, plus the arena's text bytes. It does not count
// unused chunk tails, QVariant payloads or column names.
std::size_t Dataset::memoryUsage() const {
    std::size_t n = rowIds_.capacity() * sizeof(qint64) + arena_.bytes();
    for (const Column& c : cols_) {
        n += c.nulls.capacity() + c.reals.capacity() * sizeof(double) + c.ints.capacity() * sizeof(qint64) +
             c.texts.capacity() * sizeof(TextRef) + c.variants.capacity() * sizeof(QVariant);
    }
    return n;
}

} // namespace gz
