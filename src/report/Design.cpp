/*
 * Holds the report template being edited and turns each edit into one step on a QUndoStack. Edits
 * that only change existing objects in place go through changeObjects and pushObjects, and record
 * before and after copies of just those objects in an ObjectsCommand. Edits that add, remove or
 * reorder objects or bands, or that change a band, the page, the title or the font, copy the whole
 * template into a TemplateCommand. QUndoStack::push runs redo at once, so the edit takes effect
 * through applyObjects or applyTemplate, which emit changed. Positions and heights that pass
 * through here are rounded to a hundredth of a millimetre.
 */
#include "report/Design.h"

#include "core/data/Errors.h"
#include "report/Channels.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace gz::report {

namespace {

// Positions are kept to a hundredth of a millimetre, so moves never leave 18.369999 in a file.
double r2(double v) {
    // For example, 18.369999 becomes 1836.9999, rounds to 1837 and comes back as 18.37.
    return std::round(v * 100.0) / 100.0;
}

// The first text in the band's order, used as the style model for new texts; nullptr when the band
// has none.
const ReportObject* firstText(const Band& b) {
    for (const ReportObject& o : b.objects)
        if (o.kind == ObjectKind::Text) return &o;
    return nullptr;
}

// Places an object so that its rectangle becomes `to`; a line keeps its direction.
void placeRect(ReportObject& o, const QRectF& to) {
    // Each end of a line is mapped in proportion from its old bounding box to the new one. For a
    // line from (0,0) to (10,5) placed into a 20×10 box at the origin, the end (10,5) lands at
    // (20,10). With a zero width, every x collapses to to.left(), so a vertical line stays
    // vertical.
    if (o.kind == ObjectKind::Line) {
        const QRectF from = DesignDocument::objectRect(o);
        auto mapX = [&](double v) {
            return from.width() > 0 ? to.left() + (v - from.left()) / from.width() * to.width() : to.left();
        };
        auto mapY = [&](double v) {
            return from.height() > 0 ? to.top() + (v - from.top()) / from.height() * to.height() : to.top();
        };
        const double x1 = mapX(o.x), y1 = mapY(o.y), x2 = mapX(o.x2), y2 = mapY(o.y2);
        o.x = r2(x1);
        o.y = r2(y1);
        o.x2 = r2(x2);
        o.y2 = r2(y2);
        return;
    }
    o.x = r2(to.x());
    o.y = r2(to.y());
    // A negative size is clamped to 0, so a box never has negative width or height.
    o.w = r2(std::max(0.0, to.width()));
    o.h = r2(std::max(0.0, to.height()));
}

// Two objects count as equal when each, written alone into a one-band template, gives the same
// bytes. Only fields that writeTemplate writes take part in the comparison.
bool sameObject(const ReportObject& a, const ReportObject& b) {
    return writeTemplate([&] {
               Template t;
               t.bands.emplace_back();
               t.bands.back().objects.push_back(a);
               return t;
           }()) == writeTemplate([&] {
               Template t;
               t.bands.emplace_back();
               t.bands.back().objects.push_back(b);
               return t;
           }());
}

} // namespace

// One step that changes objects in place (their band and position in it stay).
class ObjectsCommand : public QUndoCommand {
public:
    ObjectsCommand(DesignDocument* doc, Selection sel, std::vector<ReportObject> before,
                   std::vector<ReportObject> after, const QString& what)
        : QUndoCommand(what), doc_(doc), sel_(std::move(sel)), before_(std::move(before)),
          after_(std::move(after)) {}
    // Refs are band and index pairs. They stay correct because undo and redo replay in stack
    // order, which restores the same template shape each ref was taken from. The i-th value
    // belongs to the i-th ref.
    void redo() override { doc_->applyObjects(sel_, after_); }
    void undo() override { doc_->applyObjects(sel_, before_); }

private:
    DesignDocument* doc_;
    Selection sel_;
    std::vector<ReportObject> before_, after_;
};

