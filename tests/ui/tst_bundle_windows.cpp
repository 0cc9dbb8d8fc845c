// The bundle windows driven as a clerk drives them — a batch of bundles, void, the tickets' preview,
// the coupons still out — and the scan mode of the piece-rate entry window: a badge, coupons, a
// damaged code and a coupon scanned twice, typed as a scanner types them (a code and Enter).

#include "MasterFixture.h"
#include "common/Outcomes.h"
#include "core/bundles/Codes.h"
#include "core/bundles/Scanning.h"
#include "core/wages/DocumentKind.h"
#include "print/Templates.h"
#include "ui/bundles/BundleWindows.h"
#include "ui/master/MasterWidgets.h"
#include "ui/wages/DocumentEntryWindow.h"
#include "ui/wages/DocumentListWindow.h"
#include "ui/wages/LineGrid.h"
#include "ui/wages/ScanEntry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace gz;
using namespace gz::ui;
using test::MasterFixture;

namespace {

// Makes the window active and waits for it, so that later checks of QApplication::focusWidget see
// the focus inside it; a failed wait ends only this helper, not the calling test.
void activate(QWidget* w) {
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Declared after the fixture in each test, so it is destroyed first: every window is closed and
// freed while the database and temporary home still exist, even when a failed check returns early.
struct CloseWindows {
    ~CloseWindows() { test::closeAll(); }
};

// The focus is set first because the key events in test::type go to the widget given, and some
// boxes react only when focused.
void typeInto(QWidget* w, const QString& text) {
    w->setFocus(Qt::OtherFocusReason);
    test::type(w, text);
}
void enterIn(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Return);
}

// A scanner: the code's characters, then Enter, into the box that has the focus.
void scan(QLineEdit* box, const QString& code) {
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(box, code);
    QTest::keyClick(box, Qt::Key_Return);
}

// Issues a batch of `count` bundles of style T-100, 20 pieces each, dated kMasterToday, with
// processes A1 (price 2.5) and B2 (price 0.8) from the fixture's items; returns the new bundle
// numbers.
QStringList issue(MasterFixture& f, int count) {
    bundles::NewBatch b;
    b.style = QStringLiteral("T-100");
    b.quantity = 20;
    b.count = count;
    b.date = test::kMasterToday;
    b.processes =
        test::expectDone(bundles::processesByNumber(f.db(), {QStringLiteral("A1"), QStringLiteral("B2")}));
    return test::expectDone(bundles::issue(f.db(), b));
}

// The tests below show seq 1 is the A1 coupon and seq 2 the B2 coupon: two coupons of one bundle
// earn 20 × 2.5 + 20 × 0.8.
QString couponCode(MasterFixture& f, const QString& bundle, int seq) {
    return f.text(QStringLiteral("SELECT code FROM bundleitem WHERE bundleno = :p1 AND seq = :p2"),
                  {bundle, seq});
}

} // namespace

