/*
 * Shows a prepared report one page at a time in a dialog and drives everything done with it from a
 * toolbar: zoom, paging, text search, printing, page set-up, saving, loading and export. PageView
 * paints the current page at the zoom the window computes. showPage is the one path that pushes
 * page, zoom and search mark into it and updates the page box, so commands that change page_,
 * zoomMode_ or the hit end by calling it. Settings go through a Remembered object made where
 * needed, which writes into the file given at construction or, without one, into a map shared for
 * the program's run.
 */
#include "ui/reports/PreviewWindow.h"
#include "ui/common/ErrorReporting.h"

#include "core/data/Errors.h"
#include "report/Output.h"
#include "ui/common/Prompter.h"
#include "ui/common/Windows.h"
#include "ui/reports/Printer.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace gz::ui {

// The page on screen: paper on a grey desk, the found item marked.
class PageView : public QWidget {
public:
    // Background fill is off because paintEvent covers every pixel itself, the grey desk first.
    explicit PageView(QWidget* parent) : QWidget(parent) { setAutoFillBackground(false); }

    // Sizes the widget to the page at dpm pixels per millimetre plus a kDesk margin on each side,
    // so the scroll area scrolls over exactly that; with no page the paper area is 100 by 100.
    // Example: a 210 by 297 page at 3.78 gives 794 by 1123, and the widget 818 by 1147. hit is an
    // item index on this page, or -1 for no mark.
    void set(const report::PreparedPage* page, double dpm, int hit) {
        page_ = page;
        dpm_ = dpm;
        hit_ = hit;
        const QSize s = page ? QSize(qRound(page->width * dpm), qRound(page->height * dpm)) : QSize(100, 100);
        setFixedSize(s + QSize(2 * kDesk, 2 * kDesk));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        if (!page_) return;
        const QRect paper(kDesk, kDesk, width() - 2 * kDesk, height() - 2 * kDesk);
        // The shadow is the paper rectangle moved 3 pixels right and down, drawn first so the
        // white paper covers all but its edge.
        p.fillRect(paper.translated(3, 3), QColor(0x50, 0x50, 0x50));
        p.fillRect(paper, Qt::white);
        // Item rectangles are in page millimetres from the paper's corner, so the painter's origin
        // is moved onto the paper before painting and marking.
        p.translate(kDesk, kDesk);
        report::paintPage(p, *page_, dpm_);
        // The bounds check keeps a stale hit index from reading past this page's items; the mark
        // is a translucent fill over the item's rectangle scaled by dpm, drawn over the text.
        if (hit_ >= 0 && hit_ < static_cast<int>(page_->items.size())) {
            const QRectF r = page_->items[static_cast<std::size_t>(hit_)].rect;
            QColor mark(255, 200, 0, 90);
            p.fillRect(QRectF(r.x() * dpm_, r.y() * dpm_, r.width() * dpm_, r.height() * dpm_), mark);
        }
    }

private:
    // Grey margin in pixels around the paper; find adds the same 12 when it scrolls a hit into
    // view.
    static constexpr int kDesk = 12;
    const report::PreparedPage* page_ = nullptr;
    // Pixels per millimetre; set replaces it before any paint that reaches the page.
    double dpm_ = 3;
    int hit_ = -1;
};

