/*
 * Edits the properties of whatever the canvas has selected: the report itself, one band, or one or
 * more objects. The constructor builds every group once, and refresh decides which groups are
 * visible and loads their values from the document. While refresh runs, updating_ is set so that
 * the widget signals it triggers do not write back. Each editor sends its change through apply
 * (the canvas selection, via changeObjects) or applyBand (the current band, via changeBand), with
 * a caption naming the edit. refresh is connected to the document's changed signal and the
 * canvas's selectionChanged, so the panel reloads after every edit. The file also holds
 * ColourButton's palette and the menu that inserts field references and aggregates into the text.
 */
#include "ui/designer/PropertyPanel.h"

#include "ui/common/Prompter.h"
#include "ui/common/Windows.h"
#include "ui/designer/DesignCanvas.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace gz::ui {

namespace {

// Where a font list shows a report's font: the template's font when it is installed (by its own
// name or the name the font list gives it here), else the program's Chinese font; -1 when neither.
int fontIndex(const QComboBox* box, const QString& family) {
    // An empty name returns -1 without searching; MatchFixedString compares case-insensitively.
    auto find = [box](const QString& f) { return f.isEmpty() ? -1 : box->findText(f, Qt::MatchFixedString); };
    int i = find(family);
    // When the name itself is not listed but the font database knows it, the family that QFontInfo
    // actually resolves it to is tried next.
    if (i < 0 && !family.isEmpty() && QFontDatabase::hasFamily(family))
        i = find(QFontInfo(QFont(family)).family());
    // Fallbacks: the application font's family as requested, then as resolved.
    if (i < 0) i = find(QApplication::font().family());
    if (i < 0) i = find(QFontInfo(QApplication::font()).family());
    return i;
}

} // namespace

using report::ObjectKind;
using report::ReportObject;

namespace {

// Shared by the palette's 深红 entry and the colour the negative-red option sets.
const QColor kRed(0xcc, 0, 0);

// A 16-pixel icon holding a grey-outlined square in the colour. An invalid colour draws a white
// square with a red diagonal, which is how 无 appears.
QIcon swatch(const QColor& c) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x70, 0x70, 0x70));
    if (c.isValid()) {
        p.setBrush(c);
        p.drawRect(1, 1, 13, 13);
    } else {
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 13, 13);
        p.setPen(QColor(0xcc, 0, 0));
        p.drawLine(2, 13, 13, 2);
    }
    return QIcon(pm);
}

QDoubleSpinBox* mmBox(double min, double max, QWidget* parent) {
    auto* b = new QDoubleSpinBox(parent);
    b->setRange(min, max);
    b->setDecimals(2);
    b->setSingleStep(0.5);
    b->setSuffix(QStringLiteral(" mm"));
    b->setKeyboardTracking(false); // one step per value typed, not per key
    return b;
}

// E.g. RMDBDataSet1.jge gives "RMDBDataSet1.jge < 0". Both the setter and refresh compare
// highlight with this exact string, so a typed condition counts as the negative-red setting only
// when it matches character for character.
QString negativeCondition(const QString& expr) {
    return expr + QStringLiteral(" < 0");
}

} // namespace