class TestBundleWindows : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test; puts entry mode back to company numbers so a scan-mode test cannot
    // leak into the next one through the shared run values.
    void cleanup() {
        test::closeAll();
        runValues().entryMode = QStringLiteral("F");
    }

    void batchFromTheWindow() {
        MasterFixture f;
        CloseWindows closing;
        // Freed by test::open's delete-on-close when closeAll runs.
        auto* list = new BundleListWindow(f.ctx);
        test::open(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("扎票"));
        list->action(QStringLiteral("新开扎票"))->trigger();
        auto* w = qobject_cast<NewBundlesWindow*>(list->childWindow());
        QVERIFY(w);
        // The list stays disabled while its child window is open; it is checked again once the
        // batch is saved.
        QVERIFY(!list->isEnabled());
        activate(w);
        QCOMPARE(w->countBox()->text(), QStringLiteral("1"));
        QCOMPARE(w->dateBox()->date(), test::kMasterToday);
        typeInto(w->styleBox(), QStringLiteral("T-100"));
        enterIn(w->styleBox());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->colourBox()));
        test::type(w->colourBox(), QStringLiteral("红色XL"));
        // The letter is dropped, leaving 20, which the qty = 20 query below confirms.
        typeInto(w->quantityBox(), QStringLiteral("2x0")); // the box takes digits only
        // Selecting first makes the typed 3 replace the default count of 1 instead of being
        // appended to it.
        w->countBox()->selectAll();
        typeInto(w->countBox(), QStringLiteral("3"));
        // 确定 without a process: refused, nothing written, the window stays.
        QTest::mouseClick(w->button(QStringLiteral("确定")), Qt::LeftButton);
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("请选择工序！")});
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM bundle")), 0);
        // Processes by number and by name, then one unknown.
        typeInto(w->processBox(), QStringLiteral("A1"));
        enterIn(w->processBox());
        typeInto(w->processBox(), QStringLiteral("布偶娃娃"));
        enterIn(w->processBox());
        typeInto(w->processBox(), QStringLiteral("Z9"));
        enterIn(w->processBox());
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("查无此工序号或名称！"));
        // Only the two known processes were added; the unknown Z9 left the grid unchanged.
        QCOMPARE(w->processGrid()->rowCount(), 2);
        QCOMPARE(w->processGrid()->item(1, 1)->text(), QStringLiteral("布偶娃娃"));
        f.ui.prompter.clear();
        // Queued answer, consumed by the print question that follows a successful save.
        f.ui.prompter.answer(QStringLiteral("no")); // 是否现在打印扎票?
        QTest::mouseClick(w->button(QStringLiteral("确定")), Qt::LeftButton);
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("已开出 3 扎。是否现在打印扎票?")});
        QCOMPARE(f.count(QStringLiteral(
                     "SELECT count(*) FROM bundle WHERE style = 'T-100' AND colour = '红色XL' AND "
                     "qty = 20 AND billdate = '2025-03-15'")),
                 3);
        // Each of the 3 bundles has a B2 item that took B2's price of 0.8 from the item master.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM bundleitem WHERE id = 'B2' AND dj = 0.8")), 3);
        // QTRY because the list is re-enabled only after the child window has closed, which
        // happens through the event loop.
        QTRY_VERIFY(list->isEnabled());
        QCOMPARE(list->grid()->model()->rowCount(), 3);
        QCOMPARE(list->chosenNumbers(),
                 (QStringList{QStringLiteral("0000000001"), QStringLiteral("0000000002"),
                              QStringLiteral("0000000003")}));
    }

    void voidPrintAndStillOut() {
        MasterFixture f;
        CloseWindows closing;
        // Printing tickets needs the factory templates in the home folder.
        print::installFactoryTemplates(f.home.folder());
        const QStringList numbers = issue(f, 3);
        auto* list = new BundleListWindow(f.ctx);
        test::open(list);
        QCOMPARE(list->chosenNumbers(), QStringList{numbers[2]}); // the newest is current
        // Confirms the void question that the action asks.
        f.ui.prompter.answer(QStringLiteral("ok"));
        list->action(QStringLiteral("作废"))->trigger();
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("确实要作废扎号 0000000003 吗?")});
        QCOMPARE(f.count(QStringLiteral("SELECT cancel FROM bundle WHERE intno = '0000000003'")), 1);
        // Row 2 holds numbers[2], the voided bundle, drawn in red.
        QCOMPARE(list->rowColour(2), QColor(Qt::red));

        list->choose({numbers[0], numbers[1]});
        list->action(QStringLiteral("打印扎票"))->trigger();
        // The preview runs modally through UiFixture's hook, which records its class name and
        // rejects it.
        QCOMPARE(f.ui.dialogs, QStringList{QStringLiteral("gz::ui::PreviewWindow")});

        list->action(QStringLiteral("未收工票"))->trigger();
        auto* out = qobject_cast<StillOutWindow*>(list->childWindow());
        QVERIFY(out);
        // The voided bundle drops out: 2 bundles remain, with 2 coupons each (A1 and B2), hence 4
        // coupons.
        QCOMPARE(out->grid()->model()->rowCount(), 2);
        QCOMPARE(out->totalLabel()->text(), QStringLiteral("共 2 扎,未收工票 4 张"));
        QCOMPARE(out->couponGrid()->model()->rowCount(), 2);
        // A start date after the bundles' date of 2025-03-15 leaves nothing in the list.
        out->fromBox()->setDate(QDate(2025, 4, 1));
        out->refresh();
        QCOMPARE(out->grid()->model()->rowCount(), 0);
    }

    // 用条形码: badge, coupons, a damaged code and a coupon twice, from the keyboard; then 过帐.
    void scanModeOfTheEntryWindow() {
        MasterFixture f;
        CloseWindows closing;
        const QStringList numbers = issue(f, 2);
        // Set before 新开单 so that the entry window is created in scan mode; in mode F it has no
        // scan entry at all.
        runValues().entryMode = QStringLiteral("T");
        auto* list = new DocumentListWindow(f.ctx, documentKind(KindId::Piece));
        test::open(list);
        list->action(QStringLiteral("新开单"))->trigger();
        auto* e = qobject_cast<DocumentEntryWindow*>(list->documentWindow());
        QVERIFY(e && e->scanEntry());
        e->workshopBox()->setText(QStringLiteral("0001"));
        QLineEdit* box = e->quickBox();
        QCOMPARE(box->accessibleName(), QStringLiteral("条形码"));
        QCOMPARE(e->scanEntry()->employeeBox()->accessibleName(), QStringLiteral("扫描员工"));

        // A badge code chooses the employee, and the box is emptied for the next scan.
        scan(box, test::expectDone(bundles::badgeCode(QStringLiteral("0001"))));
        QCOMPARE(e->scanEntry()->employeeBox()->text(), QStringLiteral("0001 张三"));
        QVERIFY(box->text().isEmpty());
        scan(box, couponCode(f, numbers[0], 1));
        scan(box, couponCode(f, numbers[0], 2).toLower()); // a scanner left in lower case
        QCOMPARE(e->session().lineCount(), 2);
        QCOMPARE(e->grid()->model()->rowCount(), 2);
        // Each accepted coupon writes a line for the current employee with the bundle's quantity
        // of 20.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzdetail WHERE gh = '0001' AND sl = 20")), 2);

        // Refused codes: a beep and the strip, no message box, nothing written; the box keeps the
        // code selected so the next scan replaces it.
        QString damaged = couponCode(f, numbers[1], 1);
        // Changes one character whatever it was, so that the scanned code no longer matches any
        // coupon.
        damaged[4] = damaged[4] == u'0' ? u'5' : u'0';
        scan(box, damaged);
        QCOMPARE(e->scanEntry()->messageLabel()->text(),
                 damaged + QStringLiteral(": ") + bundles::msg::damagedCode());
        QCOMPARE(box->selectedText(), damaged);
        // Coupon 1 of the first bundle was already taken by this document for 0001 张三, so it is
        // refused.
        scan(box, couponCode(f, numbers[0], 1));
        QCOMPARE(e->scanEntry()->messageLabel()->text(),
                 couponCode(f, numbers[0], 1) + QStringLiteral(": ") +
                     bundles::msg::couponTaken(e->session().number(), QStringLiteral("0001"),
                                               QStringLiteral("张三")));
        // Refusals show only in the strip; the prompter saw nothing and no line was added.
        QVERIFY(f.ui.prompter.texts().isEmpty());
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzdetail")), 2);

        // A new badge switches the employee inside the same document.
        scan(box, test::expectDone(bundles::badgeCode(QStringLiteral("0002"))));
        scan(box, couponCode(f, numbers[1], 1));
        // An accepted scan clears the previous refusal's message.
        QVERIFY(e->scanEntry()->messageLabel()->text().isEmpty());
        e->action(QStringLiteral("过帐O"))->trigger(); // the question is answered OK
        // Posting closes the entry window.
        QTRY_VERIFY(!list->documentWindow());
        // Coupons 1 and 2 of the first bundle: 20 × 2.5 + 20 × 0.8 = 50 + 16 = 66.
        QCOMPARE(f.text(QStringLiteral("SELECT jge FROM gzb WHERE gh = '0001'")).toDouble(),
                 20 * 2.5 + 20 * 0.8);
        // Only coupon 1 (A1) of the second bundle: 20 × 2.5 = 50.
        QCOMPARE(f.text(QStringLiteral("SELECT jge FROM gzb WHERE gh = '0002'")).toDouble(), 20 * 2.5);
    }

    // 用公司编号: the window as it always was.
    void companyNumberModeUnchanged() {
        MasterFixture f;
        CloseWindows closing;
        runValues().entryMode = QStringLiteral("F");
        auto* list = new DocumentListWindow(f.ctx, documentKind(KindId::Piece));
        test::open(list);
        list->action(QStringLiteral("新开单"))->trigger();
        auto* e = qobject_cast<DocumentEntryWindow*>(list->documentWindow());
        // Company-number mode builds neither the scan entry nor its strip.
        QVERIFY(e && !e->scanEntry());
        QVERIFY(!e->findChild<QWidget*>(QStringLiteral("scanStrip")));
        // Here the scan helper just types A1 and Enter, and A1 is read as an item number.
        scan(e->quickBox(), QStringLiteral("A1"));
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzdetail WHERE id = 'A1'")), 1);
        QCOMPARE(e->session().lineCount(), 2);
    }
};

// Creates the QApplication the window tests need and runs each private slot, calling cleanup after
// each.
QTEST_MAIN(TestBundleWindows)
#include "tst_bundle_windows.moc"