namespace {

// The preview's remembered settings of one program folder. Without a file (a prepared report
// shown by itself) they last while the program runs.
class Remembered {
public:
    // An empty file name leaves file_ null, and every read and write then goes to the shared
    // in-memory map.
    explicit Remembered(const QString& file) {
        if (!file.isEmpty()) file_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    QVariant value(const QString& key, const QVariant& fallback = {}) const {
        return file_ ? file_->value(key, fallback) : unsaved().value(key, fallback);
    }
    bool contains(const QString& key) const { return file_ ? file_->contains(key) : unsaved().contains(key); }
    void setValue(const QString& key, const QVariant& v) {
        if (file_)
            file_->setValue(key, v);
        else
            unsaved().insert(key, v);
    }

private:
    // One map for all Remembered objects without a file, so settings written by one such preview
    // are read by the next in the same run.
    static QVariantMap& unsaved() {
        static QVariantMap values;
        return values;
    }
    std::unique_ptr<QSettings> file_;
};

// The suffix of the path chosen with this filter is what decides the export format.
QString exportFilter() {
    return QStringLiteral(
        "PDF 文件 (*.pdf);;Excel 表格 (*.xlsx);;网页 (*.html);;PNG 图片 (*.png);;JPEG 图片 (*.jpg);;"
        "BMP 图片 (*.bmp)");
}

} // namespace

// Build order matters: buildToolBar creates zoomBox_ and pageBox_, which restoreZoom and
// updateNavigation use; restoreZoom runs before connectControls so selecting the saved entry does
// not go through setZoomMode and write the setting back; showPage comes last, once every widget
// exists.
PreviewWindow::PreviewWindow(std::shared_ptr<const report::PreparedReport> prepared, QWidget* parent,
                             QString settingsFile)
    : QDialog(parent), prepared_(std::move(prepared)), settingsFile_(std::move(settingsFile)) {
    setWindowTitle(prepared_->title.isEmpty() ? QStringLiteral("打印预览")
                                              : QStringLiteral("打印预览 - ") + prepared_->title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1000, 720);

    QToolBar* bar = buildToolBar();
    buildPageArea();
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(bar);
    lay->addWidget(scroll_, 1);

    restoreZoom();
    connectControls();
    showPage();
}

// Zoom, page navigation, search, printing, the prepared report's files and closing, left to right.
QToolBar* PreviewWindow::buildToolBar() {
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addZoomBox(bar);
    bar->addSeparator();
    addNavigation(bar);
    bar->addSeparator();
    findBox_ = new QLineEdit(bar);
    findBox_->setPlaceholderText(QStringLiteral("查找内容"));
    findBox_->setAccessibleName(QStringLiteral("查找内容"));
    findBox_->setMaximumWidth(160);
    bar->addWidget(findBox_);
    addButton(bar, QStringLiteral("查找"), QStringLiteral("在各页文字中查找 (F3)"), &PreviewWindow::findNext,
              QKeySequence(Qt::Key_F3));
    bar->addSeparator();
    addButton(bar, QStringLiteral("打印"), QStringLiteral("打印 (Ctrl+P)"), &PreviewWindow::print,
              QKeySequence::Print);
    addButton(bar, QStringLiteral("页面设置"), QStringLiteral("页面设置"), &PreviewWindow::pageSetup);
    bar->addSeparator();
    addButton(bar, QStringLiteral("打开"), QStringLiteral("打开保存的报表"), &PreviewWindow::openAsked,
              QKeySequence::Open);
    addButton(bar, QStringLiteral("保存"), QStringLiteral("保存报表"), &PreviewWindow::saveAsked,
              QKeySequence::Save);
    addButton(bar, QStringLiteral("导出"), QStringLiteral("导出为 PDF、Excel、网页或图片"),
              &PreviewWindow::exportAsked);
    bar->addSeparator();
    addButton(bar, QStringLiteral("关闭"), QStringLiteral("关闭预览 (Esc)"), &QDialog::reject);
    return bar;
}

// Slot is a template parameter so member slots of this dialog and of QDialog, such as reject, both
// fit.
template <class Slot>
void PreviewWindow::addButton(QToolBar* bar, const QString& text, const QString& tip, Slot slot,
                              const QKeySequence& key) {
    QAction* a = bar->addAction(text, this, slot);
    a->setToolTip(tip);
    if (!key.isEmpty()) a->setShortcut(key);
}

void PreviewWindow::addZoomBox(QToolBar* bar) {
    zoomBox_ = new QComboBox(bar);
    // The item data, not the caption, is the zoom mode used by setZoomMode, zoom and the settings
    // file: "fitPage", "fitWidth" or a bare percentage such as "150".
    zoomBox_->addItem(QStringLiteral("整页"), QStringLiteral("fitPage"));
    zoomBox_->addItem(QStringLiteral("页宽"), QStringLiteral("fitWidth"));
    for (int pct : {50, 75, 100, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(pct), QString::number(pct));
    zoomBox_->setToolTip(QStringLiteral("缩放"));
    zoomBox_->setAccessibleName(QStringLiteral("缩放"));
    bar->addWidget(zoomBox_);
}

void PreviewWindow::addNavigation(QToolBar* bar) {
    // Ctrl+Home and Ctrl+End are the shortcuts; the plain Home, End, PgUp and PgDn keys are
    // handled in keyPressEvent.
    addButton(bar, QStringLiteral("第一页"), QStringLiteral("第一页 (Home)"), &PreviewWindow::firstPage,
              QKeySequence(Qt::CTRL | Qt::Key_Home));
    addButton(bar, QStringLiteral("上一页"), QStringLiteral("上一页 (PgUp)"), &PreviewWindow::previousPage);
    pageBox_ = new QSpinBox(bar);
    // At least 1 so the spin box keeps a valid range for a report without pages; updateNavigation
    // sets the range again whenever a page is shown.
    pageBox_->setRange(1, std::max(1, pageCount()));
    pageBox_->setToolTip(QStringLiteral("页码"));
    pageBox_->setAccessibleName(QStringLiteral("页码"));
    bar->addWidget(pageBox_);
    pagesLabel_ = new QLabel(bar);
    bar->addWidget(pagesLabel_);
    addButton(bar, QStringLiteral("下一页"), QStringLiteral("下一页 (PgDn)"), &PreviewWindow::nextPage);
    addButton(bar, QStringLiteral("最后页"), QStringLiteral("最后页 (End)"), &PreviewWindow::lastPage,
              QKeySequence(Qt::CTRL | Qt::Key_End));
}

// The paper lies on a grey desk; the colour comes from the palette (style sheets are slow to build).
void PreviewWindow::buildPageArea() {
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setFrameShape(QFrame::NoFrame);
    QPalette desk = scroll_->palette();
    desk.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    scroll_->setPalette(desk);
    scroll_->setBackgroundRole(QPalette::Window);
    scroll_->viewport()->setPalette(desk);
    scroll_->viewport()->setAutoFillBackground(true);
    // The fit zooms follow the visible area, which is known only once it is laid out.
    scroll_->viewport()->installEventFilter(this);
    view_ = new PageView(scroll_);
    view_->setAccessibleName(QStringLiteral("报表页面"));
    scroll_->setWidget(view_);
}

// The zoom of the last preview is taken up again.
void PreviewWindow::restoreZoom() {
    zoomMode_ =
        Remembered(settingsFile_).value(QStringLiteral("zoom"), QStringLiteral("fitWidth")).toString();
    // findData returns -1 for a value no item carries, and the box then falls back to index 1, 页宽.
    const int zi = zoomBox_->findData(zoomMode_);
    zoomBox_->setCurrentIndex(zi >= 0 ? zi : 1);
}

void PreviewWindow::connectControls() {
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoomMode(zoomBox_->itemData(i).toString()); });
    // The guard stops the spin box from reloading the page already shown; updateNavigation also
    // blocks its signals while it writes the value.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) {
        if (v - 1 != page_) goToPage(v - 1);
    });
    connect(findBox_, &QLineEdit::returnPressed, this, &PreviewWindow::findNext);
    // Any edit of the search text drops the last hit, so the next search starts again at the top
    // of the current page.
    connect(findBox_, &QLineEdit::textChanged, this, [this] { hitPage_ = hitItem_ = -1; });
}

