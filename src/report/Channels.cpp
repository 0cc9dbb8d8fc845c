/*
 * Implements the two data-source adapters and the channel registry that reports read through.
 * DatasetSource forwards every read to a Dataset: counts and name lookups report empty while the
 * dataset is closed, and cell reads are passed straight on. TableSource answers from rows of
 * QVariants held in memory and works out a column's kind from its values. Channels keys each
 * source by its lower-cased name, so binding and looking up ignore case. channels() hands out one
 * shared registry.
 */
#include "report/Channels.h"

#include "core/data/Dataset.h"

#include <QDate>
#include <QDateTime>

namespace gz::report {

DatasetSource::DatasetSource(const Dataset& ds) : ds_(&ds) {}
// ds is moved into keep_, so ds_ must be taken from keep_.get(); this only works because keep_ is
// declared before ds_ and is therefore initialised first.
DatasetSource::DatasetSource(std::shared_ptr<const Dataset> ds) : keep_(std::move(ds)), ds_(keep_.get()) {}

int DatasetSource::rowCount() const {
    // A closed dataset reads as having no rows, so loops over rowCount() do nothing.
    return ds_->isOpen() ? ds_->rowCount() : 0;
}
int DatasetSource::columnIndex(const QString& name) const {
    return ds_->isOpen() ? ds_->columnIndex(name) : -1;
}

int DatasetSource::columnCount() const {
    return ds_->isOpen() ? ds_->columnCount() : 0;
}

QString DatasetSource::columnName(int col) const {
    return ds_->isOpen() && col >= 0 && col < ds_->columnCount() ? ds_->columnName(col) : QString();
}
// Integer and Real both read as Number; any type not listed here reads as Text.
DataSource::Kind DatasetSource::kind(int col) const {
    switch (ds_->columnType(col)) {
    case Dataset::Type::Integer:
    case Dataset::Type::Real:
        return Kind::Number;
    case Dataset::Type::Date:
        return Kind::Date;
    case Dataset::Type::Bool:
        return Kind::Bool;
    case Dataset::Type::Blob:
        return Kind::Blob;
    default:
        return Kind::Text;
    }
}
bool DatasetSource::isNull(int row, int col) const {
    return ds_->isNull(row, col);
}
double DatasetSource::real(int row, int col) const {
    return ds_->real(row, col);
}
QString DatasetSource::text(int row, int col) const {
    return ds_->text(row, col);
}
QByteArray DatasetSource::blob(int row, int col) const {
    const QVariant v = ds_->value(row, col);
    // Byte arrays come back unchanged; any other value is turned into text and encoded as UTF-8.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}
// The dataset's cursor, which fields outside the repeating band's channel read.
int DatasetSource::currentRow() const {
    return ds_->current();
}

TableSource::TableSource(QStringList columns, std::vector<std::vector<QVariant>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

// A linear scan; if two columns differ only in case, the first one wins.
int TableSource::columnIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A row shorter than the column list reads as a null QVariant for its missing cells, through a
// static object. The row must lie in [0, rowCount()) and col must not be negative.
const QVariant& TableSource::at(int row, int col) const {
    static const QVariant none;
    const auto& r = rows_[static_cast<std::size_t>(row)];
    return col < static_cast<int>(r.size()) ? r[static_cast<std::size_t>(col)] : none;
}

// The first non-null value in the column decides its kind. For rows {null} and {3.5} that is
// Number; a column that is all null or missing reads as Text.
DataSource::Kind TableSource::kind(int col) const {
    for (const auto& r : rows_) {
        if (col >= static_cast<int>(r.size()) || r[static_cast<std::size_t>(col)].isNull()) continue;
        switch (r[static_cast<std::size_t>(col)].typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            return Kind::Number;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return Kind::Date;
        case QMetaType::Bool:
            return Kind::Bool;
        case QMetaType::QByteArray:
            return Kind::Blob;
        default:
            return Kind::Text;
        }
    }
    return Kind::Text;
}

bool TableSource::isNull(int row, int col) const {
    return at(row, col).isNull();
}
double TableSource::real(int row, int col) const {
    return at(row, col).toDouble();
}
// Dates become ISO text, date-times get seconds, and booleans become "1" or "0"; everything else
// uses QVariant's own text conversion.
QString TableSource::text(int row, int col) const {
    const QVariant& v = at(row, col);
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}
QByteArray TableSource::blob(int row, int col) const {
    const QVariant& v = at(row, col);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

// Rebinding a name replaces the earlier source. "RMDBDataSet1" and "rmdbdataset1" are the same
// channel.
void Channels::bind(const QString& channel, std::shared_ptr<const DataSource> source) {
    map_.insert(channel.toLower(), std::move(source));
}
void Channels::unbind(const QString& channel) {
    map_.remove(channel.toLower());
}
// The pointer stays valid only while the map, or another owner, still holds the source.
const DataSource* Channels::source(const QString& channel) const {
    auto it = map_.constFind(channel.toLower());
    return it == map_.constEnd() ? nullptr : it->get();
}
// An unbound channel yields an empty shared_ptr, the default QHash::value gives.
std::shared_ptr<const DataSource> Channels::shared(const QString& channel) const {
    return map_.value(channel.toLower());
}

// Function-local static: it is built on first call and the same instance is returned every time
// after.
Channels& channels() {
    static Channels c;
    return c;
}

} // namespace gz::report
