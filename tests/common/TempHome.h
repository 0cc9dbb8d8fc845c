#pragma once
// A throw-away program folder with a fresh database, for tests. When GZ_TEST_PG names a server
// (the _pg runs of ctest), the folder's works/database.ini points at a schema of its own on that
// server, dropped again at the end; otherwise it holds a fresh embedded data file.

#include "core/data/DataFile.h"
#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/ProgramFolder.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>

namespace gz::test {

// The server the test run started, or empty for the embedded engine.
inline QString testServer() {
    return qEnvironmentVariable("GZ_TEST_PG");
}
inline bool onServer() {
    return !testServer().isEmpty();
}

// A schema of its own on the test server, with the connection string that works in it.
class ServerSchema {
public:
    ServerSchema() {
        name_ = QStringLiteral("gzt_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        Database::connectServer(testServer())->execScript(QStringLiteral("CREATE SCHEMA %1").arg(name_));
    }
    ~ServerSchema() {
        try {
            Database::connectServer(testServer())
                ->execScript(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(name_));
        } catch (...) {
        }
    }
    ServerSchema(const ServerSchema&) = delete;
    ServerSchema& operator=(const ServerSchema&) = delete;
    QString conninfo() const {
        return testServer() + QStringLiteral(" options='-c search_path=%1'").arg(name_);
    }
    // Points a program folder at this schema.
    void writeIni(const ProgramFolder& folder) const {
        QFile f(folder.path(QStringLiteral("works/database.ini")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QStringLiteral("[database]\nengine=postgresql\nconninfo=%1\n").arg(conninfo()).toUtf8());
    }

private:
    QString name_;
};

class TempHome {
public:
    explicit TempHome(const QDate& today = QDate(2025, 3, 15)) : folder_(dir_.path()) {
        folder_.ensureLayout();
        try {
            if (onServer()) {
                schema_ = std::make_unique<ServerSchema>();
                schema_->writeIni(folder_);
                db_ = openDataFile(folder_, today).db;
            } else {
                db_ = createDataFile(folder_.dataFile(), today);
            }
        } catch (const Error& e) {
            // Say why, instead of an unhandled exception without its text.
            qFatal("TempHome: %s", qPrintable(e.message()));
        }
    }
    ~TempHome() { db_.reset(); }
    const ProgramFolder& folder() const { return folder_; }
    QString path() const { return dir_.path(); }
    Database& db() { return *db_; }
    void closeDb() { db_.reset(); }
    void reopenDb() { db_ = openExisting(folder_); }
    // A second connection to the same data, as a second program would open it.
    std::unique_ptr<Database> openAnother() const { return openExisting(folder_); }

private:
    QTemporaryDir dir_;
    ProgramFolder folder_;
    std::unique_ptr<ServerSchema> schema_;
    std::unique_ptr<Database> db_;
};

} // namespace gz::test
