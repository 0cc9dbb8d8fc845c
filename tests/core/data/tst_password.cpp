/*
 * Tests the password encoding, the error texts and the mapping from caught exceptions to error
 * kinds. encodePassword shifts each character by an offset that depends on its position, writes
 * the result twice, drops surrounding blanks and wraps past 255. categoryText gives the display
 * text of each ErrorKind, and classify turns whatever was thrown into one. The checked arithmetic
 * helpers throw Error instead of overflowing or dividing by zero.
 */
#include "core/data/Errors.h"
#include "core/data/Password.h"

#include <QtTest>

using namespace gz;

class TestPasswordAndErrors : public QObject {
    Q_OBJECT
private slots:
    // Each input character becomes two equal output characters: for "813", '8' (56) + 6 = 62 '>',
    // '1' (49) + 27 = 76 'L' and '3' (51) + 34 = 85 'U', giving ">>LLUU".
    void encode_data() {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("encoded");
        // Offsets of the first six positions: 6, 27, 34, 47, 46, 29.
        QTest::newRow("administrator preset") << "813"
                                              << ">>LLUU";
        // '0' is 48, so the six offsets give 54, 75, 82, 95, 94 and 77, which are '6', 'K', 'R',
        // '_', '^' and 'M', each written twice.
        QTest::newRow("six zeros") << "000000" << QString::fromLatin1("66KKRR__^^MM");
        // Blanks before and after the digits are dropped before encoding, so the result matches
        // the unpadded "813".
        QTest::newRow("blanks removed") << " 813 "
                                        << ">>LLUU";
        QTest::newRow("empty") << ""
                               << "";
        // Input of nothing but blanks encodes like empty input, to an empty string.
        QTest::newRow("only blanks") << "   "
                                     << "";
    }
    void encode() {
        QFETCH(QString, plain);
        QFETCH(QString, encoded);
        QCOMPARE(encodePassword(plain), encoded);
    }

    // Output is always twice the input length once blanks are gone: 6 characters give 12.
    void sixCharactersGiveTwelve() { QCOMPARE(encodePassword(QStringLiteral("123456")).size(), 12); }

    void wrapsPastByteRange() {
        // '~' (126) + 47 at position 4 passes 255 and wraps: 173.
        const QString e = encodePassword(QStringLiteral("000~"));
        // Index 6 is the first copy of the fourth input character, because each input character
        // fills two places; 126 + 47 = 173 stays below 256, so the modulo leaves it unchanged.
        QCOMPARE(e.at(6).unicode(), ushort((126 + 47) % 256));
        QCOMPARE(e.at(7), e.at(6));
    }

    void categories_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("conversion") << int(ErrorKind::Conversion) << "输入的数据类型错误";
        QTest::newRow("int div zero") << int(ErrorKind::IntDivZero) << "整数除0溢出";
        // The trailing space in the expected text is part of the stored string, so trimming it in
        // categoryText would fail this row.
        QTest::newRow("int overflow keeps its blank") << int(ErrorKind::IntOverflow) << "整数溢出 ";
        QTest::newRow("range") << int(ErrorKind::RangeCheck) << "整数越界";
        QTest::newRow("int other") << int(ErrorKind::IntOther) << "整数计算异常(基类)";
        QTest::newRow("float invalid") << int(ErrorKind::FloatInvalid) << "无效浮点操作指令";
        QTest::newRow("float overflow") << int(ErrorKind::FloatOverflow) << "浮点操作上溢";
        QTest::newRow("float underflow") << int(ErrorKind::FloatUnderflow) << "浮点操作下溢";
        QTest::newRow("float div zero") << int(ErrorKind::FloatDivZero) << "浮点计算除0";
        QTest::newRow("float other") << int(ErrorKind::FloatOther) << "浮点数计算异常(基类)";
        QTest::newRow("cast") << int(ErrorKind::InvalidCast) << "类型转换异常";
        QTest::newRow("database") << int(ErrorKind::Database) << "数据库错误";
        QTest::newRow("file") << int(ErrorKind::FileOpen) << "文件不能打开";
        QTest::newRow("memory") << int(ErrorKind::AccessViolation) << "访问了无效的内存区域!";
        QTest::newRow("other") << int(ErrorKind::Other) << "系统错误!";
    }
    void categories() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        // The kind goes through the data table as an int and is cast back here to pick the text.
        QCOMPARE(categoryText(ErrorKind(kind)), text);
    }

    void integerDivisionByZeroIsItsOwnKind() {
        try {
            checkedDiv(7, 0);
            QFAIL("no error");
        } catch (...) {
            // The kind comes from classify on the current exception, not from the C++ type caught,
            // so a plain catch-all still yields IntDivZero.
            QCOMPARE(classify(std::current_exception()).kind, ErrorKind::IntDivZero);
        }
    }

    void overflowIsCaught() {
        QVERIFY_THROWS_EXCEPTION(Error, checkedAdd(std::numeric_limits<qint64>::max(), 1));
        QVERIFY_THROWS_EXCEPTION(Error, checkedMul(std::numeric_limits<qint64>::max(), 2));
        // 2501000001 is above the 32-bit range, so this checks that ordinary qint64 sums pass
        // through unchanged.
        QCOMPARE(checkedAdd(2501000001LL, 1), 2501000002LL);
    }

    void standardExceptionsClassified() {
        // kindOf also returns Other when the thrower does not throw, so only the rows expecting
        // other kinds prove that something was classified.
        auto kindOf = [](auto thrower) {
            try {
                thrower();
            } catch (...) {
                return classify(std::current_exception()).kind;
            }
            return ErrorKind::Other;
        };
        QCOMPARE(kindOf([] { throw std::bad_cast(); }), ErrorKind::InvalidCast);
        QCOMPARE(kindOf([] { throw std::out_of_range("x"); }), ErrorKind::RangeCheck);
        QCOMPARE(kindOf([] { throw std::invalid_argument("x"); }), ErrorKind::Conversion);
        // A thrown int is not a standard exception and is classified as Other.
        QCOMPARE(kindOf([] { throw 42; }), ErrorKind::Other);
    }
};

QTEST_GUILESS_MAIN(TestPasswordAndErrors)
#include "tst_password.moc"
