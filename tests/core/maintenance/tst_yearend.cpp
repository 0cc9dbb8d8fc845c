// Year-end processing and initialisation: what is deleted and kept, the counters, the LASTBAK
// copy, all-or-nothing on failure; and the folder-tree copy itself.

#include "common/Outcomes.h"
#include "common/Rows.h"
#include "common/TempHome.h"
#include "core/data/Errors.h"
#include "core/data/Numbering.h"
#include "core/maintenance/FolderCopy.h"
#include "core/maintenance/YearEnd.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace gz;

namespace {

// Both initialise and yearEnd must leave every one of these tables empty.
const QStringList kWageTables = {"jjgzlist",   "jjgzdetail", "jfgzlist",    "jfgzdetail", "jsgzlist",
                                 "jsgzdetail", "jfjgelist",  "jfjgedetail", "gzb"};
// These tables must keep their row counts through initialisation.
const QStringList kKeptTables = {"employee", "branch", "prowork",  "units",
                                 "opcrl",    "config", "gzbtotal", "totallist"};

// The table name is spliced into the SQL text, so only the fixed names from the lists above are
// passed.
int rows(Database& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

// One row in every wage table and in the tables that must stay.
void fillYear(Database& db) {
    // The four document headers share the number 2503000001, which the detail rows below name as
    // their mainintno.
    for (const QString& t : {QStringLiteral("jjgzlist"), QStringLiteral("jfgzlist"),
                             QStringLiteral("jsgzlist"), QStringLiteral("jfjgelist")})
        test::insertRow(db, t, test::values({{"intno", "2503000001"}, {"billdate", "2025-03-01"}}));
    for (const QString& t : {QStringLiteral("jjgzdetail"), QStringLiteral("jfgzdetail"),
                             QStringLiteral("jsgzdetail"), QStringLiteral("jfjgedetail")})
        test::insertRow(db, t,
                        test::values({{"intno", "0000000001"}, {"mainintno", "2503000001"}, {"jge", 5}}));
    // This adds the one payroll row in gzb, the table that the second year-end and the
    // failed-delete test look at.
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-03-05"), QStringLiteral("一车间"));
    test::insertRow(db, QStringLiteral("employee"),
                    test::values({{"intno", "000001"}, {"id", "0001"}, {"name", "张三"}}));
    test::insertRow(db, QStringLiteral("branch"),
                    test::values({{"intno", "0000000001"}, {"id", "01"}, {"name", "一车间"}}));
    test::insertRow(db, QStringLiteral("prowork"),
                    test::values({{"intno", "0000000001"}, {"id", "01"}, {"name", "纽扣"}}));
    test::insertRow(db, QStringLiteral("units"), test::values({{"intno", "0000000001"}, {"name", "个"}}));
    test::insertRow(db, QStringLiteral("gzbtotal"), test::values({{"totalqty", 1}}));
    test::insertRow(db, QStringLiteral("totallist"), test::values({{"amount", 1}}));
    // A number is drawn so that the counters have moved before the tests compare them with their
    // reset values.
    drawDocumentNumber(db, QStringLiteral("jjgzlist"));
}

// Parent folders are made first. A failing QVERIFY here returns only from this helper: the failure
// is recorded, but the calling test goes on.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A missing or unreadable file gives an empty array, so a comparison with the expected content
// fails instead of stopping the test.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The slots are declared here and defined below.
class TestYearEnd : public QObject {
    Q_OBJECT
private slots:
    void initialise_data();
    void initialise();
    void yearEndCounters_data();
    void yearEndCounters();
    void yearEndKeepsCopyOfTheDataFolder();
    void secondYearEndKeepsTheClosedYear();
    void failedCopyDeletesNothing();
    void refusedInsideATransaction();
    void failedDeleteDeletesNothing();
    void folderCopyMergesAndReplaces();
    void folderCopyReportsFailures();
    void folderCopyLeavesOutWhatItIsTold();
};

// The counter is today's two-digit year and month followed by 000001, so both rows of year 2009
// begin with 09 and then the month.
void TestYearEnd::initialise_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("counter");
    QTest::newRow("15 March 2009") << QDate(2009, 3, 15) << "0903000001";
    QTest::newRow("31 December 2009") << QDate(2009, 12, 31) << "0912000001";
}

void TestYearEnd::initialise() {
    QFETCH(QDate, today);
    QFETCH(QString, counter);
    test::TempHome home;
    Database& db = home.db();
    fillYear(db);
    QMap<QString, int> kept;
    for (const QString& t : kKeptTables)
        kept.insert(t, rows(db, t));
    // The value returned is the counter now set.
    QCOMPARE(yearend::initialise(db, today).value(), counter);
    for (const QString& t : kWageTables)
        QCOMPARE(rows(db, t), 0);
    for (const QString& t : kKeptTables)
        QCOMPARE(rows(db, t), kept.value(t));
    // All three list counters are set to that same text.
    for (const char* t : {"jjgzlist", "jfgzlist", "jsgzlist"})
        QCOMPARE(counterText(db, QString::fromLatin1(t)), counter);
    // The first number drawn after initialisation is the counter itself, so the counter holds the
    // next number to be issued.
    QCOMPARE(drawDocumentNumber(db, QStringLiteral("jfgzlist")), counter);
    QVERIFY(!QDir(home.folder().lastYearDir()).exists()); // initialisation keeps no copy
}

// Both the last day of December and the first of January expect the January counter of the new
// year, and the end of February expects the March counter.
void TestYearEnd::yearEndCounters_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("counter");
    QTest::newRow("31 December") << QDate(2009, 12, 31) << "1001000001";
    QTest::newRow("1 January") << QDate(2010, 1, 1) << "1001000001";
    QTest::newRow("end of February") << QDate(2010, 2, 28) << "1003000001";
}

