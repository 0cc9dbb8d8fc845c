#include "core/bundles/Scanning.h"

#include "core/bundles/Codes.h"
#include "core/data/Database.h"
#include "core/data/Formats.h"
#include "core/wages/DocumentSession.h"

namespace gz::bundles {

namespace {

struct Coupon {
    QString bundle;
    int seq = 0;
    QString id, name;
    double price = 0, quantity = 0;
    bool isVoid = false;
};

std::optional<Coupon> findCoupon(Database& db, const QString& code, const QString& lock) {
    Query q(
        db,
        QStringLiteral("SELECT i.bundleno, i.seq, i.id, i.name, i.dj, b.qty, b.cancel FROM bundleitem i JOIN "
                       "bundle b ON b.intno = i.bundleno WHERE i.code = :p1%1")
            .arg(lock),
        {code});
    if (!q.next()) return std::nullopt;
    return Coupon{q.text(0), int(q.integer(1)), q.text(2),        q.text(3),
                  q.real(4), q.real(5),         q.integer(6) != 0};
}

// The refusal naming the document and the employee that hold a coupon already (the employee of
// its line as the line stands now, or as scanned when the line has gone with the year).
Outcome<> taken(Database& db, const QString& lineTable, const Coupon& c) {
    Query q(db,
            QStringLiteral("SELECT s.mainintno, coalesce(l.gh, s.gh), coalesce(l.xm, s.xm) FROM couponscan s "
                           "LEFT JOIN %1 l ON l.mainintno = s.mainintno AND l.intno = s.lineno "
                           "WHERE s.bundleno = :p1 AND s.seq = :p2")
                .arg(lineTable),
            {c.bundle, c.seq});
    if (!q.next()) return done();
    return refuse(msg::couponTaken(q.text(0), q.text(1).trimmed(), q.text(2).trimmed()));
}

} // namespace

CouponScanner::CouponScanner(DocumentSession& session) : session_(session) {
    const QString gh = session_.boxes().employee.trimmed();
    if (!gh.isEmpty()) employee_ = findEmployee(session_.db(), gh);
}

bool CouponScanner::available() const {
    return session_.kind().scansCoupons;
}

Outcome<ScanResult> CouponScanner::scan(const QString& text) {
    if (!available()) return refuse(msg::noCouponsHere());
    const Outcome<ScannedCode> code = readCode(text);
    if (!code) return code.refusal();
    if (code.value().kind == ScannedCode::Kind::Badge) return badge(code.value().employee);
    return coupon(text.trimmed().toUpper());
}

Outcome<ScanResult> CouponScanner::badge(const QString& gh) {
    const auto e = findEmployee(session_.db(), gh);
    if (!e) return refuse(QStringLiteral("查无此工号！"));
    const HeaderBoxes& boxes = session_.boxes();
    if (!boxes.employee.trimmed().isEmpty() && boxes.employee.trimmed() != e->id)
        return refuse(msg::otherEmployee(boxes.employee.trimmed(), boxes.employeeName.trimmed()));
    employee_ = e;
    return ScanResult{ScanResult::Kind::Employee, QString()};
}

Outcome<ScanResult> CouponScanner::coupon(const QString& code) {
    Database& db = session_.db();
    const auto found = findCoupon(db, code, QString());
    if (!found) return refuse(msg::noSuchCoupon());
    const Coupon c = *found;
    const QString lineTable = session_.kind().lineTable;
    // What is wrong with the coupon itself is said first, whoever scans it.
    if (c.isVoid) return refuse(msg::bundleVoid(c.bundle));
    if (auto t = taken(db, lineTable, c); !t) return t.refusal();
    // A dedicated employee set after the scanning began stands for a badge.
    if (!employee_ && !session_.boxes().employee.trimmed().isEmpty())
        employee_ = findEmployee(db, session_.boxes().employee.trimmed());
    if (!employee_) return refuse(msg::scanBadgeFirst());
    DocumentSession::FilledLine line;
    line.employee = *employee_;
    line.item = ProductInfo{QString(), c.id, c.name, c.price};
    line.quantity = c.quantity;
    line.remark = QStringLiteral("扎%1-%2").arg(c.bundle).arg(c.seq, 2, 10, QLatin1Char('0'));
    const Outcome<QString> added = session_.addFilledLine(line, [&](const QString& lineNo) -> Outcome<> {
        // Read again under the write: the bundle may have been voided, the coupon scanned by
        // another program since the look above.
        const auto now = findCoupon(db, code, db.dialect().lockRows());
        if (!now) return refuse(msg::noSuchCoupon());
        if (now->isVoid) return refuse(msg::bundleVoid(c.bundle));
        if (auto t = taken(db, lineTable, c); !t) return t;
        const Params p{c.bundle,
                       c.seq,
                       session_.number(),
                       lineNo,
                       employee_->id,
                       employee_->name,
                       dateToStored(QDate::currentDate())};
        // The unique index decides: an insert that another program's scan beat changes no row.
        const int rows =
            db.exec(QStringLiteral("INSERT INTO couponscan (bundleno, seq, mainintno, lineno, gh, xm, "
                                   "scandate) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7)%1")
                        .arg(db.dialect().unlessPresent(QStringLiteral("bundleno, seq"))),
                    p);
        if (rows == 0) {
            if (auto t = taken(db, lineTable, c); !t) return t;
            return refuse(msg::noSuchCoupon());
        }
        return done();
    });
    if (!added) return added.refusal();
    return ScanResult{ScanResult::Kind::Line, added.value()};
}

} // namespace gz::bundles
