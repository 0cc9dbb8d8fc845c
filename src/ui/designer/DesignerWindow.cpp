/*
 * Edits one report template in a modal dialog. The template is loaded into doc_, and the canvas,
 * field list and property panel are built over the channels' fields. Named actions are shared by
 * the menus, the tool bar and the context menu. Every edit goes through doc_ and its undo stack,
 * and the window answers document and selection changes by re-enabling actions and refreshing the
 * title. The constructor's order matters: the parts exist before the panes place them, and
 * actions_ is filled before the menus, tool bar and connections look actions up by name. Closing
 * asks to save a modified document, and designTemplate tells the caller whether a save happened.
 */
#include "ui/designer/DesignerWindow.h"

#include "core/data/Errors.h"
#include "core/master/ReportTables.h"
#include "report/Engine.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"
#include "ui/common/Windows.h"
#include "ui/designer/DesignCanvas.h"
#include "ui/designer/FieldList.h"
#include "ui/designer/PropertyPanel.h"
#include "ui/reports/PreviewWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace gz::ui {

using report::BandKind;

namespace {

// 96 screen pixels per inch over 25.4 mm per inch gives about 3.78 px/mm. A zoom percent maps to
// the canvas's pixels per mm through this: 100 % → 3.78 and 150 % → 5.67.
constexpr double kMmAt100 = 96.0 / 25.4; // screen pixels per mm at 100 %

// Clipboard format of copied objects. Paste accepts only data in this format, so copy and paste
// round-trip through doc_.copyObjects and doc_.pasteObjects.
QString objectsMime() {
    return QStringLiteral("application/x-gz-report-objects");
}

// A known paper size, with width and height in mm as portrait values. Orientation is kept apart in
// PageSettings.landscape.
struct Paper {
    const char* name;
    double w, h;
};
// Combo index i below the table's size picks kPapers[i]; the single item after them is the custom
// size.
const Paper kPapers[] = {
    {"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"B5", 176, 250}, {"Letter", 215.9, 279.4}};

// 页面设置: paper, orientation, margins. Returns false when cancelled.
bool askPage(QWidget* parent, report::PageSettings& page) {
    // Every control works on a copy of the settings, and page is written only after OK, so
    // cancelling leaves it exactly as passed in.
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("页面设置"));
    auto* form = new QFormLayout(&dlg);
    auto* paper = new QComboBox(&dlg);
    for (const Paper& p : kPapers)
        paper->addItem(QString::fromLatin1(p.name));
    paper->addItem(QStringLiteral("自定义"));
    // A stored paper name missing from the list, "custom" included, selects the last item. Width
    // and height then stay editable and keep their saved values.
    const int known = paper->findText(page.paper);
    paper->setCurrentIndex(known < 0 ? paper->count() - 1 : known);
    form->addRow(QStringLiteral("纸张"), paper);
    // Each box is in mm with one decimal. setValue comes after setRange, so an out-of-range value
    // is clamped: a saved width of 2500 shows as 2000.
    auto box = [&](double v, double max) {
        auto* b = new QDoubleSpinBox(&dlg);
        b->setRange(0, max);
        b->setDecimals(1);
        b->setSuffix(QStringLiteral(" mm"));
        b->setValue(v);
        return b;
    };
    auto* width = box(page.width, 2000);
    auto* height = box(page.height, 5000);
    form->addRow(QStringLiteral("纸宽"), width);
    form->addRow(QStringLiteral("纸高"), height);
    auto* orient = new QWidget(&dlg);
    auto* ol = new QHBoxLayout(orient);
    ol->setContentsMargins(0, 0, 0, 0);
    auto* portrait = new QRadioButton(QStringLiteral("纵向"), orient);
    auto* landscape = new QRadioButton(QStringLiteral("横向"), orient);
    (page.landscape ? landscape : portrait)->setChecked(true);
    ol->addWidget(portrait);
    ol->addWidget(landscape);
    ol->addStretch();
    form->addRow(QStringLiteral("方向"), orient);
    auto* left = box(page.left, 200);
    auto* top = box(page.top, 200);
    auto* right = box(page.right, 200);
    auto* bottom = box(page.bottom, 200);
    form->addRow(QStringLiteral("左边距"), left);
    form->addRow(QStringLiteral("上边距"), top);
    form->addRow(QStringLiteral("右边距"), right);
    form->addRow(QStringLiteral("下边距"), bottom);
    // For a known paper, disables both size boxes and overwrites them with the table's portrait
    // size. For example, A4 sets 210 × 297 even when landscape is checked.
    auto sync = [&] {
        const int i = paper->currentIndex();
        const bool custom = i >= static_cast<int>(std::size(kPapers));
        width->setEnabled(custom);
        height->setEnabled(custom);
        if (!custom) {
            width->setValue(kPapers[i].w);
            height->setValue(kPapers[i].h);
        }
    };
    QObject::connect(paper, &QComboBox::currentIndexChanged, &dlg, sync);
    // Run once now, so the boxes match the initial selection before the user changes anything.
    sync();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    form->addRow(buttons);
    if (execModal(&dlg) != QDialog::Accepted) return false;
    // A known paper is stored by its name (for example "A4"), anything else as "custom". Width and
    // height are always taken from the boxes.
    page.paper = paper->currentIndex() < static_cast<int>(std::size(kPapers)) ? paper->currentText()
                                                                              : QStringLiteral("custom");
    page.width = width->value();
    page.height = height->value();
    page.landscape = landscape->isChecked();
    page.left = left->value();
    page.top = top->value();
    page.right = right->value();
    page.bottom = bottom->value();
    return true;
}

} // namespace

// An Error thrown while the window is built reaches designTemplate, which reports it and opens
// nothing.
DesignerWindow::DesignerWindow(const QString& templatePath, const report::Channels& channels, QWidget* parent)
    : QDialog(parent), channels_(channels) {
    setObjectName(QStringLiteral("DesignerWindow"));
    setModal(true);
    setSizeGripEnabled(true);
    doc_.load(templatePath);
    // Must follow doc_.load, because the canvas and panel are built over doc_. It must also come
    // before buildPanes, which places canvas_ and fields_ in the panes.
    makeParts(channels);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->setIconSize(QSize(16, 16));
    layout->addWidget(tools);
    layout->addWidget(buildPanes(), 1);
    status_ = new QStatusBar(this);
    status_->setSizeGripEnabled(false);
    statusText_ = new QLabel(status_);
    status_->addWidget(statusText_, 1);
    layout->addWidget(status_);

    // Runs before buildMenus, fillToolBar and connectParts, since all three fetch actions from
    // actions_ by name.
    buildActions();
    buildMenus(menuBar);
    fillToolBar(tools);
    connectParts();

    // Buttons inside a dialog would otherwise take Enter from the boxes.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        // findChildren searches the whole widget tree, so buttons in the field list and the panel
        // are covered too. Only buttons that exist at this point are changed.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Full size: the texts of a payroll sheet are small; the page scrolls sideways instead.
    setZoomPercent(100);

    // Uses the parent's screen, else the primary one. The size is at most 1280 × 860, capped by
    // the available area. With no screen found the window gets a fixed 1280 × 800.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // Centred; the window rules keep it, frame and all, on a smaller screen (WindowRules.h).
        resize(std::min(1280, avail.width()), std::min(860, avail.height()));
        centreOver(this, nullptr);
    } else {
        resize(1280, 800);
    }
    updateTitle();
    updateActions();
    // Either a hint for using the designer, or a notice that the template file was missing and a
    // blank one was made that is written only on save.
    statusText_->setText(doc_.existed()
                             ? QStringLiteral("可把左边的字段拖入区域；方向键移动对象，Shift+方向键改变大小")
                             : QStringLiteral("模板文件不存在，已新建空白模板；保存后才会写入 %1")
                                   .arg(QDir::toNativeSeparators(templatePath)));
    // Focus on the canvas, so arrow keys move objects at once.
    canvas_->setFocus();
}

