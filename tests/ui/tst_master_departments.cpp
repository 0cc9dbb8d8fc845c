// The department list and editor, the unit windows, the department pickers, and the master-data
// commands of the main window (menu, tool bar, navigation pictures).

#include "MasterFixture.h"
#include "core/data/Password.h"
#include "ui/app/LoginWindow.h"
#include "ui/app/MainWindow.h"
#include "ui/app/Navigation.h"
#include "ui/master/DepartmentWindows.h"
#include "ui/master/EmployeeWindows.h"
#include "ui/master/OptionsWindow.h"
#include "ui/master/Pickers.h"
#include "ui/master/ProductWindows.h"
#include "ui/master/UnitWindows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>

using namespace gz;
using namespace gz::ui;
using test::enter;
using test::loginAsAdministrator;
using test::MasterFixture;

namespace {

// Collects one field's text from every row of the list's dataset, in row order. It looks the
// column up by its field name, such as "name", on each row.
QStringList column(MasterListWindow* w, const char* field) {
    QStringList out;
    const Dataset& ds = w->list().rows();
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.text(r, ds.columnIndex(QString::fromLatin1(field)));
    return out;
}

} // namespace

// Each slot builds its own MasterFixture and windows. The cleanup slot closes every window left
// open, so one test's windows cannot change the next test's top-level search or enabled state.
class TestMasterDepartments : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs cleanup after every test function, even one that stopped at a failed check, so
    // windows a failed test leaves open are still closed.
    void cleanup() { test::closeAll(); }

    // ---- the main window's commands ---------------------------------------------------------

    void commandsOpenTheWindows_data() {
        // The department, employee and product lists must open maximised; the unit and option
        // windows must not.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("maximised");
        QTest::newRow("departments") << "departments"
                                     << "部门信息" << true;
        QTest::newRow("employees") << "employees"
                                   << "员工档案资料" << true;
        QTest::newRow("products") << "products"
                                  << "加工货品资料" << true;
        QTest::newRow("units") << "units"
                               << "计量单位" << false;
        QTest::newRow("options") << "options"
                                 << "系统选项" << false;
    }
    // Every action bound to a command must open the window with the given caption and disable the
    // main window while it is open. Running the command again must not open a second copy. Closing
    // the window must delete it and enable the main window again, which lets the loop go on to the
    // next action.
    void commandsOpenTheWindows() {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        QFETCH(bool, maximised);
        MasterFixture f;
        // The config row is written through the fixture's connection, and closeDb then releases
        // the database before MainWindow opens the same folder itself.
        f.db().exec(QStringLiteral("UPDATE config SET flashbj = 0, startbj = 1"));
        f.home.closeDb();
        test::UiFixture ui(loginAsAdministrator);
        // A fixed date keeps the start-up the same on every run.
        MainWindow w(f.home.folder(), QDate(2025, 3, 15));
        w.show();
        w.startUp();
        QVERIFY(w.commandEnabled(command));
        // menu item, tool button and navigation picture run the same command
        QList<QAction*> actions = w.commandActions(command);
        QVERIFY(!actions.isEmpty());
        for (QAction* a : actions) {
            a->trigger();
            QWidget* win = nullptr;
            // The scan keeps the last visible top-level widget whose title equals the caption; it
            // stays null if no such window opened.
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->isVisible() && t->windowTitle() == caption) win = t;
            QVERIFY2(win, qPrintable(caption));
            QVERIFY(!w.isEnabled());
            QCOMPARE(win->isMaximized(), maximised);
            // one window of a kind: the command again brings it forward
            w.runCommand(command);
            int open = 0;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->isVisible() && t->windowTitle() == caption) ++open;
            QCOMPARE(open, 1);
            // A QPointer turns null only when the widget is destroyed, so QTRY_VERIFY waits until
            // the close has really deleted the window, not merely hidden it.
            QPointer<QWidget> gone(win);
            win->close();
            QTRY_VERIFY(!gone);
            QVERIFY(w.isEnabled());
        }
    }

    void navigationPicturesOpenTheLists_data() {
        // The group is the navigation group's index and the picture is the index inside that
        // group: for example group 0, picture 2 opens 部门信息 and group 2, picture 0 opens 系统选项.
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("picture");
        QTest::addColumn<QString>("caption");
        QTest::newRow("加工货品") << 0 << 0 << "加工货品资料";
        QTest::newRow("员工资料") << 0 << 1 << "员工档案资料";
        QTest::newRow("部门资料") << 0 << 2 << "部门信息";
        QTest::newRow("系统设置") << 2 << 0 << "系统选项";
    }
    void navigationPicturesOpenTheLists() {
        QFETCH(int, group);
        QFETCH(int, picture);
        QFETCH(QString, caption);
        MasterFixture f;
        f.db().exec(QStringLiteral("UPDATE config SET flashbj = 0, startbj = 1"));
        f.home.closeDb();
        test::UiFixture ui(loginAsAdministrator);
        MainWindow w(f.home.folder(), QDate(2025, 3, 15));
        w.show();
        w.startUp();
        // The group is selected before its pictures are read. The list is indexed without a bounds
        // check, so each data row must name a picture that exists.
        w.selectGroup(group);
        HoverPicture* p = w.groupPictures(group)[picture];
        QVERIFY(p->isEnabled());
        // only the highlighted face reacts: the mouse is over it first
        p->setHighlighted(true);
        QTest::mouseClick(p, Qt::LeftButton);
        QWidget* win = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible() && t->windowTitle() == caption) win = t;
        QVERIFY2(win, qPrintable(caption));
        QVERIFY(!w.isEnabled());
        QPointer<QWidget> gone(win);
        win->close();
        QTRY_VERIFY(!gone);
        QVERIFY(w.isEnabled());
    }

    // ---- departments ------------------------------------------------------------------------

    void firstDepartmentThroughTheEditor() {
        // The fixture is built with false here, and the empty branch table (rowCount 0) shows the
        // editor's numbering from scratch.
        MasterFixture f(false);
        auto* list = new DepartmentListWindow(f.ctx);
        test::open(list);
        QCOMPARE(list->rowCount(), 0);
        // Actions are found by their exact text, so the padding spaces in "  添加  " are part of the
        // key.
        list->action(QStringLiteral("  添加  "))->trigger();
        DepartmentEditor* e = list->editor();
        QVERIFY(e);
        QVERIFY(!list->isEnabled());
        QCOMPARE(e->windowTitle(), QStringLiteral("车间部门录入修改"));
        // With no branch rows the proposed number is 0001.
        QCOMPARE(e->box(0)->text(), QStringLiteral("0001"));
        e->activateWindow();
        e->box(0)->setFocus();
        QTest::keyClicks(e->box(0), QStringLiteral("x")); // 编号 takes digits only
        QCOMPARE(e->box(0)->text(), QStringLiteral("0001"));
        enter(e->box(0));
        QCOMPARE(e->focusWidget(), e->box(1));
        test::type(e->box(1), QStringLiteral("一车间"));
        enter(e->box(1));
        // The telephone box keeps digits and the dash but drops letters: typing "0769-8a" leaves
        // "0769-8".
        QTest::keyClicks(e->box(2), QStringLiteral("0769-8a"));
        QCOMPARE(e->box(2)->text(), QStringLiteral("0769-8"));
        // Enter runs along the boxes to 保存
        for (int i = 2; i < 8; ++i)
            enter(e->box(i));
        QCOMPARE(e->focusWidget(), static_cast<QWidget*>(e->saveButton()));
        enter(e->saveButton());
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("数据保存完毕！ ")});
        // The internal number is zero-padded to ten digits, so the first department gets
        // 0000000001.
        QCOMPARE(f.text(QStringLiteral("SELECT intno FROM branch WHERE name = '一车间'")),
                 QStringLiteral("0000000001"));
        QCOMPARE(f.text(QStringLiteral("SELECT tel FROM branch")), QStringLiteral("0769-8"));
        QCOMPARE(list->rowCount(), 1);
        // After the first save the editor is in Edit mode, so the next 保存 updates this row instead
        // of adding one.
        QCOMPARE(e->state().mode, EditMode::Edit);
        QCOMPARE(e->focusWidget(), static_cast<QWidget*>(e->newButton()));
        // a second 保存 edits the same row: its own name asks, OK saves
        f.ui.prompter.clear();
        e->saveButton()->click();
        // No answer was queued, and the save still went through after the name question, as the
        // confirmation and the unchanged count show.
        QCOMPARE(f.ui.prompter.texts(), (QStringList{QStringLiteral("该名称已存在,是否要保存这次修改?"),
                                                     QStringLiteral("数据保存完毕！ ")}));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM branch")), 1);
        // 新增 with the copy box: everything but the number stays
        e->copyBox()->setChecked(true);
        e->newButton()->click();
        // With the copy box checked, 新增 proposes the next number, 0002, and keeps the other boxes'
        // texts.
        QCOMPARE(e->box(0)->text(), QStringLiteral("0002"));
        QCOMPARE(e->box(1)->text(), QStringLiteral("一车间"));
        QCOMPARE(e->box(2)->text(), QStringLiteral("0769-8"));
        // the name question cancelled: nothing stored, the name box has the focus
        f.ui.prompter.clear();
        // The queued cancel answers the name question, which the copied name 一车间 raises.
        f.ui.prompter.answer(QStringLiteral("cancel"));
        e->saveButton()->click();
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM branch")), 1);
        QCOMPARE(e->focusWidget(), e->box(1));
        // a number that exists is refused
        e->box(0)->setText(QStringLiteral("0001"));
        f.ui.prompter.clear();
        e->saveButton()->click();
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("该编号已存在,不能再录入！ ")});
        QCOMPARE(e->focusWidget(), e->box(0));
        e->box(0)->clear();
        f.ui.prompter.clear();
        e->saveButton()->click();
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("编号不能为空!")});
        test::screenshot(e, QStringLiteral("department-editor"));
        // 返回 closes the editor. The list becomes enabled only after that, hence QTRY_VERIFY.
        e->backButton()->click();
        QTRY_VERIFY(list->isEnabled());
        list->close();
    }

    void departmentDeleteAsks() {
        MasterFixture f;
        auto* list = new DepartmentListWindow(f.ctx);
        test::open(list);
        QCOMPARE(list->rowCount(), 3);
        // With operator number 101 the delete stops at the permission message, with no question
        // asked. With 813 it goes on to the question.
        runValues().operatorNumber = QStringLiteral("101");
        list->action(QStringLiteral("删除"))->trigger();
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("该用户无此权限！")});
        runValues().operatorNumber = QStringLiteral("813");
        // Row 1 is the department with id 0002, which the final count checks is gone.
        list->setCurrentRow(1);
        f.ui.prompter.clear();
        f.ui.prompter.answer(QStringLiteral("cancel"));
        list->action(QStringLiteral("删除"))->trigger();
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("确实要删除当前记录吗?")});
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM branch")), 3);
        f.ui.prompter.answer(QStringLiteral("ok"));
        list->action(QStringLiteral("删除"))->trigger();
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM branch WHERE id = '0002'")), 0);
        QCOMPARE(list->rowCount(), 2);
        list->close();
    }

    // The selector picks the column searched, and each keystroke filters the rows. Matching is by
    // containment: 车间 matches both 一车间 and 绣花车间.
    void departmentSearchAsYouType() {
        MasterFixture f;
        auto* list = new DepartmentListWindow(f.ctx);
        test::open(list);
        QCOMPARE(list->selector()->currentText(), QStringLiteral("编号"));
        list->selector()->setCurrentText(QStringLiteral("名称"));
        test::type(list->searchBox(), QStringLiteral("车间"));
        QCOMPARE(column(list, "name"), (QStringList{QStringLiteral("一车间"), QStringLiteral("绣花车间")}));
        // test::type adds to the box's text, so the box now holds 车间绣. No name contains that,
        // while 绣 on its own would still match 绣花车间.
        test::type(list->searchBox(), QStringLiteral("绣"));
        QCOMPARE(list->rowCount(), 0);
        list->searchBox()->clear();
        QCOMPARE(list->rowCount(), 3);
        QCOMPARE(list->statusTexts(),
                 QStringList{QStringLiteral("若要选取部门资料到某单据，单击“选中”或双击某行即可。")});
        test::screenshot(list, QStringLiteral("department-list"));
        list->close();
    }

    // Double-clicking a row opens that row in the editor while the list stays visible. The
    // editor's navigation buttons move the list's current row.
    void upkeepChooseEdits() {
        MasterFixture f;
        auto* list = new DepartmentListWindow(f.ctx);
        test::open(list);
        QVERIFY(QTest::qWaitForWindowExposed(list));
        test::doubleClickRow(list->grid(), 2);
        DepartmentEditor* e = list->editor();
        QVERIFY(e);
        QVERIFY(list->isVisible());
        QCOMPARE(e->box(1)->text(), QStringLiteral("绣花车间"));
        // 上一条 moves the list's cursor and loads that row
        e->navButton(1)->click();
        QCOMPARE(e->box(1)->text(), QStringLiteral("包装部"));
        QCOMPARE(list->currentRow(), 1);
        // navButton(3) moves forward again, from row 1 back to row 2.
        e->navButton(3)->click();
        QCOMPARE(e->box(1)->text(), QStringLiteral("绣花车间"));
        // Box 3 is the fax box, as the query on the fax column below shows.
        e->box(3)->setText(QStringLiteral("0769-1"));
        e->saveButton()->click();
        QCOMPARE(f.text(QStringLiteral("SELECT fax FROM branch WHERE id = '0003'")),
                 QStringLiteral("0769-1"));
        QPointer<DepartmentEditor> editor(e);
        list->close(); // closes its editor with it
        QTRY_VERIFY(!editor);
    }

    // Mode 2, used by the employee editor, fills in the department's name. The header and filter
    // modes 6–8 and 12–15 fill in its number. Row 1 is 0002 包装部.
    void departmentPickerModes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("box");
        QTest::newRow("2 employee editor") << 2 << "包装部";
        for (int m : {6, 7, 8, 12, 13, 14, 15})
            QTest::newRow(qPrintable(QString::number(m))) << m << "0002";
    }
    // The picker disables its caller and refuses a second picker of the same mode. 选中 hands the
    // chosen row to the callback, closes the picker and enables the caller again.
    void departmentPickerModes() {
        QFETCH(int, mode);
        QFETCH(QString, box);
        MasterFixture f;
        // The caller is created on the heap and deleted at the end, which also removes its child
        // target box.
        auto* caller = new QWidget;
        auto* target = new QLineEdit(caller);
        caller->show();
        MasterListWindow* list =
            pickDepartment(caller, f.ctx, PickerMode(mode),
                           [target](const DepartmentChoice& c) { target->setText(c.boxText); });
        QVERIFY(list);
        QVERIFY(!caller->isEnabled());
        // a second picker of the kind is not opened
        QVERIFY(!pickDepartment(caller, f.ctx, PickerMode(mode), {}));
        QPointer<MasterListWindow> gone(list);
        list->setCurrentRow(1);
        list->action(QStringLiteral("选中"))->trigger();
        QCOMPARE(target->text(), box);
        QTRY_VERIFY(!gone);
        QVERIFY(caller->isEnabled());
        delete caller;
    }

    void pickerClosesWithItsCaller() {
        MasterFixture f;
        auto* caller = new QWidget;
        caller->show();
        // The list is held in a QPointer, so deleting the caller can be seen to delete the picker
        // it opened.
        QPointer<MasterListWindow> list = pickDepartment(caller, f.ctx, PickerMode::PayrollFilter, {});
        QVERIFY(list);
        QVERIFY(!pickDepartment(caller, f.ctx, PickerMode::PieceLine, {})); // not a department mode
        delete caller;
        QTRY_VERIFY(!list);
    }

    // ---- units ------------------------------------------------------------------------------

    void unitsSaveTwice() {
        // An empty fixture, so unit numbering starts at 0000000001.
        MasterFixture f(false);
        auto* list = new UnitListWindow(f.ctx);
        test::open(list);
        list->action(QStringLiteral("  添加  "))->trigger();
        UnitEditor* e = list->editor();
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), QStringLiteral("计量单位录入"));
        test::type(e->nameBox(), QStringLiteral("件"));
        e->action(QStringLiteral("保存"))->trigger();
        // Here two 保存 in a row on a new unit store two rows, 0000000001 and 0000000002, both named
        // 件, and show no message. The department editor instead turns its second save into an
        // edit.
        e->action(QStringLiteral("保存"))->trigger();
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM units")), 2);
        QCOMPARE(f.text(QStringLiteral("SELECT group_concat(intno) FROM units")),
                 QStringLiteral("0000000001,0000000002"));
        QCOMPARE(list->rowCount(), 2);
        QVERIFY(f.ui.prompter.texts().isEmpty()); // no message
        // The editor's own add action is found by the text "   添加  " with three leading spaces,
        // which differs from the list's "  添加  ".
        e->action(QStringLiteral("   添加  "))->trigger();
        QVERIFY(e->nameBox()->text().isEmpty());
        e->action(QStringLiteral("保存"))->trigger(); // an empty name is stored empty
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM units WHERE name = ''")), 1);
        // 上一条 loads the previous row, so the rename to 打 updates an existing unit and the total
        // stays 3.
        e->action(QStringLiteral("上一条"))->trigger();
        e->nameBox()->setText(QStringLiteral("打"));
        e->action(QStringLiteral("保存"))->trigger();
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM units WHERE name = '打'")), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM units")), 3);
        test::screenshot(list, QStringLiteral("unit-list"));
        test::screenshot(e, QStringLiteral("unit-editor"));
        e->action(QStringLiteral("返回"))->trigger();
        QTRY_VERIFY(list->isEnabled());
        list->setCurrentRow(0);
        list->action(QStringLiteral("删除"))->trigger(); // at once, without a question
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM units")), 2);
        list->close();
    }
};

QTEST_MAIN(TestMasterDepartments)
#include "tst_master_departments.moc"
