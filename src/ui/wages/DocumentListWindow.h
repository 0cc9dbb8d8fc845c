#pragma once
// The document list of a kind (计件工资表, 计分工资表, 计时工资表): the headers with posted rows
// blue and reversed rows red, the search by 日期, 单号, 车间号 or 车间名称, 新开单 and 明细单. A
// document opens in the entry window when unposted and in the posted view when posted; the list
// is disabled while it is open and follows what the document window changes.

#include "core/wages/DocumentList.h"
#include "ui/master/MasterContext.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QComboBox;
class QLineEdit;
class QTableView;

namespace gz::ui {

class DatasetModel;

class DocumentListWindow : public QMainWindow {
    Q_OBJECT
public:
    DocumentListWindow(const MasterContext& ctx, const DocumentKind& kind, QWidget* parent = nullptr);
    ~DocumentListWindow() override;

    const DocumentKind& kind() const { return list_.kind(); }
    DocumentList& list() { return list_; }
    QComboBox* selector() const { return selector_; }
    QLineEdit* searchBox() const { return search_; }
    QTableView* grid() const { return grid_; }
    QAction* action(const QString& caption) const;
    // The document window open over the list, if any.
    QWidget* documentWindow() const { return document_; }
    int currentRow() const;
    void setCurrentRow(int row);
    // The colour a row's text is drawn in (invalid for the default colour).
    QColor rowColour(int row) const;

    // 查找单据 (also Enter in the search box).
    void findDocuments();
    // 新开单.
    void newDocument();
    // 明细单 (also a double-click on a row).
    void openCurrent();
    // Opens a document by number in the window its state calls for (the posted view's 转抄).
    void openDocument(const QString& docNo);
    // A document window changed headers: the rows are read again, the document stays current.
    void documentChanged(const QString& docNo);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addButton(const QString& caption, const QString& hint, std::function<void()> fn);
    void reloadGrid();
    void applyRights();

    MasterContext ctx_;
    DocumentList list_;
    QComboBox* selector_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTableView* grid_ = nullptr;
    DatasetModel* model_ = nullptr;
    QList<QAction*> actions_;
    QPointer<QWidget> document_;
    bool rightsApplied_ = false;
    QString pendingCopy_; // 转抄 of the posted view: opened once the view is gone
};

} // namespace gz::ui
