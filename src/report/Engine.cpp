/*
 * Turns a report template and its data channels into a PreparedReport of pages holding positioned
 * items. prepare() builds a fresh Engine, which first compiles every band's texts, expressions and
 * pictures, acting as the Compiler that expressions resolve channels and register aggregates
 * through. It then runs one or two layout passes: each feeds bands in print order (title, column
 * header, master rows wrapped in group headers and footers, summary) to a PageFlow that assigns
 * pages and positions. place() renders each placed band, evaluating expressions against the Engine
 * as their Scope (row, page, page count, aggregates). Aggregates grow with each printed master row
 * and reset by report, page or group scope.
 */
#include "report/Engine.h"

#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "report/Barcode.h"
#include "report/Expression.h"
#include "report/PageFlow.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace gz::report {

namespace {

// Decimals and thousands separators of a number picture's first section ("#,##0.00" → 2, yes).
void pictureDigits(const QString& picture, int* decimals, bool* thousands) {
    *decimals = -1;
    *thousands = false;
    // An empty picture leaves decimals at -1, which fillText reads as "store the value unrounded".
    if (picture.isEmpty()) return;
    // Only the part before the first ';' counts, so "#,##0.00;(#,##0.00)" is read as "#,##0.00":
    // dot at 5, "#,##0" holds a comma, decimals 2.
    QString first = picture.section(u';', 0, 0);
    // Ignore quoted text.
    QString plain;
    // A single flag serves both quote kinds, so either ' or " opens and closes a quoted run.
    bool quoted = false;
    for (QChar c : first) {
        if (c == u'"' || c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted) plain += c;
    }
    const int dot = plain.indexOf(u'.');
    *thousands = plain.left(dot < 0 ? plain.size() : dot).contains(u',');
    *decimals = 0;
    // Decimals count only the run of '0' or '#' right after the dot, so "0.0\"kg\"" becomes plain
    // "0.0kg" and gives 1.
    if (dot >= 0)
        for (int i = dot + 1; i < plain.size() && (plain[i] == u'0' || plain[i] == u'#'); ++i)
            ++*decimals;
}

// One template object prepared once per run; render() reads it for every band instance, so per-row
// work is evaluation only.
struct CompiledObject {
    const ReportObject* o = nullptr;
    TextTemplate text;
    Expression highlight;
    Expression data; // picture field or barcode data
    QImage fileImage;
    int decimals = -1;
    bool thousands = false;
    int frame = 0;
    // A text with no expressions; fillText renders it without a format.
    bool constant = false;
    bool pages = false; // its text reads the page count
    // The last picture read from a field, so a logo on every page is decoded once.
    mutable QByteArray lastBlob;
    mutable QImage lastImage;
};

struct CompiledBand {
    const Band* band = nullptr;
    std::vector<CompiledObject> objects;
    Expression groupBy;
};

struct Aggregate {
    AggKind kind = AggKind::Sum;
    std::shared_ptr<const Node> arg;
    // Example: in a template with two group headers, scope 3 belongs to the second group;
    // resetScope(3) clears it when that group starts again.
    int scope = 0; // 0 report, 1 page, 2 + n group n
    double sum = 0;
    long long count = 0;
    double min = 0, max = 0;
    void reset() {
        sum = 0;
        count = 0;
        min = max = 0;
    }
};

class Engine : public Compiler, public Scope {
public:
    Engine(const Template& t, const Channels& ch, const PrepareOptions& opt) : t_(t), ch_(ch), opt_(opt) {}

    // Compiling must come first: it sets usesPages_ and pagesIndirect_, which choose among the
    // three ways of printing the page count below.
    PreparedReport run() {
        compileAll();
        if (!usesPages_) {
            PreparedReport out = pass(0);
            out.title = t_.title;
            return out;
        }
        if (pagesIndirect_) {
            // PAGES inside a calculation: lay out once to count the pages, then again.
            const int pages = static_cast<int>(pass(0).pages.size());
            PreparedReport out = pass(pages);
            out.title = t_.title;
            return out;
        }
        // PAGES alone: print a stand-in and write the count in once it is known.
        PreparedReport out = pass(kPagesStandIn);
        const QString standIn = QString::number(kPagesStandIn);
        const QString count = QString::number(out.pages.size());
        for (const auto& [page, item] : pagesItems_) {
            PageItem& it = out.pages[static_cast<std::size_t>(page)].items[static_cast<std::size_t>(item)];
            it.text.replace(standIn, count);
            // An item that also carries a number for spreadsheet export gets the real count there
            // too.
            if (it.hasNumber && it.number == kPagesStandIn) it.number = static_cast<double>(out.pages.size());
        }
        out.title = t_.title;
        return out;
    }

