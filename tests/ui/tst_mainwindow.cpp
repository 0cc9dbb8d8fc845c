// The main window: start-up sequence, login, splash, year-end reminder, quick start, commands and
// rights, child windows, background picture, and the exit with its weekday backup.

#include "UiFixture.h"
#include "common/TempHome.h"
#include "core/data/Database.h"
#include "core/data/Password.h"
#include "core/session/RunValues.h"
#include "ui/app/LoginWindow.h"
#include "ui/app/MainWindow.h"
#include "ui/app/Navigation.h"
#include "ui/app/SmallWindows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

using namespace gz;
using namespace gz::ui;

namespace {

// Drives the modal windows of the start-up the way a user would.
struct Script {
    // The default login that every test uses unless it sets its own. 813 with password 813 is
    // accepted in loginSucceeds, and administratorOnly sets this number to get past the rights
    // check.
    QString number = QStringLiteral("813");
    QString password = QStringLiteral("813");
    // When set, the script clicks the login window's cancel button instead of OK. loginFails
    // expects exit code 0 and no message in that case.
    bool cancelLogin = false;
    bool clickSplash = false; // the click asks the question; its answer comes from the prompter
    // Ticks the quick-start window's check box before accepting it. quickStartOnce then expects
    // startbj to read 1 after the window closes.
    bool hideQuickStart = false;

    // Stands in for the exec of each modal dialog the window opens, and returns the code that exec
    // would have given. The login window is filled in and clicked like a user would. The splash
    // and quick-start windows are reported as Accepted without being closed. Any other dialog is
    // rejected.
    int operator()(QDialog* d) const {
        if (auto* login = qobject_cast<LoginWindow*>(d)) {
            login->numberBox()->setEditText(number);
            login->passwordBox()->setText(password);
            QTest::mouseClick(cancelLogin ? login->cancelButton() : login->okButton(), Qt::LeftButton);
            // Returns the dialog's own result after the click, so the window's check decides
            // whether the login is accepted, not the script.
            return login->result();
        }
        if (auto* splash = qobject_cast<SplashWindow*>(d)) {
            // The click only raises the question about future start-ups. The splash is reported as
            // Accepted whether or not it was clicked.
            if (clickSplash) splash->pictureClicked();
            return int(QDialog::Accepted);
        }
        if (auto* start = qobject_cast<QuickStartWindow*>(d)) {
            if (hideQuickStart) start->checkBox()->setChecked(true);
            return int(QDialog::Accepted);
        }
        d->reject();
        return int(QDialog::Rejected);
    }
};

// These are compared with entries of ui.dialogs, which hold the qualified class names of the
// dialogs shown. kReminder is the exact year-end text that yearEndReminder expects first in the
// prompter.
const QString kSplash = QStringLiteral("gz::ui::SplashWindow");
const QString kLogin = QStringLiteral("gz::ui::LoginWindow");
const QString kQuickStart = QStringLiteral("gz::ui::QuickStartWindow");
const QString kReminder = QStringLiteral("提示:又到年底了,请做完本年度业务后,做新一年业务之前,"
                                         "先做年度数据备份\n\n并做年终数据处理(一般是在12月31日"
                                         "做完业务后或1月1日做业务前).");

// A program folder whose data file is prepared and closed again before the window opens it.
struct Home {
    // Gives a program folder that already holds a data file; tests reach it through folder() and
    // scalar().
    test::TempHome home;
    // By default both the splash and the quick start are switched off, so most tests see only the
    // login. Operator 101 is added with the encoded password "1" and an empty rh; the tests use it
    // as the operator without administrator rights. The file is closed so the window opens it
    // itself.
    explicit Home(bool splash = false, bool quickStartOff = true) {
        home.db().exec(QStringLiteral("UPDATE config SET flashbj = :p1, startbj = :p2"),
                       {splash ? 1 : 0, quickStartOff ? 1 : 0});
        home.db().exec(QStringLiteral("INSERT INTO opcrl (bh, xm, pw, rh) VALUES ('101', '录入员', :p1, '')"),
                       {encodePassword(QStringLiteral("1"))});
        home.closeDb();
    }
    const ProgramFolder& folder() const { return home.folder(); }
    // Opens a new connection on each call. Tests use it after w.close() to read what the window
    // left in the config table.
    QVariant scalar(const QString& sql) {
        auto db = Database::open(home.folder().dataFile());
        return db->scalar(sql);
    }
};

} // namespace

