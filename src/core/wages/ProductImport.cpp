/*
 * Connects the product list's import of marked items to a wage document. importMarkedProducts maps
 * the picker mode to a document kind and checks that the target is open on that kind. It then
 * reads the marked products and hands them to the target. SessionProductImport forwards both the
 * kind and the import to its DocumentSession.
 */
#include "core/wages/ProductImport.h"

#include "core/master/Products.h"
#include "core/wages/DocumentSession.h"

namespace gz {

QString msg::documentNotOpen(PickerMode mode) {
    const DocumentKind* kind = documentKindPicking(mode);
    // When the mode maps to no kind, the message falls back to the piece-rate kind's title.
    return (kind ? kind : &documentKind(KindId::Piece))->documentTitle +
           QStringLiteral("没有打开,不能导入工资单!");
}

std::optional<KindId> documentKindOf(PickerMode mode) {
    if (const DocumentKind* k = documentKindPicking(mode)) return k->id;
    return std::nullopt;
}

KindId SessionProductImport::documentKind() const {
    return session_.kind().id;
}

Outcome<> SessionProductImport::importProducts(const std::vector<ProductInfo>& products) {
    return session_.importProducts(products);
}

Outcome<int> importMarkedProducts(Database& db, PickerMode mode, ProductImportTarget* target) {
    const std::optional<KindId> kind = documentKindOf(mode);
    // The three Line modes do map to a kind, but they stop here without a message, so only the
    // other kind modes reach the import.
    if (!kind || mode == PickerMode::PieceLine || mode == PickerMode::PointsLine ||
        mode == PickerMode::TimeLine)
        return stopSilently();
    if (!target || target->documentKind() != *kind) return refuse(msg::documentNotOpen(mode));
    // The list reads at most 5000 marked rows; more than the import takes are refused before
    // anything changes.
    const std::vector<ProductInfo> marked = markedProducts(db, 5000);
    if (int(marked.size()) > kMaxImportedProducts) return refuse(msg::tooManyMarked());
    if (auto r = target->importProducts(marked); !r) return r.refusal();
    return int(marked.size());
}

} // namespace gz
