// Qt's own dialogs speak Chinese: Qt's translation is loaded, and the texts it lacks for Qt 6 are
// filled in (a folder in the file chooser is a 文件夹, not a "Folder").

#include "ui/common/QtTranslations.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TestQtTranslations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(gz::ui::installQtTranslations()); }

    void dialogTexts_data() {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected"); // empty: anything but the English text
        QTest::newRow("file chooser") << "QFileDialog"
                                      << "Look in:"
                                      << "";
        QTest::newRow("file chooser's folder") << "QAbstractFileIconProvider"
                                               << "Folder"
                                               << "文件夹";
        QTest::newRow("file chooser's drive") << "QAbstractFileIconProvider"
                                              << "Drive"
                                              << "驱动器";
        QTest::newRow("print dialog") << "QPrintDialog"
                                      << "Print"
                                      << "";
        QTest::newRow("colour picker") << "QColorDialog"
                                       << "&Basic colors"
                                       << "";
        QTest::newRow("page setup") << "QPageSetupWidget"
                                    << "Paper"
                                    << "";
    }
    void dialogTexts() {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        const QString text =
            QCoreApplication::translate(context.toLatin1().constData(), source.toLatin1().constData());
        if (expected.isEmpty())
            QVERIFY2(text != source, qPrintable(text));
        else
            QCOMPARE(text, expected);
    }

    // What a clerk sees: the type column of the file chooser and the standard buttons.
    void seenInTheWidgets() {
        QTemporaryDir dir;
        QAbstractFileIconProvider icons;
        QCOMPARE(icons.type(QFileInfo(dir.path())), QStringLiteral("文件夹"));
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qt_translations.moc"
