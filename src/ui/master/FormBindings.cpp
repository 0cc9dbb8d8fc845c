/*
 * Moves text between a form box and a string according to the box's kind, so FormBindings can read
 * and fill any record field with one pair of calls. Any other widget kind throws std::logic_error.
 */
#include "ui/master/FormBindings.h"

#include "ui/master/MasterWidgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace gz::ui {

QString boxText(const QWidget* box) {
    // Tested before QLineEdit so that a date box yields dateText, which is empty when blank, not
    // its raw line text.
    if (const auto* d = qobject_cast<const DateBox*>(box)) return d->dateText();
    if (const auto* e = qobject_cast<const QLineEdit*>(box)) return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(box)) return c->currentText();
    if (const auto* m = qobject_cast<const QPlainTextEdit*>(box)) return m->toPlainText();
    throw std::logic_error("form box of an unknown kind");
}

void setBoxText(QWidget* box, const QString& text) {
    if (auto* d = qobject_cast<DateBox*>(box))
        d->setDateText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(box))
        e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(box))
        c->setEditText(text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(box))
        m->setPlainText(text);
    else
        throw std::logic_error("form box of an unknown kind");
}

} // namespace gz::ui
