// gzgl doc post and gzgl restore started at the same moment, pair after pair, on one data file: a
// posting that says it is done (exit 0) is whole in the restored data file or in the safety copy
// the restore kept of the file it replaced; one that is not done says that the file was replaced
// (exit 1), never an engine error. GZ_RESTORE_PAIRS sets how many pairs run (40 by default).

#include "cli/CliRunner.h"
#include "common/DataFiles.h"
#include "core/wages/WagesFixture.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

using namespace gz;
using namespace gz::test;

namespace {

// Used only when GZ_RESTORE_PAIRS is unset; a set but non-numeric value reads as 0 through
// qEnvironmentVariableIntValue, so no pairs run.
constexpr int kDefaultPairs = 40;

// What one data file shows about the posting: whether the document is marked posted, and whether
// payroll and posted lines agree.
struct Posted {
    bool posted = false;
    bool whole = true; // the payroll holds exactly the posted lines
};

// Opens the file with a connection of its own. A missing jjgzlist row reads as null, so posted is
// false. whole compares the jge sum of every posted line with the payroll's jge sum. coalesce
// makes two empty tables 0 = 0, and the 1e-6 margin absorbs floating-point rounding.
Posted postedIn(const QString& file, const QString& doc) {
    auto db = Database::open(file);
    Posted p;
    p.posted = db->scalar(QStringLiteral("SELECT pass FROM jjgzlist WHERE intno = :p1"), {doc}).toInt() == 1;
    const double lines =
        db->scalar(QStringLiteral("SELECT coalesce(sum(jge), 0) FROM jjgzdetail WHERE pass = 1")).toDouble();
    const double payroll = db->scalar(QStringLiteral("SELECT coalesce(sum(jge), 0) FROM gzb")).toDouble();
    p.whole = qAbs(lines - payroll) < 1e-6;
    return p;
}

// A crashed or killed process gives -1, which matches neither the done code 0 nor the replaced
// code 1.
int exitCode(const QProcess& p) {
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TestRestoreRace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The pairs copy and overwrite the embedded engine's file byte by byte, which has no
        // meaning on a server.
        if (onServer()) QSKIP("the replacement of the embedded engine's data file");
    }

    void postingDuringRestoreIsNeverLost() {
        const int pairs = qEnvironmentVariableIsSet("GZ_RESTORE_PAIRS")
                              ? qEnvironmentVariableIntValue("GZ_RESTORE_PAIRS")
                              : kDefaultPairs;
        // 200 lines alternate employees 0007 (odd i) and 0008 (even i), with quantities cycling 1
        // to 9 at price 1.5, so a half-applied posting shows as a sum mismatch.
        Factory f;
        std::vector<std::tuple<QString, double, double>> lines;
        for (int i = 0; i < 200; ++i)
            lines.emplace_back(i % 2 ? QStringLiteral("0007") : QStringLiteral("0008"), 1 + i % 9, 1.5);
        const QString doc = f.document(documentKind(KindId::Piece), lines);
        const QString home = f.home.path();
        const QString dataFile = f.home.folder().dataFile();
        // Closed before reading the bytes, so base is the whole file with the document still
        // unposted and no connection is left for gzgl to meet.
        f.home.closeDb();
        const QByteArray base = bytesOf(dataFile);
        // The backup being restored: the same data, the document not posted.
        const QString backup = f.home.folder().path(QStringLiteral("bak/chosen"));
        writeBytes(backup + QStringLiteral("/shdb.mdb"), base);

        QRandomGenerator random(23);
        int done = 0, replaced = 0;
        QStringList wrong;
        for (int pair = 0; pair < pairs; ++pair) {
            // Every pair starts alike: no works state, and no safety copies of earlier pairs, so
            // the restore's printed path belongs to this pair.
            QDir(f.home.folder().worksDir()).removeRecursively();
            for (const QString& d :
                 QDir(f.home.folder().backupDir()).entryList({QStringLiteral("before-restore-*")}))
                QDir(f.home.folder().backupDir() + u'/' + d).removeRecursively();
            writeBytes(dataFile, base);

            QProcess post, restore;
            // The posting starts anywhere from a little before the restore to well after it began.
            const int lead = int(random.bounded(160)) - 40;
            if (lead < 0) {
                post.start(gzglProgram(), {QStringLiteral("--home"), home, QStringLiteral("doc"),
                                           QStringLiteral("post"), QStringLiteral("jj"), doc});
                QThread::msleep(ulong(-lead));
            }
            restore.start(gzglProgram(), {QStringLiteral("--home"), home, QStringLiteral("--user"),
                                          QStringLiteral("813"), QStringLiteral("--password"),
                                          QStringLiteral("813"), QStringLiteral("restore"), backup});
            if (lead >= 0) {
                QThread::msleep(ulong(lead));
                post.start(gzglProgram(), {QStringLiteral("--home"), home, QStringLiteral("doc"),
                                           QStringLiteral("post"), QStringLiteral("jj"), doc});
            }
            // A hang fails the pair after two minutes instead of blocking the run.
            QVERIFY(restore.waitForFinished(120000));
            QVERIFY(post.waitForFinished(120000));
            const QString postSaid = QString::fromUtf8(post.readAllStandardError()).trimmed();
            const QString restoreSaid = QString::fromUtf8(restore.readAllStandardError()).trimmed();
            // A successful restore is expected to print exactly two lines; the second is opened
            // below as the safety copy it kept.
            const QStringList printed =
                QString::fromUtf8(restore.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            const QString what = QStringLiteral("pair %1 (posting %2 ms after the restore): post %3 [%4], "
                                                "restore %5 [%6]")
                                     .arg(pair)
                                     .arg(lead)
                                     .arg(exitCode(post))
                                     .arg(postSaid)
                                     .arg(exitCode(restore))
                                     .arg(restoreSaid);
            // Without a successful restore there is no safety copy to look in, so the pair is only
            // recorded.
            if (exitCode(restore) != 0 || printed.size() != 2) {
                wrong << what;
                continue;
            }
            const Posted now = postedIn(dataFile, doc);
            const Posted kept = postedIn(printed[1], doc);
            // A partly written posting in either file shows as lines and payroll disagreeing.
            if (!now.whole || !kept.whole) wrong << what + QStringLiteral(": payroll and lines differ");
            // A done posting must be found in at least one of the two files: the restored one or
            // the copy the restore replaced.
            if (exitCode(post) == 0) {
                ++done;
                if (!now.posted && !kept.posted) wrong << what + QStringLiteral(": the posting is lost");
            } else if (exitCode(post) == 1 && postSaid == msg::dataFileReplaced()) {
                ++replaced;
                if (now.posted) wrong << what + QStringLiteral(": posted all the same");
            } else {
                wrong << what;
            }
        }
        // The split between the two outcomes is printed, and all failing pairs are reported
        // together in one message.
        qInfo("%d pairs: %d postings done, %d told the file was replaced", pairs, done, replaced);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestRestoreRace)
#include "tst_restore_race.moc"
