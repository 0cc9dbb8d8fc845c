// The maintenance commands from their menu entries: backup and restore window, compaction window,
// year-end and initialisation, annual backup, the administrator's SQL window behind its code,
// and the front-end copies. Each is driven with the scripted prompter and the data file is
// checked afterwards.

#include "UiFixture.h"
#include "common/DataFiles.h"
#include "core/data/Database.h"
#include "core/data/Password.h"
#include "core/maintenance/YearEnd.h"
#include "core/session/RunValues.h"
#include "ui/app/MainWindow.h"
#include "ui/maintenance/BackupWindow.h"
#include "ui/maintenance/CompactWindow.h"
#include "ui/maintenance/ConsoleWindow.h"
#include "ui/maintenance/WorkProgress.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace gz;
using namespace gz::ui;

namespace {

// A program folder with a clerk (101, password 1), some documents and lines, closed again.
struct Home {
    // TempHome owns the temporary program folder and its data file. The folder lives as long as
    // this Home.
    test::TempHome home;
    // Each line gets a ten-digit number, and all lines belong to document 2503000001.
    explicit Home(int lines = 2000) {
        Database& db = home.db();
        db.exec(QStringLiteral("UPDATE config SET flashbj = 0, startbj = 1"));
        // The password is stored through encodePassword, so logging in as 101 with "1" matches
        // this row.
        db.exec(QStringLiteral("INSERT INTO opcrl (bh, xm, pw, rh) VALUES ('101', '录入员', :p1, '')"),
                {encodePassword(QStringLiteral("1"))});
        // The line inserts and the two rows after them are committed together at tx.commit(),
        // before closeDb.
        Transaction tx(db);
        for (int i = 0; i < lines; ++i)
            db.exec(QStringLiteral("INSERT INTO jjgzdetail (intno, mainintno, gh, xm, sl, je) "
                                   "VALUES (:p1, '2503000001', '0001', '张三', 1, 2)"),
                    {QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0'))});
        db.exec(QStringLiteral("INSERT INTO jjgzlist (intno, billdate) VALUES ('2503000001', '2025-03-01')"));
        db.exec(QStringLiteral("INSERT INTO gzb (gh, nf, yf, jge) VALUES ('0001', '2025', '3', 2)"));
        tx.commit();
        // The file is closed here, so the MainWindow in Running opens it itself.
        home.closeDb();
    }
    const ProgramFolder& folder() const { return home.folder(); }
    QString path(const QString& rel) const { return home.folder().path(rel); }
    // Opens a fresh connection on the data file for each query instead of using the window's
    // connection.
    int count(const QString& sql) const {
        auto db = Database::open(home.folder().dataFile());
        return db->scalar(sql).toInt();
    }
};

// Returns the first visible top-level window of type W, or null. Hidden windows are skipped, so a
// window that has closed no longer counts even before it is deleted.
template <class W> W* openWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<W*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// The window and its main window are freed when it closes.
void closeAndSettle(QWidget* w) {
    if (w) w->close();
    // Runs pending deleteLater calls now, so freed windows are really gone before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Member order matters. The UiFixture, with its scripted prompter and login, is built before
// MainWindow, so the window's constructor already sees them.
struct Running {
    test::UiFixture ui;
    MainWindow w;
    Running(const Home& h, const QDate& today, const test::LoginAs& login = {})
        : ui(login), w(h.folder(), today) {
        w.startUp();
        // Startup texts are cleared, so each test sees only what its own command showed.
        ui.prompter.clear();
    }
    // Closes any other window a test left open and flushes deletions while `w` still exists, so
    // nothing leaks into the next test.
    ~Running() {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t != &w && t->isVisible()) t->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

const QString kWrongPassword = QStringLiteral("输入操作员密码错误,请重新操作！");
// The trailing blanks belong to the prompt. Texts are compared exactly, so they must match too.
const QString kPasswordPrompt = QStringLiteral("为防止误操作,请输入操作员密码:          ");

} // namespace

class TestMaintenance : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and resets the global run values, so one test's values never
    // reach the next.
    void init() { runValues() = RunValues(); }

    // ---- backup and restore window --------------------------------------------------------

    void backupWindowBacksUpToChosenFolder() {
        Home h;
        Running r(h, QDate(2026, 3, 10));
        r.w.runCommand(QStringLiteral("backupRestore"));
        auto* win = openWindow<BackupWindow>();
        QVERIFY(win);
        QCOMPARE(win->windowTitle(), QStringLiteral("数据备份恢复-请慎重选择!"));
        // While the backup window is open, the main window stays disabled.
        QVERIFY(!r.w.isEnabled());
        // The default backup place is the program folder's backup directory, as an absolute path.
        QCOMPARE(win->folder(), QDir(h.folder().backupDir()).absolutePath());
        QVERIFY(!win->copyRenameButton()->isVisible());

        // Cancel at the question: nothing written, the window stays.
        r.ui.prompter.answer(QStringLiteral("cancel"));
        QTest::mouseClick(win->backupButton(), Qt::LeftButton);
        // The prompt shows the path with native separators, so the expected text is built the same
        // way.
        const QString file = QDir::toNativeSeparators(h.path(QStringLiteral("bak/shdb.mdb")));
        QCOMPARE(r.ui.prompter.texts(), (QStringList{QStringLiteral("你选择的数据备份位置是:") + file,
                                                     QStringLiteral("是否进行备份数据?")}));
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(win->isVisible());

        r.ui.prompter.clear();
        QTemporaryDir elsewhere;
        win->setFolder(elsewhere.path());
        QCOMPARE(win->folderBox()->text(), QDir::toNativeSeparators(elsewhere.path()));
        QTest::mouseClick(win->backupButton(), Qt::LeftButton);
        // With no answer scripted, the test expects the backup to run to completion.
        QCOMPARE(r.ui.prompter.texts().last(), QStringLiteral("数据备份完毕！ "));
        QVERIFY(lastProgressTrace().sawTotal);
        auto copy = Database::open(elsewhere.filePath(QStringLiteral("shdb.mdb")));
        QCOMPARE(copy->scalar(QStringLiteral("SELECT count(*) FROM jjgzdetail")).toInt(), 2000);
        // After a successful backup the window is expected to close itself. Flushing deferred
        // deletes lets openWindow report none and the main window return to enabled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!openWindow<BackupWindow>());
        QVERIFY(r.w.isEnabled());
    }

    // The data file's own folder is no backup place: said at once, nothing copied, another
    // folder can be chosen.
    void backupWindowRefusesTheDataFilesOwnFolder() {
        Home h;
        Running r(h, QDate(2026, 3, 10));
        r.w.runCommand(QStringLiteral("backupRestore"));
        auto* win = openWindow<BackupWindow>();
        QVERIFY(win);
        win->setFolder(h.folder().worksDir());
        // Hidden files are listed too, so a temporary or partial copy left in the data folder
        // would change the list.
        const QStringList before = QDir(h.folder().worksDir()).entryList(QDir::Files | QDir::Hidden);
        QTest::mouseClick(win->backupButton(), Qt::LeftButton);
        QVERIFY2(
            r.ui.prompter.texts().last().startsWith(QStringLiteral("备份位置不能是数据文件自己的文件夹")),
            qPrintable(r.ui.prompter.texts().join(u'\n')));
        QVERIFY(!r.ui.prompter.texts().contains(QStringLiteral("数据备份完毕！ ")));
        QCOMPARE(QDir(h.folder().worksDir()).entryList(QDir::Files | QDir::Hidden), before);
        QVERIFY(win->isVisible());
        closeAndSettle(win);
    }

    void backupWindowRestoresAndSaysWhereTheOldDataIs() {
        Home h;
        QTemporaryDir saved;
        Running r(h, QDate(2026, 3, 10));
        r.w.runCommand(QStringLiteral("backupRestore"));
        auto* win = openWindow<BackupWindow>();
        win->setFolder(saved.path());
        QTest::mouseClick(win->backupButton(), Qt::LeftButton);
        // The first window is flushed away before the command opens a second one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The rows are deleted after the backup, so the restore brings back the 2000 that were
        // saved.
        r.w.database()->exec(QStringLiteral("DELETE FROM jjgzdetail"));

        r.ui.prompter.clear();
        r.w.runCommand(QStringLiteral("backupRestore"));
        win = openWindow<BackupWindow>();
        win->setFolder(saved.path());
        QTest::mouseClick(win->restoreButton(), Qt::LeftButton);
        const QStringList texts = r.ui.prompter.texts();
        // Four texts: the chosen place, the question, the completion notice, and the path of the
        // safety copy on the line after a newline.
        QCOMPARE(texts.size(), 4);
        QCOMPARE(texts[1], QStringLiteral("是否进行数据恢复?"));
        QCOMPARE(texts[2], QStringLiteral("数据恢复完毕！ "));
        QVERIFY2(texts[3].startsWith(QStringLiteral("恢复前的数据文件已另存为:\n")), qPrintable(texts[3]));
        // section(u'\n', 1) keeps what follows the first newline, which is the path of the safety
        // copy.
        const QString safety = QDir::fromNativeSeparators(texts[3].section(u'\n', 1));
        QVERIFY(safety.startsWith(h.path(QStringLiteral("bak/before-restore-"))));
        auto kept = Database::open(safety);
        // The safety copy holds the state just before the restore, when every line had been
        // deleted.
        QCOMPARE(kept->scalar(QStringLiteral("SELECT count(*) FROM jjgzdetail")).toInt(), 0);
        // The program's own connection works on the restored data.
        QCOMPARE(r.w.database()->scalar(QStringLiteral("SELECT count(*) FROM jjgzdetail")).toInt(), 2000);
        // Only the data file remains in its folder, so the safety copy was written under bak and
        // no temporary file is left behind.
        QCOMPARE(QDir(h.folder().worksDir()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("shdb.mdb")});
    }

    void restoreOfForeignFileIsRefusedAndWindowStays() {
        Home h;
        QTemporaryDir foreign;
        {
            QFile f(foreign.filePath(QStringLiteral("shdb.mdb")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 200 repeats of an 18-byte phrase give 3600 bytes that are not a database.
            f.write(QByteArray("a letter, not data").repeated(200));
        }
        Running r(h, QDate(2026, 3, 10));
        // Taken after the login, which the operation log records.
        const QByteArray before = test::bytesOf(h.folder().dataFile());
        r.w.runCommand(QStringLiteral("backupRestore"));
        auto* win = openWindow<BackupWindow>();
        win->setFolder(foreign.path());
        QTest::mouseClick(win->restoreButton(), Qt::LeftButton);
        const Prompter::Icon icon = r.ui.prompter.shown().last().icon;
        QCOMPARE(icon, Prompter::Icon::Warning);
        QVERIFY(r.ui.prompter.texts().last().contains(
            QDir::toNativeSeparators(foreign.filePath(QStringLiteral("shdb.mdb")))));
        QVERIFY(win->isVisible());
        QCOMPARE(r.w.database()->scalar(QStringLiteral("SELECT count(*) FROM jjgzdetail")).toInt(), 2000);
        closeAndSettle(win);
        // The window's connection is closed before the bytes are read, so the file is compared as
        // it rests on disk.
        r.w.database()->close();
        QCOMPARE(test::bytesOf(h.folder().dataFile()), before);
    }

    // ---- compaction window ----------------------------------------------------------------

    void compactionRemovesUnnumberedRowsAndCompacts() {
        // 6000 lines are created and all but 100 are deleted, which leaves free space for
        // compaction to reclaim, so the file size must drop.
        Home h(6000);
        Running r(h, QDate(2026, 3, 10));
        Database& db = *r.w.database();
        db.exec(QStringLiteral("DELETE FROM jjgzdetail WHERE intno > '0000000100'"));
        // Rows with an empty number are the ones compaction removes: jjgzdetail goes from 101 to
        // 100 rows and employee from 1 to 0.
        db.exec(QStringLiteral("INSERT INTO jjgzdetail (intno, xm) VALUES ('', 'half')"));
        db.exec(QStringLiteral("INSERT INTO employee (intno, id, name) VALUES ('', '9', 'half')"));
        const qint64 before = QFileInfo(h.folder().dataFile()).size();
        r.w.runCommand(QStringLiteral("compact"));
        auto* win = openWindow<CompactWindow>();
        QVERIFY(win);
        QCOMPARE(win->windowTitle(), QStringLiteral("数据整理"));
        QCOMPARE(win->status(), QStringLiteral("准备数据整理……"));
        QCOMPARE(win->compactButton()->toolTip(), QStringLiteral("开始整理"));
        QTest::mouseClick(win->compactButton(), Qt::LeftButton);
        // With only the main window open, compaction asks nothing.
        QCOMPARE(r.ui.prompter.texts(), QStringList{}); // no other window open: no question
        QCOMPARE(win->status(), QStringLiteral("数据的压缩整理完毕！"));
        QVERIFY(QFileInfo(h.folder().dataFile()).size() < before);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM jjgzdetail")).toInt(), 100);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM employee")).toInt(), 0);
        QTest::mouseClick(win->backButton(), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(r.w.isEnabled());
    }

    void compactionAsksWhenAnotherWindowIsOpen() {
        Home h;
        Running r(h, QDate(2026, 3, 10));
        // The operators window is left open, so compaction has another window to warn about.
        r.w.runCommand(QStringLiteral("operators")); // stays open beside the main window
        r.w.runCommand(QStringLiteral("compact"));
        auto* win = openWindow<CompactWindow>();
        r.ui.prompter.answer(QStringLiteral("cancel"));
        QTest::mouseClick(win->compactButton(), Qt::LeftButton);
        QCOMPARE(r.ui.prompter.texts(), QStringList{QStringLiteral("还有程序未退出,是否整理数据?")});
        QCOMPARE(r.ui.prompter.shown().first().caption, QStringLiteral("提示?"));
        // After the cancel, the status stays at its starting text, so nothing was compacted.
        QCOMPARE(win->status(), QStringLiteral("准备数据整理……"));
    }

    void repairChecksAndRecoversDamagedFile() {
        // 20000 lines make a file large enough that the three damaged spots fall well inside it.
        Home h(20000);
        {
            QFile f(h.folder().dataFile());
            QVERIFY(f.open(QIODevice::ReadWrite));
            for (double where : {0.4, 0.5, 0.6}) {
                // size / 4096 is an integer page count. It is scaled by 0.4, 0.5 and 0.6,
                // truncated, and turned back into a byte offset, plus 100. A file of 1000 pages
                // gets 64 bytes overwritten at 1638500, 2048100 and 2457700.
                f.seek(qint64(f.size() / 4096 * where) * 4096 + 100);
                f.write(QByteArray(64, 'x'));
            }
        }
        Running r(h, QDate(2026, 3, 10));
        r.w.runCommand(QStringLiteral("compact"));
        auto* win = openWindow<CompactWindow>();
        QVERIFY(win->repairButton()->isVisible());
        QTest::mouseClick(win->repairButton(), Qt::LeftButton);
        QVERIFY2(r.ui.errors.isEmpty(), qPrintable(r.ui.errors.value(0).message));
        // The first check finds damage. The two texts are the damage report and a message naming
        // the shdb-damaged- copy.
        QCOMPARE(r.ui.prompter.texts().size(), 2);
        QVERIFY(r.ui.prompter.texts()[0].startsWith(QStringLiteral("数据文件已损坏:")));
        QVERIFY2(r.ui.prompter.texts()[1].contains(QStringLiteral("shdb-damaged-")),
                 qPrintable(r.ui.prompter.texts()[1]));
        QVERIFY(r.ui.errors.isEmpty());
        r.ui.prompter.clear();
        // A second check runs on the recovered file and must find it sound.
        QTest::mouseClick(win->repairButton(), Qt::LeftButton);
        QCOMPARE(r.ui.prompter.texts(),
                 QStringList{QStringLiteral("数据检查完毕,数据文件完好,不需要修复。")});
        // More than 15000 of the 20000 lines must survive, which allows rows on damaged pages to
        // be lost.
        QVERIFY(r.w.database()->scalar(QStringLiteral("SELECT count(*) FROM jjgzdetail")).toInt() > 15000);
    }

    // ---- year-end and initialisation ------------------------------------------------------

    void yearEndTwiceOnOneDay() {
        Home h;
        Running r(h, QDate(2026, 12, 31));
        // The password is given with blanks around it, and the year-end still goes ahead.
        r.ui.prompter.answer({QStringLiteral(" 813 "), QStringLiteral("ok")});
        r.w.runCommand(QStringLiteral("yearEnd"));
        QCOMPARE(r.ui.prompter.texts(), (QStringList{kPasswordPrompt, QStringLiteral("确实要年终数据处理?"),
                                                     QStringLiteral("已做完年终数据处理!")}));
        QCOMPARE(r.ui.prompter.shown()[0].caption, QStringLiteral("提示信息"));
        // Counted through a fresh connection, so the emptied tables are checked as they stand in
        // the file.
        QCOMPARE(h.count(QStringLiteral("SELECT count(*) FROM jjgzdetail")), 0);
        QCOMPARE(h.count(QStringLiteral("SELECT count(*) FROM gzb")), 0);
        // Document numbers here are two-digit year, two-digit month and a six-digit sequence, as
        // 2503000001 goes with a 2025-03-01 bill. After the year-end on 31 December 2026 the next
        // jjgzlist number is expected to start the next January.
        QCOMPARE(r.w.database()
                     ->scalar(QStringLiteral("SELECT intno FROM nextno WHERE tablename = 'jjgzlist'"))
                     .toString(),
                 QStringLiteral("2701000001"));
        {
            // LASTBAK keeps the closed year's data as it was before emptying, with all 2000 lines.
            auto lastYear = Database::open(h.path(QStringLiteral("LASTBAK/shdb.mdb")));
            QCOMPARE(lastYear->scalar(QStringLiteral("SELECT count(*) FROM jjgzdetail")).toInt(), 2000);
        }

        // Again on the same day: refused, so that LASTBAK keeps the closed year instead of the
        // emptied data.
        r.ui.prompter.clear();
        r.ui.prompter.answer({QStringLiteral("813"), QStringLiteral("ok")});
        r.w.runCommand(QStringLiteral("yearEnd"));
        // The second run on the same day is refused with a warning, and LASTBAK is left untouched.
        QCOMPARE(r.ui.prompter.texts().last(), yearend::nothingToClose());
        QCOMPARE(r.ui.prompter.shown().last().icon, Prompter::Icon::Warning);
        auto lastYear = Database::open(h.path(QStringLiteral("LASTBAK/shdb.mdb")));
        QCOMPARE(lastYear->scalar(QStringLiteral("SELECT count(*) FROM jjgzdetail")).toInt(), 2000);
    }

    // "<cancel>" as the password cancels the prompt, and that is reported like a wrong password. A
    // "cancel" answer declines the final question.
    void yearEndAndInitialiseRefusals_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("texts");
        const QString confirmYearEnd = QStringLiteral("确实要年终数据处理?");
        const QString confirmInit = QStringLiteral("确实要初始化吗?");
        QTest::newRow("year-end, wrong password") << "yearEnd"
                                                  << "814"
                                                  << "ok" << QStringList{kPasswordPrompt, kWrongPassword};
        QTest::newRow("year-end, cancelled prompt") << "yearEnd"
                                                    << "<cancel>"
                                                    << "ok" << QStringList{kPasswordPrompt, kWrongPassword};
        QTest::newRow("year-end, cancelled question")
            << "yearEnd"
            << "813"
            << "cancel" << QStringList{kPasswordPrompt, confirmYearEnd};
        QTest::newRow("initialise, wrong password") << "initialise"
                                                    << "x"
                                                    << "ok" << QStringList{kPasswordPrompt, kWrongPassword};
        QTest::newRow("initialise, cancelled question")
            << "initialise"
            << "813"
            << "cancel" << QStringList{kPasswordPrompt, confirmInit};
    }
    void yearEndAndInitialiseRefusals() {
        QFETCH(QString, command);
        QFETCH(QString, password);
        QFETCH(QString, answer);
        QFETCH(QStringList, texts);
        Home h;
        Running r(h, QDate(2026, 12, 31));
        r.ui.prompter.answer({password, answer});
        r.w.runCommand(command);
        QCOMPARE(r.ui.prompter.texts(), texts);
        // The warning icon is checked only on the wrong-password rows.
        if (texts.last() == kWrongPassword)
            QCOMPARE(r.ui.prompter.shown().last().icon, Prompter::Icon::Warning);
        QCOMPARE(h.count(QStringLiteral("SELECT count(*) FROM jjgzdetail")), 2000);
        // No refusal may leave a LASTBAK folder behind.
        QVERIFY(!QFileInfo::exists(h.path(QStringLiteral("LASTBAK"))));
    }

    void initialise() {
        Home h;
        // From 2009-03-15 the next jsgzlist number is expected to be 0903000001, following the
        // year-and-month form.
        Running r(h, QDate(2009, 3, 15));
        r.ui.prompter.answer({QStringLiteral("813"), QStringLiteral("ok")});
        r.w.runCommand(QStringLiteral("initialise"));
        QCOMPARE(r.ui.prompter.texts().last(), QStringLiteral("初始化完成，请到数据维护中进行数据整理。"));
        QCOMPARE(h.count(QStringLiteral("SELECT count(*) FROM jjgzdetail")), 0);
        QCOMPARE(r.w.database()
                     ->scalar(QStringLiteral("SELECT intno FROM nextno WHERE tablename = 'jsgzlist'"))
                     .toString(),
                 QStringLiteral("0903000001"));
        // Operators survive initialisation: opcrl still holds two rows, one of them clerk 101.
        QCOMPARE(h.count(QStringLiteral("SELECT count(*) FROM opcrl")), 2);
    }

    void maintenanceCommandsAreTheAdministrators_data() {
        QTest::addColumn<QString>("command");
        for (const char* c : {"backupRestore", "yearEnd", "annualBackup", "initialise", "copyData"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void maintenanceCommandsAreTheAdministrators() {
        QFETCH(QString, command);
        Home h;
        // Logged in as clerk 101. Each command is refused with a single message, and no backup
        // window opens.
        Running r(h, QDate(2026, 3, 10), test::LoginAs{QStringLiteral("101"), QStringLiteral("1")});
        r.w.runCommand(command);
        QCOMPARE(r.ui.prompter.texts(), QStringList{QStringLiteral("该用户无权使用此功能！")});
        QVERIFY(r.w.isEnabled());
        QVERIFY(!openWindow<BackupWindow>());
    }

    // ---- annual backup --------------------------------------------------------------------

    void annualBackup_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("year");
        // A backup made in February 2010 goes to folder 2009, and one made in March 2010 goes to
        // folder 2010.
        QTest::newRow("15 February 2010") << QDate(2010, 2, 15) << "2009";
        QTest::newRow("15 March 2010") << QDate(2010, 3, 15) << "2010";
    }
    void annualBackup() {
        QFETCH(QDate, today);
        QFETCH(QString, year);
        Home h;
        Running r(h, today);
        r.ui.prompter.answer({QStringLiteral("813"), QStringLiteral("ok")});
        r.w.runCommand(QStringLiteral("annualBackup"));
        QCOMPARE(
            r.ui.prompter.texts(),
            (QStringList{kPasswordPrompt, QStringLiteral("确实要年度数据备份?"),
                         QStringLiteral("年度数据将备份到:") + QDir::toNativeSeparators(h.path(year)),
                         QStringLiteral("继续进行年度数据备份！ "), QStringLiteral("年度数据备份完毕！ ")}));
        // The running program is copied into the year folder, checked by file size.
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QCOMPARE(QFileInfo(h.path(year + u'/' + program)).size(),
                 QFileInfo(QCoreApplication::applicationFilePath()).size());
        // The data file is copied under the year's works folder.
        auto copy = Database::open(h.path(year + QStringLiteral("/works/shdb.mdb")));
        QCOMPARE(copy->scalar(QStringLiteral("SELECT count(*) FROM jjgzdetail")).toInt(), 2000);
    }

    void annualBackupWrongPasswordWritesNothing() {
        Home h;
        Running r(h, QDate(2010, 2, 15));
        r.ui.prompter.answer({QStringLiteral("nope")});
        r.w.runCommand(QStringLiteral("annualBackup"));
        QCOMPARE(r.ui.prompter.texts(), (QStringList{kPasswordPrompt, kWrongPassword}));
        QVERIFY(!QFileInfo::exists(h.path(QStringLiteral("2009"))));
    }

    // ---- the administrator's SQL window ---------------------------------------------------

    void consoleAccess_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("pw");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("refusal");
        // The code is accepted with blanks around it. A code differing only in its last character
        // is refused, and so is a cancel. The right code is still refused for clerk 101.
        QTest::newRow("administrator, code with blanks") << "813"
                                                         << "813"
                                                         << "  qwpkrt507264  " << QString();
        QTest::newRow("wrong code") << "813"
                                    << "813"
                                    << "qwpkrt507265" << QStringLiteral("输入密码错误,请重新操作！");
        QTest::newRow("cancelled") << "813"
                                   << "813"
                                   << "<cancel>" << QStringLiteral("输入密码错误,请重新操作！");
        QTest::newRow("right code, not the administrator")
            << "101"
            << "1"
            << "qwpkrt507264" << QStringLiteral("该用户无权使用此功能！");
    }
    void consoleAccess() {
        QFETCH(QString, op);
        QFETCH(QString, pw);
        QFETCH(QString, code);
        QFETCH(QString, refusal);
        Home h;
        Running r(h, QDate(2026, 3, 10), test::LoginAs{op, pw});
        r.ui.prompter.answer(code);
        r.w.runCommand(QStringLiteral("maintenance"));
        QStringList expected{
            QStringLiteral("这是系统管理员对数据的处理维护，若没有管理员授权，请不要使用此功能！"),
            QStringLiteral("请输入操作密码:          ")};
        if (!refusal.isEmpty()) expected << refusal;
        QCOMPARE(r.ui.prompter.texts(), expected);
        // The second prompt asks for the code with masked input.
        QCOMPARE(r.ui.prompter.shown()[1].caption, QStringLiteral("提示信息"));
        QCOMPARE(r.ui.prompter.shown()[1].kind, QStringLiteral("masked"));
        auto* win = openWindow<ConsoleWindow>();
        // The console opens only when there is no refusal, and the main window stays disabled
        // while it is open.
        QCOMPARE(win != nullptr, refusal.isEmpty());
        QCOMPARE(r.w.isEnabled(), !refusal.isEmpty());
        if (win) QCOMPARE(win->windowTitle(), QStringLiteral("成批数据转换、删除、合并"));
    }

    void consoleStatementQueryAndError() {
        Home h;
        Running r(h, QDate(2026, 3, 10));
        r.w.database()->exec(
            QStringLiteral("INSERT INTO units (intno, name) VALUES ('1', '个'), ('2', '双')"));
        r.ui.prompter.answer(QStringLiteral("qwpkrt507264"));
        r.w.runCommand(QStringLiteral("maintenance"));
        auto* win = openWindow<ConsoleWindow>();
        QVERIFY(win);
        r.ui.prompter.clear();
        // These buttons are shown but disabled.
        for (const char* c : {"删除", "转换", "product", "customer", "branch", "bank", "store", "outlist",
                              "outdetail", "cproduct"}) {
            QPushButton* b = win->button(QString::fromUtf8(c));
            QVERIFY2(b && b->isVisible() && !b->isEnabled(), c);
        }

        // 查表: a query bound to the grid.
        win->sqlBox()->setPlainText(QStringLiteral("select intno, name\n\n  from units order by intno"));
        QTest::mouseClick(win->button(QStringLiteral("查表")), Qt::LeftButton);
        QCOMPARE(r.ui.prompter.texts(), QStringList{QStringLiteral("可查看数据表了.")});
        QCOMPARE(win->grid()->model()->rowCount(), 2);
        QCOMPARE(win->grid()->model()->index(1, 1).data().toString(), QStringLiteral("双"));

        // SQlexe: a statement.
        r.ui.prompter.clear();
        win->sqlBox()->setPlainText(QStringLiteral("delete from units\nwhere intno = '1'"));
        QTest::mouseClick(win->button(QStringLiteral("SQlexe")), Qt::LeftButton);
        QCOMPARE(r.ui.prompter.texts(), QStringList{QStringLiteral("处理完毕！")});
        QCOMPARE(h.count(QStringLiteral("SELECT count(*) FROM units")), 1);

        // An error goes to the error dialog; the window stays open and goes on working.
        r.ui.prompter.clear();
        win->sqlBox()->setPlainText(QStringLiteral("delete from nosuchtable"));
        // A failing statement goes to the error dialog, not the prompter.
        QTest::mouseClick(win->button(QStringLiteral("SQlexe")), Qt::LeftButton);
        QCOMPARE(r.ui.errors.size(), 1);
        QVERIFY(r.ui.errors[0].message.contains(QStringLiteral("nosuchtable")));
        QVERIFY(r.ui.prompter.texts().isEmpty());
        QVERIFY(win->isVisible());
        win->sqlBox()->setPlainText(QStringLiteral("select count(*) from units"));
        QTest::mouseClick(win->button(QStringLiteral("查表")), Qt::LeftButton);
        // The window still works after the error, and it shows the single row left by the earlier
        // delete.
        QCOMPARE(win->grid()->model()->index(0, 0).data().toInt(), 1);
    }

    void consoleMergeAndPad() {
        Home h;
        Running r(h, QDate(2026, 3, 10));
        // ' 5' has a leading blank. The test expects the merged provider rows to be numbered
        // '0000000005' and '0000000006', without the blank and padded to ten digits.
        r.w.database()->exec(
            QStringLiteral("INSERT INTO cproduct (intno, name) VALUES (' 5', 'a'), ('6', 'b')"));
        r.ui.prompter.answer(QStringLiteral("qwpkrt507264"));
        r.w.runCommand(QStringLiteral("maintenance"));
        auto* win = openWindow<ConsoleWindow>();
        r.ui.prompter.clear();
        // Merging before both tables are chosen only shows a request to choose them.
        QTest::mouseClick(win->button(QStringLiteral("合并")), Qt::LeftButton);
        QCOMPARE(r.ui.prompter.texts(),
                 QStringList{QStringLiteral("请先选择源表(Table1)和目标表(Table2)。")});
        win->sourceBox()->setCurrentText(QStringLiteral("cproduct"));
        win->targetBox()->setCurrentText(QStringLiteral("provider"));
        // Choosing the target shows that table in the grid, and it is empty.
        QCOMPARE(win->grid()->model()->rowCount(), 0); // the target table is shown
        QTest::mouseClick(win->button(QStringLiteral("合并")), Qt::LeftButton);
        // After the merge the grid holds the two source rows, and 处理 writes them to provider.
        QCOMPARE(win->grid()->model()->rowCount(), 2);
        QTest::mouseClick(win->button(QStringLiteral("处理")), Qt::LeftButton);
        QCOMPARE(h.count(QStringLiteral(
                     "SELECT count(*) FROM provider WHERE intno IN ('0000000005', '0000000006')")),
                 2);
    }

    // ---- front-end copies -----------------------------------------------------------------

    void frontEndDataCopy() {
        Home h;
        QTemporaryDir front;
        {
            // A second program folder whose data has one unit row and no lines. Its data file
            // becomes the front-end copy.
            test::TempHome other;
            other.db().exec(QStringLiteral("INSERT INTO units (intno, name) VALUES ('1', '前台')"));
            other.closeDb();
            QVERIFY(QFile::copy(other.folder().dataFile(), front.filePath(QStringLiteral("shdb.mdb"))));
        }
        Running r(h, QDate(2026, 3, 10));
        // toppath without its separator names a file that does not exist
        r.w.database()->exec(QStringLiteral("UPDATE config SET toppath = :p1"), {front.path()});
        r.ui.prompter.answer(QStringLiteral("ok"));
        r.w.runCommand(QStringLiteral("copyData"));
        QCOMPARE(r.ui.prompter.texts(),
                 (QStringList{QStringLiteral("确实要复制前台数据?"),
                              QStringLiteral("数据没有成功复制,请检查前台连接线路及前台数据位置的设置！ ")}));
        // After the failed copy the local data is unchanged.
        QCOMPARE(h.count(QStringLiteral("SELECT count(*) FROM jjgzdetail")), 2000);

        r.ui.prompter.clear();
        r.w.database()->exec(QStringLiteral("UPDATE config SET toppath = :p1"),
                             {front.path() + QStringLiteral("/ ")});
        r.w.runCommand(QStringLiteral("copyData"));
        QCOMPARE(r.ui.prompter.texts().value(1), QStringLiteral("数据复制完毕！ "));
        // The replaced data file is saved aside, as after a restore.
        QVERIFY(r.ui.prompter.texts().value(2).startsWith(QStringLiteral("恢复前的数据文件已另存为:")));
        QCOMPARE(r.w.database()->scalar(QStringLiteral("SELECT name FROM units")).toString(),
                 QStringLiteral("前台"));
        // The copied front-end data has no lines, so the local lines are gone.
        QCOMPARE(r.w.database()->scalar(QStringLiteral("SELECT count(*) FROM jjgzdetail")).toInt(), 0);
    }

    void pictureCopy() {
        Home h;
        Running r(h, QDate(2026, 3, 10));
        r.ui.prompter.answer(QStringLiteral("ok"));
        r.w.runCommand(QStringLiteral("copyPictures"));
        QCOMPARE(r.ui.prompter.texts().value(0), QStringLiteral("请再次确认要从前台复制图片吗?"));
        // With no autob.bat in the program folder, the second text names that file.
        QVERIFY(r.ui.prompter.texts().value(1).contains(QStringLiteral("autob.bat")));
        {
            QFile bat(h.path(QStringLiteral("autob.bat")));
            QVERIFY(bat.open(QIODevice::WriteOnly));
            // The batch writes copied.txt relative to where it runs, and the test expects it to
            // appear in the program folder.
            bat.write("echo copied > copied.txt\n");
        }
        r.ui.prompter.clear();
        r.ui.prompter.answer(QStringLiteral("ok"));
        r.w.runCommand(QStringLiteral("copyPictures"));
        QCOMPARE(r.ui.prompter.texts().value(1), QStringLiteral("图片复制完毕！ "));
        // QTRY_VERIFY polls until the file appears or its timeout expires, because the batch need
        // not finish before the command returns.
        QTRY_VERIFY(QFileInfo::exists(h.path(QStringLiteral("copied.txt"))));
    }
};

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
