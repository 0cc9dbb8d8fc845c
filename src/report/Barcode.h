#pragma once
// Barcodes through zint's vector output: the bars as rectangles, drawn by every output the same
// way as any other rectangle.

#include "core/Outcome.h"
#include "report/Template.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace gz::report {

// The bars of a symbol fitted into a box of the given size (mm), relative to its top left corner;
// none for empty data or an empty box. Data the symbology cannot encode is refused with zint's
// reason.
Outcome<std::vector<QRectF>> barcodeBars(BarcodeType type, const QString& data, const QSizeF& box);

} // namespace gz::report
