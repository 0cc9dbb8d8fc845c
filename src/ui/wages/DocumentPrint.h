#pragma once
// 打印 of the entry window and the posted view: the document's stored lines on channel 1, its
// header on channel 2, the company and the options on channels 3 and 4, through the template
// jjgzdetail.rmf; and the print menu's design and restore entries for that template.

#include "core/wages/DocumentKind.h"

#include <QString>

class QWidget;

namespace gz::ui {

struct MasterContext;

QString documentTemplateName();
// Binds the channels as the printout reads them; false when the kind has no template.
bool bindDocumentChannels(const MasterContext& ctx, const DocumentKind& kind, const QString& docNo);
// Prepares the template and shows the preview; nothing for a kind without a template.
void printDocument(QWidget* parent, const MasterContext& ctx, const DocumentKind& kind, const QString& docNo);
// Opens the report designer on the working template over the same channels.
void designDocumentTemplate(QWidget* parent, const MasterContext& ctx, const DocumentKind& kind,
                            const QString& docNo);
// Puts the factory copy back over the working template after asking.
void restoreDocumentTemplate(QWidget* parent, const MasterContext& ctx);

} // namespace gz::ui
