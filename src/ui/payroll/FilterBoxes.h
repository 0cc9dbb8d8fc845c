#pragma once
// The top row that the payroll window and the three summary windows share: 日期从 [start] 到 [end]
// [上月] 车间号 [number] 车间名 [name] 工号 [employee], and 品名 [product] on the summaries. The boxes
// keep the keys of those windows: Enter moves along them to the refresh button, Up and Down move
// to the previous and next control, a double-click on a date opens the date picker and on the
// workshop, employee and product boxes the master list as a picker.

#include "core/master/Pickers.h"
#include "ui/master/MasterContext.h"

#include <QDate>
#include <QLineEdit>
#include <QObject>

class QHBoxLayout;
class QPushButton;

namespace gz::ui {

class KeyFlow;

// A period date box: masked as year, month and day in the short date format with "_" for an empty
// position (the start box needs the whole year and the last day digit, the end box both day
// digits); digits only; a double-click opens the date picker on its date, or on today.
class PeriodDateBox : public QLineEdit {
    Q_OBJECT
public:
    PeriodDateBox(bool start, QWidget* parent);
    void pickDate();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class FilterBoxes : public QObject {
    Q_OBJECT
public:
    // Adds the boxes to `row` (children of `window`); the product box only when `withProduct`.
    FilterBoxes(QWidget* window, QHBoxLayout* row, const MasterContext& ctx, PickerMode mode,
                bool withProduct);

    // Enter in the last box presses `refresh`; Up and Down move among the window's controls.
    void setRefreshButton(QPushButton* refresh);

    // Opening: the remembered period in the boxes (the previous month when none is remembered).
    void fillFromRememberedPeriod();
    // 上月: the previous calendar month, without refreshing.
    void fillPreviousMonth();

    // The boxes as the refresh reads them. Dates: invalid when blank; the conversion error for
    // text that is not a date.
    QDate from() const;
    QDate to() const;
    QString workshopName() const { return workshopName_->text(); }
    QString workshopNumber() const { return workshopNo_->text(); }
    QString employee() const { return employee_->text(); }
    QString product() const { return product_ ? product_->text() : QString(); }

    PeriodDateBox* fromBox() const { return from_; }
    PeriodDateBox* toBox() const { return to_; }
    QPushButton* lastMonthButton() const { return lastMonth_; }
    QLineEdit* workshopNumberBox() const { return workshopNo_; }
    QLineEdit* workshopNameBox() const { return workshopName_; }
    QLineEdit* employeeBox() const { return employee_; }
    QLineEdit* productBox() const { return product_; }

    // Leaving the workshop-number box (also run after a department was picked): its department's
    // number and name into the boxes, or "查无此车间号！" with the text selected and the focus kept.
    // False when refused.
    bool checkWorkshopNumber();
    // Leaving the employee box: padded to four digits.
    void padEmployee();

    void pickWorkshop();
    void pickEmployee();
    void pickProduct();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    MasterContext ctx_;
    PickerMode mode_;
    PeriodDateBox* from_ = nullptr;
    PeriodDateBox* to_ = nullptr;
    QPushButton* lastMonth_ = nullptr;
    QLineEdit* workshopNo_ = nullptr;
    QLineEdit* workshopName_ = nullptr;
    QLineEdit* employee_ = nullptr;
    QLineEdit* product_ = nullptr;
    KeyFlow* keys_ = nullptr;
    bool checking_ = false;
};

} // namespace gz::ui