PreviewWindow::~PreviewWindow() = default;

double PreviewWindow::zoom() const {
    // With no pages there is no paper to fit, so the zoom is that of a 96 dpi screen, about 3.78
    // pixels per millimetre.
    if (prepared_->pages.empty()) return 96 / 25.4;
    const report::PreparedPage& p = prepared_->pages[static_cast<std::size_t>(page_)];
    // 24 pixels is the desk margin, 12 each side, so a fitted page keeps a grey border; fit zooms
    // never go below 0.5. Example for fitWidth: a viewport 1000 wide and a 210 mm page give (1000
    // - 24) / 210, about 4.65.
    const QSize avail = scroll_->viewport()->size() - QSize(24, 24);
    if (zoomMode_ == QLatin1String("fitPage"))
        return std::max(0.5, std::min(avail.width() / p.width, avail.height() / p.height));
    if (zoomMode_ == QLatin1String("fitWidth")) return std::max(0.5, avail.width() / p.width);
    // A mode that is not a number counts as 100%; at 96 dpi, 150% is 1.5 × 96 / 25.4, about 5.67
    // pixels per millimetre.
    bool ok = false;
    const int pct = zoomMode_.toInt(&ok);
    // 100% is the paper's own size on a screen of logicalDpi.
    return (ok ? pct : 100) / 100.0 * logicalDpiX() / 25.4;
}