    // Compiler
    const DataSource* resolveChannel(const QString& channel) override { return ch_.source(channel); }
    // An unqualified field in a master data band reads that band's channel; elsewhere it falls
    // back to the first master band's channel, or an empty name without one.
    QString defaultChannel() const override {
        return compilingChannel_.isEmpty() && master_ ? master_->channel : compilingChannel_;
    }
    // Called while an expression compiles; the returned id is what aggregate() is later called
    // with. A "group" aggregate outside any group band becomes report-wide, and one with another
    // or no scope word takes the scope of the band being compiled.
    int registerAggregate(AggKind kind, std::shared_ptr<const Node> arg, const QString& scope) override {
        Aggregate a;
        a.kind = kind;
        a.arg = std::move(arg);
        if (scope == QLatin1String("report"))
            a.scope = 0;
        else if (scope == QLatin1String("page"))
            a.scope = 1;
        else if (scope == QLatin1String("group"))
            a.scope = compilingGroup_ >= 0 ? 2 + compilingGroup_ : 0;
        else
            a.scope = compilingScope_;
        aggs_.push_back(a);
        return static_cast<int>(aggs_.size()) - 1;
    }

    // Scope
    int rowOf(const DataSource* src) const override {
        // During layout the master row is the engine's own counter, not the data source's current
        // row, so bands can show a row other than the last one read.
        if (src == masterSrc_) return row_;
        return src ? src->currentRow() : -1;
    }
    int page() const override { return page_; }
    int pages() const override { return pages_; }
    int line() const override { return row_ + 1; }
    QDate today() const override { return opt_.today; }
    Value aggregate(int id) const override {
        const Aggregate& a = aggs_[static_cast<std::size_t>(id)];
        switch (a.kind) {
        case AggKind::Sum:
            return Value::number(a.sum);
        case AggKind::Count:
            return Value::number(static_cast<double>(a.count));
        case AggKind::Avg:
            // With no rows yet an average is 0, while a minimum or maximum stays null.
            return a.count ? Value::number(a.sum / static_cast<double>(a.count)) : Value::number(0);
        case AggKind::Min:
            return a.count ? Value::number(a.min) : Value();
        case AggKind::Max:
            return a.count ? Value::number(a.max) : Value();
        }
        return {};
    }

private:
    // Sets the compiling* state that registerAggregate() and defaultChannel() read while this
    // band's expressions compile; the channel is cleared afterwards so later bands do not inherit
    // it.
    CompiledBand compileBand(const Band& b, int scope, int group) {
        CompiledBand cb;
        cb.band = &b;
        compilingScope_ = scope;
        compilingGroup_ = group;
        compilingChannel_ = b.kind == BandKind::MasterData ? b.channel : QString();
        // Only a group header's groupBy is used by placeRows; other bands with one compile it but
        // never evaluate it.
        if (!b.groupBy.isEmpty()) cb.groupBy = compileExpr(b.groupBy);
        for (const ReportObject& o : b.objects) {
            CompiledObject co;
            co.o = &o;
            co.frame = frameSides(o.frame);
            switch (o.kind) {
            case ObjectKind::Text:
                co.text = compileText(o.text);
                co.constant = co.text.isConstant();
                co.pages = co.text.usesPages();
                usesPages_ = usesPages_ || co.pages;
                // A picture with thousands separators would split the stand-in for the count.
                if (co.pages && (!co.text.pagesDirectOnly() || o.format.contains(u',')))
                    pagesIndirect_ = true;
                if (!o.highlight.isEmpty()) co.highlight = compileExpr(o.highlight);
                pictureDigits(o.format, &co.decimals, &co.thousands);
                break;
            case ObjectKind::Picture:
                if (!o.expr.isEmpty()) co.data = compileExpr(o.expr);
                if (!o.file.isEmpty()) {
                    const QString path =
                        QFileInfo(o.file).isAbsolute() ? o.file : QDir(opt_.baseDir).filePath(o.file);
                    co.fileImage.load(path);
                }
                break;
            case ObjectKind::Barcode:
                // A barcode's data comes from expr when set, otherwise from its text.
                co.data = compileExpr(o.expr.isEmpty() ? o.text : o.expr);
                break;
            default:
                break;
            }
            cb.objects.push_back(std::move(co));
        }
        compilingChannel_.clear();
        return cb;
    }

