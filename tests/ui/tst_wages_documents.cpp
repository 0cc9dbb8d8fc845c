// The wage-document windows of the three kinds, driven from the keyboard: the list, 新开单, the
// workshop and a dedicated employee, a run of product codes, quantities typed into the grid, 刷新,
// 过帐 — then the payroll rows, the document state and the list's colours; 冲数 from the posted
// view, 转抄; the refusals that protect money; the line editor.

#include "MasterFixture.h"
#include "common/Outcomes.h"
#include "core/wages/DocumentKind.h"
#include "print/Templates.h"
#include "ui/app/LoginWindow.h"
#include "ui/app/MainWindow.h"
#include "ui/app/Navigation.h"
#include "ui/master/MasterWidgets.h"
#include "ui/wages/DocumentEntryWindow.h"
#include "ui/wages/DocumentListWindow.h"
#include "ui/wages/LineEditorWindow.h"
#include "ui/wages/LineGrid.h"
#include "ui/wages/PostedViewWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <functional>

using namespace gz;
using namespace gz::ui;
using test::enter;
using test::loginAsAdministrator;
using test::MasterFixture;

// Registers KindId with Qt's meta-type system so it can be a QTest data column and be read back
// with QFETCH in the data-driven tests below.
Q_DECLARE_METATYPE(gz::KindId)

namespace {

// Sets w as the active window, then waits for the window system to confirm it. Keys sent through
// QApplication::focusWidget() only land once the window is active. If the wait times out, the
// QVERIFY fails the test and returns from this helper.
void activate(QWidget* w) {
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Keys to whatever has the focus (the grid's cell editor once typing has started).
void typeKeys(const QString& text) {
    // Looks up the focus widget again for every character. When the first key opens a cell editor,
    // the later characters therefore go to that editor rather than to the grid. Each character is
    // sent as a Key_unknown click carrying only its text.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}
// Sends one key, with optional modifiers, to whichever widget has the focus at the moment of the
// call.
void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, m);
}

// Closes the windows while the data file is still open (declared after the fixture).
struct CloseWindows {
    // Locals are destroyed in reverse order of declaration. Declaring this after MasterFixture
    // therefore runs closeAll before the fixture is torn down.
    ~CloseWindows() { test::closeAll(); }
};

// Entry columns differ between the three kinds, so a column is found by its field name in the
// kind's entryColumns. It returns -1 when the kind has no such field, and that gives an invalid
// model index.
int columnOf(const DocumentKind& kind, const char* field) {
    for (int i = 0; i < int(kind.entryColumns.size()); ++i)
        if (kind.entryColumns[i].field == QLatin1String(field)) return i;
    // Only reached when no entry column carries the field.
    return -1;
}

// The list holds one document window at a time. The cast yields null when that window is a posted
// view or when none is open.
DocumentEntryWindow* entryOf(DocumentListWindow* list) {
    return qobject_cast<DocumentEntryWindow*>(list->documentWindow());
}
// Null when the list's document window is an entry window or when there is none.
PostedViewWindow* viewOf(DocumentListWindow* list) {
    return qobject_cast<PostedViewWindow*>(list->documentWindow());
}

// 新开单 in the list, workshop 0001 typed, the first line filled for the employee.
DocumentEntryWindow* startDocument(MasterFixture& f, DocumentListWindow* list, const QString& gh,
                                   const QString& sl, const QString& dj) {
    // Only the workshop text is set and no Enter is sent, so the workshop name is not looked up
    // here. findEmployee is dereferenced directly: the employee number must exist in the fixture
    // data.
    list->action(QStringLiteral("新开单"))->trigger();
    DocumentEntryWindow* e = entryOf(list);
    e->workshopBox()->setText(QStringLiteral("0001"));
    e->session().employeeIntoLine(0, *findEmployee(f.db(), gh));
    const bool stored = e->session().setLineText(0, QStringLiteral("sl"), sl).isDone() &&
                        e->session().setLineText(0, QStringLiteral("dj"), dj).isDone();
    // Null unless both the quantity and the price were accepted by setLineText. Every caller
    // QVERIFYs the result.
    return stored ? e : nullptr;
}

} // namespace

class TestWagesDocuments : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot after every test function. It closes whatever windows a failed check
    // left open.
    void cleanup() { test::closeAll(); }

