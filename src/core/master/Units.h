#pragma once
// Units of measure: a list in table order and an editor without checks.

#include "core/Outcome.h"
#include "core/master/MasterList.h"

namespace gz {

class UnitList : public MasterList {
public:
    explicit UnitList(Database& db);
};

// 保存: in add mode a new unit with the next internal number (the editor stays in add mode, so a
// second 保存 adds another one); in edit mode the unit with the remembered internal number (none:
// nothing written, refused silently). `id` is the hidden box. Returns the internal number written.
Outcome<QString> saveUnit(Database& db, const EditorState& state, const QString& id, const QString& name);
// 删除: at once, without a question.
void deleteUnit(Database& db, const QString& intno);

} // namespace gz