// The page canvas, the field list and the property panel over the channels' fields.
void DesignerWindow::makeParts(const report::Channels& channels) {
    // Keys are lower-case "channel.field", so a lookup ignores case. Fields with an empty label
    // are left out, and the namer then returns an empty string.
    std::vector<ChannelFields> fields = channelFields(channels);
    // Fields show by their label in the design ("[姓名]" for [RMDBDataSet1.xm]).
    auto labels = std::make_shared<QHash<QString, QString>>();
    for (const ChannelFields& c : fields)
        for (const FieldInfo& f : c.fields)
            if (!f.label.isEmpty()) labels->insert(c.channel.toLower() + u'.' + f.field.toLower(), f.label);
    // The lambda holds the shared map, so the labels outlive makeParts for as long as the canvas
    // keeps its namer.
    canvas_ = new DesignCanvas(
        doc_,
        [labels](const QString& ch, const QString& f) {
            return labels->value(ch.toLower() + u'.' + f.toLower());
        },
        this);
    fields_ = new FieldList(fields, this);
    // The panel takes a reference to *canvas_, so the canvas must be created first.
    panel_ = new PropertyPanel(doc_, *canvas_, fields, this);
}

// The field list on the left, the page in the middle, the properties on the right.
QSplitter* DesignerWindow::buildPanes() {
    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(split);
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(6, 6, 0, 6);
    auto* fieldCaption = new QLabel(QStringLiteral("字段（拖入区域，或选中后按回车）"), left);
    fieldCaption->setWordWrap(true);
    fieldCaption->setBuddy(fields_);
    ll->addWidget(fieldCaption);
    // fields_ was created with the window as parent in makeParts; here it moves into the left
    // pane.
    fields_->setParent(left);
    ll->addWidget(fields_, 1);
    auto* addButton = new QPushButton(QStringLiteral("添加到区域"), left);
    addButton->setAccessibleName(QStringLiteral("添加到区域"));
    ll->addWidget(addButton);
    connect(addButton, &QPushButton::clicked, this, [this] {
        // Adds the field list's current field; does nothing when no field is current.
        if (const FieldInfo* f = fields_->currentField()) addField(*f);
    });
    // Enter on a field and the button both end in addField.
    connect(fields_, &FieldList::addRequested, this, &DesignerWindow::addField);

    scroll_ = new QScrollArea(split);
    scroll_->setWidget(canvas_);
    // The canvas is not stretched to the viewport, so a page wider than the view scrolls instead
    // of being squeezed. The grey background set below fills the space around the page.
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->viewport()->setAutoFillBackground(true);
    QPalette pal = scroll_->viewport()->palette();
    pal.setColor(QPalette::Window, QColor(0xd5, 0xd9, 0xe0));
    scroll_->viewport()->setPalette(pal);

    auto* right = new QScrollArea(split);
    right->setWidget(panel_);
    right->setWidgetResizable(true);
    right->setFrameShape(QFrame::NoFrame);
    right->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    split->addWidget(left);
    split->addWidget(scroll_);
    split->addWidget(right);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 0);
    left->setMinimumWidth(170);
    // The horizontal scroll bar is off, so the panel must fit its width. The minimum is the
    // panel's minimum width plus a vertical scroll bar and 4 px, but never below 280. For example,
    // 300 + 17 + 4 gives 321.
    right->setMinimumWidth(std::max(280, panel_->minimumSizeHint().width() +
                                             right->verticalScrollBar()->sizeHint().width() + 4));
    // Start at 200 px for the fields, 760 px for the page, and the right pane at its minimum.
    split->setSizes({200, 760, right->minimumWidth()});
    return split;
}

