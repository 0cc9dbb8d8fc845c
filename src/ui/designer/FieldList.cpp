/*
 * Builds the designer's field tree from the bound channels and turns a chosen item back into a
 * FieldInfo for dragging or adding. channelFields reads the five channel names from the Channels
 * object into ChannelFields records, and the constructor copies those records. It then adds one
 * top-level item per channel plus a group of page values, tagging each leaf with a channel index
 * and a field index. currentField, mimeData and the Enter and double-click handlers all resolve an
 * item through those two roles into channels_ or specials_, with channel index -1 standing for a
 * page value. The items and the two vectors must therefore stay in step.
 */
#include "ui/designer/FieldList.h"

#include "core/data/Schema.h"
#include "ui/designer/DesignCanvas.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>

namespace gz::ui {

namespace {

// Item data roles: the index into channels_ (or -1 for a page value) and the index into that
// record's fields. Only leaf items set kIndexRole, which is how the code tells a field from a
// group header.
constexpr int kChannelRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;

} // namespace

// Walks channels 1 to 5 by Channels::name, so the result always has five records in that order,
// whether or not a source is bound.
std::vector<ChannelFields> channelFields(const report::Channels& channels) {
    std::vector<ChannelFields> out;
    for (int n = 1; n <= 5; ++n) {
        ChannelFields c;
        c.channel = report::Channels::name(n);
        const report::DataSource* src = channels.source(c.channel);
        // A source with no columns counts as unbound, like a missing source; its fields list stays
        // empty.
        c.bound = src != nullptr && src->columnCount() > 0;
        if (src) {
            QStringList names;
            for (int i = 0; i < src->columnCount(); ++i)
                names << src->columnName(i);
            // Labels are computed over the whole name list at once; labels.value(i) yields an
            // empty string when there are fewer labels than names.
            const QStringList labels = columnLabels(names);
            for (int i = 0; i < names.size(); ++i) {
                FieldInfo f;
                f.channel = c.channel;
                f.field = names[i];
                f.label = labels.value(i);
                // Only the Number and Blob kinds set these flags; any other kind leaves both
                // false.
                f.numeric = src->kind(i) == report::DataSource::Kind::Number;
                f.binary = src->kind(i) == report::DataSource::Kind::Blob;
                c.fields.push_back(f);
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Takes its own copy of the channel records. The FieldInfo pointers handed out by currentField
// point into channels_ and specials_, which no code in this file changes after construction.
FieldList::FieldList(std::vector<ChannelFields> fields, QWidget* parent)
    : QTreeWidget(parent), channels_(std::move(fields)) {
    setAccessibleName(QStringLiteral("字段列表"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("字段"), QStringLiteral("名称")});
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::Interactive);
    header()->resizeSection(1, 80);
    header()->setStretchLastSection(false);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);

    // The header text numbers the channel by its position (c + 1), with 未绑定 appended when unbound;
    // the channel's name goes in the tooltip.
    for (int c = 0; c < static_cast<int>(channels_.size()); ++c) {
        const ChannelFields& ch = channels_[static_cast<std::size_t>(c)];
        auto* top = new QTreeWidgetItem(this);
        top->setText(0, QStringLiteral("数据集%1").arg(c + 1) +
                            (ch.bound ? QString() : QStringLiteral("（未绑定）")));
        top->setToolTip(0, ch.channel);
        // Headers are only enabled, not selectable or draggable, so a drag or the current item can
        // only carry a field.
        top->setFlags(Qt::ItemIsEnabled);
        top->setFirstColumnSpanned(true);
        for (int i = 0; i < static_cast<int>(ch.fields.size()); ++i) {
            const FieldInfo& f = ch.fields[static_cast<std::size_t>(i)];
            auto* item = new QTreeWidgetItem(top);
            item->setText(0, f.label.isEmpty() ? f.field : f.label);
            item->setText(1, f.field);
            // The tooltip shows the reference in the form the text editor uses, e.g.
            // [RMDBDataSet1.xm].
            item->setToolTip(0, QStringLiteral("[%1.%2]").arg(f.channel, f.field));
            item->setData(0, kChannelRole, c);
            item->setData(0, kIndexRole, i);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        // Only the first two channels start expanded, and only when they are bound.
        top->setExpanded(ch.bound && c < 2);
    }
    // Values of the page rather than of the data.
    specials_ = {{QString(), QStringLiteral("第[PAGE]页 共[PAGES]页"), QStringLiteral("页码"), false, false},
                 {QString(), QStringLiteral("[PAGE]"), QStringLiteral("当前页"), false, false},
                 {QString(), QStringLiteral("[PAGES]"), QStringLiteral("总页数"), false, false},
                 {QString(), QStringLiteral("[TODAY]"), QStringLiteral("今天日期"), false, false},
                 {QString(), QStringLiteral("[LINE]"), QStringLiteral("行号"), true, false}};
    // The page values group comes after every channel. Its entries have an empty channel and keep
    // the text to insert in field; [LINE] alone is marked numeric.
    auto* top = new QTreeWidgetItem(this);
    top->setText(0, QStringLiteral("页码和日期"));
    top->setFlags(Qt::ItemIsEnabled);
    top->setFirstColumnSpanned(true);
    for (int i = 0; i < static_cast<int>(specials_.size()); ++i) {
        auto* item = new QTreeWidgetItem(top);
        item->setText(0, specials_[static_cast<std::size_t>(i)].label);
        item->setText(1, specials_[static_cast<std::size_t>(i)].field);
        // Channel role -1 sends every lookup of these items to specials_ instead of channels_.
        item->setData(0, kChannelRole, -1);
        item->setData(0, kIndexRole, i);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
    top->setExpanded(true);

    // The handler reads the field through currentField, so it acts on the current item, and on a
    // header it does nothing.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
        if (const FieldInfo* f = currentField()) emit addRequested(*f);
    });
}

// Returns null when there is no current item or when it is a header (no kIndexRole); otherwise it
// points into the stored vectors.
const FieldInfo* FieldList::currentField() const {
    const QTreeWidgetItem* item = currentItem();
    if (!item || !item->data(0, kIndexRole).isValid()) return nullptr;
    const int c = item->data(0, kChannelRole).toInt(), i = item->data(0, kIndexRole).toInt();
    if (c < 0) return &specials_[static_cast<std::size_t>(i)];
    return &channels_[static_cast<std::size_t>(c)].fields[static_cast<std::size_t>(i)];
}

// Visits every leaf in tree order, making each one current so it can be read through currentField,
// and stops at the first match. The channel must match exactly and the field case-insensitively.
// Because each step changes the current item, the current-item signals fire for every visited
// item. With no match the current item is cleared. A page value has an empty channel, so only an
// empty channel argument can match one, by its field text.
bool FieldList::selectField(const QString& channel, const QString& field) {
    for (int t = 0; t < topLevelItemCount(); ++t) {
        QTreeWidgetItem* top = topLevelItem(t);
        for (int i = 0; i < top->childCount(); ++i) {
            QTreeWidgetItem* item = top->child(i);
            setCurrentItem(item);
            const FieldInfo* f = currentField();
            if (f && f->channel == channel && f->field.compare(field, Qt::CaseInsensitive) == 0) {
                top->setExpanded(true);
                scrollToItem(item);
                return true;
            }
        }
    }
    setCurrentItem(nullptr);
    return false;
}

// The one MIME type the canvas reads; the payload is built by mimeData below.
QStringList FieldList::mimeTypes() const {
    return {fieldMimeType()};
}

// Only the first item is used, which the single-selection mode makes the only one, and a header
// yields no drag. The payload is four UTF-8 lines: channel, field, label and 1 or 0 for numeric.
// The binary flag is not carried.
QMimeData* FieldList::mimeData(const QList<QTreeWidgetItem*>& items) const {
    if (items.isEmpty() || !items.first()->data(0, kIndexRole).isValid()) return nullptr;
    const int c = items.first()->data(0, kChannelRole).toInt(),
              i = items.first()->data(0, kIndexRole).toInt();
    const FieldInfo& f =
        c < 0 ? specials_[static_cast<std::size_t>(i)] : channels_[std::size_t(c)].fields[std::size_t(i)];
    auto* m = new QMimeData;
    m->setData(fieldMimeType(),
               QStringLiteral("%1\n%2\n%3\n%4")
                   .arg(f.channel, f.field, f.label, f.numeric ? QStringLiteral("1") : QStringLiteral("0"))
                   .toUtf8());
    // The plain-text form is a page value's own text (e.g. [PAGE]) or a bracketed reference such
    // as [RMDBDataSet1.xm].
    m->setText(c < 0 ? f.field : QStringLiteral("[%1.%2]").arg(f.channel, f.field));
    return m;
}

// Return and Enter on a field emit addRequested and stop there; on a header, or with no current
// item, the key goes to the tree's default handling.
void FieldList::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (const FieldInfo* f = currentField()) {
            emit addRequested(*f);
            return;
        }
    }
    QTreeWidget::keyPressEvent(e);
}

} // namespace gz::ui