// One step that changes the template's structure: the whole template before and after.
class TemplateCommand : public QUndoCommand {
public:
    TemplateCommand(DesignDocument* doc, Template before, Template after, Selection selBefore,
                    Selection selAfter, const QString& what)
        : QUndoCommand(what), doc_(doc), before_(std::move(before)), after_(std::move(after)),
          selBefore_(std::move(selBefore)), selAfter_(std::move(selAfter)) {}
    // The whole template is swapped. The selection saved for the side being restored is offered to
    // the view through selectionSuggested.
    void redo() override { doc_->applyTemplate(after_, selAfter_); }
    void undo() override { doc_->applyTemplate(before_, selBefore_); }

private:
    DesignDocument* doc_;
    Template before_, after_;
    Selection selBefore_, selAfter_;
};

// Fixes where new bands are inserted: page header on top, then title, column header, group header,
// master data, group footer and summary, with the page footer last. A value outside the switch
// ranks like master data.
int bandRank(BandKind k) {
    switch (k) {
    case BandKind::PageHeader:
        return 0;
    case BandKind::Title:
        return 1;
    case BandKind::ColumnHeader:
        return 2;
    case BandKind::GroupHeader:
        return 3;
    case BandKind::MasterData:
        return 4;
    case BandKind::GroupFooter:
        return 5;
    case BandKind::Summary:
        return 6;
    case BandKind::PageFooter:
        return 7;
    }
    return 4;
}

// Only group headers and footers may occur more than once; addBand refuses a second band of any
// other kind.
bool bandIsSingle(BandKind k) {
    return k != BandKind::GroupHeader && k != BandKind::GroupFooter;
}

QString bandCaption(BandKind k) {
    switch (k) {
    case BandKind::Title:
        return QStringLiteral("报表标题");
    case BandKind::PageHeader:
        return QStringLiteral("页眉");
    case BandKind::ColumnHeader:
        return QStringLiteral("栏目标题");
    case BandKind::MasterData:
        return QStringLiteral("主数据");
    case BandKind::GroupHeader:
        return QStringLiteral("分组头");
    case BandKind::GroupFooter:
        return QStringLiteral("分组尾");
    case BandKind::Summary:
        return QStringLiteral("报表合计");
    case BandKind::PageFooter:
        return QStringLiteral("页脚");
    }
    return {};
}

namespace {

// Default heights in millimetres: 15 for a title, 6 for master data, 8 for the rest. Master data
// is bound to channel 1.
Band newBand(BandKind kind) {
    Band b;
    b.kind = kind;
    switch (kind) {
    case BandKind::Title:
        b.height = 15;
        break;
    case BandKind::MasterData:
        b.height = 6;
        b.channel = Channels::name(1);
        break;
    default:
        b.height = 8;
        break;
    }
    return b;
}

} // namespace

// Five bands, with a page-number text spanning the printable width (page width minus the side
// margins) in the page footer.
Template blankTemplate() {
    Template t;
    for (BandKind k : {BandKind::Title, BandKind::ColumnHeader, BandKind::MasterData, BandKind::Summary,
                       BandKind::PageFooter})
        t.bands.push_back(newBand(k));
    ReportObject page;
    page.text = QStringLiteral("第[PAGE]页 共[PAGES]页");
    page.x = 0;
    page.y = 1;
    page.w = t.page.pageWidth() - t.page.left - t.page.right;
    page.h = 6;
    page.align = HAlign::Center;
    t.bands.back().objects.push_back(page);
    return t;
}

DesignDocument::DesignDocument(QObject* parent) : QObject(parent) {
    // A long session of small moves must not grow without bound.
    undo_.setUndoLimit(500);
}

void DesignDocument::load(const QString& path) {
    LoadedTemplate lt = loadTemplate(path);
    existed_ = lt.existed;
    setTemplate(lt.existed ? std::move(lt.report) : blankTemplate(), path);
    // setTemplate always sets existed_ to true, so it is put back here. A path with no file gets a
    // blank template but still reports that it did not exist.
    existed_ = lt.existed;
}

// Clears the undo history and marks it clean, so a freshly set template has nothing to undo and
// counts as unmodified.
void DesignDocument::setTemplate(Template t, const QString& path) {
    t_ = std::move(t);
    path_ = path;
    existed_ = true;
    undo_.clear();
    undo_.setClean();
    emit loaded();
    emit changed();
}

