#pragma once
// Shared pieces of the window tests: the scripted prompter installed for the test's lifetime, a
// modal hook that hands each modal dialog to the test, and an error presenter that records.

#include "ui/app/LoginWindow.h"
#include "ui/common/AppStyle.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/common/Windows.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <stdexcept>

namespace gz::test {

struct UiFixture {
    ui::ScriptedPrompter prompter;
    QList<ui::ReportedError> errors;
    QStringList dialogs; // class names of the modal dialogs run, in order

    explicit UiFixture(std::function<int(QDialog*)> drive = {}) {
        ui::useProgramStyle(); // the program's keys and names, as the program's Application has them
        ui::setPrompter(&prompter);
        ui::setErrorPresenter([this](const ui::ReportedError& e) { errors << e; });
        ui::setModalHook([this, drive](QDialog* d) {
            dialogs << QString::fromLatin1(d->metaObject()->className());
            if (drive) return drive(d);
            d->reject();
            return int(QDialog::Rejected);
        });
    }
    ~UiFixture() {
        ui::setPrompter(nullptr);
        ui::setErrorPresenter({});
        ui::setModalHook({});
    }
    int count(const QString& className) const { return int(dialogs.count(className)); }
};

// A modal hook that logs in as the given operator when the login window shows and rejects every
// other dialog.
struct LoginAs {
    QString number = QStringLiteral("813");
    QString password = QStringLiteral("813");
    int operator()(QDialog* d) const {
        if (auto* login = qobject_cast<ui::LoginWindow*>(d)) {
            login->numberBox()->setEditText(number);
            login->passwordBox()->setText(password);
            QTest::mouseClick(login->okButton(), Qt::LeftButton);
            return login->result();
        }
        d->reject();
        return int(QDialog::Rejected);
    }
};

// The one box of a window that takes the focus under this accessible name (its caption, trimmed),
// as a clerk's screen reader finds it; the text part of a drop-down counts as the drop-down. None
// or more than one is a fault of the window.
template <class T = QWidget> T* named(QWidget* window, const QString& accessibleName) {
    T* found = nullptr;
    for (T* w : window->findChildren<T*>()) {
        if (w->accessibleName() != accessibleName || w->focusPolicy() == Qt::NoFocus) continue;
        if (w->parentWidget() && w->parentWidget()->accessibleName() == accessibleName) continue;
        if (found) throw std::logic_error("two widgets named " + accessibleName.toStdString());
        found = w;
    }
    if (!found) throw std::logic_error("no widget named " + accessibleName.toStdString());
    return found;
}

} // namespace gz::test