void DesignerWindow::buildMenus(QMenuBar* menuBar) {
    // The menus, each with its actions.
    auto menu = [&](const QString& title, const QStringList& names) {
        QMenu* m = menuBar->addMenu(title);
        for (const QString& n : names) {
            if (n.isEmpty())
                m->addSeparator();
            else if (n == QLatin1String("@bands")) {
                QMenu* sub = m->addMenu(QStringLiteral("插入区域"));
                for (int k = 0; k < 8; ++k)
                    sub->addAction(actions_.value(QStringLiteral("band%1").arg(k)));
            } else if (n == QLatin1String("@grid")) {
                QMenu* sub = m->addMenu(QStringLiteral("网格大小"));
                for (const char* g : {"0.5", "1", "2", "5"})
                    sub->addAction(actions_.value(QStringLiteral("grid") + QLatin1String(g)));
            } else
                m->addAction(actions_.value(n));
        }
    };
    menu(QStringLiteral("文件(&F)"), {QStringLiteral("save"), QStringLiteral("preview"), QString(),
                                      QStringLiteral("pageSetup"), QString(), QStringLiteral("close")});
    menu(QStringLiteral("编辑(&E)"), {QStringLiteral("undo"), QStringLiteral("redo"), QString(),
                                      QStringLiteral("cut"), QStringLiteral("copy"), QStringLiteral("paste"),
                                      QStringLiteral("delete"), QString(), QStringLiteral("selectAll")});
    menu(QStringLiteral("插入(&I)"),
         {QStringLiteral("toolText"), QStringLiteral("toolLine"), QStringLiteral("toolRect"),
          QStringLiteral("toolPicture"), QStringLiteral("toolBarcode"), QString(), QStringLiteral("@bands")});
    // "@bands" also appears in the insert menu, so both submenus share the same band actions and
    // their enabled state.
    menu(QStringLiteral("区域(&B)"), {QStringLiteral("@bands"), QStringLiteral("bandUp"),
                                      QStringLiteral("bandDown"), QStringLiteral("bandDelete")});
    menu(QStringLiteral("排列(&A)"),
         {QStringLiteral("alignLeft"), QStringLiteral("alignRight"), QStringLiteral("alignTop"),
          QStringLiteral("alignBottom"), QStringLiteral("alignHCenter"), QStringLiteral("alignVCenter"),
          QString(), QStringLiteral("sameWidth"), QStringLiteral("sameHeight"), QStringLiteral("sameSize")});
    menu(QStringLiteral("查看(&V)"),
         {QStringLiteral("showGrid"), QStringLiteral("snap"), QStringLiteral("@grid"), QString(),
          QStringLiteral("zoomIn"), QStringLiteral("zoomOut")});
}

