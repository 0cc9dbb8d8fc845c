#pragma once
// What screen readers and automation see of the windows, beyond Qt's own interfaces: a drop-down
// keeps its caption as its name whatever it holds (Qt names it by its text on this desktop), and a
// window that is a plain widget is a frame, not a filler.

#include <QString>

namespace gz::ui {

// Puts the program's accessible interfaces in front of Qt's (part of useProgramStyle()).
void useAccessibleNames();

// A caption without its accelerator: "新增行&A" and "打印(&P)" become "新增行" and "打印".
QString withoutAccelerator(const QString& caption);

} // namespace gz::ui
