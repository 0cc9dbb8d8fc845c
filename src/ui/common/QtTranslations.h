#pragma once
// Qt's own dialogs and buttons (file chooser, print dialog, colour picker, 确定/取消) in Chinese.

namespace gz::ui {

// Loads Qt's Chinese translation from Qt's translations folder (Debian's qt6-translations-l10n)
// and adds the few texts Qt 6 has that it lacks (the file chooser's "Folder"). Call once, after the
// application object exists; the translators live as long as it. Returns false when Qt's
// translation is not there (Qt's dialogs then speak English).
bool installQtTranslations();

} // namespace gz::ui
