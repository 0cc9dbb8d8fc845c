// The print commands: what each binds on which channel, what it leaves alone, and that every
// shipped template prepares over its command's channels.

#include "common/Rows.h"
#include "common/TempHome.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/wages/DocumentKind.h"
#include "print/Prints.h"
#include "report/Channels.h"
#include "report/Factory.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace gz;
using report::Channels;

namespace {

const report::DataSource* channel(int n) {
    return report::channels().source(Channels::name(n));
}

// The values of one column of a channel, row by row.
QStringList column(int n, const char* field) {
    const report::DataSource* s = channel(n);
    if (!s) return {QStringLiteral("<closed>")};
    const int c = s->columnIndex(QString::fromLatin1(field));
    if (c < 0) return {QStringLiteral("<no %1>").arg(QString::fromLatin1(field))};
    QStringList out;
    for (int r = 0; r < s->rowCount(); ++r)
        out << s->text(r, c);
    return out;
}

// The text of all items of a prepared report, blanks removed.
QString text(const report::PreparedReport& r) {
    QString t;
    for (const report::PreparedPage& p : r.pages)
        for (const report::PageItem& it : p.items)
            t += it.text + QLatin1Char('|');
    return t.remove(u' ');
}

payroll::Filter march(payroll::Mode mode = payroll::Mode::Current) {
    payroll::Filter f;
    f.from = QDate(2025, 3, 1);
    f.to = QDate(2025, 3, 31);
    f.mode = mode;
    return f;
}

payroll::SummaryFilter marchSummary() {
    payroll::SummaryFilter f;
    f.from = QDate(2025, 3, 1);
    f.to = QDate(2025, 3, 31);
    return f;
}

const DocumentKind& piece() {
    return documentKind(KindId::Piece);
}

} // namespace

class TstPrints : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempHome> home_;

    Database& db() { return home_->db(); }
    const ProgramFolder& folder() { return home_->folder(); }

    // Each test starts with channels nobody has bound.
    static void closeAll() {
        for (int n = 1; n <= 5; ++n)
            report::channels().unbind(Channels::name(n));
    }

