/*
 * Builds each print command by binding data to the shared report channels and returning the job
 * that names the working template. Most commands follow the same order: bind channel 1 to the
 * command's rows, bind channel 2 where it applies, call bindStanding for channels 3 to 5, then
 * build the job through job(). The payroll prints reuse the window's list or reopen it through
 * payrollList without refreshing. prepare() is meant to run afterwards; it closes channel 4 for
 * jobs that opened it.
 */
#include "print/Prints.h"

#include "core/bundles/Badges.h"
#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/ProgramFolder.h"
#include "core/master/ReportTables.h"
#include "core/payroll/DetailSlips.h"
#include "core/wages/DocumentKind.h"
#include "print/Templates.h"
#include "report/Channels.h"
#include "report/Engine.h"
#include "report/Output.h"

#include <QFileInfo>

namespace gz::print {

using report::TableSource;

namespace {

// Commands bind a channel by its number. unbind takes the channel's name, which Channels::name
// derives from the number.
constexpr int kList = 1, kTotals = 2, kCompany = 3, kOptions = 4, kPeriod = 5;

// Channels own their data: a binding outlives the window that printed (the next command may
// leave it in place), so every source holds its dataset.
std::shared_ptr<report::DataSource> source(std::shared_ptr<const Dataset> ds) {
    return std::make_shared<report::DatasetSource>(std::move(ds));
}

// The query runs into a fresh dataset before it is bound, so the channel holds the rows read when
// the command ran.
std::shared_ptr<report::DataSource> query(Database& db, const QString& sql, const Params& params = {}) {
    auto ds = std::make_shared<Dataset>();
    ds->open(db, sql, params);
    return source(std::move(ds));
}

PrintJob job(const ProgramFolder& folder, const QString& name, bool opensOptions) {
    return {name, print::templatePath(folder, name), opensOptions};
}

// Channels 3 to 5. The company row is open for the whole run; it is read afresh, so a print shows
// what the options window saved last. The options are open only for the commands that open them,
// and the remembered period (the first dateconfig row) only for the payroll and summary windows'
// commands: a template printed from elsewhere finds it closed.
enum class Options { Open, Closed };
enum class Period { Open, Closed };
// Options::Closed does not unbind channel 4; whatever is there stays, and prepare() is what closes
// it after a job that opened it. Period::Closed, by contrast, actively unbinds channel 5.
// openStandingTables reads all three tables, even when only the company row is bound.
void bindStanding(Database& db, report::Channels& ch, Options options, Period period) {
    const StandingTables t = openStandingTables(db);
    ch.bind(kCompany, source(t.company));
    if (options == Options::Open) ch.bind(kOptions, source(t.options));
    if (period == Period::Open)
        ch.bind(kPeriod, source(t.period));
    else
        ch.unbind(report::Channels::name(kPeriod));
}

std::shared_ptr<const Dataset> payrollList(Database& db, const payroll::Filter& f,
                                           std::shared_ptr<const Dataset> shown) {
    // A list the window already holds is used as is. Only without one is the list reopened with
    // the last refresh's filter, so a print never starts a refresh of its own.
    if (shown) return shown;
    auto rows = std::make_shared<Dataset>();
    payroll::openList(db, f, *rows);
    return rows;
}

} // namespace

report::PreparedReport prepare(const PrintJob& job) {
    report::Channels& ch = report::channels();
    struct CloseOptions {
        report::Channels& ch;
        bool close;
        // The destructor runs when prepareFile returns and also when it throws. An options channel
        // opened by this job therefore never reaches the next print. With close false, channel 4
        // is left alone.
        ~CloseOptions() {
            if (close) ch.unbind(report::Channels::name(kOptions));
        }
    } closing{ch, job.opensOptions};
    return report::prepareFile(job.templatePath, ch);
}

QStringList writeReport(const report::PreparedReport& r, const QString& path) {
    // The suffix test ignores case, so a name ending in .RMP is also saved as a prepared report.
    // Any other suffix, or none, goes to exportByName.
    if (QFileInfo(path).suffix().compare(QLatin1String("rmp"), Qt::CaseInsensitive) == 0) {
        r.save(path);
        return {path};
    }
    return report::exportByName(r, path);
}

PrintJob employeeList(Database& db, const ProgramFolder& folder, std::shared_ptr<const Dataset> shown) {
    report::Channels& ch = report::channels();
    ch.bind(kList, source(std::move(shown)));
    bindStanding(db, ch, Options::Closed, Period::Closed);
    return job(folder, QStringLiteral("employee.rmf"), false);
}

PrintJob employeeList(Database& db, const ProgramFolder& folder, const EmployeeFilter& filter) {
    QString sql = QStringLiteral("SELECT * FROM employee");
    Params params;
    QStringList where;
    // Each clause pushes its parameter first and then names it by the list's size, so markers
    // count from :p1 in the order they are added. Example: with department and find both set, the
    // clauses are szbm = :p1 and the LIKE pair on :p2.
    if (!filter.department.trimmed().isEmpty()) {
        params.push_back(filter.department.trimmed());
        where << QStringLiteral("szbm = :p%1").arg(params.size());
    }
    if (!filter.find.trimmed().isEmpty()) {
        // The text is wrapped in % on both sides, so a find of 12 matches any number or name
        // containing 12. Both LIKE tests share one marker, and the dialect writes each test.
        params.push_back(QLatin1Char('%') + filter.find.trimmed() + QLatin1Char('%'));
        const QString mark = QStringLiteral(":p%1").arg(params.size());
        const Dialect& d = db.dialect();
        where << QStringLiteral("(%1 OR %2)")
                     .arg(d.like(QStringLiteral("id"), mark), d.like(QStringLiteral("name"), mark));
    }
    if (filter.currentOnly) where << QStringLiteral("lcbj = 0");
    // With no conditions the WHERE clause is left out, and every employee is listed.
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // Ordered by number so the printout is stable.
    sql += QStringLiteral(" ORDER BY id");
    auto list = std::make_shared<Dataset>();
    list->open(db, sql, params);
    return employeeList(db, folder, std::move(list));
}

Outcome<PrintJob> document(Database& db, const ProgramFolder& folder, const DocumentKind& kind,
                           const QString& documentNumber) {
    // A kind without a print template stops before any query, leaving every channel as it was.
    if (kind.printTemplate.isEmpty()) return stopSilently();
    const QString no = documentNumber.trimmed();
    auto header = std::make_shared<Dataset>();
    // The table names are spliced in from the kind; only the trimmed document number goes in as a
    // parameter, and it keys both the header and the lines.
    header->open(db, QStringLiteral("SELECT * FROM %1 WHERE intno = :p1").arg(kind.headerTable), {no});
    // The function returns before any binding when the header is missing, so channels 1 and 2 stay
    // untouched.
    if (header->rowCount() == 0) return stopSilently();
    report::Channels& ch = report::channels();
    ch.bind(kList,
            query(db,
                  QStringLiteral("SELECT * FROM %1 WHERE mainintno = :p1 ORDER BY intno").arg(kind.lineTable),
                  {no}));
    ch.bind(kTotals, source(std::move(header)));
    bindStanding(db, ch, Options::Open, Period::Closed);
    return job(folder, kind.printTemplate, true);
}

QString templateName(PayrollSheet sheet) {
    switch (sheet) {
    case PayrollSheet::Total:
        return QStringLiteral("gzb.rmf");
    case PayrollSheet::Time:
        return QStringLiteral("gzbs.rmf");
    case PayrollSheet::Points:
        return QStringLiteral("gzbf.rmf");
    case PayrollSheet::Slips:
        return QStringLiteral("gzbt.rmf");
    }
    // This return gives an empty name for a value outside the four enumerators.
    return {};
}

PrintJob payrollSheet(Database& db, const ProgramFolder& folder, PayrollSheet sheet,
                      const payroll::Filter& lastRefresh, std::shared_ptr<const Dataset> shown) {
    report::Channels& ch = report::channels();
    ch.bind(kList, source(payrollList(db, lastRefresh, std::move(shown))));
    // Channel 2 takes every row of gzbtotal as it stands, with no filter.
    ch.bind(kTotals, query(db, QStringLiteral("SELECT * FROM gzbtotal")));
    bindStanding(db, ch, Options::Open, Period::Open);
    return job(folder, templateName(sheet), true);
}

// --- 打印工资明细条 ---

namespace {

std::shared_ptr<report::TableSource> slipLines(Database& db, const payroll::Filter& lastRefresh,
                                               std::shared_ptr<const Dataset> shown) {
    const std::shared_ptr<const Dataset> list = payrollList(db, lastRefresh, std::move(shown));
    // The column order here must match the order of the values in each addRow below, because rows
    // are matched to columns by position.
    auto out = std::make_shared<TableSource>(QStringList{
        QStringLiteral("slip"), QStringLiteral("nf"), QStringLiteral("yf"), QStringLiteral("branchname"),
        QStringLiteral("gh"), QStringLiteral("xm"), QStringLiteral("remark"), QStringLiteral("section"),
        QStringLiteral("sectionlabel"), QStringLiteral("item"), QStringLiteral("kind"), QStringLiteral("qty"),
        QStringLiteral("price"), QStringLiteral("amount"), QStringLiteral("note"), QStringLiteral("gross"),
        QStringLiteral("deductions"), QStringLiteral("net")});
    // Money stays in whole cents until this point and becomes yuan only for the report. Example:
    // 12345 cents gives 123.45.
    auto yuan = [](qint64 cents) { return QVariant(static_cast<double>(cents) / 100.0); };
    int n = 0;
    for (const payroll::DetailSlip& s : payroll::detailSlips(db, *list)) {
        // Numbered, so that two slips of one employee and month in a row stay two slips.
        const QString key = QStringLiteral("%1|%2|%3|%4").arg(++n).arg(s.employee, s.year, s.month);
        QString section;
        for (const payroll::SlipLine& l : s.lines) {
            // section is reset for each slip, so a slip's first line counts as first unless its
            // section is empty. In a run of lines with one section, only the first row carries the
            // label.
            const bool first = l.section != section;
            section = l.section;
            out->addRow({key, s.year, s.month, s.department, s.employee, s.name, s.remark, l.section,
                         first ? l.section : QString(), l.item, QVariant(static_cast<int>(l.kind)),
                         l.quantity, l.price, l.hasAmount ? yuan(l.cents) : QVariant(), l.note, yuan(s.gross),
                         yuan(s.deductions), yuan(s.net)});
        }
    }
    return out;
}

} // namespace

QString detailSlipsTemplateName() {
    return QStringLiteral("gzbmx.rmf");
}

PrintJob payrollDetailSlips(Database& db, const ProgramFolder& folder, const payroll::Filter& lastRefresh,
                            std::shared_ptr<const Dataset> shown) {
    report::Channels& ch = report::channels();
    ch.bind(kList, slipLines(db, lastRefresh, std::move(shown)));
    ch.bind(kTotals, query(db, QStringLiteral("SELECT * FROM gzbtotal")));
    bindStanding(db, ch, Options::Open, Period::Open);
    return job(folder, detailSlipsTemplateName(), true);
}

PrintJob payrollDetailDesign(Database& db, const ProgramFolder& folder, const payroll::Filter& lastRefresh,
                             std::shared_ptr<const Dataset> shown) {
    report::Channels& ch = report::channels();
    // Unlike payrollDetailSlips, channel 2 is not bound here, so the design sees whatever channel
    // 2 last held.
    ch.bind(kList, slipLines(db, lastRefresh, std::move(shown)));
    bindStanding(db, ch, Options::Closed, Period::Open);
    return job(folder, detailSlipsTemplateName(), false);
}

PrintJob summary(Database& db, const ProgramFolder& folder, const DocumentKind& kind,
                 const payroll::SummaryFilter& filter, std::shared_ptr<Dataset> list) {
    if (!list) list = std::make_shared<Dataset>();
    // refreshSummary fills the dataset through a raw pointer; the shared pointer is what keeps it
    // alive once it is bound to the channel.
    payroll::refreshSummary(db, kind, filter, list.get());
    report::Channels& ch = report::channels();
    ch.bind(kList, source(std::move(list)));
    // totallist is read only after refreshSummary has run.
    ch.bind(kTotals, query(db, QStringLiteral("SELECT * FROM totallist")));
    bindStanding(db, ch, Options::Open, Period::Open);
    return job(folder, kind.summary.templateName, true);
}

QString bundleTemplateName() {
    return QStringLiteral("bundle.rmf");
}

QString badgeTemplateName() {
    return QStringLiteral("badge.rmf");
}

Outcome<PrintJob> bundleTickets(Database& db, const ProgramFolder& folder,
                                const bundles::TicketFilter& filter) {
    auto coupons = std::make_shared<Dataset>();
    // A refusal from openTickets returns before any channel is bound.
    if (auto r = bundles::openTickets(*coupons, db, filter); !r) return r.refusal();
    // The bundles of the print, in the order of its coupons, for a template that lists them.
    auto heads = std::make_shared<TableSource>(QStringList{
        QStringLiteral("intno"), QStringLiteral("style"), QStringLiteral("colour"), QStringLiteral("qty"),
        QStringLiteral("billdate"), QStringLiteral("remark"), QStringLiteral("coupons")});
    const int no = coupons->columnIndex(QStringLiteral("bundleno"));
    // fields and the heads columns pair by position, not by name, so bundleno is written into the
    // intno column.
    const QStringList fields{QStringLiteral("bundleno"), QStringLiteral("style"),    QStringLiteral("colour"),
                             QStringLiteral("qty"),      QStringLiteral("billdate"), QStringLiteral("remark"),
                             QStringLiteral("coupons")};
    for (int r = 0; r < coupons->rowCount(); ++r) {
        // One heads row is written per run of equal bundle numbers, so coupon rows with numbers A,
        // A, B, A give heads A, B, A.
        if (r > 0 && coupons->text(r, no) == coupons->text(r - 1, no)) continue;
        std::vector<QVariant> row;
        for (const QString& f : fields)
            row.push_back(coupons->value(r, coupons->columnIndex(f)));
        heads->addRow(std::move(row));
    }
    report::Channels& ch = report::channels();
    ch.bind(kList, source(std::move(coupons)));
    ch.bind(kTotals, std::move(heads));
    bindStanding(db, ch, Options::Closed, Period::Closed);
    return job(folder, bundleTemplateName(), false);
}

Outcome<PrintJob> badges(Database& db, const ProgramFolder& folder, const QStringList& employeeNumbers) {
    const Outcome<std::vector<bundles::Badge>> list = bundles::badges(db, folder, employeeNumbers);
    if (!list) return list.refusal();
    auto rows = std::make_shared<TableSource>(QStringList{QStringLiteral("id"), QStringLiteral("name"),
                                                          QStringLiteral("szbm"), QStringLiteral("code"),
                                                          QStringLiteral("photo")});
    for (const bundles::Badge& b : list.value())
        rows->addRow(
            {b.id, b.name, b.department, b.code, b.photo.isEmpty() ? QVariant() : QVariant(b.photo)});
    report::Channels& ch = report::channels();
    ch.bind(kList, std::move(rows));
    bindStanding(db, ch, Options::Closed, Period::Closed);
    return job(folder, badgeTemplateName(), false);
}

PrintJob payrollDesign(Database& db, const ProgramFolder& folder, PayrollSheet sheet,
                       const payroll::Filter& lastRefresh, std::shared_ptr<const Dataset> shown) {
    report::Channels& ch = report::channels();
    ch.bind(kList, source(payrollList(db, lastRefresh, std::move(shown))));
    bindStanding(db, ch, Options::Closed, Period::Open);
    return job(folder, templateName(sheet), false);
}

PrintJob summaryDesign(Database& db, const ProgramFolder& folder, const DocumentKind& kind,
                       const payroll::SummaryFilter& lastRefresh, std::shared_ptr<const Dataset> shown) {
    // Without a shown list, the summary lines are opened with the last filter rather than
    // refreshed, unlike summary().
    if (!shown) {
        auto lines = std::make_shared<Dataset>();
        payroll::openSummaryList(db, kind, lastRefresh, *lines);
        shown = std::move(lines);
    }
    report::Channels& ch = report::channels();
    ch.bind(kList, source(std::move(shown)));
    bindStanding(db, ch, Options::Closed, Period::Open);
    return job(folder, kind.summary.templateName, false);
}

} // namespace gz::print
