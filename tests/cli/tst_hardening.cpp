// gzgl driven as a careless or hostile user would drive it: numbers that would poison the books,
// counters moved back into used numbers, dates before Christ, files that are damaged, too large or
// in another encoding, remarks that do not fit, a second year-end. Each must end in a clear
// refusal (or be read right), with the data file as it was.

#include "cli/CliRunner.h"
#include "common/ZipWriter.h"
#include "core/data/Errors.h"
#include "core/data/Numbering.h"
#include "core/wages/WagesFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QtTest>

using namespace gz;
using namespace gz::test;

namespace {

// Turns a UTF-8 literal, such as the Chinese texts below, into a QString.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Writes the bytes exactly as given, with no encoding or terminator added, so tests can hand gzgl
// GB18030 text, a NUL byte or an empty file; returns the path.
QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Wraps rows in the barest worksheet: no namespace and no dimension element.
QByteArray sheet(const QByteArray& rows) {
    return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
}

// A workbook whose first row is the header id,name,szbm (inline strings) and whose other rows are
// given as they stand; its shared strings part is empty.
QString workbook(const QString& dir, const QString& name, const QByteArray& rows) {
    const QByteArray header = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>id</t></is></c>"
                              "<c r=\"B1\" t=\"inlineStr\"><is><t>name</t></is></c>"
                              "<c r=\"C1\" t=\"inlineStr\"><is><t>szbm</t></is></c></row>";
    const QString path = QDir(dir).filePath(name);
    // The shared strings part is an empty sst, so every text in the sheet must be an inline
    // string.
    writeZip(path,
             {{s("xl/sharedStrings.xml"), "<sst/>"}, {s("xl/worksheets/sheet1.xml"), sheet(header + rows)}});
    return path;
}

QByteArray inlineRow(int r, const QString& id, const QString& name, const QString& dep,
                     const QByteArray& extra = {}) {
    // The one-argument arg fills every %1 with the row number, then the three-argument arg fills
    // %2 to %4; inlineRow(2, ...) thus gives cells A2, B2 and C2, with extra appended raw before
    // the row ends.
    return QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is><t>%2</t></is></c>"
                          "<c r=\"B%1\" t=\"inlineStr\"><is><t>%3</t></is></c>"
                          "<c r=\"C%1\" t=\"inlineStr\"><is><t>%4</t></is></c>")
               .arg(r)
               .arg(id, name, dep)
               .toUtf8() +
           extra + "</row>";
}

} // namespace

// Each test builds a Factory home with its own database, runs gzgl or its administrator commands
// against it, and checks both the refusal and that the stored data did not change.
class TestHardening : public QObject {
    Q_OBJECT
private slots:
    void drawnNumberNeverOverwritesADocument_data() {
        QTest::addColumn<QStringList>("moveBack"); // the administrator's command that moves the counter back
        QTest::newRow("give back") << QStringList{"number", "giveback", "jjgzlist"};
        QTest::newRow("reset to the month") << QStringList{"number", "reset", "2025-03-01"};
    }
    // Posts document 2503000001, moves the counter back, then makes a new document through gzgl:
    // it must get another number, and the posted document must remain the only one with its
    // number, still posted and with its single line.
    void drawnNumberNeverOverwritesADocument() {
        QFETCH(QStringList, moveBack);
        Factory f;
        const QString doc = f.document(documentKind(KindId::Piece), {{s("0007"), 10, 2.5}});
        {
            // The braces end the session before the administrator command and gzgl open the
            // database.
            DocumentSession posted = DocumentSession::open(f.db(), documentKind(KindId::Piece), doc, kToday);
            QCOMPARE(said(posted.post()), kDone);
        }
        QCOMPARE(doc, s("2503000001"));
        QCOMPARE(runAdmin(f.home.path(), moveBack).code, 0);
        const CliResult made =
            runGzgl(f.home.path(), {s("doc"), s("new"), s("jj"), s("--branch"), s("0001")});
        QCOMPARE(made.code, 0);
        QVERIFY(made.out.trimmed() != doc);
        QCOMPARE(f.count(s("SELECT count(*) FROM jjgzlist WHERE intno = :p1"), {doc}), 1);
        QCOMPARE(f.count(s("SELECT count(*) FROM jjgzlist WHERE intno = :p1 AND pass = 1"), {doc}), 1);
        QCOMPARE(f.count(s("SELECT count(*) FROM jjgzdetail WHERE mainintno = :p1"), {doc}), 1);
        // The schema itself keeps numbers unique.
        QVERIFY_THROWS_EXCEPTION(Error, f.db().exec(s("INSERT INTO jjgzlist (intno) VALUES (:p1)"), {doc}));
    }

