// The designer's document: every edit is one undo step that undoes exactly, the rules of adding
// fields and bands, align and same size, copy and paste, and the blank template of a new file.

#include "Fixtures.h"
#include "report/Design.h"
#include "report/Engine.h"
#include "report/Factory.h"

#include <QSignalSpy>
#include <QtTest>

using namespace gz;
using namespace gz::report;

namespace {

// Parses the factory gzb.rmf text; each test that uses it starts from a fresh copy of the same
// template.
Template payrollSheet() {
    return parseTemplate(factoryTemplate(QStringLiteral("gzb.rmf")), QStringLiteral("gzb.rmf"));
}

// Serialises the current template, so two states of the document compare as bytes.
QByteArray text(const DesignDocument& d) {
    return writeTemplate(d.report());
}

} // namespace

class TstDesign : public QObject {
    Q_OBJECT
private slots:
    // Each edit changes the template, undo brings back the very same text, redo the edited one.
    void everyEditUndoesExactly_data() {
        // Row names are in the same order as the cases of the switch below, so the index of a name
        // is its case number.
        QTest::addColumn<int>("edit");
        const char* const names[] = {"move",      "resize",      "property", "align",         "same size",
                                     "add field", "remove",      "paste",    "add band",      "remove band",
                                     "move band", "band height", "page",     "to other band", "title"};
        for (int i = 0; i < 15; ++i)
            QTest::newRow(names[i]) << i;
    }
    // For each kind of edit: the edit changes the text, it pushes exactly one undo step and marks
    // the document modified, undo restores the exact bytes and clears the modified flag, and redo
    // gives back the edited bytes.
    void everyEditUndoesExactly() {
        QFETCH(int, edit);
        DesignDocument d;
        d.setTemplate(payrollSheet(), QString());
        const QByteArray before = text(d);
        const int master = d.masterBand();
        const Selection two{ObjectRef{master, 1}, ObjectRef{master, 2}};
        switch (edit) {
        case 0:
            d.moveObjects(two, 1.5, -0.5);
            break;
        case 1:
            d.setObjectRect({master, 1}, QRectF(3, 0, 30, 5.5));
            break;
        case 2:
            d.changeObjects(
                two, [](ReportObject& o) { o.bold = true; }, QStringLiteral("粗体"));
            break;
        case 3:
            // Aligns a master data object together with the first object of band 0, so the
            // selection spans two bands.
            d.align({ObjectRef{master, 3}, ObjectRef{0, 0}}, AlignTo::Left);
            break;
        case 4:
            d.sameSize(two, SameSize::Both);
            break;
        case 5:
            d.addField(master, QPointF(10, 0), QStringLiteral("RMDBDataSet1"), QStringLiteral("loan"),
                       QStringLiteral("借款"), true);
            break;
        case 6:
            d.removeObjects(two);
            break;
        case 7:
            // Pastes a copy of the two objects back into the same band they came from.
            d.pasteObjects(master, d.copyObjects(two));
            break;
        case 8:
            d.addBand(BandKind::PageHeader);
            break;
        case 9:
            d.removeBand(master);
            break;
        case 10:
            d.moveBand(0, 1);
            break;
        case 11:
            d.changeBand(
                master, [](Band& b) { b.height = 7; }, QStringLiteral("高"));
            break;
        case 12: {
            PageSettings p = d.report().page;
            // The text must change, so this case needs the factory sheet to start in landscape.
            p.landscape = false;
            d.setPage(p);
            break;
        }
        case 13:
            d.moveObjectsToBand(two, d.bandOf(BandKind::Summary), 0, 1);
            break;
        case 14:
            d.setReportTitle(QStringLiteral("工资表"));
            break;
        }
        const QByteArray after = text(d);
        QVERIFY(after != before);
        // Even edits that touch several objects or bands count as a single step.
        QCOMPARE(d.undoStack().count(), 1);
        QVERIFY(d.isModified());
        d.undoStack().undo();
        QCOMPARE(text(d), before);
        // The modified flag follows the undo stack, so undoing the only step leaves the document
        // unmodified.
        QVERIFY(!d.isModified());
        d.undoStack().redo();
        QCOMPARE(text(d), after);
    }

