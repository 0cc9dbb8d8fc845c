/*
 * Builds the three DocumentKind descriptors as data. pieceKind fills every field, pointsKind
 * copies pieceKind and overrides what differs, and timeKind copies pointsKind in turn, so a field
 * a later kind leaves alone keeps the earlier kind's value. The grid column lists and payroll
 * effects come from small helpers here. The three kinds are built once into a static array indexed
 * by KindId, and the lookups scan it by picker mode or code.
 */
#include "core/wages/DocumentKind.h"

namespace gz {

namespace {

QStringList baseTexts() {
    return {QStringLiteral("gh"),    QStringLiteral("xm"),      QStringLiteral("sphh"),
            QStringLiteral("id"),    QStringLiteral("product"), QStringLiteral("prowork"),
            QStringLiteral("remark")};
}

QStringList baseNumbers() {
    return {QStringLiteral("basegz"),   QStringLiteral("dj"),       QStringLiteral("sl"),
            QStringLiteral("proinf"),   QStringLiteral("qsinf"),    QStringLiteral("superscale"),
            QStringLiteral("backtime"), QStringLiteral("overtime"), QStringLiteral("overje"),
            QStringLiteral("deduce"),   QStringLiteral("jge"),      QStringLiteral("je")};
}

// The field name is Latin-1 and the title UTF-8; the width defaults to 0 and the column is visible
// unless `hidden` is set.
GridColumn col(const char* field, const char* title, int width = 0, bool hidden = false) {
    GridColumn c(QString::fromLatin1(field), QString::fromUtf8(title), width);
    c.hidden = hidden;
    return c;
}

// Appended after jge by both pieceEntry and posted, so the piece and points grids keep the same
// column order.
std::vector<GridColumn> hiddenTail() {
    return {col("overtime", "加班时间", 0, true), col("overje", "加班工资", 0, true),
            col("deduce", "扣除", 0, true), col("je", "金额", 0, true)};
}

// The indices are 0 etdate, 1 gh, 2 xm, 3 basegz, 4 prowork, 5 sl, 6 dj, 7 jge, 8 to 11 the hidden
// tail, and 12 remark. recalcOnLeave and the click and Enter ranges of the kinds count on these
// positions.
std::vector<GridColumn> pieceEntry() {
    std::vector<GridColumn> c = {
        col("etdate", "日期", 72),     col("gh", "工号", 52),          col("xm", "姓名"),
        col("basegz", "固定工资", 63), col("prowork", "加工品名", 82), col("sl", "加工量", 47),
        col("dj", "加工价", 56),       col("jge", "加工额", 59)};
    c[0].readOnly = true;
    for (const GridColumn& h : hiddenTail())
        c.push_back(h);
    c.push_back(col("remark", "备注", 166));
    return c;
}

std::vector<GridColumn> pointsEntry() {
    std::vector<GridColumn> c = pieceEntry();
    // Whole columns are replaced, not just titles, so in the points grid index 5 becomes dj and
    // index 6 becomes sl, the reverse of the piece grid.
    c[5] = col("dj", "工分价", 71);
    c[6] = col("sl", "分数", 54);
    return c;
}

// Unlike the entry grids, every column here is read-only and the remark keeps width 0.
std::vector<GridColumn> posted(const char* priceTitle, const char* qtyTitle) {
    std::vector<GridColumn> c = {col("etdate", "日期", 71),      col("gh", "工号", 48),
                                 col("xm", "姓名", 60),          col("basegz", "固定工资", 63),
                                 col("prowork", "加工品名", 88), col("dj", priceTitle, 68),
                                 col("sl", qtyTitle, 55),        col("jge", "加工额", 72)};
    for (const GridColumn& h : hiddenTail())
        c.push_back(h);
    c.push_back(col("remark", "备注"));
    for (GridColumn& g : c)
        g.readOnly = true;
    return c;
}

// There is no hidden tail here: overtime, overje and superscale are visible at indices 8, 9 and
// 10, and only deduce and je are hidden at the end.
std::vector<GridColumn> timeEntry() {
    std::vector<GridColumn> c = {col("etdate", "日期"),
                                 col("gh", "工号", 49),
                                 col("xm", "姓名", 82),
                                 col("basegz", "固定工资", 58),
                                 col("prowork", "加工品名", 80),
                                 col("dj", "班工价", 63),
                                 col("sl", "班数", 44),
                                 col("jge", "加工额", 48),
                                 col("overtime", "加班时间", 53),
                                 col("overje", "加班工资", 55),
                                 col("superscale", "借款金额", 68),
                                 col("remark", "备注", 132),
                                 col("deduce", "扣除", 0, true),
                                 col("je", "金额", 0, true)};
    c[0].readOnly = true;
    return c;
}

// The summary grid: the line's year, month, workshop, employee and item, then the kind's figures
// (price, quantity, amount and whatever follows them), then the remark.
std::vector<GridColumn> summaryColumns(std::vector<GridColumn> figures) {
    std::vector<GridColumn> c = {col("nf", "年度", 45),           col("yf", "月份", 45),
                                 col("branchid", "车间编号", 64), col("branchname", "车间名称", 104),
                                 col("gh", "工号", 64),           col("xm", "姓名", 75),
                                 col("prowork", "加工品名", 77)};
    c.insert(c.end(), figures.begin(), figures.end());
    c.push_back(col("remark", "备注", 109));
    return c;
}

// The braced values follow SummaryView's member order; totalsOvertime starts false and only
// timeKind sets it afterwards.
SummaryView summaryView(const char* caption, const char* templateName, PickerMode pickerMode,
                        const char* quantityTotal, std::vector<GridColumn> figures) {
    return {QString::fromUtf8(caption),
            QString::fromLatin1(templateName),
            pickerMode,
            QString::fromUtf8(quantityTotal),
            false,
            summaryColumns(std::move(figures))};
}

// An Add effect sums the line field into the payroll field; a Set effect (below) overwrites it.
// Only Add effects are taken back by a reversal, through addedFields.
PayrollEffect add(const char* payroll, const char* line) {
    return {QString::fromLatin1(payroll), QString::fromLatin1(line), PayrollEffect::Add};
}
PayrollEffect set(const char* payroll, const char* line) {
    return {QString::fromLatin1(payroll), QString::fromLatin1(line), PayrollEffect::Set};
}

// The names every kind builds alike: its tables (the header table is also the counter's name) from
// the code, its window captions from the kind's word (计件, 计分, 计时).
void name(DocumentKind& k, KindId id, const char* code, const char* word) {
    const QString c = QString::fromLatin1(code);
    const QString w = QString::fromUtf8(word);
    k.id = id;
    k.code = c;
    k.headerTable = c + QStringLiteral("gzlist");
    k.lineTable = c + QStringLiteral("gzdetail");
    k.counter = k.headerTable;
    k.listCaption = w + QStringLiteral("工资表");
    k.entryCaption = w + QStringLiteral("工资明细表");
    k.editorCaption = QStringLiteral("修改") + w + QStringLiteral("工资明细表");
    k.postedCaption = w + QStringLiteral("工资明细表(已过帐)");
    k.documentTitle = w + QStringLiteral("工资单");
}

// The reference kind: every field is set here, because the other two kinds start from copies of
// it.
DocumentKind pieceKind() {
    DocumentKind k;
    name(k, KindId::Piece, "jj", "计件");
    k.headerPickerMode = PickerMode::PieceDocument;
    k.linePickerMode = PickerMode::PieceLine;
    k.keepsQuantityTotal = true;
    k.padsDedicatedEmployee = true;
    k.priceFromProduct = true;
    k.priceFromEmployee = false;
    k.newLineSpellTime = 0;
    k.printTemplate = QStringLiteral("jjgzdetail.rmf");
    k.timeBoxes = false;
    k.superscaleIsLoan = false;
    k.scansCoupons = true;
    k.priceLabel = QStringLiteral("加工价");
    k.quantityLabel = QStringLiteral("加工量");
    k.entryColumns = pieceEntry();
    k.postedColumns = posted("加工价", "加工量");
    // These are entry column indices 3 basegz, 4 prowork, 6 dj and 7 jge.
    k.recalcOnLeave = {3, 4, 6, 7};
    k.summary = summaryView("计件工资汇总表", "jjtotal.rmf", PickerMode::PieceSummary, "合计加工量",
                            {col("dj", "加工价", 69), col("sl", "加工量", 67), col("jge", "加工额", 69)});
    // Posting overwrites basegz with the line's value and adds the line's jge to the payroll jge.
    k.payroll = {set("basegz", "basegz"), add("jge", "jge")};
    k.copiedTexts = baseTexts();
    k.copiedNumbers = baseNumbers();
    return k;
}

DocumentKind pointsKind() {
    // name() must run after the copy so every table name and caption is rebuilt for jf.
    // recalcOnLeave {3,4,6,7}, the shortcut ranges, copiedTexts, copiedNumbers, timeBoxes and
    // superscaleIsLoan are all inherited from pieceKind unchanged.
    DocumentKind k = pieceKind();
    name(k, KindId::Points, "jf", "计分");
    k.headerPickerMode = PickerMode::PointsDocument;
    k.linePickerMode = PickerMode::PointsLine;
    k.keepsQuantityTotal = false;
    k.padsDedicatedEmployee = false;
    k.priceFromProduct = false;
    k.scansCoupons = false;
    // Inherited from pieceKind, so it has to be cleared explicitly.
    k.printTemplate.clear();
    k.priceLabel = QStringLiteral("工分价");
    k.quantityLabel = QStringLiteral("分数");
    k.entryColumns = pointsEntry();
    k.postedColumns = posted("工分价", "分数");
    k.summary = summaryView("计分工资汇总表", "jftotal.rmf", PickerMode::PointsSummary, "合计工分数",
                            {col("dj", "工分价", 69), col("sl", "分数", 67), col("jge", "加工金额", 69)});
    // For example, a line with sl 10, dj 2 and jge 20 adds 10 to pointqty and 20 to pointje, and
    // sets pointdj to 2.
    k.payroll = {set("basegz", "basegz"), add("pointqty", "sl"), set("pointdj", "dj"), add("pointje", "jge")};
    return k;
}

DocumentKind timeKind() {
    // Copying pointsKind means time also has no quantity total, no padding of the dedicated
    // employee, no price from the product, no coupon scanning and no print template.
    DocumentKind k = pointsKind();
    name(k, KindId::Time, "js", "计时");
    k.headerPickerMode = PickerMode::TimeDocument;
    k.linePickerMode = PickerMode::TimeLine;
    k.priceFromEmployee = true;
    k.priceLabel = QStringLiteral("班单价");
    k.quantityLabel = QStringLiteral("班数");
    k.entryColumns = timeEntry();
    // The posted grid is the same column list as the entry grid; only the read-only flag set below
    // differs.
    k.postedColumns = timeEntry();
    for (GridColumn& g : k.postedColumns)
        g.readOnly = true;
    // These are time entry indices 3 basegz, 5 dj, 6 sl, 8 overtime, 9 overje and 10 superscale.
    k.recalcOnLeave = {3, 5, 6, 8, 9, 10};
    k.newLineSpellTime = 4;
    k.timeBoxes = true;
    k.superscaleIsLoan = true;
    k.summary = summaryView("计时工资汇总表", "jstotal.rmf", PickerMode::TimeSummary, "合计班数",
                            {col("dj", "班工价", 60), col("sl", "班数", 55), col("jge", "加工额", 69),
                             col("overtime", "加班时间", 61), col("overje", "加班工资", 65)});
    // This is set after summaryView, because that helper always starts with false.
    k.summary.totalsOvertime = true;
    // Two Set effects and seven Add effects; the payroll loan field receives the line's
    // superscale.
    k.payroll = {set("basegz", "basegz"),     add("spellqty", "sl"),       set("spelldj", "dj"),
                 add("spellje", "jge"),       add("overtime", "overtime"), add("overje", "overje"),
                 add("latetime", "latetime"), add("lateje", "lateje"),     add("loan", "superscale")};
    // These are appended to the twelve inherited baseNumbers, so a time copy carries fifteen
    // number fields.
    k.copiedNumbers << QStringLiteral("spelltime") << QStringLiteral("latetime") << QStringLiteral("lateje");
    return k;
}

} // namespace

// This keeps payroll order. The time kind's nine effects give seven Add ones, points gives two
// (pointqty, pointje) and piece gives one (jge).
std::vector<PayrollEffect> DocumentKind::addedFields() const {
    std::vector<PayrollEffect> out;
    for (const PayrollEffect& e : payroll)
        if (e.mode == PayrollEffect::Add) out.push_back(e);
    return out;
}

const DocumentKind& documentKind(KindId id) {
    // Built on the first call only. The array order must match the enumerator order Piece, Points,
    // Time, because the enum value is used as the index.
    static const DocumentKind kinds[] = {pieceKind(), pointsKind(), timeKind()};
    return kinds[static_cast<int>(id)];
}

const std::vector<const DocumentKind*>& documentKinds() {
    // The pointers point into documentKind's static array and stay valid for the whole run.
    static const std::vector<const DocumentKind*> all = {
        &documentKind(KindId::Piece), &documentKind(KindId::Points), &documentKind(KindId::Time)};
    return all;
}

// The kinds are checked in Piece, Points, Time order against the header and line modes only, so a
// summary mode such as PieceSummary yields nullptr.
const DocumentKind* documentKindPicking(PickerMode mode) {
    for (const DocumentKind* k : documentKinds())
        if (k->headerPickerMode == mode || k->linePickerMode == mode) return k;
    return nullptr;
}

const DocumentKind* documentKindByCode(const QString& code) {
    // This is an exact, case-sensitive match on the code set by name().
    for (const DocumentKind* k : documentKinds())
        if (k->code == code) return k;
    return nullptr;
}

} // namespace gz
