// The print commands: what each binds on which channel, what it leaves alone, and that every
// shipped template prepares over its command's channels.

#include "common/Rows.h"
#include "common/TempHome.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/wages/DocumentKind.h"
#include "print/Prints.h"
#include "print/Templates.h"
#include "report/Channels.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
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

// The figures a prepared report printed, read back from the page as a clerk reads it: each
// caption of a column or a slip with the figure printed under it.
struct PrintedRow {
    QHash<QString, QString> cells; // caption -> printed text
    QString label;                 // the row's first text (employee number, 小计, 合计)
};

// 应发 − the printed deductions + 押金 + 其它 = 实发, and 应发 the sum of what it is made of, in
// cents as printed.
QString addsUp(const PrintedRow& r) {
    auto cents = [&r](const char* caption, bool* ok) {
        const QString t = r.cells.value(QString::fromUtf8(caption)).trimmed();
        bool good = false;
        const double v = t.toDouble(&good);
        if (!good) *ok = false;
        return qRound64(v * 100);
    };
    bool ok = true;
    const qint64 gross = cents("应发工资", &ok);
    qint64 parts = 0;
    for (const char* c : {"固定工资", "计件工资", "班工资", "计分工资", "加班工资", "全勤奖", "津贴"})
        parts += cents(c, &ok);
    qint64 net = gross;
    for (const char* c : {"伙食", "被褥", "卫生", "借款", "罚款", "水费", "电费", "扣款"})
        net -= cents(c, &ok);
    net += cents("押金", &ok) + cents("其它", &ok);
    const qint64 printedNet = cents("实发工资", &ok);
    if (!ok)
        return QStringLiteral("%1: a figure is missing: %2")
            .arg(r.label, QStringList(r.cells.keys()).join(u','));
    if (parts != gross) return QStringLiteral("%1: 应发 %2 ≠ %3").arg(r.label).arg(gross).arg(parts);
    if (net != printedNet) return QStringLiteral("%1: 实发 %2 ≠ %3").arg(r.label).arg(printedNet).arg(net);
    return QString();
}

// The rows of a sheet: its column titles (the bold, filled texts of the first page's header)
// give each column's left edge; a row is every text on one line of the page under them.
QList<PrintedRow> sheetRows(const report::PreparedReport& r) {
    QHash<int, QString> titleAt; // left edge in hundredths of a mm -> title
    double titleBottom = 0;
    for (const report::PageItem& it : r.pages.front().items)
        if (it.type == report::PageItem::Type::Text && it.bold && it.fill.isValid() &&
            !it.text.contains(u'[') && it.rect.height() > 8) {
            titleAt.insert(qRound(it.rect.left() * 100), it.text);
            titleBottom = std::max(titleBottom, it.rect.bottom());
        }
    QList<PrintedRow> rows;
    for (const report::PreparedPage& page : r.pages) {
        QMap<int, PrintedRow> byLine; // top in hundredths of a mm
        QMap<int, int> labelLeft;     // the leftmost text of each line is its label
        for (const report::PageItem& it : page.items) {
            if (it.type != report::PageItem::Type::Text || it.rect.top() < titleBottom - 0.01) continue;
            const int left = qRound(it.rect.left() * 100);
            const int top = qRound(it.rect.top() * 100);
            PrintedRow& row = byLine[top];
            if (!labelLeft.contains(top) || left < labelLeft.value(top)) {
                labelLeft.insert(top, left);
                row.label = it.text;
            }
            if (titleAt.contains(left)) row.cells.insert(titleAt.value(left), it.text);
        }
        for (const PrintedRow& row : byLine)
            if (row.cells.contains(QStringLiteral("实发工资")) &&
                !row.cells.value(QStringLiteral("实发工资")).isEmpty())
                rows << row;
    }
    return rows;
}