void PreviewWindow::setZoomMode(const QString& mode) {
    zoomMode_ = mode;
    const int i = zoomBox_->findData(mode);
    // When the box itself changed the index already matches; when code calls this the box is moved
    // under a signal blocker so currentIndexChanged does not call back into this method.
    if (i >= 0 && i != zoomBox_->currentIndex()) {
        const QSignalBlocker b(zoomBox_);
        zoomBox_->setCurrentIndex(i);
    }
    // Each change of mode is written at once, so the next preview with the same settings opens
    // with it.
    Remembered(settingsFile_).setValue(QStringLiteral("zoom"), mode);
    showPage();
}

void PreviewWindow::showPage() {
    const bool any = !prepared_->pages.empty();
    // The mark is shown only while the hit lies on the page displayed; otherwise -1 is passed.
    view_->set(any ? &prepared_->pages[static_cast<std::size_t>(page_)] : nullptr, zoom(),
               hitPage_ == page_ ? hitItem_ : -1);
    updateNavigation();
}

void PreviewWindow::updateNavigation() {
    // Blocked so that setting the range and value does not fire valueChanged and go through
    // goToPage again.
    const QSignalBlocker b(pageBox_);
    pageBox_->setRange(1, std::max(1, pageCount()));
    pageBox_->setValue(page_ + 1);
    pagesLabel_->setText(QStringLiteral(" / %1 页 ").arg(pageCount()));
}

void PreviewWindow::goToPage(int page) {
    // clamp keeps the page in range: on page 0, previousPage asks for -1 and stays at 0. The
    // scroll bar then returns to the top of the page.
    if (pageCount() == 0) return;
    page_ = std::clamp(page, 0, pageCount() - 1);
    showPage();
    scroll_->verticalScrollBar()->setValue(0);
}

void PreviewWindow::firstPage() {
    goToPage(0);
}
void PreviewWindow::previousPage() {
    goToPage(page_ - 1);
}
void PreviewWindow::nextPage() {
    goToPage(page_ + 1);
}
void PreviewWindow::lastPage() {
    goToPage(pageCount() - 1);
}

// Example: three pages, last hit item 4 on page 1; the search starts at item 5 of page 1, then
// pages 2 and 0, and the extra round when n equals pageCount comes back to page 1 from item 0, so
// items before the start, and the last hit itself when it is the only match, are found too.
bool PreviewWindow::find(const QString& text) {
    if (text.isEmpty() || pageCount() == 0) return false;
    // Search from just after the last hit, round all pages once.
    int p = hitPage_ >= 0 ? hitPage_ : page_;
    // Without a previous hit the search begins at item 0 of the page shown.
    int i = hitPage_ >= 0 ? hitItem_ + 1 : 0;
    for (int n = 0; n <= pageCount(); ++n) {
        const auto& items = prepared_->pages[static_cast<std::size_t>(p)].items;
        for (; i < static_cast<int>(items.size()); ++i) {
            if (items[static_cast<std::size_t>(i)].text.contains(text, Qt::CaseInsensitive)) {
                hitPage_ = p;
                hitItem_ = i;
                // The found page becomes the shown one; showPage comes before the scroll so the
                // view already has its new size.
                page_ = p;
                showPage();
                // Scroll the hit into view.
                const QRectF r = items[static_cast<std::size_t>(i)].rect;
                // Item centre in millimetres times zoom, plus the 12-pixel desk margin, gives the
                // position in the view widget that ensureVisible needs.
                scroll_->ensureVisible(qRound(r.center().x() * zoom()) + 12,
                                       qRound(r.center().y() * zoom()) + 12);
                return true;
            }
        }
        p = (p + 1) % pageCount();
        i = 0;
    }
    return false;
}

