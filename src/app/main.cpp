// pkvgzgl: the wage system's desktop program.
//
//   pkvgzgl [--home DIR] [--today yyyy-MM-dd]
//   pkvgzgl [--home DIR] --design FILE
//   pkvgzgl --preview FILE.rmp
//   pkvgzgl FILE.rmp | FILE.rmf
//
// --home names the program folder (default: gz::ProgramFolder::defaultRoot()); --today sets the
// date the program works with (for tests and demonstrations). --exit-at-login prints
// "login-shown" when the login window appears and ends there (start-up measurements).
// --design opens the report designer on a template file instead of the program (a bare file
// name that is not in the current folder means the one in report/).
// --preview shows a prepared report (as `gzgl print --out FILE.rmp` writes it) and ends when it
// is closed, without the data file or a login. A file named on its own (as the desktop's file
// manager opens one) is shown when it is a prepared report (.rmp) and designed when it is a
// template (.rmf).

#include "core/data/DataFile.h"
#include "core/data/Database.h"
#include "core/data/Memory.h"
#include "core/data/ProgramFolder.h"
#include "core/session/InstanceLock.h"
#include "print/Templates.h"
#include "ui/app/LoginWindow.h"
#include "ui/app/MainWindow.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"
#include "ui/common/QtTranslations.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/common/Windows.h"
#include "ui/designer/DesignerWindow.h"
#include "ui/reports/Printing.h"

#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QScreen>
#include <cstdio>
#include <future>

int main(int argc, char** argv) {
    gz::keepFreedMemory();
    gz::ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pkvgzgl"));
    QGuiApplication::setDesktopFileName(QStringLiteral("pkvgzgl"));

    QCommandLineParser args;
    QCommandLineOption home(QStringLiteral("home"), QStringLiteral("program folder"), QStringLiteral("DIR"));
    QCommandLineOption today(QStringLiteral("today"), QStringLiteral("working date"),
                             QStringLiteral("yyyy-MM-dd"));
    QCommandLineOption exitAtLogin(QStringLiteral("exit-at-login"),
                                   QStringLiteral("end when the login shows"));
    today.setFlags(QCommandLineOption::HiddenFromHelp);
    exitAtLogin.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption design(QStringLiteral("design"), QStringLiteral("design a report template"),
                              QStringLiteral("FILE"));
    QCommandLineOption preview(QStringLiteral("preview"), QStringLiteral("show a prepared report"),
                               QStringLiteral("FILE"));
    args.addOptions({home, today, exitAtLogin, design, preview});
    args.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("a prepared report (.rmp) to show or a template (.rmf) to design"),
        QStringLiteral("[FILE]"));
    args.addHelpOption();
    args.process(app);
    bool showing = args.isSet(preview), designing = args.isSet(design);
    QString previewPath = args.value(preview), designPath = args.value(design);
    if (const QStringList files = args.positionalArguments(); !files.isEmpty()) {
        const QString suffix = QFileInfo(files.first()).suffix().toLower();
        if (files.size() > 1 || showing || designing ||
            (suffix != QLatin1String("rmp") && suffix != QLatin1String("rmf"))) {
            std::fprintf(stderr, "%s\n", qPrintable(args.helpText()));
            return 2;
        }
        const bool report = suffix == QLatin1String("rmp");
        (report ? showing : designing) = true;
        (report ? previewPath : designPath) = files.first();
    }

    gz::ui::installQtTranslations();
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPointSize(10);
    QApplication::setFont(font);

    gz::ui::installScriptedPrompterFromEnvironment();
    if (showing) return gz::ui::previewFile(previewPath);

    QDate day = QDate::currentDate();
    if (args.isSet(today)) {
        day = QDate::fromString(args.value(today), Qt::ISODate);
        if (!day.isValid()) {
            std::fprintf(stderr, "--today: yyyy-MM-dd\n");
            return 2;
        }
    }
    const gz::ProgramFolder folder(args.isSet(home) ? args.value(home) : gz::ProgramFolder::defaultRoot());
    QDir().mkpath(folder.root());

    // One running instance per program folder.
    gz::InstanceLock lock(folder.path(QStringLiteral("pkvgzgl.lock")));
    if (!lock.tryLock()) {
        gz::ui::prompter().message(nullptr, QStringLiteral("该程序正在运行!"), gz::ui::Prompter::Icon::Error,
                                   QStringLiteral("朔禾软件"));
        return 1;
    }

    if (designing) {
        QString file = designPath;
        if (QFileInfo(file).isRelative() && !file.contains(u'/') && !QFileInfo::exists(file))
            file = gz::print::templatePath(folder, file);
        return gz::ui::guarded(nullptr,
                               [&] {
                                   gz::OpenResult data = gz::openDataFile(folder, day);
                                   gz::print::installFactoryTemplates(folder);
                                   gz::ui::runDesignCommand(*data.db, QFileInfo(file).absoluteFilePath());
                               })
                   ? 0
                   : 1;
    }

    if (args.isSet(exitAtLogin)) {
        gz::ui::setModalHook([](QDialog* d) {
            if (qobject_cast<gz::ui::LoginWindow*>(d)) {
                d->show();
                QApplication::processEvents();
                std::printf("login-shown\n");
                std::fflush(stdout);
                std::exit(0);
            }
            return d->exec();
        });
    }

    // Opening the encrypted data file runs beside the building of the main window.
    // The shipped report templates are put in place where missing (a new program folder).
    auto opening = std::async(std::launch::async, [folder, day] {
        gz::OpenResult r = gz::openDataFile(folder, day);
        gz::print::installFactoryTemplates(folder);
        return r;
    });
    gz::ui::MainWindow w(folder, day);
    w.setDataFileOpening(std::move(opening));
    QObject::connect(&w, &gz::ui::MainWindow::applicationEnded, &app,
                     [](int code) { QCoreApplication::exit(code); });
    // Without a window manager (plain X servers) maximising does nothing: fill the screen ourselves.
    if (QScreen* screen = QGuiApplication::primaryScreen()) w.setGeometry(screen->availableGeometry());
    w.showMaximized();
    return app.exec();
}