void TestYearEnd::yearEndCounters() {
    QFETCH(QDate, today);
    QFETCH(QString, counter);
    test::TempHome home;
    Database& db = home.db();
    fillYear(db);
    QCOMPARE(yearend::yearEnd(db, home.folder(), today).value(), counter);
    for (const QString& t : kWageTables)
        QCOMPARE(rows(db, t), 0);
    // The single employee row is kept across the year-end.
    QCOMPARE(rows(db, QStringLiteral("employee")), 1);
    // As after initialisation, the first number drawn is the new counter itself.
    QCOMPARE(drawDocumentNumber(db, QStringLiteral("jjgzlist")), counter);
}

void TestYearEnd::yearEndKeepsCopyOfTheDataFolder() {
    test::TempHome home;
    Database& db = home.db();
    fillYear(db);
    // A file in a subfolder of works/ and an existing file in LASTBAK/ show how the copy handles
    // subfolders and files already in place.
    writeFile(home.folder().path(QStringLiteral("works/sub/note.txt")), "kept");
    writeFile(home.folder().path(QStringLiteral("LASTBAK/older.txt")), "old");
    // The Outcome is tested for success here; the value of its counter is covered by
    // yearEndCounters.
    QVERIFY(yearend::yearEnd(db, home.folder(), QDate(2009, 12, 31)));
    const QString copy = home.folder().path(QStringLiteral("LASTBAK/shdb.mdb"));
    QVERIFY(QFile::exists(copy));
    // Subfolders of works/ are copied, and the existing LASTBAK file survives, so the copy merges
    // into the folder rather than replacing it.
    QCOMPARE(readFile(home.folder().path(QStringLiteral("LASTBAK/sub/note.txt"))), QByteArray("kept"));
    QCOMPARE(readFile(home.folder().path(QStringLiteral("LASTBAK/older.txt"))), QByteArray("old"));
    // The copy holds the year as it was before the deletions.
    auto old = Database::open(copy);
    // The copy still has the payroll row and the line that the running data file no longer has.
    QCOMPARE(rows(*old, QStringLiteral("gzb")), 1);
    QCOMPARE(rows(*old, QStringLiteral("jjgzdetail")), 1);
    QCOMPARE(rows(db, QStringLiteral("gzb")), 0);
}

