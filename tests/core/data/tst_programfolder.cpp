// The program folder's places: where an installed program finds the files its package ships.

#include "core/data/ProgramFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace gz;

class TestProgramFolder : public QObject {
    Q_OBJECT
private slots:
    // The shipped files sit in share/pkvgzgl beside the executable's bin folder, wherever the
    // package was unpacked; a build tree has none, and a share folder without the factory copies
    // is not ours.
    void sharedFilesBesideTheProgram_data() {
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QString>("expected"); // relative to the root, empty: none
        QTest::newRow("installed") << QStringList{"usr/bin", "usr/share/pkvgzgl/report0"}
                                   << "usr/share/pkvgzgl";
        QTest::newRow("build tree") << QStringList{"usr/bin"} << "";
        QTest::newRow("no factory copies") << QStringList{"usr/bin", "usr/share/pkvgzgl/report"} << "";
        QTest::newRow("another program's share") << QStringList{"usr/bin", "usr/share/other/report0"} << "";
    }
    void sharedFilesBesideTheProgram() {
        QFETCH(QStringList, made);
        QFETCH(QString, expected);
        QTemporaryDir root;
        for (const QString& d : made)
            QVERIFY(QDir(root.path()).mkpath(d));
        const QString found = ProgramFolder::sharedFilesDir(root.filePath(QStringLiteral("usr/bin")));
        QCOMPARE(found, expected.isEmpty() ? QString() : root.filePath(expected));
    }

    // This test program runs from the build tree, where nothing is installed beside it.
    void noSharedFilesInTheBuildTree() { QCOMPARE(ProgramFolder::sharedFilesDir(), QString()); }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