    Expression compileExpr(const QString& src) {
        try {
            Expression e = Expression::compile(src, *this);
            // A page count used in an expression cannot be patched in text afterwards, so it
            // always takes the two-pass route.
            if (e.usesPages()) usesPages_ = pagesIndirect_ = true; // outside a text: count first
            return e;
        } catch (const Error& e) {
            // Compile errors keep their kind but gain the template title, e.g. "Sales: " before
            // the message.
            throw Error(e.kind(), named(e.message()));
        }
    }
    TextTemplate compileText(const QString& src) {
        try {
            return TextTemplate::compile(src, *this);
        } catch (const Error& e) {
            throw Error(e.kind(), named(e.message()));
        }
    }
    QString named(const QString& m) const {
        return t_.title.isEmpty() ? m : QStringLiteral("%1: %2").arg(t_.title, m);
    }

    // Only the first band of each single kind is compiled; later duplicates print nothing. Group
    // header n and group footer n are paired by their order in the template, not by position.
    void compileAll() {
        for (const Band& b : t_.bands)
            if (b.kind == BandKind::MasterData && !master_) master_ = &b;
        // With no master band, or no source for its channel, placeRows prints no rows.
        masterSrc_ = master_ ? ch_.source(master_->channel) : nullptr;
        int headers = 0, footers = 0;
        for (const Band& b : t_.bands) {
            switch (b.kind) {
            case BandKind::Title:
                if (!title_) title_.emplace(compileBand(b, 0, -1));
                break;
            case BandKind::PageHeader:
                if (!pageHeader_) pageHeader_.emplace(compileBand(b, 1, -1));
                break;
            case BandKind::ColumnHeader:
                if (!columnHeader_) columnHeader_.emplace(compileBand(b, 0, -1));
                break;
            case BandKind::PageFooter:
                if (!pageFooter_) pageFooter_.emplace(compileBand(b, 1, -1));
                break;
            case BandKind::Summary:
                if (!summary_) summary_.emplace(compileBand(b, 0, -1));
                break;
            case BandKind::MasterData:
                if (&b == master_) masterBand_.emplace(compileBand(b, 0, -1));
                break;
            case BandKind::GroupHeader:
                groupHeaders_.push_back(compileBand(b, 2 + headers, headers));
                ++headers;
                break;
            case BandKind::GroupFooter:
                groupFooters_.push_back(compileBand(b, 2 + footers, footers));
                ++footers;
                break;
            }
        }
        // A group needs its header (which says what to group by).
        while (groupHeaders_.size() < groupFooters_.size())
            groupFooters_.pop_back();
    }

    static double h(const std::optional<CompiledBand>& b) { return b ? b->band->height : 0; }

    // Tags of the body bands in the page flow; group header n has tag n, group footer n 1000 + n.
    enum Tag { TTitle = -10, TSummary = -11, TMaster = -12, TFooters = 1000 };

    // Each pass starts from cleared aggregates, page and recorded count items, so run() can call
    // it twice on the same engine.
    PreparedReport pass(int pages) {
        pages_ = pages;
        page_ = 0;
        pagesItems_.clear();
        row_ = 0; // bands before the rows (title, headers) show the first row, as the classic designers do
        for (Aggregate& a : aggs_)
            a.reset();
        PreparedReport out;
        out_ = &out;
        PageFlow::Frame frame;
        // The body height is the page height less the top and bottom margins; PageFlow fits page
        // header, column header, footer and body bands into it.
        frame.bodyHeight = t_.page.pageHeight() - t_.page.top - t_.page.bottom;
        frame.pageHeaderHeight = h(pageHeader_);
        frame.columnHeaderHeight = h(columnHeader_);
        frame.pageFooterHeight = h(pageFooter_);
        PageFlow flow(frame);
        if (title_) place(flow.add(TTitle, h(title_)));
        if (columnHeader_) place(flow.addColumnHeader());
        placeRows(flow);
        if (summary_) place(flow.add(TSummary, h(summary_)));
        place(flow.finish());
        // A report whose flow placed nothing still gets page 1, so the output is never empty.
        if (out.pages.empty()) startPage(1); // an empty report is still one (blank) page
        out_ = nullptr;
        return out;
    }