// The slips: each caption box has its figure right under it (same left edge, next line).
QList<PrintedRow> slipRows(const report::PreparedReport& r) {
    QList<PrintedRow> slips;
    for (const report::PreparedPage& page : r.pages) {
        QHash<QPair<int, int>, QString> at; // (left, top) in hundredths of a mm -> text
        for (const report::PageItem& it : page.items)
            if (it.type == report::PageItem::Type::Text)
                at.insert({qRound(it.rect.left() * 100), qRound(it.rect.top() * 100)}, it.text);
        for (const report::PageItem& gross : page.items) {
            if (gross.type != report::PageItem::Type::Text || gross.text != QStringLiteral("应发工资"))
                continue;
            PrintedRow slip;
            // The captions of the slip: its two rows of boxes, the second 11 mm lower.
            for (const report::PageItem& it : page.items) {
                if (it.type != report::PageItem::Type::Text || !it.bold || !it.fill.isValid()) continue;
                const double dy = it.rect.top() - gross.rect.top();
                if (std::abs(dy) > 0.01 && std::abs(dy - 11) > 0.01) continue;
                const int left = qRound(it.rect.left() * 100);
                const int below = qRound(it.rect.bottom() * 100);
                slip.cells.insert(it.text, at.value({left, below}));
            }
            slip.label = slip.cells.value(QStringLiteral("工号"));
            slips << slip;
        }
    }
    return slips;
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
        print::installFactoryTemplates(folder());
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
    // The payroll sheet and the pay slips print every figure that enters gross and net pay, so that
    // a worker can check his pay on paper: on every printed row, slip, subtotal and total, 应发 is
    // what it is made of, and 应发 less the printed deductions (押金 and 其它 added, as the net pay
    // adds them) is 实发. A month where every allowance and deduction is there, one piece wage of
    // fractional cents.
    void printedPayAddsUp() {
        test::TempHome home;
        Database& d = home.db();
        print::installFactoryTemplates(home.folder());
        struct Row {
            const char *gh, *workshop;
            double basegz, jge, spellje, pointje, overje;
        };
        const Row rows[] = {{"0001", "一车间", 1000, 13.125, 300.5, 120.25, 45.5},
                            {"0002", "一车间", 800, 650.4, 0.75, 10, 12},
                            {"0003", "二车间", 1200.5, 99.99, 180, 66.6, 30.3}};
        int n = 0;
        for (const Row& r : rows) {
            ++n;
            test::addPayrollRow(d, QString::fromLatin1(r.gh), QStringLiteral("2025-04-10"),
                                QString::fromUtf8(r.workshop),
                                test::values({{"basegz", r.basegz},
                                              {"jge", r.jge},
                                              {"spellje", r.spellje},
                                              {"pointje", r.pointje},
                                              {"overje", r.overje},
                                              {"allbonus", 100 + n},
                                              {"allowance", 50.5 + n},
                                              {"boardwages", 135.5 + n},
                                              {"bedding", 10 + n},
                                              {"sanitation", 5.25 + n},
                                              {"loan", 200 + n},
                                              {"amerce", 20 + n},
                                              {"water", 12.8 + n},
                                              {"electric", 30.1 + n},
                                              {"lateje", 1.5 * n},
                                              {"deposit", -50.0 * n},
                                              {"deduce", 8.88 + n},
                                              {"appje", 3.3 + n}}));
        }
        payroll::Filter april;
        april.from = QDate(2025, 4, 1);
        april.to = QDate(2025, 4, 30);
        payroll::refresh(d, april);

        const report::PreparedReport sheet =
            print::prepare(print::payrollSheet(d, home.folder(), print::PayrollSheet::Total, april));
        const QList<PrintedRow> lines = sheetRows(sheet);
        // Three employees, two workshop subtotals, the total.
        QCOMPARE(lines.size(), 6);
        for (const PrintedRow& r : lines) {
            const QString wrong = addsUp(r);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
        QCOMPARE(lines.last().label, QStringLiteral("合    计"));

        const report::PreparedReport slips =
            print::prepare(print::payrollSheet(d, home.folder(), print::PayrollSheet::Slips, april));
        const QList<PrintedRow> paid = slipRows(slips);
        QCOMPARE(paid.size(), 3);
        for (const PrintedRow& r : paid) {
            const QString wrong = addsUp(r);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
    }

    // A plant's own templates in report/ stay as they are; report0/ gets the new factory copies,
    // which 恢复默认格式 brings in.
    void newFactoryTemplatesLeaveThePlantsOwn() {
        test::TempHome home;
        const QString own = QDir(home.folder().reportDir()).filePath(QStringLiteral("gzbt.rmf"));
        QDir().mkpath(home.folder().reportDir());
        QDir().mkpath(home.folder().factoryReportDir());
        const QByteArray old = "<report version=\"1\" title=\"我们的工资条\"/>";
        for (const QString& path :
             {own, QDir(home.folder().factoryReportDir()).filePath(QStringLiteral("gzbt.rmf"))}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        print::installFactoryTemplates(home.folder());
        QFile kept(own);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), old);
        kept.close();
        QFile factory(QDir(home.folder().factoryReportDir()).filePath(QStringLiteral("gzbt.rmf")));
        QVERIFY(factory.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(factory.readAll()).contains(QStringLiteral("[RMDBDataSet1.boardwages]")));
        QVERIFY(report::restoreFactoryTemplate(print::templateFolders(home.folder()),
                                               QStringLiteral("gzbt.rmf")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), report::factoryTemplate(QStringLiteral("gzbt.rmf")));
    }

    // 打印工资明细条 on paper: a month with one item at two prices prints a row per price; the
    // printed amounts of the piece-rate rows sum to the printed piece-rate total, the parts to 应发,
    // the deductions to 扣款合计, and 应发 − 扣款合计 + 其它增减 = 实发, read from the page in cents.
    void detailSlipsAddUpOnPaper() {
        test::TempHome home;
        Database& d = home.db();
        print::installFactoryTemplates(home.folder());
        const QString jj = QStringLiteral("jjgzdetail");
        struct Piece {
            const char* gh;
            const char* day;
            double sl, dj;
        };
        for (const Piece& p :
             {Piece{"0001", "2025-04-03", 100, 0.125}, Piece{"0001", "2025-04-18", 70, 0.15},
              Piece{"0001", "2025-04-22", 33, 0.155}, Piece{"0002", "2025-04-04", 41, 0.125}})
            test::addLine(d, jj, QString::fromLatin1(p.gh), QString::fromLatin1(p.day), QStringLiteral("01"),
                          QStringLiteral("缝袖口"), p.sl, p.sl * p.dj, true, false,
                          test::values({{"dj", p.dj}}));
        test::addPayrollRow(d, QStringLiteral("0001"), QStringLiteral("2025-04-03"), QStringLiteral("一车间"),
                            test::values({{"basegz", 800.5},
                                          {"jge", 12.5 + 10.5 + 5.115},
                                          {"allbonus", 50},
                                          {"boardwages", 135.55},
                                          {"water", 12.8},
                                          {"deposit", -50},
                                          {"appje", 3.3}}));
        test::addPayrollRow(d, QStringLiteral("0002"), QStringLiteral("2025-04-04"), QStringLiteral("一车间"),
                            test::values({{"jge", 5.125}, {"allowance", 20}, {"amerce", 5}}));
        payroll::Filter april;
        april.from = QDate(2025, 4, 1);
        april.to = QDate(2025, 4, 30);
        payroll::refresh(d, april);
        const print::PrintJob job = print::payrollDetailSlips(d, home.folder(), april);
        QCOMPARE(job.templateName, QStringLiteral("gzbmx.rmf"));
        const report::PreparedReport r = print::prepare(job);

        // The columns by their titles; every other text on the line of an amount is its row.
        struct Row {
            QString section, item, qty, price, amount;
        };
        QList<QList<Row>> slips;
        for (const report::PreparedPage& page : r.pages) {
            QHash<int, QString> titleAt;
            for (const report::PageItem& it : page.items)
                if (it.type == report::PageItem::Type::Text && it.bold && it.fill.isValid())
                    titleAt.insert(qRound(it.rect.left() * 100), it.text);
            QMap<int, QHash<QString, QString>> lines; // top -> title -> text
            for (const report::PageItem& it : page.items) {
                if (it.type != report::PageItem::Type::Text || (it.bold && it.fill.isValid())) continue;
                const int left = qRound(it.rect.left() * 100);
                if (titleAt.contains(left))
                    lines[qRound(it.rect.top() * 100)].insert(titleAt.value(left), it.text);
            }
            QString section;
            for (const QHash<QString, QString>& l : lines) {
                if (!l.contains(QStringLiteral("项目"))) continue;
                if (l.value(QStringLiteral("项目")).isEmpty()) continue;
                if (!l.value(QStringLiteral("类别")).isEmpty()) section = l.value(QStringLiteral("类别"));
                // A slip ends with its 实发工资.
                if (slips.isEmpty() ||
                    (!slips.last().isEmpty() && slips.last().last().item == QStringLiteral("实发工资")))
                    slips.append(QList<Row>());
                slips.last().append({section, l.value(QStringLiteral("项目")),
                                     l.value(QStringLiteral("数量")), l.value(QStringLiteral("单价")),
                                     l.value(QStringLiteral("金额"))});
            }
        }
        QCOMPARE(slips.size(), 2);
        auto cents = [](const QString& t) { return qRound64(t.toDouble() * 100); };
        QStringList priced;
        for (const Row& row : slips[0])
            if (row.section == QStringLiteral("计件工资") && !row.qty.isEmpty())
                priced << QStringLiteral("%1×%2=%3").arg(row.qty, row.price, row.amount);
        QCOMPARE(priced, (QStringList{QStringLiteral("100×0.125=12.50"), QStringLiteral("70×0.15=10.50"),
                                      QStringLiteral("33×0.155=5.12")}));
        for (const QList<Row>& slip : slips) {
            QHash<QString, qint64> sum, total;
            for (const Row& row : slip) {
                if (row.item.endsWith(QStringLiteral("合计")) || row.item == QStringLiteral("应发工资") ||
                    row.item == QStringLiteral("实发工资"))
                    total.insert(row.item, cents(row.amount));
                else if (!row.amount.isEmpty())
                    sum[row.section] += cents(row.amount);
            }
            QVERIFY(total.contains(QStringLiteral("计件工资合计")));
            QCOMPARE(sum.value(QStringLiteral("计件工资")), total.value(QStringLiteral("计件工资合计")));
            QCOMPARE(sum.value(QStringLiteral("应发工资")), total.value(QStringLiteral("应发工资")));
            QCOMPARE(sum.value(QStringLiteral("扣款")), total.value(QStringLiteral("扣款合计")));
            QCOMPARE(total.value(QStringLiteral("应发工资")) - total.value(QStringLiteral("扣款合计")) +
                         sum.value(QStringLiteral("其它增减")),
                     total.value(QStringLiteral("实发工资")));
        }
        // 800.50 + 28.12 + 50 − (135.55 + 12.80) − 50 + 3.30
        QCOMPARE(slips[0].last().amount, QStringLiteral("683.57"));
    }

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