// Returns the inside of a text made of exactly one bracketed expression with no nested brackets,
// trimmed. For example, " [ SUM(a.b) ] " gives "SUM(a.b)", while "合计[a.b]" or "[a][b]" give an
// empty string.
QString singleExpression(const QString& text) {
    static const QRegularExpression one(QStringLiteral("^\\[([^\\[\\]]+)\\]$"));
    const QRegularExpressionMatch m = one.match(text.trimmed());
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// A tool button with an instant popup of fixed colours; each entry shows its colour and emits
// colourChosen. With allowNone, an invalid QColor labelled 无 comes first. It starts at black
// without emitting.
ColourButton::ColourButton(const QString& caption, bool allowNone, QWidget* parent) : QToolButton(parent) {
    setAccessibleName(caption);
    setToolTip(caption);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* menu = new QMenu(this);
    auto add = [&](const QString& name, const QColor& c) {
        QAction* a = menu->addAction(swatch(c), name);
        connect(a, &QAction::triggered, this, [this, c] {
            setColour(c);
            emit colourChosen(c);
        });
    };
    if (allowNone) add(QStringLiteral("无"), QColor());
    add(QStringLiteral("黑色"), Qt::black);
    add(QStringLiteral("深红"), kRed);
    add(QStringLiteral("红色"), Qt::red);
    add(QStringLiteral("蓝色"), QColor(0, 0, 0xcc));
    add(QStringLiteral("绿色"), QColor(0, 0x80, 0));
    add(QStringLiteral("深灰"), QColor(0x60, 0x60, 0x60));
    add(QStringLiteral("浅灰"), QColor(0xe6, 0xe6, 0xe6));
    add(QStringLiteral("淡黄"), QColor(0xff, 0xf6, 0xd5));
    add(QStringLiteral("白色"), Qt::white);
    menu->addSeparator();
    QAction* other = menu->addAction(QStringLiteral("其他颜色…"));
    connect(other, &QAction::triggered, this, [this] {
        // The dialog starts from the current colour, or black when that is none; cancelling leaves
        // the button and the document untouched.
        QColorDialog dlg(colour_.isValid() ? colour_ : QColor(Qt::black), this);
        dlg.setWindowTitle(QStringLiteral("选择颜色"));
        if (execModal(&dlg) != QDialog::Accepted) return;
        setColour(dlg.selectedColor());
        emit colourChosen(dlg.selectedColor());
    });
    setMenu(menu);
    setColour(Qt::black);
}

// Only changes what the button shows and emits nothing, which lets refresh load a colour without
// causing an edit. The text is the colour's #rrggbb name, or 无.
void ColourButton::setColour(const QColor& c) {
    colour_ = c;
    setIcon(swatch(c));
    setText(c.isValid() ? c.name() : QStringLiteral("无"));
}

// Keeps references to the document and canvas, which must outlive the panel. All groups exist at
// once, and refresh only switches their visibility.
PropertyPanel::PropertyPanel(report::DesignDocument& doc, DesignCanvas& canvas,
                             std::vector<ChannelFields> fields, QWidget* parent)
    : QWidget(parent), doc_(doc), canvas_(canvas), fields_(std::move(fields)) {
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(6, 6, 6, 6);
    what_ = new QLabel(this);
    QFont bold = what_->font();
    bold.setBold(true);
    what_->setFont(bold);
    top->addWidget(what_);

    buildReportGroup(top);
    buildBandGroup(top);
    buildGeometryGroup(top);
    buildTextGroup(top);
    buildFrameGroup(top);
    buildPictureGroup(top);
    buildBarcodeGroup(top);
    top->addStretch();
    // Long font names must not widen the panel past the window.
    for (QComboBox* c : findChildren<QComboBox*>()) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(8);
    }

    // Any document change or selection change reloads the panel; the initial call shows the state
    // at construction.
    connect(&doc_, &report::DesignDocument::changed, this, &PropertyPanel::refresh);
    connect(&canvas_, &DesignCanvas::selectionChanged, this, &PropertyPanel::refresh);
    refresh();
}

// Appends a titled group with a form layout and returns both, so the builder can keep the box for
// visibility and add rows to the form.
std::pair<QGroupBox*, QFormLayout*> PropertyPanel::addGroup(QVBoxLayout* top, const QString& title) {
    auto* g = new QGroupBox(title, this);
    auto* f = new QFormLayout(g);
    f->setLabelAlignment(Qt::AlignRight);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->setContentsMargins(6, 6, 6, 6);
    f->setVerticalSpacing(4);
    top->addWidget(g);
    return std::make_pair(g, f);
}

// 报表: the title, the report font and the paper.
void PropertyPanel::buildReportGroup(QVBoxLayout* top) {
    auto [g, f] = addGroup(top, QStringLiteral("报表"));
    reportBox_ = g;
    title_ = new QLineEdit(g);
    f->addRow(QStringLiteral("报表名称"), title_);
    reportFont_ = new QComboBox(g);
    reportFont_->addItems(QFontDatabase::families());
    f->addRow(QStringLiteral("字体"), reportFont_);
    pageInfo_ = new QLabel(g);
    pageInfo_->setWordWrap(true);
    f->addRow(QStringLiteral("纸张"), pageInfo_);
    auto* page = new QPushButton(QStringLiteral("页面设置…"), g);
    f->addRow(QString(), page);
    // The title is written on editingFinished (Enter or focus loss) and the font only on activated
    // (a user's choice). These two check updating_ themselves because they edit the document
    // directly rather than through apply.
    connect(title_, &QLineEdit::editingFinished, this, [this] {
        if (!updating_) doc_.setReportTitle(title_->text());
    });
    connect(reportFont_, &QComboBox::activated, this, [this] {
        if (!updating_) doc_.setReportFont(reportFont_->currentText());
    });
    // The button only forwards the pageSetupRequested signal; the panel opens no dialog itself.
    connect(page, &QPushButton::clicked, this, &PropertyPanel::pageSetupRequested);
}

// 区域: the height, the data set, the grouping.
void PropertyPanel::buildBandGroup(QVBoxLayout* top) {
    auto [g, f] = addGroup(top, QStringLiteral("区域"));
    bandBox_ = g;
    // Band height ranges from 0 to 500 mm.
    bandHeight_ = mmBox(0, 500, g);
    f->addRow(QStringLiteral("高度"), bandHeight_);
    channel_ = new QComboBox(g);
    // The choices are always the five channel names, bound or not.
    for (int n = 1; n <= 5; ++n)
        channel_->addItem(report::Channels::name(n));
    f->addRow(QStringLiteral("数据集"), channel_);
    groupBy_ = new QLineEdit(g);
    groupBy_->setPlaceholderText(QStringLiteral("如 RMDBDataSet1.branchname"));
    f->addRow(QStringLiteral("分组条件"), groupBy_);
    newPage_ = new QCheckBox(QStringLiteral("每组另起一页"), g);
    f->addRow(QString(), newPage_);
    // Every band editor goes through applyBand. The valueChanged that refresh causes through
    // setValue is dropped there by updating_.
    connect(bandHeight_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        applyBand(QStringLiteral("区域高度"), [v](report::Band& b) { b.height = v; });
    });
    connect(channel_, &QComboBox::activated, this, [this] {
        const QString c = channel_->currentText();
        applyBand(QStringLiteral("区域数据集"), [c](report::Band& b) { b.channel = c; });
    });
    connect(groupBy_, &QLineEdit::editingFinished, this, [this] {
        // Trimmed; an empty text clears the grouping condition.
        const QString g = groupBy_->text().trimmed();
        applyBand(QStringLiteral("分组条件"), [g](report::Band& b) { b.groupBy = g; });
    });
    connect(newPage_, &QCheckBox::toggled, this, [this](bool on) {
        applyBand(QStringLiteral("每组另起一页"), [on](report::Band& b) { b.newPage = on; });
    });
}

