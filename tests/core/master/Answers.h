#pragma once
// Answers the questions a master-data command asks (its Confirm callback) from a list, and records
// them. With the list empty every question is answered OK.

#include "core/master/MasterList.h"

#include <QList>
#include <QStringList>

namespace gz::test {

struct Answers {
    QStringList asked;
    QList<bool> replies;
    Confirm confirm() {
        return [this](const QString& q) {
            asked << q;
            return replies.isEmpty() ? true : replies.takeFirst();
        };
    }
};

} // namespace gz::test
