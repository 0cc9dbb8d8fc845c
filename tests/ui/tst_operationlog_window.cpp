// 操作日志: administrator only (menu 系统管理), newest first, filters and the search as typed
// choose the entries, the grid fetches further pages as it scrolls, 导出 writes a spreadsheet.

#include "UiFixture.h"
#include "common/TempHome.h"
#include "core/audit/OperationLog.h"
#include "core/data/Database.h"
#include "core/data/Password.h"
#include "core/io/TableFile.h"
#include "ui/app/MainWindow.h"
#include "ui/maintenance/OperationLogWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace gz;
using namespace gz::ui;

namespace {

// Scans every top-level widget and returns the first visible one of type W, or nullptr if there is
// none; the menu test compares that null check with the expected `opens` flag.
template <class W> W* openWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<W*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// Reads the display text of one cell through the window's model. The assertions use column 5 for
// the doc text written by fill and column 1 for the operator number.
QString cell(const OperationLogWindow& w, int row, int column) {
    return w.model()->index(row, column).data().toString();
}

// 450 entries: operators 813 and 101 in turn, every third one a reversal.
void fill(Database& db) {
    // Adds operator 101 with the encoded password "1" so that the clerk row of the menu test can
    // log in. The 450 entries below are written inside one transaction and committed once at the
    // end.
    db.exec(QStringLiteral("INSERT INTO opcrl (bh, xm, pw, rh) VALUES ('101', '录入员', :p1, '')"),
            {encodePassword(QStringLiteral("1"))});
    Transaction tx(db);
    for (int i = 0; i < 450; ++i) {
        // Odd i logs as 101 and even i as 813, so each operator gets 225 of the 450 entries.
        oplog::setOperator(i % 2 ? QStringLiteral("101") : QStringLiteral("813"), QStringLiteral("某人"));
        // When i % 3 is zero the entry is a reversal, so i = 0, 3, …, 447 gives 150 reversals. The
        // four-digit zero padding makes "doc044" match exactly doc0440 to doc0449.
        oplog::write(db, i % 3 ? oplog::kind::posting() : oplog::kind::reversal(),
                     QStringLiteral("doc%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("a"),
                     QStringLiteral("b"));
    }
    tx.commit();
}

} // namespace

class TestOperationLogWindow : public QObject {
    Q_OBJECT
private slots:
    void administratorOnlyFromTheMenu_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("opens");
        QTest::newRow("administrator") << "813"
                                       << "813" << true;
        QTest::newRow("clerk") << "101"
                               << "1" << false;
    }
    // Runs once per data row. Both rows reach the menu item, but only the administrator gets the
    // window; the clerk gets just the refusal message.
    void administratorOnlyFromTheMenu() {
        QFETCH(QString, number);
        QFETCH(QString, password);
        QFETCH(bool, opens);
        test::TempHome home;
        home.db().exec(QStringLiteral("UPDATE config SET flashbj = 0, startbj = 1"));
        fill(home.db());
        test::UiFixture ui(test::LoginAs{number, password});
        {
            MainWindow w(home.folder(), QDate(2026, 3, 10));
            w.startUp();
            // Clears the prompter so that the comparison below sees only what runCommand prompts.
            ui.prompter.clear();
            // The item stands in the menu 系统管理.
            bool inMenu = false;
            for (QAction* a : w.commandActions(QStringLiteral("operationLog")))
                inMenu = inMenu || (a->text() == QStringLiteral("操作日志") && a->isVisible());
            QVERIFY(inMenu);
            w.runCommand(QStringLiteral("operationLog"));
            auto* win = openWindow<OperationLogWindow>();
            // The window is found among the top-level widgets, not through MainWindow, so a
            // refused command must leave no visible OperationLogWindow.
            QCOMPARE(win != nullptr, opens);
            QCOMPARE(ui.prompter.texts(),
                     opens ? QStringList() : QStringList{QStringLiteral("该用户无权使用此功能！")});
            if (win) {
                QCOMPARE(win->windowTitle(), QStringLiteral("操作日志"));
                win->close();
            }
        }
        // Destroys objects queued for deferred deletion during the block while ui and home still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void pagesFiltersAndSearch() {
        test::TempHome home;
        fill(home.db());
        test::UiFixture ui;
        OperationLogWindow w(home.db());
        w.show();
        // Newest first, one page read; scrolling to the end fetches the next.
        QCOMPARE(w.model()->rowCount(), OperationLogModel::kPage);
        QCOMPARE(cell(w, 0, 5), QStringLiteral("doc0449"));
        QVERIFY(w.model()->canFetchMore({}));
        w.grid()->scrollToBottom();
        // Scrolling asks for more rows without blocking, so the row count is polled rather than
        // read once.
        QTRY_VERIFY(w.model()->rowCount() > OperationLogModel::kPage);
        // Pulls the remaining pages until the model reports none, so all 450 rows are loaded.
        while (w.model()->canFetchMore({}))
            w.model()->fetchMore({});
        QCOMPARE(w.model()->rowCount(), 450);
        QCOMPARE(cell(w, 449, 5), QStringLiteral("doc0000"));

        // Operator and kind filters.
        w.operatorBox()->setCurrentText(QStringLiteral("101 录入员"));
        // A filter change starts again from the first page, so the loop drains the pages before
        // counting.
        while (w.model()->canFetchMore({}))
            w.model()->fetchMore({});
        // Only odd i belong to 101: 225 of 450.
        QCOMPARE(w.model()->rowCount(), 225);
        QCOMPARE(cell(w, 0, 1), QStringLiteral("101"));
        w.kindBox()->setCurrentText(oplog::kind::reversal());
        while (w.model()->canFetchMore({}))
            w.model()->fetchMore({});
        QCOMPARE(w.model()->rowCount(), 75); // odd multiples of 3 below 450
        // Index 0 of both boxes must mean no filter, because the search below finds doc0440 to
        // doc0449, which mix both operators and both kinds.
        w.operatorBox()->setCurrentIndex(0);
        w.kindBox()->setCurrentIndex(0);

        // The search follows the typing.
        w.searchBox()->setFocus();
        QTest::keyClicks(w.searchBox(), QStringLiteral("doc044"));
        // Polled because the search applies while typing rather than on a confirm key; the newest
        // of the ten matches comes first.
        QTRY_COMPARE(w.model()->rowCount(), 10);
        QCOMPARE(cell(w, 0, 5), QStringLiteral("doc0449"));

        // A date range without today shows nothing.
        w.searchBox()->clear();
        // fill writes every entry today, so a start date of tomorrow leaves no row.
        w.fromBox()->setDate(QDate::currentDate().addDays(1));
        QTRY_COMPARE(w.model()->rowCount(), 0);
        w.fromBox()->setDate(QDate::currentDate());
        w.toBox()->setDate(QDate::currentDate());
        // A range of exactly today matches every entry again, but only the first page is loaded.
        QTRY_COMPARE(w.model()->rowCount(), OperationLogModel::kPage);
    }

