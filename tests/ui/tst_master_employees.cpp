// The employee list and editor: number padding, save refusals, the department picker, dates,
// photographs, marks and colours, the remembered search, the printed list, the employee pickers
// (header boxes, filter boxes, the current line of each document kind) and the input method.

#include "MasterFixture.h"
#include "core/master/Lookup.h"
#include "core/wages/DocumentSession.h"
#include "print/Templates.h"
#include "ui/common/InputMethods.h"
#include "ui/master/DepartmentWindows.h"
#include "ui/master/EmployeeWindows.h"
#include "ui/master/MasterWidgets.h"
#include "ui/master/Pickers.h"
#include "ui/reports/PreviewWindow.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

using namespace gz;
using namespace gz::ui;
using test::enter;
using test::FakeInputMethods;
using test::MasterFixture;

namespace {

// Builds an employee list on the heap and shows it through test::open. The test class's cleanup
// closes it, so callers do not delete it.
EmployeeListWindow* openList(MasterFixture& f) {
    auto* list = new EmployeeListWindow(f.ctx);
    test::open(list);
    return list;
}

// Writes a 40×60 solid dark green image in the given format to dir/name and returns that path. A
// failed save is not checked here.
QString picture(const QString& dir, const char* name, const char* format) {
    QImage img(40, 60, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    const QString path = dir + QLatin1Char('/') + QString::fromLatin1(name);
    img.save(path, format);
    return path;
}

} // namespace

// Each slot builds a fresh MasterFixture. Prompts are answered from the fixture's prompter queue,
// and its texts record each message shown.
class TestMasterEmployees : public QObject {
    Q_OBJECT

private slots:
    // The input method backend is reset as well, so a fake backend installed by one test does not
    // stay in place for the others.
    void cleanup() {
        test::closeAll();
        setInputMethodBackend(nullptr);
    }

    // Every field of the record has its own box, captioned for screen readers: what setBoxes
    // writes, boxes() reads back unchanged. A caption the editor does not have fails loudly.
    void everyFieldIsBoundToOneBox() {
        MasterFixture f;
        EmployeeListWindow* list = openList(f);
        list->add();
        EmployeeEditor* e = list->editor();
        const auto& bindings = e->form().bindings();
        // The binding count must equal the number of QString members in EmployeeBoxes, worked out
        // as sizeof(EmployeeBoxes)/sizeof(QString). A struct of 20 QString fields would need
        // exactly 20 bindings.
        QCOMPARE(bindings.size(), int(sizeof(EmployeeBoxes) / sizeof(QString)));
        EmployeeBoxes written;
        int day = 1;
        // For each binding, the caption must find the same box through field() and through its
        // accessible name. No earlier binding may point at the same struct member, which is
        // checked pairwise against indexes 0..i-1. Each member then gets a distinct value: date
        // boxes get 2001-02-01, 2001-02-02 and so on, and other boxes get their trimmed caption.
        for (int i = 0; i < bindings.size(); ++i) {
            const auto& b = bindings[i];
            QCOMPARE(e->field(b.caption), b.box);
            // What the clerk's screen reader calls the box is its caption: one box by that name.
            QCOMPARE(test::named(e, b.caption.trimmed()), b.box);
            for (int j = 0; j < i; ++j)
                QVERIFY2(bindings[j].field != b.field, qPrintable(b.caption));
            // A pointer to a data member (.*) writes the value into the member this binding names.
            written.*b.field = qobject_cast<DateBox*>(b.box)
                                   ? QStringLiteral("2001-02-%1").arg(day++, 2, 10, QLatin1Char('0'))
                                   : b.caption.trimmed();
        }
        // Writing all boxes and reading them back must give the same value for every member, which
        // shows that no box drops or changes its text.
        e->setBoxes(written);
        const EmployeeBoxes read = e->boxes();
        for (const auto& b : bindings)
            QCOMPARE(read.*b.field, written.*b.field);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, e->field(QStringLiteral("健康状况")));
    }

