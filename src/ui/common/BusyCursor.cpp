/*
 * Sets the wait cursor on construction and restores on destruction; nested instances stack.
 */
#include "ui/common/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace gz::ui {

BusyCursor::BusyCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QGuiApplication::restoreOverrideCursor();
}

} // namespace gz::ui