    void datesBeforeChristRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("number reset") << QStringList{"number", "reset", "-2025-01-01"};
        QTest::newRow("doc new") << QStringList{"doc", "new", "jj", "--date", "-2025-01-01"};
        QTest::newRow("five-digit year") << QStringList{"number", "reset", "12025-01-01"};
    }
    // Negative and five-digit years must be refused with code 1 or 2, leaving the jjgzlist counter
    // text and the document table as they were.
    void datesBeforeChristRefused() {
        QFETCH(QStringList, args);
        Factory f;
        const QString counter = counterText(f.db(), s("jjgzlist"));
        const CliResult r = runAdmin(f.home.path(), args);
        QVERIFY2(r.code == 1 || r.code == 2, qPrintable(r.err));
        QCOMPARE(counterText(f.db(), s("jjgzlist")), counter);
        QCOMPARE(f.count(s("SELECT count(*) FROM jjgzlist")), 0);
    }

    // Each row sets options on one line of a new piece document and names the text the error must
    // contain.
    void numbersBeyondTheFormatsRefused_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("says");
        QTest::newRow("1.7e308") << QStringList{"--sl", "1.7e308"} << s("--sl");
        QTest::newRow("price of 11 digits") << QStringList{"--dj", "12345678901"} << s("--dj");
        QTest::newRow("quantity of 11 digits") << QStringList{"--sl", "-10000000000"} << s("--sl");
        // 9999999999 and 999 each fit their own formats, but their product 9,989,999,999,001 has
        // 13 integer digits, so the refusal names the amount column instead of an option.
        QTest::newRow("amount of 13 digits")
            << QStringList{"--sl", "9999999999", "--dj", "999"} << s("加工额");
        // 1e12 is 1,000,000,000,000, thirteen digits.
        QTest::newRow("overtime pay of 13 digits") << QStringList{"--overje", "1e12"} << s("--overje");
    }
    void numbersBeyondTheFormatsRefused() {
        QFETCH(QStringList, options);
        QFETCH(QString, says);
        Factory f;
        const QString doc =
            runGzgl(f.home.path(), {s("doc"), s("new"), s("jj"), s("--branch"), s("0001")}).out.trimmed();
        const CliResult r = runGzgl(
            f.home.path(), QStringList{s("doc"), s("line"), s("jj"), doc, s("--gh"), s("7")} + options);
        // Code 1 with the range message, and no line may have been written.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(says) && r.err.contains(s("超出范围")), qPrintable(r.err));
        QCOMPARE(f.count(s("SELECT count(*) FROM jjgzdetail")), 0);
    }

    void postThenReverseLeavesExactlyNothing() {
        Factory f;
        // 0.1 + 0.2 + 0.3 − 0.1 − 0.2 − 0.3 is not 0 in binary arithmetic.
        const QString doc = f.document(documentKind(KindId::Piece),
                                       {{s("0007"), 1, 0.1}, {s("0007"), 1, 0.2}, {s("0007"), 1, 0.3}});
        QCOMPARE(runGzgl(f.home.path(), {s("doc"), s("post"), s("jj"), doc}).code, 0);
        // QCOMPARE on doubles allows for rounding, but the SQL jge = 0 below is exact, so the
        // reversal must leave a true zero.
        QCOMPARE(f.gzb(s("jge")), 0.6);
        QCOMPARE(runGzgl(f.home.path(), {s("doc"), s("reverse"), s("jj"), doc}).code, 0);
        QCOMPARE(f.count(s("SELECT count(*) FROM gzb WHERE jge = 0")), 1);
    }

    void overtimeFromTheMultipleAsShown() {
        Factory f;
        // The time line editor shows 1.000; 30 × 1.000 × 10 ÷ 4 is 75.00, not 75.03.
        f.db().exec(s("UPDATE config SET djbl = 1.0004"));
        const QString doc =
            runGzgl(f.home.path(), {s("doc"), s("new"), s("js"), s("--branch"), s("0001")}).out.trimmed();
        const CliResult r =
            runGzgl(f.home.path(), {s("doc"), s("line"), s("js"), doc, s("--gh"), s("7"), s("--dj"), s("30"),
                                    s("--spelltime"), s("4"), s("--overtime"), s("10")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(f.db().scalar(s("SELECT overje FROM jsgzdetail")).toDouble(), 75.0);
    }

    void textTooLongForItsBox_data() {
        QTest::addColumn<QStringList>("args"); // "DOC" stands for a new document's number
        QTest::addColumn<QString>("says");
        QTest::newRow("header remark")
            << QStringList{"doc", "new", "jj", "--remark", QString(101, u'字')} << s("附加说明超过100个字符");
        QTest::newRow("line remark") << QStringList{"doc", "line",     "jj",
                                                    "DOC", "--remark", QString(21, u'字')}
                                     << s("备注超过20个字符");
    }
    void textTooLongForItsBox() {
        QFETCH(QStringList, args);
        QFETCH(QString, says);
        Factory f;
        const QString doc =
            runGzgl(f.home.path(), {s("doc"), s("new"), s("jj"), s("--branch"), s("0001")}).out.trimmed();
        // Fills in the number of the document just made, so the line remark row targets a real
        // document.
        args.replaceInStrings(s("DOC"), doc);
        // Counted after the new document exists, so a refused header remark must add no document,
        // and neither case may add a line.
        const int docs = f.count(s("SELECT count(*) FROM jjgzlist"));
        const CliResult r = runGzgl(f.home.path(), args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(says), qPrintable(r.err));
        QCOMPARE(f.count(s("SELECT count(*) FROM jjgzlist")), docs);
        QCOMPARE(f.count(s("SELECT count(*) FROM jjgzdetail")), 0);
    }

    void importRefusals_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes"); // CSV bytes, or the rows of a workbook (.xlsx)
        QTest::addColumn<QString>("says");
        // XFD is the last column a sheet may have, and row 2000000 lies beyond the 1048576 rows a
        // sheet allows.
        QTest::newRow("column beyond XFD")
            << "far.xlsx" << inlineRow(2, s("1"), s("甲"), s("一车间"), "<c r=\"ZZZZZZ2\"><v>1</v></c>")
            << s("ZZZZZZ2");
        QTest::newRow("row beyond the sheet")
            << "rows.xlsx" << inlineRow(2000000, s("1"), s("甲"), s("一车间")) << s("第2000000行");
        QTest::newRow("NUL in a field")
            << "nul.csv" << (s("id,name,szbm\n1,甲").toUtf8() + '\0' + s("乙,一车间\n").toUtf8())
            << s("第2行");
        QTest::newRow("birth year of five digits")
            << "birth.csv" << s("id,name,szbm,csny\n1,甲,一车间,99999-01-01\n").toUtf8()
            << s("第2行: 出生年月");
        QTest::newRow("money with its unit")
            << "money.csv" << s("id,name,szbm,basegz\n1,甲,一车间,100元\n").toUtf8() << s("第2行: 固定工资");
        QTest::newRow("wage of 13 digits")
            << "big.csv" << s("id,name,szbm,basegz\n1,甲,一车间,1.7e308\n").toUtf8()
            << s("固定工资的数值超出范围");
        // An empty CSV is refused as empty rather than read as a file without rows.
        QTest::newRow("empty file") << "empty.csv" << QByteArray() << s("是空的");
        QTest::newRow("not a workbook")
            << "bad.xlsx" << QByteArray("PK\x03\x04 this is not a zip archive") << s("不是有效的 XLSX");
    }
    void importRefusals() {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        Factory f;
        const int before = f.count(s("SELECT count(*) FROM employee"));
        QString path;
        // Rows beginning with <row are wrapped into a workbook; other bytes, bad.xlsx's broken zip
        // header included, are written to the file as they stand.
        if (file.endsWith(s(".xlsx")) && bytes.startsWith("<row"))
            path = workbook(f.home.path(), file, bytes);
        else
            path = writeFile(f.home.path(), file, bytes);
        const CliResult r = runGzgl(f.home.path(), {s("import"), s("employee"), path});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(says), qPrintable(r.err));
        // The employee count must match the one before the import, so no row of a refused file is
        // kept.
        QCOMPARE(f.count(s("SELECT count(*) FROM employee")), before);
    }

    void gbkCsvRead() {
        Factory f;
        const QString home = f.home.path();
        // As Chinese spreadsheet programs save CSV by default.
        QStringEncoder gbk("GB18030");
        // The import must recognise GB18030 bytes without being told; the imported id 21 is then
        // looked up as 0021.
        const QByteArray bytes = gbk.encode(s("id,name,szbm,csny\n21,张伟,一车间,1990-01-01\n"));
        const CliResult r = runGzgl(home, {s("import"), s("employee"), writeFile(home, s("gbk.csv"), bytes)});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(f.name(s("0021")), s("张伟"));
    }

    // Unlike workbook(), the archive here has no shared strings part at all, and the birth date is
    // a number cell rather than text.
    void workbookWithoutSharedStringsAndWithDateCells() {
        Factory f;
        const QString home = f.home.path();
        const QByteArray header = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>id</t></is></c>"
                                  "<c r=\"B1\" t=\"inlineStr\"><is><t>name</t></is></c>"
                                  "<c r=\"C1\" t=\"inlineStr\"><is><t>szbm</t></is></c>"
                                  "<c r=\"D1\" t=\"inlineStr\"><is><t>csny</t></is></c></row>";
        // A date cell is stored as its serial number (32874 is 1 January 1990).
        const QByteArray rows = inlineRow(2, s("22"), s("李娜"), s("一车间"), "<c r=\"D2\"><v>32874</v></c>");
        const QString path = QDir(home).filePath(s("plain.xlsx"));
        QVERIFY(writeZip(path, {{s("xl/worksheets/sheet1.xml"), sheet(header + rows)}}));
        const CliResult r = runGzgl(home, {s("import"), s("employee"), path});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(f.name(s("0022")), s("李娜"));
        QCOMPARE(f.db().scalar(s("SELECT csny FROM employee WHERE id = '0022'")).toString().left(10),
                 s("1990-01-01"));
    }

    // The same serial number in a CSV text field, under the hire date column, must also be read as
    // a date.
    void dateCellAsSerialNumber() {
        Factory f;
        const QString home = f.home.path();
        const QString path =
            writeFile(home, s("serial.csv"), s("id,name,szbm,rcrq\n23,王芳,一车间,32874\n").toUtf8());
        const CliResult r = runGzgl(home, {s("import"), s("employee"), path});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(f.db().scalar(s("SELECT rcrq FROM employee WHERE id = '0023'")).toString().left(10),
                 s("1990-01-01"));
    }

    void wideSparseSheetReadQuickly() {
        Factory f;
        const QString home = f.home.path();
        // A sheet whose range claims the whole width: every row has an empty cell out at XFD.
        QByteArray rows;
        // Rows 2 to 2001 give the 2000 employees the import must report; filling each row out to
        // column XFD, the 16384th, would mean 2000 × 16384 cells, which the 20-second limit is set
        // against.
        for (int i = 2; i <= 2001; ++i)
            rows += inlineRow(
                i, QString::number(100 + i), s("员工%1").arg(i), s("一车间"),
                QStringLiteral("<c r=\"XFD%1\" t=\"inlineStr\"><is><t></t></is></c>").arg(i).toUtf8());
        const QString path = workbook(home, s("wide.xlsx"), rows);
        QElapsedTimer t;
        t.start();
        const CliResult r = runGzgl(home, {s("import"), s("employee"), path});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.trimmed(), s("2000"));
        QVERIFY2(t.elapsed() < 20000, qPrintable(QString::number(t.elapsed())));
    }

    // A data file of zero bytes must be reported as empty, not as an SQL error about missing
    // tables, and must still be zero bytes afterwards, so nothing was written into it.
    void zeroByteDataFile() {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(s("works"));
        writeFile(dir.path(), s("works/shdb.mdb"), QByteArray());
        const CliResult r = runGzgl(dir.path(), {s("info")});
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(s("是空的")) && !r.err.contains(s("no such table")), qPrintable(r.err));
        QCOMPARE(QFileInfo(dir.filePath(s("works/shdb.mdb"))).size(), 0);
    }

    // A second year-end for the same date must fail with code 1, and the copy in LASTBAK must
    // still hold the document made before the first, so the closed year's backup was not
    // overwritten.
    void secondYearEndKeepsTheClosedYear() {
        Factory f;
        const QString doc = f.document(documentKind(KindId::Piece), {{s("0007"), 10, 2.5}});
        QCOMPARE(runAdmin(f.home.path(), {s("yearend"), s("--date"), s("2025-12-31")}).code, 0);
        const CliResult again = runAdmin(f.home.path(), {s("yearend"), s("--date"), s("2025-12-31")});
        QCOMPARE(again.code, 1);
        auto copy = Database::open(f.home.folder().path(s("LASTBAK/shdb.mdb")));
        QCOMPARE(copy->scalar(s("SELECT count(*) FROM jjgzlist WHERE intno = :p1"), {doc}).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestHardening)
#include "tst_hardening.moc"