    // None of these edits changes anything: a zero move, a font size of 7 and a band height of 5.5
    // that the sheet must already have, the page it already has, and a band index of 99. None of
    // them may push an undo step.
    void editsThatChangeNothingPushNothing() {
        DesignDocument d;
        d.setTemplate(payrollSheet(), QString());
        const int master = d.masterBand();
        d.moveObjects({ObjectRef{master, 0}}, 0, 0);
        d.changeObjects(
            {ObjectRef{master, 0}}, [](ReportObject& o) { o.fontSize = 7; }, QStringLiteral("字号"));
        d.changeBand(
            master, [](Band& b) { b.height = 5.5; }, QStringLiteral("高"));
        d.setPage(d.report().page);
        d.changeObjects(
            {ObjectRef{99, 0}}, [](ReportObject& o) { o.bold = true; }, QStringLiteral("粗体"));
        QCOMPARE(d.undoStack().count(), 0);
        QVERIFY(!d.isModified());
    }

    void fieldInMasterDataGetsItsColumnTitle_data() {
        QTest::addColumn<QString>("band");
        QTest::addColumn<bool>("titled");
        QTest::newRow("master data") << "masterData" << true;
        QTest::newRow("summary") << "summary" << false;
        QTest::newRow("title") << "title" << false;
    }
    // Finds the first band whose kind name matches the data row, then checks whether adding a
    // field there also adds a title to the column header.
    void fieldInMasterDataGetsItsColumnTitle() {
        QFETCH(QString, band);
        QFETCH(bool, titled);
        DesignDocument d;
        d.setTemplate(payrollSheet(), QString());
        int b = 0;
        while (bandKindName(d.report().bands[std::size_t(b)].kind) != band)
            ++b;
        const int header = d.bandOf(BandKind::ColumnHeader);
        const std::size_t headers = d.report().bands[std::size_t(header)].objects.size();
        const Selection s = d.addField(b, QPointF(50.3, 2), QStringLiteral("RMDBDataSet1"),
                                       QStringLiteral("water"), QStringLiteral("水费"), true);
        QCOMPARE(s.size(), titled ? 2 : 1);
        const ReportObject& o = d.object(s.first());
        QCOMPARE(o.text, QStringLiteral("[RMDBDataSet1.water]"));
        QCOMPARE(o.align, HAlign::Right);
        // The drop position is kept exactly as given, 50.3, with no snapping.
        QCOMPARE(o.x, 50.3);
        QCOMPARE(d.report().bands[std::size_t(header)].objects.size(), headers + (titled ? 1 : 0));
        if (titled) {
            const ReportObject& t = d.object(s[1]);
            QCOMPARE(t.text, QStringLiteral("水费"));
            QCOMPARE(t.x, o.x);
            QCOMPARE(t.w, o.w);
            // Looks like the other titles: bold, framed, shaded.
            QVERIFY(t.bold);
            QCOMPARE(t.frame, QStringLiteral("all"));
            QVERIFY(t.fill.isValid());
            // In the master data band the field is placed at the top and gets a height of 5.5
            // whatever y was given.
            QCOMPARE(o.y, 0.0);
            QCOMPARE(o.h, 5.5);
        }
    }

    // A master band with no column header: addField inserts a ColumnHeader band at index 0, which
    // moves the master band to index 1. The returned selection lists the field at {1, 0} first and
    // the title at {0, 0} second.
    void fieldWithoutColumnHeaderMakesOne() {
        DesignDocument d;
        Template t;
        Band m;
        m.kind = BandKind::MasterData;
        m.channel = QStringLiteral("RMDBDataSet1");
        t.bands.push_back(m);
        d.setTemplate(t, QString());
        const Selection s = d.addField(0, QPointF(0, 0), QStringLiteral("RMDBDataSet1"), QStringLiteral("gh"),
                                       QStringLiteral("工号"), false);
        QCOMPARE(d.report().bands.size(), std::size_t(2));
        QCOMPARE(d.report().bands[0].kind, BandKind::ColumnHeader);
        QCOMPARE(s, (Selection{ObjectRef{1, 0}, ObjectRef{0, 0}}));
        QCOMPARE(d.object(s[0]).text, QStringLiteral("[RMDBDataSet1.gh]"));
        QCOMPARE(d.object(s[1]).text, QStringLiteral("工号"));
    }

