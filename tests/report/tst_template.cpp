// Template files: reading and writing, what is kept from newer versions, the errors of broken
// files, the factory copies and their restore.

#include "common/TempHome.h"
#include "core/data/Errors.h"
#include "report/Factory.h"
#include "report/Template.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using namespace gz;
using namespace gz::report;

namespace {
// Pairs the temporary home's report folder with its factory report folder, the two folders that
// install and restore work on.
TemplateFolders folders(const test::TempHome& home) {
    return {home.folder().reportDir(), home.folder().factoryReportDir()};
}
} // namespace

namespace {

// Mixes attributes and elements the reader models with ones it does not: author, duplex, stretch,
// shadow, eclevel, the styles block and the chart. &amp; reads back as a plain &.
const char* const kNewer = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="3" title="样表" font="WenQuanYi Micro Hei" author="newer program">
 <page paper="A5" orientation="landscape" left="5" top="6" right="7" bottom="8" duplex="long"/>
 <styles><style name="h1" size="14"/></styles>
 <band type="title" height="12" stretch="1">
  <text x="1" y="2" w="50" h="6" size="12" bold="1" align="center" shadow="2">[RMDBDataSet3.name]&amp;工资</text>
  <field x="60" y="0" w="20" h="6" expr="RMDBDataSet2.yfgz" format="0.00" align="right"/>
  <line x1="0" y1="11" x2="80" y2="11" style="dot" lineWidth="0.3"/>
  <barcode x="0" y="0" w="20" h="10" type="qr" expr="RMDBDataSet1.gh" eclevel="H"/>
  <chart kind="pie" x="0"><series field="jge"/></chart>
 </band>
</report>
)";

// A failed open is recorded as a test failure, but QVERIFY returns only from this helper, so the
// calling test goes on.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as an empty array, so comparisons against expected content
// fail instead of throwing.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstTemplate : public QObject {
    Q_OBJECT