private slots:
    void initTestCase() {
        home_ = std::make_unique<test::TempHome>();
        report::installFactoryTemplates(folder());
        Database& d = db();
        d.exec(QStringLiteral("UPDATE company SET name = :p1"), {QStringLiteral("星光玩具厂")});
        test::insertRow(
            d, QStringLiteral("employee"),
            test::values({{"intno", "000001"}, {"id", "0002"}, {"name", "王五"}, {"szbm", "包装车间"}}));
        test::insertRow(
            d, QStringLiteral("employee"),
            test::values({{"intno", "000002"}, {"id", "0001"}, {"name", "张三"}, {"szbm", "缝纫车间"}}));
        test::insertRow(
            d, QStringLiteral("employee"),
            test::values(
                {{"intno", "000003"}, {"id", "0003"}, {"name", "李四"}, {"szbm", "缝纫车间"}, {"lcbj", 1}}));
        const QString day = QStringLiteral("2025-03-10");
        test::addPayrollRow(d, QStringLiteral("0001"), day, QStringLiteral("一车间"),
                            test::values({{"basegz", 1000}, {"payoff", 1}}));
        test::addPayrollRow(d, QStringLiteral("0002"), day, QStringLiteral("二车间"),
                            test::values({{"basegz", 500}}));
        test::addPayrollRow(d, QStringLiteral("0003"), day, QStringLiteral("一车间"),
                            test::values({{"basegz", 700}, {"lcbj", 1}}));
        test::insertRow(d, QStringLiteral("branch"),
                        test::values({{"intno", "0000000001"}, {"id", "01"}, {"name", "一车间"}}));
        test::insertRow(d, QStringLiteral("jjgzlist"),
                        test::values({{"intno", "2503000007"},
                                      {"billdate", "2025-03-15"},
                                      {"branchname", "缝纫车间"},
                                      {"pass", 1}}));
        // Lines stored out of order: the print lists them by line number.
        for (const char* no : {"0000000003", "0000000001", "0000000002"})
            test::addLine(d, QStringLiteral("jjgzdetail"), QStringLiteral("0001"),
                          QStringLiteral("2025-03-15"), QStringLiteral("01"),
                          QStringLiteral("工序") + QString::fromLatin1(no).right(1), 1, 1, true, false,
                          test::values({{"intno", no}, {"mainintno", "2503000007"}}));
        test::addLine(d, QStringLiteral("jfgzdetail"), QStringLiteral("0002"), QStringLiteral("2025-03-12"),
                      QStringLiteral("01"), QStringLiteral("计分品"), 50, 100);
    }
    void init() { closeAll(); }
    void cleanupTestCase() { closeAll(); }

    // Every print command's job prepares its shipped template over the channels it bound: a field
    // that a template reads and its channel lacks would be an error here.
    void everyTemplatePreparesOverItsChannels_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("shows");
        QTest::newRow("employee list") << 0 << "employee.rmf"
                                       << "张三";
        QTest::newRow("document") << 1 << "jjgzdetail.rmf"
                                  << "2503000007";
        QTest::newRow("打印总表") << 2 << "gzb.rmf"
                                  << "职工0001";
        QTest::newRow("打印计时表") << 3 << "gzbs.rmf"
                                    << "职工0002";
        QTest::newRow("打印计分表") << 4 << "gzbf.rmf"
                                    << "职工0001";
        QTest::newRow("工资条") << 5 << "gzbt.rmf"
                                << "职工0002";
        QTest::newRow("jj summary") << 6 << "jjtotal.rmf"
                                    << "工序1";
        QTest::newRow("jf summary") << 7 << "jftotal.rmf"
                                    << "计分品";
        QTest::newRow("js summary") << 8 << "jstotal.rmf"
                                    << "2025-03-31";
    }
    void everyTemplatePreparesOverItsChannels() {
        QFETCH(int, command);
        QFETCH(QString, templateName);
        QFETCH(QString, shows);
        payroll::refresh(db(), march());
        print::PrintJob job;
        switch (command) {
        case 0:
            job = print::employeeList(db(), folder(), print::EmployeeFilter{});
            break;
        case 1:
            job = print::document(db(), folder(), piece(), QStringLiteral("2503000007")).value();
            break;
        case 2:
        case 3:
        case 4:
        case 5:
            job = print::payrollSheet(db(), folder(), print::PayrollSheet(command - 2), march());
            break;
        default:
            job = print::summary(db(), folder(), *documentKinds()[std::size_t(command - 6)], marchSummary());
        }
        QCOMPARE(job.templateName, templateName);
        QCOMPARE(QDir::cleanPath(job.templatePath),
                 QDir::cleanPath(QDir(folder().reportDir()).filePath(templateName)));
        const report::PreparedReport r = print::prepare(job);
        QVERIFY(!r.pages.empty());
        const QString t = text(r);
        QVERIFY2(t.contains(QStringLiteral("星光玩具厂")), qPrintable(t.left(400)));
        QVERIFY2(t.contains(shows), qPrintable(t.left(600)));
    }

    // The payroll prints do not refresh: after a refresh in paid mode they hold only the paid rows
    // and the totals of that refresh, whatever the table holds since.
    void payrollPrintsTheLastRefresh() {
        payroll::refresh(db(), march(payroll::Mode::Paid));
        print::payrollSheet(db(), folder(), print::PayrollSheet::Total, march(payroll::Mode::Paid));
        QCOMPARE(column(1, "gh"), QStringList{QStringLiteral("0001")});
        QCOMPARE(column(2, "totalqty"), QStringList{QStringLiteral("1")});
        QCOMPARE(column(2, "yfgz"), QStringList{QStringLiteral("1000")});
        // The options and the remembered period are open for the print.
        QVERIFY(channel(4) && channel(4)->rowCount() == 1);
        QCOMPARE(column(5, "ksdate"), QStringList{QStringLiteral("2025-03-01")});
        QCOMPARE(column(5, "jsdate"), QStringList{QStringLiteral("2025-03-31")});
    }

    // A list the window keeps as shared data is bound as it is, and the channel keeps it after
    // the window has let go of it.
    void aSharedListIsBoundAndKept() {
        auto shown = std::make_shared<Dataset>();
        shown->open(db(), QStringLiteral("SELECT * FROM gzb WHERE gh = :p1"), {QStringLiteral("0002")});
        print::payrollSheet(db(), folder(), print::PayrollSheet::Slips, march(), shown);
        QCOMPARE(channel(1)->rowCount(), 1);
        const std::weak_ptr<Dataset> watch = shown;
        shown.reset();
        QVERIFY(!watch.expired());
        QCOMPARE(column(1, "xm"), QStringList{QStringLiteral("职工0002")});
        print::employeeList(db(), folder(), print::EmployeeFilter{});
        QVERIFY(watch.expired());
    }

    // prepare() closes the options the job opened, also when the template is missing.
    void theOptionsCloseOncePrepared() {
        payroll::refresh(db(), march());
        const print::PrintJob job = print::payrollSheet(db(), folder(), print::PayrollSheet::Total, march());
        QVERIFY(job.opensOptions);
        QVERIFY(channel(4));
        print::prepare(job);
        QVERIFY(!channel(4));

        print::PrintJob missing = print::payrollSheet(db(), folder(), print::PayrollSheet::Time, march());
        missing.templatePath = QDir(folder().reportDir()).filePath(QStringLiteral("nosuch.rmf"));
        QVERIFY(channel(4));
        try {
            print::prepare(missing);
            QFAIL("a missing template prepared");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("nosuch.rmf")), qPrintable(e.message()));
        }
        QVERIFY(!channel(4));
    }

    // The employee list binds channel 1 only: channel 2 keeps what the previous print bound, and
    // the period, open for the payroll prints, reads as closed.
    void employeeListLeavesChannelTwoAsItWas() {
        payroll::refresh(db(), march());
        print::prepare(print::payrollSheet(db(), folder(), print::PayrollSheet::Total, march()));
        const report::DataSource* totals = channel(2);
        QVERIFY(totals);
        print::EmployeeFilter f;
        f.department = QStringLiteral(" 缝纫车间 ");
        f.currentOnly = true;
        const print::PrintJob job = print::employeeList(db(), folder(), f);
        QVERIFY(!job.opensOptions);
        QCOMPARE(channel(2), totals);
        QVERIFY(!channel(5));
        QVERIFY(!channel(4));
        QCOMPARE(column(1, "name"), QStringList{QStringLiteral("张三")});
    }

    void employeeFilters_data() {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("currentOnly");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("all, by number") << ""
                                        << "" << false << QStringList{"0001", "0002", "0003"};
        QTest::newRow("current") << ""
                                 << "" << true << QStringList{"0001", "0002"};
        QTest::newRow("department") << "缝纫车间"
                                    << "" << false << QStringList{"0001", "0003"};
        QTest::newRow("name") << ""
                              << "四" << false << QStringList{"0003"};
        QTest::newRow("number") << ""
                                << "02" << false << QStringList{"0002"};
        QTest::newRow("quote is text") << ""
                                       << "'" << false << QStringList{};
    }
    void employeeFilters() {
        QFETCH(QString, department);
        QFETCH(QString, find);
        QFETCH(bool, currentOnly);
        QFETCH(QStringList, ids);
        print::employeeList(db(), folder(), print::EmployeeFilter{department, find, currentOnly});
        QCOMPARE(column(1, "id"), ids);
    }

    void documentBindsLinesAndHeader() {
        const Outcome<print::PrintJob> job =
            print::document(db(), folder(), piece(), QStringLiteral(" 2503000007 "));
        QVERIFY(job);
        QVERIFY(job->opensOptions);
        QCOMPARE(column(1, "prowork"),
                 (QStringList{QStringLiteral("工序1"), QStringLiteral("工序2"), QStringLiteral("工序3")}));
        QCOMPARE(column(2, "intno"), QStringList{QStringLiteral("2503000007")});
        QVERIFY(!channel(5));
    }

    // Nothing to print: no template for the kind, or no such document. Nothing is bound.
    void documentWithoutTemplateOrNumberStopsSilently_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("number");
        QTest::newRow("points") << int(KindId::Points) << "2503000007";
        QTest::newRow("time") << int(KindId::Time) << "2503000007";
        QTest::newRow("no such document") << int(KindId::Piece) << "9999999999";
    }
    void documentWithoutTemplateOrNumberStopsSilently() {
        QFETCH(int, kind);
        QFETCH(QString, number);
        const Outcome<print::PrintJob> job =
            print::document(db(), folder(), documentKind(KindId(kind)), number);
        QVERIFY(job.isSilent());
        for (int n = 1; n <= 5; ++n)
            QVERIFY(!channel(n));
    }

    // The summary print runs the refresh: into the window's list when it gives one.
    void summaryRefreshesFirst() {
        db().exec(QStringLiteral("DELETE FROM totallist"));
        db().exec(QStringLiteral("DELETE FROM dateconfig"));
        auto list = std::make_shared<Dataset>();
        payroll::SummaryFilter f = marchSummary();
        f.branchId = QStringLiteral("01");
        f.workshopName = QStringLiteral("一车间");
        print::summary(db(), folder(), documentKind(KindId::Points), f, list);
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(channel(1)->rowCount(), 1);
        QCOMPARE(column(1, "prowork"), QStringList{QStringLiteral("计分品")});
        QCOMPARE(column(2, "amount"), QStringList{QStringLiteral("100")});
        QCOMPARE(column(5, "ksdate"), QStringList{QStringLiteral("2025-03-01")});
        QVERIFY(channel(4));
        // An invalid period is an error before anything is bound or written.
        closeAll();
        payroll::SummaryFilter bad = marchSummary();
        bad.to = QDate();
        QVERIFY_THROWS_EXCEPTION(Error, print::summary(db(), folder(), piece(), bad));
        QVERIFY(!channel(1));
    }

    // The design commands bind channel 1 to the window's list, keep channel 2 and leave the
    // options closed.
    void designBindsTheListOnly_data() {
        QTest::addColumn<bool>("summary");
        QTest::newRow("payroll") << false;
        QTest::newRow("summary") << true;
    }
    void designBindsTheListOnly() {
        QFETCH(bool, summary);
        auto kept = std::make_shared<report::TableSource>(QStringList{QStringLiteral("x")});
        report::channels().bind(2, kept);
        payroll::refresh(db(), march(payroll::Mode::All));
        const print::PrintJob job = summary
                                        ? print::summaryDesign(db(), folder(), piece(), marchSummary())
                                        : print::payrollDesign(db(), folder(), print::PayrollSheet::Points,
                                                               march(payroll::Mode::All));
        QCOMPARE(job.templateName, summary ? QStringLiteral("jjtotal.rmf") : QStringLiteral("gzbf.rmf"));
        QVERIFY(!job.opensOptions);
        QCOMPARE(channel(2), kept.get());
        QVERIFY(!channel(4));
        QCOMPARE(channel(1)->rowCount(), 3);
        QVERIFY(channel(3));
    }

    // A prepared report written as .rmp reads back with the same pages; other suffixes export.
    void writeReportBySuffix() {
        QTemporaryDir dir;
        const report::PreparedReport r =
            print::prepare(print::employeeList(db(), folder(), print::EmployeeFilter{}));
        const QString rmp = dir.filePath(QStringLiteral("list.RMP"));
        QCOMPARE(print::writeReport(r, rmp), QStringList{rmp});
        const report::PreparedReport back = report::PreparedReport::load(rmp);
        QCOMPARE(back.pages.size(), r.pages.size());
        QCOMPARE(text(back), text(r));
        const QString html = dir.filePath(QStringLiteral("list.html"));
        QVERIFY(print::writeReport(r, html).contains(html));
        QVERIFY(QFile::exists(html));
    }
};

QTEST_MAIN(TstPrints)
#include "tst_prints.moc"
