#pragma once
// The command-line tool's frame: argument handling, login, output, exit codes, and a registry
// that each group of commands fills from its own file.

#include "core/Outcome.h"
#include "core/data/Database.h"
#include "core/data/ProgramFolder.h"

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>
#include <optional>

namespace gz {
class Dataset;
struct DocumentKind;
} // namespace gz

namespace gz::cli {

// Exit codes.
enum Exit { Done = 0, Refused = 1, BadUsage = 2, Unexpected = 3 };

// A refusal by a rule of the system ends a command: `throw Refusal(text)` (gz::Refusal, the
// refusal of core's outcomes); its text goes to stderr as the window would show it. A refusal of
// core becomes the command's refusal, a silent one too: a command line that stops must say why,
// so the caller passes the text for that case.
inline void refuseUnless(const gz::Outcome<>& o, const QString& silentText = QString()) {
    if (!o) throw Refusal(o.isSilent() && !silentText.isEmpty() ? silentText : o.message());
}
template <class T> T valueOrRefuse(gz::Outcome<T> o, const QString& silentText = QString()) {
    if (!o) throw Refusal(o.isSilent() && !silentText.isEmpty() ? silentText : o.message());
    return std::move(o).value();
}

// Bad usage: the message (and the command's usage) goes to stderr.
struct UsageError {
    QString text;
};

class Context {
public:
    Context(QString home, QString user, QString password, QStringList args);

    ProgramFolder folder;
    QString user; // the operator number given with --user (empty: nobody logged in)
    QString password;
    QStringList args; // the command's own arguments (after the command name)
    QTextStream out;
    QTextStream err;

    // Opens the data file (creating it when missing) and runs the start-up upgrade; checks the
    // login when --user was given.
    Database& db();
    bool hasDb() const { return db_ != nullptr; }
    // Closes the connection (before the data file is replaced); db() opens it again.
    void closeDb() { db_.reset(); }
    // Refuses unless the operator logged in is the administrator.
    void requireAdministrator();

    // Argument helpers. Options are "--name value"; flags "--name".
    QString positional(int index, const QString& what) const; // raises UsageError when missing
    std::optional<QString> option(const QString& name) const;
    QStringList options(const QString& name) const; // every value of a repeatable option
    bool flag(const QString& name) const;
    QStringList positionals() const;
    QDate dateArg(const QString& text) const; // yyyy-MM-dd or UsageError

    void printCsv(const Dataset& ds);
    void printCsvRow(const QStringList& fields);

private:
    std::unique_ptr<Database> db_;
    bool loginChecked_ = false;
};

// The document kind named by the positional argument `index` ("jj", "jf" or "js").
const DocumentKind& documentKindArg(const Context& ctx, int index);

struct Command {
    QString name;  // first word, e.g. "number"
    QString usage; // one line
    QString help;  // what it does
    std::function<int(Context&)> run;
};

// Registers a command; called from static initialisers of each command file.
bool registerCommand(Command c);
const std::vector<Command>& commands();

} // namespace gz::cli
