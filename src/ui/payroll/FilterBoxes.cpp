/*
 * Builds the filter row shared by the payroll and summary windows and gives its boxes their
 * behaviour. The constructor makes every widget a child of the window and adds it to the given row
 * with its label. setRefreshButton then hands the Enter chain and the arrow list to a KeyFlow. An
 * event filter on the workshop-number, employee and product boxes turns a double-click into a
 * picker, and turns leaving a box into the workshop check or the employee padding. checking_ stays
 * set while a refusal message is up, so the focus that message takes away starts no second check.
 */
#include "ui/payroll/FilterBoxes.h"

#include "core/data/Formats.h"
#include "core/master/Lookup.h"
#include "core/payroll/FilterBoxes.h"
#include "core/payroll/Period.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"
#include "ui/master/MasterWidgets.h"
#include "ui/master/Pickers.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace gz::ui {

namespace {

// Year, month and day in the order of the short date format, with its separator.
QString periodMask(bool start) {
    // Each of y, m and d counts only at its first appearance in the pattern, case ignored, so
    // "dd.MM.yyyy" gives the order "dmy".
    const DateFormat& f = appDateFormat();
    QString order;
    for (QChar c : f.pattern()) {
        const QChar l = c.toLower();
        if ((l == u'y' || l == u'm' || l == u'd') && !order.contains(l)) order += l;
    }
    // A pattern that lacks one of the three letters falls back to year, month, day.
    if (order.size() != 3) order = QStringLiteral("ymd");
    const int yearDigits = f.twoDigitYear() ? 2 : 4;
    QString mask;
    for (int i = 0; i < 3; ++i) {
        // With pattern "yyyy-MM-dd" and a four-digit year, the start box gets "0000-99-90;_" and
        // the end box "9999-99-00;_". In a Qt mask '0' is a required digit, '9' an optional one,
        // and ";_" shows blanks as "_".
        if (i > 0) mask += f.separator();
        if (order[i] == u'y')
            mask += QString(yearDigits, start ? u'0' : u'9');
        else if (order[i] == u'm')
            mask += QStringLiteral("99");
        else
            mask += start ? QStringLiteral("90") : QStringLiteral("00");
    }
    return mask + QStringLiteral(";_");
}

// Leaving a box by a move inside the window, not because another window came up.
bool leftForAnotherBox(const QFocusEvent* e) {
    // Focus taken by another window becoming active, by a popup or by the menu bar does not count
    // as leaving, so switching windows starts no check or padding.
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason &&
           e->reason() != Qt::MenuBarFocusReason;
}

} // namespace

PeriodDateBox::PeriodDateBox(bool start, QWidget* parent) : QLineEdit(parent) {
    setInputMask(periodMask(start));
    acceptOnly(this, kDigits + QStringLiteral("-"));
    setToolTip(QStringLiteral("双击选取日期"));
    // Wide enough for a ten-character date plus a margin, whatever the mask's length.
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 10);
}

void PeriodDateBox::pickDate() {
    QDate start;
    try {
        // Text that does not convert throws, and blank text gives an invalid date. Either way the
        // picker opens on today.
        start = payroll::readPeriodDate(text());
    } catch (const Error&) {
        start = QDate();
    }
    if (!start.isValid()) start = QDate::currentDate();
    // A cancelled picker leaves the text as it was. A picked date is written in the application's
    // date format.
    if (const std::optional<QDate> d = prompter().pickDate(this, start)) setText(appDateFormat().format(*d));
}

void PeriodDateBox::mouseDoubleClickEvent(QMouseEvent* e) {
    // The line edit's own double-click handling runs first, then the picker opens.
    QLineEdit::mouseDoubleClickEvent(e);
    pickDate();
}

FilterBoxes::FilterBoxes(QWidget* window, QHBoxLayout* row, const MasterContext& ctx, PickerMode mode,
                         bool withProduct)
    : QObject(window), window_(window), ctx_(ctx), mode_(mode) {
    // The boxes are children of the window, not of this object, and are added to the caller's row.
    from_ = new PeriodDateBox(true, window);
    to_ = new PeriodDateBox(false, window);
    lastMonth_ = new QPushButton(QStringLiteral("上月"), window);
    lastMonth_->setAccessibleName(QStringLiteral("上月"));
    lastMonth_->setAutoDefault(false);
    lastMonth_->setFixedWidth(lastMonth_->fontMetrics().horizontalAdvance(lastMonth_->text()) + 18);
    workshopNo_ = new QLineEdit(window);
    workshopName_ = new QLineEdit(window);
    employee_ = new QLineEdit(window);
    fitColumn(workshopNo_, "branch", "id");
    workshopNo_->setFixedWidth(52);
    workshopName_->setFixedWidth(76);
    employee_->setFixedWidth(48);
    row->addWidget(labelFor(from_, QStringLiteral("日期从"), window));
    row->addWidget(from_);
    row->addWidget(labelFor(to_, QStringLiteral("到"), window));
    row->addWidget(to_);
    row->addWidget(lastMonth_);
    row->addWidget(labelFor(workshopNo_, QStringLiteral("车间号"), window));
    row->addWidget(workshopNo_);
    row->addWidget(labelFor(workshopName_, QStringLiteral("车间名"), window));
    row->addWidget(workshopName_);
    row->addWidget(labelFor(employee_, QStringLiteral("工号"), window));
    row->addWidget(employee_);
    if (withProduct) {
        // Without withProduct, product_ stays null. Every later use checks for that.
        product_ = new QLineEdit(window);
        product_->setFixedWidth(76);
        row->addWidget(labelFor(product_, QStringLiteral("品名"), window));
        row->addWidget(product_);
    }
    // workshopName_ gets no filter, so double-clicking it or leaving it does nothing here.
    for (QLineEdit* b : {workshopNo_, employee_, product_})
        if (b) b->installEventFilter(this);
    connect(lastMonth_, &QPushButton::clicked, this, [this] { fillPreviousMonth(); });
    // The KeyFlow has no chain until setRefreshButton is called.
    keys_ = new KeyFlow(window);
}

