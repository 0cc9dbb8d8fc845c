// Processed items: the editor's numbering and save rules, the rights over the list, marks, the
// deletes, and the import of the marked items into an open wage document of each kind.

#include "../wages/WagesFixture.h"
#include "Answers.h"
#include "core/data/Errors.h"
#include "core/master/Products.h"
#include "core/wages/ProductImport.h"

#include <QTest>

using namespace gz;
using test::Answers;
using test::Factory;
using test::kToday;
using test::said;

namespace {

// Runs a single-value query and reads it as an int. It is used both for COUNT(*) and for reading
// one szbj flag.
int count(Database& db, const QString& sql, const Params& p = {}) {
    return db.scalar(sql, p).toInt();
}

// Writes a prowork row directly, bypassing saveProduct's checks. intno is the internal number, id
// is the typed item number, and the marked flag goes into szbj as 1 or 0.
void addProduct(Database& db, const QString& intno, const QString& id, const QString& name, double jgj,
                bool marked) {
    db.exec(
        QStringLiteral("INSERT INTO prowork (intno, id, name, jgj, szbj) VALUES (:p1, :p2, :p3, :p4, :p5)"),
        {intno, id, name, jgj, marked ? 1 : 0});
}

// The default price of 1.5 differs from every price seeded by addProduct in productSave. There, a
// count of rows with jgj = 1.5 finds only rows written by saveProduct. The floating price is left
// empty and the remark is fixed.
ProductBoxes boxes(const QString& id, const QString& name, const QString& jgj = QStringLiteral("1.5")) {
    return {id, name, jgj, QString(), QStringLiteral("备注")};
}

} // namespace

