// The document list's search and row states, the posted view's read-only lines, and the line
// editor's drop-downs.

#include "WagesFixture.h"
#include "core/data/Formats.h"
#include "core/wages/DocumentList.h"
#include "core/wages/LineEditor.h"

#include <QTest>

using namespace gz;
using test::Factory;

// Each test builds its own Factory and therefore its own temporary data file, so no document
// numbers or rows carry over between tests.
class TestDocumentList : public QObject {
    Q_OBJECT

    const DocumentKind& piece() { return documentKind(KindId::Piece); }

    // Three documents: 0001 一车间 on 2025-03-15, 0002 包装部, and one posted then reversed.
    QStringList three(Factory& f) {
        // Factory::document always puts the document in workshop 0001 with work date 2025-03-10
        // and bill date kToday.
        const QString a = f.document(piece(), {{"0007", 10, 1}});
        // The second document is built by hand because Factory::document cannot place a document
        // in workshop 0002. It still gets kToday as its bill date.
        DocumentSession s = DocumentSession::startNew(f.db(), piece(), test::kToday);
        s.boxes().branchId = QStringLiteral("0002");
        test::expectDone(s.typeEmployeeIntoLine(0, QStringLiteral("0008")));
        test::expectDone(s.setLineText(0, QStringLiteral("sl"), QStringLiteral("5")));
        test::expectDone(s.recalculate());
        test::expectDone(s.returnToList());
        const QString b = s.number();
        const QString c = f.document(piece(), {{"0007", 2, 3}});
        // The third document is posted and then reversed so the list has a row in the Reversed
        // state.
        DocumentSession p = DocumentSession::open(f.db(), piece(), c, test::kToday);
        test::expectDone(p.post());
        test::expectDone(DocumentSession::reverse(f.db(), piece(), c));
        // The numbers are drawn in this order, and search() relies on openAll listing them in the
        // same order.
        return {a, b, c};
    }

    // Collects the document number of every listed row, top to bottom, so whole lists can be
    // compared at once.
    QStringList numbers(const DocumentList& l) {
        QStringList out;
        for (int r = 0; r < l.rows().rowCount(); ++r)
            out << l.number(r);
        return out;
    }

private slots:
    // The date format is global and runs before every test function, so date search texts like
    // "2025-03-15" parse the same way each time.
    void init() { appDateFormat() = DateFormat(QStringLiteral("yyyy-mm-dd"), QStringLiteral("-")); }

    void search_data() {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<int>>("listed"); // indexes into the three documents
        // The selector is the label text of the list's search choice. All three documents share
        // bill date 2025-03-15, which is why an exact-date search lists all of them and the day
        // before lists none. The exact-date row also shows that surrounding spaces are trimmed.
        QTest::newRow("date empty lists all") << "日期"
                                              << "" << QList<int>{0, 1, 2};
        QTest::newRow("date exact") << "日期"
                                    << " 2025-03-15 " << QList<int>{0, 1, 2};
        QTest::newRow("date other day") << "日期"
                                        << "2025-03-14" << QList<int>{};
        // The "<1>" and "<1-part>" placeholders are replaced in search() by the second document's
        // number and its last three characters. The number search matches whole numbers only, so a
        // partial number lists nothing.
        QTest::newRow("number exact") << "单号"
                                      << "<1>" << QList<int>{1};
        QTest::newRow("number partial lists nothing") << "单号"
                                                      << "<1-part>" << QList<int>{};
        // Workshop search matches any number containing the text: "2" finds only 0002, while "0"
        // is in both 0001 and 0002.
        QTest::newRow("workshop contains") << "车间号"
                                           << "2" << QList<int>{1};
        QTest::newRow("workshop any 0") << "车间号"
                                        << "0" << QList<int>{0, 1, 2};
        // The name search finds 包装部 by part of its name, and an empty name text lists every
        // document.
        QTest::newRow("workshop name") << "车间名称"
                                       << "包装" << QList<int>{1};
        QTest::newRow("workshop name empty") << "车间名称"
                                             << "" << QList<int>{0, 1, 2};
    }
    void search() {
        QFETCH(QString, selector);
        QFETCH(QString, value);
        QFETCH(QList<int>, listed);
        Factory f;
        const QStringList docs = three(f);
        // Numbers come from the counter at run time, so the real values can only be put in once
        // the documents exist.
        if (value == QStringLiteral("<1>")) value = docs[1];
        if (value == QStringLiteral("<1-part>")) value = docs[1].right(3);
        DocumentList l(f.db(), piece());
        l.openAll();
        // Before any search, openAll must list all three documents in creation order.
        QCOMPARE(numbers(l), docs);
        // A successful search replaces the listed rows with its own result.
        QVERIFY(l.search(selector, value).isDone());
        QStringList want;
        for (int i : listed)
            want << docs[i];
        QCOMPARE(numbers(l), want);
    }