void DesignerWindow::fillToolBar(QToolBar* tools) {
    for (const char* n : {"save", "preview"})
        tools->addAction(actions_.value(QLatin1String(n)));
    tools->addSeparator();
    for (const char* n : {"undo", "redo"})
        tools->addAction(actions_.value(QLatin1String(n)));
    tools->addSeparator();
    for (const char* n : {"toolSelect", "toolText", "toolLine", "toolRect", "toolPicture", "toolBarcode"})
        tools->addAction(actions_.value(QLatin1String(n)));
    tools->addSeparator();
    for (const char* n : {"alignLeft", "alignRight", "alignTop", "alignBottom", "sameWidth", "sameHeight"})
        tools->addAction(actions_.value(QLatin1String(n)));
    tools->addSeparator();
    tools->addAction(actions_.value(QStringLiteral("snap")));
    // Each item carries its percent as data.
    zoomBox_ = new QComboBox(tools);
    zoomBox_->setAccessibleName(QStringLiteral("显示比例"));
    zoomBox_->setToolTip(QStringLiteral("显示比例"));
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    tools->addWidget(new QLabel(QStringLiteral(" 比例 "), tools));
    tools->addWidget(zoomBox_);
    // activated fires only on a user's choice. The setCurrentIndex inside setZoomPercent therefore
    // does not call back here.
    connect(zoomBox_, &QComboBox::activated, this,
            [this] { setZoomPercent(zoomBox_->currentData().toInt()); });
}

void DesignerWindow::connectParts() {
    // The canvas's status texts go straight to the status bar label.
    connect(canvas_, &DesignCanvas::status, statusText_, &QLabel::setText);
    connect(canvas_, &DesignCanvas::selectionChanged, this, &DesignerWindow::updateActions);
    connect(canvas_, &DesignCanvas::editTextRequested, panel_, &PropertyPanel::editText);
    connect(canvas_, &DesignCanvas::contextMenuWanted, this, &DesignerWindow::showContextMenu);
    connect(canvas_, &DesignCanvas::toolFinished, this,
            [this] { actions_.value(QStringLiteral("toolSelect"))->setChecked(true); });
    connect(panel_, &PropertyPanel::pageSetupRequested, this, &DesignerWindow::pageSetup);
    // A clean-state change of the undo stack refreshes the title's modified mark. Any document
    // change re-runs updateActions, which also refreshes the title.
    connect(&doc_.undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    connect(&doc_, &report::DesignDocument::changed, this, &DesignerWindow::updateActions);
}

DesignerWindow::~DesignerWindow() = default;

QAction* DesignerWindow::action(const QString& name) const {
    // Returns null for a name that was never added.
    return actions_.value(name);
}

// The window's actions by name ("save", "toolText", "band3", "grid0.5" …), for the menus, the tool
// bar and the keys.
void DesignerWindow::buildActions() {
    buildFileAndEditActions();
    buildToolActions();
    buildBandActions();
    buildArrangeActions();
}

// Each action is added to the window, so its window-wide shortcut works whichever child has focus.
// The name becomes the object name and the key in actions_; a repeated name would replace the
// earlier entry.
QAction* DesignerWindow::addNamedAction(const QString& name, const QString& text, const QKeySequence& key) {
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    actions_.insert(name, a);
    return a;
}

void DesignerWindow::buildFileAndEditActions() {
    auto add = [this](const QString& n, const QString& t, const QKeySequence& k = {}) {
        return addNamedAction(n, t, k);
    };
    connect(add(QStringLiteral("save"), QStringLiteral("保存(&S)"), QKeySequence::Save), &QAction::triggered,
            this, [this] { save(); });
    connect(add(QStringLiteral("preview"), QStringLiteral("预览(&V)"), Qt::Key_F5), &QAction::triggered, this,
            &DesignerWindow::preview);
    connect(add(QStringLiteral("pageSetup"), QStringLiteral("页面设置(&U)…")), &QAction::triggered, this,
            &DesignerWindow::pageSetup);
    connect(add(QStringLiteral("close"), QStringLiteral("关闭(&X)")), &QAction::triggered, this,
            &QDialog::reject);

    // The undo stack makes undo and redo, whose text and enabled state follow the stack. They are
    // registered here by hand because they do not come from addNamedAction.
    QAction* undo = doc_.undoStack().createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("undo"));
    undo->setShortcut(QKeySequence::Undo);
    addAction(undo);
    actions_.insert(QStringLiteral("undo"), undo);
    QAction* redo = doc_.undoStack().createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("redo"));
    // Redo answers both Ctrl+Y and Ctrl+Shift+Z.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    addAction(redo);
    actions_.insert(QStringLiteral("redo"), redo);

    // Returns false when copyObjects gives no data, for example with nothing selected. Cut then
    // removes nothing that failed to reach the clipboard. The clipboard takes ownership of the new
    // QMimeData.
    auto copy = [this] {
        const QByteArray data = doc_.copyObjects(canvas_->selection());
        if (data.isEmpty()) return false;
        auto* mime = new QMimeData;
        mime->setData(objectsMime(), data);
        QGuiApplication::clipboard()->setMimeData(mime);
        return true;
    };
    connect(add(QStringLiteral("cut"), QStringLiteral("剪切(&T)"), QKeySequence::Cut), &QAction::triggered,
            this, [this, copy] {
                if (copy()) doc_.removeObjects(canvas_->selection());
            });
    connect(add(QStringLiteral("copy"), QStringLiteral("复制(&C)"), QKeySequence::Copy), &QAction::triggered,
            this, copy);
    connect(add(QStringLiteral("paste"), QStringLiteral("粘贴(&P)"), QKeySequence::Paste),
            &QAction::triggered, this, [this] {
                const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
                if (!mime || !mime->hasFormat(objectsMime())) return;
                // Pastes into the canvas's current band, else into the first band when any exist.
                // The pasted objects become the selection.
                int band = canvas_->currentBand();
                if (band < 0 && !doc_.report().bands.empty()) band = 0;
                const report::Selection s = doc_.pasteObjects(band, mime->data(objectsMime()));
                if (!s.isEmpty()) canvas_->setSelection(s);
            });
    connect(add(QStringLiteral("delete"), QStringLiteral("删除(&D)"), QKeySequence::Delete),
            &QAction::triggered, this, [this] {
                // Selected objects are deleted first. The current band is removed only when no
                // object is selected and the band itself is what the user selected.
                if (!canvas_->selection().isEmpty())
                    doc_.removeObjects(canvas_->selection());
                else if (canvas_->bandSelected())
                    doc_.removeBand(canvas_->currentBand());
            });
    connect(add(QStringLiteral("selectAll"), QStringLiteral("全选(&A)"), QKeySequence::SelectAll),
            &QAction::triggered, this, [this] {
                // Collects a reference to every object of every band, band by band in order, and
                // selects them all.
                report::Selection all;
                const auto& bands = doc_.report().bands;
                for (int b = 0; b < static_cast<int>(bands.size()); ++b)
                    for (int i = 0; i < static_cast<int>(bands[std::size_t(b)].objects.size()); ++i)
                        all << report::ObjectRef{b, i};
                canvas_->setSelection(all);
            });
}

