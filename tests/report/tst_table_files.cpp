// Tables written to spreadsheet files: a table longer than a worksheet goes on over further
// sheets, every row kept, each full sheet saying where the table continues (the sheet size is
// made small here instead of writing a million rows).

#include "common/Process.h"
#include "report/TableFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace gz;
using gz::test::run;

namespace {

// A table of `rows` numbered rows, an empty line, a totals table of one row.
report::TableWriter numbered(int rows) {
    return [rows](payroll::TableSink& sink) {
        using payroll::CellKind;
        sink.begin({QStringLiteral("no"), QStringLiteral("name")}, {CellKind::Number, CellKind::Text});
        for (int i = 1; i <= rows; ++i)
            sink.row({QVariant(qint64(i)), QVariant(QStringLiteral("行%1").arg(i))});
        sink.gap();
        sink.begin({QStringLiteral("total")}, {CellKind::Number});
        sink.row({QVariant(double(rows) * (rows + 1) / 2)});
    };
}

QStringList sheet(const QString& path, int n) {
    QStringList lines = run(QStringLiteral("xlsx2csv"), {QStringLiteral("-s"), QString::number(n), path})
                            .split(QStringLiteral("\n"));
    // xlsx2csv fills every row out to the sheet's widest one.
    for (QString& l : lines)
        while (l.endsWith(u','))
            l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestTableFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void xlsxPastASheetGoesOnOverFurtherSheets() {
        const QString path = dir_.filePath(QStringLiteral("long.xlsx"));
        // Five rows a sheet: a header, three rows and the note on each full sheet.
        QCOMPARE(report::writeXlsxFile(path, QStringLiteral("计件工资汇总表"), numbered(10), 5), 5);
        const QString note =
            QStringLiteral("本表超过一个工作表的行数上限 (5 行)，续见工作表「计件工资汇总表 (%1)」");
        QCOMPARE(sheet(path, 1), QStringList({"no,name", "1,行1", "2,行2", "3,行3", note.arg(2)}));
        QCOMPARE(sheet(path, 2), QStringList({"no,name", "4,行4", "5,行5", "6,行6", note.arg(3)}));
        QCOMPARE(sheet(path, 3), QStringList({"no,name", "7,行7", "8,行8", "9,行9", note.arg(4)}));
        // The gap and the totals table's header fit; its row goes on the next sheet with the header.
        QCOMPARE(sheet(path, 4), QStringList({"no,name", "10,行10", "", "total", note.arg(5)}));
        QCOMPARE(sheet(path, 5), QStringList({"total", "55"}));
        const QString names = run(QStringLiteral("python3"),
                                  {QStringLiteral("-c"),
                                   QStringLiteral("import sys, zipfile; "
                                                  "sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read("
                                                  "'xl/workbook.xml').decode())"),
                                   path});
        QVERIFY2(names.contains(QStringLiteral("name=\"计件工资汇总表 (5)\"")), qPrintable(names));
    }

    void xlsxThatFitsKeepsOneSheet() {
        const QString path = dir_.filePath(QStringLiteral("short.xlsx"));
        QCOMPARE(report::writeXlsxFile(path, QStringLiteral("工资表"), numbered(3)), 1);
        QCOMPARE(sheet(path, 1), QStringList({"no,name", "1,行1", "2,行2", "3,行3", "", "total", "6"}));
    }
};

QTEST_GUILESS_MAIN(TestTableFiles)
#include "tst_table_files.moc"