    void invalidDateKeepsTheRows() {
        Factory f;
        const QStringList docs = three(f);
        DocumentList l(f.db(), piece());
        l.openAll();
        QVERIFY(l.search(QStringLiteral("车间号"), QStringLiteral("2")).isDone());
        // Month 13 makes the date invalid. The search is refused with a message naming the text,
        // and the earlier workshop search's rows stay listed.
        const Outcome<> o = l.search(QStringLiteral("日期"), QStringLiteral("2009-13-01"));
        QVERIFY(o.isRefused());
        QCOMPARE(o.message(), QStringLiteral("2009-13-01是无效日期!"));
        QCOMPARE(numbers(l), QStringList{docs[1]});
        // a selector text of its own runs nothing, silently
        const Outcome<> other = l.search(QStringLiteral("备注"), QStringLiteral("x"));
        // An unknown selector gives a silent Outcome, neither done nor refused, and leaves the
        // rows as they were.
        QVERIFY(other.isSilent());
        QCOMPARE(numbers(l), QStringList{docs[1]});
    }

    void refreshKeepsSearchAndCurrent() {
        Factory f;
        const QStringList docs = three(f);
        DocumentList l(f.db(), piece());
        // search() fills the list on its own, without an openAll first.
        QVERIFY(l.search(QStringLiteral("车间号"), QStringLiteral("1")).isDone());
        QCOMPARE(numbers(l), (QStringList{docs[0], docs[2]}));
        // Row 1 holds docs[2], the posted-and-reversed document in workshop 0001.
        l.rows().setCurrent(1);
        f.document(piece(), {{"0008", 1, 1}}); // another document in 0001
        // refresh() reruns the stored workshop search. It picks up the new 0001 document, keeps
        // the current row on docs[2] and still excludes the 0002 document.
        l.refresh();
        QCOMPARE(l.rows().rowCount(), 3);
        QCOMPARE(l.number(l.rows().current()), docs[2]);
        QCOMPARE(l.rowOf(docs[1]), -1);
    }

    // Following one changed document must list exactly what reading the whole list again lists.
    void refreshDocumentFollowsOneChange_data() {
        // Every row changes one document and then compares the list with a fresh search. inPlace
        // says whether refreshDocument should find the document in an existing row.
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("posted stays in its row") << "车间号"
                                                 << "1"
                                                 << "post" << true;
        // Moving docs[0] to workshop 0002 takes it out of the "1" search, so no row index comes
        // back.
        QTest::newRow("moved out of the search") << "车间号"
                                                 << "1"
                                                 << "move" << false;
        // A document created after the search has no existing row, so the call reports it as not
        // in place even though the list gains it.
        QTest::newRow("new document joins at the end") << "日期"
                                                       << ""
                                                       << "new" << false;
        QTest::newRow("discarded document leaves") << "车间名称"
                                                   << ""
                                                   << "discard" << false;
        // With nothing listed, the posted document cannot be found in place. The result must still
        // equal what a fresh search for that date lists.
        QTest::newRow("empty list reads everything") << "日期"
                                                     << "2025-03-14"
                                                     << "post" << false;
    }
    void refreshDocumentFollowsOneChange() {
        QFETCH(QString, selector);
        QFETCH(QString, value);
        QFETCH(QString, change);
        QFETCH(bool, inPlace);
        Factory f;
        const QStringList docs = three(f);
        DocumentList l(f.db(), piece());
        QVERIFY(l.search(selector, value).isDone());
        // Every change except "new" acts on docs[0], the first Factory document in workshop 0001.
        QString doc = docs[0];
        if (change == QStringLiteral("new")) {
            doc = f.document(piece(), {{"0008", 1, 1}});
        } else {
            DocumentSession s = DocumentSession::open(f.db(), piece(), doc, test::kToday);
            if (change == QStringLiteral("post")) test::expectDone(s.post());
            if (change == QStringLiteral("discard")) test::expectDone(s.discard());
            if (change == QStringLiteral("move")) {
                s.boxes().branchId = QStringLiteral("0002");
                test::expectDone(s.returnToList());
            }
        }
        // refreshDocument returns the row the document keeps, or a negative number when it had to
        // add, drop or reread rows.
        const int row = l.refreshDocument(doc);
        QCOMPARE(row >= 0, inPlace);
        if (inPlace) QCOMPARE(l.number(row), doc);
        // A second list running the same search from scratch is the reference the followed list
        // must equal.
        DocumentList whole(f.db(), piece());
        QVERIFY(whole.search(selector, value).isDone());
        QCOMPARE(numbers(l), numbers(whole));
        // Row states are compared too, so a post done after the search shows as Posted without a
        // full reread.
        for (int r = 0; r < whole.rows().rowCount(); ++r)
            QCOMPARE(l.state(r), whole.state(r));
    }

