#pragma once
// The view of a posted document (…明细表(已过帐)): header and lines read-only, 冲数 (reversal, after
// a question), 打印, 转抄 into a new unposted document that opens in the entry window, and 退回.

#include "core/data/Dataset.h"
#include "core/wages/DocumentSession.h"
#include "ui/master/MasterContext.h"

#include <QMainWindow>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;

namespace gz::ui {

class LineGrid;

class PostedViewWindow : public QMainWindow {
    Q_OBJECT
public:
    PostedViewWindow(const MasterContext& ctx, const DocumentKind& kind, const QString& docNo,
                     QWidget* parent = nullptr);
    ~PostedViewWindow() override;

    const DocumentKind& kind() const { return *kind_; }
    const QString& number() const { return docNo_; }
    QAction* action(const QString& caption) const;
    QLineEdit* box(const QString& label) const;
    LineGrid* grid() const { return grid_; }
    const Dataset& lines() const { return lines_; }

    void reverse();
    void print();
    void designPrint();
    void restorePrint();
    void copyDocument();
    void returnToList();

signals:
    void documentChanged(const QString& docNo);
    // 转抄 made this unposted document: the list opens it.
    void copied(const QString& newDocNo);

private:
    QAction* buildToolBar();
    QGridLayout* buildHead(QWidget* central);
    LineGrid* buildGrid(QWidget* central);
    QHBoxLayout* buildFoot(QWidget* central);
    void showHeader();
    bool run(const std::function<void()>& fn);

    MasterContext ctx_;
    const DocumentKind* kind_;
    QString docNo_;
    Dataset lines_;
    LineGrid* grid_ = nullptr;
    QList<QAction*> actions_;
    QList<QPair<QString, QLineEdit*>> boxes_; // in the order of the header's fields
    QLineEdit *date_ = nullptr, *remark_ = nullptr, *qtyTotal_ = nullptr, *amountTotal_ = nullptr;
};

} // namespace gz::ui