    // Each row drives one kind through the same keyboard session. All three kinds use the
    // quantities 10, 20 and 4, which make 34 in total.
    void keyboardScenario_data() {
        QTest::addColumn<KindId>("kind");
        QTest::addColumn<QString>("typedEmployee"); // the points and time boxes take it as typed
        QTest::addColumn<QString>("price");         // typed into 工分价 on points lines
        QTest::addColumn<QString>("payrollAmount");
        QTest::addColumn<QString>("payrollQuantity");
        QTest::addColumn<double>("amount");
        // quantities 10, 20, 4 of A1 (2.5), B2 (0.8), C3 (1.25)
        QTest::newRow("计件") << KindId::Piece << "1"
                              << ""
                              << "jge"
                              << "" << 46.0;
        // Points: the typed price 0.5 replaces each line's price, so 0.5 × 34 = 17. The quantity
        // total 34 is also kept in the payroll.
        QTest::newRow("计分") << KindId::Points << "0001"
                              << "0.5"
                              << "pointje"
                              << "pointqty" << 17.0;
        // Time: 35 × 34 shifts = 1190. No price is typed, so the employee's own rate is used.
        QTest::newRow("计时") << KindId::Time << "0001"
                              << ""
                              << "spellje"
                              << "spellqty" << 1190.0; // 张三's 35 per shift
    }
    void keyboardScenario() {
        QFETCH(KindId, kind);
        QFETCH(QString, typedEmployee);
        QFETCH(QString, price);
        QFETCH(QString, payrollAmount);
        QFETCH(QString, payrollQuantity);
        QFETCH(double, amount);
        MasterFixture f;
        CloseWindows closing;
        const DocumentKind& k = documentKind(kind);
        // Allocated with new and never deleted here. The CloseWindows guard and the cleanup slot
        // take care of it.
        auto* list = new DocumentListWindow(f.ctx, k);
        test::open(list);
        QCOMPARE(list->windowTitle(), k.listCaption);
        QCOMPARE(list->grid()->model()->rowCount(), 0);

        list->action(QStringLiteral("新开单"))->trigger();
        DocumentEntryWindow* e = entryOf(list);
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), k.entryCaption);
        // While the entry window is open, the list is disabled.
        QVERIFY(!list->isEnabled());
        activate(e);
        const QString no = e->numberBox()->text();
        // Document numbers are expected to be exactly ten characters long.
        QCOMPARE(no.size(), 10);
        QCOMPARE(e->workshopBox()->text(), QString()); // no workshop used yet
        QCOMPARE(e->session().lineCount(), 1);
        QCOMPARE(list->grid()->model()->rowCount(), 1); // the list shows the new header at once

        // 车间号, Enter moves to the grid and looks the workshop up
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->workshopBox()));
        // Selecting the whole text first makes the typed characters replace anything already in
        // the box.
        e->workshopBox()->selectAll();
        typeKeys(QStringLiteral("0001"));
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->grid()));
        QCOMPARE(e->workshopNameBox()->text(), QStringLiteral("一车间"));

        // the dedicated employee: typed, then Tab
        e->employeeBox()->setFocus(Qt::TabFocusReason);
        typeKeys(typedEmployee);
        key(Qt::Key_Tab);
        QCOMPARE(e->employeeBox()->text(), QStringLiteral("0001"));
        QCOMPARE(e->nameBox()->text(), QStringLiteral("张三"));

        // a run of product codes in 货号或货品名: each fills the last line and adds the next
        e->quickBox()->setFocus(Qt::TabFocusReason);
        // The second entry is a product name rather than a code, so the quick box accepts either
        // form.
        for (const QString& code : {QStringLiteral("A1"), QStringLiteral("布偶娃娃"), QStringLiteral("C3")}) {
            typeKeys(code); // the box's text is selected after each entry: typing replaces it
            key(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->quickBox()));
        }
        // Three filled lines plus the empty one that the last entry appended.
        QCOMPARE(e->session().lineCount(), 4);
        const Dataset& lines = e->session().lines();
        QCOMPARE(lines.text(1, lines.columnIndex(QStringLiteral("prowork"))), QStringLiteral("布偶娃娃"));
        // Even the empty appended line already carries the dedicated employee's number.
        QCOMPARE(lines.text(3, lines.columnIndex(QStringLiteral("gh"))), QStringLiteral("0001"));

        // quantities (and points prices) typed into the grid
        LineGrid* grid = e->grid();
        grid->setFocus(Qt::TabFocusReason);
        // Looked up by field because the position of sl and dj changes from kind to kind.
        const int sl = columnOf(k, "sl"), dj = columnOf(k, "dj");
        const QStringList quantities = {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("4")};
        // For each line the quantity is typed and then left with Tab. The Tab commits the cell
        // editor before the next cell is selected.
        for (int r = 0; r < 3; ++r) {
            grid->setCurrentIndex(grid->model()->index(r, sl));
            typeKeys(quantities[r]);
            key(Qt::Key_Tab);
            // Only the points row supplies a price. The other kinds keep the price the product
            // brought with it.
            if (!price.isEmpty()) {
                grid->setCurrentIndex(grid->model()->index(r, dj));
                typeKeys(price);
                key(Qt::Key_Tab);
            }
        }
        // the empty last line goes (删除行)
        grid->setCurrentIndex(grid->model()->index(3, sl));
        e->action(QStringLiteral("删除行D"))->trigger();
        QCOMPARE(e->session().lineCount(), 3);

        // 刷新 recalculates the totals before they are read.
        e->action(QStringLiteral("刷新R"))->trigger();
        test::screenshot(e, QStringLiteral("entry_") + k.code);
        // The total is shown with two decimals, for example 46 becomes "46.00". trimmed() allows
        // for padding in the box.
        QCOMPARE(e->amountTotalBox()->text().trimmed(), QString::number(amount, 'f', 2));
        // 10 + 20 + 4 = 34, shown with one decimal.
        if (k.keepsQuantityTotal) QCOMPARE(e->quantityTotalBox()->text().trimmed(), QStringLiteral("34.0"));
        // The quantity total box is visible exactly when the kind keeps a quantity total.
        QVERIFY(!e->quantityTotalBox()->isVisibleTo(e) == !k.keepsQuantityTotal);

        // 过帐 after its question
        QPointer<DocumentEntryWindow> entry(e);
        f.ui.prompter.answer(QStringLiteral("ok"));
        e->action(QStringLiteral("过帐O"))->trigger();
        QVERIFY(f.ui.prompter.sawText(QStringLiteral("确实要过帐吗?")));
        QTRY_VERIFY(!entry);
        QVERIFY(list->isEnabled());
        // The posted header's pass column is read by document number.
        const QString header = QStringLiteral("SELECT pass FROM %1 WHERE intno = :p1").arg(k.headerTable);
        QCOMPARE(f.count(header, {no}), 1);
        // All three lines are expected to be marked as posted.
        QCOMPARE(
            f.count(
                QStringLiteral("SELECT count(*) FROM %1 WHERE mainintno = :p1 AND pass = 1").arg(k.lineTable),
                {no}),
            3);
        // The payroll row is selected by employee 0001 and fixed nf and yf values. %1 becomes the
        // kind's amount or quantity column.
        const QString gzb =
            QStringLiteral("SELECT %1 FROM gzb WHERE gh = '0001' AND nf = '2025' AND yf = '2'");
        QCOMPARE(f.db().scalar(gzb.arg(payrollAmount)).toDouble(), amount);
        if (!payrollQuantity.isEmpty()) QCOMPARE(f.db().scalar(gzb.arg(payrollQuantity)).toDouble(), 34.0);
        // In the list, posted documents are coloured blue, reversed ones red, and unposted ones
        // keep the default colour.
        QCOMPARE(list->rowColour(list->list().rowOf(no)), QColor(Qt::blue));

        // a posted document opens in the posted view; 冲数 takes the amounts back
        list->setCurrentRow(list->list().rowOf(no));
        list->action(QStringLiteral("明细单"))->trigger();
        PostedViewWindow* v = viewOf(list);
        QVERIFY(v);
        QCOMPARE(v->windowTitle(), k.postedCaption);
        QCOMPARE(v->lines().rowCount(), 3);
        QCOMPARE(v->box(QStringLiteral("姓名"))->text(), QStringLiteral("张三"));
        test::screenshot(v, QStringLiteral("posted_") + k.code);
        QPointer<PostedViewWindow> view(v);
        f.ui.prompter.answer(QStringLiteral("ok"));
        v->action(QStringLiteral("冲数"))->trigger();
        QVERIFY(f.ui.prompter.sawText(QStringLiteral("确实要冲数该单据吗?")));
        // After its question, 冲数 closes the posted view and subtracts the posted amount, so the
        // payroll returns to 0.
        QTRY_VERIFY(!view);
        QCOMPARE(f.db().scalar(gzb.arg(payrollAmount)).toDouble(), 0.0);
        QCOMPARE(list->rowColour(list->list().rowOf(no)), QColor(Qt::red));
        test::screenshot(list, QStringLiteral("list_") + k.code);
        // The reversed header is flagged in its cancel column.
        QCOMPARE(f.count(QStringLiteral("SELECT cancel FROM %1 WHERE intno = :p1").arg(k.headerTable), {no}),
                 1);

        // 转抄 of the reversed document: a new unposted copy opens in the entry window
        list->setCurrentRow(list->list().rowOf(no));
        // A double-click opens the posted view of a reversed document too, and that view offers
        // 转抄.
        test::doubleClickRow(list->grid(), list->list().rowOf(no));
        v = viewOf(list);
        QVERIFY(v);
        view = v;
        v->action(QStringLiteral("转抄"))->trigger();
        QTRY_VERIFY(!view);
        // The copy arrives in a fresh entry window once the view has gone.
        QTRY_VERIFY(entryOf(list));
        e = entryOf(list);
        const QString copy = e->numberBox()->text();
        // The copy takes the next number. For example, 2025000001 would become 2025000002.
        QCOMPARE(copy.toLongLong(), no.toLongLong() + 1);
        QCOMPARE(e->session().lineCount(), 3);
        QVERIFY(!list->isEnabled());
        // The copy starts unposted, so its header gives no pass value of 1.
        QCOMPARE(f.count(QStringLiteral("SELECT pass FROM %1 WHERE intno = :p1").arg(k.headerTable), {copy}),
                 0);
        QCOMPARE(list->rowColour(list->list().rowOf(no)), QColor(Qt::red)); // the source stays reversed
        entry = e;
        // 退回 leaves the copy unposted. The list then holds the source and the copy: 2 rows.
        e->action(QStringLiteral("退回Q"))->trigger();
        QTRY_VERIFY(!entry);
        QVERIFY(list->isEnabled());
        QCOMPARE(list->list().rows().rowCount(), 2);
    }

    // The refusals that protect money: nothing is posted, the payroll is untouched.
    void refusalsProtectMoney_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("no workshop") << "noWorkshop"
                                     << "没有选取车间部门,不能过帐！";
        QTest::newRow("unknown workshop") << "badWorkshop"
                                          << "查无此车间号！";
        QTest::newRow("line without employee") << "emptyLine"
                                               << "存在员工号为空,不能过帐！";
        QTest::newRow("unknown employee") << "goneEmployee"
                                          << "赵六,该员工不存在,请检查后再过帐！";
    }
    void refusalsProtectMoney() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        MasterFixture f;
        CloseWindows closing;
        const DocumentKind& k = documentKind(KindId::Piece);
        auto* list = new DocumentListWindow(f.ctx, k);
        test::open(list);
        // A valid start: workshop 0001, employee 0004, 3 pieces at 2, amount 6.
        DocumentEntryWindow* e =
            startDocument(f, list, QStringLiteral("0004"), QStringLiteral("3"), QStringLiteral("2"));
        QVERIFY(e);
        if (setup == QStringLiteral("noWorkshop")) e->workshopBox()->clear();
        if (setup == QStringLiteral("badWorkshop")) e->workshopBox()->setText(QStringLiteral("9999"));
        // Appends a line that has no employee.
        if (setup == QStringLiteral("emptyLine")) e->addLine();
        // The employee is removed from the database after being put into the line, so the check at
        // posting finds the number gone.
        if (setup == QStringLiteral("goneEmployee"))
            f.db().exec(QStringLiteral("DELETE FROM employee WHERE id = '0004'"));
        // The question is answered "ok", so only the check itself can refuse the post.
        f.ui.prompter.answer(QStringLiteral("ok"));
        e->action(QStringLiteral("过帐O"))->trigger();
        QCOMPARE(f.ui.prompter.texts().last(), message);
        // A refused post keeps the entry window open for correction.
        QVERIFY(entryOf(list)); // the window stays
        // No payroll row exists at all, and no piece header or line is marked as posted.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM gzb")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzlist WHERE pass = 1")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzdetail WHERE pass = 1")), 0);
        // Row 0 keeps the default, uncoloured look of an unposted document.
        QCOMPARE(list->rowColour(0), QColor());
    }

    void postingTwiceAndReversingTwiceAreRefused() {
        MasterFixture f;
        CloseWindows closing;
        const DocumentKind& k = documentKind(KindId::Piece);
        auto* list = new DocumentListWindow(f.ctx, k);
        test::open(list);
        DocumentEntryWindow* e =
            startDocument(f, list, QStringLiteral("0001"), QStringLiteral("10"), QStringLiteral("1.5"));
        QVERIFY(e);
        // a second window on the same document (another program) posts first
        DocumentSession other = DocumentSession::open(f.db(), k, e->session().number(), test::kMasterToday);
        other.boxes().branchId = QStringLiteral("0001");
        // Without a branch the post is refused, so the workshop is set on this session too.
        QCOMPARE(test::said(other.post()), test::kDone);
        f.ui.prompter.answer(QStringLiteral("ok"));
        e->action(QStringLiteral("过帐O"))->trigger();
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("该单据已过帐,不能再过帐！"));
        // 10 × 1.5 = 15, posted once. A second post would have made it 30.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT jge FROM gzb WHERE gh = '0001'")).toDouble(), 15.0);
        // declining the question changes nothing either
        f.ui.prompter.answer(QStringLiteral("cancel"));
        e->action(QStringLiteral("过帐O"))->trigger();
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT jge FROM gzb WHERE gh = '0001'")).toDouble(), 15.0);
        f.ui.prompter.answer(QStringLiteral("ok"));
        e->action(QStringLiteral("退回Q"))->trigger();
        QTRY_VERIFY(!entryOf(list));

        // reversal twice: the second is refused after its question
        list->list().refresh();
        list->setCurrentRow(0);
        list->openCurrent();
        PostedViewWindow* v = viewOf(list);
        QVERIFY(v);
        // The reversal runs directly on the database while the view is still open, so the view's
        // own 冲数 meets an already reversed document.
        QCOMPARE(test::said(DocumentSession::reverse(f.db(), k, v->number())),
                 test::kDone); // elsewhere first
        f.ui.prompter.answer(QStringLiteral("ok"));
        v->action(QStringLiteral("冲数"))->trigger();
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("该单据已冲数,不能再冲数！"));
        // The payroll stays at 0 rather than being reduced again to -15.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT jge FROM gzb WHERE gh = '0001'")).toDouble(), 0.0);
    }

    void discardGivesTheNumberBack() {
        MasterFixture f;
        CloseWindows closing;
        auto* list = new DocumentListWindow(f.ctx, documentKind(KindId::Time));
        test::open(list);
        list->action(QStringLiteral("新开单"))->trigger();
        DocumentEntryWindow* e = entryOf(list);
        const QString no = e->numberBox()->text();
        QPointer<DocumentEntryWindow> entry(e);
        // Declining the question keeps the window, and with it the document.
        f.ui.prompter.answer(QStringLiteral("cancel"));
        e->action(QStringLiteral("作废C"))->trigger();
        QVERIFY(entry);
        f.ui.prompter.answer(QStringLiteral("ok"));
        e->action(QStringLiteral("作废C"))->trigger();
        QVERIFY(f.ui.prompter.sawText(QStringLiteral("单据确实要废弃吗?")));
        QTRY_VERIFY(!entry);
        // After the discard, no header is left in the list and no time line is left in jsgzdetail.
        QCOMPARE(list->list().rows().rowCount(), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jsgzdetail")), 0);
        list->action(QStringLiteral("新开单"))->trigger();
        // The discarded number is handed out again by the next 新开单.
        QCOMPARE(entryOf(list)->numberBox()->text(), no);
    }

    void listSearchAndMessages() {
        MasterFixture f;
        CloseWindows closing;
        auto* list = new DocumentListWindow(f.ctx, documentKind(KindId::Piece));
        test::open(list);
        // With no documents, 明细单 only shows a message. The list stays usable.
        list->action(QStringLiteral("明细单"))->trigger();
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("查无单据不能进入明细表!"));
        QVERIFY(list->isEnabled());
        // Two documents are left through returnToList. They differ by workshop, which gives the
        // name search something to tell apart.
        for (int i = 0; i < 2; ++i) {
            list->action(QStringLiteral("新开单"))->trigger();
            auto* e = entryOf(list);
            e->workshopBox()->setText(i == 0 ? QStringLiteral("0001") : QStringLiteral("0002"));
            e->workshopNameBox()->setText(i == 0 ? QStringLiteral("一车间") : QStringLiteral("包装部"));
            QPointer<DocumentEntryWindow> entry(e);
            e->returnToList();
            QTRY_VERIFY(!entry);
        }
        QCOMPARE(list->list().rows().rowCount(), 2);
        list->selector()->setCurrentText(QStringLiteral("车间名称"));
        // The search box takes the focus when a criterion is chosen. The check is waived when the
        // list is not the active window, because then no widget has the focus.
        QCOMPARE(QApplication::focusWidget() == list->searchBox() || !list->isActiveWindow(), true);
        list->searchBox()->setText(QStringLiteral("包装"));
        enter(list->searchBox());
        // "包装" matches only the second workshop's name.
        QCOMPARE(list->list().rows().rowCount(), 1);
        list->selector()->setCurrentText(QStringLiteral("日期"));
        // Choosing another criterion clears the search text.
        QVERIFY(list->searchBox()->text().isEmpty());
        list->searchBox()->setText(QStringLiteral("2009-13-01"));
        enter(list->searchBox());
        // An invalid date is refused with a message. The earlier filter stays in place, so 1 row
        // remains.
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("2009-13-01是无效日期!"));
        QCOMPARE(list->list().rows().rowCount(), 1);
        // the date picker on a double-click
        f.ui.prompter.answer(QStringLiteral("2025-03-15"));
        QTest::mouseDClick(list->searchBox(), Qt::LeftButton);
        QCOMPARE(list->searchBox()->text(), QStringLiteral("2025-03-15"));
        enter(list->searchBox());
        // Both documents carry that date.
        QCOMPARE(list->list().rows().rowCount(), 2);
        // 新开单 lists every document again
        list->selector()->setCurrentText(QStringLiteral("单号"));
        list->searchBox()->setText(list->list().number(0));
        enter(list->searchBox());
        QCOMPARE(list->list().rows().rowCount(), 1);
        list->action(QStringLiteral("新开单"))->trigger();
        // 新开单 drops the number filter and adds a header: the two documents plus the new one make
        // 3.
        QCOMPARE(list->list().rows().rowCount(), 3);
    }

    void rightsDisableTheButtons() {
        MasterFixture f;
        CloseWindows closing;
        // An operator other than the administrator, so the oprhto rows inserted next decide the
        // buttons.
        runValues().operatorNumber = QStringLiteral("0101");
        // With r at 0 on in_blist, the list is expected to withhold 明细单 while 新开单 stays enabled.
        f.db().exec(QStringLiteral(
            "INSERT INTO oprhto (opno, tablename, r, z, w) VALUES ('0101', 'in_blist', 0, 1, 1)"));
        // With w at 0 on in_bdetail, the posted view is expected to withhold 冲数.
        f.db().exec(QStringLiteral(
            "INSERT INTO oprhto (opno, tablename, r, z, w) VALUES ('0101', 'in_bdetail', 1, 1, 0)"));
        auto* list = new DocumentListWindow(f.ctx, documentKind(KindId::Piece));
        test::open(list);
        QVERIFY(!list->action(QStringLiteral("明细单"))->isEnabled());
        QVERIFY(list->action(QStringLiteral("新开单"))->isEnabled());
        // A document is posted through a session, outside the window, so the list has a posted row
        // to open.
        DocumentSession s =
            DocumentSession::startNew(f.db(), documentKind(KindId::Piece), test::kMasterToday);
        s.boxes().branchId = QStringLiteral("0001");
        s.employeeIntoLine(0, *findEmployee(f.db(), QStringLiteral("0001")));
        QCOMPARE(test::said(s.post()), test::kDone);
        // Tells the list about a document that changed outside it, so its row appears.
        list->documentChanged(s.number());
        // the double-click still opens; the posted view withholds 冲数
        test::doubleClickRow(list->grid(), 0);
        PostedViewWindow* v = viewOf(list);
        QVERIFY(v);
        QVERIFY(!v->action(QStringLiteral("冲数"))->isEnabled());
    }

    void lineEditorSavesAndCreates() {
        MasterFixture f;
        CloseWindows closing;
        const DocumentKind& k = documentKind(KindId::Time);
        auto* list = new DocumentListWindow(f.ctx, k);
        test::open(list);
        list->action(QStringLiteral("新开单"))->trigger();
        DocumentEntryWindow* e = entryOf(list);
        e->workshopBox()->setText(QStringLiteral("0001"));
        // 修改行w opens the line editor on the current line and disables the entry window behind it.
        e->action(QStringLiteral("修改行w"))->trigger();
        auto* ed = qobject_cast<LineEditorWindow*>(e->lineEditor());
        QVERIFY(ed);
        QCOMPARE(ed->windowTitle(), QStringLiteral("修改计时工资明细表"));
        QVERIFY(!e->isEnabled());
        activate(ed);
        QCOMPARE(ed->statusText(), QStringLiteral("加班工资=加班时间*班单价÷每班时间*加班倍数"));
        // 工号 7 becomes 0007, not found: the message, the focus moves on
        ed->box(QStringLiteral("工号"))->setFocus(Qt::TabFocusReason);
        typeKeys(QStringLiteral("2"));
        key(Qt::Key_Return);
        QCOMPARE(ed->box(QStringLiteral("工号"))->text(), QStringLiteral("0002"));
        QCOMPARE(ed->box(QStringLiteral("姓名"))->text(), QStringLiteral("李四"));
        QCOMPARE(ed->box(QStringLiteral("班单价"))->text(), QStringLiteral("30.00"));
        ed->box(QStringLiteral("班数"))->setText(QStringLiteral("26"));
        ed->box(QStringLiteral("每班时间"))->setText(QStringLiteral("4"));
        ed->overtimeMultiplierBox()->setCurrentText(QStringLiteral("2.0"));
        ed->box(QStringLiteral("加班时间"))->setFocus(Qt::TabFocusReason);
        // The box drops the non-digit. Overtime pay is 6 × 30 ÷ 4 × 2.0 = 90.
        typeKeys(QStringLiteral("6x")); // x is dropped
        key(Qt::Key_Tab);
        QCOMPARE(ed->box(QStringLiteral("加班工资"))->text(), QStringLiteral("90.00"));
        ed->box(QStringLiteral("迟到时间"))->setFocus(Qt::TabFocusReason);
        // Three units of lateness give a deduction of 1.50.
        typeKeys(QStringLiteral("3"));
        key(Qt::Key_Tab);
        QCOMPARE(ed->box(QStringLiteral("迟到扣款"))->text(), QStringLiteral("1.50"));
        test::screenshot(ed, QStringLiteral("editor_js"));
        // a new processed item created on the spot
        ed->productNumberBox()->setCurrentText(QStringLiteral("Z9"));
        ed->productNameBox()->setCurrentText(QStringLiteral("缝纫"));
        ed->button(QStringLiteral("保存"))->click();
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM prowork WHERE id = 'Z9'")), 1);
        const Dataset& lines = e->session().lines();
        // The shift count goes to sl, and jge is 26 shifts × 30 = 780.
        QCOMPARE(lines.real(0, lines.columnIndex(QStringLiteral("sl"))), 26.0);
        QCOMPARE(lines.real(0, lines.columnIndex(QStringLiteral("overje"))), 90.0);
        QCOMPARE(lines.real(0, lines.columnIndex(QStringLiteral("lateje"))), 1.5);
        QCOMPARE(lines.real(0, lines.columnIndex(QStringLiteral("jge"))), 780.0);
        // a name that does not match the number: nothing saved
        ed->box(QStringLiteral("姓名"))->setText(QStringLiteral("张三"));
        ed->button(QStringLiteral("保存"))->click();
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("请输入员工号与姓名不符！"));
        QCOMPARE(lines.text(0, lines.columnIndex(QStringLiteral("xm"))), QStringLiteral("李四"));
        // 添加 with the check box cleared starts from zeros
        ed->keepBox()->setChecked(false);
        ed->button(QStringLiteral("添加"))->click();
        QCOMPARE(e->session().lineCount(), 2);
        QCOMPARE(ed->box(QStringLiteral("加班工资"))->text(), QStringLiteral("0"));
        QCOMPARE(ed->box(QStringLiteral("工号"))->text(), QString());
        QPointer<LineEditorWindow> gone(ed);
        // Closing deletes the editor, re-enables the entry window and shows both lines in the
        // grid.
        ed->button(QStringLiteral("关闭"))->click();
        QTRY_VERIFY(!gone);
        QVERIFY(e->isEnabled());
        QCOMPARE(e->grid()->model()->rowCount(), 2);
    }

    void entryWindowKeysAndRefusals() {
        MasterFixture f;
        CloseWindows closing;
        auto* list = new DocumentListWindow(f.ctx, documentKind(KindId::Piece));
        test::open(list);
        list->action(QStringLiteral("新开单"))->trigger();
        DocumentEntryWindow* e = entryOf(list);
        activate(e);
        QCOMPARE(e->statusTexts().first(), QStringLiteral("在明细表最后按向下键↓,则自动增加行。"));
        // unknown workshop: the focus stays
        e->workshopBox()->setFocus(Qt::TabFocusReason);
        // "77" names no workshop. The message appears and the focus stays in the box so it can be
        // corrected.
        e->workshopBox()->setText(QStringLiteral("77"));
        key(Qt::Key_Return);
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("查无此车间号！"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->workshopBox()));
        e->workshopBox()->setText(QStringLiteral("0002"));
        key(Qt::Key_Return);
        QCOMPARE(e->workshopNameBox()->text(), QStringLiteral("包装部"));
        // Enter in the 工号 column looks the typed number up
        LineGrid* grid = e->grid();
        // In the piece kind, column 1 is the 工号 column.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        typeKeys(QStringLiteral("0003"));
        key(Qt::Key_Return);
        const Dataset& lines = e->session().lines();
        QCOMPARE(lines.text(0, lines.columnIndex(QStringLiteral("xm"))), QStringLiteral("王五"));
        grid->setCurrentIndex(grid->model()->index(0, 1));
        // An unknown number leaves the line's gh empty rather than keeping the typed value.
        typeKeys(QStringLiteral("9999"));
        key(Qt::Key_Return);
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("查无此工号！"));
        QCOMPARE(lines.text(0, lines.columnIndex(QStringLiteral("gh"))), QString());
        // Down on the last line adds one
        grid->setFocus(Qt::TabFocusReason);
        // Column 5 is 加工量. Down on the last line appends a new line.
        grid->setCurrentIndex(grid->model()->index(0, 5));
        key(Qt::Key_Down);
        QCOMPARE(e->session().lineCount(), 2);
        // text that is not a number in 加工量: refused naming the column, the value stays
        grid->setCurrentIndex(grid->model()->index(0, 5));
        const QString before = grid->model()->index(0, 5).data().toString();
        // "1.2.3" is refused when the cell is left. The prompt names the column's caption.
        typeKeys(QStringLiteral("1.2.3"));
        key(Qt::Key_Tab);
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("加工量不是有效的数字！"));
        // The refusal is a prompt to the clerk, not an error report, and the cell keeps its
        // earlier value.
        QVERIFY(f.ui.errors.isEmpty());
        QCOMPARE(grid->model()->index(0, 5).data().toString(), before);
        // quick entry of an unknown item; the dedicated employee of mixed lines is refused
        e->quickBox()->setFocus(Qt::TabFocusReason);
        typeKeys(QStringLiteral("不存在"));
        key(Qt::Key_Return);
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("查无此货号或品名！"));
        e->session().employeeIntoLine(0, *findEmployee(f.db(), QStringLiteral("0001")));
        e->employeeBox()->setFocus(Qt::TabFocusReason);
        typeKeys(QStringLiteral("2"));
        key(Qt::Key_Tab);
        QCOMPARE(f.ui.prompter.texts().last(),
                 QStringLiteral("明细表中存在不员工的数据,不能设为专用员工工资数据！"));
        QVERIFY(e->employeeBox()->text().isEmpty());
        // the line editor refuses an unknown workshop
        e->workshopBox()->setText(QStringLiteral("88"));
        e->action(QStringLiteral("修改行w"))->trigger();
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("查无此车间号,请先输入或选择车间号！"));
        QVERIFY(!e->lineEditor());
        // double-click on an empty document
        e->workshopBox()->setText(QStringLiteral("0002"));
        // Every line is deleted, so the document has no lines at all for the three checks that
        // follow.
        while (e->session().lineCount() > 0)
            e->deleteLine();
        // A double-click outside any cell on an empty grid asks for a line first. importMarked
        // refuses for the same reason.
        e->grid()->doubleClickedAt(QModelIndex());
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("明细表为空,请先新增行！"));
        e->importMarked();
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("请先添加空行！"));
        // 退回 of a document without lines removes it from the list
        QPointer<DocumentEntryWindow> entry(e);
        // A header without lines does not survive 退回: the list ends empty.
        e->action(QStringLiteral("退回Q"))->trigger();
        QTRY_VERIFY(!entry);
        QCOMPARE(list->list().rows().rowCount(), 0);
    }

    // The line editor by a clerk's keys: 工号 is selected as the window opens, Enter goes along the
    // boxes selecting each, so 95 typed into 加工量 replaces 85.00 (not "85.0095"); Enter on 保存
    // saves; the line holds what was typed.
    void lineEditorTypingReplaces() {
        MasterFixture f;
        CloseWindows closing;
        auto* list = new DocumentListWindow(f.ctx, documentKind(KindId::Piece));
        test::open(list);
        DocumentEntryWindow* e =
            startDocument(f, list, QStringLiteral("0001"), QStringLiteral("85"), QStringLiteral("2.5"));
        QVERIFY(e);
        // Product A1 is put into the line, which keeps the typed quantity 85 and price 2.5.
        e->session().productIntoLine(0, *findProduct(f.db(), QStringLiteral("A1")));
        e->action(QStringLiteral("修改行w"))->trigger();
        auto* ed = qobject_cast<LineEditorWindow*>(e->lineEditor());
        QVERIFY(ed);
        activate(ed);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ed->box(QStringLiteral("工号"))));
        QCOMPARE(ed->box(QStringLiteral("工号"))->selectedText(), QStringLiteral("0001"));
        // Each Enter moves to the next box and selects its text. Six presses go from 工号 to 加工量.
        for (int i = 0; i < 6; ++i) // 姓名, 固定工资, 货号, 品名, 加工价, 加工量
            key(Qt::Key_Return);
        QLineEdit* sl = ed->box(QStringLiteral("加工量"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(sl));
        QCOMPARE(sl->selectedText(), QStringLiteral("85.00"));
        // The typed text replaces the selected 85.00. The amount becomes 95 × 2.5 = 237.5, shown
        // with three decimals.
        typeKeys(QStringLiteral("95"));
        key(Qt::Key_Return); // 加工额
        QCOMPARE(ed->box(QStringLiteral("加工额"))->text(), QStringLiteral("237.500"));
        key(Qt::Key_Return); // 备注
        key(Qt::Key_Return); // 保存
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ed->button(QStringLiteral("保存"))));
        // Enter on the focused 保存 button saves. The line is written through to jjgzdetail at once,
        // before any post.
        key(Qt::Key_Return);
        QVERIFY(f.ui.errors.isEmpty());
        const QString sql = QStringLiteral("SELECT sl FROM jjgzdetail WHERE mainintno = :p1");
        QCOMPARE(f.db().scalar(sql, {e->numberBox()->text()}).toDouble(), 95.0);
        // 8.5.5 is no number: refused naming the box, 95 stays in it and in the line
        sl->setFocus(Qt::TabFocusReason);
        // "8.5.5" is refused on Enter. The box goes back to 95 and the stored line is left as it
        // was.
        typeKeys(QStringLiteral("8.5.5"));
        key(Qt::Key_Return);
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("加工量不是有效的数字！"));
        QCOMPARE(sl->text(), QStringLiteral("95"));
        QVERIFY(f.ui.errors.isEmpty());
        QCOMPARE(f.db().scalar(sql, {e->numberBox()->text()}).toDouble(), 95.0);
    }

    // What a screen reader finds in the time line editor once its boxes are filled: every box and
    // drop-down still named by its caption (not by what it holds), the window a frame.
    void lineEditorNamesThroughAccessibility() {
        MasterFixture f;
        CloseWindows closing;
        auto* list = new DocumentListWindow(f.ctx, documentKind(KindId::Time));
        test::open(list);
        DocumentEntryWindow* e =
            startDocument(f, list, QStringLiteral("0002"), QStringLiteral("26"), QStringLiteral("30"));
        QVERIFY(e);
        e->session().productIntoLine(0, *findProduct(f.db(), QStringLiteral("B2")));
        e->action(QStringLiteral("修改行w"))->trigger();
        auto* ed = qobject_cast<LineEditorWindow*>(e->lineEditor());
        QVERIFY(ed);
        activate(ed);
        // Each drop-down and a text box are changed from their defaults, so a name taken from the
        // value would show up as a mismatch.
        ed->overtimeMultiplierBox()->setCurrentText(QStringLiteral("1.5"));
        ed->lateRateBox()->setCurrentText(QStringLiteral("0.8"));
        ed->box(QStringLiteral("备注"))->setText(QStringLiteral("夜班"));
        QCOMPARE(ed->productNumberBox()->currentText(), QStringLiteral("B2"));

        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(ed);
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        // The editor's accessible name is its window title.
        QCOMPARE(window->text(QAccessible::Name), ed->windowTitle());
        QMap<QString, QString> combos; // name -> value
        QStringList boxes;             // names of the text boxes
        QStringList unnamed;
        // Walks the accessible tree and records three things: each visible combo box's name and
        // value, each visible editable text's name, and the class of every control whose name is
        // empty.
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* i) {
            for (int c = 0; c < i->childCount(); ++c) {
                QAccessibleInterface* child = i->child(c);
                // Children without a widget, or hidden ones, are skipped, so only what a screen
                // reader would reach is counted.
                if (!child || !child->object() || !qobject_cast<QWidget*>(child->object())->isVisible())
                    continue;
                const QString name = child->text(QAccessible::Name);
                if (child->role() == QAccessible::ComboBox)
                    combos.insert(name, child->text(QAccessible::Value));
                if (child->role() == QAccessible::EditableText) boxes << name;
                if ((child->role() == QAccessible::ComboBox || child->role() == QAccessible::EditableText ||
                     child->role() == QAccessible::Button) &&
                    name.isEmpty())
                    unnamed << QString::fromLatin1(child->object()->metaObject()->className());
                // Combo boxes are not descended into, so their inner line edits are not counted as
                // extra text boxes.
                if (child->role() != QAccessible::ComboBox) walk(child);
            }
        };
        walk(window);
        QCOMPARE(combos.value(QStringLiteral("货号")), QStringLiteral("B2"));
        QCOMPARE(combos.value(QStringLiteral("品名")), QStringLiteral("布偶娃娃"));
        QCOMPARE(combos.value(QStringLiteral("加班班价倍数")), QStringLiteral("1.5"));
        QCOMPARE(combos.value(QStringLiteral("迟到扣款点率")), QStringLiteral("0.8"));
        // Exactly four drop-downs: product number, product name, overtime multiplier and late
        // rate.
        QCOMPARE(combos.size(), 4);
        // Every caption must name a text box. The failing caption is printed on failure.
        for (const char* caption :
             {"车间名", "加工日期", "工号", "姓名", "固定工资", "班单价", "班数", "加工额", "加班时间",
              "每班时间", "加班工资", "迟到时间", "迟到扣款", "备注"})
            QVERIFY2(boxes.contains(QString::fromUtf8(caption)), caption);
        // On failure, the classes of any unnamed controls are listed.
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u',')));
    }

    // The tool bar's buttons are named by their captions without the accelerator letter.
    void toolBarNamesWithoutAccelerators() {
        MasterFixture f;
        CloseWindows closing;
        auto* list = new DocumentListWindow(f.ctx, documentKind(KindId::Piece));
        test::open(list);
        list->action(QStringLiteral("新开单"))->trigger();
        DocumentEntryWindow* e = entryOf(list);
        QStringList names;
        // Only visible tool buttons that carry an action are counted.
        for (QToolButton* b : e->findChildren<QToolButton*>())
            if (b->defaultAction() && b->isVisible())
                names << QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name);
        // Both lists are sorted, so only the set of names matters, not their order on the bar. For
        // example, 删除行D must read 删除行.
        names.sort();
        QStringList expected = {"新增行", "删除行", "修改行", "刷新", "过帐", "作废", "打印", "转抄", "退回"};
        expected.sort();
        QCOMPARE(names, expected);
    }

    // 工号 typed into the grid as "1" finds 0001, as the header boxes pad it.
    void gridPadsTheEmployeeNumber() {
        MasterFixture f;
        CloseWindows closing;
        auto* list = new DocumentListWindow(f.ctx, documentKind(KindId::Piece));
        test::open(list);
        list->action(QStringLiteral("新开单"))->trigger();
        DocumentEntryWindow* e = entryOf(list);
        activate(e);
        LineGrid* grid = e->grid();
        grid->setFocus(Qt::TabFocusReason);
        // The column is looked up by field because its position belongs to the kind.
        grid->setCurrentIndex(grid->model()->index(0, columnOf(documentKind(KindId::Piece), "gh")));
        typeKeys(QStringLiteral("2"));
        key(Qt::Key_Return);
        // The line stored in jjgzdetail must join number and name as 0002 followed by the name.
        QCOMPARE(f.text(QStringLiteral("SELECT gh || xm FROM jjgzdetail")), QStringLiteral("0002李四"));
        // No prompt at all: the padded number was found.
        QCOMPARE(f.ui.prompter.texts(), QStringList());
    }

    // Cells typed and left with Tab or Escape: no warning that an editor does not belong to the grid.
    void gridEditingLeavesNoWarnings() {
        MasterFixture f;
        CloseWindows closing;
        auto* list = new DocumentListWindow(f.ctx, documentKind(KindId::Piece));
        test::open(list);
        DocumentEntryWindow* e =
            startDocument(f, list, QStringLiteral("0001"), QStringLiteral("1"), QStringLiteral("2"));
        activate(e);
        // The handler is a captureless lambda, because qInstallMessageHandler takes a plain
        // function pointer. The list it fills therefore needs static storage.
        static QStringList warnings;
        warnings.clear();
        // The previous handler is kept and put back after the loop.
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& m) {
                if (t == QtWarningMsg) warnings << m;
            });
        LineGrid* grid = e->grid();
        grid->setFocus(Qt::TabFocusReason);
        const DocumentKind& k = documentKind(KindId::Piece);
        for (const char* field : {"sl", "dj", "basegz", "remark"})
            for (Qt::Key leave : {Qt::Key_Tab, Qt::Key_Escape, Qt::Key_Return}) {
                grid->setFocus(Qt::OtherFocusReason);
                grid->setCurrentIndex(grid->model()->index(0, columnOf(k, field)));
                typeKeys(QStringLiteral("3"));
                key(leave);
                QTest::qWait(1); // the event loop runs between a clerk's keys
                // Closes a line editor if one was opened, so the next pass starts back in the
                // grid.
                if (QWidget* editor = e->lineEditor()) editor->close();
                QTest::qWait(1);
            }
        qInstallMessageHandler(previous);
        // Only warnings containing "does not belong" fail the test, and all the warnings are
        // printed when it does.
        QVERIFY2(warnings.filter(QStringLiteral("does not belong")).isEmpty(),
                 qPrintable(warnings.join(u'\n')));
        // The last value typed into sl was 3, and it is stored.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT sl FROM jjgzdetail")).toDouble(), 3.0);
    }

    // The three status texts show whole, without a strip of nothing under them.
    void statusTextsShowWhole() {
        MasterFixture f;
        CloseWindows closing;
        auto* list = new DocumentListWindow(f.ctx, documentKind(KindId::Piece));
        test::open(list);
        list->action(QStringLiteral("新开单"))->trigger();
        DocumentEntryWindow* e = entryOf(list);
        activate(e);
        // Pending events are processed so that the status bar has laid out its labels before they
        // are measured.
        QCoreApplication::processEvents();
        const QList<QLabel*> labels = e->statusBar()->findChildren<QLabel*>();
        // The status bar holds exactly three labels.
        QCOMPARE(labels.size(), 3);
        for (QLabel* l : labels) {
            QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
            QVERIFY(l->isVisible());
        }
        // The bar may be at most 8 pixels taller than one label's preferred height.
        QVERIFY(e->statusBar()->height() <= labels.first()->sizeHint().height() + 8);
    }

    // The payroll gains what the document shows: 1.5, 3.5 and 5.5 of 绣花抱枕 at 1.25 make 1.875,
    // 4.375 and 6.875, a document of 13.125 shown 13.13 in its total, in the list's 加工额 and, once
    // posted, in the payroll; reversed, the payroll reads exactly 0 again.
    void postedAmountsAgreeToTheCent() {
        MasterFixture f;
        CloseWindows closing;
        const DocumentKind& k = documentKind(KindId::Piece);
        auto* list = new DocumentListWindow(f.ctx, k);
        test::open(list);
        list->action(QStringLiteral("新开单"))->trigger();
        DocumentEntryWindow* e = entryOf(list);
        activate(e);
        const QString no = e->numberBox()->text();
        e->workshopBox()->setFocus(Qt::TabFocusReason);
        typeKeys(QStringLiteral("0001"));
        key(Qt::Key_Return);
        e->quickBox()->setFocus(Qt::TabFocusReason);
        // Three C3 lines, each at a price of 1.25.
        for (int i = 0; i < 3; ++i) {
            typeKeys(QStringLiteral("C3"));
            key(Qt::Key_Return);
        }
        LineGrid* grid = e->grid();
        grid->setFocus(Qt::TabFocusReason);
        const QStringList quantities = {QStringLiteral("1.5"), QStringLiteral("3.5"), QStringLiteral("5.5")};
        for (int r = 0; r < 3; ++r) {
            grid->setCurrentIndex(grid->model()->index(r, columnOf(k, "gh")));
            // The employee number "1" is padded to 0001 on Enter, as in the header boxes.
            typeKeys(QStringLiteral("1"));
            key(Qt::Key_Return);
            grid->setCurrentIndex(grid->model()->index(r, columnOf(k, "sl")));
            typeKeys(quantities[r]);
            key(Qt::Key_Tab);
        }
        // The quick entry may have left an empty fourth line. It is deleted only if present.
        if (e->session().lineCount() > 3) { // an empty last line goes
            grid->setCurrentIndex(grid->model()->index(3, columnOf(k, "sl")));
            e->action(QStringLiteral("删除行D"))->trigger();
        }
        QCOMPARE(e->session().lineCount(), 3);
        e->action(QStringLiteral("刷新R"))->trigger();
        // 1.875 + 4.375 + 6.875 = 13.125, rounded to 13.13 in the total box.
        QCOMPARE(e->amountTotalBox()->text().trimmed(), QStringLiteral("13.13"));
        QPointer<DocumentEntryWindow> entry(e);
        f.ui.prompter.answer(QStringLiteral("ok"));
        e->action(QStringLiteral("过帐O"))->trigger();
        QTRY_VERIFY(!entry);
        const QString jge = QStringLiteral("SELECT jge FROM gzb WHERE gh = '0001'");
        // The payroll and the header store 13.125 unrounded. Only the displayed text is rounded.
        QCOMPARE(f.db().scalar(jge).toDouble(), 13.125);
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT amount FROM jjgzlist")).toDouble(), 13.125);
        const int row = list->list().rowOf(no);
        int amountColumn = -1;
        // The amount column is found by its 加工额 caption. If several columns matched, the last one
        // would win.
        for (int c = 0; c < list->grid()->model()->columnCount(); ++c)
            if (list->grid()->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("加工额"))
                amountColumn = c;
        QCOMPARE(list->grid()->model()->index(row, amountColumn).data().toString().trimmed(),
                 QStringLiteral("13.13"));
        // Formatting the stored payroll value with the run's amount format gives the same 13.13
        // the window showed.
        QCOMPARE(formatNumber(f.db().scalar(jge).toDouble(), runValues().amountFormat),
                 QStringLiteral("13.13"));
        // 冲数: exactly what was there before, 0 (not -0 or a leftover)
        list->setCurrentRow(row);
        list->action(QStringLiteral("明细单"))->trigger();
        QPointer<PostedViewWindow> view(viewOf(list));
        QVERIFY(view);
        f.ui.prompter.answer(QStringLiteral("ok"));
        view->action(QStringLiteral("冲数"))->trigger();
        QTRY_VERIFY(!view);
        // Reading the value as text checks what is stored. A double -0.0 compares equal to 0.0, so
        // a numeric comparison would not catch it.
        QCOMPARE(
            f.db().scalar(QStringLiteral("SELECT CAST(jge AS TEXT) FROM gzb WHERE gh = '0001'")).toString(),
            QStringLiteral("0.0"));
    }

    // 打印 previews jjgzdetail.rmf for piece-rate documents after 刷新; the points and time windows'
    // 打印 does nothing.
    void printPreviews_data() {
        QTest::addColumn<KindId>("kind");
        QTest::addColumn<int>("previews");
        // Piece documents preview twice, once from the entry window and once from the posted view.
        // The other kinds open none.
        QTest::newRow("计件") << KindId::Piece << 2;
        QTest::newRow("计分") << KindId::Points << 0;
        QTest::newRow("计时") << KindId::Time << 0;
    }
    void printPreviews() {
        QFETCH(KindId, kind);
        QFETCH(int, previews);
        MasterFixture f;
        CloseWindows closing;
        // Installs the print templates into the fixture's home folder, so the piece template can
        // be found.
        print::installFactoryTemplates(f.home.folder());
        auto* list = new DocumentListWindow(f.ctx, documentKind(kind));
        test::open(list);
        DocumentEntryWindow* e =
            startDocument(f, list, QStringLiteral("0001"), QStringLiteral("8"), QStringLiteral("1.5"));
        QVERIFY(e);
        e->action(QStringLiteral("打印P"))->trigger();
        // Fails with the first reported error's message, so the cause shows in the log.
        if (!f.ui.errors.isEmpty()) QFAIL(qPrintable(f.ui.errors.first().message));
        // the recalculation ran first: the printout reads the stored amount
        QCOMPARE(e->session().header().amount, 12.0);
        QPointer<DocumentEntryWindow> entry(e);
        e->action(QStringLiteral("过帐O"))->trigger();
        QTRY_VERIFY(!entry);
        // The posted document is now the current row, so openCurrent shows it in the posted view.
        list->openCurrent();
        viewOf(list)->action(QStringLiteral("打印"))->trigger();
        QCOMPARE(f.ui.errors.size(), 0);
        // Counts the preview windows opened across both 打印 actions.
        QCOMPARE(f.ui.count(QStringLiteral("gz::ui::PreviewWindow")), previews);
    }

    void commandsOpenTheLists_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("picture"); // in the 工资统计报表 group
        QTest::newRow("计件") << "pieceList"
                              << "计件工资表" << 0;
        QTest::newRow("计分") << "pointsList"
                              << "计分工资表" << 1;
        QTest::newRow("计时") << "timeList"
                              << "计时工资表" << 2;
    }
    void commandsOpenTheLists() {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        QFETCH(int, picture);
        MasterFixture f;
        CloseWindows closing;
        // Changes the config, then closes the data file so that the main window opens it afresh
        // through the login.
        f.db().exec(QStringLiteral("UPDATE config SET flashbj = 0, startbj = 1"));
        f.home.closeDb();
        test::UiFixture ui(loginAsAdministrator);
        MainWindow w(f.home.folder(), QDate(2025, 3, 15));
        w.show();
        w.startUp();
        QVERIFY(w.commandEnabled(command));
        QList<std::function<void()>> ways;
        for (QAction* a : w.commandActions(command))
            ways << [a] { a->trigger(); };
        // Group 1 holds the report pictures, and the data row says which picture opens this kind's
        // list.
        w.selectGroup(1);
        HoverPicture* p = w.groupPictures(1).value(picture);
        QVERIFY(p);
        ways << [p] {
            p->setHighlighted(true);
            QTest::mouseClick(p, Qt::LeftButton);
        };
        // Each command must be reachable at least three ways.
        QVERIFY(ways.size() >= 3); // menu item, tool button, navigation picture
        for (const auto& way : ways) {
            way();
            QWidget* win = nullptr;
            // The list is found among the visible top-level windows by its caption.
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->isVisible() && t->windowTitle() == caption) win = t;
            QVERIFY2(win, qPrintable(caption));
            // The main window is disabled while a list is open.
            QVERIFY(!w.isEnabled());
            // Running the command again must not open a second list of the same kind.
            w.runCommand(command); // one list of a kind
            int open = 0;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->isVisible() && t->windowTitle() == caption) ++open;
            QCOMPARE(open, 1);
            QPointer<QWidget> gone(win);
            // Closing the list deletes it and re-enables the main window before the next way is
            // tried.
            win->close();
            QTRY_VERIFY(!gone);
            QVERIFY(w.isEnabled());
        }
    }
};

// Creates the QApplication and runs every private slot of the class as a test, with cleanup after
// each.
QTEST_MAIN(TestWagesDocuments)
#include "tst_wages_documents.moc"
