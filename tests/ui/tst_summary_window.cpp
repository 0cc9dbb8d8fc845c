// The three summary windows: one window driven by the kind, its grid and totals, the filters
// through the boxes (reversed and unposted lines absent, "0000" for every employee, the product
// name exact), 打印 refreshing first, and design and restore of the summary template.

#include "PayrollFixture.h"
#include "ui/common/DatasetModel.h"
#include "ui/master/MasterListWindow.h"

#include "report/Channels.h"
#include "ui/designer/DesignerWindow.h"
#include "ui/payroll/FilterBoxes.h"
#include "ui/payroll/SummaryWindow.h"
#include <QComboBox>
#include <QMenu>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <cmath>

using namespace gz;
using namespace gz::ui;
using SummaryKind = gz::KindId;
using test::enter;
using test::PayrollFixture;

// Lets KindId be a QTest data column: addColumn and QFETCH need the type registered as a metatype.
Q_DECLARE_METATYPE(gz::KindId)

namespace {

// March lines of each kind: posted ones of two workshops, a reversed one, an unposted one, and a
// February one.
struct SummaryFixture : PayrollFixture {
    // Each of the three detail tables gets the same six lines, so every kind's summary adds up to
    // the same figures.
    SummaryFixture() {
        for (const char* t : {"jjgzdetail", "jfgzdetail", "jsgzdetail"}) {
            const QString table = QString::fromLatin1(t);
            // Only the time table, jsgzdetail, gets overtime hours and overtime pay.
            const bool time = table == QLatin1String("jsgzdetail");
            // Named like real lines: workshop name, price, employee name.
            auto extra = [time](double overtime, double overje, const char* workshop = "", double dj = 0,
                                const char* name = "") {
                QVariantMap v;
                // Overtime fields go in only for the time table; the other tables get none.
                if (time) {
                    v.insert(QStringLiteral("overtime"), overtime);
                    v.insert(QStringLiteral("overje"), overje);
                }
                // An empty workshop or name and a zero price leave that field out, so the last
                // three lines carry no workshop, price or name.
                if (*workshop) v.insert(QStringLiteral("branchname"), QString::fromUtf8(workshop));
                if (dj != 0) v.insert(QStringLiteral("dj"), dj);
                if (*name) v.insert(QStringLiteral("xm"), QString::fromUtf8(name));
                return v;
            };
            // The three posted, unreversed March lines: quantities 100+40+20 = 160 and amounts
            // 250+32+50 = 332.00, the totals each kind expects; on the time table their overtime
            // gives 4.5+8+0 = 12.5 hours and 45+80+0 = 125.00.
            addLine(table, "0001", "2025-03-03", "0001", "毛绒熊", 100, 250, true, false,
                    extra(4.5, 45, "一车间", 2.5, "张三"));
            addLine(table, "0004", "2025-03-10", "0001", "布偶娃娃", 40, 32, true, false,
                    extra(8, 80, "一车间", 0.8, "赵六"));
            addLine(table, "0002", "2025-03-12", "0002", "毛绒熊", 20, 50, true, false,
                    extra(0, 0, "包装部", 2.5, "李四"));
            // Posted but reversed, so its 999 must never be counted.
            addLine(table, "0002", "2025-03-13", "0002", "毛绒熊", 999, 999, true, true, extra(99, 99));
            // Not posted, so absent from every summary.
            addLine(table, "0001", "2025-03-14", "0001", "毛绒熊", 555, 555, false, false, extra(55, 55));
            // A February line, listed only once the period is moved back a month.
            addLine(table, "0001", "2025-02-20", "0001", "毛绒熊", 7, 7, true, false, extra(1, 1));
        }
    }
    // Numbers and dates are Latin-1 literals; the product name is Chinese and is read as UTF-8.
    void addLine(const QString& table, const char* gh, const char* etdate, const char* branch,
                 const char* product, double sl, double jge, bool posted, bool reversed,
                 const QVariantMap& extra) {
        PayrollFixture::addLine(table, QString::fromLatin1(gh), QString::fromLatin1(etdate),
                                QString::fromLatin1(branch), QString::fromUtf8(product), sl, jge, posted,
                                reversed, extra);
    }
};

// Shows the window, runs start and waits for it to be active so that key presses and focus moves
// reach it; a window that never becomes active only warns and the test goes on.
SummaryWindow* openSummary(PayrollFixture& f, SummaryKind kind) {
    auto* w = new SummaryWindow(f.ctx, documentKind(kind));
    w->show();
    w->start();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w)) qWarning("window not active");
    return w;
}