// Each private slot is a test that builds a MainWindow over its own program folder. A UiFixture is
// in effect while it runs, to script the modal windows and record the prompts.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function. It resets the global run values so the operator,
    // firstActivation and the start-up options of one test are not seen by the next.
    void init() { runValues() = RunValues(); }

    // The title gains the operator number only after startUp. The only dialog is the login,
    // because Home switches the splash and quick start off. Status field 2 shows the date given to
    // the constructor, as yyyy-mm-dd.
    void loginSucceeds() {
        Home h;
        test::UiFixture ui(Script{});
        MainWindow w(h.folder(), QDate(2026, 3, 10));
        QCOMPARE(w.windowTitle(), QStringLiteral("朔禾工资管理系统(V2009)"));
        w.startUp();
        QVERIFY(!w.ended());
        QCOMPARE(ui.dialogs, QStringList{kLogin});
        QCOMPARE(w.windowTitle(), QStringLiteral("朔禾工资管理系统(V2009) 操作员:813"));
        QCOMPARE(runValues().operatorNumber, QStringLiteral("813"));
        QCOMPARE(runValues().operatorPassword, QStringLiteral("813"));
        QCOMPARE(w.statusText(2), QStringLiteral("当前日期:2026-03-10"));
        QVERIFY(ui.prompter.texts().isEmpty());
        QVERIFY(w.database() && w.database()->isOpen());
    }

    // A wrong password and an unknown number give the same message and exit code 1. Cancelling
    // gives no message and exit code 0.
    void loginFails_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("code");
        QTest::newRow("wrong password")
            << "813"
            << "814" << false << QStringList{QStringLiteral("密码错误,非法用户！")} << 1;
        QTest::newRow("unknown operator")
            << "999"
            << "813" << false << QStringList{QStringLiteral("密码错误,非法用户！")} << 1;
        QTest::newRow("cancelled") << "813"
                                   << "813" << true << QStringList{} << 0;
    }
    // A failed or cancelled login ends the program and emits applicationEnded once. Afterwards no
    // database stays open and no operator is recorded.
    void loginFails() {
        QFETCH(QString, number);
        QFETCH(QString, password);
        QFETCH(bool, cancel);
        QFETCH(QStringList, texts);
        QFETCH(int, code);
        Home h;
        Script s;
        s.number = number;
        s.password = password;
        s.cancelLogin = cancel;
        test::UiFixture ui(s);
        MainWindow w(h.folder(), QDate(2026, 3, 10));
        QSignalSpy ended(&w, &MainWindow::applicationEnded);
        w.startUp();
        QVERIFY(w.ended());
        QCOMPARE(w.exitCode(), code);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ui.prompter.texts(), texts); // no backup question either
        QVERIFY(!w.database());
        QVERIFY(runValues().operatorNumber.isEmpty());
        // On Tuesday 2026-03-10 an exit backup would create BAK2 (Sunday is 0, see exitBackup).
        // Its absence shows that no backup ran.
        QVERIFY(!QDir(h.folder().root()).entryList().contains(QStringLiteral("BAK2")));
    }

    // Logs in as operator 101, the one Home inserted, instead of the default 813.
    void loginAsOperator() {
        Home h;
        Script s;
        s.number = QStringLiteral("101");
        s.password = QStringLiteral(" 1 "); // blanks around are ignored by the check, kept as typed
        test::UiFixture ui(s);
        MainWindow w(h.folder(), QDate(2026, 3, 10));
        w.startUp();
        QVERIFY(!w.ended());
        QCOMPARE(w.windowTitle(), QStringLiteral("朔禾工资管理系统(V2009) 操作员:101"));
        QCOMPARE(runValues().operatorPassword, QStringLiteral(" 1 "));
    }

    // stored is the splash flag Home writes, and shown is how often the splash appears. after is
    // flashbj read back once the window has closed. Only the row where the splash is clicked and
    // the answer is no turns the flag to 0.
    void splash_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("click");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("after");
        QTest::newRow("shown, not clicked") << true << false << QString() << 1 << 1;
        QTest::newRow("clicked, Yes") << true << true << QStringLiteral("yes") << 1 << 1;
        QTest::newRow("clicked, No") << true << true << QStringLiteral("no") << 1 << 0;
        QTest::newRow("switched off") << false << false << QString() << 0 << 0;
    }
    void splash() {
        QFETCH(bool, stored);
        QFETCH(bool, click);
        QFETCH(QString, answer);
        QFETCH(int, shown);
        QFETCH(int, after);
        Home h(stored);
        Script s;
        s.clickSplash = click;
        test::UiFixture ui(s);
        // The prompter gets an answer only in rows that have one, and those are the rows where the
        // click asks the question.
        if (!answer.isEmpty()) ui.prompter.answer(answer);
        MainWindow w(h.folder(), QDate(2026, 3, 10));
        w.startUp();
        QCOMPARE(ui.count(kSplash), shown);
        if (shown) QCOMPARE(ui.dialogs.first(), kSplash); // before the login
        if (click) QCOMPARE(ui.prompter.texts(), QStringList{QStringLiteral("以后启动时是否要显示此图示?")});
        // The window is closed before flashbj is read through a separate connection.
        w.close();
        QCOMPARE(h.scalar(QStringLiteral("SELECT flashbj FROM config")).toInt(), after);
    }

    // Starts from an empty folder with no data file. startUp creates the file, and a new file has
    // the splash on, so the splash comes before the login.
    void newDataFileShowsSplash() {
        QTemporaryDir dir;
        ProgramFolder folder(dir.path());
        test::UiFixture ui(Script{});
        MainWindow w(folder, QDate(2026, 3, 10));
        w.startUp();
        QVERIFY(QFile::exists(folder.dataFile()));
        QCOMPARE(ui.dialogs, (QStringList{kSplash, kLogin}));
        QVERIFY(!w.ended());
    }

    // The reminder appears only from 26 to 31 December. The 25th and 1 January are the days on
    // either side of that range, and 26 November checks that the same day in another month is not
    // enough.
    void yearEndReminder_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("shown");
        QTest::newRow("25 December") << QDate(2026, 12, 25) << false;
        QTest::newRow("26 December") << QDate(2026, 12, 26) << true;
        QTest::newRow("31 December") << QDate(2026, 12, 31) << true;
        QTest::newRow("1 January") << QDate(2027, 1, 1) << false;
        QTest::newRow("26 November") << QDate(2026, 11, 26) << false;
    }
    // A wrong password makes start-up stop right after the login. The expected list, reminder
    // first and then the failure message, also fixes their order.
    void yearEndReminder() {
        QFETCH(QDate, today);
        QFETCH(bool, shown);
        Home h;
        Script s;
        s.password = QStringLiteral("bad"); // the reminder comes before the login
        test::UiFixture ui(s);
        MainWindow w(h.folder(), today);
        w.startUp();
        QStringList expected;
        if (shown) expected << kReminder;
        expected << QStringLiteral("密码错误,非法用户！");
        QCOMPARE(ui.prompter.texts(), expected);
    }

    // Home(false, false) leaves the quick start switched on. startUp sets firstActivation to "T".
    // The first activation shows the quick-start window and turns the value to "F", so the second
    // activation shows nothing.
    void quickStartOnce() {
        Home h(false, false);
        Script s;
        s.hideQuickStart = true;
        test::UiFixture ui(s);
        MainWindow w(h.folder(), QDate(2026, 3, 10));
        w.startUp();
        QCOMPARE(runValues().firstActivation, QStringLiteral("T"));
        w.handleActivation();
        w.handleActivation(); // re-activated after a function window closed
        QCOMPARE(ui.count(kQuickStart), 1);
        QCOMPARE(runValues().firstActivation, QStringLiteral("F"));
        w.close();
        QCOMPARE(h.scalar(QStringLiteral("SELECT startbj FROM config")).toInt(), 1);
    }

    // With startbj 1, activation shows no quick-start window, but the quickStart command still
    // opens it once.
    void quickStartNotShownWhenSwitchedOff() {
        Home h(false, true);
        test::UiFixture ui(Script{});
        MainWindow w(h.folder(), QDate(2026, 3, 10));
        w.startUp();
        w.handleActivation();
        QCOMPARE(ui.count(kQuickStart), 0);
        w.runCommand(QStringLiteral("quickStart")); // the tool button still shows it
        QCOMPARE(ui.count(kQuickStart), 1);
    }

    // folder is the backup folder expected after exit, named BAK followed by the weekday number
    // with Sunday as 0. 2026-12-13 is a Sunday, which gives BAK0, and 2026-12-12 a Saturday, which
    // gives BAK6. folder is empty where no backup folder should exist.
    void exitBackup_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("blocked"); // a plain file stands where the backup folder goes
        QTest::newRow("Yes on a Sunday") << "yes" << QDate(2026, 12, 13) << "BAK0" << false;
        QTest::newRow("Yes on a Saturday") << "yes" << QDate(2026, 12, 12) << "BAK6" << false;
        QTest::newRow("No") << "no" << QDate(2026, 12, 12) << QString() << false;
        QTest::newRow("Yes, folder blocked") << "yes" << QDate(2026, 12, 12) << QString() << true;
    }
    void exitBackup() {
        QFETCH(QString, answer);
        QFETCH(QDate, today);
        QFETCH(QString, folder);
        QFETCH(bool, blocked);
        Home h;
        if (blocked) {
            // On the Saturday row a plain file named BAK6 takes the place of the folder the backup
            // would create.
            QFile f(h.folder().path(QStringLiteral("BAK6")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        test::UiFixture ui(Script{});
        MainWindow w(h.folder(), today);
        w.show();
        w.startUp();
        // The answer is queued after startUp, so it goes to the exit question. Nothing is asked at
        // start-up: the splash and quick start are off, and 12 and 13 December fall before the 26
        // December reminder.
        ui.prompter.answer(answer);
        w.runCommand(QStringLiteral("exit"));
        QVERIFY(w.ended());
        QVERIFY(!w.database());
        // The backup question always comes first. The success message follows it only when a
        // folder was made, and the failure message only in the blocked row.
        QStringList expected{QStringLiteral("若系统正常,则选择[是],否则选择[否]")};
        if (!folder.isEmpty()) expected << QStringLiteral("数据备份完毕！ ");
        if (blocked) expected << QStringLiteral("数据备份不成功,请检查数据是否存在！ ");
        QCOMPARE(ui.prompter.texts(), expected);
        QCOMPARE(ui.prompter.shown().first().caption, QStringLiteral("退出系统时是否备份数据?"));
        // Only directories matching BAK? are listed, so the blocking file named BAK6 does not
        // count as a backup.
        const QStringList backups =
            QDir(h.folder().root()).entryList({QStringLiteral("BAK?")}, QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(backups, folder.isEmpty() ? QStringList{} : QStringList{folder});
        if (!folder.isEmpty()) {
            // The copied data file must hold two operator rows: the one the default login uses and
            // the 101 row that Home added.
            auto copy = Database::open(h.folder().path(folder + QStringLiteral("/shdb.mdb")));
            QCOMPARE(copy->scalar(QStringLiteral("SELECT COUNT(*) FROM opcrl")).toInt(), 2);
        }
    }

    // An open function window disables the main window. While it is open, asking to exit gets a
    // different question and caption, and the answer "cancel" leaves the window running, visible
    // and with its database.
    void exitWithOpenWindow() {
        Home h;
        test::UiFixture ui(Script{});
        MainWindow w(h.folder(), QDate(2026, 3, 10));
        w.show();
        w.startUp();
        QPointer<QWidget> child = new QWidget;
        child->setWindowTitle(QStringLiteral("部门车间"));
        w.openFunctionWindow(child);
        QVERIFY(!w.isEnabled());
        QVERIFY(w.hasOpenFunctionWindows());
        ui.prompter.answer(QStringLiteral("cancel"));
        w.requestExit();
        QCOMPARE(ui.prompter.texts(), QStringList{QStringLiteral("还有程序未退出,是否退出系统?")});
        QCOMPARE(ui.prompter.shown().first().caption, QStringLiteral("提示?"));
        QVERIFY(!w.ended());
        QVERIFY(w.isVisible());
        QVERIFY(w.database());
        // the child window re-enables its opener and is freed when it closes
        child->close();
        // QTRY_VERIFY lets the event loop run until the QPointer is null, that is, until the
        // closed child has been deleted.
        QTRY_VERIFY(!child);
        QVERIFY(w.isEnabled());
        QVERIFY(!w.hasOpenFunctionWindows());
        // The earlier prompt is cleared so the comparison below sees only the normal exit
        // question. Answering no skips the backup and ends the program.
        ui.prompter.clear();
        ui.prompter.answer(QStringLiteral("no"));
        w.requestExit();
        QCOMPARE(ui.prompter.texts(), QStringList{QStringLiteral("若系统正常,则选择[是],否则选择[否]")});
        QVERIFY(w.ended());
    }

    // Switching operator is refused while a function window is open; only the message appears and
    // no second login. After the child has gone, setModalHook puts in a new script for the next
    // login.
    void switchOperator() {
        Home h;
        test::UiFixture ui(Script{});
        MainWindow w(h.folder(), QDate(2026, 3, 10));
        w.show();
        w.startUp();
        QPointer<QWidget> child = new QWidget;
        w.openFunctionWindow(child);
        w.switchOperator();
        QCOMPARE(ui.prompter.texts(),
                 QStringList{QStringLiteral("还有程序未退出,请先退出所有程序后再交换操作员!")});
        QCOMPARE(ui.count(kLogin), 1);
        child->close();
        QTRY_VERIFY(!child);
        Script other;
        other.number = QStringLiteral("101");
        other.password = QStringLiteral("1");
        setModalHook(other);
        w.runCommand(QStringLiteral("switchOperator"));
        QCOMPARE(w.windowTitle(), QStringLiteral("朔禾工资管理系统(V2009) 操作员:101"));
        QCOMPARE(runValues().operatorNumber, QStringLiteral("101"));
        // a failed login at the switch ends the program just like at start
        Script bad;
        bad.password = QStringLiteral("0");
        setModalHook(bad);
        w.runCommand(QStringLiteral("switchOperator"));
        QVERIFY(w.ended());
        // The failed switch ends the program but leaves the operator number of the last successful
        // login.
        QCOMPARE(runValues().operatorNumber, QStringLiteral("101"));
    }

    void administratorOnly_data() {
        QTest::addColumn<QString>("command");
        // 数据处理 makes its own checks (notice and access code first): its tests are the maintenance ones.
        for (const char* c : {"initialise", "backupRestore", "yearEnd", "annualBackup", "copyData"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    // Operator 101 sees the command as enabled. Running it shows the no-rights message and the
    // handler does not run. Once operatorNumber is set to 813 directly, triggering the action runs
    // the handler, so the check reads the run values at the moment of the call.
    void administratorOnly() {
        QFETCH(QString, command);
        Home h;
        Script s;
        s.number = QStringLiteral("101");
        s.password = QStringLiteral("1");
        test::UiFixture ui(s);
        MainWindow w(h.folder(), QDate(2026, 3, 10));
        w.startUp();
        int ran = 0;
        w.setCommandHandler(command, [&ran] { ++ran; });
        QVERIFY(w.commandEnabled(command));
        w.runCommand(command);
        QCOMPARE(ran, 0);
        QCOMPARE(ui.prompter.texts(), QStringList{QStringLiteral("该用户无权使用此功能！")});
        runValues().operatorNumber = QStringLiteral("813");
        w.commandActions(command).first()->trigger();
        QCOMPARE(ran, 1);
    }

    // Runs without startUp, so all of this holds for the window as it is built, before any login.
    void commandsAndCaptions() {
        Home h;
        test::UiFixture ui(Script{});
        MainWindow w(h.folder(), QDate(2026, 3, 10));
        const QStringList enabled{QStringLiteral("operators"),     QStringLiteral("switchOperator"),
                                  QStringLiteral("exit"),          QStringLiteral("processes"),
                                  QStringLiteral("about"),         QStringLiteral("help"),
                                  QStringLiteral("calculator"),    QStringLiteral("quickStart"),
                                  QStringLiteral("departments"),   QStringLiteral("employees"),
                                  QStringLiteral("products"),      QStringLiteral("units"),
                                  QStringLiteral("options"),       QStringLiteral("pieceList"),
                                  QStringLiteral("pointsList"),    QStringLiteral("timeList"),
                                  QStringLiteral("payroll"),       QStringLiteral("pieceSummary"),
                                  QStringLiteral("pointsSummary"), QStringLiteral("timeSummary"),
                                  QStringLiteral("compact"),       QStringLiteral("backupRestore"),
                                  QStringLiteral("yearEnd"),       QStringLiteral("annualBackup"),
                                  QStringLiteral("initialise"),    QStringLiteral("maintenance"),
                                  QStringLiteral("copyData"),      QStringLiteral("copyPictures"),
                                  QStringLiteral("bundles"),       QStringLiteral("operationLog")};
        // Every command id is checked: it must be enabled exactly when it is in the list above.
        for (const QString& id : w.commandIds())
            QCOMPARE(w.commandEnabled(id), enabled.contains(id));
        // tool bar, left to right
        QStringList toolCaptions;
        // The names are the object names of the tool-bar actions, listed in their left-to-right
        // order; each must be visible.
        for (const char* name : {"ToolButton5", "ToolButton13", "ToolButton8", "ToolButton4", "ToolButton9",
                                 "ToolButton6", "ToolButton3", "ToolButton10", "ToolButton15"}) {
            auto* a = w.findChild<QAction*>(QString::fromLatin1(name));
            QVERIFY2(a && a->isVisible(), name);
            toolCaptions << a->text();
        }
        QCOMPARE(
            toolCaptions,
            (QStringList{QStringLiteral("部门车间"), QStringLiteral("货品资料"), QStringLiteral("计件单"),
                         QStringLiteral("计分单"), QStringLiteral("计时单"), QStringLiteral("工资报表"),
                         QStringLiteral("计算器"), QStringLiteral("如何开始"), QStringLiteral("退出")}));
        // These three tool-bar actions exist but are hidden.
        for (const char* name : {"ToolButton1", "ToolButton7", "ToolButton2"})
            QVERIFY(!w.findChild<QAction*>(QString::fromLatin1(name))->isVisible());
        // units is in the enabled list but its action is not visible.
        QCOMPARE(w.commandActions(QStringLiteral("units")).first()->isVisible(), false);
        QCOMPARE(w.commandActions(QStringLiteral("departments")).first()->text(), QStringLiteral("部门车间"));
        QCOMPARE(w.textLines(1).size(), 4);
        QCOMPARE(w.textLines(2).last()->text(), QStringLiteral("№帮助使用-软件的祥细使用说明"));
        QCOMPARE(w.groupPictures(2).size(), 3);
    }

    // The first show() runs the start-up; the window appears only once the login has passed.
    void firstShowAppearsAfterLogin_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("appears");
        QTest::newRow("logged in") << QStringLiteral("813") << true;
        QTest::newRow("wrong password") << QStringLiteral("0") << false;
    }
    void firstShowAppearsAfterLogin() {
        QFETCH(QString, password);
        QFETCH(bool, appears);
        Home h;
        Script s;
        s.password = password;
        // The hook records the main window's visibility at the moment the login appears. It stays
        // -1 if the login never appears, and the window pointer is set only after the window is
        // constructed.
        MainWindow* window = nullptr;
        int visibleAtLogin = -1;
        test::UiFixture ui([&](QDialog* d) {
            if (qobject_cast<LoginWindow*>(d)) visibleAtLogin = window->isVisible();
            return s(d);
        });
        MainWindow w(h.folder(), QDate(2026, 3, 10));
        window = &w;
        w.show();
        // show() alone does not make the window visible. QTRY_COMPARE lets the event loop run the
        // start-up until the login has been shown.
        QVERIFY(!w.isVisible());
        QTRY_COMPARE(ui.count(kLogin), 1);
        QCOMPARE(visibleAtLogin, 0);
        QCOMPARE(w.isVisible(), appears);
        QCOMPARE(w.ended(), !appears);
        if (!appears) return;
        // its full face: menus, tool bar with the navigation check box, status bar, navigation
        QCOMPARE(w.menuBar()->actions().size(), 5);
        QVERIFY(w.findChild<QToolButton*>(QStringLiteral("ToolButton5"))->isVisible());
        QVERIFY(w.navigationBox()->isVisible());
        QStringList status;
        for (QLabel* l : w.statusBar()->findChildren<QLabel*>())
            status << l->text();
        QVERIFY2(status.contains(QStringLiteral("当前日期:2026-03-10")), qPrintable(status.join(u'|')));
        // The first group selector may become visible only after more events have run, so the
        // check is retried.
        QTRY_VERIFY(w.groupSelectors()[0]->isVisible());
        QVERIFY(!w.windowIcon().isNull());
    }

    // Nothing of the navigation exists before the login; each group's panel is built when it is
    // first selected, and its pictures follow the commands' state of that moment.
    void navigationBuiltWhenNeeded() {
        Home h;
        test::UiFixture ui(Script{});
        MainWindow w(h.folder(), QDate(2026, 3, 10));
        QVERIFY(w.findChildren<HoverPicture*>().isEmpty());
        QVERIFY(w.findChildren<GroupPanel*>().isEmpty());
        w.startUp();
        QCOMPARE(w.findChildren<GroupPanel*>().size(), 1);
        QCOMPARE(w.findChildren<HoverPicture*>().size(), 3 + 3); // selectors, 基本资料's pictures
        // An empty handler makes the command disabled. Setting a real handler enables it again
        // before group 2's panel exists, so the picture built on selection must come out enabled.
        w.setCommandHandler(QStringLiteral("options"), {});
        QVERIFY(!w.commandEnabled(QStringLiteral("options")));
        int ran = 0;
        w.setCommandHandler(QStringLiteral("options"), [&ran] { ++ran; });
        w.selectGroup(2);
        QCOMPARE(w.currentGroup(), 2);
        QCOMPARE(w.findChildren<GroupPanel*>().size(), 2);
        HoverPicture* options = w.groupPictures(2)[0];
        QCOMPARE(options->caption(), QStringLiteral("系统设置"));
        QVERIFY(options->isEnabled());
        QVERIFY(w.groupPictures(2)[2]->isEnabled()); // help
        // Only a highlighted picture reacts to a click, as navigation shows.
        options->setHighlighted(true);
        QTest::mouseClick(options, Qt::LeftButton);
        QCOMPARE(ran, 1);
        w.selectGroup(0);
        QCOMPARE(w.findChildren<GroupPanel*>().size(), 2); // built once
        QVERIFY(w.groupSelectors()[0]->marked());
        QVERIFY(!w.groupSelectors()[2]->marked());
    }

    // Every face the shell draws comes pre-rendered from the build: none is drawn from SVG at run
    // time, and the pre-rendered ones match what the SVG renderer draws.
    void facesPreRendered() {
        // Every selector and every picture of all three groups is grabbed in its plain and its
        // highlighted face, and so are the main window and the about box. The counter of faces
        // drawn from SVG must still be 0 at the end.
        Home h;
        test::UiFixture ui(Script{});
        MainWindow w(h.folder(), QDate(2026, 3, 10));
        w.show();
        QTRY_VERIFY(w.isVisible());
        for (int g = 0; g < 3; ++g) {
            w.selectGroup(g);
            QList<HoverPicture*> pictures = w.groupSelectors() + w.groupPictures(g);
            for (HoverPicture* p : pictures) {
                p->grab();
                p->setHighlighted(true);
                p->grab();
                p->setHighlighted(false);
            }
        }
        w.grab();
        AboutBox about(&w);
        about.grab();
        QCOMPARE(facesDrawnFromSvg(), 0);
    }

    // icon names a resource SVG, size is the logical edge in pixels, and hot chooses the
    // highlighted face.
    void preRenderedFaceMatchesSvg_data() {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("hot");
        QTest::newRow("tool button") << QStringLiteral("exit") << 32 << false;
        QTest::newRow("group header") << QStringLiteral("group_system") << 24 << false;
        QTest::newRow("selector, highlighted") << QStringLiteral("group_reports") << 48 << true;
        QTest::newRow("picture") << QStringLiteral("payroll") << 72 << false;
        QTest::newRow("picture, highlighted") << QStringLiteral("operators") << 72 << true;
    }
    void preRenderedFaceMatchesSvg() {
        QFETCH(QString, icon);
        QFETCH(int, size);
        QFETCH(bool, hot);
        const Face face = hot ? Face::Hot : Face::Plain;
        // Taking the stored face must not add to the SVG draw counter.
        const int before = facesDrawnFromSvg();
        const QImage stored =
            iconFace(icon, size, face).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(facesDrawnFromSvg(), before);
        const QImage drawn = renderFace(QStringLiteral(":/icons/%1.svg").arg(icon), size, face);
        // The stored image is twice the logical size in each direction, for example 144 by 144 for
        // size 72.
        QCOMPARE(stored.size(), QSize(size, size) * 2);
        QCOMPARE(drawn.size(), stored.size());
        // worst is the largest difference in any channel of any pixel; up to 2 out of 255 is
        // allowed.
        int worst = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = stored.pixel(x, y), b = drawn.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("largest channel difference %1").arg(worst)));
    }

    void navigation() {
        Home h;
        test::UiFixture ui(Script{});
        MainWindow w(h.folder(), QDate(2026, 3, 10));
        w.show();
        w.startUp();
        QCOMPARE(w.currentGroup(), 0);
        QVERIFY(w.groupSelectors()[0]->marked());
        // only the highlighted face reacts to a click
        HoverPicture* second = w.groupSelectors()[1];
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(w.currentGroup(), 0);
        second->setHighlighted(true);
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(w.currentGroup(), 1);
        QVERIFY(second->marked());
        QVERIFY(!w.groupSelectors()[0]->marked());
        // the navigation check box hides the left column and the navigation area together
        w.navigationBox()->setChecked(false);
        QVERIFY(!w.navigationVisible());
        QVERIFY(!w.groupSelectors()[0]->isVisible());
        w.navigationBox()->setChecked(true);
        QVERIFY(w.navigationVisible());
        // the operators picture opens the operators window without disabling the main window
        HoverPicture* operators = w.groupPictures(2)[1];
        w.selectGroup(2);
        operators->setHighlighted(true);
        QTest::mouseClick(operators, Qt::LeftButton);
        QVERIFY(w.isEnabled());
        QWidget* opened = nullptr;
        // The operators window is found among the visible top-level widgets by its title.
        for (QWidget* tl : QApplication::topLevelWidgets())
            if (tl->isVisible() && tl->windowTitle() == QStringLiteral("操作员管理")) opened = tl;
        QVERIFY(opened);
        // centred over the main window, not over its menu bar at the top left
        const QPoint off = opened->frameGeometry().center() - w.frameGeometry().center();
        QVERIFY2(off.manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
        opened->close();
    }

    // An 8 by 8 image is written into the program folder to serve as the background picture.
    void backgroundPicture() {
        Home h;
        const QString picture = h.folder().path(QStringLiteral("bg.png"));
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QVERIFY(img.save(picture));
        test::UiFixture ui(Script{});
        MainWindow w(h.folder(), QDate(2026, 3, 10));
        w.startUp();
        QVERIFY(!w.background()->hasPicture());
        // The answer "<cancel>" stands for a cancelled file choice. Nothing is loaded and
        // picfilename stays empty.
        ui.prompter.answer(QStringLiteral("<cancel>"));
        w.chooseBackground();
        QVERIFY(!w.background()->hasPicture());
        QCOMPARE(w.database()->scalar(QStringLiteral("SELECT picfilename FROM config")).toString(),
                 QString());
        ui.prompter.answer(picture);
        w.chooseBackground();
        QVERIFY(w.background()->hasPicture());
        QCOMPARE(w.database()->scalar(QStringLiteral("SELECT picfilename FROM config")).toString(), picture);
        // The two prompts shown are the two file choices. Their texts are empty, so no message was
        // shown.
        QCOMPARE(ui.prompter.shown().size(), 2);
        QVERIFY(ui.prompter.texts().join(QString()).isEmpty()); // no message
        w.close();

        // the next start loads it; a stored file that is gone leaves the background empty, silently
        {
            // This scope destroys the second window and its fixture before the picture file is
            // removed.
            test::UiFixture again(Script{});
            MainWindow w2(h.folder(), QDate(2026, 3, 10));
            w2.startUp();
            QVERIFY(w2.background()->hasPicture());
        }
        QVERIFY(QFile::remove(picture));
        test::UiFixture third(Script{});
        MainWindow w3(h.folder(), QDate(2026, 3, 10));
        w3.startUp();
        QVERIFY(!w3.background()->hasPicture());
        QVERIFY(third.prompter.texts().isEmpty());
        QVERIFY(third.errors.isEmpty());
    }

    // The data file holds bytes that are not a data file. Start-up ends with code 1 after one
    // error prompt that names the file's native path. No login is shown and the file is left
    // unchanged.
    void foreignDataFile() {
        QTemporaryDir dir;
        ProgramFolder folder(dir.path());
        folder.ensureLayout();
        QFile f(folder.dataFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Standard Jet DB — not one of our files");
        f.close();
        test::UiFixture ui(Script{});
        MainWindow w(folder, QDate(2026, 3, 10));
        w.startUp();
        QVERIFY(w.ended());
        QCOMPARE(w.exitCode(), 1);
        QCOMPARE(ui.prompter.shown().size(), 1);
        QVERIFY(ui.prompter.texts().first().contains(QDir::toNativeSeparators(folder.dataFile())));
        QCOMPARE(ui.prompter.shown().first().icon, Prompter::Icon::Error);
        QVERIFY(ui.dialogs.isEmpty()); // no login
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("Standard Jet DB — not one of our files"));
    }

    // The options are written before the window opens. The stored IME name is trimmed of its
    // blanks. The yy-mm-dd format with a '.' separator turns 2026-03-10 into 26.03.10.
    void startupOptionsApplied() {
        Home h;
        {
            auto db = Database::open(h.folder().dataFile());
            db->exec(QStringLiteral("UPDATE config SET dateformat = 'yy-mm-dd', dateseparator = '.', "
                                    "imename = ' 谷歌拼音 ', bcszbj = 'T', amountformat = '0.000'"));
        }
        test::UiFixture ui(Script{});
        MainWindow w(h.folder(), QDate(2026, 3, 10));
        w.startUp();
        QCOMPARE(runValues().imeName, QStringLiteral("谷歌拼音"));
        QCOMPARE(runValues().entryMode, QStringLiteral("T"));
        QCOMPARE(runValues().amountFormat, QStringLiteral("0.000"));
        QCOMPARE(w.statusText(2), QStringLiteral("当前日期:26.03.10"));
        // The date format is app-wide, so it is restored for the tests that expect 2026-03-10.
        appDateFormatReset();
    }

    // "1","2","+","3","=" enters 12 and adds 3, giving 15. The chain computes 2×3 = 6, then 6-1 =
    // 5. Dividing by zero shows 错误. In the last row C clears the entry, so only the 7 typed after
    // it shows.
    void calculatorArithmetic_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("display");
        QTest::newRow("add") << QStringList{"1", "2", "+", "3", "="} << "15";
        QTest::newRow("chain") << QStringList{"2", "×", "3", "-", "1", "="} << "5";
        QTest::newRow("fraction") << QStringList{"1", "÷", "4", "="} << "0.25";
        QTest::newRow("divide by zero") << QStringList{"1", "÷", "0", "="} << "错误";
        QTest::newRow("sign and clear") << QStringList{"9", "±", "+", "C", "7"} << "7";
    }
    // Tests the calculator on its own, with no main window or fixture.
    void calculatorArithmetic() {
        QFETCH(QStringList, keys);
        QFETCH(QString, display);
        CalculatorWindow c;
        for (const QString& k : keys)
            c.press(k);
        QCOMPARE(c.display(), display);
    }

private:
    static void appDateFormatReset();
};

#include "core/data/Formats.h"
// Sets the global date format back to yyyy-mm-dd with '-', the form loginSucceeds expects in the
// status bar.
void TestMainWindow::appDateFormatReset() {
    appDateFormat() = DateFormat(QStringLiteral("yyyy-mm-dd"), QStringLiteral("-"));
}

// The application object is built before qExec runs the test functions, since they create widgets.
int main(int argc, char** argv) {
    gz::ui::Application app(argc, argv);
    TestMainWindow t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_mainwindow.moc"
