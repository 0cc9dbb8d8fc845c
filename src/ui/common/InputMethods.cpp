/*
 * Provides the program's one input-method backend and the focus filter that uses it. By default it
 * picks fcitx5 or IBus from the session's environment variables, lists that framework's engines,
 * and switches engines by launching the framework's command-line tool. A backend installed with
 * setInputMethodBackend takes precedence over the built-in one. Each focus-in on a box passed to
 * useChineseInput asks the current backend to activate the run's imeName.
 */
#include "ui/common/InputMethods.h"

#include "core/session/RunValues.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QWidget>

namespace gz::ui {

namespace {

// Which framework the session uses, from the variables the desktop sets for it.
enum class Framework { None, Fcitx5, IBus };

// A framework counts only when the hint variables name it and its tool is on the PATH. fcitx is
// checked first, so hints naming both resolve to fcitx5 when fcitx5-remote exists.
Framework sessionFramework() {
    const QString hints = qEnvironmentVariable("XMODIFIERS") + u' ' + qEnvironmentVariable("QT_IM_MODULE") +
                          u' ' + qEnvironmentVariable("GTK_IM_MODULE");
    if (hints.contains(QLatin1String("fcitx"), Qt::CaseInsensitive) &&
        !QStandardPaths::findExecutable(QStringLiteral("fcitx5-remote")).isEmpty())
        return Framework::Fcitx5;
    if (hints.contains(QLatin1String("ibus"), Qt::CaseInsensitive) &&
        !QStandardPaths::findExecutable(QStringLiteral("ibus")).isEmpty())
        return Framework::IBus;
    return Framework::None;
}

// Waits at most two seconds. A timeout or a non-zero exit gives an empty string, which callers
// read as no engines.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(2000) || p.exitCode() != 0) {
        p.kill();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

class DesktopInputMethods final : public InputMethodBackend {
public:
    QStringList installed() override {
        QStringList out;
        switch (framework()) {
        case Framework::Fcitx5: {
            // The engines of the user's fcitx5 profile, in its order.
            QFile f(QDir::homePath() + QStringLiteral("/.config/fcitx5/profile"));
            if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
                QTextStream in(&f);
                while (!in.atEnd()) {
                    const QString line = in.readLine().trimmed();
                    // Only Name= lines count, and mid(5) drops those five characters. Empty or
                    // repeated names are skipped, so each engine keeps its first position.
                    if (line.startsWith(QLatin1String("Name="))) {
                        const QString name = line.mid(5);
                        if (!name.isEmpty() && !out.contains(name)) out << name;
                    }
                }
            }
            break;
        }
        case Framework::IBus:
            // "  pinyin - 智能拼音" under a language heading.
            for (const QString& line :
                 run(QStringLiteral("ibus"), {QStringLiteral("list-engine")}).split(u'\n')) {
                // Engine lines are indented by two spaces and headings are not. The name is the
                // part before the first " - ".
                if (!line.startsWith(QLatin1String("  "))) continue;
                const QString name = line.trimmed().section(QStringLiteral(" - "), 0, 0).trimmed();
                if (!name.isEmpty()) out << name;
            }
            break;
        case Framework::None:
            break;
        }
        return out;
    }

    bool activate(const QString& name) override {
        // A blank name is refused before any framework lookup. startDetached reports only whether
        // the tool started.
        if (name.trimmed().isEmpty()) return false;
        switch (framework()) {
        case Framework::Fcitx5:
            return QProcess::startDetached(QStringLiteral("fcitx5-remote"),
                                           {QStringLiteral("-s"), name.trimmed()});
        case Framework::IBus:
            return QProcess::startDetached(QStringLiteral("ibus"),
                                           {QStringLiteral("engine"), name.trimmed()});
        case Framework::None:
            return false;
        }
        return false;
    }

private:
    // Detection runs once, on the first installed or activate call; later changes to the
    // environment are not seen.
    Framework framework() {
        if (!known_) {
            framework_ = sessionFramework();
            known_ = true;
        }
        return framework_;
    }
    bool known_ = false;
    Framework framework_ = Framework::None;
};

// Not owned. While set, it replaces the built-in backend for every caller of inputMethods.
InputMethodBackend* installedBackend = nullptr;

class FocusSwitch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The returned base result lets the box handle its focus as usual after the switch.
        if (event->type() == QEvent::FocusIn && !runValues().imeName.trimmed().isEmpty())
            inputMethods().activate(runValues().imeName);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

InputMethodBackend& inputMethods() {
    static DesktopInputMethods desktop;
    return installedBackend ? *installedBackend : desktop;
}

void setInputMethodBackend(InputMethodBackend* backend) {
    installedBackend = backend;
}

void useChineseInput(QWidget* box) {
    // The filter is parented to the box, so it is deleted with it.
    box->installEventFilter(new FocusSwitch(box));
}

} // namespace gz::ui
