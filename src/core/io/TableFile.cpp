/*
 * Reads an import file into a TableFile: a header row, then the data rows, each with the line or
 * sheet row it came from. readTableFile chooses by suffix. An ".xlsx" file goes to readXlsx, which
 * reads the optional shared-string part and then the first worksheet, building each row sparsely
 * before passing it to addRecord. Any other file is decoded and split by parseCsv. Problems in the
 * file are thrown as errors, and readTableFile turns those of kind FileOpen into refusals; any
 * other kind passes through.
 */
#include "core/io/TableFile.h"

#include "core/data/Errors.h"
#include "core/io/ZipReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <map>

namespace gz {

namespace {

// What a worksheet may hold (the format's own limits), and how much sheet text we read at all.
constexpr int kMaxColumns = 16384; // XFD
constexpr int kMaxRows = 1048576;
constexpr quint32 kMaxSheetBytes = 32u * 1024 * 1024;

bool blankRow(const QStringList& r) {
    for (const QString& s : r)
        if (!s.trimmed().isEmpty()) return false;
    return true;
}

// The first record becomes the header with trimmed names, even when blank; later blank records are
// dropped, and each kept row's source line goes into `lines` at the same index. An empty list
// leaves the header empty, so an XLSX row with no filled cell never becomes the header.
void addRecord(TableFile& t, QStringList record, int line) {
    // A NUL character would be stored and cut every later use of the text short.
    for (const QString& f : record)
        if (f.contains(QChar(0)))
            throw fileError(QStringLiteral("第%1行含有空字符(NUL),不能导入！").arg(line));
    if (t.header.isEmpty()) {
        for (QString& h : record)
            h = h.trimmed();
        t.header = record;
        return;
    }
    if (blankRow(record)) return;
    t.rows.push_back(std::move(record));
    t.lines.push_back(line);
}

// The size is checked before reading so an oversized entry is refused without being inflated; when
// the size is unknown the read goes ahead. A missing optional entry yields an empty array.
QByteArray readZipEntry(const ZipReader& zip, const QString& path, const QString& name, bool required) {
    if (const auto size = zip.size(name); size && *size > kMaxSheetBytes)
        throw fileError(QStringLiteral("%1 的工作表太大(超过%2 MB),不能导入")
                            .arg(QDir::toNativeSeparators(path))
                            .arg(kMaxSheetBytes / (1024 * 1024)));
    std::optional<QByteArray> data = zip.read(name);
    if (!data) {
        if (required)
            throw fileError(
                QStringLiteral("%1 不是有效的 XLSX 文件(缺少 %2)").arg(QDir::toNativeSeparators(path), name));
        return {};
    }
    return *data;
}

Error cellBeyond(const QString& ref) {
    return fileError(QStringLiteral("单元格 %1 超出工作表范围(最多到 XFD 列)").arg(ref.left(20)));
}

Error rowBeyond(const QString& row) {
    return fileError(QStringLiteral("第%1行超出工作表范围(最多%2行)").arg(row.left(20)).arg(kMaxRows));
}

// "B12" → column index 1; a column beyond XFD is refused (it would otherwise count on into
// billions of empty cells).
int columnOf(const QString& ref) {
    // Example: "B12" gives B=2 and stops at '1', returning index 1; "XFD" gives 24*676+6*26+4 =
    // 16384, index 16383. A fourth letter, a letter outside A–Z, or no letter at all is refused.
    qint64 col = 0;
    int letters = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter()) break;
        const int v = ch.toUpper().unicode() - 'A' + 1;
        if (v < 1 || v > 26 || ++letters > 3) {
            col = kMaxColumns + 1;
            break;
        }
        col = col * 26 + v;
    }
    if (col < 1 || col > kMaxColumns) throw cellBeyond(ref);
    return int(col - 1);
}

