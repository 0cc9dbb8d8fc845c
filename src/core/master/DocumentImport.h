#pragma once
// A wage document open in a DocumentSession as the target of the product list's import.

#include "core/master/Products.h"

namespace gz {

class DocumentSession;

class SessionProductImport : public ProductImportTarget {
public:
    explicit SessionProductImport(DocumentSession& session) : session_(session) {}
    KindId documentKind() const override;
    Outcome<> importProducts(const std::vector<ProductInfo>& products) override;

private:
    DocumentSession& session_;
};

} // namespace gz
