#pragma once
// The faces of the shell's pictures: one of our SVG icons drawn at a size, plain (slightly inset)
// or highlighted (full size, glazed and ringed). The build draws every face the windows use
// (resources/icons/faces.txt) into PNG resources with this same code, so that start-up decodes a
// few small pictures instead of parsing and rasterising SVG.

#include <QImage>
#include <QString>

namespace gz::ui {

enum class Face { Plain, Hot };

// Faces are drawn at twice their logical size, sharp on high-density screens.
constexpr qreal kFaceScale = 2.0;

// The face drawn from an SVG file; a null image when the file cannot be read.
QImage renderFace(const QString& svgFile, int size, Face face);

// The file name of a pre-rendered face: "products-72-hot.png".
QString faceFileName(const QString& icon, int size, Face face);

} // namespace gz::ui
