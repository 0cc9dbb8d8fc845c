#pragma once
// The bundle windows: 扎票 (the list of bundles with its search, 新开扎票, 作废, 打印扎票 of the rows
// chosen, 打印工牌 and 未收工票), 新开扎票 (a batch of bundles: style, colour and size, pieces per
// bundle, number of bundles, date and the processes picked from the product list) and 未收工票 (the
// coupons issued and scanned per bundle, with the coupons still out of the bundle chosen).

#include "core/bundles/Bundles.h"
#include "core/master/Products.h"
#include "core/wages/ProductImport.h"
#include "ui/master/MasterContext.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace gz::ui {

class DatasetModel;
class DateBox;

class BundleListWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit BundleListWindow(const MasterContext& ctx, QWidget* parent = nullptr);
    ~BundleListWindow() override;

    bundles::BundleList& list() { return list_; }
    QComboBox* selector() const { return selector_; }
    QLineEdit* searchBox() const { return search_; }
    QTableView* grid() const { return grid_; }
    QAction* action(const QString& caption) const;
    QWidget* childWindow() const { return child_; }
    // The bundle numbers of the rows chosen in the grid (the current row when none is).
    QStringList chosenNumbers() const;
    void choose(const QStringList& numbers);
    QColor rowColour(int row) const;

    void findBundles();  // 查找 (also Enter in the search box)
    void newBundles();   // 新开扎票
    void voidCurrent();  // 作废
    void printTickets(); // 打印扎票
    void designTickets();
    void restoreTickets();
    void printBadges(); // 打印工牌: asks which employees
    void designBadges();
    void restoreBadges();
    void showStillOut(); // 未收工票

private:
    QAction* addButton(const QString& caption, const QString& hint, std::function<void()> fn);
    void reload(const QStringList& chosen);
    void openChild(QWidget* w);

    MasterContext ctx_;
    bundles::BundleList list_;
    QComboBox* selector_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTableView* grid_ = nullptr;
    DatasetModel* model_ = nullptr;
    QList<QAction*> actions_;
    QPointer<QWidget> child_;
};

// 新开扎票: the boxes of a batch and its processes. 确定 issues the batch in one write and hands
// the new numbers to `issued`; the window closes then. It is also the target of the product list's
// 导出: the marked items become its processes.
class NewBundlesWindow : public QMainWindow, private ProductImportTarget {
    Q_OBJECT
public:
    explicit NewBundlesWindow(const MasterContext& ctx, QWidget* parent = nullptr);

    QLineEdit* styleBox() const { return style_; }
    QLineEdit* colourBox() const { return colour_; }
    QLineEdit* quantityBox() const { return quantity_; }
    QLineEdit* countBox() const { return count_; }
    DateBox* dateBox() const { return date_; }
    QLineEdit* remarkBox() const { return remark_; }
    QLineEdit* processBox() const { return process_; }
    QTableWidget* processGrid() const { return processes_; }
    QPushButton* button(const QString& caption) const;
    const std::vector<bundles::Process>& processes() const { return chosen_; }

    // Enter in 工序号或名称: the process by number, then by name, joins the batch.
    void addTypedProcess();
    void addProcess(const bundles::Process& p);
    void removeCurrentProcess(); // 删除工序
    void pickProcesses();        // 选择工序: the product list; 选中 adds one, 导出 the marked ones
    void issue();                // 确定

signals:
    void issued(const QStringList& numbers);

private:
    KindId documentKind() const override;
    Outcome<> importProducts(const std::vector<ProductInfo>& products) override;
    void showProcesses();

    MasterContext ctx_;
    QLineEdit *style_, *colour_, *quantity_, *count_, *remark_, *process_;
    DateBox* date_;
    QTableWidget* processes_;
    QList<QPushButton*> buttons_;
    std::vector<bundles::Process> chosen_;
};

// 未收工票: per bundle the coupons issued, scanned and still out (only bundles with coupons out,
// unless 全部 is checked), in the period of the two date boxes (both may stay empty); below, the
// coupons still out of the bundle chosen.
class StillOutWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit StillOutWindow(const MasterContext& ctx, QWidget* parent = nullptr);
    ~StillOutWindow() override;

    DateBox* fromBox() const { return from_; }
    DateBox* toBox() const { return to_; }
    QCheckBox* allBox() const { return all_; }
    QTableView* grid() const { return grid_; }
    QTableView* couponGrid() const { return coupons_; }
    QLabel* totalLabel() const { return total_; }
    const Dataset& rows() const { return rows_; }
    const Dataset& outstanding() const { return outstanding_; }

    void refresh(); // 刷新
    void showCoupons(int row);

private:
    MasterContext ctx_;
    DateBox *from_, *to_;
    QCheckBox* all_;
    QTableView *grid_, *coupons_;
    DatasetModel *model_, *couponModel_;
    QLabel* total_;
    Dataset rows_, outstanding_;
};

} // namespace gz::ui
