// The product list and editor: save rules and keys, marks and the right-click menu, the deletes
// with their prompts, the operator's rights, the product pickers into the current line of each
// document kind and a summary's filter, and the import of the marked items (导出).

#include "MasterFixture.h"
#include "core/wages/DocumentSession.h"
#include "core/wages/ProductImport.h"
#include "ui/master/Pickers.h"
#include "ui/master/ProductWindows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QWheelEvent>

using namespace gz;
using namespace gz::ui;
using test::enter;
using test::MasterFixture;

namespace {

// Creates the list over the fixture's context and shows it through test::open; nothing deletes it
// here, since cleanup closes every open window after each test.
ProductListWindow* openList(MasterFixture& f) {
    auto* list = new ProductListWindow(f.ctx);
    test::open(list);
    return list;
}

// Matches the action's text exactly, spaces included, and returns nullptr when no item of the
// right-click menu has that text.
QAction* menuItem(ProductListWindow* list, const QString& text) {
    for (QAction* a : list->contextMenu()->actions())
        if (a->text() == text) return a;
    return nullptr;
}

} // namespace

class TestMasterProducts : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test slot, so each test starts with no window left open by the one before.
    void cleanup() { test::closeAll(); }

    void editorFlow() {
        // With false the product table starts empty: the first number offered is 0001 and one row
        // exists after the first save.
        MasterFixture f(false);
        ProductListWindow* list = openList(f);
        QCOMPARE(list->windowTitle(), QStringLiteral("加工货品资料"));
        list->action(QStringLiteral("  新增  "))->trigger();
        ProductEditor* e = list->editor();
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), QStringLiteral("加工货品录入修改"));
        // A new product offers the next free number, 0001 here, and a piece price of 0.
        QCOMPARE(e->box(0)->text(), QStringLiteral("0001"));
        QCOMPARE(e->box(2)->text(), QStringLiteral("0"));
        enter(e->box(0));
        QCOMPARE(e->focusWidget(), e->box(1));
        test::type(e->box(1), QStringLiteral("毛绒熊"));
        enter(e->box(1));
        e->box(2)->clear();
        // The price box refuses the letter and the minus sign, so "2a.-5" ends as "2.5".
        QTest::keyClicks(e->box(2), QStringLiteral("2a.-5"));
        QCOMPARE(e->box(2)->text(), QStringLiteral("2.5"));
        enter(e->box(2));
        // Box 3 is stored as fdjgj; left empty, it is saved as 0.0.
        e->box(3)->clear(); // an empty price is 0
        enter(e->box(3));
        enter(e->box(4));
        QCOMPARE(e->focusWidget(), static_cast<QWidget*>(e->saveButton()));
        enter(e->saveButton());
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("数据保存完毕！ ")});
        // intno is padded to ten digits, and the two prices come back as 2.5 and 0.0.
        QCOMPARE(
            f.text(QStringLiteral("SELECT intno || '|' || id || '|' || jgj || '|' || fdjgj FROM prowork")),
            QStringLiteral("0000000001|0001|2.5|0.0"));
        // After a save the focus moves to the add button, ready for the next product.
        QCOMPARE(e->focusWidget(), static_cast<QWidget*>(e->addButton()));
        // a second 保存 edits the product saved first
        e->box(1)->setText(QStringLiteral("毛绒小熊"));
        // The editor still holds the saved row, so this save updates it: the count stays 1 and
        // only the name changes.
        e->saveButton()->click();
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM prowork")), 1);
        QCOMPARE(f.text(QStringLiteral("SELECT name FROM prowork")), QStringLiteral("毛绒小熊"));
        // a new one with the same number is refused, the number box takes the focus
        e->addButton()->click();
        // Adding offers the number after the highest stored, 0002.
        QCOMPARE(e->box(0)->text(), QStringLiteral("0002"));
        e->box(0)->setText(QStringLiteral("0001"));
        f.ui.prompter.clear();
        // Reusing 0001 is refused before anything is written.
        e->saveButton()->click();
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("该货号已存在,不能再录入！ ")});
        QCOMPARE(e->focusWidget(), e->box(0));
        // the same name: Cancel stops, the name box takes the focus
        e->box(0)->setText(QStringLiteral("0002"));
        e->box(1)->setText(QStringLiteral("毛绒小熊"));
        f.ui.prompter.clear();
        // The prompter answers the name question with cancel; the row count confirms nothing was
        // inserted.
        f.ui.prompter.answer(QStringLiteral("cancel"));
        e->saveButton()->click();
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("该品名已存在,是否要保存这次修改?")});
        QCOMPARE(e->focusWidget(), e->box(1));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM prowork")), 1);
        test::screenshot(e, QStringLiteral("product-editor"));
    }

    // A clerk changes a price with the keys alone: Enter from 货号 to 品名 to 加工价 selects what each
    // holds, so "0.65" replaces 2.500 instead of joining it ("2.5000.65").
    void typingReplacesThePrice() {
        MasterFixture f;
        ProductListWindow* list = openList(f);
        list->action(QStringLiteral("修改"))->trigger();
        ProductEditor* e = list->editor();
        // The editor must be the active window before focusWidget can report its boxes; QTRY waits
        // for the focus to settle.
        QApplication::setActiveWindow(e);
        QVERIFY(QTest::qWaitForWindowActive(e));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->box(0)));
        // The number box's text is selected when the window opens.
        QCOMPARE(e->box(0)->selectedText(), QStringLiteral("A1")); // selected as the window opens
        enter(QApplication::focusWidget());
        enter(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->box(2)));
        // The Enter that reached box 2 selected its text, so these keys replace 2.500 instead of
        // joining it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0.65"));
        enter(QApplication::focusWidget());
        // Enter passes through box 3 and box 4 before it reaches the save button.
        enter(QApplication::focusWidget());
        enter(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->saveButton()));
        enter(QApplication::focusWidget());
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("数据保存完毕！ ")});
        QVERIFY(f.ui.errors.isEmpty());
        // QCOMPARE compares doubles fuzzily, so 0.65 read back from the table matches.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT jgj FROM prowork WHERE id = 'A1'")).toDouble(), 0.65);
    }

    // A price that is no number: refused naming the box, in Chinese, the old value back in the box;
    // no error dialog and nothing stored.
    void notANumberKeepsTheOldPrice() {
        MasterFixture f;
        ProductListWindow* list = openList(f);
        list->action(QStringLiteral("修改"))->trigger();
        ProductEditor* e = list->editor();
        QApplication::setActiveWindow(e);
        QVERIFY(QTest::qWaitForWindowActive(e));
        // The box gets focus as a Tab would give it, before "0..65" is typed into it.
        e->box(2)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(e->box(2), QStringLiteral("0..65"));
        enter(e->box(2));
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("加工价不是有效的数字！")});
        // The refused text is replaced by the stored price, shown with three decimals.
        QCOMPARE(e->box(2)->text(), QStringLiteral("2.500"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->box(2)));
        // Saving after the refusal stores the old 2.5 and raises no error dialog.
        e->saveButton()->click();
        QVERIFY(f.ui.errors.isEmpty());
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT jgj FROM prowork WHERE id = 'A1'")).toDouble(), 2.5);
    }

    void navigationButtons() {
        MasterFixture f;
        ProductListWindow* list = openList(f);
        list->action(QStringLiteral("修改"))->trigger();
        ProductEditor* e = list->editor();
        QCOMPARE(e->box(1)->text(), QStringLiteral("毛绒熊"));
        QCOMPARE(e->box(2)->text(), QStringLiteral("2.500"));
        // The rows run A1 毛绒熊, B2 布偶娃娃, C3 绣花抱枕, so 末记录 shows C3 and 上一条 then shows B2.
        e->navButton(3)->click(); // 末记录
        QCOMPARE(e->box(1)->text(), QStringLiteral("绣花抱枕"));
        e->navButton(1)->click(); // 上一条
        QCOMPARE(e->box(1)->text(), QStringLiteral("布偶娃娃"));
        // The list's current row follows the record the editor moved to.
        QCOMPARE(list->currentRow(), 1);
        e->navButton(0)->click(); // 首记录
        QCOMPARE(e->box(0)->text(), QStringLiteral("A1"));
        QCOMPARE(e->navButton(2)->toolTip(), QStringLiteral("下一条"));
    }

    void marksAndMenu() {
        MasterFixture f;
        ProductListWindow* list = openList(f);
        QVERIFY(QTest::qWaitForWindowExposed(list));
        QCOMPARE(list->statusTexts(),
                 (QStringList{QStringLiteral("双击“选择”列中的某行,可改变打印标记。"),
                              QStringLiteral("若要选取产品资料到某单据，单击“选中”或双击某行即可。")}));
        QTableView* g = list->grid();
        // A click in column 0 of row 1 toggles B2's mark; f.count reads the first column of the
        // first row, here szbj.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(list->model()->index(1, 0)).center());
        QCOMPARE(f.count(QStringLiteral("SELECT szbj FROM prowork WHERE id = 'B2'")), 1);
        // A marked row draws its column 1 text in blue.
        QCOMPARE(list->model()->data(list->model()->index(1, 1), Qt::ForegroundRole).value<QColor>(),
                 QColor(Qt::blue));
        menuItem(list, QStringLiteral("选择所有商品"))->trigger();
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM prowork WHERE szbj <> 0")), 3);
        test::screenshot(list, QStringLiteral("product-list"));
        menuItem(list, QStringLiteral("清空所有选择"))->trigger();
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM prowork WHERE szbj <> 0")), 0);
        g->setFocus();
        g->setCurrentIndex(list->model()->index(2, 0));
        // Space toggles the mark of the current row, here C3.
        QTest::keyClick(g, Qt::Key_Space);
        QCOMPARE(f.count(QStringLiteral("SELECT szbj FROM prowork WHERE id = 'C3'")), 1);
        list->action(QStringLiteral("清除标记"))->trigger();
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM prowork WHERE szbj <> 0")), 0);
        // 清除标记 clears every mark and leaves the list on row 0.
        QCOMPARE(list->currentRow(), 0);
        // each wheel notch towards the user moves one row down
        QWheelEvent wheel(QPointF(20, 20), g->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // An angle delta of -120 is one notch towards the user, which moves the current row from 0
        // to 1.
        QApplication::sendEvent(g->viewport(), &wheel);
        QCOMPARE(list->currentRow(), 1);
    }

    void deleteOne() {
        MasterFixture f;
        ProductListWindow* list = openList(f);
        // With operator 101 the delete is refused before any number is asked.
        runValues().operatorNumber = QStringLiteral("101");
        list->action(QStringLiteral("删除"))->trigger();
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("该用户无此权限！")});
        runValues().operatorNumber = QStringLiteral("813");
        f.ui.prompter.clear();
        // The operator number is asked first; 812 does not match 813, so a warning follows and all
        // three rows remain.
        f.ui.prompter.answer(QStringLiteral("812"));
        list->action(QStringLiteral("删除"))->trigger();
        QCOMPARE(f.ui.prompter.shown()[0].caption, QStringLiteral("提示信息"));
        QCOMPARE(f.ui.prompter.shown()[0].text, QStringLiteral("请输入操作号:       "));
        QCOMPARE(f.ui.prompter.shown()[1].text, QStringLiteral("输入操作号错误,请重新操作！"));
        QCOMPARE(f.ui.prompter.shown()[1].icon, Prompter::Icon::Warning);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM prowork")), 3);
        // A leading space is accepted, and the current row, A1, is deleted.
        f.ui.prompter.answer(QStringLiteral(" 813"));
        list->action(QStringLiteral("删除"))->trigger();
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM prowork WHERE id = 'A1'")), 0);
        QCOMPARE(list->rowCount(), 2);
    }

    void deleteMarked() {
        MasterFixture f;
        // Marks A1 and C3, leaving B2 unmarked.
        f.db().exec(QStringLiteral("UPDATE prowork SET szbj = 1 WHERE id <> 'B2'"));
        ProductListWindow* list = openList(f);
        // A wrong password: the masked prompt, then the error text, and nothing is deleted.
        f.ui.prompter.answer(QStringLiteral("8"));
        menuItem(list, QStringLiteral("清空所选资料"))->trigger();
        QCOMPARE(f.ui.prompter.shown()[0].kind, QStringLiteral("masked"));
        QCOMPARE(f.ui.prompter.shown()[0].text, QStringLiteral("请输入您的操作员密码,以防误操作..........."));
        QCOMPARE(f.ui.prompter.shown()[1].text, QStringLiteral("输入操作员密码错误！"));
        int shown = -1;
        f.ui.prompter.clear();
        // Two answers in order: the password, then ok to the confirmation.
        f.ui.prompter.answer(QStringList{QStringLiteral("813"), QStringLiteral("ok")});
        QObject::connect(list->model(), &QAbstractItemModel::modelReset, list,
                         [&] { shown = shown < 0 ? list->rowCount() : shown; });
        menuItem(list, QStringLiteral("清空所选资料"))->trigger();
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("确实要删除所选如下记录?"));
        QCOMPARE(shown, 2); // the marked rows on view while asked
        // Only the unmarked B2 is left.
        QCOMPARE(f.text(QStringLiteral("SELECT group_concat(id) FROM prowork")), QStringLiteral("B2"));
        QCOMPARE(list->rowCount(), 1);
    }

    void rights() {
        MasterFixture f;
        // Operator 101 has permit4 set and permit5 and permit6 cleared; the checks below show
        // permit4 gates viewing the list.
        f.db().exec(QStringLiteral("INSERT INTO opcrl (bh, xm, pw, rh, permit4, permit5, permit6) "
                                   "VALUES ('101', '录入员', '', '', 1, 0, 0)"));
        runValues().operatorNumber = QStringLiteral("101");
        ProductListWindow* list = openList(f);
        for (const char* c : {"  新增  ", "修改", "删除", "清除标记"})
            QVERIFY2(!list->action(QString::fromUtf8(c))->isEnabled(), c);
        QVERIFY(list->action(QStringLiteral("选中"))->isEnabled());
        // Without the further rights the price and remark columns are left out, so three columns
        // remain.
        QCOMPARE(list->model()->columnCount(), 3); // no 加工价, no 备注
        list->close();
        f.db().exec(QStringLiteral("UPDATE opcrl SET permit4 = 0 WHERE bh = '101'"));
        QVERIFY(!ProductListWindow::mayOpen(nullptr, f.ctx));
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("该用户无查看权限！")});
        QWidget caller;
        // The picker applies the same check, so with viewing taken away it opens nothing.
        QVERIFY(!pickProduct(&caller, f.ctx, PickerMode::PieceDocument, {}));
    }

    // Each row gives the picker mode, the document kind and the dj expected in the line; only the
    // piece-rate kind takes the product's price.
    void intoTheCurrentLine_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("dj");
        QTest::newRow("6 piece-rate: with the price") << 6 << int(KindId::Piece) << 0.8;
        QTest::newRow("7 points") << 7 << int(KindId::Points) << 0.0;
        QTest::newRow("8 time") << 8 << int(KindId::Time) << 0.0;
    }
    void intoTheCurrentLine() {
        QFETCH(int, mode);
        QFETCH(int, kind);
        QFETCH(double, dj);
        MasterFixture f;
        const DocumentKind& k = documentKind(KindId(kind));
        DocumentSession s = DocumentSession::startNew(f.db(), k, test::kMasterToday);
        QWidget caller;
        caller.show();
        // The callback puts the chosen product into the session's current line.
        MasterListWindow* list = pickProduct(&caller, f.ctx, PickerMode(mode), [&](const ProductChoice& c) {
            s.productIntoLine(s.lines().current(), c.product);
        });
        QVERIFY(list);
        QPointer<MasterListWindow> gone(list);
        // Double-clicking row 1 chooses B2 and closes the picker.
        test::doubleClickRow(list->grid(), 1);
        QTRY_VERIFY(!gone);
        // The line table is taken from the kind, and coalesce reads a missing dj as 0.
        Query q(f.db(),
                QStringLiteral("SELECT id, prowork, coalesce(dj, 0) FROM %1 WHERE mainintno = :p1")
                    .arg(k.lineTable),
                {s.number()});
        QVERIFY(q.next());
        QCOMPARE(q.text(0), QStringLiteral("B2"));
        QCOMPARE(q.text(1), QStringLiteral("布偶娃娃"));
        QCOMPARE(q.real(2), dj);
    }

    void summaryFilter() {
        MasterFixture f;
        QWidget caller;
        auto* box = new QLineEdit(&caller);
        caller.show();
        // In summary mode the callback receives boxText and writes it into the filter box.
        MasterListWindow* list = pickProduct(&caller, f.ctx, PickerMode::PointsSummary,
                                             [box](const ProductChoice& c) { box->setText(c.boxText); });
        QVERIFY(list);
        list->setCurrentRow(2);
        list->action(QStringLiteral("选中"))->trigger();
        // For row 2 boxText is the product's name.
        QCOMPARE(box->text(), QStringLiteral("绣花抱枕"));
    }

    void exportMarked() {
        MasterFixture f;
        // Marks A1 and C3, leaving B2 unmarked.
        f.db().exec(QStringLiteral("UPDATE prowork SET szbj = 1 WHERE id <> 'B2'"));
        DocumentSession s =
            DocumentSession::startNew(f.db(), documentKind(KindId::Piece), test::kMasterToday);
        // Wraps the open session as the target 导出 imports into.
        SessionProductImport document(s);
        QWidget caller;
        caller.show();
        // no document handed over: the message, and the list stays
        MasterListWindow* list = pickProduct(&caller, f.ctx, PickerMode::PieceDocument, {});
        QVERIFY(list);
        list->action(QStringLiteral("导出"))->trigger();
        QCOMPARE(f.ui.prompter.texts(), QStringList{QStringLiteral("计件工资单没有打开,不能导入工资单!")});
        QVERIFY(list->isVisible());
        list->close();
        // Runs the deferred delete of the closed list before the next picker is created.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // with the open document: every marked item into it, then the list closes
        list = pickProduct(&caller, f.ctx, PickerMode::PieceDocument, {}, &document);
        QPointer<MasterListWindow> gone(list);
        list->action(QStringLiteral("导出"))->trigger();
        QTRY_VERIFY(!gone);
        QCOMPARE(s.lineCount(), 3);
        // The marked items come in row order, A1 then C3, followed by one line with no id, shown
        // as "-".
        QCOMPARE(
            f.text(QStringLiteral("SELECT group_concat(coalesce(id, '-')) FROM (SELECT id FROM jjgzdetail "
                                  "WHERE mainintno = :p1 ORDER BY intno)"),
                   {s.number()}),
            QStringLiteral("A1,C3,-"));
        // Importing leaves the marks on A1 and C3.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM prowork WHERE szbj <> 0")), 2); // marks stay
        // for upkeep 导出 imports nothing and closes the list
        ProductListWindow* upkeep = openList(f);
        QPointer<ProductListWindow> closed(upkeep);
        upkeep->action(QStringLiteral("导出"))->trigger();
        QTRY_VERIFY(!closed);
        // The session still has three lines, so nothing was imported.
        QCOMPARE(s.lineCount(), 3);
    }
};

QTEST_MAIN(TestMasterProducts)
#include "tst_master_products.moc"