// Throws when there is no file name. setClean marks the saved state as the one without changes.
void DesignDocument::save() {
    if (path_.isEmpty()) throw fileError(QStringLiteral("报表模板没有文件名"));
    saveTemplate(t_, path_);
    existed_ = true;
    undo_.setClean();
}

bool DesignDocument::isValid(const ObjectRef& r) const {
    return r.band >= 0 && r.band < static_cast<int>(t_.bands.size()) && r.index >= 0 &&
           r.index < static_cast<int>(t_.bands[static_cast<std::size_t>(r.band)].objects.size());
}

// Does no checking; callers must pass a ref for which isValid holds.
const ReportObject& DesignDocument::object(const ObjectRef& r) const {
    return t_.bands[static_cast<std::size_t>(r.band)].objects[static_cast<std::size_t>(r.index)];
}

void DesignDocument::placeObject(ReportObject& o, const QRectF& rect) {
    placeRect(o, rect);
}

// A line moves both ends; any other object moves only its top-left corner and keeps its size.
void DesignDocument::translateObject(ReportObject& o, double dx, double dy) {
    o.x = r2(o.x + dx);
    o.y = r2(o.y + dy);
    if (o.kind == ObjectKind::Line) {
        o.x2 = r2(o.x2 + dx);
        o.y2 = r2(o.y2 + dy);
    }
}

// Normalised, so a line drawn in any direction still gives a rectangle with non-negative size.
QRectF DesignDocument::objectRect(const ReportObject& o) {
    if (o.kind == ObjectKind::Line) return QRectF(QPointF(o.x, o.y), QPointF(o.x2, o.y2)).normalized();
    return QRectF(o.x, o.y, o.w, o.h);
}

// values runs parallel to sel. An invalid ref is skipped, but its index is still used up, so the
// later values stay aligned with their refs.
void DesignDocument::applyObjects(const Selection& sel, const std::vector<ReportObject>& values) {
    for (int i = 0; i < sel.size(); ++i)
        if (isValid(sel[i]))
            t_.bands[static_cast<std::size_t>(sel[i].band)].objects[static_cast<std::size_t>(sel[i].index)] =
                values[static_cast<std::size_t>(i)];
    emit changed();
}

void DesignDocument::applyTemplate(const Template& t, const Selection& sel) {
    t_ = t;
    emit changed();
    emit selectionSuggested(sel);
}

// Needs only valid refs and one after value per ref; changeObjects guarantees both. When every
// object would come out unchanged, nothing is pushed, so an edit with no effect, such as aligning
// objects that are already aligned, leaves no undo step.
void DesignDocument::pushObjects(const Selection& sel, const std::vector<ReportObject>& after,
                                 const QString& what) {
    std::vector<ReportObject> before;
    bool differs = false;
    for (int i = 0; i < sel.size(); ++i) {
        before.push_back(object(sel[i]));
        if (!differs && !sameObject(before.back(), after[static_cast<std::size_t>(i)])) differs = true;
    }
    if (!differs) return;
    undo_.push(new ObjectsCommand(this, sel, std::move(before), after, what));
}

// before is a copy of the current template. The push applies after at once through redo. selBefore
// is what undo will suggest.
void DesignDocument::pushTemplate(Template after, const QString& what, Selection selAfter,
                                  Selection selBefore) {
    undo_.push(
        new TemplateCommand(this, t_, std::move(after), std::move(selBefore), std::move(selAfter), what));
}

// edit runs on copies, and invalid refs are dropped together with their copies, so valid and after
// stay parallel.
void DesignDocument::changeObjects(const Selection& sel, const std::function<void(ReportObject&)>& edit,
                                   const QString& what) {
    Selection valid;
    std::vector<ReportObject> after;
    for (const ObjectRef& r : sel) {
        if (!isValid(r)) continue;
        valid << r;
        after.push_back(object(r));
        edit(after.back());
    }
    if (!valid.isEmpty()) pushObjects(valid, after, what);
}

