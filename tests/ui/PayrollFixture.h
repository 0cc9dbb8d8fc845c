#pragma once
// A month of payroll for the payroll and summary window tests: the master plant of the master-data
// tests (the administrator logged in, today 2025-03-15), March payroll rows of its four employees
// (王五 has left), a February row, the factory templates, and posted, reversed and unposted lines
// of the three kinds.

#include "MasterFixture.h"
#include "common/Rows.h"
#include "core/data/Dataset.h"
#include "print/Templates.h"
#include "report/Prepared.h"
#include "ui/reports/PreviewWindow.h"

#include <QStringList>
#include <QVariantMap>

namespace gz::test {

struct PayrollFixture : MasterFixture {
    PayrollFixture() {
        print::installFactoryTemplates(home.folder());
        struct Row {
            const char *gh, *xm, *dep, *etdate;
            double basegz, jge, spellje, pointje;
            int left;
        };
        const Row rows[] = {{"0001", "张三", "一车间", "2025-03-05", 1200, 850.5, 0, 0, 0},
                            {"0002", "李四", "包装部", "2025-03-06", 1000, 0, 600, 0, 0},
                            {"0003", "王五", "绣花车间", "2025-03-07", 900, 0, 0, 300, 1},
                            {"0004", "赵六", "一车间", "2025-03-08", 0, 1320.75, 0, 0, 0},
                            {"0001", "张三", "一车间", "2025-02-03", 1200, 700, 0, 0, 0}};
        for (const Row& r : rows)
            addPayrollRow(db(), QString::fromLatin1(r.gh), QString::fromLatin1(r.etdate),
                          QString::fromUtf8(r.dep),
                          {{QStringLiteral("xm"), QString::fromUtf8(r.xm)},
                           {QStringLiteral("basegz"), r.basegz},
                           {QStringLiteral("jge"), r.jge},
                           {QStringLiteral("spellje"), r.spellje},
                           {QStringLiteral("pointje"), r.pointje},
                           {QStringLiteral("lcbj"), r.left}});
        rememberMarch();
    }

    void rememberMarch() {
        db().exec(QStringLiteral("DELETE FROM dateconfig"));
        db().exec(QStringLiteral(
            "INSERT INTO dateconfig (ksdate, jsdate, bz) VALUES ('2025-03-01', '2025-03-31', 0)"));
    }

    // One line of a kind's line table.
    void addLine(const QString& table, const QString& gh, const QString& etdate, const QString& branchid,
                 const QString& prowork, double sl, double jge, bool posted, bool reversed,
                 const QVariantMap& extra = {}) {
        test::addLine(db(), table, gh, etdate, branchid, prowork, sl, jge, posted, reversed, extra);
    }

    double payroll(const char* gh, const char* field, const char* month = "3") {
        return db()
            .scalar(
                QStringLiteral("SELECT %1 FROM gzb WHERE gh = :p1 AND yf = :p2").arg(QLatin1String(field)),
                {QString::fromLatin1(gh), QString::fromLatin1(month)})
            .toDouble();
    }
};

// The texts of a prepared report's pages.
inline QStringList reportTexts(const report::PreparedReport& r) {
    QStringList out;
    for (const auto& page : r.pages)
        for (const auto& item : page.items)
            if (item.type == report::PageItem::Type::Text) out << item.text;
    return out;
}

// A column of a dataset as texts.
inline QStringList columnTexts(const Dataset& ds, const char* field) {
    QStringList out;
    const int c = ds.columnIndex(QString::fromLatin1(field));
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.text(r, c);
    return out;
}

} // namespace gz::test
