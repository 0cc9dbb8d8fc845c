#pragma once
// Reads a table from a file: CSV (RFC 4180, UTF-8, first record the header) or the first sheet of
// an XLSX workbook (first row the header).

#include "core/Outcome.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace gz {

struct TableFile {
    QStringList header;
    std::vector<QStringList> rows;
    std::vector<int> lines; // the file's line (CSV) or row (XLSX) number of each data row
};

// By the file's suffix (.xlsx, otherwise CSV). A file that is missing, empty, damaged, of an
// unknown encoding, holds a NUL character or cells beyond the sheet's limits is refused with a
// message naming the file, row or cell.
Outcome<TableFile> readTableFile(const QString& path);
// These two raise the file error for what readTableFile refuses. CSV text is UTF-8 (with or
// without its byte-order mark) or else GB18030 (GBK).
TableFile parseCsv(const QByteArray& data);
TableFile readXlsx(const QString& path);

} // namespace gz
