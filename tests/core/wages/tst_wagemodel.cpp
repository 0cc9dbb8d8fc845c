// The wages against a model: clerks (two on the embedded file, four on the server, each on its own
// connection and thread, interleaving as they go) enter random piece-rate and points documents
// for shared employees and months, post most of them and reverse some. The test keeps, beside the
// data, what each posted and unreversed line must have paid; afterwards every payroll row holds
// exactly that, no number stands twice, and the data's invariants hold.

#include "core/data/Numbering.h"
#include "core/maintenance/Invariants.h"
#include "core/wages/WagesFixture.h"

#include <QRandomGenerator>
#include <QtTest>
#include <map>
#include <mutex>
#include <thread>

using namespace gz;
using namespace gz::test;

namespace {

// "0007" and "7" are different strings, so the model and the payroll queries treat them as
// separate employees.
const QStringList kStaff{QStringLiteral("0007"), QStringLiteral("0008"), QStringLiteral("7")};

// One line as the model keeps it: the employee, the payroll month taken from the work date, and
// quantity × price.
struct ModelLine {
    QString gh;
    int month;
    double amount; // cents, as quantity (whole) times price (cents) gives them
};

// Only documents that are posted and not reversed count toward the expected payroll.
struct ModelDocument {
    const DocumentKind* kind;
    QString no;
    std::vector<ModelLine> lines;
    bool posted = false;
    bool reversed = false;
};

// One clerk's random work on its own connection; returns its documents as the model sees them.
std::vector<ModelDocument> clerk(Database& db, quint32 seed, int steps, QStringList* failures) {
    // A seeded generator, so each seed replays the same sequence of choices.
    QRandomGenerator rng(seed);
    std::vector<ModelDocument> docs;
    const DocumentKind* kinds[] = {&documentKind(KindId::Piece), &documentKind(KindId::Points)};
    for (int step = 0; step < steps; ++step) {
        std::vector<std::size_t> posted;
        for (std::size_t i = 0; i < docs.size(); ++i)
            if (docs[i].posted && !docs[i].reversed) posted.push_back(i);
        // Once something is posted, a step has a one-in-four chance of reversing a random posted
        // document instead of entering a new one.
        if (!posted.empty() && rng.bounded(4) == 0) {
            ModelDocument& d = docs[posted[rng.bounded(int(posted.size()))]];
            // The flag is set only when the reversal succeeds, so a failed reversal still counts
            // as posted in the model.
            if (Outcome<> r = DocumentSession::reverse(db, *d.kind, d.no); r)
                d.reversed = true;
            else
                *failures << QStringLiteral("reverse %1: %2").arg(d.no, r.message());
            continue;
        }
        ModelDocument d;
        d.kind = kinds[rng.bounded(2)];
        const int month = 1 + rng.bounded(3);
        DocumentSession s = DocumentSession::startNew(db, *d.kind, kToday);
        d.no = s.number();
        s.boxes().branchId = QStringLiteral("0001");
        // Months 1 to 3 and days 1 to 28 give a valid date in each of those months.
        s.boxes().workDate = QDate(2025, month, 1 + rng.bounded(28));
        const int lines = 1 + rng.bounded(5);
        for (int l = 0; l < lines; ++l) {
            // A new session already has one line, so lines are added only from the second one on.
            if (l > 0 && !s.addLine()) *failures << QStringLiteral("addLine %1").arg(d.no);
            const int row = s.lines().current();
            const QString gh = kStaff[rng.bounded(kStaff.size())];
            const int qty = 1 + rng.bounded(20);
            // Prices of 0.05 to 5.04 typed with two decimals, so the text carries exactly cents /
            // 100, as the model assumes.
            const int cents = 5 + rng.bounded(500);
            if (!s.typeEmployeeIntoLine(row, gh) ||
                !s.setLineText(row, QStringLiteral("sl"), QString::number(qty)) ||
                !s.setLineText(row, QStringLiteral("dj"), QString::number(cents / 100.0, 'f', 2)))
                *failures << QStringLiteral("line %1").arg(d.no);
            d.lines.push_back({gh, month, qty * cents / 100.0});
        }
        // The document is saved by returning to the list, then four times in five it is reopened
        // in a fresh session and posted.
        if (!s.recalculate() || !s.returnToList()) *failures << QStringLiteral("recalc %1").arg(d.no);
        if (rng.bounded(5) != 0) {
            DocumentSession again = DocumentSession::open(db, *d.kind, d.no, kToday);
            if (Outcome<> r = again.post(); r)
                d.posted = true;
            else
                *failures << QStringLiteral("post %1: %2").arg(d.no, r.message());
        }
        // Documents that were never posted are kept too; the posted flag keeps them out of the
        // expected sums.
        docs.push_back(std::move(d));
    }
    return docs;
}

} // namespace

