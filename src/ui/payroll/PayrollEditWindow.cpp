/*
 * Builds 修改工资表 from kBoxes, after loading the row's form by its key in the shared list. Boxes go
 * three to a row, and Enter runs through every box to 确定. Leaving an amount box reads every typed
 * box into form_, recomputes it and writes all amount boxes back. 确定 reads the boxes the same way,
 * saves through payroll::saveShown, hands the totals to the payroll window and closes.
 * closingByButton_ tells closeEvent a button asked for the close.
 */
#include "ui/payroll/PayrollEditWindow.h"

#include "core/data/Dataset.h"
#include "core/data/Formats.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"
#include "ui/master/MasterWidgets.h"
#include "ui/payroll/PayrollWindow.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gz::ui {

namespace {

struct BoxDef {
    const char* field;
    const char* caption;
    // A null keys value means no acceptOnly restriction is put on the box.
    const char* keys; // accepted keys besides Backspace and Enter; null: any
};

// In reading, focus and Enter order. Which boxes take typing is the form's (EditForm::typedFields).
const BoxDef kBoxes[] = {
    {"branchname", "车间名", nullptr},
    {"etdate", "日期", "0123456789."},
    {"gh", "工号", nullptr},
    {"xm", "姓名", nullptr},
    {"basegz", "固定工资", nullptr},
    {"jge", "计件工资", "0123456789."},
    {"spellje", "计时工资", "0123456789."},
    {"pointje", "计分工资", "0123456789."},
    {"overje", "加班工资", "0123456789."},
    {"allbonus", "全勤奖", "0123456789."},
    {"allowance", "津贴", "0123456789."},
    {"yfgz", "应发工资", "0123456789."},
    {"boardwages", "伙食", "0123456789."},
    {"bedding", "被褥", "0123456789."},
    {"sanitation", "卫生", "0123456789."},
    {"loan", "借款", "0123456789."},
    {"amerce", "罚款", "0123456789."},
    {"water", "水费", "0123456789."},
    {"electric", "电费", "0123456789."},
    {"lateje", "迟到扣款", "0123456789.-"},
    {"deposit", "押金", "0123456789.-"},
    {"deduce", "扣款", "0123456789.-"},
    {"appje", "其它", "0123456789.-"},
    {"sfgz", "实发工资", nullptr},
    {"remark", "备注", nullptr},
};

// Only read-only boxes are coloured: these three in red, the rest in blue.
bool shownRed(const QString& f) {
    return f == QLatin1String("yfgz") || f == QLatin1String("sfgz") || f == QLatin1String("loan");
}

// Sets both roles so one helper colours line edits (Text) and labels (WindowText).
void setTextColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

} // namespace