int rowNumberOf(const QString& text) {
    bool ok = false;
    // Parsed as 64 bits so a huge row number is refused rather than wrapped; "0", "-3" and
    // non-digits are refused too.
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n < 1 || n > kMaxRows) throw rowBeyond(text);
    return int(n);
}

int rowOfReference(const QString& ref) {
    // The row is whatever follows the leading letters: "B12" gives 12.
    int i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    return rowNumberOf(ref.mid(i));
}

// Each si yields one string, its t runs joined, so rich text comes out as plain text; a cell of
// type "s" picks one by its position in this list.
QStringList sharedStrings(const QByteArray& xml) {
    QStringList out;
    // The part is optional: a workbook of numbers and inline strings has none.
    if (xml.isEmpty()) return out;
    QXmlStreamReader r(xml);
    QString current;
    bool inSi = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (inSi && r.name() == QLatin1String("t")) {
                current += r.readElementText();
            } else if (r.name() == QLatin1String("rPh")) {
                r.skipCurrentElement(); // phonetic hints are not part of the text
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
            out << current;
            inSi = false;
        }
    }
    if (r.hasError()) throw fileError(QStringLiteral("XLSX 共享字符串无法读取: %1").arg(r.errorString()));
    return out;
}

// A number as the sheet stores it, written back without a needless exponent or fraction.
QString numberText(const QString& raw) {
    // Example: a stored "3.0000000000000004" becomes "3" and "1E+2" becomes "100"; text that is
    // not a number is returned as it stands.
    bool ok = false;
    const double v = raw.toDouble(&ok);
    if (!ok) return raw;
    return QString::number(v, 'g', 15);
}

// UTF-8 (with or without its byte-order mark) when the bytes are valid UTF-8; otherwise GB18030,
// which Chinese spreadsheet programs write by default (and which contains GBK).
QString decodeText(const QByteArray& bytes) {
    // The byte-order mark is removed first so it is neither decoded as text nor counted against
    // UTF-8.
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(b);
        if (!utf8.hasError()) return text;
    }
    // A Qt build without GB18030 support gives an invalid decoder, and the file is then refused
    // with a request for UTF-8.
    QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    if (!gb.isValid()) throw fileError(QStringLiteral("文件不是 UTF-8 编码,请另存为 UTF-8 编码的 CSV 文件"));
    QString text = gb.decode(b);
    if (gb.hasError())
        throw fileError(
            QStringLiteral("文件既不是 UTF-8 也不是 GB18030(GBK)编码,请另存为 UTF-8 编码的 CSV 文件"));
    return text;
}

} // namespace

