// gzgl print: the employee list to every format, and what it says when it cannot print.

#include "CliRunner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace gz::test;

// All slots share one temporary home: initTestCase runs init once and inserts three employees and
// the company name, which the later slots print and count.
class TstPrint : public QObject {
    Q_OBJECT
    QTemporaryDir home_;

    // Output files are written inside the temporary home, so they go away with it.
    QString out(const QString& name) const { return QDir(home_.path()).filePath(name); }

private slots:
    void initTestCase() {
        // init has to succeed first; every later print needs the templates and the tables it
        // makes.
        QCOMPARE(runGzgl(home_.path(), {QStringLiteral("init")}).code, 0);
        // init installs the factory templates in both folders.
        QVERIFY(QFile::exists(QDir(home_.path()).filePath(QStringLiteral("report/employee.rmf"))));
        QVERIFY(QFile::exists(QDir(home_.path()).filePath(QStringLiteral("report0/gzb.rmf"))));
        // The employees are inserted out of number order, 000002 first, so the PDF test can see
        // the list sorted. The third name holds a quote and a double dash, and the third row alone
        // has 1 in its last column.
        const QStringList rows[] = {{QStringLiteral("000002"), QStringLiteral("0002"), QStringLiteral("王五"),
                                     QStringLiteral("包装车间"), QStringLiteral("0")},
                                    {QStringLiteral("000001"), QStringLiteral("0001"), QStringLiteral("张三"),
                                     QStringLiteral("缝纫车间"), QStringLiteral("0")},
                                    {QStringLiteral("000003"), QStringLiteral("0003"),
                                     QStringLiteral("李四'--"), QStringLiteral("缝纫车间"),
                                     QStringLiteral("1")}};
        for (const QStringList& r : rows) {
            // Each value goes in as a named parameter through --param name=value, so the quote in
            // the third name is stored as data.
            const CliResult res = runAdmin(
                home_.path(),
                {QStringLiteral("sql"),
                 QStringLiteral(
                     "INSERT INTO employee (intno, id, name, szbm, lcbj) VALUES (:a, :b, :c, :d, :e)"),
                 QStringLiteral("--param"), QStringLiteral("a=") + r[0], QStringLiteral("--param"),
                 QStringLiteral("b=") + r[1], QStringLiteral("--param"), QStringLiteral("c=") + r[2],
                 QStringLiteral("--param"), QStringLiteral("d=") + r[3], QStringLiteral("--param"),
                 QStringLiteral("e=") + r[4]});
            QVERIFY2(res.code == 0, qPrintable(res.err));
        }
        // Sets the company name that employeeListToPdf looks for in the page text.
        runAdmin(home_.path(), {QStringLiteral("sql"), QStringLiteral("UPDATE company SET name = :n"),
                                QStringLiteral("--param"), QStringLiteral("n=星光玩具厂")});
    }