class TestProducts : public QObject {
    Q_OBJECT

private slots:
    // The integer part may have at most ten digits. "9999999999.99" is saved as one row, while
    // "10000000000" and 1.7e308 are refused. A floating price of -1e11 is refused with a message
    // naming that box, so a minus sign does not help a number pass.
    void priceBeyondItsFormatRefused_data() {
        QTest::addColumn<QString>("jgj");
        QTest::addColumn<QString>("fdjgj");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("ten digits") << "9999999999.99"
                                    << ""
                                    << "";
        QTest::newRow("eleven digits") << "10000000000"
                                       << ""
                                       << "加工价的数值超出范围(整数部分最多10位)！";
        QTest::newRow("1.7e308") << "1.7e308"
                                 << ""
                                 << "加工价的数值超出范围(整数部分最多10位)！";
        QTest::newRow("floating price") << "1"
                                        << "-1e11"
                                        << "浮动加工价的数值超出范围(整数部分最多10位)！";
    }
    // An empty refusal means the save succeeded, so exactly one row must exist. Otherwise no row
    // may exist.
    void priceBeyondItsFormatRefused() {
        QFETCH(QString, jgj);
        QFETCH(QString, fdjgj);
        QFETCH(QString, refusal);
        test::TempHome home;
        Database& db = home.db();
        ProductBoxes b = boxes(QStringLiteral("P1"), QStringLiteral("熊"), jgj);
        b.floatingPrice = fdjgj;
        Answers a;
        // A default EditorState makes the save add a new item, which saveTwiceEdits also relies
        // on.
        const Outcome<QString> r = saveProduct(db, {}, b, a.confirm());
        QCOMPARE(r.message(), refusal);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM prowork")).toInt(),
                 refusal.isEmpty() ? 1 : 0);
    }

    // An empty table proposes item number "0001" with both prices "0". Saving with an empty price
    // stores 0, and the save returns the new internal number padded to ten digits.
    void firstProduct() {
        test::TempHome home;
        Database& db = home.db();
        const ProductBoxes b = newProductBoxes(db);
        QCOMPARE(b.id, QStringLiteral("0001"));
        QCOMPARE(b.price, QStringLiteral("0"));
        QCOMPARE(b.floatingPrice, QStringLiteral("0"));
        Answers a;
        const Outcome<QString> r =
            saveProduct(db, {}, boxes(b.id, QStringLiteral("毛绒熊"), QString()), a.confirm());
        QCOMPARE(r.value(), QStringLiteral("0000000001"));
        Query q(db, QStringLiteral("SELECT id, jgj, fdjgj, szbj, remark FROM prowork"));
        QVERIFY(q.next());
        QCOMPARE(q.text(0), QStringLiteral("0001"));
        QCOMPARE(q.real(1), 0.0); // an empty price is 0
        QCOMPARE(q.real(2), 0.0);
        QCOMPARE(q.real(3), 0.0);
        QCOMPARE(q.text(4), QStringLiteral("备注"));
    }

    // The only internal number is 9999, so the next is 10000. Its last four digits, "0000", clash
    // with the existing item number "0000", so the proposed number cannot be saved.
    void fiveDigitInternalNumber() {
        test::TempHome home;
        Database& db = home.db();
        addProduct(db, QStringLiteral("0000009999"), QStringLiteral("0000"), QStringLiteral("旧"), 1, false);
        const ProductBoxes b = newProductBoxes(db);
        QCOMPARE(b.id, QStringLiteral("0000")); // 10000 proposes its last four digits
        Answers a;
        QCOMPARE(saveProduct(db, {}, boxes(b.id, QStringLiteral("新")), a.confirm()).message(),
                 QStringLiteral("该货号已存在,不能再录入！ "));
    }

    void productSave_data() {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("questions");
        // the table holds 0000000001 "A1" 毛绒熊 and 0000000002 "B2" 布偶
        QTest::newRow("empty") << true << ""
                               << "x"
                               << "序号不能为空!" << 0;
        QTest::newRow("blanks only") << true << "  "
                                     << "x"
                                     << "序号不能为空!" << 0;
        QTest::newRow("taken") << true << "A1"
                               << "x"
                               << "该货号已存在,不能再录入！ " << 0;
        QTest::newRow("other letter case") << true << "a1"
                                           << "x"
                                           << "" << 0;
        QTest::newRow("surrounding blanks") << true << " A1 "
                                            << "x"
                                            << "" << 0;
        QTest::newRow("name taken") << true << "C3"
                                    << "布偶"
                                    << "" << 1;
        QTest::newRow("edit keeps number") << false << "B2"
                                           << "布偶新"
                                           << "" << 0;
        QTest::newRow("edit to taken") << false << "A1"
                                       << "布偶"
                                       << "货号已存在,不能再录入！ " << 0;
        QTest::newRow("edit own name does not ask") << false << "B2"
                                                    << "布偶"
                                                    << "" << 0;
    }
    // The two seeded rows have prices 2.5 and 0.8, so they never match the jgj = 1.5 count. Edit
    // mode always targets the second seeded row.
    void productSave() {
        QFETCH(bool, adding);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QFETCH(int, questions);
        test::TempHome home;
        Database& db = home.db();
        addProduct(db, QStringLiteral("0000000001"), QStringLiteral("A1"), QStringLiteral("毛绒熊"), 2.5,
                   false);
        addProduct(db, QStringLiteral("0000000002"), QStringLiteral("B2"), QStringLiteral("布偶"), 0.8,
                   false);
        Answers a;
        const EditorState state{adding ? EditMode::Add : EditMode::Edit,
                                adding ? QString() : QStringLiteral("0000000002")};
        const Outcome<QString> r = saveProduct(db, state, boxes(id, name), a.confirm());
        QCOMPARE(a.asked.size(), questions);
        if (questions) QCOMPARE(a.asked.first(), QStringLiteral("该品名已存在,是否要保存这次修改?"));
        if (!refusal.isEmpty()) {
            QCOMPARE(r.message(), refusal);
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM prowork WHERE jgj = 1.5")), 0);
            return;
        }
        // The Outcome tests true only when the save succeeded. Its value is the internal number of
        // the row written.
        QVERIFY(r);
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT id FROM prowork WHERE intno = :p1"), {r.value()}).toString(),
            id);
        // Adding leaves three rows, while editing rewrites the second row in place.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM prowork")), adding ? 3 : 2);
    }

    // Switching the state to Edit with the internal number returned by the first save makes the
    // second save update that same row. It returns the same number, keeps one row and stores the
    // new name.
    void saveTwiceEdits() {
        test::TempHome home;
        Database& db = home.db();
        Answers a;
        EditorState state;
        const QString first =
            saveProduct(db, state, boxes(QStringLiteral("A1"), QStringLiteral("熊")), a.confirm()).value();
        state = {EditMode::Edit, first};
        QCOMPARE(
            saveProduct(db, state, boxes(QStringLiteral("A1"), QStringLiteral("熊猫")), a.confirm()).value(),
            first);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM prowork")), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT name FROM prowork")).toString(), QStringLiteral("熊猫"));
    }

    // Texts that look numeric but are not: two points, or a point alone.
    void priceNotANumber_data() {
        QTest::addColumn<QString>("price");
        QTest::newRow("two points") << "1.2.3";
        QTest::newRow("lone point") << ".";
    }
    // Refused naming the box, in the clerk's words; nothing written.
    void priceNotANumber() {
        QFETCH(QString, price);
        test::TempHome home;
        Answers a;
        QCOMPARE(said(saveProduct(home.db(), {}, boxes(QStringLiteral("A1"), QStringLiteral("熊"), price),
                                  a.confirm())),
                 QStringLiteral("加工价不是有效的数字！"));
        QCOMPARE(count(home.db(), QStringLiteral("SELECT COUNT(*) FROM prowork")), 0);
    }

    // A list row loaded into the editor boxes shows prices with three decimals. For example, 2.5
    // shows as "2.500", and the floating price, which addProduct never sets, shows as "0.000".
    void boxesShowThreeDecimals() {
        test::TempHome home;
        addProduct(home.db(), QStringLiteral("0000000001"), QStringLiteral("A1"), QStringLiteral("熊"), 2.5,
                   false);
        ProductList list(home.db());
        list.showAll();
        QCOMPARE(productBoxes(list.rows(), 0).price, QStringLiteral("2.500"));
        QCOMPARE(productBoxes(list.rows(), 0).floatingPrice, QStringLiteral("0.000"));
    }

    // Operator "813" gets all three rights even with zero permits. "101" with no opcrl row gets
    // all three, and each zero permit removes only its own right.
    void rights_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QVariantList>("permits"); // permit4..6; empty: no row
        QTest::addColumn<bool>("view");
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("prices");
        QTest::newRow("administrator") << "813" << QVariantList{0, 0, 0} << true << true << true;
        QTest::newRow("no row") << "101" << QVariantList{} << true << true << true;
        QTest::newRow("all granted") << "101" << QVariantList{1, 1, 1} << true << true << true;
        QTest::newRow("no view") << "101" << QVariantList{0, 1, 1} << false << true << true;
        QTest::newRow("no change") << "101" << QVariantList{1, 0, 1} << true << false << true;
        QTest::newRow("no prices") << "101" << QVariantList{1, 1, 0} << true << true << false;
    }
    void rights() {
        QFETCH(QString, op);
        QFETCH(QVariantList, permits);
        QFETCH(bool, view);
        QFETCH(bool, change);
        QFETCH(bool, prices);
        test::TempHome home;
        if (!permits.isEmpty()) {
            // This UPDATE writes the row's permits into every row already in opcrl. In the
            // administrator row any existing row for 813 therefore holds zeros, so its full rights
            // cannot come from the table.
            home.db().exec(QStringLiteral("UPDATE opcrl SET permit4 = :p1, permit5 = :p2, permit6 = :p3"),
                           {permits[0], permits[1], permits[2]});
            home.db().exec(QStringLiteral("INSERT INTO opcrl (bh, xm, pw, rh, permit4, permit5, permit6) "
                                          "VALUES ('101', 'x', '', '', :p1, :p2, :p3)"),
                           {permits[0], permits[1], permits[2]});
        }
        const ProductRights r = productRights(home.db(), op);
        QCOMPARE(r.view, view);
        QCOMPARE(r.change, change);
        QCOMPARE(r.prices, prices);
    }

    // Operator "101" is refused both by the right check and by deleteProduct itself. Operator
    // "813" typing "812" is refused with a different message, and the row survives both refusals.
    // The typed confirmation " 813 " is trimmed before comparing, so the delete goes through.
    void deleteOne() {
        test::TempHome home;
        Database& db = home.db();
        addProduct(db, QStringLiteral("0000000001"), QStringLiteral("A1"), QStringLiteral("熊"), 1, false);
        QCOMPARE(checkDeleteProductRight(QStringLiteral("101")).message(),
                 QStringLiteral("该用户无此权限！"));
        QCOMPARE(deleteProduct(db, QStringLiteral("101"), QStringLiteral("101"), QStringLiteral("0000000001"))
                     .message(),
                 QStringLiteral("该用户无此权限！"));
        QCOMPARE(deleteProduct(db, QStringLiteral("813"), QStringLiteral("812"), QStringLiteral("0000000001"))
                     .message(),
                 QStringLiteral("输入操作号错误,请重新操作！"));
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM prowork")), 1);
        QVERIFY(
            deleteProduct(db, QStringLiteral("813"), QStringLiteral(" 813 "), QStringLiteral("0000000001")));
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM prowork")), 0);
    }

    // A name search finds one row, and flipMark(0) marks it. markAll marks every row in the table
    // while the view keeps its search. clearMarks unmarks all rows, drops the search and puts the
    // cursor on row 0. Finally, typing "G-" under the selector label matches an sphh value of
    // "G-7".
    void marks() {
        test::TempHome home;
        Database& db = home.db();
        addProduct(db, QStringLiteral("0000000001"), QStringLiteral("B2"), QStringLiteral("布偶"), 1, false);
        addProduct(db, QStringLiteral("0000000002"), QStringLiteral("A1"), QStringLiteral("熊"), 1, false);
        ProductList list(db);
        QVERIFY(list.search(QStringLiteral("品名"), QStringLiteral("熊")));
        list.flipMark(0);
        QCOMPARE(count(db, QStringLiteral("SELECT szbj FROM prowork WHERE id = 'A1'")), 1);
        list.markAll();
        QCOMPARE(list.rows().rowCount(), 1); // the search stays
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM prowork WHERE szbj <> 0")), 2);
        list.clearMarks();
        QCOMPARE(list.rows().rowCount(), 2); // every row, the search dropped
        QCOMPARE(list.rows().current(), 0);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM prowork WHERE szbj <> 0")), 0);
        // "工种号" works when typed into the selector
        db.exec(QStringLiteral("UPDATE prowork SET sphh = 'G-7' WHERE id = 'B2'"));
        QVERIFY(list.search(QStringLiteral("工种号"), QStringLiteral("G-")));
        QCOMPARE(list.rows().rowCount(), 1);
    }

    // Wrong or empty passwords and an empty mark set are refused before any question, leaving
    // three rows. A cancelled question leaves three rows as well. " 813 " is trimmed, and the two
    // marked rows are deleted, leaving one.
    void deleteMarked_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("marked");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("left");
        QTest::newRow("wrong password") << "1" << 1 << true << "输入操作员密码错误！" << 3;
        QTest::newRow("empty password") << "" << 1 << true << "输入操作员密码错误！" << 3;
        QTest::newRow("nothing marked") << "813" << 0 << true << "没有选定要删除记录!" << 3;
        QTest::newRow("cancelled") << "813" << 2 << false << "" << 3;
        QTest::newRow("deleted") << " 813 " << 2 << true << "" << 1;
    }
    // The items P0, P1 and P2 get internal numbers 1 to 3. Only the first "marked" items are
    // marked, so the searched P2 is never marked. The search field and text are passed in so the
    // list can show the marked rows while asking and then rerun that search.
    void deleteMarked() {
        QFETCH(QString, typed);
        QFETCH(int, marked);
        QFETCH(bool, answer);
        QFETCH(QString, refusal);
        QFETCH(int, left);
        test::TempHome home;
        Database& db = home.db();
        for (int i = 0; i < 3; ++i)
            addProduct(db, QStringLiteral("000000000%1").arg(i + 1), QStringLiteral("P%1").arg(i),
                       QStringLiteral("品%1").arg(i), 1, i < marked);
        QCOMPARE(checkDeleteMarkedRight(QStringLiteral("101")).message(),
                 QStringLiteral("该用户无权使用此功能！"));
        ProductList list(db);
        QVERIFY(list.search(QStringLiteral("货号"), QStringLiteral("P2")));
        Answers a;
        a.replies = {answer};
        // Stays at -1 if no question is asked, which a refused row would show.
        int shownWhileAsked = -1;
        const Outcome<int> r =
            deleteMarkedProducts(list, QStringLiteral("813"), typed, QStringLiteral("货号"),
                                 QStringLiteral("P2"), [&](const QString& q) {
                                     shownWhileAsked = list.rows().rowCount();
                                     return a.confirm()(q);
                                 });
        if (!refusal.isEmpty()) QCOMPARE(r.message(), refusal);
        // On success the value is the number of rows deleted.
        if (refusal.isEmpty() && answer) QCOMPARE(r.value(), marked);
        if (refusal.isEmpty()) {
            QCOMPARE(a.asked, QStringList{QStringLiteral("确实要删除所选如下记录?")});
            QCOMPARE(shownWhileAsked, marked); // the marked rows are on view while asked
        }
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM prowork")), left);
        // afterwards the list runs its search again
        QCOMPARE(list.rows().rowCount(), 1);
    }

    // ---- the import into an open document ---------------------------------------------------

    void importNeedsAnOpenDocument_data() {
        // Each mode's refusal names its own kind of wage document. The int is cast to PickerMode
        // in the test.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");
        QTest::newRow("6") << 6 << "计件工资单没有打开,不能导入工资单!";
        QTest::newRow("7") << 7 << "计分工资单没有打开,不能导入工资单!";
        QTest::newRow("8") << 8 << "计时工资单没有打开,不能导入工资单!";
    }
    // The first call has no target. The second has an open document of another kind (time-rate for
    // mode 6, piece-rate otherwise). Both get the same refusal, and the other document keeps its
    // single line.
    void importNeedsAnOpenDocument() {
        QFETCH(int, mode);
        QFETCH(QString, message);
        Factory f;
        QCOMPARE(importMarkedProducts(f.db(), PickerMode(mode), nullptr).message(), message);
        // a document of another kind is not the one the list was opened for
        DocumentSession other =
            DocumentSession::startNew(f.db(), documentKind(mode == 6 ? KindId::Time : KindId::Piece), kToday);
        SessionProductImport target(other);
        QCOMPARE(importMarkedProducts(f.db(), PickerMode(mode), &target).message(), message);
        QCOMPARE(other.lineCount(), 1);
    }

    void importIntoEachKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("withPrice");
        QTest::newRow("piece-rate") << int(KindId::Piece) << 6 << true;
        QTest::newRow("points") << int(KindId::Points) << 7 << false;
        QTest::newRow("time") << int(KindId::Time) << 8 << false;
    }
    // All of Factory's items are marked, and a new document of the row's kind is opened. The
    // import returns 2 and leaves three lines. Each line is read as "id|prowork|dj|owner":
    // coalesce turns a missing id or name into blank and a missing price into -1, so the empty
    // last line reads "|" in its first two sections.
    void importIntoEachKind() {
        QFETCH(int, kind);
        QFETCH(int, mode);
        QFETCH(bool, withPrice);
        Factory f;
        f.db().exec(QStringLiteral("UPDATE prowork SET szbj = 1"));
        const DocumentKind& k = documentKind(KindId(kind));
        DocumentSession s = DocumentSession::startNew(f.db(), k, kToday);
        SessionProductImport target(s);
        const Outcome<int> r = importMarkedProducts(f.db(), PickerMode(mode), &target);
        QCOMPARE(r.value(), 2);
        QCOMPARE(s.lineCount(), 3); // the first line filled, one per item, one empty at the end
        Query q(f.db(),
                QStringLiteral(
                    "SELECT coalesce(id, ''), coalesce(prowork, ''), coalesce(dj, -1), mainintno FROM %1 "
                    "WHERE mainintno = :p1 ORDER BY intno")
                    .arg(k.lineTable),
                {s.number()});
        QStringList got;
        while (q.next())
            got << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.text(0), q.text(1))
                       .arg(q.real(2))
                       .arg(q.text(3) == s.number() ? QStringLiteral("ours") : QStringLiteral("other"));
        const QString p1 = withPrice ? QStringLiteral("2.5") : QStringLiteral("-1");
        const QString p2 = withPrice ? QStringLiteral("0.8") : QStringLiteral("-1");
        QCOMPARE(got.size(), 3);
        QCOMPARE(got[0].section(u'|', 0, 1), QStringLiteral("A1|毛绒熊"));
        QCOMPARE(got[1].section(u'|', 0, 1), QStringLiteral("B2|布偶"));
        QCOMPARE(got[2].section(u'|', 0, 1), QStringLiteral("|"));
        if (withPrice) {
            QCOMPARE(got[0].section(u'|', 2, 2), p1);
            QCOMPARE(got[1].section(u'|', 2, 2), p2);
        } else {
            // For points and time documents the price is only required to differ from the item's
            // price; its exact value is not pinned.
            QVERIFY(got[0].section(u'|', 2, 2) != QStringLiteral("2.5"));
            QVERIFY(got[1].section(u'|', 2, 2) != QStringLiteral("0.8"));
        }
        QVERIFY(got[2].endsWith(QStringLiteral("|ours")));
        // the marks stay
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM prowork WHERE szbj <> 0")), 2);
    }

    // 200 marked items are imported in full. 201 are refused as a whole.
    void importLimit_data() {
        QTest::addColumn<int>("marked");
        QTest::addColumn<bool>("refused");
        QTest::newRow("200") << 200 << false;
        QTest::newRow("201") << 201 << true;
    }
    void importLimit() {
        QFETCH(int, marked);
        QFETCH(bool, refused);
        Factory f;
        {
            // All inserts commit in one transaction. Internal numbers start at 100, padded to ten
            // digits: i = 0 gives "0000000100".
            Transaction tx(f.db());
            for (int i = 0; i < marked; ++i)
                addProduct(f.db(), QStringLiteral("%1").arg(100 + i, 10, 10, QLatin1Char('0')),
                           QStringLiteral("M%1").arg(i), QStringLiteral("批%1").arg(i), 1, true);
            tx.commit();
        }
        DocumentSession s = DocumentSession::startNew(f.db(), documentKind(KindId::Piece), kToday);
        SessionProductImport target(s);
        const Outcome<int> r = importMarkedProducts(f.db(), PickerMode::PieceDocument, &target);
        if (refused) {
            QCOMPARE(r.message(), QStringLiteral("选择导出记录太多,不能导出!"));
            // A refused import adds nothing, so the document keeps only its starting line.
            QCOMPARE(s.lineCount(), 1);
        } else {
            QCOMPARE(r.value(), 200);
            // 200 imported lines plus the trailing empty line.
            QCOMPARE(s.lineCount(), 201);
        }
    }

    // Even with every item marked and a piece-rate document open, Upkeep and PieceSummary modes
    // return a silent outcome and add no line.
    void importInUpkeepDoesNothing() {
        Factory f;
        f.db().exec(QStringLiteral("UPDATE prowork SET szbj = 1"));
        DocumentSession s = DocumentSession::startNew(f.db(), documentKind(KindId::Piece), kToday);
        SessionProductImport target(s);
        QVERIFY(importMarkedProducts(f.db(), PickerMode::Upkeep, &target).isSilent());
        QVERIFY(importMarkedProducts(f.db(), PickerMode::PieceSummary, &target).isSilent());
        QCOMPARE(s.lineCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestProducts)
#include "tst_products.moc"