TableFile parseCsv(const QByteArray& bytes) {
    const QString data = decodeText(bytes);
    TableFile t;
    QStringList record;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    int line = 1;
    int recordLine = 1;
    const int n = data.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = data[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && data[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
            fieldStarted = false;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n') ++i;
            record << field;
            addRecord(t, record, recordLine);
            record.clear();
            field.clear();
            fieldStarted = false;
            ++line;
            recordLine = line;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted) throw fileError(QStringLiteral("第%1行: 引号没有结束").arg(recordLine));
    // A final record without a line break is still added; a trailing break leaves nothing here, so
    // no empty record follows it.
    if (fieldStarted || !record.isEmpty()) {
        record << field;
        addRecord(t, record, recordLine);
    }
    return t;
}

// Only the first worksheet is read. Cells and rows without an "r" reference follow on from the
// previous one.
TableFile readXlsx(const QString& path) {
    const ZipReader zip(path);
    const QStringList strings =
        sharedStrings(readZipEntry(zip, path, QStringLiteral("xl/sharedStrings.xml"), false));
    const QByteArray sheet = readZipEntry(zip, path, QStringLiteral("xl/worksheets/sheet1.xml"), true);

    TableFile t;
    QXmlStreamReader r(sheet);
    // The cells of the current row by column, as the sheet lists them: a row is kept sparse until
    // it is complete, and then only as wide as the header (one more column shows a row that has
    // more fields than names), so a far-away cell costs nothing.
    std::map<int, QString> cells;
    int rowNumber = 0;
    int nextCol = 0;
    // The row is cut after its last non-blank cell and capped at one past the header's width.
    // Example: with three header names, cells at columns 0 and 9000 give a four-field record whose
    // last three fields are empty.
    auto flush = [&] {
        if (rowNumber > 0) {
            int width = 0;
            for (const auto& [col, value] : cells)
                if (!value.trimmed().isEmpty()) width = col + 1;
            if (!t.header.isEmpty()) width = std::min(width, int(t.header.size()) + 1);
            QStringList record;
            record.reserve(width);
            for (int c = 0; c < width; ++c) {
                const auto it = cells.find(c);
                record << (it == cells.end() ? QString() : it->second);
            }
            addRecord(t, record, rowNumber);
        }
        cells.clear();
    };
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        if (r.name() == QLatin1String("row")) {
            flush();
            const QString rn = r.attributes().value(QLatin1String("r")).toString();
            // A row number above kMaxRows can only come from counting on from earlier rows, so it
            // is checked again here.
            rowNumber = rn.isEmpty() ? rowNumber + 1 : rowNumberOf(rn);
            if (rowNumber > kMaxRows) throw rowBeyond(QString::number(rowNumber));
            nextCol = 0;
        } else if (r.name() == QLatin1String("c")) {
            const QString ref = r.attributes().value(QLatin1String("r")).toString();
            const QString type = r.attributes().value(QLatin1String("t")).toString();
            const int col = ref.isEmpty() ? nextCol : columnOf(ref);
            // columnOf already refuses references beyond XFD, so only a cell counted on from the
            // last column reaches this.
            if (col >= kMaxColumns) throw cellBeyond(QStringLiteral("XFE%1").arg(rowNumber));
            // A cell that comes before any row element takes its row number from its own
            // reference.
            if (!ref.isEmpty() && rowNumber == 0) rowNumber = rowOfReference(ref);
            QString value;
            while (r.readNextStartElement()) {
                if (r.name() == QLatin1String("v")) {
                    value = r.readElementText();
                } else if (r.name() == QLatin1String("is")) {
                    QString inl;
                    while (r.readNextStartElement()) {
                        if (r.name() == QLatin1String("t"))
                            inl += r.readElementText();
                        else
                            r.skipCurrentElement();
                    }
                    value = inl;
                } else {
                    r.skipCurrentElement();
                }
            }
            // Cells of other types, such as booleans, errors and formula strings, keep the text
            // they were read with; a shared-string index out of range gives an empty value.
            if (type == QLatin1String("s")) {
                const int idx = value.toInt();
                value = idx >= 0 && idx < strings.size() ? strings[idx] : QString();
            } else if (type.isEmpty() || type == QLatin1String("n")) {
                value = numberText(value);
            }
            cells[col] = value;
            nextCol = col + 1;
        }
    }
    if (r.hasError()) throw fileError(QStringLiteral("XLSX 工作表无法读取: %1").arg(r.errorString()));
    flush();
    return t;
}

Outcome<TableFile> readTableFile(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return refuse(QStringLiteral("文件 %1 不存在！").arg(native));
    // An empty file is refused here, before either parser sees it.
    if (info.size() == 0) return refuse(QStringLiteral("文件 %1 是空的,没有可导入的内容！").arg(native));
    // Whatever is wrong with the file is the user's to put right: a refusal naming it, not an error.
    try {
        // The suffix alone decides: "xlsx" in any case is read as a workbook; every other file is
        // parsed as CSV text.
        if (info.suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0) return readXlsx(path);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return refuse(QStringLiteral("无法打开文件 %1").arg(native));
        return parseCsv(f.readAll());
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::FileOpen) throw;
        return refuse(e.message());
    }
}

} // namespace gz
