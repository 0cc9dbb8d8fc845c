#pragma once
// The frame every master-data list shares: a tool bar of text buttons with the column selector and
// the search box on it, the grid over the list's rows, a status bar, and the picker mode. Opened
// for upkeep it is a function window of the main window; opened as a picker it disables its
// caller, and choosing a row (选中 or a double-click) hands the row to the caller and closes.

#include "core/master/MasterList.h"
#include "core/master/Pickers.h"
#include "ui/common/DatasetModel.h"
#include "ui/master/MasterContext.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QTableView;
class QToolBar;

namespace gz::ui {

class MasterListWindow : public QMainWindow {
    Q_OBJECT
public:
    MasterListWindow(const MasterContext& ctx, MasterList& list, PickerList kind, PickerMode mode,
                     QWidget* parent = nullptr);
    ~MasterListWindow() override;

    PickerMode mode() const { return mode_; }
    bool picking() const { return mode_ != PickerMode::Upkeep; }
    MasterList& list() { return list_; }
    const MasterContext& context() const { return ctx_; }

    QAction* action(const QString& caption) const;
    QComboBox* selector() const { return selector_; }
    QLineEdit* searchBox() const { return search_; }
    QTableView* grid() const { return grid_; }
    DatasetModel* model() const { return model_; }
    int rowCount() const;
    // The grid's current row follows the list's cursor and the other way round.
    int currentRow() const;
    void setCurrentRow(int row);
    QStringList statusTexts() const;

    // 查找 (also Enter in the search box).
    void runSearch();
    // Every change of the search box's text: as 查找, but a date that cannot be read yet leaves the
    // rows as they are.
    void typedSearch();
    // Shows the list's rows again after they were re-opened or changed (keeps the cursor).
    void reloadGrid();
    // 选中 and the double-click.
    void choose();
    // Lists open maximised.
    void showMaximisedOnScreen();

protected:
    // Builds the tool bar from left to right; subclasses add their buttons around the selector.
    QAction* addButton(const QString& caption, const QString& hint, std::function<void()> fn);
    void addSpacers(int count);
    void addSearchControls(const QStringList& captions, const QString& selectorHint, bool editable);
    void setColumns(std::vector<GridColumn> columns, const QString& gridHint);
    void setStatusTexts(const QStringList& texts);
    // The column of the grid that holds the row's mark (flipped by a click or Space); -1 for none.
    void setMarkColumn(int column) { markColumn_ = column; }
    // Each wheel notch over the grid moves the current row by one.
    void setWheelMovesRow(bool on) { wheelMovesRow_ = on; }
    // Upkeep's answer to 选中 (修改); picking hands the current row to the caller.
    virtual void edit() = 0;
    virtual void handOver(int row) = 0;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs fn, reporting what it throws; false when it threw.
    bool run(const std::function<void()>& fn);

    // Opens an editor over this list: the list is disabled while it is open and closes it when the
    // list itself closes.
    void openEditor(QWidget* editor);
    QWidget* editorWindow() const { return editor_; }

    MasterContext ctx_;
    MasterList& list_;
    PickerList kind_;
    PickerMode mode_;

private:
    void flipMark(int row);
    QToolBar* bar_ = nullptr;
    QComboBox* selector_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTableView* grid_ = nullptr;
    DatasetModel* model_ = nullptr;
    QList<QAction*> actions_;
    QStringList status_;
    int markColumn_ = -1;
    bool wheelMovesRow_ = false;
    bool shownOnce_ = false;
    QPointer<QWidget> editor_;
};

// Only one list of a kind is open at a time: the open one, or null.
MasterListWindow* openListOf(PickerList kind);
// Brings the open list of a kind forward; false when none is open.
bool raiseOpenList(PickerList kind);
// Shows a list as a picker over its caller: the caller's window is disabled until the list closes,
// and the list closes when its caller goes away. (For upkeep the main window opens it as one of
// its function windows.)
void openPicker(MasterListWindow* list, QWidget* caller);

} // namespace gz::ui