void DesignerWindow::buildToolActions() {
    auto add = [this](const QString& n, const QString& t, const QKeySequence& k = {}) {
        return addNamedAction(n, t, k);
    };
    // Drawing tools: one at a time.
    auto* toolGroup = new QActionGroup(this);
    // The index of each entry is cast to DesignCanvas::Tool at 578, so this order must stay
    // Select, Text, Line, Rect, Picture, Barcode as in the enum. The action group keeps one tool
    // checked.
    const std::pair<const char*, const char*> tools[] = {{"toolSelect", "选择"},  {"toolText", "文本"},
                                                         {"toolLine", "直线"},    {"toolRect", "矩形"},
                                                         {"toolPicture", "图片"}, {"toolBarcode", "条码"}};
    for (int i = 0; i < 6; ++i) {
        QAction* a = add(QLatin1String(tools[i].first), QString::fromUtf8(tools[i].second));
        a->setCheckable(true);
        a->setActionGroup(toolGroup);
        a->setToolTip(i == 0 ? QStringLiteral("选择和移动对象")
                             : QStringLiteral("插入%1：在区域中点击或拖出大小").arg(a->text()));
        connect(a, &QAction::triggered, this,
                [this, i] { canvas_->setTool(static_cast<DesignCanvas::Tool>(i)); });
    }
    actions_.value(QStringLiteral("toolSelect"))->setChecked(true);
}

