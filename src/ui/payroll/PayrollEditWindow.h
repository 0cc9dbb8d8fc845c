#pragma once
// 修改工资表: one payroll row's boxes, gross and net pay recomputed as a box is left, 确定 saving the
// row and 取消 closing without a write. It stays on top and is closed only by its two buttons.

#include "core/payroll/PayrollEdit.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace gz {
class Database;
class Dataset;
} // namespace gz

namespace gz::ui {

class PayrollWindow;

class PayrollEditWindow : public QWidget {
    Q_OBJECT
public:
    // Opened on row `row` of the payroll window's list.
    PayrollEditWindow(Database& db, PayrollWindow* payroll, std::shared_ptr<Dataset> list, int row);

    // The box of a payroll field ("allbonus", "remark", "branchname", "etdate", "gh", "xm").
    QLineEdit* box(const QString& field) const { return boxes_.value(field); }
    QLabel* caption(const QString& field) const { return captions_.value(field); }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The boxes in their Enter order.
    const QList<QLineEdit*>& order() const { return order_; }

    // Leaving an amount box: empty typed boxes "0", gross and net pay written; false (and the
    // refusal shown) for text that is not a number.
    bool recompute();
    // 确定: false when it did not save (the window then stays open).
    bool save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The typed boxes into the form; false (and the refusal shown) for text the box cannot take.
    bool readBoxes();
    void showForm();

    Database& db_;
    QPointer<PayrollWindow> payroll_;
    std::shared_ptr<Dataset> list_;
    int row_;
    payroll::EditForm form_;
    QHash<QString, QLineEdit*> boxes_;
    QHash<QString, QLabel*> captions_;
    QList<QLineEdit*> order_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool closingByButton_ = false;
};

} // namespace gz::ui
