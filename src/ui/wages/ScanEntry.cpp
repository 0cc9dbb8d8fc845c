/*
 * Adds the scan mode to a document entry window: attachIfChosen makes it only for entry mode "T"
 * and kinds that scan coupons, parented to the window so it is deleted with it. The constructor
 * puts a strip with the scanned employee and a red message label into the window's layout and
 * turns the quick entry box into the barcode box. enter hands the box text to a CouponScanner on
 * the window's session, which keeps the current employee.
 */
#include "ui/wages/ScanEntry.h"

#include "core/session/RunValues.h"
#include "ui/master/MasterWidgets.h"
#include "ui/wages/DocumentEntryWindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace gz::ui {

ScanEntry* ScanEntry::attachIfChosen(DocumentEntryWindow* window) {
    // Trimmed, so a stored mode with spaces around "T" still counts.
    if (runValues().entryMode.trimmed() != QLatin1String("T") || !window->kind().scansCoupons) return nullptr;
    return new ScanEntry(window);
}

ScanEntry::ScanEntry(DocumentEntryWindow* window)
    : QObject(window), window_(window), scanner_(window->session()) {
    QWidget* central = window->centralWidget();
    auto* strip = new QWidget(central);
    strip->setObjectName(QStringLiteral("scanStrip"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    employee_ = new QLineEdit(strip);
    employee_->setReadOnly(true);
    employee_->setFocusPolicy(Qt::NoFocus);
    employee_->setMaximumWidth(180);
    message_ = new QLabel(strip);
    message_->setAccessibleName(QStringLiteral("扫描结果"));
    QPalette red = message_->palette();
    red.setColor(QPalette::WindowText, QColor(0xcc, 0, 0));
    message_->setPalette(red);
    row->addWidget(labelFor(employee_, QStringLiteral("扫描员工"), strip));
    row->addWidget(employee_);
    row->addWidget(message_, 1);
    // Between the header boxes and the grid: the employee the coupons go to is part of the header.
    if (auto* outer = qobject_cast<QBoxLayout*>(central->layout())) outer->insertWidget(1, strip);

    QLineEdit* box = window->quickBox();
    // A scanner types plain characters; an input method switched on for Chinese would eat them.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setPlaceholderText(QStringLiteral("扫描工牌或工票"));
    // Every label whose buddy is the quick box is renamed.
    for (QLabel* l : central->findChildren<QLabel*>())
        if (l->buddy() == box) l->setText(QStringLiteral("条形码"));
    box->setAccessibleName(QStringLiteral("条形码"));
    // Shows the employee the scanner already holds, or nothing.
    showEmployee();
}

void ScanEntry::showEmployee() {
    const auto& e = scanner_.employee();
    employee_->setText(e ? e->id.trimmed() + u' ' + e->name.trimmed() : QString());
}

void ScanEntry::enter() {
    QLineEdit* box = window_->quickBox();
    const QString text = box->text().trimmed();
    if (text.isEmpty()) return;
    const Outcome<bundles::ScanResult> r = scanner_.scan(text);
    if (!r) {
        QApplication::beep();
        message_->setText(text + QStringLiteral(": ") + r.message());
        // The refused text stays selected, so the next scan replaces it.
        box->selectAll();
        return;
    }
    message_->clear();
    box->clear();
    if (r.value().kind == bundles::ScanResult::Kind::Employee) {
        showEmployee();
        return;
    }
    // A coupon added a line, so the window shows its lines again.
    window_->showLines();
}

} // namespace gz::ui