void TestYearEnd::secondYearEndKeepsTheClosedYear() {
    test::TempHome home;
    Database& db = home.db();
    fillYear(db);
    QVERIFY(yearend::yearEnd(db, home.folder(), QDate(2009, 12, 31)));
    const QString counter = counterText(db, QStringLiteral("jjgzlist"));
    // The year is already closed: a second run would replace its only copy with emptied data.
    const Outcome<QString> again = yearend::yearEnd(db, home.folder(), QDate(2009, 12, 31));
    // The second run is refused with yearend::nothingToClose instead of copying the emptied data
    // over the closed year.
    QCOMPARE(test::said(again), yearend::nothingToClose());
    auto copy = Database::open(home.folder().path(QStringLiteral("LASTBAK/shdb.mdb")));
    // The copy still holds the closed year's rows, and the counter is where the first run left it.
    QCOMPARE(rows(*copy, QStringLiteral("gzb")), 1);
    QCOMPARE(rows(*copy, QStringLiteral("jjgzdetail")), 1);
    QCOMPARE(counterText(db, QStringLiteral("jjgzlist")), counter);
    // No temporary .gzcopy-part file is left behind in the last-year folder.
    QVERIFY(QDir(home.folder().lastYearDir()).entryList({QStringLiteral("*.gzcopy-part")}).isEmpty());
}

void TestYearEnd::failedCopyDeletesNothing() {
    test::TempHome home;
    Database& db = home.db();
    fillYear(db);
    const QString before = counterText(db, QStringLiteral("jjgzlist"));
    // A program folder without a works folder: the copy cannot be made.
    QTemporaryDir elsewhere;
    // A ProgramFolder on an empty temporary folder has no works folder to copy from.
    const ProgramFolder empty(elsewhere.path());
    try {
        (void)yearend::yearEnd(db, empty, QDate(2009, 12, 31));
        QFAIL("a failed copy must stop the year-end processing");
    } catch (const Error& e) {
        // The copy fails with ErrorKind::FileOpen, and its message names the works folder.
        QCOMPARE(e.kind(), ErrorKind::FileOpen);
        QVERIFY(e.message().contains(QStringLiteral("works")));
    }
    // Nothing is deleted and the counter keeps its value, so the copy comes before any deletion.
    for (const QString& t : kWageTables)
        QCOMPARE(rows(db, t), 1);
    QCOMPARE(counterText(db, QStringLiteral("jjgzlist")), before);
}

void TestYearEnd::refusedInsideATransaction() {
    test::TempHome home;
    Database& db = home.db();
    fillYear(db);
    {
        // Year-end is refused while the caller already has a transaction open.
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM gzb"));
        QVERIFY_THROWS_EXCEPTION(Error, (void)yearend::yearEnd(db, home.folder(), QDate(2009, 12, 31)));
    }
    // The test expects no LASTBAK folder to exist. It also expects the Transaction, left without a
    // commit, to undo the delete when the block ends, so gzb still holds its row.
    QVERIFY(!QDir(home.folder().lastYearDir()).exists());
    QCOMPARE(rows(db, QStringLiteral("gzb")), 1);
    QCOMPARE(rows(db, QStringLiteral("jjgzlist")), 1);
}

