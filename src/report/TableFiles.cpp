#include "report/TableFiles.h"

#include "core/data/Errors.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <xlsxwriter.h>

namespace gz::report {

namespace {

// Writes the tables into one worksheet, one below the other with an empty row between them, as
// the CSV shows them. Dates become spreadsheet dates, numbers numbers.
class XlsxSink : public payroll::TableSink {
public:
    XlsxSink(const QString& path, const QString& sheetName) : path_(path) {
        book_ = workbook_new(QFile::encodeName(path).constData());
        if (!book_) throw fileError(QStringLiteral("无法创建文件 %1").arg(QDir::toNativeSeparators(path)));
        sheet_ = workbook_add_worksheet(book_, sheetName.left(31).toUtf8().constData());
        bold_ = workbook_add_format(book_);
        format_set_bold(bold_);
        date_ = workbook_add_format(book_);
        format_set_num_format(date_, "yyyy-mm-dd");
    }
    ~XlsxSink() override {
        if (book_) workbook_close(book_);
    }
    XlsxSink(const XlsxSink&) = delete;
    XlsxSink& operator=(const XlsxSink&) = delete;

    void begin(const QStringList& names, const std::vector<payroll::CellKind>& kinds) override {
        kinds_ = kinds;
        for (int c = 0; c < names.size(); ++c)
            check(worksheet_write_string(sheet_, row_, static_cast<lxw_col_t>(c),
                                         names[c].toUtf8().constData(), bold_));
        ++row_;
    }

    void row(const std::vector<QVariant>& cells) override {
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

    void gap() override { ++row_; }

    void finish() {
        const lxw_error e = workbook_close(book_);
        book_ = nullptr;
        if (e != LXW_NO_ERROR)
            throw fileError(QStringLiteral("写文件 %1 失败: %2")
                                .arg(QDir::toNativeSeparators(path_), QString::fromUtf8(lxw_strerror(e))));
    }

private:
    void check(lxw_error e) {
        // A worksheet holds 1,048,576 rows; a larger table cannot be written whole.
        if (e != LXW_NO_ERROR)
            throw fileError(QStringLiteral("写文件 %1 失败 (第 %2 行): %3")
                                .arg(QDir::toNativeSeparators(path_))
                                .arg(row_ + 1)
                                .arg(QString::fromUtf8(lxw_strerror(e))));
    }

    QString path_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* date_ = nullptr;
    std::vector<payroll::CellKind> kinds_;
    lxw_row_t row_ = 0;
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

void writeXlsxFile(const QString& target, const QString& sheet, const TableWriter& write) {
    writeReplacing(target, [&](const QString& part) {
        XlsxSink sink(part, sheet);
        write(sink);
        sink.finish();
    });
}

} // namespace gz::report
