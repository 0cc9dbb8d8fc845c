// Wage documents through the document session, checked in the data file afterwards.

#include "WagesFixture.h"
#include "common/Rows.h"
#include "core/data/Errors.h"
#include "core/data/Numbering.h"
#include "core/wages/LineArithmetic.h"
#include "core/wages/LineEditor.h"

#include <QtTest>

using namespace gz;
using namespace gz::test;

// Registering the pointer type lets QTest data columns carry a document kind and QFETCH read it
// back.
Q_DECLARE_METATYPE(const gz::DocumentKind*)

namespace {

// From the second write of the given kinds into `table` on, the write raises an error (a trigger,
// spelled for the engine at hand); the writes are counted in the table "writes".
void failSecondWrite(Database& db, const QString& table, const QStringList& events) {
    // The writes counter starts at 0 and each guarded write adds 1 before the check. The first
    // write therefore passes and the second one (n = 2) raises. The counter is shared by every
    // event, so an INSERT followed by an UPDATE also counts as two.
    db.execScript(QStringLiteral("CREATE TABLE writes (n integer); INSERT INTO writes VALUES (0);"));
    // On the server engine one plpgsql trigger function covers all events, joined with OR, and the
    // function returns early once the trigger exists.
    if (db.isServer()) {
        db.execScript(
            QStringLiteral("CREATE FUNCTION fail_write() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "UPDATE writes SET n = n + 1; IF (SELECT n FROM writes) >= 2 THEN RAISE "
                           "EXCEPTION 'injected'; END IF; RETURN NEW; END $$;"
                           "CREATE TRIGGER fail_write BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION "
                           "fail_write()")
                .arg(events.join(QStringLiteral(" OR ")), table));
        return;
    }
    // On the file engine each event needs its own trigger, named fail_<event>. RAISE(ABORT) stops
    // the statement once the shared counter reaches 2.
    for (const QString& e : events)
        db.execScript(
            QStringLiteral("CREATE TRIGGER fail_%1 BEFORE %1 ON %2 BEGIN UPDATE writes SET n = n + 1;"
                           " SELECT RAISE(ABORT, 'injected') WHERE (SELECT n FROM writes) >= 2; END;")
                .arg(e, table));
}
const DocumentKind& piece() {
    return documentKind(KindId::Piece);
}
const DocumentKind& points() {
    return documentKind(KindId::Points);
}
const DocumentKind& timeKind() {
    return documentKind(KindId::Time);
}
// Reads one column of the index-th line of a document, with lines ordered by their intno. SQL NULL
// comes back as "<null>", and an index past the last line as "<no line>", so both are visible in a
// QCOMPARE. The field and table are spliced into the SQL text.
QString lineField(Factory& f, const DocumentKind& k, const QString& doc, const QString& field,
                  int index = 0) {
    Query q(f.db(),
            QStringLiteral("SELECT %1 FROM %2 WHERE mainintno = :p1 ORDER BY intno").arg(field, k.lineTable),
            {doc});
    for (int i = 0; q.next(); ++i)
        if (i == index) return q.isNull(0) ? QStringLiteral("<null>") : q.value(0).toString();
    return QStringLiteral("<no line>");
}

// A document of employee 0007 with a line for each map (its sl and dj typed, its other fields
// written into the line afterwards, as the line editor would leave them), posted.
QString postedDocument(Factory& f, const DocumentKind& kind, const QList<QVariantMap>& lines) {
    // Every line is typed for employee 0007, whatever the map holds; only sl and dj go through the
    // session.
    std::vector<std::tuple<QString, double, double>> typed;
    for (const QVariantMap& l : lines)
        typed.emplace_back(QStringLiteral("0007"), l.value(QStringLiteral("sl")).toDouble(),
                           l.value(QStringLiteral("dj")).toDouble());
    // The document is recalculated and returned to the list, but not yet posted.
    const QString doc = f.document(kind, typed);
    QStringList intnos;
    {
        // The line intnos, read in ascending order, are paired by position with the maps. This
        // assumes lines get increasing intnos in the order Factory adds them.
        Query q(
            f.db(),
            QStringLiteral("SELECT intno FROM %1 WHERE mainintno = :p1 ORDER BY intno").arg(kind.lineTable),
            {doc});
        while (q.next())
            intnos << q.text(0);
    }
    // Any other key of a map is written straight into that line's column, bypassing the session. A
    // missing intno becomes an empty string and updates nothing.
    for (int i = 0; i < lines.size(); ++i)
        for (auto it = lines[i].cbegin(); it != lines[i].cend(); ++it)
            if (it.key() != QLatin1String("sl") && it.key() != QLatin1String("dj"))
                f.db().exec(
                    QStringLiteral("UPDATE %1 SET %2 = :p1 WHERE intno = :p2").arg(kind.lineTable, it.key()),
                    {it.value(), intnos.value(i)});
    // Posting goes through a freshly opened session, so it reads the lines after the direct
    // updates.
    expectDone(DocumentSession::open(f.db(), kind, doc, kToday).post());
    return doc;
}
} // namespace

// Wage documents of every kind go through DocumentSession against a fresh data file, and the
// results are read back from the tables.
class TestDocuments : public QObject {
    Q_OBJECT
private slots:
    // One data row per document kind, named by the kind's code. Several other _data functions
    // reuse it.
    void kinds_data() {
        QTest::addColumn<const DocumentKind*>("kind");
        for (const DocumentKind* k : documentKinds())
            QTest::newRow(k->code.toLatin1().constData()) << k;
    }

    // The next new document starts with the workshop of the kind's latest document that names one
    // still there.
    void newDocumentTakesTheLastWorkshop_data() { kinds_data(); }
    // The workshop typed in the first document reaches the second only because leaveWorkshopBox
    // stored it.
    void newDocumentTakesTheLastWorkshop() {
        QFETCH(const DocumentKind*, kind);
        Factory f;
        DocumentSession first = DocumentSession::startNew(f.db(), *kind, kToday);
        // Typed as "2", the box is padded to 0002 when it is left.
        first.boxes().branchId = QStringLiteral("2"); // typed as a clerk types it
        QCOMPARE(said(first.leaveWorkshopBox()), kDone);
        QCOMPARE(first.boxes().branchId, QStringLiteral("0002"));
        DocumentSession second = DocumentSession::startNew(f.db(), *kind, kToday);
        QCOMPARE(second.boxes().branchId, QStringLiteral("0002"));
        QCOMPARE(second.boxes().branchName, first.boxes().branchName);
        // Other kinds keep their own.
        for (const DocumentKind* other : documentKinds())
            if (other != kind)
                QCOMPARE(DocumentSession::startNew(f.db(), *other, kToday).boxes().branchId, QString());
    }

