#pragma once
// March 2025 in a small factory, shared by the command-line tests: payroll rows of four employees
// and posted lines of each kind, with what must stay out of a March refresh of the current
// employees (one who left, an April row, a reversed line).

#include "common/Rows.h"
#include "common/TempHome.h"

#include <QStringList>

namespace gz::test {

// The period options of a March refresh.
inline const QStringList kMarch = {QStringLiteral("--from"), QStringLiteral("2025-03-01"),
                                   QStringLiteral("--to"), QStringLiteral("2025-03-31")};

// gzgl's CSV output as its lines (CRLF ends).
inline QStringList csvLines(const QString& out) {
    QStringList l = out.split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// Payroll rows of March (work date 2025-03-10), current mode first:
//   0001 一车间  fixed 1000, piece 300, water 20             gross 1300  net 1280  paid
//   0003 一车间  fixed 600, points 100 × 2 = 200, overtime 10 h paid 50
//                                                          gross 850   net 850   paid
//   0002 二车间  fixed 500, shifts 20 × 20 = 400, remark "a,b"
//                                                          gross 900   net 900
//   0004 一车间  fixed 700, has left                        gross 700   net 700   paid
// and an April row of 0001 (fixed 9). Workshop 01 is 一车间. Posted lines of March:
//   jj 0002 03-02 workshop 02 拉链 4 × 2 = 8;  jj 0001 03-20 workshop 01 纽扣 10 × 2.5 = 25;
//   jj 0002 03-03 冲销品 99 (reversed);  jf 0003 03-12 计分品 50, amount 100;
//   js 0001 03-04 值班 2 shifts, amount 200, overtime 12.5 h paid 60.
// The data file is closed afterwards, for gzgl to open.
inline void fillMarch(TempHome& home) {
    Database& db = home.db();
    const QString march = QStringLiteral("2025-03-10");
    const QString one = QStringLiteral("一车间");
    addPayrollRow(db, QStringLiteral("0001"), march, one,
                  values({{"basegz", 1000}, {"jge", 300}, {"water", 20}, {"payoff", 1}}));
    addPayrollRow(
        db, QStringLiteral("0002"), march, QStringLiteral("二车间"),
        values({{"basegz", 500}, {"spellqty", 20}, {"spelldj", 20}, {"spellje", 400}, {"remark", "a,b"}}));
    addPayrollRow(db, QStringLiteral("0003"), march, one,
                  values({{"basegz", 600},
                          {"pointqty", 100},
                          {"pointdj", 2},
                          {"pointje", 200},
                          {"overtime", 10},
                          {"overje", 50},
                          {"payoff", 1}}));
    addPayrollRow(db, QStringLiteral("0004"), march, one,
                  values({{"basegz", 700}, {"lcbj", 1}, {"payoff", 1}}));
    addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-04-05"), one, values({{"basegz", 9}}));

    insertRow(db, QStringLiteral("branch"),
              values({{"intno", "0000000001"}, {"id", "01"}, {"name", "一车间"}}));
    const QString jj = QStringLiteral("jjgzdetail");
    addLine(db, jj, QStringLiteral("0001"), QStringLiteral("2025-03-20"), QStringLiteral("01"),
            QStringLiteral("纽扣"), 10, 25, true, false, values({{"dj", 2.5}, {"branchname", "一车间"}}));
    addLine(db, jj, QStringLiteral("0002"), QStringLiteral("2025-03-02"), QStringLiteral("02"),
            QStringLiteral("拉链"), 4, 8, true, false, values({{"dj", 2}}));
    addLine(db, jj, QStringLiteral("0002"), QStringLiteral("2025-03-03"), QStringLiteral("01"),
            QStringLiteral("冲销品"), 99, 99, true, true);
    addLine(db, QStringLiteral("jfgzdetail"), QStringLiteral("0003"), QStringLiteral("2025-03-12"),
            QStringLiteral("01"), QStringLiteral("计分品"), 50, 100);
    addLine(db, QStringLiteral("jsgzdetail"), QStringLiteral("0001"), QStringLiteral("2025-03-04"),
            QStringLiteral("01"), QStringLiteral("值班"), 2, 200, true, false,
            values({{"overtime", 12.5}, {"overje", 60}}));
    home.closeDb();
}

} // namespace gz::test
