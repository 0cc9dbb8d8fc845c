#pragma once
// The entry window of an unposted document (计件工资明细表, 计分工资明细表, 计时工资明细表): the
// header boxes, the grid of lines, quick process entry, the import of marked items, and the
// commands 新增行, 删除行, 修改行, 刷新, 过帐, 作废, 打印, 转抄 and 退回. Every change is stored at
// once through the document's DocumentSession; the window is left through 退回, 过帐 or 作废.

#include "core/wages/DocumentSession.h"
#include "core/wages/ProductImport.h"
#include "ui/master/MasterContext.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace gz::ui {

class DateBox;
class LineGrid;
class ScanEntry;

class DocumentEntryWindow : public QMainWindow, private ProductImportTarget {
    Q_OBJECT
public:
    // Takes the document that 新开单 made or that the list opened.
    DocumentEntryWindow(const MasterContext& ctx, DocumentSession session, QWidget* parent = nullptr);
    ~DocumentEntryWindow() override;

    DocumentSession& session() { return *session_; }
    const DocumentKind& kind() const { return session_->kind(); }
    LineGrid* grid() const { return grid_; }
    QAction* action(const QString& caption) const; // by its caption without the accelerator
    QLineEdit* numberBox() const { return number_; }
    QLineEdit* workshopBox() const { return workshop_; }
    QLineEdit* workshopNameBox() const { return workshopName_; }
    QLineEdit* employeeBox() const { return employee_; }
    QLineEdit* nameBox() const { return name_; }
    DateBox* billDateBox() const { return billDate_; }
    DateBox* workDateBox() const { return workDate_; }
    QLineEdit* remarkBox() const { return remark_; }
    QLineEdit* quickBox() const { return quick_; }
    QPushButton* importButton() const { return import_; }
    QLineEdit* quantityTotalBox() const { return qtyTotal_; }
    QLineEdit* amountTotalBox() const { return amountTotal_; }
    QToolButton* workshopButton() const { return workshopPick_; }
    QStringList statusTexts() const;
    // The line editor open over this window, if any.
    QWidget* lineEditor() const { return editor_; }
    // The scan mode of the quick entry box (用条形码), or nullptr.
    ScanEntry* scanEntry() const { return scan_; }

    // The commands of the tool bar, the boxes and the grid.
    void addLine();
    void deleteLine();
    void editLine();
    void recalculate();
    void post();
    void discard();
    void print();
    void designPrint();
    void restorePrint();
    void copyDocument();
    void returnToList();
    void quickEntry();
    void importMarked();
    void employeeToLine(); // 转员工资料
    void pickWorkshop();
    void pickDedicatedEmployee();
    // Shows the lines again after the session re-read them (the line editor calls it).
    void showLines();

signals:
    // The header or the lines changed in the data file (the list follows), or the window closed.
    void documentChanged(const QString& docNo);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ProductImportTarget: the product window's 导出 into this document.
    KindId documentKind() const override;
    Outcome<> importProducts(const std::vector<ProductInfo>& products) override;

    void buildToolBar();
    void buildBoxes();
    QGridLayout* buildHead(QWidget* central);
    LineGrid* buildGrid(QWidget* central);
    QHBoxLayout* buildFoot(QWidget* central);
    void setUpKeys();
    void pullBoxes();
    void pushBoxes();
    void showTotals();
    bool run(const std::function<void()>& fn);
    bool leaveWorkshop();
    bool leaveDedicatedEmployee();
    void gridEnter(const QModelIndex& index);
    void gridDoubleClick(const QModelIndex& index);
    void gridColumnLeft(int column);
    void openProducts();
    bool storeCell(int row, const QString& field, const QString& text);
    void finish(); // closes after 退回, 过帐 or 作废
    void changed();

    MasterContext ctx_;
    std::unique_ptr<DocumentSession> session_;
    SessionProductImport sessionImport_;
    QList<QAction*> actions_;
    QLineEdit* number_ = nullptr;
    QLineEdit* workshop_ = nullptr;
    QToolButton* workshopPick_ = nullptr;
    QLineEdit* workshopName_ = nullptr;
    QLineEdit* employee_ = nullptr;
    QLineEdit* name_ = nullptr;
    DateBox* billDate_ = nullptr;
    DateBox* workDate_ = nullptr;
    QLineEdit* remark_ = nullptr;
    LineGrid* grid_ = nullptr;
    QLineEdit* quick_ = nullptr;
    QPushButton* import_ = nullptr;
    QLineEdit* qtyTotal_ = nullptr;
    QLineEdit* amountTotal_ = nullptr;
    QStringList status_;
    QPointer<QWidget> editor_;
    bool finished_ = false;
    bool leaving_ = false; // a box's exit check is running
    ScanEntry* scan_ = nullptr;
};

} // namespace gz::ui