// A zero move returns early and records no step.
void DesignDocument::moveObjects(const Selection& sel, double dx, double dy) {
    if (dx == 0 && dy == 0) return;
    changeObjects(
        sel, [&](ReportObject& o) { translateObject(o, dx, dy); }, QStringLiteral("移动"));
}

// Valid refs are sorted, then erased from the last one backwards, so erasing one does not shift
// the indexes of refs in the same band that are still to be erased. Inserting each object at the
// front keeps moving in the original order. The objects then get new indexes at the end of the
// target band, taken after the erasures, so this is also right when the target is one of the
// source bands.
void DesignDocument::moveObjectsToBand(const Selection& sel, int band, double dx, double dy) {
    if (band < 0 || band >= static_cast<int>(t_.bands.size()) || sel.isEmpty()) return;
    Selection sorted;
    for (const ObjectRef& r : sel)
        if (isValid(r)) sorted << r;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.isEmpty()) return;
    Template after = t_;
    std::vector<ReportObject> moving;
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it) {
        auto& objs = after.bands[static_cast<std::size_t>(it->band)].objects;
        moving.insert(moving.begin(), objs[static_cast<std::size_t>(it->index)]);
        objs.erase(objs.begin() + it->index);
    }
    auto& target = after.bands[static_cast<std::size_t>(band)].objects;
    Selection selAfter;
    for (ReportObject& o : moving) {
        translateObject(o, dx, dy);
        selAfter << ObjectRef{band, static_cast<int>(target.size())};
        target.push_back(o);
    }
    // Undo suggests the original refs as the selection; redo suggests the moved objects.
    pushTemplate(std::move(after),
                 QStringLiteral("移到%1").arg(bandCaption(t_.bands[std::size_t(band)].kind)), selAfter,
                 sorted);
}

// Resizes through placeRect, so a line's ends are scaled into the new rectangle.
void DesignDocument::setObjectRect(const ObjectRef& r, const QRectF& rect) {
    changeObjects(
        {r}, [&](ReportObject& o) { placeRect(o, rect); }, QStringLiteral("改变大小"));
}

// Needs at least two objects and a valid first one, which is the anchor. Every object, the anchor
// included, is moved; the anchor ends where it was. names is indexed by the enum value, so its
// order must follow AlignTo: Left, Right, Top, Bottom, HCenter, VCenter.
void DesignDocument::align(const Selection& sel, AlignTo to) {
    if (sel.size() < 2 || !isValid(sel.first())) return;
    const QRectF a = objectRect(object(sel.first()));
    static const char* const names[] = {"左对齐", "右对齐", "顶端对齐", "底端对齐", "水平居中", "垂直居中"};
    changeObjects(
        sel,
        [&](ReportObject& o) {
            QRectF r = objectRect(o);
            switch (to) {
            case AlignTo::Left:
                r.moveLeft(a.left());
                break;
            case AlignTo::Right:
                r.moveRight(a.right());
                break;
            case AlignTo::Top:
                r.moveTop(a.top());
                break;
            case AlignTo::Bottom:
                r.moveBottom(a.bottom());
                break;
            case AlignTo::HCenter:
                // Only the horizontal centre moves. With an anchor centred at x 50, an object 20
                // wide ends with its left edge at 40.
                r.moveCenter(QPointF(a.center().x(), r.center().y()));
                break;
            case AlignTo::VCenter:
                r.moveCenter(QPointF(r.center().x(), a.center().y()));
                break;
            }
            placeRect(o, r);
        },
        QString::fromUtf8(names[static_cast<int>(to)]));
}

// Width, Height, or both for any other SameSize value, copied from the first object; positions
// keep their top-left corner.
void DesignDocument::sameSize(const Selection& sel, SameSize s) {
    if (sel.size() < 2 || !isValid(sel.first())) return;
    const QRectF a = objectRect(object(sel.first()));
    changeObjects(
        sel,
        [&](ReportObject& o) {
            QRectF r = objectRect(o);
            if (s != SameSize::Height) r.setWidth(a.width());
            if (s != SameSize::Width) r.setHeight(a.height());
            placeRect(o, r);
        },
        s == SameSize::Width    ? QStringLiteral("等宽")
        : s == SameSize::Height ? QStringLiteral("等高")
                                : QStringLiteral("等大小"));
}

