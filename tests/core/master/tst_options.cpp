// The system options: the number pictures and date formats of the data page and their round trip,
// what applies at once, the folders of the other page, and the company profile.

#include "common/TempHome.h"
#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/master/Options.h"
#include "core/session/RunValues.h"

#include <QTest>

using namespace gz;

namespace {

// Reads one column of the config table as text through scalar. The column name is spliced into the
// SQL rather than bound, because a bound parameter can only stand for a value, not a column.
QString config(Database& db, const QString& column) {
    // column names come from the test itself
    return db.scalar(QStringLiteral("SELECT %1 FROM config").arg(column)).toString();
}

} // namespace

// QtTest runs each private slot as a test. A slot named name_data feeds the rows that the slot
// named name reads with QFETCH.
class TestOptions : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function, and before every data row. saveDataSettings
    // writes into the process-wide date format and run values, so without this reset one test's
    // save would leak into the next test's checks.
    void init() {
        appDateFormat() = DateFormat(QStringLiteral("yyyy-mm-dd"), QStringLiteral("-"));
        runValues() = RunValues();
    }

    // Each row gives the decimals as typed, the thousands flag, the expected number picture and
    // the decimals read back from that picture. For example, "9" with separators gives "0,.000000"
    // and reads back as 6, so anything past six is capped. " 1 " is trimmed to "0.0", and "0"
    // keeps its point as "0.".
    void pictures_data() {
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("shownAgain");
        QTest::newRow("3 with separators") << "3" << true << "0,.000" << 3;
        QTest::newRow("2") << "2" << false << "0.00" << 2;
        QTest::newRow("0") << "0" << false << "0." << 0;
        QTest::newRow("5") << "5" << false << "0.00000" << 5;
        QTest::newRow("6") << "6" << false << "0.000000" << 6;
        QTest::newRow("9 gives six") << "9" << true << "0,.000000" << 6;
        QTest::newRow("blanks") << " 1 " << false << "0.0" << 1;
    }
    // pictureDecimals reads the expected picture, not the one just built. A failure in either
    // direction therefore shows on its own line.
    void pictures() {
        QFETCH(QString, decimals);
        QFETCH(bool, thousands);
        QFETCH(QString, picture);
        QFETCH(int, shownAgain);
        QCOMPARE(numberPicture(decimals, thousands), picture);
        QCOMPARE(pictureDecimals(picture), shownAgain);
    }

    // Rows whose decimals are not a whole number: a fraction, and a point with no digits.
    void pictureNotAWholeNumber_data() {
        QTest::addColumn<QString>("decimals");
        QTest::newRow("point") << "2.5";
        QTest::newRow("lone point") << ".";
    }
    // numberPicture must throw an Error of kind Conversion. If it returns normally, the test
    // reaches QFAIL.
    void pictureNotAWholeNumber() {
        QFETCH(QString, decimals);
        try {
            (void)numberPicture(decimals, false);
            QFAIL("no conversion error");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), ErrorKind::Conversion);
        }
    }

    // The second check ties the first to real data: a fresh TempHome database must load its
    // quantity setting as "0".
    void storedQuantityFormatHasNoPoint() {
        // the fresh file's quantity format "0" shows 0 decimals, not -1
        QCOMPARE(pictureDecimals(QStringLiteral("0")), 0);
        test::TempHome home;
        QCOMPARE(loadDataSettings(home.db()).qtyDecimals, QStringLiteral("0"));
    }

    // Each row gives the text typed in the year box, the dateformat column stored, the box shown
    // after reloading, and how the app then renders 15 March 2025. Blank, "yyyy" and the
    // unrecognised "y.y" all store "yyyy-mm-dd". " YY " is trimmed and stored with its case kept,
    // but the box reloads as "yy".
    void dateFormats_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shownAgain");
        QTest::addColumn<QString>("today");
        QTest::newRow("empty") << ""
                               << "yyyy-mm-dd"
                               << "yyyy"
                               << "2025-03-15";
        QTest::newRow("yyyy") << "yyyy"
                              << "yyyy-mm-dd"
                              << "yyyy"
                              << "2025-03-15";
        QTest::newRow("YY") << " YY "
                            << "YY-mm-dd"
                            << "yy"
                            << "25-03-15";
        QTest::newRow("yy") << "yy"
                            << "yy-mm-dd"
                            << "yy"
                            << "25-03-15";
        QTest::newRow("y.y") << "y.y"
                             << "yyyy-mm-dd"
                             << "yyyy"
                             << "2025-03-15";
    }
    // The test starts from a '.' separator, which loads as an empty year box. Every row then
    // expects the save to rewrite the separator to "-", so the stored format always pairs with
    // that separator.
    void dateFormats() {
        QFETCH(QString, year);
        QFETCH(QString, format);
        QFETCH(QString, shownAgain);
        QFETCH(QString, today);
        test::TempHome home;
        Database& db = home.db();
        // A separator different from "-" is planted so that the save must visibly replace it.
        db.exec(QStringLiteral("UPDATE config SET dateseparator = '.'"));
        QCOMPARE(loadDataSettings(db).dateYear, QString()); // "." separator: the box is empty
        DataSettings s = loadDataSettings(db);
        s.dateYear = year;
        saveDataSettings(db, s, runValues());
        QCOMPARE(config(db, QStringLiteral("dateformat")), format);
        QCOMPARE(config(db, QStringLiteral("dateseparator")), QStringLiteral("-"));
        QCOMPARE(loadDataSettings(db).dateYear, shownAgain);
        // applied at once
        QCOMPARE(appDateFormat().format(QDate(2025, 3, 15)), today);
    }

    // One set of edits is saved. The test then checks the raw config columns, reloads, and checks
    // which run values changed. For example, price "9" is stored as "0.000000" and reloads as "6".
    // An empty quantity is stored as "0.". " AB " is stored trimmed. Barcode entry is stored as
    // "T". A year of "00" becomes the mask "00/00/00;1;". "1.75" is stored as a number and reloads
    // with three decimals as "1.750".
    void dataRoundTrip() {
        test::TempHome home;
        Database& db = home.db();
        DataSettings s = loadDataSettings(db);
        QCOMPARE(s.amountDecimals, QStringLiteral("2"));
        QVERIFY(!s.amountThousands);
        QCOMPARE(s.dateEditYear, QStringLiteral("0000"));
        s.amountDecimals = QStringLiteral("3");
        s.amountThousands = true;
        s.priceDecimals = QStringLiteral("9");
        s.qtyDecimals = QString(); // refilled with 0
        s.weightDecimals = QStringLiteral("1");
        s.volumeDecimals = QString();
        s.overtimeMultiple = QStringLiteral("1.75");
        s.prefix = QStringLiteral(" AB ");
        s.barcodeEntry = true;
        s.dateEditYear = QStringLiteral("00");
        s.amountInteger = QString();
        saveDataSettings(db, s, runValues());
        QCOMPARE(s.amountInteger, QStringLiteral("12")); // refilled, never stored
        QCOMPARE(config(db, QStringLiteral("amountformat")), QStringLiteral("0,.000"));
        QCOMPARE(config(db, QStringLiteral("priceformat")), QStringLiteral("0.000000"));
        QCOMPARE(config(db, QStringLiteral("qtyformat")), QStringLiteral("0."));
        QCOMPARE(config(db, QStringLiteral("weightformat")), QStringLiteral("0.0"));
        QCOMPARE(config(db, QStringLiteral("qtypformat")), QStringLiteral("0.00"));
        QCOMPARE(config(db, QStringLiteral("prechar")), QStringLiteral("AB"));
        QCOMPARE(config(db, QStringLiteral("bcszbj")), QStringLiteral("T"));
        QCOMPARE(config(db, QStringLiteral("dateeditmask")), QStringLiteral("00/00/00;1;"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT djbl FROM config")).toDouble(), 1.75);
        const DataSettings again = loadDataSettings(db);
        QVERIFY(again.amountThousands);
        QCOMPARE(again.amountDecimals, QStringLiteral("3"));
        QCOMPARE(again.priceDecimals, QStringLiteral("6"));
        QVERIFY(!again.priceThousands);
        QCOMPARE(again.qtyDecimals, QStringLiteral("0"));
        QCOMPARE(again.overtimeMultiple, QStringLiteral("1.750"));
        QCOMPARE(again.dateEditYear, QStringLiteral("00"));
        QVERIFY(again.barcodeEntry);
        // at once: the document list's formats and the entry mode; the other grids at the next start
        QCOMPARE(runValues().listAmountFormat, QStringLiteral("0,.000"));
        QCOMPARE(runValues().listQtyFormat, QStringLiteral("0."));
        QCOMPARE(runValues().entryMode, QStringLiteral("T"));
        // These two still hold "0.00", the default from the RunValues reset in init, even though
        // the amount format was just saved as "0,.000".
        QCOMPARE(runValues().amountFormat, QStringLiteral("0.00"));
        QCOMPARE(runValues().priceFormat, QStringLiteral("0.00"));
    }

    // Each row has exactly one bad field: either the amount decimals contain a point, or the
    // overtime multiple is text that is not a number.
    void badDataWritesNothing_data() {
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<QString>("multiple");
        QTest::newRow("decimals with a point") << "2.5"
                                               << "1";
        QTest::newRow("multiple not a number") << "2"
                                               << "一点五";
    }
    // The price decimals are set to a valid "4". After the Conversion error, priceformat must
    // still be "0.00". This shows the whole save is refused before any column is written, not just
    // the bad field.
    void badDataWritesNothing() {
        QFETCH(QString, decimals);
        QFETCH(QString, multiple);
        test::TempHome home;
        Database& db = home.db();
        DataSettings s = loadDataSettings(db);
        s.amountDecimals = decimals;
        s.overtimeMultiple = multiple;
        s.priceDecimals = QStringLiteral("4");
        try {
            saveDataSettings(db, s, runValues());
            QFAIL("no conversion error");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), ErrorKind::Conversion);
        }
        QCOMPARE(config(db, QStringLiteral("priceformat")), QStringLiteral("0.00"));
    }

    // Expected results of storedFolder: it trims blanks, turns backslashes into slashes and ends
    // the folder with exactly one slash. Roots such as "/" and "D:\\" (stored as "D:/") get no
    // second slash. Blanks alone store an empty string, not a lone slash.
    void folders_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("root keeps its one") << "/"
                                            << "/";
        QTest::newRow("appended") << " /home/gz/pic "
                                  << "/home/gz/pic/";
        QTest::newRow("kept") << "/home/gz/pic/"
                              << "/home/gz/pic/";
        QTest::newRow("drive and backslashes") << "D:\\pic"
                                               << "D:/pic/";
        QTest::newRow("drive root") << "D:\\"
                                    << "D:/";
        QTest::newRow("empty stays empty") << "  "
                                           << "";
    }
    // storedFolder is a pure string function, so these rows need no database.
    void folders() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(storedFolder(typed), stored);
    }

    // The first save trims the input-method name and the prefix, ends both paths with a slash, and
    // puts the trimmed input-method name into the run values straight away. The second save must
    // be refused as a whole: the input-method name changed alongside the long folder must not be
    // written.
    void otherSettings() {
        test::TempHome home;
        Database& db = home.db();
        OtherSettings s = loadOtherSettings(db);
        QVERIFY(!s.autoCoding);
        s.imeName = QStringLiteral(" pinyin ");
        s.prefix = QStringLiteral(" K ");
        s.autoCoding = true;
        s.picturePath = QStringLiteral("/srv/pic");
        s.frontEndPath = QStringLiteral("/mnt/front");
        QVERIFY(saveOtherSettings(db, s, runValues()));
        QCOMPARE(runValues().imeName, QStringLiteral("pinyin")); // takes effect at once
        const OtherSettings again = loadOtherSettings(db);
        QCOMPARE(again.imeName, QStringLiteral("pinyin"));
        QCOMPARE(again.prefix, QStringLiteral("K"));
        QVERIFY(again.autoCoding);
        QCOMPARE(again.picturePath, QStringLiteral("/srv/pic/"));
        QCOMPARE(again.frontEndPath, QStringLiteral("/mnt/front/"));
        // a folder longer than its column is refused; nothing changes
        s.picturePath = QStringLiteral("/") + QString(60, u'p');
        s.imeName = QStringLiteral("other");
        QCOMPARE(saveOtherSettings(db, s, runValues()).message(),
                 QStringLiteral("文件夹名称太长,不能超过50个字符！"));
        QCOMPARE(loadOtherSettings(db).imeName, QStringLiteral("pinyin"));
    }

    // Saves name, address, phone and a logo, then reloads them. clearCompanyLogo must empty only
    // the logo, keep the name, and leave the company table with exactly one row.
    void company() {
        test::TempHome home;
        Database& db = home.db();
        CompanyProfile p = loadCompany(db);
        QVERIFY(p.logo.isEmpty());
        p.name = QStringLiteral("朔禾玩具厂");
        p.address = QStringLiteral("东莞市");
        p.phone1 = QStringLiteral("0769-1");
        // The length is given explicitly, so the literal is taken byte for byte and not read up to
        // a terminator.
        p.logo = QByteArray("BM\x01\x02", 4);
        saveCompany(db, p);
        CompanyProfile again = loadCompany(db);
        QCOMPARE(again.name, QStringLiteral("朔禾玩具厂"));
        QCOMPARE(again.address, QStringLiteral("东莞市"));
        QCOMPARE(again.phone1, QStringLiteral("0769-1"));
        QCOMPARE(again.logo, p.logo);
        clearCompanyLogo(db);
        QVERIFY(loadCompany(db).logo.isEmpty());
        QCOMPARE(loadCompany(db).name, QStringLiteral("朔禾玩具厂"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM company")).toInt(), 1);
    }

    // Matching ignores letter case. The refusal starts with the name's last three characters in
    // upper case: "logo.png" gives "PNG", and "logo.jpeg" gives "PEG".
    void bmpNames_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("bmp");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("bmp") << "/a/logo.bmp" << true << "";
        QTest::newRow("BMP") << "LOGO.BMP" << true << "";
        QTest::newRow("png") << "logo.png" << false << "PNG不是BMP图片";
        QTest::newRow("jpeg") << "logo.jpeg" << false << "PEG不是BMP图片";
    }
    // bmpRefusal is only checked for names that isBmpName rejects.
    void bmpNames() {
        QFETCH(QString, file);
        QFETCH(bool, bmp);
        QFETCH(QString, refusal);
        QCOMPARE(isBmpName(file), bmp);
        if (!bmp) QCOMPARE(bmpRefusal(file), refusal);
    }
};

// QTEST_GUILESS_MAIN builds a main that runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