QString PreviewWindow::foundText() const {
    // hitPage_ and hitItem_ are set and cleared together, so a hit page means a valid item index.
    if (hitPage_ < 0) return {};
    return prepared_->pages[static_cast<std::size_t>(hitPage_)]
        .items[static_cast<std::size_t>(hitItem_)]
        .text;
}

void PreviewWindow::findNext() {
    // Surrounding spaces are trimmed; an empty box only takes the focus so the clerk can type.
    const QString text = findBox_->text().trimmed();
    if (text.isEmpty()) {
        findBox_->setFocus();
        return;
    }
    if (!find(text)) prompter().message(this, QStringLiteral("没有找到“%1”。").arg(text));
}

// The printer is made on first use and kept for the dialog's life, so choices in the print and
// page set-up dialogs carry over between them. A saved printer is used only while the system still
// lists it; the page size is stored as a QPageSize id, -1 meaning none saved.
QPrinter& PreviewWindow::printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        Remembered s(settingsFile_);
        const QString name = s.value(QStringLiteral("printer")).toString();
        if (!name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name))
            printer_->setPrinterName(name);
        const int sizeId = s.value(QStringLiteral("pageSize"), -1).toInt();
        if (sizeId >= 0) printer_->setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(sizeId)));
        if (s.contains(QStringLiteral("copies")))
            printer_->setCopyCount(s.value(QStringLiteral("copies")).toInt());
    }
    return *printer_;
}

void PreviewWindow::print() {
    // A report without pages opens no dialog. setMinMax and PrintPageRange let the clerk choose
    // pages, which printReport reads back from the printer's fromPage and toPage.
    if (pageCount() == 0) return;
    QPrinter& pr = printer();
    QPrintDialog dlg(&pr, this);
    dlg.setMinMax(1, pageCount());
    dlg.setOption(QAbstractPrintDialog::PrintPageRange);
    if (execModal(&dlg) != QDialog::Accepted) return;
    try {
        printReport(*prepared_, pr);
        // Printer and copies are remembered only after printing finished without an Error; the
        // page size is remembered by pageSetup.
        Remembered s(settingsFile_);
        s.setValue(QStringLiteral("printer"), pr.printerName());
        s.setValue(QStringLiteral("copies"), pr.copyCount());
    } catch (const Error& e) {
        // Only Error is caught and shown here; exceptions of other types leave the method.
        showHandledError(this, std::current_exception(), e.message());
    }
}

void PreviewWindow::pageSetup() {
    QPrinter& pr = printer();
    QPageSetupDialog dlg(&pr, this);
    if (execModal(&dlg) != QDialog::Accepted) return;
    Remembered s(settingsFile_);
    s.setValue(QStringLiteral("printer"), pr.printerName());
    // The page set-up remembers the printer and the page size, not the copies.
    s.setValue(QStringLiteral("pageSize"), static_cast<int>(pr.pageLayout().pageSize().id()));
}

bool PreviewWindow::exportTo(const QString& path) {
    try {
        report::exportByName(*prepared_, path);
        return true;
    } catch (const Error& e) {
        showHandledError(this, std::current_exception(), e.message());
        return false;
    }
}

void PreviewWindow::exportAsked() {
    Remembered s(settingsFile_);
    // The export folder defaults to the home folder and is remembered as soon as a path is chosen,
    // before the export itself runs.
    const QString dir = s.value(QStringLiteral("exportDir"), QDir::homePath()).toString();
    const QString path = prompter().saveFile(this, QStringLiteral("导出报表"), dir, exportFilter());
    if (path.isEmpty()) return;
    s.setValue(QStringLiteral("exportDir"), QFileInfo(path).absolutePath());
    // On failure exportTo has already shown the error and nothing more follows. Under the
    // offscreen platform, where there is no display, a spreadsheet is not opened and the message
    // is shown instead.
    if (!exportTo(path)) return;
    // A spreadsheet is opened once written, so the clerk can work on it.
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0 &&
        QGuiApplication::platformName() != QLatin1String("offscreen"))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    else
        prompter().message(this, QStringLiteral("报表已导出到 %1").arg(QDir::toNativeSeparators(path)));
}

// As in exportTo, an Error is shown here and turns into false.
bool PreviewWindow::savePrepared(const QString& path) {
    try {
        prepared_->save(path);
        return true;
    } catch (const Error& e) {
        showHandledError(this, std::current_exception(), e.message());
        return false;
    }
}

