/*
 * Keeps the shared state of error reporting: the log database and program folder the application
 * sets, a replaceable presenter and a flag against re-entry. logHandledError builds the
 * ReportedError and writes it to the log, or to stderr when it could not be logged. reportError
 * logs and then presents. guarded and Application::notify turn anything thrown into a reportError
 * call.
 */
#include "ui/common/ErrorReporting.h"

#include "core/data/Database.h"
#include "core/session/ErrorLog.h"
#include "ui/common/AppStyle.h"
#include "ui/dialogs/ErrorDialog.h"

#include <QDateTime>
#include <QWidget>
#include <cstdio>

namespace gz::ui {

namespace {
Database* logDb = nullptr;
const ProgramFolder* logFolder = nullptr;
ErrorPresenter& presenter() {
    static ErrorPresenter p;
    return p;
}
bool reporting = false;

// Where an error arose, in the clerk's words: the caption of the box or button, else of its window
// (a class name means nothing to a clerk).
QString componentCaption(const QObject* component) {
    // Walks up the parents: the first widget with an accessible name wins, otherwise the first
    // window with a title; objects that are not widgets are passed over.
    for (const QObject* o = component; o; o = o->parent())
        if (const auto* w = qobject_cast<const QWidget*>(o)) {
            if (!w->accessibleName().trimmed().isEmpty()) return w->accessibleName().trimmed();
            if (w->isWindow() && !w->windowTitle().trimmed().isEmpty()) return w->windowTitle().trimmed();
        }
    return QStringLiteral("无");
}
} // namespace

void setErrorLogDatabase(Database* db) {
    logDb = db;
}
Database* errorLogDatabase() {
    return logDb;
}
void setErrorLogFolder(const ProgramFolder* folder) {
    logFolder = folder;
}
const ProgramFolder* errorLogFolder() {
    return logFolder;
}

ReportedError logHandledError(std::exception_ptr error, const QObject* component) {
    const ClassifiedError c = classify(error);
    ReportedError r;
    r.kind = c.kind;
    r.category = categoryText(c.kind);
    r.message = c.message;
    r.when = QDateTime::currentDateTime();
    // The caption is the active window's title, not the component's window, cut to 255 characters.
    if (QWidget* w = QApplication::activeWindow()) r.caption = w->windowTitle().left(255);
    if (r.caption.isEmpty()) r.caption = QStringLiteral("无标题");
    r.component = componentCaption(component);
    // With no log database, or a closed one, logged stays false and the error goes to stderr
    // instead.
    if (logDb && logDb->isOpen())
        r.logged = logError(*logDb, r.kind, r.caption, r.component, r.message, r.when);
    if (!r.logged)
        std::fprintf(stderr, "%s: %s\n", r.category.toUtf8().constData(), r.message.toUtf8().constData());
    return r;
}

void showHandledError(QWidget* parent, std::exception_ptr error, const QString& text, Prompter::Icon icon) {
    logHandledError(error, parent);
    prompter().message(parent, text, icon);
}

ReportedError reportError(std::exception_ptr error, const QObject* component) {
    const ReportedError r = logHandledError(error, component);
    // An error inside the dialog itself is logged but not shown again, so it cannot loop.
    if (reporting) return r;
    // The flag is cleared after presenting even when the presenter throws, since the catch
    // swallows everything, so later errors are shown again.
    reporting = true;
    try {
        if (presenter())
            presenter()(r);
        else
            ErrorDialog::instance().present(r);
    } catch (...) {
        std::fprintf(stderr, "error dialog failed\n");
    }
    reporting = false;
    return r;
}

bool guarded(const QObject* component, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (...) {
        reportError(std::current_exception(), component);
        return false;
    }
}

void setErrorPresenter(ErrorPresenter p) {
    presenter() = std::move(p);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // No display name: the window system would append it to every caption.
    setApplicationName(QStringLiteral("pkvgzgl"));
    useProgramStyle();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        // Returning false after a caught error tells Qt the event was not handled.
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportError(std::current_exception(), receiver);
        return false;
    }
}

} // namespace gz::ui
