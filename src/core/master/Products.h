#pragma once
// Processed items (prowork) and their processing prices: the list's search, marks and rights, the
// editor's new, load and save with their checks, the deletes and the marked items that the
// wage documents import.

#include "core/Outcome.h"
#include "core/master/Lookup.h"
#include "core/master/MasterList.h"
#include "core/master/Pickers.h"

#include <QString>
#include <vector>

namespace gz {

namespace msg {
inline QString productNumberEmpty() {
    return QStringLiteral("序号不能为空!");
}
inline QString productNumberTakenOnAdd() {
    return QStringLiteral("该货号已存在,不能再录入！ ");
}
inline QString productNumberTakenOnEdit() {
    return QStringLiteral("货号已存在,不能再录入！ ");
}
inline QString productNameTaken() {
    return QStringLiteral("该品名已存在,是否要保存这次修改?");
}
inline QString noViewRight() {
    return QStringLiteral("该用户无查看权限！");
}
inline QString operatorNumberPrompt() {
    return QStringLiteral("请输入操作号:       ");
}
inline QString operatorNumberWrong() {
    return QStringLiteral("输入操作号错误,请重新操作！");
}
inline QString passwordPrompt() {
    return QStringLiteral("请输入您的操作员密码,以防误操作...........");
}
inline QString passwordWrong() {
    return QStringLiteral("输入操作员密码错误！");
}
inline QString promptCaption() {
    return QStringLiteral("提示信息");
}
inline QString nothingMarked() {
    return QStringLiteral("没有选定要删除记录!");
}
inline QString confirmDeleteMarked() {
    return QStringLiteral("确实要删除所选如下记录?");
}
inline QString tooManyMarked() {
    return QStringLiteral("选择导出记录太多,不能导出!");
}
} // namespace msg

// What the editor's boxes hold, as typed.
struct ProductBoxes {
    QString id, name;
    QString price;         // 加工价 (prowork.jgj)
    QString floatingPrice; // 浮动加工价 (prowork.fdjgj)
    QString remark;
};

// The product list: "货号" and "品名" in the selector, "工种号" and "工种名" when typed into it;
// every search ordered by number.
class ProductList : public MasterList {
public:
    explicit ProductList(Database& db);
    // 清除标记 / 清空所有选择: every row unmarked; the list then shows every row (the search is
    // dropped), the first one current.
    void clearMarks();
    // 选择所有商品: every row marked; the list keeps its search.
    void markAll();
    // The marked rows (what the bulk delete and the import act on), in table order.
    void showMarked();
};

// The rights a non-administrator's opcrl row gives over the product list (permit4, permit5,
// permit6); the administrator and an operator without a row have all of them.
struct ProductRights {
    bool view = true;   // may open the list at all
    bool change = true; // 新增, 修改, 删除, 清除标记
    bool prices = true; // sees the columns from 加工价 on
};
ProductRights productRights(Database& db, const QString& operatorNumber);

// The boxes of a row: prices as fixed-point numbers with three decimals.
ProductBoxes productBoxes(const Dataset& rows, int row);
// 添加: the proposed number, empty name and remark, prices "0".
ProductBoxes newProductBoxes(Database& db);

// 保存: the number is required and no other row may carry exactly the typed number
// (msg::productNumberTakenOnAdd() / msg::productNumberTakenOnEdit()); a name another row already
// has is asked about (Cancel: refused silently, the name box takes the focus). Empty prices are 0;
// a price that is not a number raises the conversion error. Returns the internal number.
Outcome<QString> saveProduct(Database& db, const EditorState& state, const ProductBoxes& boxes,
                             const Confirm& confirm);

// 删除, in two steps around the operator-number prompt: the administrator only
// (msg::noDeleteRight()), then the number typed must be the operator's own.
Outcome<> checkDeleteProductRight(const QString& operatorNumber);
Outcome<> deleteProduct(Database& db, const QString& operatorNumber, const QString& typedNumber,
                        const QString& intno);

// 清空所选资料, in two steps around the password prompt: the administrator only
// (msg::noRight()), then the password typed must be the operator's (msg::passwordWrong()). The
// list shows the marked rows while the question msg::confirmDeleteMarked() is asked; after it (and
// when nothing is marked: msg::nothingMarked()) the list runs its search again. Returns the rows
// deleted.
Outcome<> checkDeleteMarkedRight(const QString& operatorNumber);
Outcome<int> deleteMarkedProducts(ProductList& list, const QString& operatorPassword,
                                  const QString& typedPassword, const QString& searchCaption,
                                  const QString& searchText, const Confirm& confirm);

// How many marked items one import into a wage document takes at most.
constexpr int kMaxImportedProducts = 200;

// The marked items in table order (at most `limit`).
std::vector<ProductInfo> markedProducts(Database& db, int limit);

} // namespace gz
