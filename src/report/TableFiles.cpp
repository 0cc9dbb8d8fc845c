#include "report/TableFiles.h"

#include "core/data/Errors.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <xlsxwriter.h>

namespace gz::report {

namespace {

// Writes the tables into one worksheet, one below the other with an empty row between them, as
// the CSV shows them. Dates become spreadsheet dates, numbers numbers. Rows go to the file as they
// come (the library's constant-memory mode); a table longer than a worksheet continues on the next
// one, the last row of the full sheet saying where, the next sheet repeating the table's header.
class XlsxSink : public payroll::TableSink {
public:
    XlsxSink(const QString& path, const QString& sheetName, int sheetRows)
        : path_(path), sheetName_(sheetName.left(31)), sheetRows_(std::max(3, sheetRows)) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        book_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!book_) throw fileError(QStringLiteral("无法创建文件 %1").arg(QDir::toNativeSeparators(path)));
        bold_ = workbook_add_format(book_);
        format_set_bold(bold_);
        date_ = workbook_add_format(book_);
        format_set_num_format(date_, "yyyy-mm-dd");
        newSheet();
    }
    ~XlsxSink() override {
        if (book_) workbook_close(book_);
    }
    XlsxSink(const XlsxSink&) = delete;
    XlsxSink& operator=(const XlsxSink&) = delete;

    void begin(const QStringList& names, const std::vector<payroll::CellKind>& kinds) override {
        kinds_ = kinds;
        names_ = names;
        room(false);
        writeHeader();
    }

    void row(const std::vector<QVariant>& cells) override {
        room(true);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const QVariant& v = cells[c];
            if (!v.isValid() || v.isNull()) continue;
            const auto col = static_cast<lxw_col_t>(c);
            const payroll::CellKind kind = c < kinds_.size() ? kinds_[c] : payroll::CellKind::Text;
            if (kind == payroll::CellKind::Number &&
                (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)) {
                check(worksheet_write_number(sheet_, row_, col, v.toDouble(), nullptr));
                continue;
            }
            if (kind == payroll::CellKind::Date) {
                const QString s = v.toString();
                const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
                if (d.isValid() && s.size() == 10) {
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0.0};
                    check(worksheet_write_datetime(sheet_, row_, col, &dt, date_));
                    continue;
                }
            }
            check(worksheet_write_string(sheet_, row_, col, payroll::cellText(v).toUtf8().constData(),
                                         nullptr));
        }
        ++row_;
    }

    void gap() override {
        // A gap that would end a sheet is left out: the next sheet starts with the next table.
        if (row_ + 1 < lxw_row_t(sheetRows_)) ++row_;
    }

    int sheets() const { return sheets_; }

    void finish() {
        const lxw_error e = workbook_close(book_);
        book_ = nullptr;
        if (e != LXW_NO_ERROR)
            throw fileError(QStringLiteral("写文件 %1 失败: %2")
                                .arg(QDir::toNativeSeparators(path_), QString::fromUtf8(lxw_strerror(e))));
    }

private:
    QString nameOf(int sheet) const {
        if (sheet == 1) return sheetName_;
        const QString suffix = QStringLiteral(" (%1)").arg(sheet);
        return sheetName_.left(31 - suffix.size()) + suffix;
    }

    void newSheet() {
        ++sheets_;
        sheet_ = workbook_add_worksheet(book_, nameOf(sheets_).toUtf8().constData());
        if (!sheet_) throw fileError(QStringLiteral("写文件 %1 失败").arg(QDir::toNativeSeparators(path_)));
        row_ = 0;
    }

    void writeHeader() {
        for (int c = 0; c < names_.size(); ++c)
            check(worksheet_write_string(sheet_, row_, static_cast<lxw_col_t>(c),
                                         names_[c].toUtf8().constData(), bold_));
        ++row_;
    }

    // Before a row: on the last row of a full sheet, the note where the table goes on, then the next
    // sheet (with the table's header again when the row belongs to a table).
    void room(bool inTable) {
        if (row_ + 1 < lxw_row_t(sheetRows_)) return;
        const QString note = QStringLiteral("本表超过一个工作表的行数上限 (%1 行)，续见工作表「%2」")
                                 .arg(sheetRows_)
                                 .arg(nameOf(sheets_ + 1));
        check(worksheet_write_string(sheet_, row_, 0, note.toUtf8().constData(), bold_));
        newSheet();
        if (inTable) writeHeader();
    }

    void check(lxw_error e) {
        if (e != LXW_NO_ERROR)
            throw fileError(QStringLiteral("写文件 %1 失败 (第 %2 行): %3")
                                .arg(QDir::toNativeSeparators(path_))
                                .arg(row_ + 1)
                                .arg(QString::fromUtf8(lxw_strerror(e))));
    }

    QString path_;
    QString sheetName_;
    int sheetRows_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* date_ = nullptr;
    QStringList names_;
    std::vector<payroll::CellKind> kinds_;
    lxw_row_t row_ = 0;
    int sheets_ = 0;
};

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Writes `target` under a temporary name beside it and renames it over the target when complete,
// so a failed export leaves no broken file behind.
void writeReplacing(const QString& target, const std::function<void(const QString& part)>& write) {
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    try {
        write(part);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    QFile::remove(target);
    if (!QFile::rename(part, target)) throw fileError(QStringLiteral("无法写入文件 %1").arg(shown(target)));
}

} // namespace

void writeCsvFile(const QString& target, const TableWriter& write) {
    writeReplacing(target, [&](const QString& part) {
        QFile file(part);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw fileError(QStringLiteral("无法创建文件 %1").arg(shown(target)));
        QTextStream s(&file);
        s.setEncoding(QStringConverter::Utf8);
        payroll::CsvSink sink(s);
        write(sink);
        s.flush();
        if (s.status() != QTextStream::Ok)
            throw fileError(QStringLiteral("写文件 %1 失败").arg(shown(target)));
    });
}

int writeXlsxFile(const QString& target, const QString& sheet, const TableWriter& write, int sheetRows) {
    int sheets = 0;
    writeReplacing(target, [&](const QString& part) {
        XlsxSink sink(part, sheet, sheetRows);
        write(sink);
        sheets = sink.sheets();
        sink.finish();
    });
    return sheets;
}

} // namespace gz::report
