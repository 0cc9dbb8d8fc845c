/*
 * Declares the product editor and the product list window. The editor holds a QPointer to the
 * window, which turns null if the window is destroyed, and a reference to the window's
 * ProductList, which it reads and moves through.
 */
#pragma once
// 加工货品资料 (the product list) and 加工货品录入修改 (its editor).

#include "core/master/Products.h"
#include "core/wages/ProductImport.h"
#include "ui/master/MasterListWindow.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace gz::ui {

class ProductListWindow;

class ProductEditor : public QWidget {
    Q_OBJECT
public:
    ProductEditor(ProductListWindow* list, EditMode mode);

    const EditorState& state() const { return state_; }
    QLineEdit* box(int i) const { return boxes_[i]; } // 货号, 品名, 加工价, 浮动价, 备注
    QPushButton* saveButton() const { return save_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* backButton() const { return back_; }
    QToolButton* navButton(int i) const { return nav_[i]; } // 首记录, 上一条, 下一条, 末记录

    ProductBoxes boxes() const;
    void setBoxes(const ProductBoxes& b);
    void save();
    void startNew();
    void load();
    void move(int step); // -2 first, -1 previous, 1 next, 2 last

private:
    QPointer<ProductListWindow> list_;
    // This is the list window's products_; the editor works on the same rows rather than a copy.
    ProductList& rows_;
    EditorState state_;
    QLineEdit* boxes_[5];
    QPushButton* save_;
    QPushButton* add_;
    QPushButton* back_;
    QToolButton* nav_[4];
};

class ProductListWindow : public MasterListWindow {
    Q_OBJECT
public:
    using OnChosen = std::function<void(const ProductChoice&)>;
    // The defaults give the plain upkeep list with no callback and no import target.
    ProductListWindow(const MasterContext& ctx, PickerMode mode = PickerMode::Upkeep, OnChosen onChosen = {},
                      ProductImportTarget* document = nullptr);

    // The operator may see the list (permit4); otherwise says "该用户无查看权限！".
    static bool mayOpen(QWidget* parent, const MasterContext& ctx);

    ProductList& products() { return products_; }
    // Null when no editor is open or the open editor is not a ProductEditor.
    ProductEditor* editor() const { return qobject_cast<ProductEditor*>(editorWindow()); }
    const ProductRights& rights() const { return rights_; }
    QMenu* contextMenu() const { return menu_; }
    void add();
    void edit() override;
    void remove();
    void clearMarks();
    void markAll();
    void removeMarked();
    // 导出
    void exportMarked();

protected:
    void handOver(int row) override;

private:
    ProductList products_;
    OnChosen onChosen_;
    // Not owned here; it may be null, and it is passed as it stands to the import done by 导出.
    ProductImportTarget* document_;
    // Read once in the constructor; the buttons, columns and menu are set up from this copy.
    ProductRights rights_;
    QMenu* menu_ = nullptr;
};

} // namespace gz::ui