// Objects are appended to the band, and the returned refs are their new indexes. The result is
// empty when the band is out of range or there are no objects.
Selection DesignDocument::addObjects(int band, const std::vector<ReportObject>& objects,
                                     const QString& what) {
    if (band < 0 || band >= static_cast<int>(t_.bands.size()) || objects.empty()) return {};
    Template after = t_;
    auto& target = after.bands[static_cast<std::size_t>(band)].objects;
    Selection sel;
    for (const ReportObject& o : objects) {
        sel << ObjectRef{band, static_cast<int>(target.size())};
        target.push_back(o);
    }
    pushTemplate(std::move(after), what, sel);
    return sel;
}

// Refs are deduplicated and sorted, then erased from the end so that earlier indexes stay valid.
// Nothing is selected afterwards, and undo reselects the removed objects.
void DesignDocument::removeObjects(const Selection& sel) {
    Selection sorted;
    for (const ObjectRef& r : sel)
        if (isValid(r) && !sorted.contains(r)) sorted << r;
    if (sorted.isEmpty()) return;
    std::sort(sorted.begin(), sorted.end());
    Template after = t_;
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it) {
        auto& objs = after.bands[static_cast<std::size_t>(it->band)].objects;
        objs.erase(objs.begin() + it->index);
    }
    pushTemplate(std::move(after), QStringLiteral("删除"), {}, sorted);
}

// Packs the objects into a one-band template titled "clipboard". Empty bytes when no ref is valid.
QByteArray DesignDocument::copyObjects(const Selection& sel) const {
    Template t;
    t.title = QStringLiteral("clipboard");
    t.bands.emplace_back();
    for (const ObjectRef& r : sel)
        if (isValid(r)) t.bands.back().objects.push_back(object(r));
    return t.bands.back().objects.empty() ? QByteArray() : writeTemplate(t);
}

// Data that does not parse as a template pastes nothing. Objects from all bands of the clipboard
// land in the single target band.
Selection DesignDocument::pasteObjects(int band, const QByteArray& data) {
    if (data.isEmpty() || band < 0 || band >= static_cast<int>(t_.bands.size())) return {};
    Template clip;
    try {
        clip = parseTemplate(data, QStringLiteral("clipboard"));
    } catch (const Error&) {
        return {}; // not ours: nothing to paste
    }
    std::vector<ReportObject> objs;
    for (const Band& b : clip.bands)
        objs.insert(objs.end(), b.objects.begin(), b.objects.end());
    if (objs.empty()) return {};
    // Shift until no pasted object lies exactly on an existing one.
    const auto& existing = t_.bands[static_cast<std::size_t>(band)].objects;
    auto covers = [&] {
        for (const ReportObject& p : objs)
            for (const ReportObject& e : existing)
                if (objectRect(p) == objectRect(e)) return true;
        return false;
    };
    // Every pasted object moves 2 mm right and 2 mm down until none shares its exact rectangle
    // with an object already in the band, at most 50 times. Pasting back into the band the objects
    // were copied from therefore offsets them once, by (2,2).
    for (int i = 0; i < 50 && covers(); ++i)
        for (ReportObject& o : objs)
            translateObject(o, 2, 2);
    return addObjects(band, objs, QStringLiteral("粘贴"));
}

// Takes the font of the band's first text. The width is 40 mm for text longer than 8 characters
// and 20 otherwise, the height 5 mm; negative coordinates are clamped to 0.
Selection DesignDocument::addText(int band, QPointF at, const QString& text) {
    if (band < 0 || band >= static_cast<int>(t_.bands.size())) return {};
    ReportObject o;
    if (const ReportObject* like = firstText(t_.bands[static_cast<std::size_t>(band)])) {
        o.fontSize = like->fontSize;
        o.fontFamily = like->fontFamily;
    }
    o.text = text;
    o.x = r2(std::max(0.0, at.x()));
    o.y = r2(std::max(0.0, at.y()));
    o.w = text.size() > 8 ? 40 : 20;
    o.h = 5;
    return addObjects(band, {o}, QStringLiteral("插入文本"));
}