PayrollEditWindow::PayrollEditWindow(Database& db, PayrollWindow* payroll, std::shared_ptr<Dataset> list,
                                     int row)
    : db_(db), payroll_(payroll), list_(std::move(list)), row_(row) {
    setWindowTitle(QStringLiteral("修改工资表"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The form is loaded before any box exists. The boxes are filled from it at the end of the
    // constructor.
    form_.load(db_, payroll::payrollRowKey(*list_, row_));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    // Three boxes a row; the first row holds 车间名 and 日期.
    int r = 0, c = 0;
    // Row 0 holds two boxes and every later row three. The 23 boxes after 日期 fill rows 1 to 7 and
    // leave 实发工资 and 备注 on row 8. Each label sits in column c*2 and its box in c*2+1.
    for (int i = 0; i < int(std::size(kBoxes)); ++i) {
        const BoxDef& d = kBoxes[i];
        const QString field = QString::fromLatin1(d.field);
        auto* box = new QLineEdit(this);
        box->setObjectName(field);
        QLabel* label = labelFor(box, QString::fromUtf8(d.caption), this);
        const bool typed = payroll::EditForm::typedFields().contains(field);
        box->setReadOnly(!typed);
        if (d.keys) acceptOnly(box, QString::fromLatin1(d.keys));
        // Only typed amount boxes refuse non-numbers. Read-only amounts only show the form's
        // values.
        if (typed && payroll::EditForm::amountFields().contains(field)) refuseNonNumbers(box);
        if (field == QLatin1String("remark")) fitColumn(box, "gzb", "remark");
        if (!typed) setTextColour(box, shownRed(field) ? QColor(Qt::red) : QColor(Qt::blue));
        if (field == QLatin1String("loan")) setTextColour(label, Qt::red);
        if (payroll::EditForm::amountFields().contains(field)) box->setAlignment(Qt::AlignRight);
        // Every box is filtered, but eventFilter acts only on amount boxes other than sfgz.
        box->installEventFilter(this);
        boxes_.insert(field, box);
        captions_.insert(field, label);
        order_ << box;
        grid->addWidget(label, r, c * 2);
        grid->addWidget(box, r, c * 2 + 1);
        ++c;
        if ((r == 0 && c == 2) || c == 3) {
            ++r;
            c = 0;
        }
    }
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    ok_->setAccessibleName(QStringLiteral("确定"));
    cancel_->setAccessibleName(QStringLiteral("取消"));
    // With autoDefault, Enter on a focused button presses it.
    ok_->setAutoDefault(true);
    cancel_->setAutoDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addStretch();
    lay->addLayout(buttons);

    auto* keys = new KeyFlow(this);
    QList<QWidget*> chain;
    for (QLineEdit* b : order_)
        chain << b;
    chain << ok_;
    keys->setEnterChain(chain);
    QList<QWidget*> arrows;
    for (QLineEdit* b : order_)
        arrows << b;
    keys->addArrows(arrows);

    // The result of save is dropped. A failed save just leaves the window open.
    connect(ok_, &QPushButton::clicked, this, [this] { guarded(this, [this] { save(); }); });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        closingByButton_ = true;
        close();
    });

    // The four identity boxes are written only here. showForm rewrites only the amounts and the
    // remark.
    boxes_.value(QStringLiteral("branchname"))->setText(form_.branchName());
    boxes_.value(QStringLiteral("etdate"))->setText(appDateFormat().format(form_.date()));
    boxes_.value(QStringLiteral("gh"))->setText(form_.employeeNumber());
    boxes_.value(QStringLiteral("xm"))->setText(form_.name());
    showForm();
    resize(532, 412);
    boxes_.value(QStringLiteral("allbonus"))->setFocus(Qt::OtherFocusReason);
}

// Stops at the first refusal, in typedFields order. Fields before it have already been typed into
// form_.
bool PayrollEditWindow::readBoxes() {
    for (const QString& f : payroll::EditForm::typedFields()) {
        const Outcome<> typed = form_.typeBox(f, boxes_.value(f)->text());
        if (!typed) {
            prompter().message(this, typed.message(), Prompter::Icon::Warning);
            boxes_.value(f)->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

void PayrollEditWindow::showForm() {
    for (const QString& f : payroll::EditForm::amountFields())
        boxes_.value(f)->setText(form_.box(f));
    boxes_.value(QStringLiteral("remark"))->setText(form_.box(QStringLiteral("remark")));
}

bool PayrollEditWindow::recompute() {
    bool ok = false;
    // guarded catches a throw from typing or recomputing, and ok then stays false.
    guarded(this, [this, &ok] {
        if (!readBoxes()) return;
        form_.recompute();
        showForm();
        ok = true;
    });
    return ok;
}

bool PayrollEditWindow::save() {
    if (!readBoxes()) return false;
    const Outcome<payroll::Totals> saved =
        payroll::saveShown(db_, form_, *list_, row_, payroll_ ? payroll_->lastRefresh().workshop : QString());
    if (!saved) {
        // A silent refusal shows nothing but still keeps the window open.
        if (!saved.isSilent()) prompter().message(this, saved.message(), Prompter::Icon::Warning);
        return false;
    }
    showForm();
    // The payroll window shows the saved totals before this window closes.
    if (payroll_) payroll_->showSaved(row_, saved.value());
    closingByButton_ = true;
    close();
    return true;
}

bool PayrollEditWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to another window or a popup, such as readBoxes' warning, starts no second
        // recompute. sfgz is left out.
        if (box && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            payroll::EditForm::amountFields().contains(box->objectName()) &&
            box->objectName() != QLatin1String("sfgz"))
            recompute();
    }
    return QWidget::eventFilter(watched, event);
}

void PayrollEditWindow::closeEvent(QCloseEvent* e) {
    // Only 确定 and 取消 close it, or the payroll window going away.
    if (!closingByButton_ && payroll_ && payroll_->isVisible()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

} // namespace gz::ui