bool PreviewWindow::loadPrepared(const QString& path) {
    try {
        // The shared pointer is replaced only once the file has loaded, so on failure the report
        // shown stays. After a load the view goes to page 0 with no hit, since old indices may not
        // exist in the new report.
        prepared_ = std::make_shared<const report::PreparedReport>(report::PreparedReport::load(path));
    } catch (const Error& e) {
        showHandledError(this, std::current_exception(), e.message());
        return false;
    }
    page_ = 0;
    hitPage_ = hitItem_ = -1;
    showPage();
    return true;
}

void PreviewWindow::saveAsked() {
    const QString path = prompter().saveFile(this, QStringLiteral("保存报表"), QDir::homePath(),
                                             QStringLiteral("已生成的报表 (*.rmp)"));
    if (!path.isEmpty())
        savePrepared(path.endsWith(QLatin1String(".rmp")) ? path : path + QStringLiteral(".rmp"));
}

void PreviewWindow::openAsked() {
    const QString path = prompter().openFile(this, QStringLiteral("打开报表"), QDir::homePath(),
                                             QStringLiteral("已生成的报表 (*.rmp)"));
    if (!path.isEmpty()) loadPrepared(path);
}

void PreviewWindow::keyPressEvent(QKeyEvent* e) {
    // Keys this dialog does not use are passed to QDialog, which handles Esc.
    switch (e->key()) {
    case Qt::Key_PageDown:
        nextPage();
        return;
    case Qt::Key_PageUp:
        previousPage();
        return;
    case Qt::Key_Home:
        firstPage();
        return;
    case Qt::Key_End:
        lastPage();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Minus: {
        // The current zoom is turned back into a percentage, stepped by a factor of 1.25 and kept
        // within 20% to 400%: at 96 dpi, 100% becomes 125% on plus and 80% on minus. The mode is
        // set directly, so the zoom box and the settings file keep their previous entry.
        const double pct = zoom() * 25.4 / logicalDpiX() * 100;
        const int next = e->key() == Qt::Key_Plus ? qRound(pct * 1.25) : qRound(pct / 1.25);
        zoomMode_ = QString::number(std::clamp(next, 20, 400));
        showPage();
        return;
    }
    default:
        break;
    }
    if (e->matches(QKeySequence::Find)) {
        findBox_->setFocus();
        findBox_->selectAll();
        return;
    }
    QDialog::keyPressEvent(e);
}

void PreviewWindow::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Only the fit modes depend on the window size, so a fixed percentage is not redrawn.
    if (zoomMode_.startsWith(QLatin1String("fit"))) showPage();
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* e) {
    // The viewport's own resize is watched because scroll bars appearing or vanishing change it
    // without the dialog resizing. lastZoom_ starts at 0, so the first such resize always redraws;
    // later changes under 0.01 pixel per millimetre are ignored.
    if (watched == scroll_->viewport() && e->type() == QEvent::Resize &&
        zoomMode_.startsWith(QLatin1String("fit"))) {
        const double before = lastZoom_;
        lastZoom_ = zoom();
        if (qAbs(before - lastZoom_) > 0.01) showPage();
    }
    return QDialog::eventFilter(watched, e);
}

// A template in folder X gives X/preview.ini, so all templates of one folder share one settings
// file.
QString previewSettingsFile(const QString& templatePath) {
    return QFileInfo(templatePath).absoluteDir().filePath(QStringLiteral("preview.ini"));
}

PreviewWindow* showPreview(QWidget* parent, std::shared_ptr<const report::PreparedReport> prepared,
                           PreviewMode mode, const QString& settingsFile) {
    // Modal: the window is deleted when execModal returns and nullptr is returned. Modeless: it
    // deletes itself on close, so the returned pointer is valid only until the clerk closes it.
    auto* w = new PreviewWindow(std::move(prepared), parent, settingsFile);
    if (mode == PreviewMode::Modal) {
        // Through execModal, so that tests can drive the preview.
        const std::unique_ptr<PreviewWindow> owned(w);
        execModal(w);
        return nullptr;
    }
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

} // namespace gz::ui
