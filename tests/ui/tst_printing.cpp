// How a window prints: a print job previewed modally over the calling window, refusals through the
// prompter, the designer, and a prepared report file shown by itself.

#include "UiFixture.h"
#include "common/TempHome.h"
#include "core/data/Errors.h"
#include "core/wages/DocumentKind.h"
#include "print/Prints.h"
#include "print/Templates.h"
#include "report/Channels.h"
#include "ui/designer/DesignerWindow.h"
#include "ui/designer/FieldList.h"
#include "ui/reports/PreviewWindow.h"
#include "ui/reports/Printing.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace gz;

namespace {

// What the preview showed when it ran.
struct Shown {
    // The widget the preview was parented to, compared with the calling window to show that the
    // preview opened over it and not on its own.
    QWidget* parent = nullptr;
    int pages = 0;
    // Every item's text over all pages, in order and without spaces, as built by pageText.
    QString text;
};

// Joins the text of every item on every page in page and item order, then removes plain spaces
// (only U+0020), so a name is found however the layout padded it; for instance items "张 三" and
// "星光" give "张三星光".
QString pageText(const report::PreparedReport& r) {
    QString t;
    for (const report::PreparedPage& p : r.pages)
        for (const report::PageItem& it : p.items)
            t += it.text;
    return t.remove(u' ');
}

} // namespace

// The TempHome is built once in initTestCase and shared by every test, so a template removed in
// one test stays removed for the ones after it; the UiFixture and the two capture lists are
// renewed around each test by init and cleanup.
class TstPrinting : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempHome> home_;
    QList<Shown> previews_;
    // What the designer had open when the hook saw it: its parent, the path of its template
    // document, and whether channel 1 was bound with at least one field at that moment.
    struct Designed {
        QWidget* parent = nullptr;
        QString path;
        bool listBound = false;
    };
    QList<Designed> designed_;
    std::unique_ptr<test::UiFixture> ui_;

