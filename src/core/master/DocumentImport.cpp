#include "core/master/DocumentImport.h"

#include "core/wages/DocumentSession.h"

namespace gz {

KindId SessionProductImport::documentKind() const {
    return session_.kind().id;
}

Outcome<> SessionProductImport::importProducts(const std::vector<ProductInfo>& products) {
    if (const Check c = session_.importProducts(products)) return c->isEmpty() ? stopSilently() : refuse(*c);
    return done();
}

} // namespace gz
