#pragma once
// 打印 of the entry window and the posted view through the shared print command (the kind's template
// over the document's lines and header), and the 打印 menu's design and restore entries for that
// template. A kind without a template prints nothing.

#include "core/wages/DocumentKind.h"

#include <QString>

class QWidget;

namespace gz::ui {

struct MasterContext;

void printDocument(QWidget* parent, const MasterContext& ctx, const DocumentKind& kind, const QString& docNo);
void designDocumentTemplate(QWidget* parent, const MasterContext& ctx, const DocumentKind& kind,
                            const QString& docNo);
void restoreDocumentTemplate(QWidget* parent, const MasterContext& ctx, const DocumentKind& kind);

} // namespace gz::ui
