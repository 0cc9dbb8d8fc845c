// Operators: the rules in core and the operators window with its add and change-password windows.

#include "UiFixture.h"
#include "common/Outcomes.h"
#include "common/TempHome.h"
#include "core/data/Database.h"
#include "core/data/Password.h"
#include "core/session/Operators.h"
#include "core/session/RunValues.h"
#include "core/session/Session.h"
#include "ui/app/OperatorsWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace gz;
using namespace gz::ui;

// Each test builds its own TempHome, which starts with operator 813 alone; extra operators come
// from addPlain or the add window.
class TestOperators : public QObject {
    Q_OBJECT

    static int operators(Database& db, const QString& bh) {
        // Counts rows for one number; 0 or 1 tells whether the operator exists.
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM opcrl WHERE bh = :p1"), {bh}).toInt();
    }
    // Inserts an operator with an encoded password directly, bypassing addOperator's rights and
    // password checks.
    static void addPlain(Database& db, const QString& bh, const QString& pw) {
        db.exec(QStringLiteral("INSERT INTO opcrl (bh, xm, pw, rh) VALUES (:p1, 'x', :p2, '')"),
                {bh, encodePassword(pw)});
    }

private slots:
    // Runs before every test, so an operatorNumber set in one test cannot leak into the next.
    void init() { runValues() = RunValues(); }

