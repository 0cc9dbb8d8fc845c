#pragma once
// The program folder: where the data file, the templates and the backup folders live.

#include <QString>

namespace gz {

class ProgramFolder {
public:
    explicit ProgramFolder(QString root);
    // The folder used when none is named: ~/.local/share/pkvgzgl (outside any build tree, so the
    // data survives a rebuild), unless the executable's own folder already holds works/shdb.mdb.
    static QString defaultRoot();
    // The read-only files an installed package ships beside the program: share/pkvgzgl next to
    // the executable's bin folder (/usr/share/pkvgzgl for /usr/bin/pkvgzgl), found relative to the
    // executable so that an unpacked copy elsewhere finds its own. It holds report/ (the templates
    // a new program folder starts with) and report0/ (the factory copies). Empty when there is
    // none (a build tree: the program then uses the copies built into it). programDir defaults to
    // the running executable's folder.
    static QString sharedFilesDir(const QString& programDir = QString());

    const QString& root() const { return root_; }
    QString path(const QString& relative) const;
    QString dataFile() const { return path(QStringLiteral("works/shdb.mdb")); }
    QString worksDir() const { return path(QStringLiteral("works")); }
    QString reportDir() const { return path(QStringLiteral("report")); }
    QString factoryReportDir() const { return path(QStringLiteral("report0")); }
    QString backupDir() const { return path(QStringLiteral("bak")); }
    QString weekdayBackupDir(int weekday) const { return path(QStringLiteral("BAK%1").arg(weekday)); }
    QString lastYearDir() const { return path(QStringLiteral("LASTBAK")); }
    QString errorLogFile() const { return path(QStringLiteral("pkvgzgl.txt")); }

    // Creates the folders a program folder needs (works, report, report0, bak); true when all exist.
    bool ensureLayout() const;

private:
    QString root_;
};

} // namespace gz
