// The report designer driven as a clerk drives it: templates opened and saved unchanged print the
// same pages, arrow keys and property edits undo and redo, a field dragged in (or added with the
// keyboard) prints with its data, a failed save keeps the old file and says so, and designing a
// missing template writes over no other file.

#include "UiFixture.h"
#include "report/Engine.h"
#include "report/Factory.h"
#include "report/Fixtures.h"
#include "ui/designer/DesignCanvas.h"
#include "ui/designer/DesignerWindow.h"
#include "ui/designer/FieldList.h"
#include "ui/designer/PropertyPanel.h"
#include "ui/reports/PreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace gz;
using namespace gz::report;

namespace {

// Returns an empty array when the file cannot be opened, so a file that is missing compares equal
// to an empty one. Tests use it to compare a template's bytes before and after a save.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates or truncates the file at the path and writes the bytes exactly as given. The QVERIFY on
// open records a test failure when the file cannot be opened for writing.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Everything an output draws from a page item.
QString describe(const PageItem& it) {
    // Each bar rectangle becomes "x,y,w,h". The bars are joined with ';' as the final field, so
    // two items differ as strings whenever any one of their bars differs.
    QStringList bars;
    for (const QRectF& b : it.bars)
        bars << QStringLiteral("%1,%2,%3,%4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
    // Packs every drawn property into one '|'-separated line, so comparing two lists of these
    // strings compares pages item by item. The two-string arg calls fill two placeholders at once:
    // text and font family as %6 and %7, colour and fill as %14 and %15. Bold and italic are
    // written back to back as %9%10. An invalid fill prints as "-". The image enters only as a
    // hash of its pixel bytes, and a null image hashes an empty array.
    return QStringLiteral("%1|%2,%3,%4,%5|%6|%7|%8|%9%10|%11,%12,%13|%14|%15|%16|%17,%18|%19,%20|%21|%22")
        .arg(int(it.type))
        .arg(it.rect.x())
        .arg(it.rect.y())
        .arg(it.rect.width())
        .arg(it.rect.height())
        .arg(it.text, it.fontFamily)
        .arg(it.fontSize)
        .arg(it.bold)
        .arg(it.italic)
        .arg(it.align)
        .arg(it.valign)
        .arg(it.wrap)
        .arg(it.color.name(), it.fill.isValid() ? it.fill.name() : QStringLiteral("-"))
        .arg(it.frame)
        .arg(it.lineWidth)
        .arg(it.lineStyle)
        .arg(it.hasNumber)
        .arg(it.number)
        .arg(qHash(it.image.bits()
                       ? QByteArray::fromRawData(reinterpret_cast<const char*>(it.image.constBits()),
                                                 int(it.image.sizeInBytes()))
                       : QByteArray()))
        .arg(bars.join(u';'));
}

// Writes one header line per page, with the page index and size, followed by that page's item
// lines in drawing order. A change in page count, page size or item order therefore shows up as a
// list difference.
QStringList describe(const PreparedReport& r) {
    QStringList out;
    for (std::size_t p = 0; p < r.pages.size(); ++p) {
        out << QStringLiteral("page %1: %2 x %3").arg(p).arg(r.pages[p].width).arg(r.pages[p].height);
        for (const PageItem& it : r.pages[p].items)
            out << describe(it);
    }
    return out;
}

// Collects only Text items, across all pages in order. Tests search this list for printed values,
// such as a formatted amount.
QStringList texts(const PreparedReport& r) {
    QStringList out;
    for (const PreparedPage& p : r.pages)
        for (const PageItem& it : p.items)
            if (it.type == PageItem::Type::Text) out << it.text;
    return out;
}

// The payroll rows of the fixtures plus a column that gzb.rmf does not print: 迟到扣款 (lateje).
std::shared_ptr<TableSource> rowsWithLateness(int n) {
    // Starts from the fixture rows and appends the extra column name last. Every existing column
    // keeps its index, and lateje becomes the final column.
    auto base = test::payrollRows(n);
    QStringList cols = test::payrollColumns();
    cols << QStringLiteral("lateje");
    auto t = std::make_shared<TableSource>(cols);
    // Copies each cell by its kind: numbers as reals, booleans as "real != 0", and everything else
    // as text. The lateness value is appended after the copied cells.
    for (int r = 0; r < base->rowCount(); ++r) {
        std::vector<QVariant> row;
        for (int c = 0; c < base->columnCount(); ++c) {
            switch (base->kind(c)) {
            case DataSource::Kind::Number:
                row.emplace_back(base->real(r, c));
                break;
            case DataSource::Kind::Bool:
                row.emplace_back(base->real(r, c) != 0);
                break;
            default:
                row.emplace_back(base->text(r, c));
                break;
            }
        }
        // Row r gets 77.7 + r. Row 0 holds 77.7, which prints as "77.70" under the 0.00 format,
        // and row 59 of a 60-row set holds 136.7. These are the values the field test looks for.
        row.emplace_back(77.7 + r);
        t->addRow(std::move(row));
    }
    return t;
}

// A temporary directory that is removed with the object. It holds the template copies one test
// works on, so saves and failed saves happen only inside it.
struct Folder {
    QTemporaryDir dir;
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Writes the factory template of that name into the folder and returns its path. The test then
    // opens, edits and saves this copy.
    QString install(const QString& name) const {
        const QString p = path(name);
        writeAll(p, factoryTemplate(name));
        return p;
    }
};

} // namespace

// Each test slot builds its own UI fixture, folder and channels, so no test sees another test's
// files, windows or messages. Each data-driven slot takes its rows from the _data function of the
// same name.
class TstDesigner : public QObject {
    Q_OBJECT
private slots:
    void unchangedSavePrintsTheSamePages_data() {
        QTest::addColumn<QString>("file");
        // One row per factory template, named after its file. A template whose pages change across
        // a save fails under its own name.
        for (const QString& name : factoryTemplateNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void unchangedSavePrintsTheSamePages() {
        QFETCH(QString, file);
        test::UiFixture ui;
        Folder folder;
        const QString path = folder.install(file);
        Channels ch;
        // Binds 40 rows of test data for this template, so the printout has enough content to
        // compare. The size check below requires more than ten described lines.
        test::bindFor(ch, file, 40);
        PrepareOptions opt;
        // Fixing today's date keeps any printed date identical between the two prepares. Only the
        // template can then make the before and after pages differ.
        opt.today = QDate(2025, 4, 2);
        const QStringList before = describe(prepareFile(path, ch, opt));
        QVERIFY(before.size() > 10);

        ui::DesignerWindow w(path, ch);
        // The file must be found and the document must start unmodified. Otherwise the save below
        // would write an edit rather than a plain round trip.
        QVERIFY(w.document().existed());
        QVERIFY(!w.document().isModified());
        // Saves through the window's action, as a menu click would. A clean save must show no
        // message at all.
        w.action(QStringLiteral("save"))->trigger();
        QVERIFY(w.savedOnce());
        QVERIFY(ui.prompter.shown().isEmpty());

        const QStringList after = describe(prepareFile(path, ch, opt));
        QCOMPARE(after, before);
        // Saving again writes the very same text: nothing drifts from save to save.
        const QByteArray once = readAll(path);
        w.save();
        QCOMPARE(readAll(path), once);
    }

    // The report's font box shows the template's font, or the program's Chinese font when the
    // template names one this machine lacks, never the first font of the list.
    void reportFontBoxShowsTheTemplatesFont_data() {
        // Each row gives the font written into the template and the name the box must show. The
        // rows cover an exact match, a match differing only in letter case (shown with the
        // installed spelling), and a font absent on this machine, which falls back to the
        // application font set below.
        QTest::addColumn<QString>("templateFont");
        QTest::addColumn<QString>("shown");
        QTest::newRow("installed") << "WenQuanYi Micro Hei"
                                   << "WenQuanYi Micro Hei";
        QTest::newRow("letter case") << "wenquanyi micro hei"
                                     << "WenQuanYi Micro Hei";
        QTest::newRow("missing here") << "宋体"
                                      << "WenQuanYi Micro Hei";
    }
    void reportFontBoxShowsTheTemplatesFont() {
        QFETCH(QString, templateFont);
        QFETCH(QString, shown);
        test::UiFixture ui;
        const QFont before = QApplication::font();
        // The application font is set to the fallback font, so the "missing here" row has a known
        // expected name. The previous font is put back at the end of the test.
        QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei")));
        Folder folder;
        const QString path = folder.install(QStringLiteral("gzbt.rmf"));
        QByteArray text = readAll(path);
        // Rewrites the template's font attribute in place before the designer opens it. The
        // replacement only happens where the file holds exactly this attribute text.
        text.replace("font=\"WenQuanYi Micro Hei\"", "font=\"" + templateFont.toUtf8() + "\"");
        writeAll(path, text);
        Channels ch;
        ui::DesignerWindow w(path, ch);
        // Refreshing fills the property panel from the document before the box is read.
        w.properties().refresh();
        QCOMPARE(w.properties().reportFontBox()->currentText(), shown);
        QApplication::setFont(before);
    }

    // The designer fits a 1366 × 768 screen, frame included.
    void designerFitsTheScreen() {
        test::UiFixture ui;
        Folder folder;
        const QString path = folder.install(QStringLiteral("gzb.rmf"));
        Channels ch;
        ui::DesignerWindow w(path, ch);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The available geometry of the window's screen leaves out reserved screen areas. The
        // whole frame, title bar included, must lie inside it, and the failure message prints the
        // frame against the free area.
        const QRect free = w.screen()->availableGeometry();
        QVERIFY2(free.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                                  .arg(w.frameGeometry().x())
                                                                  .arg(w.frameGeometry().y())
                                                                  .arg(w.frameGeometry().width())
                                                                  .arg(w.frameGeometry().height())
                                                                  .arg(free.width())
                                                                  .arg(free.height())));
        // This check does not depend on the machine the test runs on. The minimum size hint must
        // fit 1366 pixels wide and 740 high.
        QVERIFY(w.minimumSizeHint().width() <= 1366 && w.minimumSizeHint().height() <= 740);
    }

    void arrowKeysAndPropertiesUndoAndRedo() {
        test::UiFixture ui;
        Folder folder;
        const QString path = folder.install(QStringLiteral("gzb.rmf"));
        Channels ch;
        test::bindFor(ch, QStringLiteral("gzb.rmf"), 10);
        ui::DesignerWindow w(path, ch);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DesignDocument& doc = w.document();
        ui::DesignCanvas& canvas = w.canvas();

        // Click the name column of the data band.
        const int master = doc.masterBand();
        // Object 2 of the master band is the name column. Checking its text first makes sure the
        // index still points at that column.
        const ObjectRef name{master, 2};
        QCOMPARE(doc.object(name).text, QStringLiteral("[RMDBDataSet1.xm]"));
        const double x0 = doc.object(name).x, y0 = doc.object(name).y, w0 = doc.object(name).w;
        // A click at the centre of the object's on-screen rectangle selects that object alone.
        QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, canvas.objectScreenRect(name).center());
        QCOMPARE(canvas.selection(), Selection{name});

        // Each arrow press moves the object by one unit: two Right presses and one Down give x0 +
        // 2 and y0 + 1. The four undos below show that every press is its own undo step.
        QTest::keyClick(&canvas, Qt::Key_Right);
        QTest::keyClick(&canvas, Qt::Key_Right);
        QTest::keyClick(&canvas, Qt::Key_Down);
        QCOMPARE(doc.object(name).x, x0 + 2);
        QCOMPARE(doc.object(name).y, y0 + 1);
        QVERIFY(doc.isModified());
        // Shift with an arrow changes the size instead of the position. Here the width drops by
        // one while x stays the same.
        QTest::keyClick(&canvas, Qt::Key_Left, Qt::ShiftModifier); // Shift: narrower, not moved
        QCOMPARE(doc.object(name).x, x0 + 2);
        QCOMPARE(doc.object(name).w, w0 - 1);

        QAction* undo = w.action(QStringLiteral("undo"));
        QAction* redo = w.action(QStringLiteral("redo"));
        // Undo works back in reverse order. The first undo restores the width and the second
        // undoes the Down move, leaving x at x0 + 2. Two more undos remove both Right moves, after
        // which the document reports itself unmodified again.
        undo->trigger();
        QCOMPARE(doc.object(name).w, w0);
        undo->trigger();
        QCOMPARE(doc.object(name).y, y0);
        QCOMPARE(doc.object(name).x, x0 + 2);
        undo->trigger();
        undo->trigger();
        QCOMPARE(doc.object(name).x, x0);
        QVERIFY(!doc.isModified());
        // Redo replays in the original order. One redo gives x0 + 1, and the next two restore x0 +
        // 2 and y0 + 1.
        redo->trigger();
        QCOMPARE(doc.object(name).x, x0 + 1);
        redo->trigger();
        redo->trigger();
        QCOMPARE(doc.object(name).x, x0 + 2);
        QCOMPARE(doc.object(name).y, y0 + 1);

        // A property edit is one step too: the font size box, then red for negative amounts.
        const ObjectRef gross{master, 4}; // 计件工资 jge
        // Selecting through the canvas makes the property panel show this object, so the panel's
        // boxes edit it.
        canvas.setSelection({gross});
        QCOMPARE(doc.object(gross).fontSize, 7.0);
        // Setting the spin box value is enough to edit the model. The edit is one undo step, and
        // undoing it also sets the box back to 7.
        w.properties().fontSizeBox()->setValue(9.5);
        QCOMPARE(doc.object(gross).fontSize, 9.5);
        undo->trigger();
        QCOMPARE(doc.object(gross).fontSize, 7.0);
        QCOMPARE(w.properties().fontSizeBox()->value(), 7.0); // the panel follows the model
        redo->trigger();
        QCOMPARE(doc.object(gross).fontSize, 9.5);

        QVERIFY(w.properties().negativeRedBox()->isChecked()); // shipped: jge < 0 shows red
        // Clicking the checkbox clears the object's highlight condition. Undo restores the exact
        // condition text.
        w.properties().negativeRedBox()->click();
        QVERIFY(doc.object(gross).highlight.isEmpty());
        undo->trigger();
        QCOMPARE(doc.object(gross).highlight, QStringLiteral("RMDBDataSet1.jge < 0"));

        // Dragging with the mouse moves by whole grid steps and is one step to undo.
        const QRect r = canvas.objectScreenRect(name);
        const double before = doc.object(name).x;
        QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, r.center());
        // The move event is built by hand so that it carries the held left button. A 40-pixel move
        // to the right must come out as a move of between 5 and 15 units.
        QMouseEvent move(QEvent::MouseMove, QPointF(r.center() + QPoint(40, 0)),
                         canvas.mapToGlobal(QPointF(r.center() + QPoint(40, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &move);
        QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, r.center() + QPoint(40, 0));
        const double moved = doc.object(name).x - before;
        QVERIFY2(moved > 5 && moved < 15, qPrintable(QString::number(moved)));
        // After the drag, x must be a whole number, which is what snapping to the grid gives.
        QCOMPARE(std::round(doc.object(name).x), doc.object(name).x); // snapped to the 1 mm grid
        undo->trigger();
        QCOMPARE(doc.object(name).x, before);
        // Marking the stack clean means that closing the window at the end of the test asks
        // nothing.
        w.document().undoStack().setClean(); // nothing to ask on close
    }

    void fieldAddedPrintsWithItsData_data() {
        // There are two ways to add a field: dropping its drag data on the data band, or pressing
        // Return in the field list while the data band is current.
        QTest::addColumn<bool>("byDrag");
        QTest::newRow("dragged into the data band") << true;
        QTest::newRow("Enter in the field list") << false;
    }
    void fieldAddedPrintsWithItsData() {
        QFETCH(bool, byDrag);
        Folder folder;
        const QString path = folder.install(QStringLiteral("gzb.rmf"));
        Channels ch;
        test::bindFor(ch, QStringLiteral("gzb.rmf"), 60);
        // Binds channel 1 to the rows that carry the lateje column, so the new field has values to
        // print.
        ch.bind(1, rowsWithLateness(60));
        PreparedReport previewed;
        // The handler runs in place of each dialog's modal loop. It copies the report out of any
        // preview window, then rejects every dialog so nothing blocks the test.
        test::UiFixture ui([&](QDialog* d) {
            if (auto* p = qobject_cast<ui::PreviewWindow*>(d)) previewed = p->report();
            d->reject();
            return int(QDialog::Rejected);
        });
        // Before any edit the template does not print 77.70. Finding that value later shows that
        // the added field printed.
        QVERIFY(!texts(prepareFile(path, ch)).contains(QStringLiteral("77.70")));

        ui::DesignerWindow w(path, ch);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DesignDocument& doc = w.document();
        const int master = doc.masterBand();
        const int header = doc.bandOf(BandKind::ColumnHeader);
        // The object counts are taken now. The checks after the add require exactly one new object
        // in the data band and one new title in the column header.
        const std::size_t dataCount = doc.report().bands[std::size_t(master)].objects.size();
        const std::size_t headCount = doc.report().bands[std::size_t(header)].objects.size();

        ui::FieldList& list = w.fieldList();
        QVERIFY(list.selectField(QStringLiteral("RMDBDataSet1"), QStringLiteral("lateje")));
        QCOMPARE(list.currentField()->label, QStringLiteral("迟到扣款")); // the display label of the data
        if (byDrag) {
            ui::DesignCanvas& canvas = w.canvas();
            // The drag data comes from the list model for the current index, the same data a real
            // drag carries. It must use the field MIME type for the canvas to accept it.
            std::unique_ptr<QMimeData> mime(list.model()->mimeData({list.currentIndex()}));
            QVERIFY(mime && mime->hasFormat(ui::fieldMimeType()));
            // Maps the point 120 across and 2 down in the master band to canvas pixels. The
            // dropped field must then sit at x = 120.
            const QPoint at = canvas.toScreen(master, QPointF(120, 2));
            QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&canvas, &enter);
            // The drop is sent only after the canvas has accepted the drag-enter event, as a real
            // drag would require.
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&canvas, &drop);
        } else {
            // A key press gives no drop point, so the data band is made current first. That is
            // where the new field lands.
            w.canvas().setCurrentBand(master);
            list.setFocus();
            QTest::keyClick(&list, Qt::Key_Return);
        }
        QCOMPARE(doc.report().bands[std::size_t(master)].objects.size(), dataCount + 1);
        QCOMPARE(doc.report().bands[std::size_t(header)].objects.size(), headCount + 1);
        const ReportObject& data = doc.report().bands[std::size_t(master)].objects.back();
        const ReportObject& title = doc.report().bands[std::size_t(header)].objects.back();
        QCOMPARE(data.text, QStringLiteral("[RMDBDataSet1.lateje]"));
        // A numeric field gets the 0.00 format, which is why row 0 prints as 77.70.
        QCOMPARE(data.format, QStringLiteral("0.00"));
        QCOMPARE(title.text, QStringLiteral("迟到扣款"));
        // The title added to the column header lines up with the new data field, with the same x
        // and the same width.
        QCOMPARE(title.x, data.x);
        QCOMPARE(title.w, data.w);
        if (byDrag) QCOMPARE(data.x, 120.0);

