#pragma once
// The report designer: a modal window on one template file. The field list shows the fields of
// the channels as the caller bound them; the preview prepares the template being designed over
// the same channels; saving writes the file it was opened from (through a temporary file), and
// nothing else. Closing with unsaved changes asks whether to save them.
//
// Windows call designTemplate(parent, path) after binding their channels.

#include "report/Channels.h"
#include "report/Design.h"

#include <QDialog>
#include <QHash>
#include <QKeySequence>

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QToolBar;

namespace gz {
class Database;
class ProgramFolder;
} // namespace gz

namespace gz::ui {

class DesignCanvas;
class FieldList;
class PropertyPanel;
struct FieldInfo;

class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    // Loads the template; raises the file or conversion error of a file that cannot be read.
    DesignerWindow(const QString& templatePath, const report::Channels& channels, QWidget* parent = nullptr);
    ~DesignerWindow() override;

    report::DesignDocument& document() { return doc_; }
    DesignCanvas& canvas() { return *canvas_; }
    FieldList& fieldList() { return *fields_; }
    PropertyPanel& properties() { return *panel_; }
    QAction* action(const QString& name) const; // by its object name ("save", "undo", …)
    // True when the template was saved at least once in this window.
    bool savedOnce() const { return savedOnce_; }

    // Saves; on failure shows why (the old file stays as it was) and returns false.
    bool save();
    // Prepares the template as it stands and shows the preview (modal).
    void preview();
    void pageSetup();
    // Adds a field to the current band (the keyboard's way of dragging it there).
    void addField(const FieldInfo& f);

    void reject() override; // the window's close asks about unsaved changes first

private:
    void makeParts(const report::Channels& channels);
    QSplitter* buildPanes();
    void buildActions();
    QAction* addNamedAction(const QString& name, const QString& text, const QKeySequence& key = {});
    void buildFileAndEditActions();
    void buildToolActions();
    void buildBandActions();
    void buildArrangeActions();
    void buildMenus(QMenuBar* menuBar);
    void fillToolBar(QToolBar* tools);
    void connectParts();
    void updateTitle();
    void updateActions();
    void setZoomPercent(int percent);
    bool confirmClose();
    void showContextMenu(QPoint global);

    report::DesignDocument doc_;
    const report::Channels& channels_;
    DesignCanvas* canvas_ = nullptr;
    FieldList* fields_ = nullptr;
    PropertyPanel* panel_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QStatusBar* status_ = nullptr;
    QLabel* statusText_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QHash<QString, QAction*> actions_;
    bool savedOnce_ = false;
};

// Opens the designer on a template file, modally, with the channels as the caller bound them.
// A missing file opens a new blank template that saving creates at that path (never another
// file). An unreadable template is reported and the designer does not open. Returns true when
// the template was saved.
bool designTemplate(QWidget* parent, const QString& templatePath,
                    const report::Channels& channels = report::channels());

// `pkvgzgl --design FILE`: the designer outside any window, with channels 3 to 5 bound from the
// program folder's data file and channels 1 and 2 left empty.
int runDesignCommand(Database& db, const QString& templatePath);

} // namespace gz::ui