    void employeeListToPdf() {
        // The template is named by its file; on success gzgl prints the path it wrote, in native
        // separators.
        const CliResult r = runGzgl(home_.path(), {QStringLiteral("print"), QStringLiteral("employee.rmf"),
                                                   QStringLiteral("--out"), out(QStringLiteral("e.pdf"))});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.trimmed(), QDir::toNativeSeparators(out(QStringLiteral("e.pdf"))));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {out(QStringLiteral("e.pdf")), QStringLiteral("-")});
        p.waitForFinished();
        // pdftotext writes the text to stdout; blanks are removed because the templates space some
        // captions out.
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(u' ');
        QVERIFY2(text.contains(QStringLiteral("星光玩具厂")), qPrintable(text));
        // The count of all three employees in the footer.
        QVERIFY(text.contains(QStringLiteral("共3人")));
        // Ordered by number.
        QVERIFY(text.indexOf(QStringLiteral("张三")) < text.indexOf(QStringLiteral("王五")));
    }

    void filtersAreBoundNotSpliced() {
        // The template is named without its extension. The department filter and a single quote as
        // the search text both go in as bound values; the quote would break a statement built by
        // splicing.
        const CliResult r = runGzgl(home_.path(), {QStringLiteral("print"), QStringLiteral("employee"),
                                                   QStringLiteral("--dept"), QStringLiteral("缝纫车间"),
                                                   QStringLiteral("--find"), QStringLiteral("'"),
                                                   QStringLiteral("--out"), out(QStringLiteral("f.html"))});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QFile f(out(QStringLiteral("f.html")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        QVERIFY(html.contains(QStringLiteral("李四&#x27;; DROP TABLE employee;--")) ||
                html.contains(QStringLiteral("李四'--")));
        // The other employee of that department has no quote in the name, so --find drops that
        // row, leaving one.
        QVERIFY(!html.contains(QStringLiteral("张三")));
        QVERIFY(html.contains(QStringLiteral("共 1 人")));
    }

    // The format follows from the extension of --out.
    void otherFormats_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("xlsx") << "e.xlsx";
        QTest::newRow("png") << "e.png";
        QTest::newRow("bmp") << "e.bmp";
        QTest::newRow("prepared report") << "e.rmp";
    }
    void otherFormats() {
        QFETCH(QString, name);
        const CliResult r = runGzgl(home_.path(), {QStringLiteral("print"), QStringLiteral("employee"),
                                                   QStringLiteral("--out"), out(name)});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Only the size is checked: a file over 1000 bytes counts as written.
        QVERIFY(QFileInfo(out(name)).size() > 1000);
    }

    void storedPieceRateDocument() {
        // Binds the parameters as p1, p2, … in order. A failed QVERIFY here returns from the
        // lambda, not from the test slot.
        auto sql = [&](const QString& stmt, const QStringList& params) {
            QStringList args{QStringLiteral("sql"), stmt};
            for (int i = 0; i < params.size(); ++i)
                args << QStringLiteral("--param") << QStringLiteral("p%1=%2").arg(i + 1).arg(params[i]);
            const CliResult r = runAdmin(home_.path(), args);
            QVERIFY2(r.code == 0, qPrintable(r.err));
        };
        // The master row of one piece-rate document, with pass 1 and cancel 0.
        sql(QStringLiteral("INSERT INTO jjgzlist (intno, billdate, branchid, branchname, pass, cancel) "
                           "VALUES (:p1, :p2, '02', :p3, 1, 0)"),
            {QStringLiteral("2503000007"), QStringLiteral("2025-03-15"), QStringLiteral("缝纫车间")});
        // Three detail lines at price 0.5 with quantities 100, 200, 300 and amounts 50, 100, 150;
        // 300.00 is both the third quantity and the sum of the amounts. The arg gives ten-digit
        // numbers such as 0000000001.
        for (int i = 1; i <= 3; ++i)
            sql(QStringLiteral(
                    "INSERT INTO jjgzdetail (intno, mainintno, gh, xm, prowork, dj, sl, jge, etdate, pass) "
                    "VALUES (:p1, '2503000007', '0001', :p2, :p3, 0.5, :p4, :p5, '2025-03-15', 1)"),
                {QStringLiteral("000000000%1").arg(i), QStringLiteral("张三"),
                 QStringLiteral("工序%1").arg(i), QString::number(100 * i), QString::number(50 * i)});
        // --doc picks the document by its number.
        const CliResult r = runGzgl(home_.path(), {QStringLiteral("print"), QStringLiteral("jjgzdetail"),
                                                   QStringLiteral("--doc"), QStringLiteral("2503000007"),
                                                   QStringLiteral("--out"), out(QStringLiteral("d.pdf"))});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {out(QStringLiteral("d.pdf")), QStringLiteral("-")});
        p.waitForFinished();
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(u' ');
        for (const QString& s :
             {QStringLiteral("计件工资单"), QStringLiteral("单号:2503000007"), QStringLiteral("工序3"),
              QStringLiteral("300.00"), QStringLiteral("已过帐"), QStringLiteral("共3行")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" not in ") + text));
        // A document number that does not exist is a usage error, and the message names the
        // number.
        const CliResult missing =
            runGzgl(home_.path(),
                    {QStringLiteral("print"), QStringLiteral("jjgzdetail"), QStringLiteral("--doc"),
                     QStringLiteral("9999999999"), QStringLiteral("--out"), out(QStringLiteral("n.pdf"))});
        QCOMPARE(missing.code, 2);
        QVERIFY(missing.err.contains(QStringLiteral("9999999999")));
    }

    // Each refusal is a usage error with code 2, and its message names what to use instead: the
    // --out option, the accepted extensions, the desktop program for a preview, or a template that
    // is bound.
    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("no output") << QStringList{QStringLiteral("print"), QStringLiteral("employee")} << 2
                                   << "--out";
        QTest::newRow("unknown format") << QStringList{QStringLiteral("print"), QStringLiteral("employee"),
                                                       QStringLiteral("--out"), QStringLiteral("x.doc")}
                                        << 2 << ".pdf";
        QTest::newRow("preview is the desktop program's")
            << QStringList{QStringLiteral("print"), QStringLiteral("employee"), QStringLiteral("--preview")}
            << 2 << "pkvgzgl --preview";
        QTest::newRow("template without binding")
            << QStringList{QStringLiteral("print"), QStringLiteral("nosuch.rmf"), QStringLiteral("--out"),
                           QStringLiteral("x.pdf")}
            << 2 << "employee.rmf";
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, mentions);
        const CliResult r = runGzgl(home_.path(), args);
        QCOMPARE(r.code, code);
        // The message is checked on stderr.
        QVERIFY2(r.err.contains(mentions), qPrintable(r.err));
    }

    // Renames the installed template so the print finds none: exit 3, a message naming the file,
    // and no output file. Then a template bound to a field the data set lacks gives exit 3 again,
    // naming that field.
    void missingOrBrokenTemplateIsAnError() {
        const QString tpl = QDir(home_.path()).filePath(QStringLiteral("report/employee.rmf"));
        QVERIFY(QFile::rename(tpl, tpl + QStringLiteral(".bak")));
        CliResult r = runGzgl(home_.path(), {QStringLiteral("print"), QStringLiteral("employee"),
                                             QStringLiteral("--out"), out(QStringLiteral("m.pdf"))});
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(QStringLiteral("employee.rmf")) && r.err.contains(QStringLiteral("不存在")),
                 qPrintable(r.err));
        QVERIFY(!QFile::exists(out(QStringLiteral("m.pdf"))));
        QFile broken(tpl);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // A master-data band on RMDBDataSet1 that shows the field nosuch.
        broken.write("<report>\n<band type=\"masterData\" "
                     "channel=\"RMDBDataSet1\">\n<text>[RMDBDataSet1.nosuch]</text>\n</band>\n</report>\n");
        broken.close();
        r = runGzgl(home_.path(), {QStringLiteral("print"), QStringLiteral("employee"),
                                   QStringLiteral("--out"), out(QStringLiteral("m.pdf"))});
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(QStringLiteral("nosuch")), qPrintable(r.err));
        // The broken file is removed first because QFile::rename does not overwrite an existing
        // file; then the saved template goes back for any later run.
        QFile::remove(tpl);
        QVERIFY(QFile::rename(tpl + QStringLiteral(".bak"), tpl));
    }
};

// A main without a GUI application; gzgl runs as a child process.
QTEST_GUILESS_MAIN(TstPrint)
#include "tst_print.moc"
