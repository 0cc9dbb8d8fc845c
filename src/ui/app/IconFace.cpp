/*
 * Renders one of the SVG icons into a transparent, antialiased square image at kFaceScale times
 * the requested size, and builds the PNG name of the matching pre-rendered face, so the built
 * pictures and the live ones come from the same drawing steps.
 */
#include "ui/app/IconFace.h"

#include <QPainter>
#include <QSvgRenderer>

namespace gz::ui {

QImage renderFace(const QString& svgFile, int size, Face face) {
    QSvgRenderer svg(svgFile);
    if (!svg.isValid()) return {};
    QImage img(QSize(size, size) * kFaceScale, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(kFaceScale);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hot = face == Face::Hot;
    // A plain face is inset by 6% on each side. At size 72 the inset is 4.32, so the icon fills a
    // 63.36-unit square. A hot face uses the whole square.
    const qreal inset = hot ? 0 : size * 0.06;
    svg.render(&p, QRectF(inset, inset, size - 2 * inset, size - 2 * inset));
    if (hot) { // a light glaze and a ring make the highlighted face
        p.setPen(QPen(QColor(255, 200, 40), 2.5));
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), size * 0.2, size * 0.2);
    }
    return img;
}

QString faceFileName(const QString& icon, int size, Face face) {
    return QStringLiteral("%1-%2%3.png")
        .arg(icon)
        .arg(size)
        .arg(face == Face::Hot ? QStringLiteral("-hot") : QString());
}

} // namespace gz::ui
