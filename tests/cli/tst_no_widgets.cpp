// gzgl runs where no window can: it links neither the widgets nor the printer module (which brings
// the widgets along).

#include <QProcess>
#include <QtTest>

class TstNoWidgets : public QObject {
    Q_OBJECT
private slots:
    void gzglLinksNoWidgets() {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {QStringLiteral(GZGL_BIN)});
        QVERIFY(ldd.waitForFinished(30000));
        QCOMPARE(ldd.exitCode(), 0);
        const QString libs = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        // The listing is real: the libraries gzgl does need are in it.
        QVERIFY2(libs.contains(QStringLiteral("libQt6Core")) && libs.contains(QStringLiteral("libQt6Gui")),
                 qPrintable(libs));
        QVERIFY2(!libs.contains(QStringLiteral("Widgets"), Qt::CaseInsensitive), qPrintable(libs));
        QVERIFY2(!libs.contains(QStringLiteral("PrintSupport"), Qt::CaseInsensitive), qPrintable(libs));
    }
};

QTEST_GUILESS_MAIN(TstNoWidgets)
#include "tst_no_widgets.moc"
