#pragma once
// The product list's 导出: the marked processed items into the wage document open in a window.

#include "core/Outcome.h"
#include "core/master/Lookup.h"
#include "core/master/Pickers.h"
#include "core/wages/DocumentKind.h"

#include <QString>
#include <optional>
#include <vector>

namespace gz {

class Database;
class DocumentSession;

namespace msg {
// "计件工资单没有打开,不能导入工资单!" and its points and time twins.
QString documentNotOpen(PickerMode mode);
} // namespace msg

// The document kind a picker mode belongs to (6/16 piece-rate, 7/17 points, 8/18 time); nothing
// for the others.
std::optional<KindId> documentKindOf(PickerMode mode);

// An open wage document that takes processed items: the document window implements it.
class ProductImportTarget {
public:
    virtual ~ProductImportTarget() = default;
    // The kind of the document (piece-rate, points, time).
    virtual KindId documentKind() const = 0;
    // Puts the items into the document: the first into the line that is current, each followed by
    // a new line that the next one fills (a piece-rate line also takes the price).
    virtual Outcome<> importProducts(const std::vector<ProductInfo>& products) = 0;
};

// A wage document open in a DocumentSession as the import's target.
class SessionProductImport : public ProductImportTarget {
public:
    explicit SessionProductImport(DocumentSession& session) : session_(session) {}
    KindId documentKind() const override;
    Outcome<> importProducts(const std::vector<ProductInfo>& products) override;

private:
    DocumentSession& session_;
};

// 导出: the marked items into the open document of the mode's kind. No document of that kind open
// (target null or of another kind): msg::documentNotOpen(mode). More than kMaxImportedProducts
// marked: msg::tooManyMarked(). Modes other than 6, 7 and 8 import nothing (refused silently). The
// marks stay set. Returns the number of items imported.
Outcome<int> importMarkedProducts(Database& db, PickerMode mode, ProductImportTarget* target);

} // namespace gz