// The right edge of the band's rightmost object, capped so that a 20 mm field still fits in the
// printable width and never below 0. With a printable width of 190 and an object ending at 180,
// this gives 170; y is always 0.
QPointF DesignDocument::nextFieldPlace(int band) const {
    if (band < 0 || band >= static_cast<int>(t_.bands.size())) return {};
    double right = 0;
    for (const ReportObject& o : t_.bands[static_cast<std::size_t>(band)].objects)
        right = std::max(right, objectRect(o).right());
    const double width = t_.page.pageWidth() - t_.page.left - t_.page.right;
    return QPointF(r2(std::max(0.0, std::min(right, width - 20))), 0);
}

// The field and its column-header title are built on one template copy, so they form a single undo
// step.
Selection DesignDocument::addField(int band, QPointF at, const QString& channel, const QString& field,
                                   const QString& label, bool numeric) {
    if (band < 0 || band >= static_cast<int>(t_.bands.size()) || field.isEmpty()) return {};
    Template after = t_;
    Band& b = after.bands[static_cast<std::size_t>(band)];
    const bool master = b.kind == BandKind::MasterData;

    // The new text looks like the texts already in the band.
    ReportObject o;
    if (const ReportObject* like = firstText(b)) {
        o.fontSize = like->fontSize;
        o.fontFamily = like->fontFamily;
        o.frame = like->frame;
        o.h = like->h;
        o.lineWidth = like->lineWidth;
        // In the master band the field takes the model's y so it lines up in the row; in other
        // bands it uses the y of at.
        if (master) o.y = like->y;
    } else {
        // With no model, the height is the band's height capped at 6 mm, or 5 mm for a band of
        // zero height; master fields get a frame on all sides.
        o.h = b.height > 0 ? std::min(b.height, 6.0) : 5;
        if (master) o.frame = QStringLiteral("all");
    }
    o.kind = ObjectKind::Text;
    o.text = QStringLiteral("[%1.%2]").arg(channel, field);
    o.x = r2(std::max(0.0, at.x()));
    if (!master) o.y = r2(std::max(0.0, at.y()));
    o.w = 20;
    if (numeric) {
        o.align = HAlign::Right;
        o.format = QStringLiteral("0.00");
    }
    b.objects.push_back(o);
    Selection sel{ObjectRef{band, static_cast<int>(b.objects.size()) - 1}};

    // A master-data field also gets a title in the column header, with the same x and width.
    if (master) {
        int header = -1;
        for (int i = 0; i < static_cast<int>(after.bands.size()); ++i)
            if (after.bands[std::size_t(i)].kind == BandKind::ColumnHeader) {
                header = i;
                break;
            }
        // The header goes after every band ranked at or above a column header. When it is inserted
        // at or before the field's band, that band shifts down by one: with Title at 0 and master
        // data at 1, the header goes in at 1 and the field's ref moves to band 2.
        if (header < 0) {
            // No column header yet: make one above the data.
            Band hb = newBand(BandKind::ColumnHeader);
            header = 0;
            while (header < static_cast<int>(after.bands.size()) &&
                   bandRank(after.bands[std::size_t(header)].kind) <= bandRank(BandKind::ColumnHeader))
                ++header;
            after.bands.insert(after.bands.begin() + header, hb);
            if (header <= band) sel[0].band = band + 1;
        }
        Band& hb = after.bands[static_cast<std::size_t>(header)];
        ReportObject title;
        // Copies the model title's style but clears what belongs to the model's own content.
        if (const ReportObject* like = firstText(hb)) {
            title = *like;
            title.text.clear();
            title.extras = {};
            title.name.clear();
            title.format.clear();
            title.highlight.clear();
        } else {
            title.bold = true;
            title.align = HAlign::Center;
            title.frame = QStringLiteral("all");
            title.wrap = true;
            title.y = 0;
            title.h = hb.height;
        }
        title.kind = ObjectKind::Text;
        title.text = label.isEmpty() ? field : label;
        title.x = o.x;
        title.w = o.w;
        hb.objects.push_back(title);
        sel << ObjectRef{header, static_cast<int>(hb.objects.size()) - 1};
    }
    pushTemplate(std::move(after), QStringLiteral("添加字段 %1").arg(label.isEmpty() ? field : label), sel);
    return sel;
}