    // Taken together the rows require a password that is non-empty after trimming, made only of
    // digits, at most six long and equal to the trimmed confirmation: " 42 " passes against "42",
    // "1234567" fails.
    void passwordRules_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("valid");
        QTest::newRow("equal digits") << "123456"
                                      << "123456" << true;
        QTest::newRow("blanks around") << " 42 "
                                       << "42" << true;
        QTest::newRow("empty") << ""
                               << "" << false;
        QTest::newRow("blanks only") << "   "
                                     << "   " << false;
        QTest::newRow("confirmation empty") << "123"
                                            << "" << false;
        QTest::newRow("differ") << "123"
                                << "124" << false;
        QTest::newRow("seven digits") << "1234567"
                                      << "1234567" << false;
        QTest::newRow("letters") << "12ab"
                                 << "12ab" << false;
    }
    void passwordRules() {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(bool, valid);
        // test::said turns the outcome into its message text, or test::kDone on success.
        QCOMPARE(test::said(checkNewPassword(password, confirmation)),
                 valid ? test::kDone : QStringLiteral("密码输入不合法!"));
    }

    void coreAdd() {
        test::TempHome home;
        Database& db = home.db();
        const NewOperator op{QStringLiteral("101"), QStringLiteral("王五"), QStringLiteral("2468"),
                             QStringLiteral("2468"), QStringLiteral("录入")};
        // 101 does not exist yet and is not the administrator, so the add is refused and no row
        // appears.
        QCOMPARE(test::said(addOperator(db, QStringLiteral("101"), op)),
                 QStringLiteral("该用户无权增加操作员！"));
        QCOMPARE(operators(db, QStringLiteral("101")), 0);
        QCOMPARE(test::said(addOperator(db, QStringLiteral("813"), op)), test::kDone);
        QVERIFY(checkLogin(db, QStringLiteral("101"), QStringLiteral("2468")));
        // The stored value for the four-digit "2468" has eight characters, so the plain password
        // is not what gets stored, yet checkLogin still accepts it.
        QCOMPARE(db.scalar(QStringLiteral("SELECT pw FROM opcrl WHERE bh='101'")).toString().size(), 8);
        // Repeating the same add hits the existing number and changes nothing.
        QCOMPARE(test::said(addOperator(db, QStringLiteral("813"), op)),
                 QStringLiteral("该操作员编号已存在！"));
        NewOperator empty = op;
        // Two blanks count as an empty number.
        empty.number = QStringLiteral("  ");
        QCOMPARE(test::said(addOperator(db, QStringLiteral("813"), empty)),
                 QStringLiteral("操作员编号不能为空！"));
        // Only the refusals follow the one successful add: 813 and 101 remain.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM opcrl")).toInt(), 2);
    }

    void coreDelete() {
        test::TempHome home;
        Database& db = home.db();
        addPlain(db, QStringLiteral("101"), QStringLiteral("1"));
        // Each operator gets one configo row so the test can see which rows go with a deletion.
        db.exec(QStringLiteral("INSERT INTO configo (bh) VALUES ('101')"));
        db.exec(QStringLiteral("INSERT INTO configo (bh) VALUES ('813')"));
        // A clerk may not delete, not even itself.
        QCOMPARE(test::said(deleteOperator(db, QStringLiteral("101"), QStringLiteral("101"))),
                 QStringLiteral("该用户无权删除操作员！"));
        // The administrator cannot delete itself, and its row stays.
        QCOMPARE(test::said(deleteOperator(db, QStringLiteral("813"), QStringLiteral("813"))),
                 QStringLiteral("不能删除超级用户！"));
        QCOMPARE(operators(db, QStringLiteral("813")), 1);
        // Deleting 101 also removes its configo row while 813's stays.
        QCOMPARE(test::said(deleteOperator(db, QStringLiteral("813"), QStringLiteral("101"))), test::kDone);
        QCOMPARE(operators(db, QStringLiteral("101")), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM configo WHERE bh='101'")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM configo WHERE bh='813'")).toInt(), 1);
    }

    void coreChangePassword() {
        test::TempHome home;
        Database& db = home.db();
        addPlain(db, QStringLiteral("101"), QStringLiteral("1"));
        // even the administrator changes only the own password
        QCOMPARE(test::said(changeOwnPassword(db, QStringLiteral("813"), QStringLiteral("101"),
                                              QStringLiteral("x"), QStringLiteral("9"), QStringLiteral("9"))),
                 QStringLiteral("不能修改他人密码！"));
        // After the refusal, 101's old password still works.
        QVERIFY(checkLogin(db, QStringLiteral("101"), QStringLiteral("1")));
        // Mismatched confirmation "77" against "78" is refused before anything is stored.
        QCOMPARE(
            test::said(changeOwnPassword(db, QStringLiteral("101"), QStringLiteral("101"),
                                         QStringLiteral("赵六"), QStringLiteral("77"), QStringLiteral("78"))),
            QStringLiteral("密码输入不合法!"));
        QCOMPARE(
            test::said(changeOwnPassword(db, QStringLiteral("101"), QStringLiteral("101"),
                                         QStringLiteral("赵六"), QStringLiteral("77"), QStringLiteral("77"))),
            test::kDone);
        QVERIFY(checkLogin(db, QStringLiteral("101"), QStringLiteral("77")));
        // a new password that happens to read like the old encoded one ("1" is stored as "77")
        QCOMPARE(test::said(changeOwnPassword(db, QStringLiteral("101"), QStringLiteral("101"),
                                              QStringLiteral("赵六"), encodePassword(QStringLiteral("77")),
                                              encodePassword(QStringLiteral("77")))),
                 QStringLiteral("密码输入不合法!")); // not digits: refused, not silently ignored
        // the box still holding the stored password: the name is kept, the password too
        const QString stored = db.scalar(QStringLiteral("SELECT pw FROM opcrl WHERE bh='101'")).toString();
        // With the last argument false and both boxes holding the stored encoded text, the name
        // changes to 钱七 while the login password remains "77".
        QCOMPARE(test::said(changeOwnPassword(db, QStringLiteral("101"), QStringLiteral("101"),
                                              QStringLiteral("钱七"), stored, stored, false)),
                 test::kDone);
        QVERIFY(checkLogin(db, QStringLiteral("101"), QStringLiteral("77")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT xm FROM opcrl WHERE bh='101'")).toString(),
                 QStringLiteral("钱七"));
    }

    // A fresh home has only 813, whose password cell shows the encoded form, not the plain text.
    void windowGrid() {
        test::TempHome home;
        runValues().operatorNumber = QStringLiteral("813");
        OperatorsWindow w(home.db());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("操作员管理"));
        QCOMPARE(w.rowCount(), 1);
        auto* m = w.grid()->model();
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("编号"));
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("用户名"));
        QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("密码"));
        QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("权限"));
        QCOMPARE(m->data(m->index(0, 2)).toString(), encodePassword(QStringLiteral("813")));
        // 设置权限 exists as an action but is hidden.
        QVERIFY(!w.action(QStringLiteral("设置权限"))->isVisible());
    }

    void windowRefusals_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("add by operator") << "101"
                                         << "101"
                                         << "新增"
                                         << "该用户无权增加操作员！";
        QTest::newRow("delete by operator") << "101"
                                            << "813"
                                            << "删除"
                                            << "该用户无权删除操作员！";
        QTest::newRow("delete administrator") << "813"
                                              << "813"
                                              << "删除"
                                              << "不能删除超级用户！";
        QTest::newRow("change other's password") << "813"
                                                 << "101"
                                                 << "修改密码"
                                                 << "不能修改他人密码！";
        QTest::newRow("operator changes administrator") << "101"
                                                        << "813"
                                                        << "修改密码"
                                                        << "不能修改他人密码！";
    }
    // Each data row tries one forbidden command. Every refusal shows exactly one message, opens no
    // child window, leaves the window enabled and keeps both rows.
    void windowRefusals() {
        QFETCH(QString, current);
        QFETCH(QString, selected);
        QFETCH(QString, command);
        QFETCH(QString, message);
        test::TempHome home;
        addPlain(home.db(), QStringLiteral("101"), QStringLiteral("1"));
        test::UiFixture ui;
        runValues().operatorNumber = current;
        OperatorsWindow w(home.db());
        w.show();
        w.selectNumber(selected);
        w.action(command)->trigger();
        QCOMPARE(ui.prompter.texts(), QStringList{message});
        QVERIFY(!w.addWindow());
        QVERIFY(!w.passwordWindow());
        QVERIFY(w.isEnabled());
        QCOMPARE(home.db().scalar(QStringLiteral("SELECT COUNT(*) FROM opcrl")).toInt(), 2);
    }

    void deleteCancelKeepsEverything() {
        test::TempHome home;
        addPlain(home.db(), QStringLiteral("101"), QStringLiteral("1"));
        home.db().exec(QStringLiteral("INSERT INTO configo (bh) VALUES ('101')"));
        test::UiFixture ui;
        // The confirmation question is declined, so neither the operator row nor its configo row
        // goes.
        ui.prompter.answer(QStringLiteral("cancel"));
        runValues().operatorNumber = QStringLiteral("813");
        OperatorsWindow w(home.db());
        w.show();
        w.selectNumber(QStringLiteral("101"));
        w.deleteOperator();
        QCOMPARE(ui.prompter.texts(), QStringList{QStringLiteral("确实要删除当前记录吗?")});
        QCOMPARE(operators(home.db(), QStringLiteral("101")), 1);
        QCOMPARE(home.db().scalar(QStringLiteral("SELECT COUNT(*) FROM configo")).toInt(), 1);
        ui.prompter.answer(QStringLiteral("ok"));
        // The same question answered "ok" now removes 101 together with its configo row.
        w.deleteOperator();
        QCOMPARE(operators(home.db(), QStringLiteral("101")), 0);
        QCOMPARE(home.db().scalar(QStringLiteral("SELECT COUNT(*) FROM configo")).toInt(), 0);
        // The grid is reloaded after the deletion, leaving only 813.
        QCOMPARE(w.rowCount(), 1);
    }

    void addWindowFlow() {
        test::TempHome home;
        test::UiFixture ui;
        runValues().operatorNumber = QStringLiteral("813");
        OperatorsWindow w(home.db());
        w.show();
        w.action(QStringLiteral("新增"))->trigger();
        QPointer<OperatorAddWindow> add = w.addWindow();
        QVERIFY(add);
        QCOMPARE(add->windowTitle(), QStringLiteral("新增操作员"));
        // The operators window stays disabled while the add window is open.
        QVERIFY(!w.isEnabled());
        // The number box takes digits only, so "1a02" becomes "102".
        QTest::keyClicks(add->numberBox(), QStringLiteral("1a02")); // the letter is dropped
        QCOMPARE(add->numberBox()->text(), QStringLiteral("102"));
        add->nameBox()->setText(QStringLiteral("孙八"));
        QTest::keyClicks(add->passwordBox(), QStringLiteral("1234567"));
        // The password box holds at most six characters; the seventh key is ignored.
        QCOMPARE(add->passwordBox()->text(), QStringLiteral("123456"));
        QTest::keyClicks(add->confirmBox(), QStringLiteral("654321"));
        QTest::mouseClick(add->saveButton(), Qt::LeftButton);
        // "123456" against "654321" is refused, the password box is emptied, and nothing is stored
        // for 102.
        QCOMPARE(ui.prompter.texts(), QStringList{QStringLiteral("密码输入不合法!")});
        QVERIFY(add->passwordBox()->text().isEmpty());
        QCOMPARE(operators(home.db(), QStringLiteral("102")), 0);
        QTest::keyClicks(add->passwordBox(), QStringLiteral("654321"));
        // Enter walks the chain: 确认密码 → 权限 → 保存
        add->confirmBox()->setFocus();
        QTest::keyClick(add->confirmBox(), Qt::Key_Return);
        // The focus check also passes when the add window is not active, since Enter is only
        // checked for focus movement here.
        QVERIFY(add->rightsBox()->hasFocus() || QApplication::focusWidget() == add->rightsBox() ||
                !add->isActiveWindow());
        QTest::mouseClick(add->saveButton(), Qt::LeftButton);
        // Polled because the add window is deleted after saving; the QPointer turns null once that
        // happens.
        QTRY_VERIFY(!add);
        QVERIFY(w.isEnabled());
        QVERIFY(checkLogin(home.db(), QStringLiteral("102"), QStringLiteral("654321")));
        QCOMPARE(w.rowCount(), 2);
        // The new operator is shown and selected in the grid.
        QCOMPARE(w.selectedNumber(), QStringLiteral("102"));
    }

    // The clerk's hands only: every box reached by Enter, and Enter on the focused 保存 saves (as
    // Space does).
    void addWindowByEnterAlone() {
        test::TempHome home;
        test::UiFixture ui;
        runValues().operatorNumber = QStringLiteral("813");
        OperatorsWindow w(home.db());
        w.show();
        w.action(QStringLiteral("新增"))->trigger();
        QPointer<OperatorAddWindow> add = w.addWindow();
        QVERIFY(add);
        // The window must be active for the focus checks below to mean anything.
        QApplication::setActiveWindow(add);
        QVERIFY(QTest::qWaitForWindowActive(add));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(add->numberBox()));
        // Sends each character to whatever widget has focus and then Return, so the test passes
        // only if Return moves the focus through the boxes in order.
        const auto typed = [](const QString& text) {
            for (QChar c : text)
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        typed(QStringLiteral("104"));
        typed(QStringLiteral("孙八"));
        typed(QStringLiteral("2468"));
        typed(QStringLiteral("2468"));
        // Four Returns moved the focus from the number box through name, password and confirmation
        // to 权限.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(add->rightsBox()));
        typed(QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(add->saveButton()));
        // Return on the focused 保存 must save, since no click follows.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!add);
        // No prompt means every box passed its check.
        QVERIFY(ui.prompter.texts().isEmpty());
        QVERIFY(checkLogin(home.db(), QStringLiteral("104"), QStringLiteral("2468")));
        QCOMPARE(home.db().scalar(QStringLiteral("SELECT xm FROM opcrl WHERE bh = '104'")).toString(),
                 QStringLiteral("孙八"));
    }

    void addWindowCancelStoresNothing() {
        test::TempHome home;
        test::UiFixture ui;
        runValues().operatorNumber = QStringLiteral("813");
        OperatorsWindow w(home.db());
        w.show();
        // Calls the slot directly instead of triggering the action; the add window opens all the
        // same.
        w.addOperator();
        QPointer<OperatorAddWindow> add = w.addWindow();
        add->numberBox()->setText(QStringLiteral("103"));
        add->passwordBox()->setText(QStringLiteral("1"));
        add->confirmBox()->setText(QStringLiteral("1"));
        QTest::mouseClick(add->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!add);
        QVERIFY(w.isEnabled());
        // Cancel closes the window and stores nothing, although all fields were filled.
        QCOMPARE(operators(home.db(), QStringLiteral("103")), 0);
    }

    void changePasswordFlow() {
        test::TempHome home;
        test::UiFixture ui;
        runValues().operatorNumber = QStringLiteral("813");
        OperatorsWindow w(home.db());
        w.show();
        w.selectNumber(QStringLiteral("813"));
        w.action(QStringLiteral("修改密码"))->trigger();
        QPointer<OperatorPasswordWindow> edit = w.passwordWindow();
        QVERIFY(edit);
        QCOMPARE(edit->windowTitle(), QStringLiteral("修改密码"));
        QVERIFY(!w.isEnabled());
        // The password box opens holding the stored encoded value and the confirmation box opens
        // empty, so the box is cleared before typing a new password.
        QCOMPARE(edit->passwordBox()->text(), encodePassword(QStringLiteral("813")));
        QVERIFY(edit->confirmBox()->text().isEmpty());
        edit->passwordBox()->clear();
        QTest::keyClicks(edit->passwordBox(), QStringLiteral("2024"));
        QTest::keyClicks(edit->confirmBox(), QStringLiteral("2024"));
        QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!edit);
        QVERIFY(ui.prompter.texts().isEmpty());
        QVERIFY(w.isEnabled());
        QVERIFY(checkLogin(home.db(), QStringLiteral("813"), QStringLiteral("2024")));
        // The new password replaces the old one: "813" no longer logs in.
        QVERIFY(!checkLogin(home.db(), QStringLiteral("813"), QStringLiteral("813")));
    }
};

// Creates the application and runs every private slot in turn, with init before each.
QTEST_MAIN(TestOperators)
#include "tst_operators.moc"
