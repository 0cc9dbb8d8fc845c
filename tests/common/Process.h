#pragma once
// Running a helper program (pdftotext, pdfinfo, xlsx2csv …) from a test.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace gz::test {

// The program's standard output; on failure a text in angle brackets with its error output, which
// no check of the output will mistake for the expected text.
inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace gz::test