    // addBand refuses a second master data band or a second title and returns -1. A page header
    // goes to index 0, and a group footer goes after the existing group footer and before the
    // summary.
    void bandsGoToTheirPlace() {
        DesignDocument d;
        d.setTemplate(payrollSheet(), QString());
        QCOMPARE(d.addBand(BandKind::MasterData), -1); // the engine prints one master data band
        QCOMPARE(d.addBand(BandKind::Title), -1);
        const int ph = d.addBand(BandKind::PageHeader);
        QCOMPARE(ph, 0);
        const int gf = d.addBand(BandKind::GroupFooter);
        QCOMPARE(d.report().bands[std::size_t(gf - 1)].kind, BandKind::GroupFooter); // after the other footer
        QCOMPARE(d.report().bands[std::size_t(gf + 1)].kind, BandKind::Summary);
    }

    // The first object in the selection, {0, 1} with x 40 and width 20, sets the target. Align
    // right makes every right edge 60, and the line from 0 to 20 moves to 40 to 60. Align top
    // makes every y 4, and same width makes every width 20. Each call is one undo step.
    void alignAndSameSizeFollowTheFirst() {
        DesignDocument d;
        Template t;
        t.bands.emplace_back();
        for (double x : {10.0, 40.0, 70.0}) {
            ReportObject o;
            o.x = x;
            o.y = x / 10;
            o.w = x / 2;
            o.h = 5;
            t.bands[0].objects.push_back(o);
        }
        ReportObject line;
        line.kind = ObjectKind::Line;
        line.x = 0;
        line.y = 8;
        line.x2 = 20;
        line.y2 = 8;
        t.bands[0].objects.push_back(line);
        d.setTemplate(t, QString());
        const Selection all{ObjectRef{0, 1}, ObjectRef{0, 0}, ObjectRef{0, 2}, ObjectRef{0, 3}};
        d.align(all, AlignTo::Right);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(d.object({0, i}).x + d.object({0, i}).w, 60.0);
        QCOMPARE(d.object({0, 3}).x2, 60.0); // a line keeps its length
        QCOMPARE(d.object({0, 3}).x, 40.0);
        d.align(all, AlignTo::Top);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(d.object({0, i}).y, 4.0);
        d.sameSize(all, SameSize::Width);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(d.object({0, i}).w, 20.0);
        QCOMPARE(d.undoStack().count(), 3);
    }

    // Each paste of the same clipboard moves 2 mm further right (+2, then +4) than the object it
    // was copied from, and text that is not a template pastes nothing.
    void pasteNeverCoversTheOriginals() {
        DesignDocument d;
        d.setTemplate(payrollSheet(), QString());
        const int master = d.masterBand();
        const QByteArray clip = d.copyObjects({ObjectRef{master, 0}});
        const Selection first = d.pasteObjects(master, clip);
        const Selection second = d.pasteObjects(master, clip);
        QCOMPARE(d.object(first.first()).x, d.object({master, 0}).x + 2);
        QCOMPARE(d.object(second.first()).x, d.object({master, 0}).x + 4);
        QCOMPARE(d.object(first.first()).text, d.object({master, 0}).text);
        QVERIFY(d.pasteObjects(master, QByteArray("not a template")).isEmpty());
    }

    // A blank template feeds its master band from RMDBDataSet1. Three payroll rows print on one
    // page, and the last item on it is the page text for page 1 of 1.
    void blankTemplatePrints() {
        const Template t = blankTemplate();
        QVERIFY(t.band(BandKind::MasterData));
        QCOMPARE(t.band(BandKind::MasterData)->channel, QStringLiteral("RMDBDataSet1"));
        Channels ch;
        ch.bind(1, test::payrollRows(3));
        const PreparedReport r = prepare(t, ch);
        QCOMPARE(r.pages.size(), std::size_t(1));
        QCOMPARE(r.pages[0].items.back().text, QStringLiteral("第1页 共1页"));
    }

    // Loading a path that does not exist leaves no file behind, sets existed() false and gives a
    // template with a master band. save() then writes the file, and reading it back gives the same
    // number of bands.
    void loadingAMissingFileTouchesNothing() {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("new.rmf"));
        DesignDocument d;
        d.load(path);
        QVERIFY(!d.existed());
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(d.report().band(BandKind::MasterData));
        d.save();
        QVERIFY(d.existed());
        QCOMPARE(loadTemplate(path).report.bands.size(), d.report().bands.size());
    }
};

QTEST_MAIN(TstDesign)
#include "tst_design.moc"