    // The master rows with the group headers and footers around them.
    void placeRows(PageFlow& flow) {
        // No rows unless both the master band and its data source exist.
        const int rows = masterSrc_ && masterBand_ ? masterSrc_->rowCount() : 0;
        const int groups = static_cast<int>(groupHeaders_.size());
        std::vector<QString> keys(static_cast<std::size_t>(groups));
        const double masterH = masterBand_ ? masterBand_->band->height : 0;
        for (int r = 0; r < rows; ++r) {
            row_ = r;
            // changed ends as the outermost group whose key differs from the previous row, or
            // groups when none did. Example with two groups and keys (A,x), (A,y), (B,y): row 1
            // gives 1, so footer 1 and header 1 repeat; row 2 gives 0, so footers 1 and 0 print,
            // then headers 0 and 1. All keys are still updated after a change is found.
            int changed = groups;
            for (int g = 0; g < groups; ++g) {
                const QString k = groupHeaders_[static_cast<std::size_t>(g)].groupBy.eval(*this).toText();
                if ((r == 0 || k != keys[static_cast<std::size_t>(g)]) && changed == groups) changed = g;
                keys[static_cast<std::size_t>(g)] = k;
            }
            // The first row opens every group, whatever the keys.
            if (r == 0) changed = 0;
            if (changed < groups) {
                if (r > 0) {
                    row_ = r - 1; // footers show the last row of their group
                    placeGroupFooters(flow, changed);
                    row_ = r;
                }
                for (int g = changed; g < groups; ++g) {
                    // Resetting a group scope also resets every inner group's aggregates before
                    // its header prints.
                    resetScope(2 + g);
                    // below adds the inner headers and one master row that must follow this
                    // header; it goes to the flow together with the header. The header's newPage
                    // request is ignored for the first row.
                    double below = masterH;
                    for (int n = g + 1; n < groups; ++n)
                        below += groupHeaders_[static_cast<std::size_t>(n)].band->height;
                    const Band& gb = *groupHeaders_[static_cast<std::size_t>(g)].band;
                    place(flow.add(g, gb.height, below, gb.newPage && r > 0));
                }
            }
            place(flow.add(TMaster, masterH));
        }
        if (rows > 0) {
            // After the last row every group closes, footers showing that last row.
            row_ = rows - 1;
            placeGroupFooters(flow, 0);
        }
    }

    // The footers of the groups from the innermost out to group `outermost`.
    void placeGroupFooters(PageFlow& flow, int outermost) {
        // Footers close innermost first, down to the group that changed; with three groups and
        // outermost 1, footers 2 then 1 print.
        for (int g = static_cast<int>(groupFooters_.size()) - 1; g >= outermost; --g)
            place(flow.add(TFooters + g, groupFooters_[static_cast<std::size_t>(g)].band->height));
    }

    // Renders the bands the page flow has placed.
    void place(const std::vector<PageFlow::Placed>& placed) {
        for (const PageFlow::Placed& p : placed) {
            // Page changes are detected here because PageFlow returns bands for any page;
            // startPage adds the missing pages and resets page-scope aggregates before the band on
            // the new page renders.
            if (p.page != page_) startPage(p.page);
            switch (p.role) {
            case PageFlow::Role::PageHeader:
                render(*pageHeader_, p.y);
                break;
            case PageFlow::Role::ColumnHeader:
                render(*columnHeader_, p.y);
                break;
            case PageFlow::Role::PageFooter:
                render(*pageFooter_, p.y);
                break;
            case PageFlow::Role::Body:
                if (p.tag == TTitle)
                    render(*title_, p.y);
                else if (p.tag == TSummary)
                    render(*summary_, p.y);
                else if (p.tag == TMaster) {
                    // Aggregates grow when a row is rendered, not when read, so a row's own band
                    // already includes it, and a page footer sums only the rows placed on that
                    // page.
                    accumulate();
                    render(*masterBand_, p.y);
                } else if (p.tag >= TFooters)
                    render(groupFooters_[static_cast<std::size_t>(p.tag - TFooters)], p.y);
                else
                    render(groupHeaders_[static_cast<std::size_t>(p.tag)], p.y);
                break;
            }
        }
    }

    void startPage(int page) {
        page_ = page;
        resetScope(1);
        while (static_cast<int>(out_->pages.size()) < page) {
            PreparedPage p;
            p.width = t_.page.pageWidth();
            p.height = t_.page.pageHeight();
            out_->pages.push_back(std::move(p));
        }
    }