void DesignerWindow::buildBandActions() {
    auto add = [this](const QString& n, const QString& t, const QKeySequence& k = {}) {
        return addNamedAction(n, t, k);
    };
    // The position k names the action "band<k>". updateActions repeats this array and must keep
    // the same order.
    const BandKind kinds[] = {BandKind::PageHeader,  BandKind::Title,      BandKind::ColumnHeader,
                              BandKind::GroupHeader, BandKind::MasterData, BandKind::GroupFooter,
                              BandKind::Summary,     BandKind::PageFooter};
    for (int k = 0; k < 8; ++k) {
        const BandKind kind = kinds[k];
        connect(add(QStringLiteral("band%1").arg(k), report::bandCaption(kind)), &QAction::triggered, this,
                [this, kind] {
                    // addBand gives the new band's index, or a negative value when none was added;
                    // only a real band becomes current.
                    const int at = doc_.addBand(kind);
                    if (at >= 0) canvas_->setCurrentBand(at);
                });
    }
    // Swaps the current band with the one above and keeps it current. For example, band 2 moves to
    // 1 and current becomes 1. Nothing happens for the top band or when there is no current band.
    connect(add(QStringLiteral("bandUp"), QStringLiteral("区域上移")), &QAction::triggered, this, [this] {
        const int b = canvas_->currentBand();
        if (b > 0) {
            doc_.moveBand(b, b - 1);
            canvas_->setCurrentBand(b - 1);
        }
    });
    connect(add(QStringLiteral("bandDown"), QStringLiteral("区域下移")), &QAction::triggered, this, [this] {
        const int b = canvas_->currentBand();
        // Only when a band below exists. With 4 bands, band 3 stays where it is.
        if (b >= 0 && b + 1 < static_cast<int>(doc_.report().bands.size())) {
            doc_.moveBand(b, b + 1);
            canvas_->setCurrentBand(b + 1);
        }
    });
    connect(add(QStringLiteral("bandDelete"), QStringLiteral("删除区域")), &QAction::triggered, this, [this] {
        const int b = canvas_->currentBand();
        if (b >= 0) doc_.removeBand(b);
    });
}

// Alignment, sizes, the grid and the zoom.
void DesignerWindow::buildArrangeActions() {
    auto add = [this](const QString& n, const QString& t, const QKeySequence& k = {}) {
        return addNamedAction(n, t, k);
    };
    // The index i is cast to report::AlignTo at 628, so this order must follow that enum.
    const std::pair<const char*, const char*> aligns[] = {
        {"alignLeft", "左对齐"},     {"alignRight", "右对齐"},     {"alignTop", "顶端对齐"},
        {"alignBottom", "底端对齐"}, {"alignHCenter", "水平居中"}, {"alignVCenter", "垂直居中"}};
    for (int i = 0; i < 6; ++i)
        connect(add(QLatin1String(aligns[i].first), QString::fromUtf8(aligns[i].second)), &QAction::triggered,
                this, [this, i] { doc_.align(canvas_->selection(), static_cast<report::AlignTo>(i)); });
    connect(add(QStringLiteral("sameWidth"), QStringLiteral("等宽")), &QAction::triggered, this,
            [this] { doc_.sameSize(canvas_->selection(), report::SameSize::Width); });
    connect(add(QStringLiteral("sameHeight"), QStringLiteral("等高")), &QAction::triggered, this,
            [this] { doc_.sameSize(canvas_->selection(), report::SameSize::Height); });
    connect(add(QStringLiteral("sameSize"), QStringLiteral("等大小")), &QAction::triggered, this,
            [this] { doc_.sameSize(canvas_->selection(), report::SameSize::Both); });

    // Both start checked, matching the canvas's initial show-grid and snap settings.
    QAction* grid = add(QStringLiteral("showGrid"), QStringLiteral("显示网格"));
    grid->setCheckable(true);
    grid->setChecked(true);
    QAction* snap = add(QStringLiteral("snap"), QStringLiteral("对齐网格"));
    snap->setCheckable(true);
    snap->setChecked(true);
    // Keeps the current grid size and takes snap and show from the two check actions, whichever of
    // them changed.
    auto applyGrid = [this] {
        canvas_->setGrid(canvas_->gridSize(), actions_.value(QStringLiteral("snap"))->isChecked(),
                         actions_.value(QStringLiteral("showGrid"))->isChecked());
    };
    connect(grid, &QAction::toggled, this, applyGrid);
    connect(snap, &QAction::toggled, this, applyGrid);
    auto* gridGroup = new QActionGroup(this);
    // The text is also the size: "0.5" parses to 0.5 mm. "1" starts checked, matching the canvas's
    // initial 1 mm grid.
    for (const char* g : {"0.5", "1", "2", "5"}) {
        QAction* a =
            add(QStringLiteral("grid") + QLatin1String(g), QStringLiteral("%1 mm").arg(QLatin1String(g)));
        a->setCheckable(true);
        a->setActionGroup(gridGroup);
        a->setChecked(QLatin1String(g) == QLatin1String("1"));
        const double mm = QString::fromLatin1(g).toDouble();
        connect(a, &QAction::triggered, this,
                [this, mm] { canvas_->setGrid(mm, canvas_->snapToGrid(), canvas_->gridShown()); });
    }
    connect(add(QStringLiteral("zoomIn"), QStringLiteral("放大"), QKeySequence::ZoomIn), &QAction::triggered,
            this, [this] { setZoomPercent(qRound(canvas_->zoom() / kMmAt100 * 100) + 25); });
    connect(add(QStringLiteral("zoomOut"), QStringLiteral("缩小"), QKeySequence::ZoomOut),
            &QAction::triggered, this,
            [this] { setZoomPercent(qRound(canvas_->zoom() / kMmAt100 * 100) - 25); });
}