void FilterBoxes::setRefreshButton(QPushButton* refresh) {
    // Enter runs from the start date to the refresh button and skips 上月. The arrow keys include 上月
    // but not the refresh button.
    QList<QWidget*> chain = {from_, to_, workshopNo_, workshopName_, employee_};
    if (product_) chain << product_;
    QList<QWidget*> arrows = chain;
    arrows << lastMonth_;
    chain << refresh;
    keys_->setEnterChain(chain);
    keys_->addArrows(arrows);
}

void FilterBoxes::fillFromRememberedPeriod() {
    std::optional<payroll::Period> p = payroll::rememberedPeriod(ctx_.db);
    // Falls back to the month before ctx_.today, not the system clock.
    if (!p) p = payroll::previousMonth(ctx_.today);
    from_->setText(payroll::periodBoxText(p->from, appDateFormat()));
    to_->setText(payroll::periodBoxText(p->to, appDateFormat()));
}

void FilterBoxes::fillPreviousMonth() {
    const payroll::Period p = payroll::previousMonth(ctx_.today);
    from_->setText(appDateFormat().format(p.from));
    to_->setText(appDateFormat().format(p.to));
}

QDate FilterBoxes::from() const {
    // Lets the conversion error propagate to the refresh that reads it.
    return payroll::readPeriodDate(from_->text());
}

QDate FilterBoxes::to() const {
    return payroll::readPeriodDate(to_->text());
}

bool FilterBoxes::checkWorkshopNumber() {
    const Outcome<std::optional<BranchInfo>> b = payroll::leaveWorkshopNumber(ctx_.db, workshopNo_->text());
    // A successful outcome with no department returns true and leaves both boxes untouched.
    if (b) {
        if (b.value()) {
            workshopNo_->setText(b.value()->id);
            workshopName_->setText(b.value()->name);
        }
        return true;
    }
    // The message box takes the focus away. checking_ makes eventFilter ignore that focus loss, so
    // it cannot start a second check while the first is still showing its refusal.
    checking_ = true;
    prompter().message(window_, b.message());
    checking_ = false;
    workshopNo_->selectAll();
    workshopNo_->setFocus(Qt::OtherFocusReason);
    // A focus already on its way elsewhere comes back once the move is through.
    QTimer::singleShot(0, workshopNo_, [box = workshopNo_] {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    });
    return false;
}

void FilterBoxes::padEmployee() {
    employee_->setText(padEmployeeNumber(employee_->text()));
}

void FilterBoxes::pickWorkshop() {
    gz::ui::pickDepartment(window_, ctx_, mode_, [this](const DepartmentChoice& c) {
        workshopNo_->setText(c.boxText);
        // After a pick, the same check as on leaving fills in the department's number and name.
        guarded(window_, [this] { checkWorkshopNumber(); });
    });
}

void FilterBoxes::pickEmployee() {
    gz::ui::pickEmployee(window_, ctx_, mode_,
                         [this](const EmployeeChoice& c) { employee_->setText(c.number); });
}

void FilterBoxes::pickProduct() {
    gz::ui::pickProduct(window_, ctx_, mode_, [this](const ProductChoice& c) {
        if (product_) product_->setText(c.boxText);
    });
}

bool FilterBoxes::eventFilter(QObject* watched, QEvent* event) {
    // The double-click is consumed (true) on the three watched boxes, so the line edit's own word
    // selection does not run.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == workshopNo_) guarded(window_, [this] { pickWorkshop(); });
        if (watched == employee_) guarded(window_, [this] { pickEmployee(); });
        if (watched == product_) guarded(window_, [this] { pickProduct(); });
        return watched == workshopNo_ || watched == employee_ || watched == product_;
    }
    // Nothing is checked while the window is hidden or a refusal is on screen.
    if (event->type() == QEvent::FocusOut && window_->isVisible() && !checking_ &&
        leftForAnotherBox(static_cast<QFocusEvent*>(event))) {
        if (watched == workshopNo_) guarded(window_, [this] { checkWorkshopNumber(); });
        if (watched == employee_) padEmployee();
    }
    // The focus-out is passed on, so the box still sees it.
    return QObject::eventFilter(watched, event);
}

} // namespace gz::ui
