#include "ui/wages/WagesCommon.h"

#include "ui/common/Prompter.h"

#include <QApplication>
#include <QLineEdit>

namespace gz::ui {

bool carriedOut(QWidget* parent, const Outcome<>& outcome) {
    if (outcome) return true;
    if (!outcome.isSilent() && !outcome.message().isEmpty()) prompter().message(parent, outcome.message());
    return false;
}

bool carriedOut(QWidget* parent, const Check& check) {
    if (!check) return true;
    if (!check->isEmpty()) prompter().message(parent, *check);
    return false;
}

BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}

void selectBox(QLineEdit* box) {
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

} // namespace gz::ui