int DesignDocument::addBand(BandKind kind) {
    // A second single-kind band returns -1. Otherwise the band goes after the last band of equal
    // or higher rank, so a new group header follows the existing ones.
    if (bandIsSingle(kind) && bandOf(kind) >= 0) return -1;
    Template after = t_;
    int at = 0;
    while (at < static_cast<int>(after.bands.size()) &&
           bandRank(after.bands[static_cast<std::size_t>(at)].kind) <= bandRank(kind))
        ++at;
    after.bands.insert(after.bands.begin() + at, newBand(kind));
    pushTemplate(std::move(after), QStringLiteral("插入%1").arg(bandCaption(kind)), {});
    return at;
}

// The band's objects go with it; undo brings back the whole band.
void DesignDocument::removeBand(int band) {
    if (band < 0 || band >= static_cast<int>(t_.bands.size())) return;
    Template after = t_;
    after.bands.erase(after.bands.begin() + band);
    pushTemplate(std::move(after),
                 QStringLiteral("删除%1").arg(bandCaption(t_.bands[static_cast<std::size_t>(band)].kind)),
                 {});
}

// The band is copied before it is erased and inserted at to in the shortened list, so to is its
// final index. Band rank is not checked here.
void DesignDocument::moveBand(int band, int to) {
    const int n = static_cast<int>(t_.bands.size());
    if (band < 0 || band >= n || to < 0 || to >= n || band == to) return;
    Template after = t_;
    Band b = after.bands[static_cast<std::size_t>(band)];
    after.bands.erase(after.bands.begin() + band);
    after.bands.insert(after.bands.begin() + to, b);
    pushTemplate(std::move(after), QStringLiteral("移动%1").arg(bandCaption(b.kind)), {});
}

// edit works on a copy, and the height is then rounded and clamped to at least 0. A step is pushed
// only when height, channel, groupBy, newPage or kind differs, so other band fields edit changes
// are not recorded when these five are equal.
void DesignDocument::changeBand(int band, const std::function<void(Band&)>& edit, const QString& what) {
    if (band < 0 || band >= static_cast<int>(t_.bands.size())) return;
    Template after = t_;
    Band& b = after.bands[static_cast<std::size_t>(band)];
    edit(b);
    b.height = r2(std::max(0.0, b.height));
    const Band& old = t_.bands[static_cast<std::size_t>(band)];
    if (b.height == old.height && b.channel == old.channel && b.groupBy == old.groupBy &&
        b.newPage == old.newPage && b.kind == old.kind)
        return;
    pushTemplate(std::move(after), what, {});
}

// Only the listed fields decide whether anything changed; extras are always taken from the current
// page, not from the argument.
void DesignDocument::setPage(const PageSettings& page) {
    const PageSettings& p = t_.page;
    if (p.paper == page.paper && p.width == page.width && p.height == page.height &&
        p.landscape == page.landscape && p.left == page.left && p.top == page.top && p.right == page.right &&
        p.bottom == page.bottom)
        return;
    Template after = t_;
    after.page = page;
    after.page.extras = t_.page.extras;
    pushTemplate(std::move(after), QStringLiteral("页面设置"), {});
}

void DesignDocument::setReportTitle(const QString& title) {
    if (title == t_.title) return;
    Template after = t_;
    after.title = title;
    pushTemplate(std::move(after), QStringLiteral("报表名称"), {});
}

// An empty family is ignored.
void DesignDocument::setReportFont(const QString& family) {
    if (family.isEmpty() || family == t_.fontFamily) return;
    Template after = t_;
    after.fontFamily = family;
    pushTemplate(std::move(after), QStringLiteral("报表字体"), {});
}

int DesignDocument::masterBand() const {
    return bandOf(BandKind::MasterData);
}

// The first band of that kind, or -1 when there is none.
int DesignDocument::bandOf(BandKind kind) const {
    for (int i = 0; i < static_cast<int>(t_.bands.size()); ++i)
        if (t_.bands[static_cast<std::size_t>(i)].kind == kind) return i;
    return -1;
}

} // namespace gz::report
