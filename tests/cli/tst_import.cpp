// gzgl import: all rows or none, the refused line named.

#include "cli/CliRunner.h"

#include "common/ZipWriter.h"
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace gz::test;

namespace {
// Test text holds Chinese, so literals are read as UTF-8 rather than Latin-1.
QString s(const char* text) {
    return QString::fromUtf8(text);
}
// Writes the text as UTF-8 into the temporary folder and returns the full path, so the path can go
// straight into a command's arguments.
QString writeFile(const QTemporaryDir& dir, const char* name, const QString& text) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    return path;
}
// Counts a table's rows through the administrator's sql command. Its CSV output has the header at
// index 0 and the count at index 1. value(1) gives an empty string, not a crash, when the query
// prints nothing.
QString count(const QString& home, const char* table) {
    const CliResult r =
        runAdmin(home, {s("sql"), s("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))});
    return r.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).value(1);
}
} // namespace

class TestCliImport : public QObject {
    Q_OBJECT
private slots:
    // Branch 0001 must exist first, because every employee row names its department by name in the
    // szbm column.
    void employeesAllOrNothing() {
        QTemporaryDir dir;
        CliResult r = runGzgl(
            dir.path(), {s("import"), s("branch"), writeFile(dir, "b.csv", s("id,name\n0001,一车间\n"))});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), s("1"));
        const QString bad =
            writeFile(dir, "bad.csv", s("id,name,szbm\n1,甲,一车间\n2,乙,二车间\n3,丙,一车间\n"));
        r = runGzgl(dir.path(), {s("import"), s("employee"), bad});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), s("第3行: 所在部门不存在！"));
        // Zero rows after the refusal shows that the valid row 甲 before the bad one was not kept
        // either.
        QCOMPARE(count(dir.path(), "employee"), s("0"));
        const QString good =
            writeFile(dir, "good.csv", s("id,name,szbm\n1,甲,一车间\n2,乙,一车间\n3,丙,一车间\n"));
        r = runGzgl(dir.path(), {s("import"), s("employee"), good});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), s("3"));
        QCOMPARE(count(dir.path(), "employee"), s("3"));
        // The same file again: the numbers are taken.
        r = runGzgl(dir.path(), {s("import"), s("employee"), good});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), s("第2行: 该工号已存在,不能保存该员工资料！"));
        QCOMPARE(count(dir.path(), "employee"), s("3"));
    }

    // A factory's whole staff list in one command, from a workbook.
    void wholeStaffListFromXlsx() {
        QTemporaryDir dir;
        QCOMPARE(runGzgl(dir.path(),
                         {s("import"), s("branch"), writeFile(dir, "b.csv", s("id,name\n0001,一车间\n"))})
                     .code,
                 0);
        // Header row: its cells point at shared strings 0 to 3, which are id, name, szbm and
        // basegz.
        QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                          "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c></row>";
        // Data rows start at row 2 because row 1 is the header. Each row has a numeric id, an
        // inline-string name, shared string 4 (一车间) as department, and a base wage of 1250.5.
        for (int i = 1; i <= 3000; ++i)
            rows +=
                QStringLiteral(
                    "<row r=\"%1\"><c r=\"A%1\"><v>%2</v></c><c r=\"B%1\" t=\"inlineStr\"><is><t>员工%2</t>"
                    "</is></c><c r=\"C%1\" t=\"s\"><v>4</v></c><c r=\"D%1\"><v>1250.5</v></c></row>")
                    .arg(i + 1)
                    .arg(i)
                    .toUtf8();
        const QString path = dir.filePath(s("staff.xlsx"));
        // The workbook holds only the shared strings and the first sheet, which is all the import
        // is expected to read.
        QVERIFY(gz::test::writeZip(
            path,
            {{s("xl/sharedStrings.xml"),
              QByteArray("<sst><si><t>id</t></si><si><t>name</t></si><si><t>szbm</t></si>"
                         "<si><t>basegz</t></si><si><t>") +
                  s("一车间").toUtf8() + "</t></si></sst>"},
             {s("xl/worksheets/sheet1.xml"), "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"}}));
        const CliResult r = runGzgl(dir.path(), {s("import"), s("employee"), path});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.trimmed(), s("3000"));
        QCOMPARE(count(dir.path(), "employee"), s("3000"));
        // The numeric cell 3000 must come back as id text '3000', with the internal number
        // zero-padded to six digits (003000).
        const CliResult one =
            runAdmin(dir.path(), {s("sql"), s("SELECT intno, name, basegz FROM employee WHERE id = '3000'")});
        QCOMPARE(one.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).value(1),
                 s("003000,员工3000,1250.5"));
    }

    // Exit 2 is bad usage: a table the import does not accept (gzb) or no file argument. A file
    // that is not there is exit 1, with a message saying it does not exist.
    void badUsageAndMissingFile() {
        QTemporaryDir dir;
        QCOMPARE(runGzgl(dir.path(), {s("import"), s("gzb"), s("x.csv")}).code, 2);
        QCOMPARE(runGzgl(dir.path(), {s("import"), s("employee")}).code, 2);
        const CliResult missing =
            runGzgl(dir.path(), {s("import"), s("employee"), dir.filePath(s("missing.csv"))});
        QCOMPARE(missing.code, 1);
        QVERIFY2(missing.err.contains(s("不存在")), qPrintable(missing.err));
    }
};

QTEST_GUILESS_MAIN(TestCliImport)
#include "tst_import.moc"