    void resetScope(int scope) {
        for (Aggregate& a : aggs_)
            if (a.scope == scope || (scope >= 2 && a.scope > scope)) a.reset();
    }

    void accumulate() {
        for (Aggregate& a : aggs_) {
            double v = 0;
            if (a.arg) {
                const Value x = evalNode(*a.arg, *this);
                if (x.isNull()) continue;
                v = x.toNumber();
            }
            if (a.count == 0) {
                a.min = a.max = v;
            } else {
                a.min = std::min(a.min, v);
                a.max = std::max(a.max, v);
            }
            a.sum += v;
            ++a.count;
        }
    }

    void render(const CompiledBand& cb, double bandY) {
        // page_ is one-based while the page vector is zero-based.
        PreparedPage& page = out_->pages[static_cast<std::size_t>(page_ - 1)];
        // Object coordinates are millimetres inside the band; they are shifted by the left margin
        // and by the top margin plus the band's place on the page.
        const double ox = t_.page.left, oy = t_.page.top + bandY;
        for (const CompiledObject& co : cb.objects) {
            const ReportObject& o = *co.o;
            PageItem it;
            it.rect = QRectF(ox + o.x, oy + o.y, o.w, o.h);
            it.frame = co.frame;
            it.lineWidth = o.lineWidth;
            it.lineStyle = static_cast<int>(o.lineStyle);
            it.color = o.color;
            it.fill = o.fill;
            bool shown = true;
            switch (o.kind) {
            case ObjectKind::Text:
                shown = fillText(co, it);
                break;
            case ObjectKind::Line:
                it.type = PageItem::Type::Line;
                // A line's rectangle runs from its first end to its second, so it may have
                // negative width or height and keeps its direction.
                it.rect = QRectF(QPointF(ox + o.x, oy + o.y), QPointF(ox + o.x2, oy + o.y2));
                break;
            case ObjectKind::Rect:
                it.type = PageItem::Type::Rect;
                if (!it.frame) it.frame = 15;
                break;
            case ObjectKind::Picture:
                shown = fillPicture(co, it);
                break;
            case ObjectKind::Barcode:
                shown = fillBarcode(co, it);
                break;
            }
            if (!shown) continue;
            // The item's index is taken before it is appended, so the recorded pair points at this
            // item when run() patches the count.
            if (co.pages) pagesItems_.emplace_back(page_ - 1, static_cast<int>(page.items.size()));
            page.items.push_back(std::move(it));
        }
    }

    // A text's item; false when it prints nothing (no text, no frame, no fill).
    bool fillText(const CompiledObject& co, PageItem& it) {
        const ReportObject& o = *co.o;
        it.type = PageItem::Type::Text;
        // Constant texts render without a format; single-expression texts use the value's own
        // formatting and may also carry a number.
        if (co.constant) {
            it.text = co.text.render(*this, QString());
        } else if (co.text.isSingleExpression()) {
            const Value v = co.text.single(*this);
            it.text = v.toText(o.format);
            if (v.type == Value::Type::Number) {
                it.hasNumber = true;
                it.decimals = co.decimals;
                it.thousands = co.thousands;
                // The value as printed, so spreadsheet sums equal the printed figures.
                it.number = co.decimals >= 0
                                ? formatNumber(v.num, co.decimals > 0
                                                          ? QStringLiteral("0.") + QString(co.decimals, u'0')
                                                          : QStringLiteral("0"))
                                      .toDouble()
                                : v.num;
            }
        } else {
            it.text = co.text.render(*this, o.format);
        }
        // An empty text prints nothing unless it has a frame or a fill, so blank fields leave no
        // empty item.
        if (it.text.isEmpty() && !it.frame && !it.fill.isValid()) return false;
        it.fontFamily = o.fontFamily.isEmpty() ? t_.fontFamily : o.fontFamily;
        it.fontSize = o.fontSize;
        it.bold = o.bold;
        it.italic = o.italic;
        it.align = static_cast<int>(o.align);
        it.valign = static_cast<int>(o.valign);
        it.wrap = o.wrap;
        // The highlight is evaluated per row, after the text, and only replaces the colour.
        if (co.highlight.isValid() && co.highlight.eval(*this).truthy()) it.color = o.highlightColor;
        return true;
    }

