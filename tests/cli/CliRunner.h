#pragma once
// Runs gzgl in a test and captures its output and exit code.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace gz::test {

struct CliResult {
    int code = -1;
    QString out;
    QString err;
};

// The program under test: the one built beside the tests, or GZ_GZGL when set (to run the same
// tests against another build of the tool).
inline QString gzglProgram() {
    const QString other = qEnvironmentVariable("GZ_GZGL");
    return other.isEmpty() ? QStringLiteral(GZGL_BIN) : other;
}

inline CliResult runGzgl(const QString& home, const QStringList& args, const QString& user = {},
                         const QString& password = {}) {
    QStringList all{QStringLiteral("--home"), home};
    if (!user.isEmpty()) all << QStringLiteral("--user") << user << QStringLiteral("--password") << password;
    all << args;
    QProcess p;
    p.start(gzglProgram(), all);
    p.waitForFinished(120000);
    CliResult r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline CliResult runAdmin(const QString& home, const QStringList& args) {
    return runGzgl(home, args, QStringLiteral("813"), QStringLiteral("813"));
}

} // namespace gz::test
