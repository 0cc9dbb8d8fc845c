#pragma once
// The scan mode of the piece-rate entry window, when the options choose 用条形码: the quick entry
// box takes what a scanner types (a code and Enter). A badge sets the employee shown in the strip
// under the header; a coupon adds that employee's line. A refused code beeps and is named in the
// strip, without a message box, so the next scan goes on into the box; nothing is written for it.
// With 用公司编号 the window is as it always was (no strip, quick entry by number or name).

#include "core/bundles/Scanning.h"

#include <QObject>
#include <memory>

class QLabel;
class QLineEdit;

namespace gz::ui {

class DocumentEntryWindow;

class ScanEntry : public QObject {
    Q_OBJECT
public:
    // The scan mode for the window when the run's entry mode is 用条形码 ("T") and the window's
    // kind takes coupons; nullptr otherwise.
    static ScanEntry* attachIfChosen(DocumentEntryWindow* window);

    // Enter in the quick entry box: scans its text.
    void enter();
    QLineEdit* employeeBox() const { return employee_; }
    QLabel* messageLabel() const { return message_; }

private:
    explicit ScanEntry(DocumentEntryWindow* window);
    void showEmployee();

    DocumentEntryWindow* window_;
    bundles::CouponScanner scanner_;
    QLineEdit* employee_ = nullptr;
    QLabel* message_ = nullptr;
};

} // namespace gz::ui