    // A picture's item, from its field or its file; false without a picture or a frame.
    bool fillPicture(const CompiledObject& co, PageItem& it) {
        it.type = PageItem::Type::Picture;
        // A picture with an expression ignores its file, even if the field is empty.
        if (co.data.isValid()) {
            const QByteArray bytes = pictureBytes(co);
            if (bytes != co.lastBlob) {
                co.lastBlob = bytes;
                co.lastImage = QImage::fromData(bytes);
            }
            it.image = co.lastImage;
        } else {
            it.image = co.fileImage;
        }
        if (it.image.isNull() && !it.frame) return false;
        if (!it.image.isNull() && co.o->keepAspect) {
            // Keeping the aspect shrinks the image inside its rectangle, anchored at the top-left
            // corner, not centred.
            const QSizeF s = QSizeF(it.image.size()).scaled(it.rect.size(), Qt::KeepAspectRatio);
            it.rect = QRectF(it.rect.topLeft(), s);
        }
        return true;
    }

    // A barcode's item; false for empty data or data the symbology cannot encode.
    bool fillBarcode(const CompiledObject& co, PageItem& it) {
        it.type = PageItem::Type::Barcode;
        // Surrounding spaces are trimmed before encoding; a failed encoding drops the item instead
        // of raising an error.
        const QString data = co.data.eval(*this).toText().trimmed();
        Outcome<std::vector<QRectF>> bars = barcodeBars(co.o->barcode, data, it.rect.size());
        if (!bars || bars.value().empty()) return false;
        it.bars = std::move(bars).value();
        // The data is kept as the item's text as well as its bars.
        it.text = data;
        return true;
    }

    // The bytes of a picture field: the field the expression names, read as binary.
    QByteArray pictureBytes(const CompiledObject& co) const {
        // The expression is read as "channel.field" text, not evaluated; a name without a dot, or
        // with a leading dot, is a field of the master channel.
        const QString src = co.o->expr;
        const int dot = src.indexOf(u'.');
        const QString channel = dot > 0 ? src.left(dot).trimmed() : defaultChannelFor();
        const QString field = dot > 0 ? src.mid(dot + 1).trimmed() : src.trimmed();
        const DataSource* s = ch_.source(channel);
        if (!s) return {};
        const int col = s->columnIndex(field);
        // For the master channel this is the engine's current row; for another channel, that
        // source's own current row.
        const int row = rowOf(s);
        // Unknown fields, rows out of range and null cells give no bytes, which fillPicture
        // decodes to a null image.
        if (col < 0 || row < 0 || row >= s->rowCount() || s->isNull(row, col)) return {};
        return s->blob(row, col);
    }
    QString defaultChannelFor() const { return master_ ? master_->channel : QString(); }

    const Template& t_;
    const Channels& ch_;
    PrepareOptions opt_;
    const Band* master_ = nullptr;
    const DataSource* masterSrc_ = nullptr;
    std::optional<CompiledBand> title_, pageHeader_, columnHeader_, pageFooter_, summary_, masterBand_;
    std::vector<CompiledBand> groupHeaders_, groupFooters_;
    std::vector<Aggregate> aggs_;
    bool usesPages_ = false;
    bool pagesIndirect_ = false;
    // Large enough not to clash with a real page count; run() replaces its digits in texts and in
    // numbers.
    static constexpr int kPagesStandIn = 1987654321;
    std::vector<std::pair<int, int>> pagesItems_; // page, item of texts holding the stand-in
    int compilingScope_ = 0;
    int compilingGroup_ = -1;
    QString compilingChannel_;
    int row_ = -1;
    int page_ = 0;
    int pages_ = 0;
    PreparedReport* out_ = nullptr;
};

} // namespace

// A new engine each call, since the engine keeps per-run state such as aggregates and the page
// being filled.
PreparedReport prepare(const Template& t, const Channels& channels, const PrepareOptions& options) {
    Engine e(t, channels, options);
    return e.run();
}

} // namespace gz::report

namespace gz::report {

PreparedReport prepareFile(const QString& templatePath, const Channels& channels,
                           const PrepareOptions& options) {
    const LoadedTemplate lt = loadTemplate(templatePath);
    // A missing template is an error here, though loading it alone would give a blank one.
    if (!lt.existed)
        throw fileError(QStringLiteral("报表模板 %1 不存在").arg(QDir::toNativeSeparators(templatePath)));
    PrepareOptions opt = options;
    // An explicit baseDir is kept; otherwise relative picture files are taken from the template's
    // folder.
    if (opt.baseDir.isEmpty()) opt.baseDir = QFileInfo(templatePath).absolutePath();
    return prepare(lt.report, channels, opt);
}

} // namespace gz::report