    // FormBindings checks its rules at bind time. A caption bound twice throws, a null box throws,
    // and asking for an unbound caption throws.
    void aBindingWithoutBoxOrTwiceFailsAtOnce() {
        struct Record {
            QString a, b;
        };
        FormBindings<Record> form;
        QLineEdit first, second;
        form.bind(QStringLiteral("甲"), &first, &Record::a);
        // The failed second bind of 甲 leaves 乙 unbound, which the following box lookup shows by
        // throwing.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, form.bind(QStringLiteral("甲"), &second, &Record::b));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, form.bind(QStringLiteral("乙"), nullptr, &Record::b));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, form.box(QStringLiteral("乙")));
        form.bind(QStringLiteral("乙"), &second, &Record::b);
        // write fills the bound boxes from the record, and read copies the boxes' current texts
        // back, so text edited after the write reaches r.a.
        form.write(Record{QStringLiteral("一"), QStringLiteral("二")});
        QCOMPARE(second.text(), QStringLiteral("二"));
        first.setText(QStringLiteral("三"));
        Record r;
        form.read(r);
        QCOMPARE(r.a, QStringLiteral("三"));
    }

    void addThroughTheEditor() {
        MasterFixture f;
        EmployeeListWindow* list = openList(f);
        QCOMPARE(list->windowTitle(), QStringLiteral("员工档案资料"));
        list->action(QStringLiteral("  添加  "))->trigger();
        EmployeeEditor* e = list->editor();
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), QStringLiteral("员工资料录入修改"));
        QLineEdit* id = e->edit(QStringLiteral("工号"));
        // Four employees exist, so the proposed number is 0005.
        QCOMPARE(id->text(), QStringLiteral("0005"));
        QCOMPARE(e->focusWidget(), id);
        QVERIFY(QTest::qWaitForWindowActive(e));
        QCOMPARE(e->combo(QStringLiteral("文化程度"))->currentText(), QStringLiteral("初中"));
        // The entry date defaults to the fixture's today, 2025-03-15.
        QCOMPARE(e->dateBox(QStringLiteral("进厂日期"))->text(), QStringLiteral("2025-03-15"));
        id->clear();
        QTest::keyClicks(id, QStringLiteral("7"));
        enter(id);
        // On Enter the number is left-padded to four digits: 7 becomes 0007, and the focus moves
        // to 姓名.
        QCOMPARE(id->text(), QStringLiteral("0007"));
        QCOMPARE(e->focusWidget(), e->edit(QStringLiteral("姓名")));
        // no name
        e->button(QStringLiteral("保存"))->click();
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("请输入员工姓名！")});
        QCOMPARE(e->focusWidget(), e->edit(QStringLiteral("姓名")));
        test::type(e->edit(QStringLiteral("姓名")), QStringLiteral("钱七"));
        // no department
        f.ui.prompter.clear();
        e->button(QStringLiteral("保存"))->click();
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("所在部门不存在！")});
        QCOMPARE(e->focusWidget(), e->edit(QStringLiteral("所在部门")));
        // the "…" button picks a department (mode 2: its name)
        e->departmentButton()->click();
        auto* departments = qobject_cast<DepartmentListWindow*>(openListOf(PickerList::Departments));
        QVERIFY(departments);
        QCOMPARE(departments->mode(), PickerMode::EmployeeDepartment);
        QVERIFY(!e->isEnabled());
        departments->setCurrentRow(1);
        departments->action(QStringLiteral("选中"))->trigger();
        // Mode 2 fills in the department's name, so row 1 gives 包装部 rather than its number.
        QCOMPARE(e->edit(QStringLiteral("所在部门"))->text(), QStringLiteral("包装部"));
        QTRY_VERIFY(e->isEnabled());
        // the price per shift passes Enter on to the fixed wage
        e->edit(QStringLiteral("每班单价"))->setText(QStringLiteral("32.5"));
        enter(e->edit(QStringLiteral("每班单价")));
        QCOMPARE(e->focusWidget(), e->edit(QStringLiteral("固定工资")));
        f.ui.prompter.clear();
        e->button(QStringLiteral("保存"))->click();
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("数据保存完毕！ ")});
        // The internal number is six digits here: 000005, followed by the number 0007 and the
        // department name, gives 0000050007包装部.
        QCOMPARE(f.text(QStringLiteral("SELECT intno || id || szbm FROM employee WHERE name = '钱七'")),
                 QStringLiteral("0000050007包装部"));
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT dj FROM employee WHERE name = '钱七'")).toDouble(),
                 32.5);
        QCOMPARE(e->focusWidget(), static_cast<QWidget*>(e->button(QStringLiteral("添加"))));
        QCOMPARE(list->rowCount(), 5); // every employee after an add
        // a number that exists is refused for a new employee
        e->button(QStringLiteral("添加"))->click();
        // After 添加 the focus goes to 姓名, not to the number box that had it when the editor first
        // opened.
        QCOMPARE(e->focusWidget(), e->edit(QStringLiteral("姓名")));
        e->edit(QStringLiteral("工号"))->setText(QStringLiteral("0001"));
        e->edit(QStringLiteral("姓名"))->setText(QStringLiteral("新人"));
        e->edit(QStringLiteral("所在部门"))->setText(QStringLiteral("一车间"));
        f.ui.prompter.clear();
        e->button(QStringLiteral("保存"))->click();
        // For a new employee a taken number is refused outright, and the employee count stays at
        // 5.
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("该工号已存在,不能保存该员工资料！")});
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM employee")), 5);
        test::screenshot(e, QStringLiteral("employee-editor"));
    }

    // The 银行账户 page: typed down with Enter to 保存, saved with the employee, shown masked but for
    // the last four digits afterwards and kept when saved again; a short number is refused on its
    // page with nothing written; another employee's page shows his own (here: none).
    void bankAccountPage() {
        MasterFixture f;
        EmployeeListWindow* list = openList(f);
        list->setCurrentRow(0);
        list->action(QStringLiteral("修改"))->trigger();
        EmployeeEditor* e = list->editor();
        QVERIFY(QTest::qWaitForWindowActive(e));
        // The second tab (index 1) holds the bank account boxes.
        QCOMPARE(e->pages()->tabText(1), QStringLiteral("银行账户"));
        QLineEdit* bank = e->bankBox(QStringLiteral("开户银行"));
        QLineEdit* account = e->bankBox(QStringLiteral("银行账号"));
        QLineEdit* holder = e->bankBox(QStringLiteral("户名"));
        QVERIFY(bank && account && holder);
        e->pages()->setCurrentIndex(1);
        bank->setFocus();
        test::type(bank, QStringLiteral("中国工商银行东莞常平支行"));
        enter(bank);
        QCOMPARE(e->focusWidget(), account);
        // The account box keeps only digits and blanks, so "ab" is dropped from what is typed.
        QTest::keyClicks(account, QStringLiteral("6222 0212 34ab56"));
        QCOMPARE(account->text(), QStringLiteral("6222 0212 3456")); // digits and blanks only
        enter(account);
        QCOMPARE(e->focusWidget(), holder);
        enter(holder);
        QCOMPARE(e->focusWidget(), static_cast<QWidget*>(e->button(QStringLiteral("保存"))));
        // 12 digits is the shortest number; this one has 11 after the blanks go.
        account->setText(QStringLiteral("6222 0212 345"));
        e->pages()->setCurrentIndex(0);
        e->button(QStringLiteral("保存"))->click();
        // The save is refused with the account message. The editor switches back to the bank page
        // and focuses the account box, and no bankacct row is written.
        QCOMPARE(f.ui.prompter.texts(), QStringList{gz::msg::accountNotDigits()});
        QCOMPARE(e->pages()->currentIndex(), 1);
        QCOMPARE(e->focusWidget(), account);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM bankacct")), 0);

        // 19 digits once the blanks are gone, which is long enough.
        account->setText(QStringLiteral("6222 0212 3456 7890 123"));
        f.ui.prompter.clear();
        // The queued ok answers the name question that saving this employee raises.
        f.ui.prompter.answer(QStringLiteral("ok"));
        e->button(QStringLiteral("保存"))->click();
        QVERIFY(f.ui.prompter.texts().contains(QStringLiteral("数据保存完毕！ ")));
        // The account is stored without blanks, under the employee's internal number 000001.
        QCOMPARE(f.text(QStringLiteral("SELECT account || '/' || holder || '/' || bank FROM bankacct WHERE "
                                       "empintno = '000001'")),
                 QStringLiteral("6222021234567890123/张三/中国工商银行东莞常平支行"));
        // The masked text is 15 stars plus the last four digits, keeping all 19 characters.
        QCOMPARE(account->text(), QStringLiteral("***************0123"));
        test::screenshot(e, QStringLiteral("employee-bank-page"));
        // Saved again as shown: the number stays.
        f.ui.prompter.clear();
        f.ui.prompter.answer(QStringLiteral("ok"));
        e->button(QStringLiteral("保存"))->click();
        QCOMPARE(f.text(QStringLiteral("SELECT account FROM bankacct WHERE empintno = '000001'")),
                 QStringLiteral("6222021234567890123"));
        // The next employee has no account.
        e->button(QStringLiteral("下移"))->click();
        QCOMPARE(e->edit(QStringLiteral("姓名"))->text(), QStringLiteral("李四"));
        QCOMPARE(account->text(), QString());
        QCOMPARE(bank->text(), QString());
    }

    void editKeepsLeavingAndAsksAboutName() {
        MasterFixture f;
        // A payroll row for employee 0003 with lcbj 0. Employee 0003 is the one already marked as
        // having left.
        f.db().exec(QStringLiteral("INSERT INTO gzb (gh, nf, yf, lcbj) VALUES ('0003', '2025', '3', 0)"));
        EmployeeListWindow* list = openList(f);
        list->setCurrentRow(2);
        list->action(QStringLiteral("修改"))->trigger();
        EmployeeEditor* e = list->editor();
        QCOMPARE(e->edit(QStringLiteral("姓名"))->text(), QStringLiteral("王五"));
        QCOMPARE(e->edit(QStringLiteral("固定工资"))->text(), QStringLiteral("900.00"));
        QCOMPARE(e->dateBox(QStringLiteral("出生年月"))->text(), QStringLiteral("1990-05-01"));
        // The ok answers the name question, which comes up when the employee is saved under his
        // own name.
        f.ui.prompter.answer(QStringLiteral("ok"));
        e->button(QStringLiteral("保存"))->click();
        QCOMPARE(f.ui.prompter.texts(), (QStringList{QStringLiteral("该姓名已存在,是否要保存这次修改?"),
                                                     QStringLiteral("数据保存完毕！ ")}));
        // left without a leaving date: both stay, the payroll rows are not touched
        QCOMPARE(f.count(QStringLiteral("SELECT lcbj FROM employee WHERE id = '0003'")), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT lcbj FROM gzb WHERE gh = '0003'")), 0);
        // 上移 loads the previous employee
        e->button(QStringLiteral("上移"))->click();
        QCOMPARE(e->edit(QStringLiteral("姓名"))->text(), QStringLiteral("李四"));
        QCOMPARE(list->currentRow(), 1);
    }

    void dateBoxes() {
        MasterFixture f;
        EmployeeListWindow* list = openList(f);
        list->action(QStringLiteral("  添加  "))->trigger();
        EmployeeEditor* e = list->editor();
        DateBox* d = e->dateBox(QStringLiteral("出生年月"));
        d->setFocus();
        // An impossible month and day: the check runs when the box loses focus.
        d->setText(QStringLiteral("2025-13-45"));
        // The focus-out event is sent straight to the box, so the check runs without moving real
        // focus.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(d, &out);
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("2025-13-45是无效日期!")});
        f.ui.prompter.clear();
        f.ui.prompter.answer(QStringLiteral("2001-02-03"));
        QTest::mouseDClick(d, Qt::LeftButton);
        // A double-click opens a date prompt, and the queued answer becomes the box's text.
        QCOMPARE(f.ui.prompter.shown().last().kind, QStringLiteral("date"));
        QCOMPARE(d->text(), QStringLiteral("2001-02-03"));
        d->clear();
        // An empty box shows only its input mask's separators.
        QCOMPARE(d->displayText(), QStringLiteral("    -  -  "));
        QApplication::sendEvent(d, &out); // an empty box is left alone
        // The single recorded text is the date prompt from the double-click. Leaving the empty box
        // added no message.
        QCOMPARE(f.ui.prompter.texts().size(), 1);
    }

    void photographs() {
        MasterFixture f;
        QTemporaryDir pics;
        const QString jpg = picture(pics.path(), "chosen.jpg", "JPG");
        const QString png = picture(pics.path(), "chosen.png", "PNG");
        // Photos are kept under picpath/photo and named by employee number, so employee 0001's
        // photo is stored as store/photo/0001.jpg.
        f.db().exec(QStringLiteral("UPDATE config SET picpath = :p1"),
                    {pics.path() + QStringLiteral("/store")});
        const QString stored = pics.path() + QStringLiteral("/store/photo/0001.jpg");
        EmployeeListWindow* list = openList(f);
        list->setCurrentRow(0);
        list->action(QStringLiteral("修改"))->trigger();
        EmployeeEditor* e = list->editor();
        QVERIFY(!e->picture()->hasPicture());
        // not a JPG: refused for display and not copied on 保存
        f.ui.prompter.answer(png);
        e->button(QStringLiteral("相片"))->click();
        QCOMPARE(f.ui.prompter.texts().last(), png + QStringLiteral("文件不是JPG格式图片,请转为JPG格式"));
        QVERIFY(!e->picture()->hasPicture());
        f.ui.prompter.answer(QStringLiteral("ok")); // the name question
        e->button(QStringLiteral("保存"))->click();
        QVERIFY(!QFile::exists(stored));
        // a JPG is shown, and copied into the photo folder on 保存
        f.ui.prompter.answer(jpg);
        e->button(QStringLiteral("相片"))->click();
        QVERIFY(e->picture()->hasPicture());
        // The JPG is shown at once, but it is copied only when 保存 runs.
        QVERIFY(!QFile::exists(stored));
        f.ui.prompter.clear();
        f.ui.prompter.answer(QStringLiteral("ok"));
        e->button(QStringLiteral("保存"))->click();
        QVERIFY(QFile::exists(stored));
        // After a successful copy the chosen photo path is cleared.
        QVERIFY(e->chosenPhoto().isEmpty());
        // the next employee has none (a broken file shows an empty box, without a message)
        QFile broken(pics.path() + QStringLiteral("/store/photo/0002.jpg"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        f.ui.prompter.clear();
        e->button(QStringLiteral("下移"))->click();
        QVERIFY(!e->picture()->hasPicture());
        QVERIFY(f.ui.prompter.texts().isEmpty());
        QVERIFY(f.ui.errors.isEmpty());
        e->button(QStringLiteral("上移"))->click();
        QVERIFY(e->picture()->hasPicture());
        test::screenshot(e, QStringLiteral("employee-editor-photo"));
        // a photo folder that cannot be made: the message, and the employee row stays saved
        f.db().exec(QStringLiteral("UPDATE config SET picpath = :p1"), {jpg});
        f.ui.prompter.answer(jpg);
        e->button(QStringLiteral("相片"))->click();
        e->edit(QStringLiteral("职务"))->setText(QStringLiteral("组长"));
        f.ui.prompter.clear();
        f.ui.prompter.answer(QStringLiteral("ok"));
        e->button(QStringLiteral("保存"))->click();
        // The failure message comes between the name question and the save confirmation, and the
        // employee row is still written, as 组长 below shows.
        QCOMPARE(f.ui.prompter.texts(),
                 (QStringList{QStringLiteral("该姓名已存在,是否要保存这次修改?"),
                              QStringLiteral(
                                  "保存相片失败，请检查选择相片、编号及系统设置中的图片\r保存位置是否正确."),
                              QStringLiteral("数据保存完毕！ ")}));
        QCOMPARE(f.text(QStringLiteral("SELECT zw FROM employee WHERE id = '0001'")), QStringLiteral("组长"));
    }

    void marksAndColours() {
        MasterFixture f;
        EmployeeListWindow* list = openList(f);
        QVERIFY(QTest::qWaitForWindowExposed(list));
        QTableView* g = list->grid();
        QCOMPARE(list->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("选"));
        // The header text is checked as it appears, 文化程序.
        QCOMPARE(list->model()->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("文化程序"));
        QCOMPARE(list->model()->columnCount(), 24);
        // A click on the check cell of row 0 writes szbj = 1 to the employee row at once.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(list->model()->index(0, 0)).center());
        QCOMPARE(f.count(QStringLiteral("SELECT szbj FROM employee WHERE id = '0001'")), 1);
        QCOMPARE(list->model()->data(list->model()->index(0, 0), Qt::CheckStateRole).toInt(),
                 int(Qt::Checked));
        g->setFocus();
        g->setCurrentIndex(list->model()->index(0, 0));
        // Space on the focused check cell toggles the mark back, writing 0.
        QTest::keyClick(g, Qt::Key_Space);
        QCOMPARE(f.count(QStringLiteral("SELECT szbj FROM employee WHERE id = '0001'")), 0);
        // The text colour of column 2 shows state: blue for marked and red for having left. Rows
        // with neither have no colour set, which gives an invalid QColor.
        auto colour = [&](int row) {
            return list->model()->data(list->model()->index(row, 2), Qt::ForegroundRole).value<QColor>();
        };
        QCOMPARE(colour(1), QColor(Qt::blue)); // marked
        QCOMPARE(colour(2), QColor(Qt::red));  // has left
        f.db().exec(QStringLiteral("UPDATE employee SET szbj = 1 WHERE id = '0003'"));
        // The list's rows are read again and the grid is rebuilt, so the direct UPDATE shows.
        list->list().refresh();
        list->reloadGrid();
        // Employee 0003 is both marked and gone, and red takes precedence over blue.
        QCOMPARE(colour(2), QColor(Qt::red)); // red wins
        QVERIFY(!colour(3).isValid());
        test::screenshot(list, QStringLiteral("employee-list"));
    }

    void searchIsRemembered() {
        MasterFixture f;
        EmployeeListWindow* list = openList(f);
        QCOMPARE(list->selector()->currentText(), QStringLiteral("工号"));
        // The search column defaults to 工号, out of 12 choices.
        QCOMPARE(list->selector()->count(), 12);
        list->selector()->setCurrentText(QStringLiteral("姓名"));
        test::type(list->searchBox(), QStringLiteral("张"));
        QCOMPARE(list->rowCount(), 1);
        // choosing another column empties the box, which shows everyone again
        list->selector()->setCurrentText(QStringLiteral("籍贯"));
        QVERIFY(list->searchBox()->text().isEmpty());
        QCOMPARE(list->rowCount(), 4);
        list->selector()->setCurrentText(QStringLiteral("姓名"));
        test::type(list->searchBox(), QStringLiteral("李"));
        list->close();
        // Running deferred deletes destroys the closed list now, so the next list is a new object
        // and not the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EmployeeListWindow* again = openList(f);
        // The reopened list applies the remembered 姓名 / 李 search and shows one row, while its
        // search box is empty.
        QCOMPARE(again->rowCount(), 1);
        QVERIFY(again->searchBox()->text().isEmpty());
        // a date column: a half-typed date leaves the rows and shows no error; the picker fills it
        again->selector()->setCurrentText(QStringLiteral("进厂日期"));
        // The box is already empty, so changing the column starts no new search and the remembered
        // filter stays.
        QCOMPARE(again->rowCount(), 1); // the box was empty already: no new search
        // 查找 searches with the empty box and shows all four employees again.
        again->action(QStringLiteral("查找"))->trigger();
        QCOMPARE(again->rowCount(), 4);
        // A partial date such as "2020-0" neither filters nor reports an error.
        QTest::keyClicks(again->searchBox(), QStringLiteral("2020-0"));
        QCOMPARE(again->rowCount(), 4);
        QVERIFY(f.ui.errors.isEmpty());
        again->searchBox()->clear();
        f.db().exec(QStringLiteral("UPDATE employee SET rcrq = '2021-06-01' WHERE id = '0004'"));
        f.ui.prompter.answer(QStringLiteral("2021-06-01"));
        // Double-clicking the box on a date column opens the date prompt. The answer 2021-06-01
        // fills the box and filters to employee 0004.
        QTest::mouseDClick(again->searchBox(), Qt::LeftButton);
        QCOMPARE(again->searchBox()->text(), QStringLiteral("2021-06-01"));
        QCOMPARE(again->rowCount(), 1);
    }

    void deleteAsks() {
        MasterFixture f;
        EmployeeListWindow* list = openList(f);
        runValues().operatorNumber = QStringLiteral("101"); // no administrator check here
        list->setCurrentRow(3);
        f.ui.prompter.answer(QStringLiteral("cancel"));
        // The employee list checks no permission: operator 101, who is refused for departments,
        // reaches the question here. Cancel keeps all four employees, and the second trigger uses
        // the prompter's default answer and deletes 0004.
        list->action(QStringLiteral("删除"))->trigger();
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("确实要删除当前记录吗?")});
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM employee")), 4);
        list->action(QStringLiteral("删除"))->trigger();
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM employee WHERE id = '0004'")), 0);
        QCOMPARE(list->rowCount(), 3);
    }

    void printedList() {
        MasterFixture f;
        print::installFactoryTemplates(f.home.folder());
        QStringList texts;
        // The modal hook takes over every dialog the print command would run. It collects the text
        // items of each preview page, then rejects the dialog so the test never blocks.
        setModalHook([&](QDialog* d) {
            if (auto* p = qobject_cast<PreviewWindow*>(d))
                for (const auto& page : p->report().pages)
                    for (const auto& item : page.items)
                        texts << item.text;
            d->reject();
            return int(QDialog::Rejected);
        });
        EmployeeListWindow* list = openList(f);
        list->selector()->setCurrentText(QStringLiteral("所在部门"));
        test::type(list->searchBox(), QStringLiteral("一车间"));
        list->action(QStringLiteral("打印"))->trigger();
        QVERIFY(f.ui.errors.isEmpty());
        // the list's rows as it holds them
        QVERIFY(texts.contains(QStringLiteral("张三")));
        QVERIFY(texts.contains(QStringLiteral("赵六")));
        // The print covers only the rows the list currently holds: the 一车间 filter leaves out 李四.
        QVERIFY(!texts.contains(QStringLiteral("李四")));
    }

    void headerAndFilterModes_data() {
        QTest::addColumn<int>("mode");
        for (int m : {6, 7, 8, 12, 13, 14, 15})
            QTest::newRow(qPrintable(QString::number(m))) << m;
    }
    void headerAndFilterModes() {
        QFETCH(int, mode);
        MasterFixture f;
        // Employee 000002's number and name are stored with blanks around them, so the test can
        // check that the picker trims them to 0002 and 李四.
        f.db().exec(
            QStringLiteral("UPDATE employee SET id = ' 0002 ', name = '李四 ' WHERE intno = '000002'"));
        QWidget caller;
        auto* gh = new QLineEdit(&caller);
        auto* xm = new QLineEdit(&caller);
        caller.show();
        // Modes up to 8 are header boxes and fill in both number and name. The filter modes 12–15
        // fill in only the number.
        const bool header = mode <= 8;
        MasterListWindow* list = pickEmployee(&caller, f.ctx, PickerMode(mode), [&](const EmployeeChoice& c) {
            gh->setText(c.number);
            if (header) xm->setText(c.name);
        });
        QVERIFY(list);
        QVERIFY(!caller.isEnabled());
        QPointer<MasterListWindow> gone(list);
        // A double-click on row 1 chooses that employee, just as 选中 does.
        test::doubleClickRow(list->grid(), 1);
        QCOMPARE(gh->text(), QStringLiteral("0002"));
        QCOMPARE(xm->text(), header ? QStringLiteral("李四") : QString());
        QTRY_VERIFY(!gone);
        QVERIFY(caller.isEnabled());
    }

    void lineModes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("dj");
        // Only the time document (mode 18) also copies the employee's price per shift into the
        // line, 30 here. The other kinds leave dj empty, which the query reads as 0.
        QTest::newRow("16 piece-rate") << 16 << int(KindId::Piece) << 0.0;
        QTest::newRow("17 points") << 17 << int(KindId::Points) << 0.0;
        QTest::newRow("18 time: the price per shift too") << 18 << int(KindId::Time) << 30.0;
    }
    void lineModes() {
        QFETCH(int, mode);
        QFETCH(int, kind);
        QFETCH(double, dj);
        MasterFixture f;
        const DocumentKind& k = documentKind(KindId(kind));
        // A new document of the given kind. The callback puts the chosen employee into its current
        // line.
        DocumentSession s = DocumentSession::startNew(f.db(), k, test::kMasterToday);
        QWidget caller;
        caller.show();
        MasterListWindow* list = pickEmployee(&caller, f.ctx, PickerMode(mode), [&](const EmployeeChoice& c) {
            s.employeeIntoLine(s.lines().current(), c.employee);
        });
        QVERIFY(list);
        list->setCurrentRow(1);
        list->action(QStringLiteral("选中"))->trigger();
        // The line is read back by document number from the kind's own line table. basegz carries
        // the employee's fixed wage, 1000.
        Query q(f.db(),
                QStringLiteral("SELECT gh, xm, basegz, coalesce(dj, 0) FROM %1 WHERE mainintno = :p1")
                    .arg(k.lineTable),
                {s.number()});
        QVERIFY(q.next());
        QCOMPARE(q.text(0), QStringLiteral("0002"));
        QCOMPARE(q.text(1), QStringLiteral("李四"));
        QCOMPARE(q.real(2), 1000.0);
        QCOMPARE(q.real(3), dj);
    }

    void chineseBoxesSwitchTheInputMethod() {
        MasterFixture f;
        FakeInputMethods ime;
        // The fake backend records each input method activation. runValues().imeName names the
        // method to switch to.
        setInputMethodBackend(&ime);
        runValues().imeName = QStringLiteral("pinyin");
        EmployeeListWindow* list = openList(f);
        list->action(QStringLiteral("  添加  "))->trigger();
        EmployeeEditor* e = list->editor();
        QVERIFY(QTest::qWaitForWindowActive(e));
        // Activations made while the editor opened are dropped, so only the three focus changes
        // below count.
        ime.activated.clear();
        e->edit(QStringLiteral("姓名"))->setFocus();
        e->edit(QStringLiteral("民族"))->setFocus();
        e->edit(QStringLiteral("籍贯"))->setFocus();
        // Focusing these three boxes in turn records exactly two activations of pinyin.
        QCOMPARE(ime.activated, (QStringList{QStringLiteral("pinyin"), QStringLiteral("pinyin")}));
        // the arrows move between the boxes
        QTest::keyClick(e->edit(QStringLiteral("籍贯")), Qt::Key_Up);
        QCOMPARE(e->focusWidget(), e->edit(QStringLiteral("身高")));
        QTest::keyClick(e->edit(QStringLiteral("身高")), Qt::Key_Down);
        QCOMPARE(e->focusWidget(), e->edit(QStringLiteral("籍贯")));
        // 身高 takes digits only, and an empty one becomes 0 when left
        QLineEdit* high = e->edit(QStringLiteral("身高"));
        high->clear();
        // The height box drops letters and the dot: "1a7.0" becomes "170".
        QTest::keyClicks(high, QStringLiteral("1a7.0"));
        QCOMPARE(high->text(), QStringLiteral("170"));
        high->clear();
        high->setFocus();
        e->edit(QStringLiteral("籍贯"))->setFocus();
        // Leaving the emptied height box sets it to 0.
        QCOMPARE(high->text(), QStringLiteral("0"));
    }
};

QTEST_MAIN(TestMasterEmployees)
#include "tst_master_employees.moc"
