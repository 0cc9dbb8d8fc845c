// The three document kinds as data: every name they carry must be a column of its table.

#include "core/data/Schema.h"
#include "core/wages/DocumentKind.h"

#include <QtTest>

using namespace gz;

// Registers the pointer type with Qt's metatype system, so that QTest::addColumn and QFETCH can
// carry a kind as a row of test data.
Q_DECLARE_METATYPE(const gz::DocumentKind*)

class TestKinds : public QObject {
    Q_OBJECT
private slots:
    void namesExist_data() {
        // There is one data row for each kind that documentKinds() returns. Each row is named by
        // the kind's code, so a failure report says which kind broke.
        QTest::addColumn<const DocumentKind*>("kind");
        for (const DocumentKind* k : documentKinds())
            QTest::newRow(k->code.toLatin1().constData()) << k;
    }
    void namesExist() {
        QFETCH(const DocumentKind*, kind);
        // The kind's header and line tables must be names that the schema knows. The line table is
        // then looked up by name, and every field check below runs against it.
        QVERIFY(isHeaderTable(kind->headerTable));
        QVERIFY(isLineTable(kind->lineTable));
        const TableDef* lines = findTable(kind->lineTable);
        const TableDef* gzb = findTable(QStringLiteral("gzb"));
        // Each payroll effect pairs a line field with a gzb column, and both ends must exist.
        // QVERIFY2 prints the missing name.
        for (const PayrollEffect& e : kind->payroll) {
            QVERIFY2(gzb->column(e.payrollField), qPrintable(e.payrollField));
            QVERIFY2(lines->column(e.lineField), qPrintable(e.lineField));
        }
        // The copied text fields and copied number fields are joined into one list. Each field
        // must be a column of the line table.
        for (const QString& f : kind->copiedTexts + kind->copiedNumbers)
            QVERIFY2(lines->column(f), qPrintable(f));
        // The entry grid, the posted view and the summary all take their fields from the line
        // table.
        for (const auto* cols : {&kind->entryColumns, &kind->postedColumns, &kind->summary.columns})
            for (const GridColumn& c : *cols)
                QVERIFY2(lines->column(c.field), qPrintable(c.field));
        // Looking a kind up by its own code must return the same object, because the pointers are
        // compared.
        QCOMPARE(documentKindByCode(kind->code), kind);
    }

    // What each kind's grids show of its figures, found by field: the titles of price and
    // quantity in the entry grid, the posted view and the summary, whether the loan column is
    // shown, and price before quantity in the posted view.
    void gridTitles_data() {
        QTest::addColumn<const DocumentKind*>("kind");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("loanShown");
        QTest::newRow("jj") << &documentKind(KindId::Piece) << "加工价"
                            << "加工量" << false;
        QTest::newRow("jf") << &documentKind(KindId::Points) << "工分价"
                            << "分数" << false;
        QTest::newRow("js") << &documentKind(KindId::Time) << "班工价"
                            << "班数" << true;
    }
    void gridTitles() {
        QFETCH(const DocumentKind*, kind);
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(bool, loanShown);
        // Returns the index of the column with that field, or -1 when the grid has no such column.
        auto find = [](const std::vector<GridColumn>& cols, const char* field) -> int {
            for (std::size_t i = 0; i < cols.size(); ++i)
                if (cols[i].field == QLatin1String(field)) return int(i);
            return -1;
        };
        // The price field "dj" and the quantity field "sl" must carry the same titles in all three
        // grids.
        for (const auto* cols : {&kind->entryColumns, &kind->postedColumns, &kind->summary.columns}) {
            QCOMPARE((*cols)[find(*cols, "dj")].title, price);
            QCOMPARE((*cols)[find(*cols, "sl")].title, quantity);
        }
        QVERIFY(find(kind->postedColumns, "dj") < find(kind->postedColumns, "sl"));
        const int loan = find(kind->entryColumns, "superscale");
        // The loan column counts as shown only when it is present and not hidden. Only the time
        // kind's row expects it to be shown.
        QCOMPARE(loan >= 0 && !kind->entryColumns[loan].hidden, loanShown);
        if (loanShown) QCOMPARE(kind->entryColumns[loan].title, QStringLiteral("借款金额"));
    }

    // An unknown code gives nullptr rather than some default kind.
    void unknownCode() { QCOMPARE(documentKindByCode(QStringLiteral("xx")), nullptr); }
};

QTEST_GUILESS_MAIN(TestKinds)
#include "tst_kinds.moc"