void DesignerWindow::setZoomPercent(int percent) {
    // Clamped to 25–400 %, so 425 becomes 400. A percent the box lacks, such as 175, is added as a
    // new item so the box shows it.
    percent = std::clamp(percent, 25, 400);
    canvas_->setZoom(percent / 100.0 * kMmAt100);
    // zoomBox_ is null until fillToolBar runs, so the box is updated only once it exists.
    int i = zoomBox_ ? zoomBox_->findData(percent) : -1;
    if (zoomBox_) {
        if (i < 0) {
            zoomBox_->addItem(QStringLiteral("%1%").arg(percent), percent);
            i = zoomBox_->count() - 1;
        }
        zoomBox_->setCurrentIndex(i);
    }
}

void DesignerWindow::updateTitle() {
    const QString name = QFileInfo(doc_.path()).fileName();
    const QString title =
        doc_.report().title.isEmpty() ? QString() : QStringLiteral("（%1）").arg(doc_.report().title);
    // The title shows the file name, the report title in brackets when set, a marker for a new
    // template, and " *" while modified.
    setWindowTitle(QStringLiteral("报表设计 - %1%2%3%4")
                       .arg(name, title, doc_.existed() ? QString() : QStringLiteral(" [新建]"),
                            doc_.isModified() ? QStringLiteral(" *") : QString()));
}

void DesignerWindow::updateActions() {
    const int n = canvas_->selection().size();
    // Cut and copy need a selection. Delete is also enabled when a band itself is selected.
    for (const char* a : {"cut", "copy", "delete"})
        actions_.value(QLatin1String(a))
            ->setEnabled(n > 0 || (QLatin1String(a) == QLatin1String("delete") && canvas_->bandSelected()));
    for (const char* a : {"alignLeft", "alignRight", "alignTop", "alignBottom", "alignHCenter",
                          "alignVCenter", "sameWidth", "sameHeight", "sameSize"})
        actions_.value(QLatin1String(a))->setEnabled(n > 1);
    const int band = canvas_->currentBand();
    const int bands = static_cast<int>(doc_.report().bands.size());
    // Moving needs a band above or below the current one; deleting needs a current band.
    actions_.value(QStringLiteral("bandUp"))->setEnabled(band > 0);
    actions_.value(QStringLiteral("bandDown"))->setEnabled(band >= 0 && band + 1 < bands);
    actions_.value(QStringLiteral("bandDelete"))->setEnabled(band >= 0);
    const BandKind kinds[] = {BandKind::PageHeader,  BandKind::Title,      BandKind::ColumnHeader,
                              BandKind::GroupHeader, BandKind::MasterData, BandKind::GroupFooter,
                              BandKind::Summary,     BandKind::PageFooter};
    for (int k = 0; k < 8; ++k)
        actions_.value(QStringLiteral("band%1").arg(k))
            ->setEnabled(!report::bandIsSingle(kinds[k]) || doc_.bandOf(kinds[k]) < 0);
    updateTitle();
}

bool DesignerWindow::save() {
    try {
        // On an Error a warning is shown and false is returned, with savedOnce_ unchanged. Callers
        // such as confirmClose then keep the window open.
        doc_.save();
    } catch (const Error& e) {
        showHandledError(this, std::current_exception(),
                         QStringLiteral("报表模板没有保存：%1\n原来的模板文件没有改动。").arg(e.message()),
                         Prompter::Icon::Warning);
        return false;
    }
    // Once true it stays true, even if later edits are left unsaved. designTemplate reports it to
    // the caller.
    savedOnce_ = true;
    updateTitle();
    statusText_->setText(QStringLiteral("已保存到 %1").arg(QDir::toNativeSeparators(doc_.path())));
    return true;
}

void DesignerWindow::preview() {
    std::shared_ptr<report::PreparedReport> prepared;
    try {
        report::PrepareOptions options;
        // Prepares from the in-memory report, unsaved edits included, with the template's
        // directory as base directory. An Error shows a warning and opens no preview.
        options.baseDir = QFileInfo(doc_.path()).absolutePath();
        prepared =
            std::make_shared<report::PreparedReport>(report::prepare(doc_.report(), channels_, options));
    } catch (const Error& e) {
        showHandledError(this, std::current_exception(), QStringLiteral("无法预览：%1").arg(e.message()),
                         Prompter::Icon::Warning);
        return;
    }
    PreviewWindow w(prepared, this);
    execModal(&w);
}

