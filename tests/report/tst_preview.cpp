// The preview window and the restore question, driven with keys and a scripted prompter.

#include "Fixtures.h"
#include "common/Process.h"
#include "common/TempHome.h"
#include "report/Engine.h"
#include "report/Factory.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/reports/PreviewWindow.h"
#include "ui/reports/Printer.h"
#include "ui/reports/Printing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace gz;
using gz::test::run;
using namespace gz::report;

namespace {

// PreviewWindow takes the report as a shared_ptr, so the prepared payroll sheet is handed over in
// one. No preparation options are passed.
std::shared_ptr<PreparedReport> payrollSheet(int rows) {
    Channels ch;
    test::bindFor(ch, QStringLiteral("gzb.rmf"), rows);
    return std::make_shared<PreparedReport>(
        prepare(parseTemplate(factoryTemplate(QStringLiteral("gzb.rmf")), QString()), ch));
}

} // namespace

// prompter_ answers every question the window would show, from a script, so no dialog blocks the
// test. The prompter also records what was shown.
class TstPreview : public QObject {
    Q_OBJECT
    ui::ScriptedPrompter prompter_;
    QTemporaryDir dir_;

private slots:
    // The organization name and the QStandardPaths test mode keep the settings and data paths this
    // test uses apart from a real user's.
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("pkvgzgl-test"));
        QStandardPaths::setTestModeEnabled(true);
        ui::setPrompter(&prompter_);
    }
    // The global prompter is reset before prompter_ is destroyed with the test object, so nothing
    // keeps a pointer to it.
    void cleanupTestCase() { ui::setPrompter(nullptr); }
    void init() {
        // Clearing before each test drops answers and records left by the previous test. The check
        // confirms that no scripted answer is still pending.
        prompter_.clear();
        QCOMPARE(prompter_.pendingAnswers(), 0);
    }

    // The 70-row sheet makes at least three pages. Page indices are 0-based. Keys move one page or
    // jump to either end, and PageDown on the last page leaves the index unchanged.
    void navigatesAllPagesWithKeys() {
        ui::PreviewWindow w(payrollSheet(70));
        w.show();
        QVERIFY(w.pageCount() >= 3);
        QCOMPARE(w.currentPage(), 0);
        QTest::keyClick(&w, Qt::Key_PageDown);
        QCOMPARE(w.currentPage(), 1);
        QTest::keyClick(&w, Qt::Key_End);
        QCOMPARE(w.currentPage(), w.pageCount() - 1);
        QTest::keyClick(&w, Qt::Key_PageDown); // stays on the last page
        QCOMPARE(w.currentPage(), w.pageCount() - 1);
        QTest::keyClick(&w, Qt::Key_PageUp);
        QCOMPARE(w.currentPage(), w.pageCount() - 2);
        QTest::keyClick(&w, Qt::Key_Home);
        QCOMPARE(w.currentPage(), 0);
    }

    void zoomModes() {
        ui::PreviewWindow w(payrollSheet(5));
        // The window is given a size and waited on until exposed, so the fit modes have a real
        // viewport to fit into.
        w.resize(900, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.setZoomMode(QStringLiteral("fitWidth"));
        const double fitWidth = w.zoom();
        w.setZoomMode(QStringLiteral("fitPage"));
        // Fitting the whole page is also limited by the height, so its zoom can only be equal to
        // or smaller than fit-width.
        QVERIFY(w.zoom() <= fitWidth);
        w.setZoomMode(QStringLiteral("200"));
        const double twice = w.zoom();
        w.setZoomMode(QStringLiteral("100"));
        QCOMPARE(twice, 2 * w.zoom());
        // The zoom is remembered for the next preview.
        ui::PreviewWindow again(payrollSheet(5));
        QCOMPARE(again.zoomMode(), QStringLiteral("100"));
    }

    void searchFindsTextOnLaterPagesAndWraps() {
        ui::PreviewWindow w(payrollSheet(70));
        // With 70 rows, "0066" is on a later page, so a hit moves the current page forward.
        QVERIFY(w.find(QStringLiteral("0066")));
        QVERIFY(w.currentPage() > 0);
        QCOMPARE(w.foundText(), QStringLiteral("0066"));
        // The search continues after the current page and wraps past the end, landing back on page
        // 0.
        QVERIFY(w.find(QStringLiteral("总 工 资 表"))); // only on the first page: the search wraps round
        QCOMPARE(w.currentPage(), 0);
        QVERIFY(!w.find(QStringLiteral("不存在的文字")));
    }

    // The scripted answer becomes the file chosen in the save dialog. exportAsked then writes the
    // PDF and reports the outcome in a second message that names the file.
    void exportsThroughThePrompter() {
        ui::PreviewWindow w(payrollSheet(10));
        const QString written = dir_.filePath(QStringLiteral("x.pdf"));
        prompter_.answer(written);
        w.exportAsked();
        QVERIFY(QFileInfo(written).size() > 1000);
        QCOMPARE(prompter_.shown().first().kind, QStringLiteral("saveFile"));
        QVERIFY(prompter_.texts().last().contains(QStringLiteral("x.pdf")));
        QCOMPARE(prompter_.shown().last().icon, ui::Prompter::Icon::Information);
        // A failing export says why and names the file.
        const QString failing = dir_.filePath(QStringLiteral("nofolder/x.pdf"));
        // The folder does not exist, so the export fails. The message uses the error icon, names
        // the file and leaves no file behind.
        prompter_.answer(failing);
        w.exportAsked();
        QVERIFY(prompter_.texts().last().contains(QStringLiteral("x.pdf")));
        QCOMPARE(prompter_.shown().last().icon, ui::Prompter::Icon::Error);
        QVERIFY(!QFile::exists(failing));
        // A cancelled file dialog writes nothing and says nothing.
        prompter_.clear();
        // The "<cancel>" answer dismisses the save dialog, and no result message follows.
        prompter_.answer(QStringLiteral("<cancel>"));
        w.exportAsked();
        QCOMPARE(prompter_.shown().size(), 1);
        QCOMPARE(prompter_.shown().first().kind, QStringLiteral("saveFile"));
    }

    void saveAndLoadPreparedReport() {
        ui::PreviewWindow w(payrollSheet(70));
        const int pages = w.pageCount();
        const QString path = dir_.filePath(QStringLiteral("saved.rmp"));
        QVERIFY(w.savePrepared(path));
        // A window showing a 2-row sheet loads the saved 70-row one and takes over its page count.
        ui::PreviewWindow other(payrollSheet(2));
        QVERIFY(other.loadPrepared(path));
        QCOMPARE(other.pageCount(), pages);
        QVERIFY(!other.loadPrepared(dir_.filePath(QStringLiteral("missing.rmp"))));
        QCOMPARE(other.pageCount(), pages); // a failed load keeps what was shown
    }

    // setFromTo uses 1-based page numbers, so pages 2 and 3 are requested. printReport must send
    // exactly those two pages to the PDF printer, with page 1's footer absent.
    void printerGetsEveryPageOfTheRange() {
        const PreparedReport r = *payrollSheet(70);
        QVERIFY(r.pages.size() >= 3);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = dir_.filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(path);
        printer.setFromTo(2, 3);
        ui::printReport(r, printer);
        const QString info = run(QStringLiteral("pdfinfo"), {path});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))), qPrintable(info));
        // pdftotext runs without -layout, and spaces are stripped so the footer text can be
        // matched whatever its spacing.
        const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).remove(u' ');
        QVERIFY2(text.contains(QStringLiteral("第2页")) && text.contains(QStringLiteral("第3页")) &&
                     !text.contains(QStringLiteral("第1页")),
                 qPrintable(text.left(300)));
    }

    void restoreAsksFirst() {
        // TempHome gives a temporary home with its own working and factory report folders.
        // Installing the factory templates fills both folders.
        test::TempHome home;
        const TemplateFolders folders{home.folder().reportDir(), home.folder().factoryReportDir()};
        installFactoryTemplates(folders, {});
        const QString working = templatePath(folders, QStringLiteral("gzb.rmf"));
        auto writeDesigned = [&] {
            QFile f(working);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<report title=\"designed\"/>");
        };
        auto current = [&] {
            QFile f(working);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        };
        writeDesigned();
        // Cancelling the okCancel question must leave the designed file untouched and show nothing
        // after the question.
        prompter_.answer(QStringLiteral("cancel"));
        QVERIFY(!ui::restoreTemplateAsking(nullptr, home.folder(), QStringLiteral("gzb.rmf")));
        QCOMPARE(prompter_.shown().size(), 1);
        QCOMPARE(prompter_.shown().first().kind, QStringLiteral("okCancel"));
        QCOMPARE(prompter_.shown().first().caption, QStringLiteral("提示！"));
        QCOMPARE(prompter_.shown().first().text, QStringLiteral("是否恢复默认报表?"));
        QCOMPARE(current(), QByteArray("<report title=\"designed\"/>"));

        prompter_.clear();
        prompter_.answer(QStringLiteral("ok"));
        // After ok, exactly two messages are shown, the question and the done notice, and the
        // working file equals the built-in template byte for byte.
        QVERIFY(ui::restoreTemplateAsking(nullptr, home.folder(), QStringLiteral("gzb.rmf")));
        QCOMPARE(prompter_.texts(),
                 QStringList({QStringLiteral("是否恢复默认报表?"), QStringLiteral("默认报表恢复完毕！ ")}));
        QCOMPARE(current(), factoryTemplate(QStringLiteral("gzb.rmf")));

        writeDesigned();
        // Without the factory copy, ok still gets a warning and a false result, and the designed
        // file stays as it was.
        QFile::remove(QDir(home.folder().factoryReportDir()).filePath(QStringLiteral("gzb.rmf")));
        prompter_.clear();
        prompter_.answer(QStringLiteral("ok"));
        QVERIFY(!ui::restoreTemplateAsking(nullptr, home.folder(), QStringLiteral("gzb.rmf")));
        QCOMPARE(prompter_.texts().last(), QStringLiteral("请检查本系统的默认报表是否存在！ "));
        QCOMPARE(prompter_.shown().last().icon, ui::Prompter::Icon::Warning);
        QCOMPARE(current(), QByteArray("<report title=\"designed\"/>"));
    }
};

int main(int argc, char** argv) {
    // The preview remembers its settings; keep the test's away from the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    TstPreview t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_preview.moc"
