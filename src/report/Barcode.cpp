/*
 * Encodes text with zint into vector rectangles and scales them into the caller's box. zint lays
 * the symbol out in its own units, and each rectangle's position and size are multiplied by the
 * box size over the symbol size.
 */
#include "report/Barcode.h"

#include <algorithm>
#include <memory>
#include <zint.h>

namespace gz::report {

Outcome<std::vector<QRectF>> barcodeBars(BarcodeType type, const QString& data, const QSizeF& box) {
    std::vector<QRectF> out;
    if (data.isEmpty() || box.width() <= 0 || box.height() <= 0) return out;
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym) return out;
    // Any type other than Ean13 and Qr is encoded as Code 128.
    sym->symbology = type == BarcodeType::Ean13 ? BARCODE_EANX
                     : type == BarcodeType::Qr  ? BARCODE_QRCODE
                                                : BARCODE_CODE128;
    // Human-readable text is turned off, so the symbol is drawn from its bar rectangles alone.
    sym->show_hrt = 0;
    sym->input_mode = UNICODE_MODE;
    const QByteArray utf8 = data.toUtf8();
    const int rc =
        ZBarcode_Encode_and_Buffer_Vector(sym.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                          static_cast<int>(utf8.size()), 0);
    // A return code below ZINT_ERROR, such as a warning, still draws. An error returns zint's
    // error text.
    if (rc >= ZINT_ERROR || !sym->vector) return refuse(QString::fromLatin1(sym->errtxt));
    const zint_vector* v = sym->vector;
    if (v->width <= 0 || v->height <= 0) return out;
    double sx = box.width() / v->width;
    double sy = box.height() / v->height;
    // Example: a 40 by 20 box over a 21 by 21 symbol gives sx 1.90 and sy 0.95. Both become 0.95,
    // so the symbol fills the height and leaves width to spare.
    if (type == BarcodeType::Qr) sx = sy = std::min(sx, sy); // square modules stay square
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        out.emplace_back(r->x * sx, r->y * sy, r->width * sx, r->height * sy);
    return out;
}

} // namespace gz::report