void TestYearEnd::failedDeleteDeletesNothing() {
    test::TempHome home;
    Database& db = home.db();
    fillYear(db);
    const QString before = counterText(db, QStringLiteral("jjgzlist"));
    // The last delete fails: the earlier ones must be undone and the counters kept.
    if (db.isServer())
        db.execScript(QStringLiteral(
            "CREATE FUNCTION nodelete() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
            "'locked'; "
            "END $$; CREATE TRIGGER nodelete BEFORE DELETE ON gzb FOR EACH ROW EXECUTE FUNCTION nodelete()"));
    else
        db.exec(QStringLiteral(
            "CREATE TRIGGER nodelete BEFORE DELETE ON gzb BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    // The trigger makes every delete from gzb fail, on either engine, so initialise throws partway
    // through.
    QVERIFY_THROWS_EXCEPTION(Error, yearend::initialise(db, QDate(2009, 3, 15)));
    // Every wage table still holds its row and the counter is unchanged: the whole initialisation
    // is undone, not just the failing step.
    for (const QString& t : kWageTables)
        QCOMPARE(rows(db, t), 1);
    QCOMPARE(counterText(db, QStringLiteral("jjgzlist")), before);
    // The failure must not leave the connection inside a transaction.
    QVERIFY(!db.inTransaction());
}

void TestYearEnd::folderCopyMergesAndReplaces() {
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    const QString dst = dir.filePath(QStringLiteral("dst"));
    writeFile(src + QStringLiteral("/a.txt"), "new a");
    writeFile(src + QStringLiteral("/deep/er/b.txt"), "b");
    QDir().mkpath(src + QStringLiteral("/emptydir"));
    writeFile(dst + QStringLiteral("/a.txt"), "old a, longer than the new one");
    writeFile(dst + QStringLiteral("/extra.txt"), "extra");
    // Only files are counted, a.txt and b.txt, so the value is 2; the empty folder is created but
    // not counted.
    const FolderCopyResult r = copyFolderTree(src, dst);
    QVERIFY2(r.ok(), qPrintable(r.failures.join(u'\n')));
    QCOMPARE(r.files, 2);
    // The shorter new a.txt fully replaces the longer old one, with no tail of the old content
    // left.
    QCOMPARE(readFile(dst + QStringLiteral("/a.txt")), QByteArray("new a"));
    QCOMPARE(readFile(dst + QStringLiteral("/deep/er/b.txt")), QByteArray("b"));
    // A file that exists only in the destination is kept.
    QCOMPARE(readFile(dst + QStringLiteral("/extra.txt")), QByteArray("extra"));
    QVERIFY(QDir(dst + QStringLiteral("/emptydir")).exists());
    // No temporary .gzcopy-part file is left after a successful copy.
    QCOMPARE(QDir(dst).entryList({QStringLiteral("*.gzcopy-part")}, QDir::Files).size(), 0);
}

void TestYearEnd::folderCopyReportsFailures() {
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    const QString dst = dir.filePath(QStringLiteral("dst"));
    writeFile(src + QStringLiteral("/sub/b.txt"), "b");
    writeFile(src + QStringLiteral("/c.txt"), "c");
    // Where the copy needs a folder a file stands: that part fails, the rest is copied.
    writeFile(dst + QStringLiteral("/sub"), "a file, not a folder");
    // A file named sub stands where the copy needs a folder, so sub/b.txt cannot be copied. The
    // failure names sub while c.txt is still copied, and the blocking file is left as it was.
    const FolderCopyResult r = copyFolderTree(src, dst);
    QVERIFY(!r.ok());
    QVERIFY(r.failures.join(u'\n').contains(QStringLiteral("sub")));
    QCOMPARE(readFile(dst + QStringLiteral("/c.txt")), QByteArray("c"));
    QCOMPARE(readFile(dst + QStringLiteral("/sub")), QByteArray("a file, not a folder"));
    // copyFolderTreeOrThrow turns the same failure into an Error.
    QVERIFY_THROWS_EXCEPTION(Error, copyFolderTreeOrThrow(src, dst));
    // A missing source is a failure, not an empty copy.
    const FolderCopyResult missing = copyFolderTree(dir.filePath(QStringLiteral("nothing")), dst);
    // A missing source is not ok and copies no files.
    QVERIFY(!missing.ok());
    QCOMPARE(missing.files, 0);
}

void TestYearEnd::folderCopyLeavesOutWhatItIsTold() {
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    const QString dst = dir.filePath(QStringLiteral("dst"));
    writeFile(src + QStringLiteral("/shdb.mdb"), "data");
    writeFile(src + QStringLiteral("/sub/shdb.mdb"), "another");
    writeFile(src + QStringLiteral("/notes.txt"), "notes");
    // The left-out name matches only at the top of the tree: sub/shdb.mdb is still copied, so
    // notes.txt and it make 2 files.
    const FolderCopyResult r = copyFolderTree(src, dst, {QStringLiteral("shdb.mdb")});
    QVERIFY(r.ok());
    QCOMPARE(r.files, 2);
    QVERIFY(!QFileInfo::exists(dst + QStringLiteral("/shdb.mdb")));
    QCOMPARE(readFile(dst + QStringLiteral("/sub/shdb.mdb")), QByteArray("another"));
    QCOMPARE(readFile(dst + QStringLiteral("/notes.txt")), QByteArray("notes"));
}

// This runs the tests without a GUI application object. The moc include supplies the meta-object
// code for TestYearEnd, declared in this file.
QTEST_GUILESS_MAIN(TestYearEnd)
#include "tst_yearend.moc"
