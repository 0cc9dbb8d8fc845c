#pragma once
// Employee badges: the card a worker shows the scanner before his coupons, with his number as a
// code (core/bundles/Codes.h), his name, department and photograph.

#include "core/Outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace gz {

class Database;
class ProgramFolder;

namespace bundles {

struct Badge {
    QString id, name, department, code;
    QByteArray photo; // the JPEG of the photo folder, empty when there is none
};

// The badges of the employees numbered (typed numbers are padded as everywhere, "7" → "0007"), or
// of every employee who has not left when none is named, by number. Refused naming an employee
// number that does not exist or cannot be written as a code.
Outcome<std::vector<Badge>> badges(Database& db, const ProgramFolder& folder, const QStringList& numbers);

} // namespace bundles
} // namespace gz