// 位置和大小 of the selected objects; a line keeps its start and end.
void PropertyPanel::buildGeometryGroup(QVBoxLayout* top) {
    auto [g, f] = addGroup(top, QStringLiteral("位置和大小"));
    geomBox_ = g;
    x_ = mmBox(-500, 1000, g);
    y_ = mmBox(-500, 1000, g);
    // Width and height may go negative because a line's end can lie left of or above its start;
    // other objects are clamped to 0 below.
    w_ = mmBox(-1000, 1000, g);
    h_ = mmBox(-1000, 1000, g);
    f->addRow(QStringLiteral("左"), x_);
    f->addRow(QStringLiteral("上"), y_);
    f->addRow(QStringLiteral("宽"), w_);
    f->addRow(QStringLiteral("高"), h_);
    // which: 0 left, 1 top, 2 width, 3 height. The same value goes to every selected object, so
    // setting left to 20 with two objects selected puts both left edges at 20.
    auto geom = [this](int which, double v) {
        apply(QStringLiteral("位置和大小"), [which, v](ReportObject& o) {
            QRectF r = report::DesignDocument::objectRect(o);
            if (o.kind == ObjectKind::Line) {
                // A line: left/top move its start, width/height set its end from the start.
                if (which == 0) {
                    // Moving the start shifts the end by the same amount. E.g. a line from (10,5)
                    // to (30,5) with left set to 15 becomes (15,5) to (35,5), keeping its length.
                    o.x2 += v - o.x;
                    o.x = v;
                } else if (which == 1) {
                    o.y2 += v - o.y;
                    o.y = v;
                } else if (which == 2) {
                    o.x2 = o.x + v;
                } else {
                    o.y2 = o.y + v;
                }
                return;
            }
            // For other objects moveLeft and moveTop keep the size, and setWidth and setHeight
            // keep the top-left corner; placeObject writes the rectangle back.
            if (which == 0) r.moveLeft(v);
            if (which == 1) r.moveTop(v);
            if (which == 2) r.setWidth(std::max(0.0, v));
            if (which == 3) r.setHeight(std::max(0.0, v));
            report::DesignDocument::placeObject(o, r);
        });
    };
    connect(x_, &QDoubleSpinBox::valueChanged, this, [geom](double v) { geom(0, v); });
    connect(y_, &QDoubleSpinBox::valueChanged, this, [geom](double v) { geom(1, v); });
    connect(w_, &QDoubleSpinBox::valueChanged, this, [geom](double v) { geom(2, v); });
    connect(h_, &QDoubleSpinBox::valueChanged, this, [geom](double v) { geom(3, v); });
}

