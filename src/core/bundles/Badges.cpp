/*
 * Gathers badge data: the employees named, each number padded and then looked up, or, with none
 * named, every employee row with lcbj 0, by id. Each badge then gets its code and, when its file
 * opens, its photo.
 */
#include "core/bundles/Badges.h"

#include "core/bundles/Codes.h"
#include "core/data/Database.h"
#include "core/master/Employees.h"
#include "core/master/Lookup.h"

#include <QFile>

namespace gz::bundles {

Outcome<std::vector<Badge>> badges(Database& db, const ProgramFolder& folder, const QStringList& numbers) {
    std::vector<Badge> out;
    if (numbers.isEmpty()) {
        Query q(db, QStringLiteral("SELECT id, name, szbm FROM employee WHERE lcbj = 0 ORDER BY id"));
        while (q.next())
            out.push_back({q.text(0).trimmed(), q.text(1).trimmed(), q.text(2).trimmed(), {}, {}});
    } else {
        for (const QString& n : numbers) {
            const auto e = findEmployee(db, padEmployeeNumber(n));
            // One unknown number refuses the whole call, so no partial list is returned.
            if (!e) return refuse(QStringLiteral("查无此工号 %1！").arg(padEmployeeNumber(n)));
            out.push_back({e->id.trimmed(), e->name.trimmed(), e->department.trimmed(), {}, {}});
        }
    }
    const QString photos = photoFolder(db, folder);
    for (Badge& b : out) {
        const Outcome<QString> code = badgeCode(b.id);
        if (!code) return code.refusal();
        b.code = code.value();
        QFile photo(photoFile(photos, b.id));
        // A missing or unreadable photo file is not refused; the badge keeps an empty photo.
        if (photo.open(QIODevice::ReadOnly)) b.photo = photo.readAll();
    }
    return out;
}

} // namespace gz::bundles
