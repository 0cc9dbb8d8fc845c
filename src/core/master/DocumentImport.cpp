/*
 * Hands the product list's import straight to the open DocumentSession and reports that session's
 * document kind.
 */
#include "core/master/DocumentImport.h"

#include "core/wages/DocumentSession.h"

namespace gz {

KindId SessionProductImport::documentKind() const {
    return session_.kind().id;
}

Outcome<> SessionProductImport::importProducts(const std::vector<ProductInfo>& products) {
    return session_.importProducts(products);
}

} // namespace gz