    void exportsWhatTheFiltersChoose() {
        test::TempHome home;
        fill(home.db());
        test::UiFixture ui;
        OperationLogWindow w(home.db());
        // The window is never shown; the export uses the kind filter alone.
        w.kindBox()->setCurrentText(oplog::kind::reversal());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("log.xlsx"));
        // Queues the file path as the prompter's answer, so the export's ask for a file name gets
        // it without a dialog.
        ui.prompter.answer(file);
        QTest::mouseClick(w.exportButton(), Qt::LeftButton);
        QVERIFY2(ui.errors.isEmpty(),
                 qPrintable(ui.errors.isEmpty() ? QString() : ui.errors.first().message));
        const TableFile t = readXlsx(file);
        QCOMPARE(t.header, (QStringList{"time", "operator", "machine", "kind", "what", "before", "after"}));
        // The spreadsheet holds all 150 reversals (i = 0, 3, …, 447), newest first, so its first
        // row is doc0447.
        QCOMPARE(int(t.rows.size()), 150);
        QCOMPARE(t.rows.front().value(4), QStringLiteral("doc0447"));
        QCOMPARE(t.rows.front().value(3), oplog::kind::reversal());
    }
};

// Creates the application and runs every private slot in turn.
QTEST_MAIN(TestOperationLogWindow)
#include "tst_operationlog_window.moc"
