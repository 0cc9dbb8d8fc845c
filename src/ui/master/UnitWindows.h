/*
 * Declares the unit editor and the unit list window. The editor keeps a QPointer to the window and
 * a reference to its UnitList, so both work on the same rows.
 */
#pragma once
// 计量单位 (the unit list) and 计量单位录入 (its editor).

#include "core/master/Units.h"
#include "ui/master/MasterListWindow.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QAction;

namespace gz::ui {

class UnitListWindow;

class UnitEditor : public QWidget {
    Q_OBJECT
public:
    UnitEditor(UnitListWindow* list, EditMode mode);
    const EditorState& state() const { return state_; }
    QLineEdit* nameBox() const { return name_; }
    QAction* action(const QString& caption) const;
    void startNew();
    void load();
    void move(int step);
    void save();

private:
    QPointer<UnitListWindow> list_;
    // This is the list window's units_, and it is shared with the list rather than copied.
    UnitList& rows_;
    EditorState state_;
    QString id_; // the hidden 序号 box
    QLineEdit* name_;
    QList<QAction*> actions_;
};

class UnitListWindow : public MasterListWindow {
    Q_OBJECT
public:
    explicit UnitListWindow(const MasterContext& ctx);
    UnitList& units() { return units_; }
    UnitEditor* editor() const { return qobject_cast<UnitEditor*>(editorWindow()); }
    void add();
    void edit() override;
    void remove();

protected:
    // The unit list never picks for a caller, so handing over a row does nothing.
    void handOver(int) override {}

private:
    UnitList units_;
};

} // namespace gz::ui
