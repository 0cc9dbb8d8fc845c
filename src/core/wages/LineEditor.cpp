/*
 * Backs the line editor: it loads a dataset row into text boxes, fills linked boxes when one is
 * left, and saves the boxes back into the row. The leave functions look up employees and items and
 * rewrite the boxes the window shows. They never touch the dataset. saveLineEditor is the only
 * writer. It ensures the employee and item exist, validates every box and recomputes 加工额 before
 * any field of the row is set. Only then does it set every field and post the row.
 */
#include "core/wages/LineEditor.h"

#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/NumberLimits.h"
#include "core/data/Schema.h"
#include "core/master/Lookup.h"
#include "core/wages/LineArithmetic.h"

#include <cmath>

namespace gz {

namespace {

// Writes "0" back into an empty box, so callers see their box change. Text that parseNumber yields
// nothing for counts as 0 here.
double number(QString& box) {
    if (box.trimmed().isEmpty()) box = QStringLiteral("0");
    return parseNumber(box).value_or(0);
}

// A column the dataset lacks gives an empty box instead of failing. For example, 3.14159 shows as
// "3.14".
QString fixed2(const Dataset& ds, int row, const char* field) {
    const int col = ds.columnIndex(QString::fromLatin1(field));
    return col < 0 ? QString() : QString::number(ds.real(row, col), 'f', 2);
}

// Gives an empty string for a column the dataset lacks.
QString text(const Dataset& ds, int row, const char* field) {
    const int col = ds.columnIndex(QString::fromLatin1(field));
    return col < 0 ? QString() : ds.text(row, col);
}

} // namespace

// Reads both columns in one ordered query, so index i of ids and of names is always the same item.
// NULLs come back as empty text.
ProductDropDowns productDropDowns(Database& db) {
    ProductDropDowns d;
    Query q(db, QStringLiteral("SELECT coalesce(id, ''), coalesce(name, '') FROM prowork ORDER BY id"));
    while (q.next()) {
        d.ids << q.text(0).trimmed();
        d.names << q.text(1).trimmed();
    }
    return d;
}

// An empty or unreadable stored work date shows as today's date.
LineEditorBoxes loadLineEditor(const Dataset& ds, int row) {
    LineEditorBoxes b;
    const QString stored = text(ds, row, "etdate");
    const QDate d = dateFromStored(stored);
    b.workDate = appDateFormat().format(d.isValid() ? d : QDate::currentDate());
    b.gh = text(ds, row, "gh");
    b.xm = text(ds, row, "xm");
    b.id = text(ds, row, "id");
    b.prowork = text(ds, row, "prowork");
    b.remark = text(ds, row, "remark");
    b.dj = fixed2(ds, row, "dj");
    b.sl = fixed2(ds, row, "sl");
    b.proinf = fixed2(ds, row, "proinf");
    b.qsinf = fixed2(ds, row, "qsinf");
    b.superscale = fixed2(ds, row, "superscale");
    b.backtime = fixed2(ds, row, "backtime");
    b.overtime = fixed2(ds, row, "overtime");
    b.overje = fixed2(ds, row, "overje");
    b.deduce = fixed2(ds, row, "deduce");
    b.jge = fixed2(ds, row, "jge");
    b.basegz = fixed2(ds, row, "basegz");
    b.je = fixed2(ds, row, "je");
    b.spelltime = fixed2(ds, row, "spelltime");
    b.latetime = fixed2(ds, row, "latetime");
    b.lateje = fixed2(ds, row, "lateje");
    return b;
}

// Works on a copy because number() rewrites empty boxes. The caller's boxes stay as typed. For
// example, 12.34567 becomes 12.346.
double editorAmount(const DocumentKind& kind, const LineEditorBoxes& in) {
    LineEditorBoxes b = in;
    const LineFigures f{number(b.dj),    number(b.sl),         number(b.proinf),
                        number(b.qsinf), number(b.superscale), number(b.backtime)};
    // As shown in the box: three decimals.
    return std::round(lineAmount(kind, f) * 1000.0) / 1000.0;
}

// The padded number stays in the box even when the lookup then fails.
Outcome<> leaveEmployeeNumber(Database& db, const DocumentKind& kind, LineEditorBoxes& b) {
    b.gh = padEmployeeNumber(b.gh);
    auto e = findEmployee(db, b.gh);
    if (!e) return refuse(QStringLiteral("查无此员工号！"));
    b.xm = e->name;
    b.basegz = QString::number(e->fixedWage, 'f', 2);
    if (kind.priceFromEmployee) b.dj = QString::number(e->shiftPrice, 'f', 2);
    return done();
}

// Only 工号, 固定工资 and possibly 班单价 change; 姓名 keeps the typed text.
Outcome<> leaveEmployeeName(Database& db, const DocumentKind& kind, LineEditorBoxes& b) {
    auto e = findEmployeeByName(db, b.xm);
    if (!e) return refuse(QStringLiteral("查无此员工姓名！"));
    b.gh = e->id;
    b.basegz = QString::number(e->fixedWage, 'f', 2);
    if (kind.priceFromEmployee) b.dj = QString::number(e->shiftPrice, 'f', 2);
    return done();
}

// Item prices get three decimals, where employee figures get two.
Outcome<> leaveProductNumber(Database& db, const DocumentKind& kind, LineEditorBoxes& b) {
    auto p = findProduct(db, b.id);
    if (!p) return refuse(QStringLiteral("查无此货号！"));
    b.prowork = p->name;
    if (kind.priceFromProduct) b.dj = QString::number(p->price, 'f', 3);
    return done();
}

Outcome<> leaveProductName(Database& db, const DocumentKind& kind, LineEditorBoxes& b) {
    auto p = findProductByName(db, b.prowork);
    if (!p) return refuse(QStringLiteral("查无此品名！"));
    b.id = p->id;
    if (kind.priceFromProduct) b.dj = QString::number(p->price, 'f', 3);
    return done();
}

// Uses the first config row by ID; with no value the box shows "0.000".
QString overtimeMultipleBox(Database& db) {
    const QVariant v = db.scalar(QStringLiteral("SELECT djbl FROM config ORDER BY ID"));
    // Rounded as the display formats round (1.2345 shows 1.235, not the binary 1.2344999…).
    return formatNumber(v.isValid() ? v.toDouble() : 0.0, QStringLiteral("0.000"));
}

// Parses the shown text back, so 1.2345 is used as 1.235.
double overtimeMultiple(Database& db) {
    return overtimeMultipleBox(db).toDouble();
}

// Empty hour boxes become "0" before the price check. An empty 班单价 throws a conversion error
// instead of returning a refusal. On a refusal 加班工资 is left unchanged.
Outcome<> leaveOvertime(LineEditorBoxes& b, double multiplier) {
    const double hours = number(b.overtime);
    const double perShift = number(b.spelltime);
    if (b.dj.trimmed().isEmpty()) throw conversionError(QStringLiteral("“”不是有效的数字"));
    const double price = parseNumber(b.dj).value_or(0);
    const Outcome<double> pay = overtimePay(price, hours, multiplier, perShift);
    if (!pay) return pay.refusal();
    b.overje = QString::number(pay.value(), 'f', 2);
    return done();
}

// For example, rate 0.5 and 3 late hours give "1.50".
void leaveLateTime(LineEditorBoxes& b, double rate) {
    b.lateje = QString::number(latenessDeduction(rate, number(b.latetime)), 'f', 2);
}

// The work date, the four rate boxes, 扣款 and 基本工资's neighbours that are not listed keep their
// values. The time boxes reset only on kinds that have them.
void clearForNewLine(const DocumentKind& kind, LineEditorBoxes& b) {
    b.gh.clear();
    b.xm.clear();
    b.id.clear();
    b.prowork.clear();
    b.remark.clear();
    b.basegz = b.dj = b.sl = b.jge = QStringLiteral("0");
    if (kind.timeBoxes) b.overtime = b.overje = b.latetime = b.lateje = QStringLiteral("0");
}

// The employee is ensured before the item. An employee created here stays even when the item check
// then refuses.
Outcome<> saveLineEditor(Database& db, const DocumentKind& kind, Dataset& lines, int row, LineEditorBoxes& b,
                         const QString& branchName) {
    if (b.xm.isEmpty()) return refuse(QStringLiteral("请输入员工姓名！"));
    if (auto c = ensureEmployee(db, b.gh, b.xm, branchName); !c) return c;
    b.id = b.id.trimmed();
    if (auto c = ensureProduct(db, b.id, b.prowork); !c) return c;

    // Every conversion happens before the line changes, so a bad box leaves it as it was.
    const auto date = appDateFormat().parse(b.workDate);
    // An unreadable date throws rather than returning a refusal.
    if (!date) throw conversionError(QStringLiteral("%1是无效日期!").arg(b.workDate));
    // Every number box within what the formats show, the remark within its column.
    {
        // Pairs each number box with its column. The loop below only validates; the values are
        // parsed again by number() when the fields are built.
        const std::pair<const QString*, const char*> boxes[] = {{&b.basegz, "basegz"},
                                                                {&b.dj, "dj"},
                                                                {&b.sl, "sl"},
                                                                {&b.proinf, "proinf"},
                                                                {&b.qsinf, "qsinf"},
                                                                {&b.superscale, "superscale"},
                                                                {&b.backtime, "backtime"},
                                                                {&b.overtime, "overtime"},
                                                                {&b.overje, "overje"},
                                                                {&b.deduce, "deduce"},
                                                                {&b.je, "je"},
                                                                {&b.spelltime, "spelltime"},
                                                                {&b.latetime, "latetime"},
                                                                {&b.lateje, "lateje"}};
        for (const auto& [text, field] : boxes) {
            const QString f = QString::fromLatin1(field);
            QString caption = columnCaption(kind.lineTable, f);
            // 单价 and 数量 mean different things per kind, so their captions come from the kind's
            // labels rather than the column.
            if (f == QLatin1String("dj")) caption = kind.priceLabel;
            if (f == QLatin1String("sl")) caption = kind.quantityLabel;
            if (Outcome<double> v = readNumberBox(*text, lineFieldMagnitude(f), caption); !v)
                return refuse(v.message());
        }
        if (Outcome<> fits = checkTextFits(kind.lineTable, QStringLiteral("remark"), b.remark); !fits)
            return refuse(fits.message());
    }
    // The amount is recomputed from the boxes, whatever 加工额 held, and must fit the Amount format.
    const double amount = editorAmount(kind, b);
    if (Outcome<> c =
            checkLimit(amount, Magnitude::Amount, columnCaption(kind.lineTable, QStringLiteral("jge")));
        !c)
        return refuse(c.message());
    b.jge = QString::number(amount, 'f', 3);
    struct Field {
        const char* name;
        QVariant value;
    };
    // Building this list calls number(), which turns each empty box into "0" in the caller's
    // boxes.
    std::vector<Field> fields = {
        {"gh", b.gh},
        {"etdate", dateToStored(*date)},
        {"xm", b.xm},
        {"basegz", number(b.basegz)},
        {"id", b.id},
        {"prowork", b.prowork},
        {"dj", number(b.dj)},
        {"sl", number(b.sl)},
        {"proinf", number(b.proinf)},
        {"qsinf", number(b.qsinf)},
        {"superscale", number(b.superscale)},
        {"backtime", number(b.backtime)},
    };
    // Time kinds store the shift and lateness figures but not 扣款; the other kinds store 扣款 and
    // skip the time boxes.
    if (kind.timeBoxes) {
        fields.push_back({"spelltime", number(b.spelltime)});
        fields.push_back({"overtime", number(b.overtime)});
        fields.push_back({"overje", number(b.overje)});
        fields.push_back({"latetime", number(b.latetime)});
        fields.push_back({"lateje", number(b.lateje)});
    } else {
        fields.push_back({"overtime", number(b.overtime)});
        fields.push_back({"overje", number(b.overje)});
        fields.push_back({"deduce", number(b.deduce)});
    }
    fields.push_back({"jge", amount});
    fields.push_back({"je", number(b.je)});
    fields.push_back({"remark", b.remark});
    for (const Field& f : fields)
        lines.setValue(row, lines.columnIndex(QString::fromLatin1(f.name)), f.value);
    // Reached only after every check has passed, so a refusal leaves the row unchanged.
    lines.post(row);
    return done();
}

} // namespace gz
