// The one outcome type: done with a value, refused with a message, refused silently, and a
// refusal passed on through a function of another value type.

#include "core/Outcome.h"

#include <QtTest>
#include <memory>

using namespace gz;

namespace {

Outcome<int> parse(const QString& text) {
    if (text.isEmpty()) return stopSilently();
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok) return refuse(QStringLiteral("不是数字！"));
    return n;
}

// Passes a refusal of another value type on unchanged.
Outcome<> positive(const QString& text) {
    auto n = parse(text);
    if (!n) return n.refusal();
    if (n.value() <= 0) return refuse(QStringLiteral("必须大于0！"));
    return done();
}

} // namespace

class TestOutcome : public QObject {
    Q_OBJECT
private slots:
    void passesOn_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isDone");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("message");
        QTest::newRow("done") << "12" << true << false << "";
        QTest::newRow("rule of the caller") << "-3" << false << false << "必须大于0！";
        QTest::newRow("rule of the callee") << "x" << false << false << "不是数字！";
        QTest::newRow("silent") << "" << false << true << "";
    }
    void passesOn() {
        QFETCH(QString, text);
        QFETCH(bool, isDone);
        QFETCH(bool, silent);
        QFETCH(QString, message);
        const Outcome<> r = positive(text);
        QCOMPARE(bool(r), isDone);
        QCOMPARE(r.isRefused(), !isDone);
        QCOMPARE(r.isSilent(), silent);
        QCOMPARE(r.message(), message);
    }

    void keepsItsValue() {
        auto r = parse(QStringLiteral("42"));
        QVERIFY(r.isDone());
        QCOMPARE(r.value(), 42);
        QVERIFY(r.message().isEmpty());
        // A move-only value comes out whole.
        Outcome<std::unique_ptr<int>> p(std::make_unique<int>(7));
        std::unique_ptr<int> taken = std::move(p).value();
        QCOMPARE(*taken, 7);
    }

    void refusedIsNotSilentWithEmptyText() {
        // A refusal with an empty message is still a spoken one: only stopSilently() is silent.
        const Outcome<> r = refuse(QString());
        QVERIFY(r.isRefused());
        QVERIFY(!r.isSilent());
    }
};

QTEST_GUILESS_MAIN(TestOutcome)
#include "tst_outcome.moc"