    void rowStates() {
        Factory f;
        const QStringList docs = three(f);
        // A fourth document is posted and left unreversed so all three states appear in one list.
        const QString posted = f.document(piece(), {{"0008", 1, 1}});
        DocumentSession s = DocumentSession::open(f.db(), piece(), posted, test::kToday);
        // said() turns an Outcome into its text, with kDone standing for success.
        QCOMPARE(test::said(s.post()), test::kDone);
        DocumentList l(f.db(), piece());
        l.openAll();
        QCOMPARE(l.state(l.rowOf(docs[0])), DocumentList::RowState::Open);
        QCOMPARE(l.state(l.rowOf(docs[2])), DocumentList::RowState::Reversed); // posted and reversed: red
        QCOMPARE(l.state(l.rowOf(posted)), DocumentList::RowState::Posted);
        // A row index past the end reads as Open rather than failing.
        QCOMPARE(l.state(99), DocumentList::RowState::Open);
    }

    void kindsListTheirOwnTables() {
        Factory f;
        three(f);
        // The points document is the only one in its kind's table. The list for that kind must not
        // show the three piece documents.
        const QString points = f.document(documentKind(KindId::Points), {{"0007", 120, 0.5}});
        DocumentList l(f.db(), documentKind(KindId::Points));
        l.openAll();
        QCOMPARE(numbers(l), QStringList{points});
    }

    void documentLines() {
        Factory f;
        const QString no = f.document(piece(), {{"0007", 10, 1}, {"0008", 4, 2.5}});
        Dataset lines;
        openDocumentLines(lines, f.db(), piece(), no);
        QCOMPARE(lines.rowCount(), 2);
        QCOMPARE(lines.text(1, lines.columnIndex(QStringLiteral("gh"))), QStringLiteral("0008"));
        QCOMPARE(lines.real(1, lines.columnIndex(QStringLiteral("jge"))), 10.0);
    }

    void editorDropDowns() {
        Factory f;
        // The extra product has spaces around its id and name, which the drop-downs must trim.
        f.db().exec(
            QStringLiteral("INSERT INTO prowork (intno, id, name, jgj, szbj) VALUES ('0000000003', ' A0 ', "
                           "' 剪线 ', 1, 0)"));
        const ProductDropDowns d = productDropDowns(f.db());
        // The ids come sorted, and the names follow in the same order as their ids: 剪线 for A0, 毛绒熊
        // for A1, 布偶 for B2.
        QCOMPARE(d.ids, (QStringList{"A0", "A1", "B2"}));
        QCOMPARE(d.names, (QStringList{"剪线", "毛绒熊", "布偶"}));
    }
};

// QTEST_GUILESS_MAIN builds main() on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestDocumentList)
#include "tst_doclist.moc"