class TestWageModel : public QObject {
    Q_OBJECT
private slots:
    void randomScenarios_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {11u, 29u, 4242u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }

    void randomScenarios() {
        QFETCH(quint32, seed);
        Factory f;
        const int clerks = f.db().isServer() ? 4 : 2;
        constexpr int kSteps = 10;
        std::vector<std::unique_ptr<Database>> connections;
        for (int c = 0; c < clerks; ++c)
            connections.push_back(f.home.openAnother());
        // Both vectors are sized before any thread starts, and each thread writes only its own
        // slot, so the threads share no element.
        std::vector<std::vector<ModelDocument>> work(clerks);
        std::vector<QStringList> failures(clerks);
        std::vector<std::thread> threads;
        for (int c = 0; c < clerks; ++c)
            threads.emplace_back([&, c] {
                try {
                    // Seeds of the form seed × 100 + c give each clerk its own sequence within a
                    // run.
                    work[c] = clerk(*connections[c], seed * 100 + quint32(c), kSteps, &failures[c]);
                } catch (const Error& e) {
                    failures[c] << e.message();
                }
            });
        for (std::thread& t : threads)
            t.join();
        for (const QStringList& fl : failures)
            QVERIFY2(fl.isEmpty(), qPrintable(fl.join(u'\n')));

        // The model: what each employee's month must hold, per payroll field.
        std::map<std::tuple<QString, int, QString>, double> expected;
        for (const auto& docs : work)
            for (const ModelDocument& d : docs)
                if (d.posted && !d.reversed)
                    for (const ModelLine& l : d.lines)
                        for (const PayrollEffect& e : d.kind->addedFields())
                            if (e.lineField == QLatin1String("jge"))
                                expected[{l.gh, l.month, e.payrollField}] += l.amount;
        Database& db = f.db();
        for (const QString& gh : kStaff)
            for (int month = 1; month <= 3; ++month)
                for (const char* field : {"jge", "pointje"}) {
                    // operator[] yields 0 for a key the model never touched, so an employee and
                    // month with no live lines must hold 0 in both fields.
                    const double want = expected[{gh, month, QString::fromLatin1(field)}];
                    const double have =
                        db.scalar(QStringLiteral("SELECT coalesce(%1, 0) FROM gzb WHERE gh = :p1 AND nf = "
                                                 "'2025' AND yf = :p2")
                                      .arg(QLatin1String(field)),
                                  {gh, QString::number(month)})
                            .toDouble();
                    // Compared within 1e-6, so the model's own floating-point sums may differ from
                    // the stored ones in the last bits.
                    QVERIFY2(std::fabs(want - have) < 1e-6,
                             qPrintable(QStringLiteral("%1 %2月 %3: %4, model %5")
                                            .arg(gh)
                                            .arg(month)
                                            .arg(QLatin1String(field))
                                            .arg(have, 0, 'f', 6)
                                            .arg(want, 0, 'f', 6)));
                }
        // An empty list means every invariant checked by brokenInvariants holds after the
        // concurrent work.
        QCOMPARE(brokenInvariants(db), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestWageModel)
#include "tst_wagemodel.moc"