    void newDocument_data() { kinds_data(); }
    void newDocument() {
        QFETCH(const DocumentKind*, kind);
        Factory f;
        // startNew takes the counter's current value, padded to 10 digits, as the new number and
        // moves the counter on by one.
        const QString before = counterText(f.db(), kind->counter);
        DocumentSession s = DocumentSession::startNew(f.db(), *kind, kToday);
        QCOMPARE(s.number(), padNumber(readInteger(before), 10));
        QCOMPARE(readInteger(counterText(f.db(), kind->counter)), readInteger(before) + 1);
        // No document of the kind names a workshop yet: the box starts empty, not with a "1" that
        // names no workshop.
        QCOMPARE(s.boxes().branchId, QString());
        QCOMPARE(s.boxes().billDate, kToday);
        // The new document's work date is 2025-02-13, 30 days before kToday, while its bill date
        // is kToday itself.
        QCOMPARE(s.boxes().workDate, QDate(2025, 2, 13));
        QVERIFY(s.newInThisWindow());
        QCOMPARE(s.lineCount(), 1);
        // The blank first line carries the same work date and no employee. Only time documents
        // preset its spelltime, to 4.
        QCOMPARE(lineField(f, *kind, s.number(), QStringLiteral("etdate")), QStringLiteral("2025-02-13"));
        QCOMPARE(lineField(f, *kind, s.number(), QStringLiteral("gh")), QStringLiteral("<null>"));
        QCOMPARE(lineField(f, *kind, s.number(), QStringLiteral("spelltime")),
                 kind->id == KindId::Time ? QStringLiteral("4") : QStringLiteral("<null>"));
        const DocumentHeader h = s.header();
        QVERIFY(!h.pass);
        QCOMPARE(h.billDate, kToday);
        QCOMPARE(h.workDate, QDate(2025, 2, 13));
    }

