// gzgl print TEMPLATE --out FILE [filters]: prepares a report from report/TEMPLATE with the
// channels its window binds, and writes it as PDF, XLSX, HTML, pictures or a prepared report
// (.rmp) that `pkvgzgl --preview FILE` shows.

#include "cli/PrintBindings.h"
#include "core/data/Errors.h"
#include "core/wages/DocumentKind.h"
#include "report/Output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <map>
#include <unistd.h>

namespace gz::cli {

namespace {

std::map<QString, PrintBinding>& bindings() {
    static std::map<QString, PrintBinding> m;
    return m;
}

QString printUsage() {
    QStringList t;
    for (const auto& [name, b] : bindings())
        t << name + (b.filters.isEmpty() ? QString() : QLatin1Char(' ') + b.filters);
    return t.join(QStringLiteral("; "));
}

int cmdPrint(Context& ctx) {
    const QString name = ctx.positional(0, QStringLiteral("TEMPLATE"));
    const QString file = name.endsWith(QLatin1String(".rmf")) ? name : name + QStringLiteral(".rmf");
    const PrintBinding* binding = findPrintBinding(file);
    if (!binding)
        throw UsageError{
            QStringLiteral("%1 cannot be printed from the command line (known: %2)").arg(file, printUsage())};
    // The preview is the desktop program's: gzgl writes the prepared report for it.
    if (ctx.flag(QStringLiteral("--preview")))
        throw UsageError{QStringLiteral("write the report with --out FILE.rmp and open it with "
                                        "pkvgzgl --preview FILE.rmp")};
    const std::optional<QString> out = ctx.option(QStringLiteral("--out"));
    if (!out) throw UsageError{QStringLiteral("--out FILE is needed")};
    const QString suffix = QFileInfo(*out).suffix().toLower();
    static const QStringList known{QStringLiteral("pdf"),  QStringLiteral("xlsx"), QStringLiteral("html"),
                                   QStringLiteral("htm"),  QStringLiteral("png"),  QStringLiteral("jpg"),
                                   QStringLiteral("jpeg"), QStringLiteral("bmp"),  QStringLiteral("rmp")};
    if (!known.contains(suffix))
        throw UsageError{QStringLiteral("--out must end in .pdf, .xlsx, .html, .png, .jpg, .bmp or .rmp")};

    const print::PrintJob job = binding->bind(ctx);
    const report::PreparedReport prepared = print::prepare(job);
    for (const QString& f : print::writeReport(prepared, *out))
        ctx.out << QDir::toNativeSeparators(f) << "\n";
    return Done;
}

print::PrintJob printEmployees(Context& ctx) {
    print::EmployeeFilter f;
    f.department = ctx.option(QStringLiteral("--dept")).value_or(QString());
    f.find = ctx.option(QStringLiteral("--find")).value_or(QString());
    f.currentOnly = ctx.flag(QStringLiteral("--current"));
    return print::employeeList(ctx.db(), ctx.folder, f);
}

// The posted view's print: the stored lines of one piece-rate document and its header, as they
// are (no recalculation).
print::PrintJob printDocument(Context& ctx) {
    const QString no = ctx.option(QStringLiteral("--doc")).value_or(QString()).trimmed();
    if (no.isEmpty()) throw UsageError{QStringLiteral("--doc DOCNO is needed")};
    const DocumentKind& kind = documentKind(KindId::Piece);
    Outcome<print::PrintJob> job = print::document(ctx.db(), ctx.folder, kind, no);
    if (!job) throw UsageError{QStringLiteral("no piece-rate document %1").arg(no)};
    return std::move(job).value();
}

const bool registered = [] {
    registerCommand(
        {QStringLiteral("print"),
         QStringLiteral("print TEMPLATE --out FILE.pdf|.xlsx|.html|.png|.jpg|.bmp|.rmp [filters]"),
         QStringLiteral("prepare a report from report/TEMPLATE with its window's channels and write it; "
                        "TEMPLATE is employee, jjgzdetail, gzb, gzbs, gzbf, gzbt, jjtotal, jftotal, "
                        "jstotal, bundle or badge (an unknown one lists each with its filters)"),
         cmdPrint});
    registerPrintBinding({QStringLiteral("employee.rmf"),
                          QStringLiteral("[--dept NAME] [--find TEXT] [--current]"), printEmployees});
    registerPrintBinding({QStringLiteral("jjgzdetail.rmf"), QStringLiteral("--doc DOCNO"), printDocument});
    return true;
}();

} // namespace

bool registerPrintBinding(PrintBinding b) {
    const QString key = b.templateName;
    bindings()[key] = std::move(b);
    return true;
}

const PrintBinding* findPrintBinding(const QString& templateName) {
    auto it = bindings().find(templateName);
    return it == bindings().end() ? nullptr : &it->second;
}

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    // Find the command after the global options (each of which takes a value).
    QString command;
    for (int i = 1; i < argc && command.isEmpty(); ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--help")) break;
        if (a.startsWith(QLatin1String("--"))) {
            ++i;
            continue;
        }
        command = a;
    }
    if (command == QLatin1String("print")) {
        // Qt warns on stderr without a runtime folder; keep stderr for our own messages.
        if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
            const QString dir = QDir::temp().filePath(QStringLiteral("runtime-gzgl-%1").arg(getuid()));
            if (QDir().mkpath(dir) &&
                QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner))
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
        }
        // Painting without a display: the offscreen platform has the fonts.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace gz::cli