void DesignerWindow::pageSetup() {
    report::PageSettings page = doc_.report().page;
    // Edits a copy, so a cancelled dialog changes nothing and OK makes one setPage change.
    if (askPage(this, page)) doc_.setPage(page);
}

void DesignerWindow::addField(const FieldInfo& f) {
    // The target band is the canvas's current band, else the master data band. If there is
    // neither, a new master data band is added; if that fails, nothing is added.
    int band = canvas_->currentBand();
    if (band < 0) band = doc_.masterBand();
    if (band < 0) {
        band = doc_.addBand(BandKind::MasterData);
        if (band < 0) return;
    }
    const QPointF at = doc_.nextFieldPlace(band);
    // An item with no channel becomes a plain text holding the field name. Otherwise a data field
    // is added with its label and numeric flag.
    const report::Selection s = f.channel.isEmpty()
                                    ? doc_.addText(band, at, f.field)
                                    : doc_.addField(band, at, f.channel, f.field, f.label, f.numeric);
    canvas_->setSelection(s);
    if (!s.isEmpty()) {
        const QRect r = canvas_->objectScreenRect(s.first());
        // Scrolls so the new object's centre is visible, with at least 40 px of margin around half
        // its size.
        scroll_->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 40, r.height() / 2 + 40);
    }
}

bool DesignerWindow::confirmClose() {
    // An unmodified document closes without asking.
    if (!doc_.isModified()) return true;
    const int answer = prompter().yesNoCancel(this, QStringLiteral("报表格式已修改，是否保存？"));
    // A negative answer cancels and keeps the window. Zero closes without saving. Any other answer
    // saves, and closes only if the save succeeds.
    if (answer < 0) return false;
    if (answer == 0) return true;
    return save();
}

void DesignerWindow::reject() {
    // Esc and the close action both come here, so every such close asks first.
    if (confirmClose()) QDialog::reject();
}

void DesignerWindow::showContextMenu(QPoint global) {
    QMenu m(this);
    // With a selection the menu offers the edit actions, plus an arrange submenu when more than
    // one object is selected. Without one it offers paste and the band actions. Their enabled
    // states come from updateActions.
    if (!canvas_->selection().isEmpty()) {
        for (const char* a : {"cut", "copy", "paste", "delete"})
            m.addAction(actions_.value(QLatin1String(a)));
        if (canvas_->selection().size() > 1) {
            QMenu* sub = m.addMenu(QStringLiteral("排列"));
            for (const char* a : {"alignLeft", "alignRight", "alignTop", "alignBottom", "alignHCenter",
                                  "alignVCenter", "sameWidth", "sameHeight", "sameSize"})
                sub->addAction(actions_.value(QLatin1String(a)));
        }
    } else {
        m.addAction(actions_.value(QStringLiteral("paste")));
        m.addSeparator();
        QMenu* sub = m.addMenu(QStringLiteral("插入区域"));
        for (int k = 0; k < 8; ++k)
            sub->addAction(actions_.value(QStringLiteral("band%1").arg(k)));
        for (const char* a : {"bandUp", "bandDown", "bandDelete"})
            m.addAction(actions_.value(QLatin1String(a)));
    }
    m.exec(global);
}

bool designTemplate(QWidget* parent, const QString& templatePath, const report::Channels& channels) {
    // An Error while the window is built is reported and false is returned.
    std::unique_ptr<DesignerWindow> w;
    try {
        w = std::make_unique<DesignerWindow>(templatePath, channels, parent);
    } catch (const Error&) {
        reportError(std::current_exception(), parent);
        return false;
    }
    execModal(w.get());
    // True when the template was saved at least once during the session, even if the user later
    // closed without saving newer edits.
    return w->savedOnce();
}

int runDesignCommand(Database& db, const QString& templatePath) {
    // Channels 3, 4 and 5 are bound to datasets from the standing tables. The designer then opens
    // without a parent window.
    const StandingTables t = openStandingTables(db);
    report::Channels ch;
    ch.bind(3, std::make_shared<report::DatasetSource>(std::shared_ptr<const Dataset>(t.company)));
    ch.bind(4, std::make_shared<report::DatasetSource>(std::shared_ptr<const Dataset>(t.options)));
    ch.bind(5, std::make_shared<report::DatasetSource>(std::shared_ptr<const Dataset>(t.period)));
    designTemplate(nullptr, templatePath, ch);
    // Returns 0 whether or not anything was saved.
    return 0;
}

} // namespace gz::ui