// Reads the work date of every row in order through the pages; locate turns a row number into its
// page and the row within that page.
QStringList dates(SummaryWindow* w) {
    QStringList out;
    for (qint64 r = 0; r < w->pages().rowCount(); ++r) {
        const auto [page, row] = w->pages().locate(r);
        out << page->text(row, page->columnIndex(QStringLiteral("etdate")));
    }
    return out;
}

} // namespace

class TestSummaryWindow : public QObject {
    Q_OBJECT

private slots:
    // Closes the windows each test left open.
    void cleanup() { test::closeAll(); }

    // One row per kind: caption, grid column titles, total captions with their expected values,
    // and the screenshot name.
    void eachKind_data() {
        QTest::addColumn<SummaryKind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("totals");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("shot");
        const QStringList common = {"年度", "月份", "车间编号", "车间名称", "工号", "姓名", "加工品名"};
        // Totals from the fixture's three counted lines: 160 and 332.00.
        QTest::newRow("计件") << SummaryKind::Piece << "计件工资汇总表"
                              << (common + QStringList{"加工价", "加工量", "加工额", "备注"})
                              << QStringList{"合计加工量", "合计加工额"} << QStringList{"160", "332.00"}
                              << "summary_piece";
        QTest::newRow("计分") << SummaryKind::Points << "计分工资汇总表"
                              << (common + QStringList{"工分价", "分数", "加工金额", "备注"})
                              << QStringList{"合计工分数", "合计加工额"} << QStringList{"160", "332.00"}
                              << "summary_points";
        // The time kind adds overtime totals: 12.5 hours and 125.00 pay.
        QTest::newRow("计时") << SummaryKind::Time << "计时工资汇总表"
                              << (common +
                                  QStringList{"班工价", "班数", "加工额", "加班时间", "加班工资", "备注"})
                              << QStringList{"合计班数", "合计加工额", "加班时间合计", "加班工资合计"}
                              << QStringList{"160", "332.00", "12.5", "125.00"} << "summary_time";
    }
    void eachKind() {
        QFETCH(SummaryKind, kind);
        QFETCH(QString, caption);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, totals);
        QFETCH(QStringList, values);
        QFETCH(QString, shot);
        SummaryFixture f;
        {
            // As laid out; shown on a screen smaller than that, it is made to fit (WindowRules.h).
            SummaryWindow unshown(f.ctx, documentKind(kind));
            QCOMPARE(unshown.size(), QSize(845, 609));
        }
        SummaryWindow* w = openSummary(f, kind);
        QCOMPARE(w->windowTitle(), caption);
        QStringList shown;
        // The grid's headers in column order must equal the titles exactly, so a missing, extra or
        // reordered column fails.
        for (int c = 0; c < w->model()->columnCount(); ++c)
            shown << w->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(shown, titles);
        QCOMPARE(w->totalCaptions(), totals);
        for (int i = 0; i < totals.size(); ++i)
            QCOMPARE(w->totalBox(totals[i])->text(), values[i]);
        // Posted, not reversed lines of the period, by work date.
        QCOMPARE(dates(w), QStringList({"2025-03-03", "2025-03-10", "2025-03-12"}));
        QStringList menu;
        // Separators show as "-", so the menu reads design, separator, restore.
        for (QAction* a : w->gridMenu()->actions())
            menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(menu, QStringList({"设计汇总表格式", "-", "恢复汇总表默认样式"}));
        // Each of the three buttons must be found by its text.
        for (const char* b : {"刷新", "打印", "返回"})
            QVERIFY(w->button(QString::fromUtf8(b)));
        // The totals row that the template reads.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT amount FROM totallist")).toDouble(), 332.0);
        // Saves a picture of the window under the row's name.
        test::screenshot(w, shot);
    }

    void filtersThroughTheBoxes_data() {
        QTest::addColumn<QString>("workshop");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("amount");
        // Empty boxes list all three counted lines.
        QTest::newRow("all") << ""
                             << ""
                             << "" << QStringList{"2025-03-03", "2025-03-10", "2025-03-12"} << "332.00";
        // 0000 in the employee box means every employee, the same as leaving it empty.
        QTest::newRow("0000 is every employee")
            << ""
            << "0000"
            << "" << QStringList{"2025-03-03", "2025-03-10", "2025-03-12"} << "332.00";
        // Workshop 0001 holds the 03-03 and 03-10 lines: 250 + 32 = 282.00.
        QTest::newRow("workshop 0001") << "0001"
                                       << ""
                                       << "" << QStringList{"2025-03-03", "2025-03-10"} << "282.00";
        // Employee "2" finds the 03-12 line alone at 50.00; the reversed 999 line of the same
        // employee stays out.
        QTest::newRow("employee 2, reversed line absent") << ""
                                                          << "2"
                                                          << "" << QStringList{"2025-03-12"} << "50.00";
        // An exact product name keeps the 03-03 and 03-12 lines: 250 + 50 = 300.00.
        QTest::newRow("product exact") << ""
                                       << ""
                                       << "毛绒熊" << QStringList{"2025-03-03", "2025-03-12"} << "300.00";
        // A partial name matches no line, so the grid is empty and the amount is 0.00.
        QTest::newRow("partial product lists nothing") << ""
                                                       << ""
                                                       << "毛绒" << QStringList() << "0.00";
        // All three filters leave only the 03-03 line at 250.00.
        QTest::newRow("all three") << "0001"
                                   << "0001"
                                   << "毛绒熊" << QStringList{"2025-03-03"} << "250.00";
    }
    void filtersThroughTheBoxes() {
        QFETCH(QString, workshop);
        QFETCH(QString, employee);
        QFETCH(QString, product);
        QFETCH(QStringList, rows);
        QFETCH(QString, amount);
        SummaryFixture f;
        SummaryWindow* w = openSummary(f, SummaryKind::Piece);
        FilterBoxes& b = w->boxes();
        // Focus starts in the workshop number box; each Enter then moves it along the boxes, as
        // the focus checks below require.
        b.workshopNumberBox()->setFocus();
        b.workshopNumberBox()->setText(workshop);
        // Enter in the number box looks the workshop up; an unknown number keeps the focus there,
        // as unknownWorkshopKeepsTheFocus shows.
        enter(b.workshopNumberBox());
        enter(b.workshopNameBox());
        b.employeeBox()->setText(employee);
        enter(b.employeeBox());
        QCOMPARE(QApplication::focusWidget(), b.productBox());
        test::type(b.productBox(), product);
        enter(b.productBox());
        // After the product box, Enter lands on 刷新, and Space presses the focused button.
        QCOMPARE(QApplication::focusWidget(), w->button(QStringLiteral("刷新")));
        QTest::keyClick(w->button(QStringLiteral("刷新")), Qt::Key_Space);
        QCOMPARE(dates(w), rows);
        QCOMPARE(w->totalBox(QStringLiteral("合计加工额"))->text(), amount);
        // A workshop number fills in its name, both in the box and in the totals row the template
        // reads.
        if (!workshop.isEmpty()) {
            QCOMPARE(b.workshopNameBox()->text(), QStringLiteral("一车间"));
            QCOMPARE(f.text(QStringLiteral("SELECT branchname FROM totallist")), QStringLiteral("一车间"));
        }
        // No filter raised an error.
        QVERIFY(f.ui.errors.isEmpty());
    }

    void unknownWorkshopKeepsTheFocus() {
        SummaryFixture f;
        SummaryWindow* w = openSummary(f, SummaryKind::Time);
        QLineEdit* box = w->boxes().workshopNumberBox();
        box->setFocus();
        // 77 is expected to match no workshop, so the prompt below appears.
        box->setText(QStringLiteral("77"));
        enter(box);
        QVERIFY(f.ui.prompter.sawText(QStringLiteral("查无此车间号！")));
        // Polled, since the focus may come back only after pending events run.
        QTRY_COMPARE(QApplication::focusWidget(), box);
    }

    void previousMonthAndRememberedPeriod() {
        SummaryFixture f;
        SummaryWindow* w = openSummary(f, SummaryKind::Points);
        // 上月 moves the period boxes back to February.
        QTest::mouseClick(w->boxes().lastMonthButton(), Qt::LeftButton);
        QCOMPARE(dates(w).size(), 3); // 上月 does not refresh
        QTest::mouseClick(w->button(QStringLiteral("刷新")), Qt::LeftButton);
        // After 刷新 only the February line is left.
        QCOMPARE(dates(w), QStringList({"2025-02-20"}));
        w->close();
        // The payroll window and the other summaries share the period.
        w = openSummary(f, SummaryKind::Piece);
        QCOMPARE(w->boxes().fromBox()->text(), QStringLiteral("2025-02-01"));
        QCOMPARE(w->boxes().toBox()->text(), QStringLiteral("2025-02-28"));
        QCOMPARE(w->totalBox(QStringLiteral("合计加工量"))->text(), QStringLiteral("7"));
    }

    void productPicker() {
        SummaryFixture f;
        SummaryWindow* w = openSummary(f, SummaryKind::Piece);
        // A double click in the product box opens the product picker.
        QTest::mouseDClick(w->boxes().productBox(), Qt::LeftButton);
        MasterListWindow* list = openListOf(PickerList::Products);
        QVERIFY(list);
        // The picker opens in the mode for the piece summary.
        QCOMPARE(list->mode(), PickerMode::PieceSummary);
        // The row named 布偶娃娃 is made current, then chosen.
        list->setCurrentRow(list->list().rows().locate(QStringLiteral("name"), QStringLiteral("布偶娃娃")));
        list->choose();
        // Waits until the summary window is enabled again after the choice before reading the box.
        QTRY_VERIFY(w->isEnabled());
        QCOMPARE(w->boxes().productBox()->text(), QStringLiteral("布偶娃娃"));
    }

    void printRefreshesFirst() {
        SummaryFixture f;
        QStringList printed;
        int rowsDuringPreview = -1;
        SummaryWindow* w = nullptr;
        // The hook runs while the preview is up, so the grid's row count taken here shows whether
        // the grid was refreshed before the preview.
        test::UiFixture ui([&](QDialog* d) {
            if (auto* p = qobject_cast<PreviewWindow*>(d)) {
                printed = test::reportTexts(p->report());
                // w is set after this hook is made, but the hook only runs on the 打印 click, by
                // which time w points at the window.
                rowsDuringPreview = w->grid()->model()->rowCount();
            }
            d->reject();
            return int(QDialog::Rejected);
        });
        w = openSummary(f, SummaryKind::Time);
        // Changed without 刷新: the print follows the boxes as they are.
        w->boxes().employeeBox()->setText(QStringLiteral("0004"));
        QTest::mouseClick(w->button(QStringLiteral("打印")), Qt::LeftButton);
        QCOMPARE(ui.count(QStringLiteral("gz::ui::PreviewWindow")), 1);
        // One row, employee 0004's 03-10 line, so the grid followed the unrefreshed boxes before
        // printing.
        QCOMPARE(rowsDuringPreview, 1);
        QCOMPARE(dates(w), QStringList({"2025-03-10"}));
        // That line's overtime of 8 hours.
        QCOMPARE(w->totalBox(QStringLiteral("加班时间合计"))->text(), QStringLiteral("8.0"));
        QVERIFY2(printed.contains(QStringLiteral("赵六")), qPrintable(printed.join(u'|')));
        // Another employee's line does not reach the print.
        QVERIFY(!printed.contains(QStringLiteral("张三")));
        QVERIFY(ui.errors.isEmpty());
    }

    void designThenRestore_data() {
        QTest::addColumn<SummaryKind>("kind");
        QTest::addColumn<QString>("file");
        QTest::newRow("计件") << SummaryKind::Piece << "jjtotal.rmf";
        QTest::newRow("计分") << SummaryKind::Points << "jftotal.rmf";
        QTest::newRow("计时") << SummaryKind::Time << "jstotal.rmf";
    }
    void designThenRestore() {
        QFETCH(SummaryKind, kind);
        QFETCH(QString, file);
        SummaryFixture f;
        QString designedPath;
        // Saves a new report title and accepts the designer, so the working template on disk
        // changes.
        test::UiFixture ui([&designedPath](QDialog* d) {
            if (auto* dw = qobject_cast<DesignerWindow*>(d)) {
                designedPath = dw->document().path();
                dw->document().setReportTitle(QStringLiteral("本厂汇总"));
                dw->save();
                return int(QDialog::Accepted);
            }
            d->reject();
            return int(QDialog::Rejected);
        });
        SummaryWindow* w = openSummary(f, kind);
        // The working copy in the report directory, compared later with the factory copy of the
        // same name.
        const QString working = f.home.folder().reportDir() + QStringLiteral("/") + file;
        // Reads a whole file; one that cannot be opened gives an empty array.
        auto bytes = [](const QString& p) {
            QFile fl(p);
            return fl.open(QIODevice::ReadOnly) ? fl.readAll() : QByteArray();
        };
        w->menuAction(QStringLiteral("设计汇总表格式"))->trigger();
        QCOMPARE(QFileInfo(designedPath).fileName(), file);
        QVERIFY(bytes(working).contains("本厂汇总"));
        // Answered cancel, restore must leave the designed template as it was.
        ui.prompter.answer(QStringLiteral("cancel"));
        w->menuAction(QStringLiteral("恢复汇总表默认样式"))->trigger();
        QVERIFY(bytes(working).contains("本厂汇总"));
        // Answered ok, the working template becomes byte for byte the factory one.
        ui.prompter.answer(QStringLiteral("ok"));
        w->menuAction(QStringLiteral("恢复汇总表默认样式"))->trigger();
        // The closing message ends in a space, matched exactly.
        QCOMPARE(ui.prompter.shown().last().text, QStringLiteral("默认报表恢复完毕！ "));
        QCOMPARE(bytes(working), bytes(f.home.folder().factoryReportDir() + QStringLiteral("/") + file));
    }

    // A long period: the totals boxes show the sums of every listed line, from the aggregates, while
    // the grid has read only the page it shows; scrolling to the end reads only the pages shown there.
    void totalsAreTheSumOfAllRowsWhileOnlyAPageIsRead() {
        PayrollFixture f;
        // Four full pages and a fifth of 9 lines; with, say, 100 rows a page that would be 409
        // lines.
        const int count = 4 * payroll::SummaryPages::kPageRows + 9;
        {
            // All inserts go in one transaction, committed before the window opens.
            Transaction tx(f.db());
            // Work dates cycle through days 1 to 28 of March, all within the period.
            for (int i = 0; i < count; ++i)
                f.addLine(QStringLiteral("jjgzdetail"), QStringLiteral("0001"),
                          QStringLiteral("2025-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                          QStringLiteral("0001"), QStringLiteral("毛绒熊"), 1, 0.01 * (i + 1), true, false,
                          {});
            tx.commit();
        }
        SummaryWindow* w = openSummary(f, SummaryKind::Piece);
        // Lets queued work finish before the count of rows read is taken.
        QApplication::processEvents();
        QCOMPARE(w->grid()->model()->rowCount(), count);
        // Only the first page has been read even though the grid reports every row.
        QCOMPARE(w->pages().rowsRead(), qint64(payroll::SummaryPages::kPageRows));
        // Line i has amount 0.01 × (i + 1), so the amounts sum to 0.01 × count × (count + 1) / 2;
        // for 9 lines that would be 0.01 × 45 = 0.45.
        const QString expected = QString::number(double(count) * (count + 1) / 2 * 0.01, 'f', 2);
        QCOMPARE(w->totalBox(QStringLiteral("合计加工额"))->text(), expected);
        QCOMPARE(w->totalBox(QStringLiteral("合计加工量"))->text(), QString::number(count));
        // Scrolls to the last rows so the grid asks for the pages shown there.
        w->grid()->scrollToBottom();
        QApplication::processEvents();
        // The first page and the last screen's pages (the last one holds 9 lines), none between.
        QCOMPARE(w->pages().rowsRead(), qint64(2 * payroll::SummaryPages::kPageRows + 9));
        // Every row through the grid's model adds up to the boxes.
        QAbstractItemModel* m = w->grid()->model();
        int jge = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("加工额")) jge = c;
        QVERIFY(jge >= 0);
        double cents = 0;
        // Each row's amount is rounded to whole cents before adding, so binary rounding over many
        // small amounts cannot change the last digit.
        for (int r = 0; r < count; ++r)
            cents += std::round(m->data(m->index(r, jge)).toString().toDouble() * 100);
        QCOMPARE(QString::number(cents / 100, 'f', 2), expected);
    }

    // The grid holds its own columns only; export and design read the lines whole, so a template
    // may use any field of them.
    void exportAndDesignReadTheWholeLines() {
        SummaryFixture f;
        QStringList fields;
        test::UiFixture ui([&fields](QDialog* d) {
            if (qobject_cast<DesignerWindow*>(d)) {
                // Read while the designer is open, when channel 1 holds the summary's lines.
                const report::DataSource* s = report::channels().source(report::Channels::name(1));
                for (int c = 0; s && c < s->columnCount(); ++c)
                    fields << s->columnName(c);
            }
            d->reject();
            return int(QDialog::Rejected);
        });
        SummaryWindow* w = openSummary(f, SummaryKind::Piece);
        // -1: mainintno is not among the grid's columns, though channel 1 offers it below.
        QCOMPARE(w->pages().firstPage().columnIndex(QStringLiteral("mainintno")), -1);
        w->menuAction(QStringLiteral("设计汇总表格式"))->trigger();
        QVERIFY(fields.contains(QStringLiteral("mainintno")));
        QVERIFY(fields.contains(QStringLiteral("product")));
        const QString pdf = f.home.path() + QStringLiteral("/计件汇总.pdf");
        // The prompter's answer is the file name that 导出 writes to.
        ui.prompter.answer(pdf);
        QTest::mouseClick(w->button(QStringLiteral("导出")), Qt::LeftButton);
        QVERIFY(ui.errors.isEmpty());
        // The PDF exists once the export is done.
        QVERIFY(QFile::exists(pdf));
    }
};

QTEST_MAIN(TestSummaryWindow)
#include "tst_summary_window.moc"
