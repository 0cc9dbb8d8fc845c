// What the engine spellings mean, checked through a real connection: whichever engine runs, the
// statements built from them must answer the same.

#include "common/TempHome.h"
#include "core/data/Database.h"

#include <QtTest>

using namespace gz;
using gz::test::TempHome;

namespace {

// True only when exactly one row of config meets the condition with the given parameters bound.
bool holds(Database& db, const QString& condition, const Params& params) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM config WHERE %1").arg(condition), params).toInt() ==
           1;
}

// Ids of employee in the order given by the dialect's entryOrder clause.
QStringList employeesInEntryOrder(Database& db) {
    QStringList out;
    Query q(db, QStringLiteral("SELECT id FROM employee ORDER BY %1").arg(db.dialect().entryOrder()));
    while (q.next())
        out << q.text(0);
    return out;
}

} // namespace

class TestDialect : public QObject {
    Q_OBJECT
private slots:
    void sameAndDiffers_data() {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<bool>("same");
        // A default-constructed QVariant, the empty value of these rows.
        const QVariant empty;
        // Two empty values count as the same, while one empty and one value never do.
        QTest::newRow("empty, empty") << empty << empty << true;
        QTest::newRow("empty, zero") << empty << QVariant(0) << false;
        QTest::newRow("zero, empty") << QVariant(0.0) << empty << false;
        // Empty text and a single blank are different texts.
        QTest::newRow("empty text, blank")
            << QVariant(QStringLiteral("")) << QVariant(QStringLiteral(" ")) << false;
        // 2 and 2.0 count as the same.
        QTest::newRow("integer, real") << QVariant(2) << QVariant(2.0) << true;
        QTest::newRow("reals") << QVariant(1.5) << QVariant(1.25) << false;
        QTest::newRow("texts") << QVariant(QStringLiteral("王小二")) << QVariant(QStringLiteral("王小二"))
                               << true;
        QTest::newRow("other texts") << QVariant(QStringLiteral("王小二"))
                                     << QVariant(QStringLiteral("王小三")) << false;
    }
    void sameAndDiffers() {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(bool, same);
        TempHome home;
        Database& db = home.db();
        const Dialect& d = db.dialect();
        const QString p1 = QStringLiteral(":p1"), p2 = QStringLiteral(":p2");
        // same and differs must be exact opposites for every pair, empty values included.
        QCOMPARE(holds(db, d.same(p1, p2), {a, b}), same);
        QCOMPARE(holds(db, d.differs(p1, p2), {a, b}), !same);
        // They stay one condition when joined with others.
        QCOMPARE(holds(db, QStringLiteral("1 = 0 OR %1").arg(d.same(p1, p2)), {a, b}), same);
        QCOMPARE(holds(db, QStringLiteral("NOT %1").arg(d.differs(p1, p2)), {a, b}), same);
    }

    void like_data() {
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        // ab matches AB, so like ignores letter case.
        QTest::newRow("letter case ignored") << QVariant(QStringLiteral("xABy")) << "%ab%" << true;
        QTest::newRow("Chinese inside") << QVariant(QStringLiteral("一车间")) << "%车%" << true;
        QTest::newRow("one character") << QVariant(QStringLiteral("王小二")) << "王_二" << true;
        // _ stands for exactly one character, so "abbc" does not match "a_c".
        QTest::newRow("one is not two") << QVariant(QStringLiteral("abbc")) << "a_c" << false;
        // A pattern without wildcards must match the whole text and not just its start.
        QTest::newRow("whole text") << QVariant(QStringLiteral("0012")) << "001" << false;
        // An empty value matches no pattern, not even %.
        QTest::newRow("empty matches nothing") << QVariant() << "%" << false;
    }
    void like() {
        QFETCH(QVariant, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        TempHome home;
        Database& db = home.db();
        QCOMPARE(holds(db, db.dialect().like(QStringLiteral(":p1"), QStringLiteral(":p2")), {text, pattern}),
                 matches);
    }

    void firstRows() {
        TempHome home;
        Database& db = home.db();
        for (int i = 0; i < 5; ++i)
            db.exec(QStringLiteral("INSERT INTO employee (id) VALUES (:p1)"), {QString::number(i)});
        // n = 9 asks for more than the 5 rows there are, so all 5 come back.
        for (int n : {1, 3, 9}) {
            // As a number in the statement and as a bound parameter.
            Query byParameter(db,
                              QStringLiteral("SELECT id FROM employee ORDER BY id%1")
                                  .arg(db.dialect().firstRows(QStringLiteral(":p1"))),
                              {n});
            int bound = 0;
            while (byParameter.next())
                ++bound;
            QCOMPARE(bound, std::min(n, 5));
            const QString sql =
                QStringLiteral("SELECT id FROM employee ORDER BY id%1").arg(db.dialect().firstRows(n));
            Query q(db, sql);
            int rows = 0;
            while (q.next())
                ++rows;
            QCOMPARE(rows, std::min(n, 5));
        }
    }

    // The order rows were added in, whatever their values, and unchanged by later updates.
    void entryOrder() {
        TempHome home;
        Database& db = home.db();
        // The ids go in out of their value order, so entry order and id order differ.
        for (const char* id : {"0003", "0001", "0004", "0002"})
            db.exec(QStringLiteral("INSERT INTO employee (id) VALUES (:p1)"), {QString::fromLatin1(id)});
        QCOMPARE(employeesInEntryOrder(db), (QStringList{"0003", "0001", "0004", "0002"}));
        db.exec(QStringLiteral("UPDATE employee SET name = :p1 WHERE id = '0003'"),
                {QStringLiteral("王小二")});
        db.exec(QStringLiteral("DELETE FROM employee WHERE id = '0004'"));
        db.exec(QStringLiteral("INSERT INTO employee (id) VALUES ('0000')"));
        // The updated row keeps its place, the deleted row is gone, and "0000" comes last even
        // though its id is the lowest.
        QCOMPARE(employeesInEntryOrder(db), (QStringList{"0003", "0001", "0002", "0000"}));
    }

    // The one-row tables (company) are read and written through their first row.
    void firstAddedRow() {
        TempHome home;
        Database& db = home.db();
        // A condition that picks the row of company added first.
        const QString first = db.dialect().firstAddedRow(QStringLiteral("company"));
        // Emptying company first leaves only the three known rows.
        db.exec(QStringLiteral("DELETE FROM company"));
        for (const char* name : {"乙", "甲", "丙"})
            db.exec(QStringLiteral("INSERT INTO company (name) VALUES (:p1)"), {QString::fromUtf8(name)});
        // Updating "丙" must not change which row counts as first.
        db.exec(QStringLiteral("UPDATE company SET name = '丁' WHERE name = '丙'"));
        // "乙" went in first.
        QCOMPARE(db.scalar(QStringLiteral("SELECT name FROM company WHERE %1").arg(first)).toString(),
                 QStringLiteral("乙"));
        // The same condition works in an UPDATE and touches exactly one row.
        db.exec(QStringLiteral("UPDATE company SET email = 'x' WHERE %1").arg(first));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM company WHERE email = 'x'")).toInt(), 1);
        db.exec(QStringLiteral("DELETE FROM company WHERE name = '乙'"));
        // Once "乙" is deleted, "甲" becomes the first row added.
        QCOMPARE(db.scalar(QStringLiteral("SELECT name FROM company WHERE %1").arg(first)).toString(),
                 QStringLiteral("甲"));
    }
};

QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