    // Discarding gives the number back only from the session that drew it; a document reopened
    // from the list leaves the counter where it is.
    void discardGivesTheNumberBackOnlyWhenNewHere() {
        Factory f;
        const QString counter = counterText(f.db(), QStringLiteral("jjgzlist"));
        QString first;
        {
            DocumentSession s = DocumentSession::startNew(f.db(), piece(), kToday);
            first = s.number();
            QVERIFY(s.discard());
        }
        // The discard puts the counter back where it was and removes both the header and its blank
        // line.
        QCOMPARE(readInteger(counterText(f.db(), QStringLiteral("jjgzlist"))), readInteger(counter));
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzlist")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzdetail")), 0);
        // The next new document reuses it; opened from the list, its discard leaves the counter.
        const QString again = f.document(piece(), {{QStringLiteral("0007"), 1, 1}});
        // Because the counter was rolled back, the next new document gets the very same number.
        QCOMPARE(again, first);
        DocumentSession s = DocumentSession::open(f.db(), piece(), again, kToday);
        QVERIFY(!s.newInThisWindow());
        QVERIFY(s.discard());
        // The reopened document's discard leaves the counter one past its number.
        QCOMPARE(readInteger(counterText(f.db(), QStringLiteral("jjgzlist"))), readInteger(first) + 1);
    }

    // A number drawn by someone else after ours must never be handed out twice.
    void discardKeepsANumberDrawnSince() {
        // Another draw right after ours has moved the counter. A rollback here would hand the
        // other number out again, so the discard must leave the counter and the next draw must be
        // other + 1.
        Factory f;
        DocumentSession s = DocumentSession::startNew(f.db(), piece(), kToday);
        const QString other = drawDocumentNumber(f.db(), QStringLiteral("jjgzlist"));
        QVERIFY(s.discard());
        QCOMPARE(drawDocumentNumber(f.db(), QStringLiteral("jjgzlist")),
                 padNumber(readInteger(other) + 1, 10));
    }

    void discardRefusesPostedDocument() {
        Factory f;
        const QString doc = f.document(piece(), {{QStringLiteral("0007"), 10, 1}});
        DocumentSession s = DocumentSession::open(f.db(), piece(), doc, kToday);
        QVERIFY(s.post());
        // The snapshot covers every table a posting can touch, so an equal snapshot after the
        // refusal shows nothing was written.
        const QStringList before = f.snapshot();
        QCOMPARE(said(s.discard()), QStringLiteral("该单据已过帐,不能作废！"));
        QCOMPARE(f.snapshot(), before);
    }

    // Two documents of a kind posted into one employee's month, then the second reversed: what the
    // payroll row holds after each step. Fields a line sets (fixed wage, prices) keep the last
    // posted value through a reversal; fields it adds are taken back.
    void postingAndReversal_data() {
        QTest::addColumn<const DocumentKind*>("kind");
        QTest::addColumn<QList<QVariantMap>>("first");
        QTest::addColumn<QList<QVariantMap>>("second");
        QTest::addColumn<QVariantMap>("afterFirst");
        QTest::addColumn<QVariantMap>("afterSecond");
        // In the jj row, 10 × 1 + 15 × 1 give jge 25, and the second line's basegz 120 wins over
        // the first line's 100. The second document adds 4 × 2.5 = 10 for 35 and brings 0007's own
        // basegz 100. The reversal takes jge back to 25 but leaves basegz at 100.
        QTest::addColumn<QVariantMap>("afterReversal");
        // The second line of the first document carries another fixed wage: the row keeps it.
        QTest::newRow("jj") << &piece()
                            << QList<QVariantMap>{values({{"sl", 10}, {"dj", 1}}),
                                                  values({{"sl", 15}, {"dj", 1}, {"basegz", 120}})}
                            << QList<QVariantMap>{values({{"sl", 4}, {"dj", 2.5}})}
                            << values({{"jge", 25}, {"basegz", 120}, {"pointje", 0}, {"spellje", 0}})
                            << values({{"jge", 35}, {"basegz", 100}})
                            << values({{"jge", 25}, {"basegz", 100}});
        // Points: 120 × 0.5 = 60, then 80 × 0.6 = 48 gives 108 over 200 points. The reversal
        // restores 120 points and 60, but pointdj keeps the last posted 0.6.
        QTest::newRow("jf") << &points() << QList<QVariantMap>{values({{"sl", 120}, {"dj", 0.5}})}
                            << QList<QVariantMap>{values({{"sl", 80}, {"dj", 0.6}})}
                            << values({{"pointqty", 120}, {"pointdj", 0.5}, {"pointje", 60}, {"jge", 0}})
                            << values({{"pointqty", 200}, {"pointdj", 0.6}, {"pointje", 108}})
                            << values({{"pointqty", 120}, {"pointdj", 0.6}, {"pointje", 60}});
        // A base wage of 0 replaces the earlier one too. The reversal takes back what the second
        // document added; the price per shift and the base wage keep their last posted values.
        const QVariantMap jsFirst = values({{"spellqty", 26},
                                            {"spelldj", 30},
                                            {"spellje", 780},
                                            {"overje", 90},
                                            {"overtime", 6},
                                            {"lateje", 1.5},
                                            {"latetime", 3},
                                            {"loan", 200},
                                            {"jge", 0}});
        // The reversal returns every summed field to the first document's values. spelldj and
        // basegz, which a line sets rather than adds, keep the second document's 35 and 0.
        QVariantMap jsReversed = jsFirst;
        jsReversed.insert(QStringLiteral("spelldj"), 35);
        jsReversed.insert(QStringLiteral("basegz"), 0);
        // Time: 26 × 30 = 780, then 2 × 35 = 70 gives 850 over 28 shifts. Overtime, lateness and
        // their amounts add up (90 + 10, 1.5 + 0.5), and the loan sums superscale, 200 + 50 = 250.
        QTest::newRow("js") << &timeKind()
                            << QList<QVariantMap>{values({{"sl", 26},
                                                          {"dj", 30},
                                                          {"overje", 90},
                                                          {"lateje", 1.5},
                                                          {"superscale", 200},
                                                          {"overtime", 6},
                                                          {"latetime", 3},
                                                          {"basegz", 100}})}
                            << QList<QVariantMap>{values({{"sl", 2},
                                                          {"dj", 35},
                                                          {"overje", 10},
                                                          {"lateje", 0.5},
                                                          {"superscale", 50},
                                                          {"overtime", 1},
                                                          {"latetime", 1},
                                                          {"basegz", 0}})}
                            << jsFirst
                            << values({{"spellqty", 28},
                                       {"spelldj", 35},
                                       {"spellje", 850},
                                       {"overje", 100},
                                       {"overtime", 7},
                                       {"lateje", 2},
                                       {"latetime", 4},
                                       {"loan", 250},
                                       {"basegz", 0}})
                            << jsReversed;
    }
    void postingAndReversal() {
        QFETCH(const DocumentKind*, kind);
        QFETCH(QList<QVariantMap>, first);
        QFETCH(QList<QVariantMap>, second);
        QFETCH(QVariantMap, afterFirst);
        QFETCH(QVariantMap, afterSecond);
        QFETCH(QVariantMap, afterReversal);
        Factory f;
        // Compares each expected field of employee 0007's March 2025 payroll row and lists every
        // mismatch. An empty string means the whole row matched, and a failure names all wrong
        // fields at once.
        auto payrollRow = [&](const QVariantMap& expected) {
            QStringList differences;
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                if (f.gzb(it.key()) != it.value().toDouble())
                    differences << QStringLiteral("%1 %2 (not %3)")
                                       .arg(it.key())
                                       .arg(f.gzb(it.key()))
                                       .arg(it.value().toDouble());
            return differences.join(QStringLiteral(", "));
        };
        const QString a = postedDocument(f, *kind, first);
        QCOMPARE(payrollRow(afterFirst), QString());
        // Both posting steps keep exactly one payroll row for the employee and month.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM gzb")), 1);
        // The payroll row takes the employee's department, 装配部, not the document's workshop, plus
        // the lines' work date.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT branchname FROM gzb")).toString(),
                 QStringLiteral("装配部"));
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT etdate FROM gzb")).toString(),
                 QStringLiteral("2025-03-10"));
        QVERIFY(readHeader(f.db(), *kind, a)->pass);
        // The pass flag is checked on the last line, so posting marks every line and not just the
        // first.
        QCOMPARE(lineField(f, *kind, a, QStringLiteral("pass"), first.size() - 1), QStringLiteral("1"));
        // Posting copies the header's workshop number, workshop name and bill date onto the lines.
        QCOMPARE(lineField(f, *kind, a, QStringLiteral("branchid")), QStringLiteral("0001"));
        QCOMPARE(lineField(f, *kind, a, QStringLiteral("branchname")), QStringLiteral("一车间"));
        QCOMPARE(lineField(f, *kind, a, QStringLiteral("billdate")), QStringLiteral("2025-03-15"));
        // A second post of the same document is refused by message.
        QCOMPARE(said(DocumentSession::open(f.db(), *kind, a, kToday).post()),
                 QStringLiteral("该单据已过帐,不能再过帐！"));

        const QString b = postedDocument(f, *kind, second);
        QCOMPARE(payrollRow(afterSecond), QString());
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM gzb")), 1);

        // Reversal is static and works from the document number alone, without an open session.
        QCOMPARE(said(DocumentSession::reverse(f.db(), *kind, b)), kDone);
        QCOMPARE(payrollRow(afterReversal), QString());
        const auto h = readHeader(f.db(), *kind, b);
        // A reversed document stays posted and is also marked cancelled, on the header and on its
        // lines.
        QVERIFY(h->pass && h->cancel);
        QCOMPARE(lineField(f, *kind, b, QStringLiteral("cancel")), QStringLiteral("1"));
        const QStringList before = f.snapshot();
        // A second reversal is refused, and the snapshot shows it wrote nothing.
        QCOMPARE(said(DocumentSession::reverse(f.db(), *kind, b)),
                 QStringLiteral("该单据已冲数,不能再冲数！"));
        QCOMPARE(f.snapshot(), before);
    }

    void emptyPayrollFieldCountsAsZero_data() { kinds_data(); }
    void emptyPayrollFieldCountsAsZero() {
        QFETCH(const DocumentKind*, kind);
        Factory f;
        // A payroll row with NULL in every amount field already exists for the month.
        f.db().exec(QStringLiteral("INSERT INTO gzb (gh, nf, yf, jge, pointje, pointqty, spellje, spellqty) "
                                   "VALUES ('0007', '2025', '3', NULL, NULL, NULL, NULL, NULL)"));
        const QString doc = f.document(*kind, {{QStringLiteral("0007"), 4, 2.5}});
        QCOMPARE(said(DocumentSession::open(f.db(), *kind, doc, kToday).post()), kDone);
        const QString amountField = kind->id == KindId::Piece    ? QStringLiteral("jge")
                                    : kind->id == KindId::Points ? QStringLiteral("pointje")
                                                                 : QStringLiteral("spellje");
        // Posting 4 × 2.5 = 10 onto NULL gives 10, so NULL is read as 0.
        QCOMPARE(f.gzb(amountField), 10.0);
        f.db().exec(QStringLiteral("UPDATE gzb SET %1 = NULL").arg(amountField));
        QCOMPARE(said(DocumentSession::reverse(f.db(), *kind, doc)), kDone);
        // The field is set to NULL again, and reversing 10 from it gives −10 rather than NULL.
        QCOMPARE(f.gzb(amountField), -10.0);
    }

    // Each line goes to the payroll row of its own employee, year and month, and to no other.
    void postingFindsTheRowOfItsEmployeeAndMonth_data() { kinds_data(); }
    void postingFindsTheRowOfItsEmployeeAndMonth() {
        QFETCH(const DocumentKind*, kind);
        Factory f;
        const QString amount = kind->id == KindId::Piece    ? QStringLiteral("jge")
                               : kind->id == KindId::Points ? QStringLiteral("pointje")
                                                            : QStringLiteral("spellje");
        // Three rows that must stay untouched: the same employee one month earlier, the same month
        // for another employee, and the same month a year earlier.
        for (const char* row : {"'0007', '2025', '2', 5", "'0008', '2025', '3', 7", "'0007', '2024', '3', 9"})
            f.db().exec(QStringLiteral("INSERT INTO gzb (gh, nf, yf, %1) VALUES (%2)")
                            .arg(amount, QLatin1String(row)));
        auto payroll = [&] {
            QStringList rows;
            Query q(f.db(), QStringLiteral("SELECT gh, nf, yf, %1 FROM gzb ORDER BY gh, nf, yf").arg(amount));
            while (q.next())
                rows << QStringLiteral("%1/%2/%3=%4").arg(q.text(0), q.text(1), q.text(2)).arg(q.real(3));
            return rows;
        };
        const QString a = f.document(*kind, {{QStringLiteral("0007"), 4, 2.5}});
        QCOMPARE(said(DocumentSession::open(f.db(), *kind, a, kToday).post()), kDone);
        const QString b = f.document(*kind, {{QStringLiteral("0007"), 2, 3}});
        QCOMPARE(said(DocumentSession::open(f.db(), *kind, b, kToday).post()), kDone);
        // Posting 4 × 2.5 = 10 and 2 × 3 = 6 creates one new row, 0007/2025/3, holding 16.
        // Reversing the first document leaves 6, and the three other rows keep 9, 5 and 7.
        QCOMPARE(payroll(),
                 (QStringList{"0007/2024/3=9", "0007/2025/2=5", "0007/2025/3=16", "0008/2025/3=7"}));
        QCOMPARE(said(DocumentSession::reverse(f.db(), *kind, a)), kDone);
        QCOMPARE(payroll(),
                 (QStringList{"0007/2024/3=9", "0007/2025/2=5", "0007/2025/3=6", "0008/2025/3=7"}));
    }

    void postingRefusals_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("no workshop") << "noworkshop"
                                     << "没有选取车间部门,不能过帐！";
        QTest::newRow("unknown workshop") << "badworkshop"
                                          << "查无此车间号！";
        QTest::newRow("line without employee") << "emptyline"
                                               << "存在员工号为空,不能过帐！";
        QTest::newRow("unknown employee") << "ghost"
                                          << "赵六,该员工不存在,请检查后再过帐！";
    }
    // Each setup breaks one thing on a valid document. After the refusal no payroll row exists and
    // neither the header nor any line is marked posted.
    void postingRefusals() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        Factory f;
        const QString doc = f.document(piece(), {{QStringLiteral("0007"), 10, 1}});
        DocumentSession s = DocumentSession::open(f.db(), piece(), doc, kToday);
        // The stored header still names 0001, so this row shows that posting judges the box rather
        // than the saved header.
        if (setup == QLatin1String("noworkshop")) s.boxes().branchId.clear();
        if (setup == QLatin1String("badworkshop")) s.boxes().branchId = QStringLiteral("0099");
        if (setup == QLatin1String("emptyline")) QVERIFY(s.addLine());
        if (setup == QLatin1String("ghost")) {
            QVERIFY(s.addLine());
            QVERIFY(s.setLineText(s.lines().current(), QStringLiteral("gh"), QStringLiteral("0099")));
            // The typed name has spaces, and the refusal message shows it trimmed.
            QVERIFY(s.setLineText(s.lines().current(), QStringLiteral("xm"), QStringLiteral(" 赵六 ")));
        }
        QCOMPARE(said(s.post()), message);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM gzb")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzlist WHERE pass <> 0")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzdetail WHERE pass <> 0")), 0);
    }

    void postingWithoutLinesStopsSilently() {
        Factory f;
        DocumentSession s = DocumentSession::startNew(f.db(), piece(), kToday);
        s.boxes().branchId = QStringLiteral("0001");
        s.removeLine(0);
        // With no lines, posting stops without a message and the header stays unposted.
        QCOMPARE(said(s.post()), kSilent);
        QVERIFY(!s.header().pass);
    }

    // A failure part-way through a posting or a reversal leaves the data file as it was.
    void failureMidwayLeavesNothing_data() {
        QTest::addColumn<const DocumentKind*>("kind");
        QTest::addColumn<bool>("reversal");
        for (const DocumentKind* k : documentKinds()) {
            QTest::newRow((k->code + QStringLiteral(" post")).toLatin1().constData()) << k << false;
            QTest::newRow((k->code + QStringLiteral(" reverse")).toLatin1().constData()) << k << true;
        }
    }
    // Three lines mean three payroll writes. Employee 0007's first line inserts a row, and the
    // next write (0008's insert) is the one that raises.
    void failureMidwayLeavesNothing() {
        QFETCH(const DocumentKind*, kind);
        QFETCH(bool, reversal);
        Factory f;
        const QString doc = f.document(*kind, {{QStringLiteral("0007"), 10, 1},
                                               {QStringLiteral("0008"), 5, 2},
                                               {QStringLiteral("0007"), 1, 1}});
        // For the reversal case the document is posted before the triggers exist, so that posting
        // succeeds.
        if (reversal) QCOMPARE(said(DocumentSession::open(f.db(), *kind, doc, kToday).post()), kDone);
        // The second payroll write raises.
        failSecondWrite(f.db(), QStringLiteral("gzb"), {QStringLiteral("INSERT"), QStringLiteral("UPDATE")});
        DocumentSession s = DocumentSession::open(f.db(), *kind, doc, kToday);
        // Recalculating first puts post's own line updates into the snapshot, so the comparison
        // below sees only the payroll writes.
        if (!reversal) QVERIFY(s.recalculate()); // what posting does before its checks
        const QStringList before = f.snapshot();
        if (reversal)
            QVERIFY_THROWS_EXCEPTION(gz::Error, DocumentSession::reverse(f.db(), *kind, doc));
        else
            QVERIFY_THROWS_EXCEPTION(gz::Error, s.post());
        // The snapshot is unchanged, no transaction is left open, and the writes counter is back
        // at 0. The counter's own increments were therefore rolled back with everything else, in
        // one transaction.
        QCOMPARE(f.snapshot(), before);
        QVERIFY(!f.db().inTransaction());
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT n FROM writes")).toInt(), 0);
    }

    void dedicatedEmployee_data() {
        QTest::addColumn<const DocumentKind*>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expectedGh");
        QTest::addColumn<QString>("expectedName");
        // Piece documents pad a typed "7" to 0007 and keep only the last four digits of "10008".
        // Points and time documents look up "7" as typed, which is employee 王五's own number.
        QTest::newRow("piece pads 7") << &piece() << "7"
                                      << "0007"
                                      << "张三";
        QTest::newRow("piece keeps last four") << &piece() << "10008"
                                               << "0008"
                                               << "李四";
        QTest::newRow("points takes 7 as typed") << &points() << "7"
                                                 << "7"
                                                 << "王五";
        QTest::newRow("time takes 7 as typed") << &timeKind() << "7"
                                               << "7"
                                               << "王五";
    }
    void dedicatedEmployee() {
        QFETCH(const DocumentKind*, kind);
        QFETCH(QString, typed);
        QFETCH(QString, expectedGh);
        QFETCH(QString, expectedName);
        Factory f;
        DocumentSession s = DocumentSession::startNew(f.db(), *kind, kToday);
        // Adding a line first gives two lines, so the dedicated employee has to fill both.
        QVERIFY(s.addLine());
        s.boxes().employee = typed;
        QCOMPARE(said(s.leaveDedicatedEmployeeBox()), kDone);
        QCOMPARE(s.boxes().employee, expectedGh);
        QCOMPARE(s.boxes().employeeName, expectedName);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(lineField(f, *kind, s.number(), QStringLiteral("gh"), i), expectedGh);
            QCOMPARE(lineField(f, *kind, s.number(), QStringLiteral("xm"), i), expectedName);
        }
        QCOMPARE(s.header().employee, expectedGh);
        // A new line takes the dedicated employee, with the price per shift on time documents.
        Outcome<QString> added = s.addLine();
        QCOMPARE(said(added), kDone);
        QCOMPARE(lineField(f, *kind, s.number(), QStringLiteral("gh"), 2), expectedGh);
        // The new line becomes the current one, at index 2.
        QCOMPARE(s.lines().current(), 2);
    }

    void dedicatedEmployeeRefusals() {
        Factory f;
        DocumentSession s = DocumentSession::startNew(f.db(), piece(), kToday);
        s.boxes().employee = QStringLiteral("0099");
        // An unknown dedicated employee is refused by message, and an empty box passes without
        // effect.
        QCOMPARE(said(s.leaveDedicatedEmployeeBox()), QStringLiteral("查无此员工号！"));
        s.boxes().employee.clear();
        QCOMPARE(said(s.leaveDedicatedEmployeeBox()), kDone); // empty: nothing happens
        QVERIFY(s.setLineText(0, QStringLiteral("gh"), QStringLiteral("0007")));
        QVERIFY(s.addLine());
        QVERIFY(s.setLineText(1, QStringLiteral("gh"), QStringLiteral("0008")));
        s.boxes().employee = QStringLiteral("8");
        QCOMPARE(said(s.leaveDedicatedEmployeeBox()),
                 QStringLiteral("明细表中存在不员工的数据,不能设为专用员工工资数据！"));
        QVERIFY(s.boxes().employee.isEmpty() && s.boxes().employeeName.isEmpty());
        QCOMPARE(s.header().employee, QString());
        QCOMPARE(lineField(f, piece(), s.number(), QStringLiteral("gh"), 1), QStringLiteral("0008"));
        // A dedicated employee that vanished: the new line is not kept.
        s.boxes().employee = QStringLiteral("0099");
        const int lines = s.lineCount();
        // The vanished employee is refused when the line is added. The box is cleared and the line
        // count in the table stays as before.
        QCOMPARE(said(s.addLine()), QStringLiteral("查无此工号！"));
        QVERIFY(s.boxes().employee.isEmpty());
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzdetail")), lines);
    }

    void timeLineTakesEmployeePrice() {
        Factory f;
        DocumentSession s = DocumentSession::startNew(f.db(), timeKind(), kToday);
        QCOMPARE(said(s.typeEmployeeIntoLine(0, QStringLiteral("0007"))), kDone);
        // On time lines, typing an employee copies the employee's dj (35 for 0007) into the line's
        // price and basegz 100.
        QCOMPARE(lineField(f, timeKind(), s.number(), QStringLiteral("dj")), QStringLiteral("35"));
        QCOMPARE(lineField(f, timeKind(), s.number(), QStringLiteral("basegz")), QStringLiteral("100"));
        QCOMPARE(said(s.typeEmployeeIntoLine(0, QStringLiteral("0099"))), QStringLiteral("查无此工号！"));
        DocumentSession p = DocumentSession::startNew(f.db(), piece(), kToday);
        QCOMPARE(said(p.typeEmployeeIntoLine(0, QStringLiteral("0007"))), kDone);
        // A piece line leaves the price empty.
        QCOMPARE(lineField(f, piece(), p.number(), QStringLiteral("dj")), QStringLiteral("<null>"));
    }

    void quickEntry_data() { kinds_data(); }
    void quickEntry() {
        QFETCH(const DocumentKind*, kind);
        Factory f;
        DocumentSession s = DocumentSession::startNew(f.db(), *kind, kToday);
        // Lookup works by product number or by name. An unknown text is refused and adds nothing.
        QCOMPARE(said(s.quickEntry(QStringLiteral("X9"))), QStringLiteral("查无此货号或品名！"));
        QCOMPARE(said(s.quickEntry(QStringLiteral("布偶"))), kDone); // by name
        QCOMPARE(said(s.quickEntry(QStringLiteral("A1"))), kDone);   // by number
        QCOMPARE(s.lineCount(), 3);
        QCOMPARE(lineField(f, *kind, s.number(), QStringLiteral("id"), 0), QStringLiteral("B2"));
        QCOMPARE(lineField(f, *kind, s.number(), QStringLiteral("prowork"), 1), QStringLiteral("毛绒熊"));
        // Only kinds with priceFromProduct take the product's price into the line.
        QCOMPARE(lineField(f, *kind, s.number(), QStringLiteral("dj"), 1),
                 kind->priceFromProduct ? QStringLiteral("2.5") : QStringLiteral("<null>"));
        QCOMPARE(lineField(f, *kind, s.number(), QStringLiteral("id"), 2), QStringLiteral("<null>"));
        s.removeLine(2);
        s.removeLine(1);
        s.removeLine(0);
        // With every line removed, quick entry refuses instead of creating a line.
        QCOMPARE(said(s.quickEntry(QStringLiteral("A1"))), QStringLiteral("明细表为空,请先新增行！"));
    }

    void importMarkedProducts() {
        Factory f;
        DocumentSession s = DocumentSession::startNew(f.db(), piece(), kToday);
        // Products are fetched with findProduct, as the marked rows of the product list would
        // supply them.
        std::vector<ProductInfo> marked(2);
        marked[0] = *findProduct(f.db(), QStringLiteral("A1"));
        marked[1] = *findProduct(f.db(), QStringLiteral("B2"));
        QCOMPARE(said(s.importProducts(marked)), kDone);
        QCOMPARE(s.lineCount(), 3);
        QCOMPARE(lineField(f, piece(), s.number(), QStringLiteral("dj"), 1), QStringLiteral("0.8"));
        QCOMPARE(lineField(f, piece(), s.number(), QStringLiteral("etdate"), 2), QStringLiteral("<null>"));
        std::vector<ProductInfo> many(201, marked[0]);
        // An import of 201 products is refused as a whole, and the line count stays at 3.
        QCOMPARE(said(s.importProducts(many)), QStringLiteral("选择导出记录太多,不能导出!"));
        QCOMPARE(s.lineCount(), 3);
    }

    void recalculateFollowsTheBoxes() {
        Factory f;
        const QString doc =
            f.document(piece(), {{QStringLiteral("0007"), 12.5, 0.8}, {QStringLiteral("0008"), 2, 3}});
        DocumentSession s = DocumentSession::open(f.db(), piece(), doc, kToday);
        QCOMPARE(s.boxes().workDate, QDate(2025, 3, 10));
        // The amount is 12.5 × 0.8 = 10.
        QCOMPARE(lineField(f, piece(), doc, QStringLiteral("jge")), QStringLiteral("10"));
        // An amount the line editor left is replaced by quantity × price.
        f.db().exec(QStringLiteral("UPDATE jjgzdetail SET jge = 99"));
        s.boxes().workDate = QDate(2025, 4, 2);
        s.boxes().billDate = QDate(2025, 4, 3);
        s.boxes().remark = QStringLiteral("四月");
        // recalculate rereads the boxes, rewrites every line's amount, year, month and dates, and
        // saves the header.
        QCOMPARE(said(s.recalculate()), kDone);
        // The stale 99 is replaced by 12.5 × 0.8 = 10 again.
        QCOMPARE(lineField(f, piece(), doc, QStringLiteral("jge")), QStringLiteral("10"));
        QCOMPARE(lineField(f, piece(), doc, QStringLiteral("nf"), 1), QStringLiteral("2025"));
        // The month comes from the new work date, April, and is stored without a leading zero.
        QCOMPARE(lineField(f, piece(), doc, QStringLiteral("yf"), 1), QStringLiteral("4"));
        QCOMPARE(lineField(f, piece(), doc, QStringLiteral("etdate"), 1), QStringLiteral("2025-04-02"));
        QCOMPARE(lineField(f, piece(), doc, QStringLiteral("billdate"), 1), QStringLiteral("2025-04-03"));
        DocumentHeader h = s.header();
        // The header totals are 12.5 + 2 = 14.5 for quantity and 10 + 6 = 16 for amount.
        QCOMPARE(h.quantity, 14.5);
        QCOMPARE(h.amount, 16.0);
        QCOMPARE(h.remark, QStringLiteral("四月"));
        // Reopened, the document keeps the changed work date.
        QCOMPARE(DocumentSession::open(f.db(), piece(), doc, kToday).boxes().workDate, QDate(2025, 4, 2));
        // Points documents keep no quantity total.
        const QString pd = f.document(points(), {{QStringLiteral("0007"), 120, 0.5}});
        QCOMPARE(readHeader(f.db(), points(), pd)->quantity, 0.0);
        // A points document totals 120 × 0.5 = 60 as its amount, but its quantity total stays 0.
        QCOMPARE(readHeader(f.db(), points(), pd)->amount, 60.0);
    }

    void workshopBox() {
        Factory f;
        DocumentSession s = DocumentSession::startNew(f.db(), piece(), kToday);
        s.boxes().branchId = QStringLiteral("0099");
        QCOMPARE(said(s.leaveWorkshopBox()), QStringLiteral("查无此车间号！"));
        // The refusal from leaving the box also blocks line editing, with its own message.
        QCOMPARE(said(s.canEditLine()), QStringLiteral("查无此车间号,请先输入或选择车间号！"));
        s.boxes().branchId = QStringLiteral("0002");
        QCOMPARE(said(s.leaveWorkshopBox()), kDone);
        QCOMPARE(s.boxes().branchName, QStringLiteral("包装部"));
        QCOMPARE(s.header().branchName, QStringLiteral("包装部"));
        // Typed as a clerk types it: "1" is 0001, as the employee boxes pad; an empty box passes.
        s.boxes().branchId = QStringLiteral("1");
        // "1" is padded to 0001. An empty box then passes and leaves the header on 0001.
        QCOMPARE(said(s.leaveWorkshopBox()), kDone);
        QCOMPARE(s.boxes().branchId, QStringLiteral("0001"));
        s.boxes().branchId = QString();
        QCOMPARE(said(s.leaveWorkshopBox()), kDone);
        QCOMPARE(s.header().branchId, QStringLiteral("0001"));
        s.boxes().branchId = QStringLiteral("0002");
        QCOMPARE(said(s.leaveWorkshopBox()), kDone);
        // A workshop whose number does not fit the lines' column is refused before anything is written.
        f.db().exec(QStringLiteral(
            "INSERT INTO branch (intno, id, name) VALUES ('0000000003', '123456', '长号车间')"));
        // This workshop exists, but its six-digit number is too wide for the lines' column. It is
        // refused, and the header keeps 0002.
        s.boxes().branchId = QStringLiteral("123456");
        QCOMPARE(said(s.leaveWorkshopBox()),
                 QStringLiteral("该车间的编号超过4位或名称超过20个字,不能用于工资单！"));
        QCOMPARE(s.header().branchId, QStringLiteral("0002"));
    }

    void copyFromUnposted_data() { kinds_data(); }
    void copyFromUnposted() {
        QFETCH(const DocumentKind*, kind);
        Factory f;
        const QString doc = f.document(
            *kind,
            {{QStringLiteral("0007"), 1, 2}, {QStringLiteral("0008"), 3, 4}, {QStringLiteral("0007"), 5, 6}});
        // These columns are written directly, so the copy can be checked for what it carries over
        // on each kind.
        f.db().exec(
            QStringLiteral(
                "UPDATE %1 SET spelltime = 8, latetime = 2, lateje = 1, remark = 'r' WHERE mainintno = :p1")
                .arg(kind->lineTable),
            {doc});
        // The session is opened with 2025-05-20 as today, and that date becomes the copy's bill
        // date.
        DocumentSession s = DocumentSession::open(f.db(), *kind, doc, QDate(2025, 5, 20));
        // The remark is only typed into the box, not saved, yet the copy's header takes it.
        s.boxes().remark = QStringLiteral("原单");
        const QStringList sourceBefore = [&] {
            QStringList out;
            for (const QString& line : f.snapshot())
                if (line.contains(doc)) out << line;
            return out;
        }();
        // The copy draws a new number, and the session moves on to the copy.
        Outcome<QString> copy = s.copy();
        QCOMPARE(said(copy), kDone);
        QVERIFY(copy.value() != doc);
        QCOMPARE(s.number(), copy.value());
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM %1 WHERE mainintno = :p1").arg(kind->lineTable),
                         {copy.value()}),
                 3);
        // Six distinct line intnos over both documents means the copied lines get new line
        // numbers.
        QCOMPARE(f.count(QStringLiteral("SELECT count(DISTINCT intno) FROM %1").arg(kind->lineTable)), 6);
        const DocumentHeader h = s.header();
        QCOMPARE(h.billDate, QDate(2025, 5, 20));
        QCOMPARE(h.remark, QStringLiteral("原单"));
        QCOMPARE(h.branchId, QStringLiteral("0001"));
        QVERIFY(!h.pass);
        QCOMPARE(lineField(f, *kind, copy.value(), QStringLiteral("xm"), 1), QStringLiteral("李四"));
        QCOMPARE(lineField(f, *kind, copy.value(), QStringLiteral("jge"), 2), QStringLiteral("30"));
        QCOMPARE(lineField(f, *kind, copy.value(), QStringLiteral("yf"), 2),
                 QStringLiteral("3")); // the box's work date
        // spelltime and lateje are carried over only on time documents; other kinds keep NULL.
        QCOMPARE(lineField(f, *kind, copy.value(), QStringLiteral("spelltime")),
                 kind->id == KindId::Time ? QStringLiteral("8") : QStringLiteral("<null>"));
        QCOMPARE(lineField(f, *kind, copy.value(), QStringLiteral("lateje")),
                 kind->id == KindId::Time ? QStringLiteral("1") : QStringLiteral("<null>"));
        // The source document's rows must be unchanged. Counter rows are left out because drawing
        // the copy's number changes them.
        QStringList sourceAfter;
        for (const QString& line : f.snapshot())
            if (line.contains(doc) && !line.startsWith(QStringLiteral("nextno"))) sourceAfter << line;
        QStringList sourceBeforeNoCounter;
        for (const QString& line : sourceBefore)
            if (!line.startsWith(QStringLiteral("nextno"))) sourceBeforeNoCounter << line;
        QCOMPARE(sourceAfter, sourceBeforeNoCounter);
    }

    void copyFromPostedAndReversed() {
        Factory f;
        const QString doc =
            f.document(piece(), {{QStringLiteral("0007"), 10, 1}, {QStringLiteral("0008"), 15, 1}});
        DocumentSession s = DocumentSession::open(f.db(), piece(), doc, kToday);
        s.boxes().remark = QStringLiteral("备注");
        QCOMPARE(said(s.post()), kDone);
        QCOMPARE(said(DocumentSession::reverse(f.db(), piece(), doc)), kDone);
        const double jge = f.gzb(QStringLiteral("jge"));
        // copyPosted copies straight from the data file, without a session, and accepts a posted
        // and reversed source.
        Outcome<QString> copy = DocumentSession::copyPosted(f.db(), piece(), doc, QDate(2025, 6, 1));
        QCOMPARE(said(copy), kDone);
        auto h = readHeader(f.db(), piece(), copy.value());
        // The copy is neither posted nor cancelled, and its remark and work date are empty.
        QVERIFY(!h->pass && !h->cancel);
        QCOMPARE(h->remark, QString());
        QVERIFY(!h->workDate.isValid());
        QCOMPARE(h->billDate, QDate(2025, 6, 1));
        // The copied lines get 2025-05-02, 30 days before the given 2025-06-01, as their work
        // date. Their year and month stay empty and their quantities are kept.
        QCOMPARE(lineField(f, piece(), copy.value(), QStringLiteral("etdate"), 1),
                 QStringLiteral("2025-05-02"));
        QCOMPARE(lineField(f, piece(), copy.value(), QStringLiteral("nf"), 1), QStringLiteral("<null>"));
        QCOMPARE(lineField(f, piece(), copy.value(), QStringLiteral("sl"), 1), QStringLiteral("15"));
        QCOMPARE(lineField(f, piece(), copy.value(), QStringLiteral("pass"), 1), QStringLiteral("0"));
        QVERIFY(readHeader(f.db(), piece(), doc)->cancel);
        // The source stays cancelled and the payroll row keeps its value after the reversal.
        QCOMPARE(f.gzb(QStringLiteral("jge")), jge);
        // Opened in the entry window, the copy shows today as its work date.
        QCOMPARE(DocumentSession::open(f.db(), piece(), copy.value(), QDate(2025, 6, 1)).boxes().workDate,
                 QDate(2025, 6, 1));
    }

    // A copy that fails part-way leaves no half document and no number used up.
    void copyFailingMidwayLeavesNothing() {
        Factory f;
        const QString doc = f.document(
            piece(),
            {{QStringLiteral("0007"), 1, 1}, {QStringLiteral("0008"), 2, 2}, {QStringLiteral("0007"), 3, 3}});
        // The trigger lets the first copied line's insert through and fails the second.
        failSecondWrite(f.db(), QStringLiteral("jjgzdetail"), {QStringLiteral("INSERT")});
        const QStringList before = f.snapshot();
        QVERIFY_THROWS_EXCEPTION(gz::Error, DocumentSession::copyPosted(f.db(), piece(), doc, kToday));
        // The snapshot also covers the counter, so an equal snapshot means the copy's number was
        // not used up.
        QCOMPARE(f.snapshot(), before);
        DocumentSession s = DocumentSession::open(f.db(), piece(), doc, kToday);
        QVERIFY_THROWS_EXCEPTION(gz::Error, s.copy());
        QCOMPARE(f.snapshot(), before);
    }

    void returnToList() {
        Factory f;
        QString emptyNo;
        {
            DocumentSession s = DocumentSession::startNew(f.db(), piece(), kToday);
            emptyNo = s.number();
            // A new document left with no lines is not kept when returned to the list.
            s.removeLine(0);
            QCOMPARE(said(s.returnToList()), kDone);
        }
        QVERIFY(!readHeader(f.db(), piece(), emptyNo));
        // Its number is not given back.
        QVERIFY(readInteger(counterText(f.db(), QStringLiteral("jjgzlist"))) > readInteger(emptyNo));
        DocumentSession s = DocumentSession::startNew(f.db(), piece(), kToday);
        s.boxes().branchId = QStringLiteral("0002");
        s.boxes().branchName = QStringLiteral("包装部");
        s.boxes().remark = QStringLiteral("退回");
        // A line row with an empty intno is added behind the session's back.
        f.db().exec(QStringLiteral("INSERT INTO jjgzdetail (intno, mainintno) VALUES ('', :p1)"),
                    {s.number()});
        // Returning saves the header from the boxes and removes the line row with the empty intno.
        QCOMPARE(said(s.returnToList()), kDone);
        auto h = readHeader(f.db(), piece(), s.number());
        QVERIFY(h);
        QCOMPARE(h->branchId, QStringLiteral("0002"));
        QCOMPARE(h->remark, QStringLiteral("退回"));
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM jjgzdetail WHERE intno = ''")), 0);
    }

    void gridTextConversion() {
        Factory f;
        DocumentSession s = DocumentSession::startNew(f.db(), piece(), kToday);
        QVERIFY(s.setLineText(0, QStringLiteral("sl"), QStringLiteral("12")));
        QVERIFY(s.setLineText(0, QStringLiteral("sl"), QString()));
        // Clearing a number cell stores 0, not NULL.
        QCOMPARE(lineField(f, piece(), s.number(), QStringLiteral("sl")), QStringLiteral("0"));
        QVERIFY(s.setLineText(0, QStringLiteral("sl"), QStringLiteral("7")));
        // Text that is not a number is refused with the column's message, and the cell keeps its
        // last good value, 7.
        QCOMPARE(said(s.setLineText(0, QStringLiteral("sl"), QStringLiteral("1.2.3"))),
                 QStringLiteral("加工量不是有效的数字！"));
        QCOMPARE(lineField(f, piece(), s.number(), QStringLiteral("sl")), QStringLiteral("7"));
    }

    void lineEditorSave() {
        Factory f;
        DocumentSession s = DocumentSession::startNew(f.db(), piece(), kToday);
        LineEditorBoxes b = loadLineEditor(s.lines(), 0);
        // A blank line loads its price as "0.00".
        QCOMPARE(b.dj, QStringLiteral("0.00"));
        b.gh = QStringLiteral("0007");
        b.xm = QStringLiteral("别人");
        // A known number with a different name is refused, and so is a number with an empty name.
        QCOMPARE(said(saveLineEditor(f.db(), piece(), s.lines(), 0, b, QStringLiteral("一车间"))),
                 QStringLiteral("请输入员工号与姓名不符！"));
        b.xm.clear();
        QCOMPARE(said(saveLineEditor(f.db(), piece(), s.lines(), 0, b, QStringLiteral("一车间"))),
                 QStringLiteral("请输入员工姓名！"));
        // A new number creates the employee (department: the workshop) even if the item then fails.
        b.gh = QStringLiteral("0050");
        b.xm = QStringLiteral("新人");
        b.id = QStringLiteral("A1");
        b.prowork = QStringLiteral("别的");
        // The unknown number 0050 creates the employee, with the workshop name passed in as
        // department. This happens before the product mismatch refuses the save, so the line
        // itself keeps no employee.
        QCOMPARE(said(saveLineEditor(f.db(), piece(), s.lines(), 0, b, QStringLiteral("一车间"))),
                 QStringLiteral("请输入货号与品名不符！"));
        auto e = findEmployee(f.db(), QStringLiteral("0050"));
        QVERIFY(e);
        QCOMPARE(e->department, QStringLiteral("一车间"));
        QCOMPARE(lineField(f, piece(), s.number(), QStringLiteral("gh")), QStringLiteral("<null>"));
        // A new item is created without a price; the amount takes the rates' deductions.
        b.id = QStringLiteral("N9");
        b.prowork = QStringLiteral("新货");
        b.dj = QStringLiteral("2");
        b.sl = QStringLiteral("100");
        b.proinf = QStringLiteral("12");
        b.workDate = QStringLiteral("2025-03-01");
        // N9 is unknown, so it is created with a NULL jgj, and findProduct reads that price as 0.
        QCOMPARE(said(saveLineEditor(f.db(), piece(), s.lines(), 0, b, QStringLiteral("一车间"))), kDone);
        auto p = findProduct(f.db(), QStringLiteral("N9"));
        QVERIFY(p);
        QCOMPARE(p->price, 0.0);
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT jgj FROM prowork WHERE id = 'N9'")).isNull(), true);
        // The amount is 2 × 100 = 200 less 20 for production rate 12, which gives 180.
        QCOMPARE(lineField(f, piece(), s.number(), QStringLiteral("jge")), QStringLiteral("180"));
        QCOMPARE(lineField(f, piece(), s.number(), QStringLiteral("etdate")), QStringLiteral("2025-03-01"));
        QCOMPARE(lineField(f, piece(), s.number(), QStringLiteral("proinf")), QStringLiteral("12"));
        // A bad date stores nothing.
        b.workDate = QStringLiteral("2025-13-45");
        b.sl = QStringLiteral("1");
        // An invalid date throws, and the line keeps its earlier quantity of 100.
        QVERIFY_THROWS_EXCEPTION(gz::Error,
                                 saveLineEditor(f.db(), piece(), s.lines(), 0, b, QStringLiteral("一车间")));
        QCOMPARE(lineField(f, piece(), s.number(), QStringLiteral("sl")), QStringLiteral("100"));
    }

    void lineEditorLookups() {
        Factory f;
        LineEditorBoxes b;
        b.gh = QStringLiteral("8");
        // Leaving the employee box pads "8" to 0008 and fills the name. On time lines it also
        // fills the base wage and the price per shift, both with two decimals.
        QCOMPARE(said(leaveEmployeeNumber(f.db(), timeKind(), b)), kDone);
        QCOMPARE(b.gh, QStringLiteral("0008"));
        QCOMPARE(b.xm, QStringLiteral("李四"));
        QCOMPARE(b.basegz, QStringLiteral("50.00"));
        QCOMPARE(b.dj, QStringLiteral("30.00")); // time lines: the employee's price per shift
        b.gh = QStringLiteral("12");
        // The number is padded even when no employee is found.
        QCOMPARE(said(leaveEmployeeNumber(f.db(), piece(), b)), QStringLiteral("查无此员工号！"));
        QCOMPARE(b.gh, QStringLiteral("0012"));
        b.xm = QStringLiteral("张三");
        b.dj.clear();
        // Looking up by name fills the number. On piece lines the price box stays empty.
        QCOMPARE(said(leaveEmployeeName(f.db(), piece(), b)), kDone);
        QCOMPARE(b.gh, QStringLiteral("0007"));
        QVERIFY(b.dj.isEmpty());
        b.xm = QStringLiteral("无名");
        QCOMPARE(said(leaveEmployeeName(f.db(), piece(), b)), QStringLiteral("查无此员工姓名！"));
        b.id = QStringLiteral("B2");
        QCOMPARE(said(leaveProductNumber(f.db(), piece(), b)), kDone);
        QCOMPARE(b.prowork, QStringLiteral("布偶"));
        // The product number fills the name and the price, shown with three decimals.
        QCOMPARE(b.dj, QStringLiteral("0.800"));
        b.dj = QStringLiteral("5");
        b.prowork = QStringLiteral("毛绒熊");
        QCOMPARE(said(leaveProductName(f.db(), points(), b)), kDone);
        QCOMPARE(b.id, QStringLiteral("A1"));
        // On points lines the name lookup fills the number but leaves the typed value per point.
        QCOMPARE(b.dj, QStringLiteral("5")); // the value per point stays as typed
        b.id = QStringLiteral("Z");
        QCOMPARE(said(leaveProductNumber(f.db(), piece(), b)), QStringLiteral("查无此货号！"));
        b.prowork = QStringLiteral("Z");
        QCOMPARE(said(leaveProductName(f.db(), piece(), b)), QStringLiteral("查无此品名！"));
    }

    void overtimeAndLatenessBoxes() {
        LineEditorBoxes b;
        b.dj = QStringLiteral("30");
        b.overtime = QStringLiteral("6");
        b.spelltime = QStringLiteral("4");
        // 30 × 6 × 2.0 / 4 = 90, shown as "90.00".
        QCOMPARE(said(leaveOvertime(b, 2.0)), kDone);
        QCOMPARE(b.overje, QStringLiteral("90.00"));
        b.spelltime = QStringLiteral("0");
        b.overje = QStringLiteral("12.00");
        // A shift length of 0 is refused, and the earlier overtime amount 12.00 stays.
        QVERIFY(!leaveOvertime(b, 2.0));
        QCOMPARE(b.overje, QStringLiteral("12.00"));
        b.spelltime = QString();
        QVERIFY(!leaveOvertime(b, 2.0)); // empty becomes 0, refused as well
        QCOMPARE(b.spelltime, QStringLiteral("0"));
        b.spelltime = QStringLiteral("x");
        // Non-numeric shift text throws, and the overtime amount stays unchanged.
        QVERIFY_THROWS_EXCEPTION(gz::Error, leaveOvertime(b, 2.0));
        QCOMPARE(b.overje, QStringLiteral("12.00"));
        b.latetime = QStringLiteral("3");
        // Three late units at the default rate give 1.50.
        leaveLateTime(b, kDefaultLateRate);
        QCOMPARE(b.lateje, QStringLiteral("1.50"));
        // Clearing for a new time line resets the amounts and quantity to "0" and empties the
        // employee.
        clearForNewLine(timeKind(), b);
        QCOMPARE(b.overje, QStringLiteral("0"));
        QCOMPARE(b.sl, QStringLiteral("0"));
        QVERIFY(b.gh.isEmpty());
    }

    void editorAddIgnoresDedicatedEmployee() {
        Factory f;
        DocumentSession s = DocumentSession::startNew(f.db(), timeKind(), kToday);
        s.boxes().employee = QStringLiteral("0007");
        // addBlankLine ignores the dedicated employee box. The line it adds has no employee but
        // still gets spelltime 4 and the default work date.
        const QString no = s.addBlankLine();
        QCOMPARE(s.lines().current(), 1);
        Query q(
            f.db(),
            QStringLiteral("SELECT coalesce(gh, ''), spelltime, etdate FROM jsgzdetail WHERE intno = :p1"),
            {no});
        QVERIFY(q.next());
        QCOMPARE(q.text(0), QString());
        QCOMPARE(q.real(1), 4.0);
        QCOMPARE(q.text(2), QStringLiteral("2025-02-13"));
    }

    void reversalRefusals() {
        Factory f;
        const QString doc = f.document(piece(), {{QStringLiteral("0007"), 10, 1}});
        // An unposted document cannot be reversed, and the refusal uses notPostedMessage.
        QCOMPARE(said(DocumentSession::reverse(f.db(), piece(), doc)), DocumentSession::notPostedMessage());
        QCOMPARE(said(DocumentSession::open(f.db(), piece(), doc, kToday).post()), kDone);
        f.db().exec(QStringLiteral("DELETE FROM branch WHERE id = '0001'"));
        const QStringList before = f.snapshot();
        // Once its workshop is deleted, a posted document cannot be reversed, and the refusal
        // writes nothing.
        QCOMPARE(said(DocumentSession::reverse(f.db(), piece(), doc)),
                 QStringLiteral("查无此车间号,不能冲数！"));
        QCOMPARE(f.snapshot(), before);
        // A payroll row deleted meanwhile: the lines are still marked, nothing is created.
        f.db().exec(
            QStringLiteral("INSERT INTO branch (intno, id, name) VALUES ('0000000009', '0001', '一车间')"));
        f.db().exec(QStringLiteral("DELETE FROM gzb"));
        QCOMPARE(said(DocumentSession::reverse(f.db(), piece(), doc)), kDone);
        // The reversal still succeeds and marks the lines cancelled, but it creates no payroll
        // row.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM gzb")), 0);
        QCOMPARE(lineField(f, piece(), doc, QStringLiteral("cancel")), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestDocuments)
#include "tst_documents.moc"