// 文本: the content, the font and the display of a text object.
void PropertyPanel::buildTextGroup(QVBoxLayout* top) {
    auto [g, f] = addGroup(top, QStringLiteral("文本"));
    textBox_ = g;
    auto* row = new QWidget(g);
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    text_ = new QLineEdit(row);
    text_->setToolTip(
        QStringLiteral("方括号内为字段或表达式，如 [RMDBDataSet1.xm]、[SUM(RMDBDataSet1.jge)]"));
    auto* ins = new QToolButton(row);
    ins->setText(QStringLiteral("插入"));
    ins->setAccessibleName(QStringLiteral("插入字段"));
    ins->setPopupMode(QToolButton::InstantPopup);
    // The 插入 button's menu inserts into this line edit; see insertMenu.
    ins->setMenu(insertMenu(text_));
    rl->addWidget(text_, 1);
    rl->addWidget(ins);
    f->addRow(QStringLiteral("内容"), row);
    // Points the 内容 label at the line edit rather than at the row widget that holds it.
    auto* contentLabel = qobject_cast<QLabel*>(f->labelForField(row));
    if (contentLabel) contentLabel->setBuddy(text_);

    font_ = new QComboBox(g);
    // Index 0 stands for an empty fontFamily, i.e. the object uses the report font; refresh shows
    // an unknown family as index 0 as well.
    font_->addItem(QStringLiteral("（报表字体）"));
    font_->addItems(QFontDatabase::families());
    f->addRow(QStringLiteral("字体"), font_);
    size_ = new QDoubleSpinBox(g);
    // Font size ranges from 3 to 96 points.
    size_->setRange(3, 96);
    size_->setDecimals(1);
    size_->setSingleStep(0.5);
    size_->setSuffix(QStringLiteral(" 磅"));
    size_->setKeyboardTracking(false);
    f->addRow(QStringLiteral("字号"), size_);
    auto* styles = new QWidget(g);
    auto* sl = new QHBoxLayout(styles);
    sl->setContentsMargins(0, 0, 0, 0);
    bold_ = new QCheckBox(QStringLiteral("粗体"), styles);
    italic_ = new QCheckBox(QStringLiteral("斜体"), styles);
    // Created inside the style row but given a form row of its own below it.
    wrap_ = new QCheckBox(QStringLiteral("自动换行"), styles);
    sl->addWidget(bold_);
    sl->addWidget(italic_);
    sl->addStretch();
    f->addRow(QStringLiteral("字形"), styles);
    f->addRow(QString(), wrap_);
    halign_ = new QComboBox(g);
    // Item order must follow the HAlign and VAlign enums, since both directions convert by casting
    // the index.
    halign_->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    f->addRow(QStringLiteral("水平对齐"), halign_);
    valign_ = new QComboBox(g);
    valign_->addItems({QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    f->addRow(QStringLiteral("垂直对齐"), valign_);
    format_ = new QComboBox(g);
    format_->setEditable(true);
    // The first entry is empty, meaning no format; the box is editable, so any other format can be
    // typed.
    format_->addItems({QString(), QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("#,##0.00"),
                       QStringLiteral("0.##"), QStringLiteral("yyyy-mm-dd"), QStringLiteral("yyyy年mm月dd日"),
                       QStringLiteral("yyyy年m月")});
    format_->setToolTip(QStringLiteral("数字格式如 0.00、#,##0.00；日期格式如 yyyy-mm-dd"));
    f->addRow(QStringLiteral("显示格式"), format_);
    negRed_ = new QCheckBox(QStringLiteral("负数显示为红色"), g);
    f->addRow(QString(), negRed_);
    highlight_ = new QLineEdit(g);
    highlight_->setPlaceholderText(QStringLiteral("条件成立时用突出颜色"));
    f->addRow(QStringLiteral("突出条件"), highlight_);
    highlightColour_ = new ColourButton(QStringLiteral("突出颜色"), false, g);
    f->addRow(QStringLiteral("突出颜色"), highlightColour_);

    connectTextGroup();
}

void PropertyPanel::connectTextGroup() {
    // The text changes only text objects in a mixed selection, while font, size and style are
    // written to every selected object whatever its kind.
    connect(text_, &QLineEdit::editingFinished, this, [this] {
        const QString t = text_->text();
        apply(QStringLiteral("修改文本"), [t](ReportObject& o) {
            if (o.kind == ObjectKind::Text) o.text = t;
        });
    });
    connect(font_, &QComboBox::activated, this, [this](int i) {
        const QString fam = i == 0 ? QString() : font_->currentText();
        apply(QStringLiteral("字体"), [fam](ReportObject& o) { o.fontFamily = fam; });
    });
    connect(size_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { apply(QStringLiteral("字号"), [v](ReportObject& o) { o.fontSize = v; }); });
    connect(bold_, &QCheckBox::toggled, this,
            [this](bool on) { apply(QStringLiteral("粗体"), [on](ReportObject& o) { o.bold = on; }); });
    connect(italic_, &QCheckBox::toggled, this,
            [this](bool on) { apply(QStringLiteral("斜体"), [on](ReportObject& o) { o.italic = on; }); });
    connect(wrap_, &QCheckBox::toggled, this,
            [this](bool on) { apply(QStringLiteral("自动换行"), [on](ReportObject& o) { o.wrap = on; }); });
    connect(halign_, &QComboBox::activated, this, [this](int i) {
        apply(QStringLiteral("水平对齐"), [i](ReportObject& o) { o.align = static_cast<report::HAlign>(i); });
    });
    connect(valign_, &QComboBox::activated, this, [this](int i) {
        apply(QStringLiteral("垂直对齐"),
              [i](ReportObject& o) { o.valign = static_cast<report::VAlign>(i); });
    });
    // Covers both picking an entry from the list and finishing a typed format.
    auto setFormat = [this] {
        const QString fmt = format_->currentText().trimmed();
        apply(QStringLiteral("显示格式"), [fmt](ReportObject& o) { o.format = fmt; });
    };
    connect(format_, &QComboBox::activated, this, setFormat);
    connect(format_->lineEdit(), &QLineEdit::editingFinished, this, setFormat);
    // Per object, this needs a single-expression text. Turning it on replaces any condition with
    // "<expr> < 0" and sets the highlight colour to kRed. Turning it off clears the condition only
    // when it is exactly that one, so a custom condition survives.
    connect(negRed_, &QCheckBox::toggled, this, [this](bool on) {
        apply(QStringLiteral("负数显示为红色"), [on](ReportObject& o) {
            const QString expr = singleExpression(o.text);
            if (o.kind != ObjectKind::Text || expr.isEmpty()) return;
            if (on) {
                o.highlight = negativeCondition(expr);
                o.highlightColor = kRed;
            } else if (o.highlight == negativeCondition(expr)) {
                o.highlight.clear();
            }
        });
    });
    // Trimmed; an empty text clears the condition.
    connect(highlight_, &QLineEdit::editingFinished, this, [this] {
        const QString c = highlight_->text().trimmed();
        apply(QStringLiteral("突出条件"), [c](ReportObject& o) { o.highlight = c; });
    });
    connect(highlightColour_, &ColourButton::colourChosen, this, [this](const QColor& c) {
        apply(QStringLiteral("突出颜色"), [c](ReportObject& o) { o.highlightColor = c; });
    });
}

// 边框和颜色: the frame sides, the line and the colours.
void PropertyPanel::buildFrameGroup(QVBoxLayout* top) {
    auto [g, f] = addGroup(top, QStringLiteral("边框和颜色"));
    frameBox_ = g;
    auto* sides = new QWidget(g);
    auto* sl = new QHBoxLayout(sides);
    sl->setContentsMargins(0, 0, 0, 0);
    frameL_ = new QCheckBox(QStringLiteral("左"), sides);
    frameT_ = new QCheckBox(QStringLiteral("上"), sides);
    frameR_ = new QCheckBox(QStringLiteral("右"), sides);
    frameB_ = new QCheckBox(QStringLiteral("下"), sides);
    for (QCheckBox* c : {frameL_, frameT_, frameR_, frameB_}) {
        c->setAccessibleName(QStringLiteral("边框") + c->text());
        sl->addWidget(c);
    }
    auto* all = new QToolButton(sides);
    all->setText(QStringLiteral("四边"));
    auto* none = new QToolButton(sides);
    none->setText(QStringLiteral("无"));
    none->setAccessibleName(QStringLiteral("无边框"));
    sl->addStretch();
    f->addRow(QStringLiteral("边框"), sides);
    auto* quick = new QWidget(g);
    auto* ql = new QHBoxLayout(quick);
    ql->setContentsMargins(0, 0, 0, 0);
    // Both buttons were created in the sides row and are moved into their own row below the
    // checkboxes.
    all->setParent(quick);
    none->setParent(quick);
    ql->addWidget(all);
    ql->addWidget(none);
    ql->addStretch();
    f->addRow(QString(), quick);
    // Builds the frame string in l, t, r, b order from the checkboxes: all four give "all", none
    // give an empty string, and left plus bottom give "lb". It is connected to clicked, which only
    // a user's click emits.
    auto frameEdit = [this] {
        QString fr;
        if (frameL_->isChecked()) fr += u'l';
        if (frameT_->isChecked()) fr += u't';
        if (frameR_->isChecked()) fr += u'r';
        if (frameB_->isChecked()) fr += u'b';
        if (fr == QLatin1String("ltrb")) fr = QStringLiteral("all");
        apply(QStringLiteral("边框"), [fr](ReportObject& o) { o.frame = fr; });
    };
    for (QCheckBox* c : {frameL_, frameT_, frameR_, frameB_})
        connect(c, &QCheckBox::clicked, this, frameEdit);
    connect(all, &QToolButton::clicked, this, [this] {
        apply(QStringLiteral("边框"), [](ReportObject& o) { o.frame = QStringLiteral("all"); });
    });
    connect(none, &QToolButton::clicked, this,
            [this] { apply(QStringLiteral("边框"), [](ReportObject& o) { o.frame.clear(); }); });
    // Line width ranges from 0.05 to 5 mm, in 0.1 mm steps instead of mmBox's 0.5.
    lineWidth_ = mmBox(0.05, 5, g);
    lineWidth_->setSingleStep(0.1);
    f->addRow(QStringLiteral("线宽"), lineWidth_);
    lineStyle_ = new QComboBox(g);
    // Item order must follow the LineStyle enum.
    lineStyle_->addItems({QStringLiteral("实线"), QStringLiteral("虚线"), QStringLiteral("点线")});
    f->addRow(QStringLiteral("线型"), lineStyle_);
    colour_ = new ColourButton(QStringLiteral("颜色"), false, g);
    f->addRow(QStringLiteral("颜色"), colour_);
    // Only the fill allows 无, which stores an invalid QColor.
    fill_ = new ColourButton(QStringLiteral("填充"), true, g);
    f->addRow(QStringLiteral("填充"), fill_);
    connect(lineWidth_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { apply(QStringLiteral("线宽"), [v](ReportObject& o) { o.lineWidth = v; }); });
    connect(lineStyle_, &QComboBox::activated, this, [this](int i) {
        apply(QStringLiteral("线型"),
              [i](ReportObject& o) { o.lineStyle = static_cast<report::LineStyle>(i); });
    });
    connect(colour_, &ColourButton::colourChosen, this, [this](const QColor& c) {
        apply(QStringLiteral("颜色"), [c](ReportObject& o) { o.color = c; });
    });
    connect(fill_, &ColourButton::colourChosen, this,
            [this](const QColor& c) { apply(QStringLiteral("填充"), [c](ReportObject& o) { o.fill = c; }); });
}

// 图片: a file or a binary field.
void PropertyPanel::buildPictureGroup(QVBoxLayout* top) {
    auto [g, f] = addGroup(top, QStringLiteral("图片"));
    pictureBox_ = g;
    auto* row = new QWidget(g);
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    pictureFile_ = new QLineEdit(row);
    auto* browse = new QToolButton(row);
    browse->setText(QStringLiteral("浏览…"));
    browse->setAccessibleName(QStringLiteral("选择图片文件"));
    rl->addWidget(pictureFile_, 1);
    rl->addWidget(browse);
    f->addRow(QStringLiteral("图片文件"), row);
    if (auto* l = qobject_cast<QLabel*>(f->labelForField(row))) l->setBuddy(pictureFile_);
    // The first entry carries no data, so choosing it stores an empty expr. The rest list fields
    // that are binary or named pic in any case, showing "label channel" with "channel.field" as
    // data, the form refresh looks up with findData.
    pictureField_ = new QComboBox(g);
    pictureField_->addItem(QStringLiteral("（不用字段）"));
    for (const ChannelFields& c : fields_)
        for (const FieldInfo& fi : c.fields)
            if (fi.binary || fi.field.compare(QLatin1String("pic"), Qt::CaseInsensitive) == 0)
                pictureField_->addItem(
                    QStringLiteral("%1 %2").arg(fi.label.isEmpty() ? fi.field : fi.label, c.channel),
                    QStringLiteral("%1.%2").arg(c.channel, fi.field));
    f->addRow(QStringLiteral("图片字段"), pictureField_);
    keepAspect_ = new QCheckBox(QStringLiteral("保持比例"), g);
    f->addRow(QString(), keepAspect_);
    connect(pictureFile_, &QLineEdit::editingFinished, this, [this] {
        const QString file = pictureFile_->text().trimmed();
        apply(QStringLiteral("图片文件"), [file](ReportObject& o) { o.file = file; });
    });
    connect(browse, &QToolButton::clicked, this, [this] {
        // The file dialog opens in the template's own folder.
        const QString dir = QFileInfo(doc_.path()).absolutePath();
        const QString chosen = prompter().openFile(this, QStringLiteral("选择图片"), dir,
                                                   QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
        if (chosen.isEmpty()) return;
        // Inside the template's folder the name is kept relative, so the folder can move.
        QString file = QDir(dir).relativeFilePath(chosen);
        // A relative path starting with ".." lies outside that folder, so the absolute path is
        // kept. With the template in R, R/img/logo.png is stored as img/logo.png, but a file in a
        // sibling folder is stored absolute.
        if (file.startsWith(QLatin1String(".."))) file = chosen;
        apply(QStringLiteral("图片文件"), [file](ReportObject& o) { o.file = file; });
    });
    connect(pictureField_, &QComboBox::activated, this, [this] {
        const QString expr = pictureField_->currentData().toString();
        apply(QStringLiteral("图片字段"), [expr](ReportObject& o) { o.expr = expr; });
    });
    connect(keepAspect_, &QCheckBox::toggled, this, [this](bool on) {
        apply(QStringLiteral("保持比例"), [on](ReportObject& o) { o.keepAspect = on; });
    });
}

// 条码: its type and data.
void PropertyPanel::buildBarcodeGroup(QVBoxLayout* top) {
    auto [g, f] = addGroup(top, QStringLiteral("条码"));
    barcodeBox_ = g;
    barcodeType_ = new QComboBox(g);
    // Item order must follow the BarcodeType enum.
    barcodeType_->addItems({QStringLiteral("Code 128"), QStringLiteral("EAN-13"), QStringLiteral("QR 码")});
    f->addRow(QStringLiteral("条码类型"), barcodeType_);
    auto* row = new QWidget(g);
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    barcodeData_ = new QLineEdit(row);
    barcodeData_->setPlaceholderText(QStringLiteral("字段如 RMDBDataSet1.gh，或 \"文字\""));
    rl->addWidget(barcodeData_, 1);
    f->addRow(QStringLiteral("条码数据"), row);
    if (auto* l = qobject_cast<QLabel*>(f->labelForField(row))) l->setBuddy(barcodeData_);
    connect(barcodeType_, &QComboBox::activated, this, [this](int i) {
        apply(QStringLiteral("条码类型"),
              [i](ReportObject& o) { o.barcode = static_cast<report::BarcodeType>(i); });
    });
    connect(barcodeData_, &QLineEdit::editingFinished, this, [this] {
        const QString d = barcodeData_->text().trimmed();
        // Barcode data goes into expr; refresh falls back to showing the object's text when expr
        // is empty.
        apply(QStringLiteral("条码数据"), [d](ReportObject& o) { o.expr = d; });
    });
}

// Built once from the fields known at construction. Each action inserts at the cursor, focuses the
// edit and emits its editingFinished, so the text group's handler writes the text to the document
// at once. Channels without fields get no submenu.
QMenu* PropertyPanel::insertMenu(QLineEdit* target) {
    auto* menu = new QMenu(this);
    auto insert = [target](const QString& s) {
        target->insert(s);
        target->setFocus();
        emit target->editingFinished();
    };
    for (const ChannelFields& c : fields_) {
        if (c.fields.empty()) continue;
        QMenu* sub = menu->addMenu(QStringLiteral("%1 字段").arg(c.channel));
        QMenu* sums = nullptr;
        for (const FieldInfo& f : c.fields) {
            // The menu entry is "label  field" (two spaces), or the field name alone when there is
            // no label.
            const QString name = f.label.isEmpty() ? f.field : QStringLiteral("%1  %2").arg(f.label, f.field);
            const QString ref = QStringLiteral("%1.%2").arg(f.channel, f.field);
            connect(sub->addAction(name), &QAction::triggered, this,
                    [insert, ref] { insert(QLatin1Char('[') + ref + QLatin1Char(']')); });
            if (f.numeric) {
                // The 统计 submenu is created only when a channel's first numeric field appears,
                // with one submenu per numeric field.
                if (!sums) sums = menu->addMenu(QStringLiteral("%1 统计").arg(c.channel));
                QMenu* one = sums->addMenu(name);
                const std::pair<const char*, const char*> aggs[] = {{"合计", "[SUM(%1)]"},
                                                                    {"平均", "[AVG(%1)]"},
                                                                    {"最小", "[MIN(%1)]"},
                                                                    {"最大", "[MAX(%1)]"},
                                                                    {"本页合计", "[SUM(%1, 'page')]"},
                                                                    {"全表合计", "[SUM(%1, 'report')]"}};
                for (const auto& [caption, pattern] : aggs) {
                    // %1 becomes the reference; e.g. 本页合计 inserts [SUM(RMDBDataSet1.jge, 'page')].
                    const QString text = QString::fromUtf8(pattern).arg(ref);
                    connect(one->addAction(QString::fromUtf8(caption)), &QAction::triggered, this,
                            [insert, text] { insert(text); });
                }
            }
        }
    }
    // Fixed entries that depend on no channel, listed after all channel submenus.
    menu->addSeparator();
    const std::pair<const char*, const char*> fns[] = {
        {"计数", "[COUNT()]"},   {"页码", "[PAGE]"},
        {"总页数", "[PAGES]"},   {"第几页共几页", "第[PAGE]页 共[PAGES]页"},
        {"今天日期", "[TODAY]"}, {"行号", "[LINE]"}};
    for (const auto& [name, text] : fns) {
        const QString t = QString::fromUtf8(text);
        connect(menu->addAction(QString::fromUtf8(name)), &QAction::triggered, this,
                [insert, t] { insert(t); });
    }
    return menu;
}

// Does nothing unless the text group is showing, i.e. a text object is selected; otherwise it
// focuses the content and selects all of it.
void PropertyPanel::editText() {
    if (!textBox_->isVisible()) return;
    text_->setFocus(Qt::OtherFocusReason);
    text_->selectAll();
}

// Ignored while refresh loads values; otherwise the edit runs over the whole canvas selection.
void PropertyPanel::apply(const QString& what, const std::function<void(ReportObject&)>& edit) {
    if (updating_) return;
    doc_.changeObjects(canvas_.selection(), edit, what);
}

// Changes only the canvas's current band, and only when a band (not objects) is selected with a
// non-negative index.
void PropertyPanel::applyBand(const QString& what, const std::function<void(report::Band&)>& edit) {
    if (updating_) return;
    const int band = canvas_.currentBand();
    if (canvas_.bandSelected() && band >= 0) doc_.changeBand(band, edit, what);
}

// Chooses one of three modes. It is object mode when the selection is non-empty and its first
// entry is valid, band mode when a band is selected instead, and report mode otherwise. With
// several objects, the first selected one supplies every value shown.
void PropertyPanel::refresh() {
    updating_ = true;
    const report::Template& t = doc_.report();
    const report::Selection& sel = canvas_.selection();
    const bool objects = !sel.isEmpty() && doc_.isValid(sel.first());
    const int band = canvas_.currentBand();
    const bool bandOnly = !objects && canvas_.bandSelected() && band >= 0;

    reportBox_->setVisible(!objects && !bandOnly);
    bandBox_->setVisible(bandOnly);
    geomBox_->setVisible(objects);
    // The kind-specific groups are hidden here and re-shown by kind in the object branch.
    textBox_->setVisible(false);
    frameBox_->setVisible(objects);
    pictureBox_->setVisible(false);
    barcodeBox_->setVisible(false);

    if (!objects && !bandOnly) {
        what_->setText(QStringLiteral("报表：%1").arg(QFileInfo(doc_.path()).fileName()));
        title_->setText(t.title);
        // When fontIndex finds nothing (-1), the list's first family is shown.
        reportFont_->setCurrentIndex(std::max(0, fontIndex(reportFont_, t.fontFamily)));
        pageInfo_->setText(
            QStringLiteral("%1 %2，%3 × %4 mm，边距 左%5 上%6 右%7 下%8")
                .arg(t.page.paper, t.page.landscape ? QStringLiteral("横向") : QStringLiteral("纵向"))
                .arg(t.page.pageWidth())
                .arg(t.page.pageHeight())
                .arg(t.page.left)
                .arg(t.page.top)
                .arg(t.page.right)
                .arg(t.page.bottom));
    } else if (bandOnly) {
        // Indexes the template's bands by the canvas's current band, which band mode has checked
        // to be non-negative.
        const report::Band& b = t.bands[static_cast<std::size_t>(band)];
        what_->setText(QStringLiteral("区域：%1").arg(report::bandCaption(b.kind)));
        bandHeight_->setValue(b.height);
        channel_->setCurrentText(b.channel);
        groupBy_->setText(b.groupBy);
        newPage_->setChecked(b.newPage);
        channel_->parentWidget()->layout();
        // The data set row shows only for master data bands, and the grouping rows only for group
        // headers.
        static_cast<QFormLayout*>(bandBox_->layout())
            ->setRowVisible(channel_, b.kind == report::BandKind::MasterData);
        static_cast<QFormLayout*>(bandBox_->layout())
            ->setRowVisible(groupBy_, b.kind == report::BandKind::GroupHeader);
        static_cast<QFormLayout*>(bandBox_->layout())
            ->setRowVisible(newPage_, b.kind == report::BandKind::GroupHeader);
    } else {
        const ReportObject& o = doc_.object(sel.first());
        // Indexed by casting ObjectKind, so the order must follow that enum.
        static const char* const kinds[] = {"文本", "直线", "矩形", "图片", "条码"};
        // One object shows its kind and band, e.g. 文本（<band caption>）; several show their count,
        // e.g. 已选 3 个对象.
        what_->setText(sel.size() == 1
                           ? QStringLiteral("%1（%2）")
                                 .arg(QString::fromUtf8(kinds[static_cast<int>(o.kind)]),
                                      report::bandCaption(t.bands[std::size_t(sel.first().band)].kind))
                           : QStringLiteral("已选 %1 个对象").arg(sel.size()));
        const QRectF r = report::DesignDocument::objectRect(o);
        // A line shows its start and the signed offset to its end, the same terms the geometry
        // setter uses. E.g. (10,5) to (30,2) shows width 20 and height -3.
        if (o.kind == ObjectKind::Line) {
            x_->setValue(o.x);
            y_->setValue(o.y);
            w_->setValue(o.x2 - o.x);
            h_->setValue(o.y2 - o.y);
        } else {
            x_->setValue(r.x());
            y_->setValue(r.y());
            w_->setValue(r.width());
            h_->setValue(r.height());
        }
        textBox_->setVisible(o.kind == ObjectKind::Text);
        pictureBox_->setVisible(o.kind == ObjectKind::Picture);
        barcodeBox_->setVisible(o.kind == ObjectKind::Barcode);
        if (o.kind == ObjectKind::Text) {
            // The text is left alone only when the user is editing it and it already matches, so
            // the cursor is not reset while typing.
            if (!text_->hasFocus() || text_->text() != o.text) text_->setText(o.text);
            const int fi = o.fontFamily.isEmpty() ? 0 : font_->findText(o.fontFamily, Qt::MatchFixedString);
            font_->setCurrentIndex(fi < 0 ? 0 : fi);
            size_->setValue(o.fontSize);
            bold_->setChecked(o.bold);
            italic_->setChecked(o.italic);
            wrap_->setChecked(o.wrap);
            halign_->setCurrentIndex(static_cast<int>(o.align));
            valign_->setCurrentIndex(static_cast<int>(o.valign));
            format_->setCurrentText(o.format);
            const QString expr = singleExpression(o.text);
            negRed_->setEnabled(!expr.isEmpty());
            // The check is enabled only for single-expression texts, and checked only when the
            // condition is exactly the negative one.
            negRed_->setChecked(!expr.isEmpty() && o.highlight == negativeCondition(expr));
            highlight_->setText(o.highlight);
            highlightColour_->setColour(o.highlightColor);
        }
        if (o.kind == ObjectKind::Picture) {
            pictureFile_->setText(o.file);
            const int i = pictureField_->findData(o.expr);
            pictureField_->setCurrentIndex(i < 0 ? 0 : i);
            keepAspect_->setChecked(o.keepAspect);
        }
        if (o.kind == ObjectKind::Barcode) {
            barcodeType_->setCurrentIndex(static_cast<int>(o.barcode));
            barcodeData_->setText(o.expr.isEmpty() ? o.text : o.expr);
        }
        const QString fr = o.frame;
        // "all" checks all four sides; otherwise each side is checked when its letter appears.
        const bool all = fr == QLatin1String("all");
        frameL_->setChecked(all || fr.contains(u'l'));
        frameT_->setChecked(all || fr.contains(u't'));
        frameR_->setChecked(all || fr.contains(u'r'));
        frameB_->setChecked(all || fr.contains(u'b'));
        lineWidth_->setValue(o.lineWidth);
        lineStyle_->setCurrentIndex(static_cast<int>(o.lineStyle));
        colour_->setColour(o.color);
        fill_->setColour(o.fill);
    }
    // Only from here on do widget signals reach the document again.
    updating_ = false;
}

} // namespace gz::ui