private slots:
    void initTestCase() {
        // Test mode points QStandardPaths at test locations, so nothing resolved through it lands
        // in the user's own folders.
        QStandardPaths::setTestModeEnabled(true);
        home_ = std::make_unique<test::TempHome>();
        // Working templates come from the factory set; the design test expects gzbf.rmf among
        // them, and the missing-template test removes gzbt.rmf.
        print::installFactoryTemplates(home_->folder());
        // The company name and the one employee are what the first test looks for in the previewed
        // text.
        home_->db().exec(QStringLiteral("UPDATE company SET name = :p1"), {QStringLiteral("星光玩具厂")});
        home_->db().exec(QStringLiteral("INSERT INTO employee (intno, id, name) VALUES ('000001', '0001', "
                                        "'张三')"));
    }
    void init() {
        previews_.clear();
        designed_.clear();
        // The hook is handed each dialog the code opens; it notes previews and designers, then
        // rejects the dialog and answers Rejected, so no dialog waits for a user.
        ui_ = std::make_unique<test::UiFixture>([this](QDialog* d) {
            if (auto* w = qobject_cast<ui::PreviewWindow*>(d))
                previews_ << Shown{w->parentWidget(), w->pageCount(), pageText(w->report())};
            if (auto* w = qobject_cast<ui::DesignerWindow*>(d)) {
                bool bound = false;
                // Read while the designer is open, since that is when channel 1 must carry the
                // window's list; if several entries bear that name, the last one decides.
                for (const ui::ChannelFields& c : ui::channelFields(report::channels()))
                    if (c.channel == report::Channels::name(1)) bound = c.bound && !c.fields.empty();
                designed_ << Designed{w->parentWidget(), w->document().path(), bound};
            }
            d->reject();
            return int(QDialog::Rejected);
        });
    }
    // Dropping the fixture ends its hook, so dialogs from a later test are never captured into
    // this test's lists.
    void cleanup() { ui_.reset(); }

    void previewsTheJobOverTheCallingWindow() {
        QWidget window;
        ui::previewJob(&window, print::employeeList(home_->db(), home_->folder(), print::EmployeeFilter{}));
        // Exactly one dialog, and it is the preview: no prompt or other window came before it.
        QCOMPARE(ui_->dialogs, QStringList{QStringLiteral("gz::ui::PreviewWindow")});
        QCOMPARE(previews_.size(), 1);
        QCOMPARE(previews_[0].parent, &window);
        QVERIFY(previews_[0].pages >= 1);
        QVERIFY2(previews_[0].text.contains(QStringLiteral("张三")) &&
                     previews_[0].text.contains(QStringLiteral("星光玩具厂")),
                 qPrintable(previews_[0].text));
    }

    // A refused command shows its message and no preview; a silent one shows nothing at all.
    void refusalsGoThroughThePrompter() {
        QWidget window;
        // An outcome made from a refusal instead of a job: previewJob must hand its text to the
        // prompter and open nothing.
        ui::previewJob(&window, Outcome<print::PrintJob>(refuse(QStringLiteral("没有可打印的内容"))));
        QCOMPARE(ui_->prompter.texts(), QStringList{QStringLiteral("没有可打印的内容")});
        // Cleared so the next check covers only the second call.
        ui_->prompter.clear();
        // Expected to be refused silently: no prompt, and, as checked next, no dialog from either
        // call.
        ui::previewJob(&window, print::document(home_->db(), home_->folder(), documentKind(KindId::Points),
                                                QStringLiteral("2503000001")));
        QVERIFY(ui_->prompter.shown().isEmpty());
        QVERIFY(ui_->dialogs.isEmpty());
    }

    // The engine's errors go on to the error handler; no preview opens.
    void aMissingTemplateIsAnErrorNamingIt() {
        // The working template the slips sheet needs is removed from the shared home; the error
        // raised while printing must name this file.
        QFile::remove(print::templatePath(home_->folder(), QStringLiteral("gzbt.rmf")));
        payroll::Filter f;
        f.from = QDate(2025, 3, 1);
        f.to = QDate(2025, 3, 31);
        payroll::refresh(home_->db(), f);
        QWidget window;
        // guarded returns false when the code it ran ended in an error passed to the handler; the
        // fixture collects such errors in errors.
        const bool ran = ui::guarded(&window, [&] {
            ui::previewJob(&window,
                           print::payrollSheet(home_->db(), home_->folder(), print::PayrollSheet::Slips, f));
        });
        QVERIFY(!ran);
        QCOMPARE(ui_->errors.size(), 1);
        QVERIFY2(ui_->errors[0].message.contains(QStringLiteral("gzbt.rmf")),
                 qPrintable(ui_->errors[0].message));
        QVERIFY(ui_->dialogs.isEmpty());
        QVERIFY(!report::channels().source(report::Channels::name(4))); // the options closed again
    }

    // Design opens the designer, modal over the calling window, on the working template with the
    // window's list on channel 1.
    void designOpensTheDesignerOnTheWorkingTemplate() {
        payroll::Filter f;
        f.from = QDate(2025, 3, 1);
        f.to = QDate(2025, 3, 31);
        QWidget window;
        // A design job for the points sheet of the same March filter; the designer must open on
        // the working gzbf.rmf in this home's folder.
        ui::designJob(&window,
                      print::payrollDesign(home_->db(), home_->folder(), print::PayrollSheet::Points, f));
        QCOMPARE(ui_->dialogs, QStringList{QStringLiteral("gz::ui::DesignerWindow")});
        QCOMPARE(designed_.size(), 1);
        QCOMPARE(designed_[0].parent, &window);
        QCOMPARE(designed_[0].path, print::templatePath(home_->folder(), QStringLiteral("gzbf.rmf")));
        QVERIFY(designed_[0].listBound);
        // Designing opens no preview.
        QVERIFY(previews_.isEmpty());
    }

    // The preview remembers its zoom, printer and export folder per program folder, in the folder
    // itself: another plant's previews keep their own, and nothing goes to the user's settings.
    void previewSettingsStayInTheirProgramFolder() {
        // A second program folder with its own database and templates, for the other plant whose
        // preview settings must stay apart.
        test::TempHome other;
        print::installFactoryTemplates(other.folder());
        QTemporaryDir exports;
        const QString exported = exports.filePath(QStringLiteral("list.pdf"));
        QStringList zooms;
        // Only the first preview changes anything; the later two only record the zoom they open
        // with.
        bool change = true;
        ui_.reset(); // its hooks go before the next ones come
        ui_ = std::make_unique<test::UiFixture>([&](QDialog* d) {
            if (auto* w = qobject_cast<ui::PreviewWindow*>(d)) {
                zooms << w->zoomMode();
                if (change) {
                    w->setZoomMode(QStringLiteral("200"));
                    // The prompter's next answer is the export file name, so exportAsked writes
                    // there without a file chooser.
                    ui_->prompter.answer(exported);
                    w->exportAsked();
                }
            }
            d->reject();
            return int(QDialog::Rejected);
        });
        QWidget window;
        ui::previewJob(&window, print::employeeList(home_->db(), home_->folder(), print::EmployeeFilter{}));
        QVERIFY(QFileInfo(exported).size() > 0);
        change = false;
        // Order matters: home was changed to 200, the other folder then still opens at fitWidth,
        // and home again opens at 200, giving the list compared below.
        ui::previewJob(&window, print::employeeList(other.db(), other.folder(), print::EmployeeFilter{}));
        ui::previewJob(&window, print::employeeList(home_->db(), home_->folder(), print::EmployeeFilter{}));
        QCOMPARE(zooms, (QStringList{QStringLiteral("fitWidth"), QStringLiteral("fitWidth"),
                                     QStringLiteral("200")}));

        // previewSettingsFile maps a template of a folder to the preview.ini in that folder's
        // report directory.
        const QString file = QDir(home_->folder().reportDir()).filePath(QStringLiteral("preview.ini"));
        QCOMPARE(
            ui::previewSettingsFile(print::templatePath(home_->folder(), QStringLiteral("employee.rmf"))),
            file);
        // The export folder is remembered as the folder of the exported file.
        QCOMPARE(QSettings(file, QSettings::IniFormat).value(QStringLiteral("exportDir")).toString(),
                 QFileInfo(exported).absolutePath());
        QVERIFY(!QSettings(QDir(other.folder().reportDir()).filePath(QStringLiteral("preview.ini")),
                           QSettings::IniFormat)
                     .contains(QStringLiteral("exportDir")));
        // main points XDG_CONFIG_HOME at an empty temporary folder, so any entry here would be
        // settings written outside the program folder.
        const QDir config(qEnvironmentVariable("XDG_CONFIG_HOME"));
        QVERIFY2(config.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty(),
                 qPrintable(config.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ')));
    }

    // An error the preview answers in its own box (an export that cannot be written) is logged
    // like every other error.
    void aFailedExportIsShownAndLogged() {
        // With a log database set, errors are also written to its apperror table, counted before
        // and after.
        ui::setErrorLogDatabase(&home_->db());
        const auto logged = [this] {
            return home_->db().scalar(QStringLiteral("SELECT COUNT(*) FROM apperror")).toInt();
        };
        const int before = logged();
        QTemporaryDir dir;
        // The nofolder directory is never created, so writing the file fails.
        const QString failing = dir.filePath(QStringLiteral("nofolder/x.pdf"));
        // Built directly from a prepared report, so exportTo can be called without running the
        // window.
        ui::PreviewWindow w(std::make_shared<const report::PreparedReport>(
            print::prepare(print::employeeList(home_->db(), home_->folder(), print::EmployeeFilter{}))));
        const bool exported = w.exportTo(failing);
        // Unset before the checks: a failing check returns from the function at once and would
        // leave the log pointed at this database.
        ui::setErrorLogDatabase(nullptr);
        QVERIFY(!exported);
        QCOMPARE(ui_->prompter.shown().size(), 1);
        QCOMPARE(ui_->prompter.shown()[0].icon, ui::Prompter::Icon::Error);
        QVERIFY(ui_->prompter.texts()[0].contains(QStringLiteral("x.pdf")));
        // The error reaches the user once, in the preview's own box, not again through the error
        // handler.
        QVERIFY(ui_->errors.isEmpty()); // not shown twice
        // Exactly one row is added, and exactly one row names the file.
        QCOMPARE(logged(), before + 1);
        QCOMPARE(home_->db()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM apperror WHERE Mess LIKE :p1"),
                             {QStringLiteral("%x.pdf%")})
                     .toInt(),
                 1);
    }

    // pkvgzgl --preview FILE: the prepared report as written, or the reason it cannot be read.
    void previewsAPreparedReportFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.rmp"));
        const report::PreparedReport r =
            print::prepare(print::employeeList(home_->db(), home_->folder(), print::EmployeeFilter{}));
        // Written to disk and read back by previewFile, which returns 0 once the preview has been
        // shown.
        print::writeReport(r, path);
        QCOMPARE(ui::previewFile(path), 0);
        QCOMPARE(previews_.size(), 1);
        QCOMPARE(previews_[0].pages, int(r.pages.size()));
        // Same page count and text as the report written, so nothing is lost reading the file
        // back.
        QCOMPARE(previews_[0].text, pageText(r));

        const QString missing = dir.filePath(QStringLiteral("missing.rmp"));
        // A missing file returns 1 and opens no preview; the prompter shows an error naming the
        // file.
        QCOMPARE(ui::previewFile(missing), 1);
        QCOMPARE(previews_.size(), 1);
        QCOMPARE(ui_->prompter.shown().size(), 1);
        QVERIFY(ui_->prompter.texts()[0].contains(QStringLiteral("missing.rmp")));
        QCOMPARE(ui_->prompter.shown()[0].icon, ui::Prompter::Icon::Error);
    }
};

int main(int argc, char** argv) {
    // The preview remembers its settings; keep the test's away from the user's.
    QTemporaryDir config;
    // Set before the application is made; config is destroyed only when main returns, so the
    // folder outlives every test.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    gz::ui::Application app(argc, argv);
    TstPrinting t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_printing.moc"
