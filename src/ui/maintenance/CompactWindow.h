#pragma once
// 数据整理: rows left without an internal number are removed and the data file is compacted; the
// data file can also be checked and, when damaged, repaired.

#include "ui/maintenance/MaintenanceContext.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace gz::ui {

class CompactWindow : public QWidget {
    Q_OBJECT
public:
    explicit CompactWindow(const MaintenanceContext& ctx, QWidget* parent = nullptr);

    QToolButton* compactButton() const { return compact_; }
    QToolButton* repairButton() const { return repair_; }
    QToolButton* backButton() const { return back_; }
    QString status() const;

    void compact();
    void repair();

private:
    void setStatus(const QString& text);

    MaintenanceContext ctx_;
    QToolButton* compact_;
    QToolButton* repair_;
    QToolButton* back_;
    QLabel* status_;
};

} // namespace gz::ui