        // The preview shows it with the data bound now...
        w.action(QStringLiteral("preview"))->trigger();
        QCOMPARE(ui.count(QStringLiteral("gz::ui::PreviewWindow")), 1);
        QVERIFY(texts(previewed).contains(QStringLiteral("77.70")));
        // ...and so does the printout of the saved file, with the title on every page.
        w.action(QStringLiteral("save"))->trigger();
        // Preparing from the saved file checks what was actually written to disk, not the document
        // held in memory.
        const PreparedReport printed = prepareFile(path, ch);
        const QStringList t = texts(printed);
        QVERIFY(t.contains(QStringLiteral("77.70")));
        QVERIFY(t.contains(QStringLiteral("136.70"))); // the last of the 60 rows
        // That existing header text appears once on every page, which shows the column header
        // repeats. The page-count check makes this comparison cover more than one page.
        QCOMPARE(int(t.count(QStringLiteral("伙食"))), int(printed.pages.size()));
        QVERIFY(printed.pages.size() > 1);
    }

    void failedSaveKeepsTheOldFileAndSaysSo() {
        test::UiFixture ui;
        Folder folder;
        const QString path = folder.install(QStringLiteral("gzb.rmf"));
        const QByteArray old = readAll(path);
        Channels ch;
        test::bindFor(ch, QStringLiteral("gzb.rmf"), 5);
        ui::DesignerWindow w(path, ch);
        // Moving object 0 of the data band down one unit makes the document modified, so the save
        // has something to write.
        w.canvas().setSelection({ObjectRef{w.document().masterBand(), 0}});
        QTest::keyClick(&w.canvas(), Qt::Key_Down);
        QVERIFY(w.document().isModified());

        // A read-only folder. The superuser writes there all the same, so for it the file size
        // limit makes the write fail instead.
        QVERIFY(QFile::setPermissions(folder.dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        struct rlimit saved {};
        const bool root = geteuid() == 0;
        if (root) {
            // Ignoring SIGXFSZ makes a write past the size limit return an error instead of ending
            // the process. The limit is then lowered to zero, with the old limit kept for
            // restoring.
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &saved);
            struct rlimit none = saved;
            none.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &none);
        }
        const bool saved1 = w.save();
        // The limit and the permissions are put back right after the save and before any check.
        // The folder can then be cleaned up, and the second save below can write.
        if (root) setrlimit(RLIMIT_FSIZE, &saved);
        QFile::setPermissions(folder.dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // The save must report failure and leave the old bytes untouched. No extra file may remain
        // beside the template.
        QVERIFY(!saved1);
        QCOMPARE(readAll(path), old);
        QCOMPARE(QDir(folder.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("gzb.rmf")});
        // Exactly one message must be shown. It starts with the fixed heading and includes the
        // sentence about the original template.
        QCOMPARE(ui.prompter.shown().size(), 1);
        const QString said = ui.prompter.shown().first().text;
        QVERIFY2(said.startsWith(QStringLiteral("报表模板没有保存：")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("原来的模板文件没有改动")), qPrintable(said));
        // The document stays modified. A second save, made once writing is allowed again, succeeds
        // and changes the file.
        QVERIFY(w.document().isModified()); // the work is still there to save again
        QVERIFY(w.save());
        QVERIFY(readAll(path) != old);
    }

    void closeAsksToSaveChanges_data() {
        // Each row gives the prompter's answer to the close question, whether the window ends up
        // closed, and whether the file was written.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("written");
        QTest::newRow("yes saves and closes") << "yes" << true << true;
        QTest::newRow("no closes without saving") << "no" << true << false;
        QTest::newRow("cancel stays open") << "cancel" << false << false;
    }
    void closeAsksToSaveChanges() {
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        QFETCH(bool, written);
        test::UiFixture ui;
        // The scripted prompter gives this answer to the question asked on close.
        ui.prompter.answer(answer);
        Folder folder;
        const QString path = folder.install(QStringLiteral("jjtotal.rmf"));
        const QByteArray old = readAll(path);
        Channels ch;
        test::bindFor(ch, QStringLiteral("jjtotal.rmf"), 5);
        ui::DesignerWindow w(path, ch);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Moves object 0 of band 0 three units across directly in the model, without going through
        // the canvas. That is enough to make close ask.
        w.document().moveObjects({ObjectRef{0, 0}}, 3, 0);
        w.close();
        QCOMPARE(ui.prompter.shown().size(), 1);
        QCOMPARE(ui.prompter.shown().first().text, QStringLiteral("报表格式已修改，是否保存？"));
        QCOMPARE(w.isVisible(), !closed);
        // The file may differ from its old bytes only when the answer was yes.
        QCOMPARE(readAll(path) != old, written);
        if (!closed) {
            // After a cancel the window is still open. Marking the stack clean lets the second
            // close go through without asking again.
            w.document().undoStack().setClean();
            w.close();
            QVERIFY(!w.isVisible());
        }
    }

    void designingAMissingFileWritesOverNothing_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("closed without saving") << false;
    }
    void designingAMissingFileWritesOverNothing() {
        QFETCH(bool, save);
        Folder folder;
        const QString payroll = folder.install(QStringLiteral("gzb.rmf"));
        const QByteArray payrollBytes = readAll(payroll);
        const QString missing = folder.path(QStringLiteral("gzbs.rmf"));
        Channels ch;
        test::bindFor(ch, QStringLiteral("gzb.rmf"), 5);

        // The payroll sheet was designed just before (the engine had it loaded), then the design
        // command runs on a file that is not there.
        QStringList titles;
        // The handler deals with every designer window shown as a dialog and rejects any other
        // dialog. It records each window's title. Only the window for the missing path gets a
        // field added (when it opened blank) and, in the saved row, a save. Marking the stack
        // clean keeps the reject from asking.
        test::UiFixture ui([&](QDialog* d) {
            auto* w = qobject_cast<ui::DesignerWindow*>(d);
            if (!w) return int(QDialog::Rejected);
            titles << w->windowTitle();
            if (w->document().path() == missing) {
                if (!w->document().existed()) {
                    // A blank template: add a column with the keyboard.
                    w->fieldList().selectField(QStringLiteral("RMDBDataSet1"), QStringLiteral("xm"));
                    // No focus or key press is needed here: the signal is raised directly with the
                    // field the list now has selected.
                    emit w->fieldList().addRequested(*w->fieldList().currentField());
                }
                if (save) w->save();
                w->document().undoStack().setClean();
            }
            w->reject();
            return int(QDialog::Rejected);
        });
        // The result of designTemplate follows whether the handler saved. The payroll window is
        // rejected unsaved and gives false; the missing file gives the row's save flag.
        QVERIFY(!ui::designTemplate(nullptr, payroll, ch));
        QCOMPARE(ui::designTemplate(nullptr, missing, ch), save);

        // The payroll template's bytes must be unchanged. Designing the missing file must write
        // nothing into the template opened just before it.
        QCOMPARE(readAll(payroll), payrollBytes);
        // The last window's title must name the new file and carry the 新建 marker.
        QVERIFY(titles.last().contains(QStringLiteral("gzbs.rmf")));
        QVERIFY(titles.last().contains(QStringLiteral("新建")));
        // Only the saved row leaves a second file in the folder. QDir lists files sorted by name,
        // so the expected order is fixed.
        const QStringList files = QDir(folder.dir.path()).entryList(QDir::Files);
        const QStringList expected = save ? QStringList{QStringLiteral("gzb.rmf"), QStringLiteral("gzbs.rmf")}
                                          : QStringList{QStringLiteral("gzb.rmf")};
        QCOMPARE(files, expected);
        if (save) {
            // The saved file reloads as an existing template, with the added xm field as the last
            // object of the data band. It also prints a name from the fixture rows.
            const LoadedTemplate t = loadTemplate(missing);
            QVERIFY(t.existed);
            QVERIFY(t.report.band(BandKind::MasterData));
            QCOMPARE(t.report.band(BandKind::MasterData)->objects.back().text,
                     QStringLiteral("[RMDBDataSet1.xm]"));
            QVERIFY(texts(prepareFile(missing, ch)).contains(QStringLiteral("张伟")));
        }
    }

    void unreadableTemplateIsReportedNotOpened() {
        test::UiFixture ui;
        Folder folder;
        const QString path = folder.path(QStringLiteral("gzb.rmf"));
        // The file is a template whose band type is not recognised.
        writeAll(path, "<report><band type=\"nonsense\"/></report>");
        Channels ch;
        // designTemplate must fail before any window opens and report one error naming the bad
        // value. The file must stay byte for byte as written.
        QVERIFY(!ui::designTemplate(nullptr, path, ch));
        QCOMPARE(ui.count(QStringLiteral("gz::ui::DesignerWindow")), 0);
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY(ui.errors.first().message.contains(QStringLiteral("nonsense")));
        QCOMPARE(readAll(path), QByteArray("<report><band type=\"nonsense\"/></report>"));
    }
};

QTEST_MAIN(TstDesigner)
#include "tst_designer.moc"