private slots:
    // A5 landscape puts the long side across: width 210, height 148. The field's expr becomes
    // bracketed text with its format kept. The band has five children but only four objects, so
    // the chart is not read as an object.
    void readsWhatItKnows() {
        const Template t = parseTemplate(kNewer, QStringLiteral("x.rmf"));
        QCOMPARE(t.version, 3);
        QCOMPARE(t.title, QStringLiteral("样表"));
        QCOMPARE(t.page.paper, QStringLiteral("A5"));
        QVERIFY(t.page.landscape);
        QCOMPARE(t.page.pageWidth(), 210.0);
        QCOMPARE(t.page.pageHeight(), 148.0);
        QCOMPARE(t.page.bottom, 8.0);
        QCOMPARE(t.bands.size(), std::size_t(1));
        const Band& b = t.bands[0];
        QCOMPARE(b.kind, BandKind::Title);
        QCOMPARE(b.objects.size(), std::size_t(4));
        QCOMPARE(b.objects[0].text, QStringLiteral("[RMDBDataSet3.name]&工资"));
        QCOMPARE(b.objects[0].align, HAlign::Center);
        QCOMPARE(b.objects[1].text, QStringLiteral("[RMDBDataSet2.yfgz]"));
        QCOMPARE(b.objects[1].format, QStringLiteral("0.00"));
        QCOMPARE(b.objects[2].kind, ObjectKind::Line);
        QCOMPARE(b.objects[2].lineStyle, LineStyle::Dot);
        QCOMPARE(b.objects[2].x2, 80.0);
        QCOMPARE(b.objects[3].barcode, BarcodeType::Qr);
    }

    void keepsUnknownAttributesAndElementsOnSave() {
        const Template t = parseTemplate(kNewer, QStringLiteral("x.rmf"));
        // Every unknown attribute and element from kNewer must appear verbatim in the written
        // output.
        const QByteArray saved = writeTemplate(t);
        for (const char* kept :
             {"author=\"newer program\"", "duplex=\"long\"", "stretch=\"1\"", "shadow=\"2\"", "eclevel=\"H\"",
              "<style name=\"h1\" size=\"14\"/>", "<series field=\"jge\"/>", "version=\"3\""})
            QVERIFY2(saved.contains(kept), kept);
        // And a second round changes nothing.
        const Template again = parseTemplate(saved, QStringLiteral("y.rmf"));
        // Writing a template that was parsed from written output gives the same bytes, so saving
        // repeatedly does not drift.
        QCOMPARE(writeTemplate(again), saved);
        QCOMPARE(again.bands[0].objects[0].text, t.bands[0].objects[0].text);
    }

    void missingFileIsReportedNotAnError() {
        QTemporaryDir dir;
        // A missing file is not an error: loadTemplate returns existed false and an empty report.
        const LoadedTemplate lt = loadTemplate(dir.filePath(QStringLiteral("gzb.rmf")));
        QVERIFY(!lt.existed);
        QVERIFY(lt.report.bands.empty());
    }

    void brokenFiles_data() {
        // Each row gives the file's bytes, the line number the message must cite and a word it
        // must mention. An empty QString is contained in any message, so those rows check only the
        // file name and the line.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("not XML") << QByteArray("<report>\n<band type=\"title\"\n") << 3 << QString();
        QTest::newRow("wrong root") << QByteArray("<?xml version=\"1.0\"?>\n<rpt/>") << 2
                                    << QStringLiteral("report");
        QTest::newRow("unknown band")
            << QByteArray("<report>\n <page/>\n <band type=\"footnote\"/>\n</report>") << 3
            << QStringLiteral("footnote");
        QTest::newRow("number that is not one")
            << QByteArray("<report>\n<band type=\"title\" height=\"abc\"/>\n</report>") << 2
            << QStringLiteral("abc");
        QTest::newRow("negative size")
            << QByteArray("<report>\n<band type=\"title\">\n<text w=\"-3\"/>\n</band>\n</report>") << 3
            << QString();
        QTest::newRow("bad colour")
            << QByteArray("<report>\n<band type=\"title\">\n<rect color=\"nocolour\"/>\n</band></report>")
            << 3 << QStringLiteral("nocolour");
        QTest::newRow("empty file") << QByteArray() << 1 << QString();
    }
    void brokenFiles() {
        QFETCH(QByteArray, xml);
        QFETCH(int, line);
        QFETCH(QString, mentions);
        QTemporaryDir dir;
        // A non-ASCII file name checks that the message carries the name intact.
        const QString path = dir.filePath(QStringLiteral("坏的.rmf"));
        write(path, xml);
        try {
            loadTemplate(path);
            QFAIL("no error raised");
        } catch (const Error& e) {
            // Broken content is a Conversion error. The message names the file and the line as 第 N
            // 行.
            QCOMPARE(e.kind(), ErrorKind::Conversion);
            QVERIFY2(e.message().contains(QStringLiteral("坏的.rmf")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("第 %1 行").arg(line)), qPrintable(e.message()));
            QVERIFY2(e.message().contains(mentions), qPrintable(e.message()));
        }
    }

    void unreadableFileIsAFileError() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gzb.rmf"));
        // A folder at the file's path makes opening fail. That is a FileOpen error, which keeps
        // read failures apart from broken content.
        QVERIFY(QDir().mkpath(path)); // a folder where the file should be
        try {
            loadTemplate(path);
            QFAIL("no error raised");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), ErrorKind::FileOpen);
            QVERIFY(e.message().contains(QStringLiteral("gzb.rmf")));
        }
    }

    void saveReplacesWholeFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.rmf"));
        // The 5000 bytes of filler are far longer than the new template. Reading the new title
        // back shows no old bytes were left trailing after it.
        write(path, QByteArray(5000, 'x'));
        Template t;
        t.title = QStringLiteral("新");
        saveTemplate(t, path);
        QCOMPARE(loadTemplate(path).report.title, QStringLiteral("新"));
        // Exactly one file in the folder shows that no temporary or backup file stays behind after
        // saving.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("t.rmf")});
    }

    void installWritesFactoryCopiesAndKeepsWorkingOnes() {
        test::TempHome home;
        const TemplateFolders f = folders(home);
        // A designed working gzb.rmf exists before installing. It must survive, and it must be
        // absent from the list of files written.
        write(templatePath(f, QStringLiteral("gzb.rmf")), "<report title=\"designed\"/>");
        const QStringList written = installFactoryTemplates(f, {});
        // Each factory copy equals the built-in bytes, and each working template exists.
        // parseTemplate throws on a template it cannot read, which would fail the test.
        for (const QString& name : factoryTemplateNames()) {
            QCOMPARE(read(QDir(f.factory).filePath(name)), factoryTemplate(name));
            QVERIFY(QFile::exists(templatePath(f, name)));
            // Every shipped template is one the engine reads.
            parseTemplate(factoryTemplate(name), name);
        }
        QCOMPARE(factoryTemplateNames().size(), 12);
        QVERIFY(factoryTemplateNames().contains(QStringLiteral("gzbmx.rmf")));
        QCOMPARE(read(templatePath(f, QStringLiteral("gzb.rmf"))),
                 QByteArray("<report title=\"designed\"/>"));
        QVERIFY(!written.contains(templatePath(f, QStringLiteral("gzb.rmf"))));
    }

    void installAgainRewritesOnlyChangedFactoryCopies() {
        test::TempHome home;
        const TemplateFolders f = folders(home);
        installFactoryTemplates(f, {});
        const QString damaged = QDir(f.factory).filePath(QStringLiteral("gzbt.rmf"));
        // After the factory gzbt.rmf is damaged, a second install must rewrite only that file, so
        // the returned list holds just its path.
        write(damaged, "broken");
        const QStringList again = installFactoryTemplates(f, {});
        QCOMPARE(again, QStringList{damaged});
        QCOMPARE(read(damaged), factoryTemplate(QStringLiteral("gzbt.rmf")));
    }

    // An installed program starts a new folder from the templates its package ships (which a
    // site may have adapted), not from the copies built into it; what the package lacks still
    // comes from the built-in copies.
    void installTakesThePackagesTemplates_data() {
        // shipsWorking and shipsFactory say whether the shared folder holds report/gzb.rmf and
        // report0/gzb.rmf respectively.
        QTest::addColumn<bool>("shipsWorking");
        QTest::addColumn<bool>("shipsFactory");
        QTest::newRow("both") << true << true;
        QTest::newRow("factory copies only") << false << true;
        QTest::newRow("nothing shipped") << false << false;
    }
    void installTakesThePackagesTemplates() {
        QFETCH(bool, shipsWorking);
        QFETCH(bool, shipsFactory);
        QTemporaryDir shared;
        QVERIFY(QDir(shared.path()).mkpath(QStringLiteral("report")));
        QVERIFY(QDir(shared.path()).mkpath(QStringLiteral("report0")));
        const QByteArray working("<report title=\"plant's own\"/>"), factory("<report title=\"shipped\"/>");
        if (shipsWorking) write(shared.filePath(QStringLiteral("report/gzb.rmf")), working);
        if (shipsFactory) write(shared.filePath(QStringLiteral("report0/gzb.rmf")), factory);
        test::TempHome home;
        const TemplateFolders f = folders(home);
        // The factory copy comes from the package when it ships one, otherwise from the built-in
        // bytes. The working copy comes from the package when it ships one, otherwise from that
        // factory copy. For example, with "factory copies only", both files read "shipped".
        installFactoryTemplates(f, shared.path());
        const QByteArray builtIn = factoryTemplate(QStringLiteral("gzb.rmf"));
        const QByteArray expectedFactory = shipsFactory ? factory : builtIn;
        QCOMPARE(read(QDir(f.factory).filePath(QStringLiteral("gzb.rmf"))), expectedFactory);
        QCOMPARE(read(templatePath(f, QStringLiteral("gzb.rmf"))), shipsWorking ? working : expectedFactory);
        // a template the package does not ship comes from the program
        QCOMPARE(read(templatePath(f, QStringLiteral("gzbs.rmf"))),
                 factoryTemplate(QStringLiteral("gzbs.rmf")));
    }

    void restoreCopiesTheFactoryLayout() {
        test::TempHome home;
        const TemplateFolders f = folders(home);
        installFactoryTemplates(f, {});
        const QString working = templatePath(f, QStringLiteral("gzb.rmf"));
        write(working, "<report title=\"designed\"/>");
        // The result converts to true when the built-in layout was copied over the designed
        // working file.
        QVERIFY(restoreFactoryTemplate(f, QStringLiteral("gzb.rmf")));
        QCOMPARE(read(working), factoryTemplate(QStringLiteral("gzb.rmf")));
    }

    void restoreWithoutFactoryCopyLeavesTheWorkingTemplate_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("factory copy missing") << "gzbs.rmf";
        // A name that leaves the folder and an empty name get the same answer as a missing factory
        // copy.
        QTest::newRow("not a plain name") << "../works/shdb.mdb";
        QTest::newRow("empty name") << "";
    }
    void restoreWithoutFactoryCopyLeavesTheWorkingTemplate() {
        QFETCH(QString, name);
        test::TempHome home;
        const TemplateFolders f = folders(home);
        const QString working = templatePath(f, QStringLiteral("gzbs.rmf"));
        write(working, "<report title=\"designed\"/>");
        QFile::remove(QDir(f.factory).filePath(QStringLiteral("gzbs.rmf")));
        // No factory copy is usable in any of the rows, so each gives the same message and the
        // designed working file stays as it was.
        QCOMPARE(restoreFactoryTemplate(f, name).message(),
                 QStringLiteral("请检查本系统的默认报表是否存在！ "));
        QCOMPARE(read(working), QByteArray("<report title=\"designed\"/>"));
    }

    // A write that does not reach the disk (full disk, size limit) is a failed save: the old
    // file stays whole instead of being replaced by an empty one reported as saved.
    void writeThatFailsKeepsTheOldFile_data() {
        // false saves through saveTemplate, which throws. true restores through
        // restoreFactoryTemplate, which reports its outcome in the returned message.
        QTest::addColumn<bool>("restore");
        QTest::newRow("designer's save") << false;
        QTest::newRow("restore of the factory layout") << true;
    }
    void writeThatFailsKeepsTheOldFile() {
        QFETCH(bool, restore);
        test::TempHome home;
        const TemplateFolders f = folders(home);
        installFactoryTemplates(f, {});
        const QString working = templatePath(f, QStringLiteral("gzb.rmf"));
        write(working, "<report title=\"designed\"/>");
        const Template t =
            parseTemplate(factoryTemplate(QStringLiteral("gzbs.rmf")), QStringLiteral("gzbs.rmf"));

        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the
        // signal ignored, the write fails with an error the code can report.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit none = saved;
        none.rlim_cur = 16; // bytes: the temporary file cannot take the template
        setrlimit(RLIMIT_FSIZE, &none);
        bool threw = false;
        QString said;
        if (restore) {
            said = restoreFactoryTemplate(f, QStringLiteral("gzb.rmf")).message();
        } else {
            try {
                saveTemplate(t, working);
            } catch (const Error& e) {
                threw = true;
                said = e.message();
            }
        }
        // The old limit is put back before any check, because a failing QCOMPARE returns at once
        // and would otherwise leave the 16-byte limit in place for every later test.
        setrlimit(RLIMIT_FSIZE, &saved);

        if (restore)
            QCOMPARE(said, QStringLiteral("请检查本系统的默认报表是否存在！ "));
        else
            QVERIFY2(threw && said.contains(QStringLiteral("无法写入")), qPrintable(said));
        // The designed file survives the failed write whole.
        QCOMPARE(read(working), QByteArray("<report title=\"designed\"/>"));
        // The working folder holds exactly one file per template name, so no partial temporary
        // file was left beside them.
        QCOMPARE(QDir(f.working).entryList(QDir::Files).size(), factoryTemplateNames().size());
    }
};

// QTEST_GUILESS_MAIN creates only a QCoreApplication, because templates are parsed and written
// without drawing.
QTEST_GUILESS_MAIN(TstTemplate)
#include "tst_template.moc"
