#pragma once
// The line editor (修改计件工资明细表, 修改计分工资明细表, 修改计时工资明细表): one line of the open
// document in boxes, looked up as they are left, the amount recomputed with its deductions (and on
// time lines overtime pay and the lateness deduction), 保存, 添加, 上一条, 下一条 and 关闭. It works
// on the current line of the entry window's session; the entry window is disabled while it is open.

#include "core/wages/LineEditor.h"
#include "ui/master/MasterContext.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace gz {
class DocumentSession;
}

namespace gz::ui {

class DateBox;

class LineEditorWindow : public QWidget {
    Q_OBJECT
public:
    LineEditorWindow(const MasterContext& ctx, DocumentSession& session, QWidget* parent = nullptr);

    // The boxes by their labels (加工日期, 工号, 姓名, 固定工资, 货号, 品名, the price and quantity
    // labels of the kind, 加工额, 备注, and on time lines 加班时间, 每班时间, 加班工资, 迟到时间,
    // 迟到扣款); null for a box the kind does not show.
    QLineEdit* box(const QString& label) const;
    QComboBox* productNumberBox() const { return id_; }
    QComboBox* productNameBox() const { return prowork_; }
    QComboBox* overtimeMultiplierBox() const { return multiplier_; }
    QComboBox* lateRateBox() const { return lateRate_; }
    QCheckBox* keepBox() const { return keep_; }
    QPushButton* button(const QString& caption) const;
    QString statusText() const { return statusText_; }
    // The line the editor shows (row of the session's lines).
    int row() const { return row_; }

    void save();
    void add();
    void previous();
    void next();
    // Loads the current line into the boxes.
    void load();

signals:
    // A line was written (保存, 添加): the entry window shows its lines again.
    void lineStored();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createBoxes();
    QGridLayout* formGrid();
    QHBoxLayout* buttonRow(QPushButton*& saveButton);
    void setUpKeys(QPushButton* saveButton);
    void pull();
    void push();
    void recompute();
    void left(QWidget* box);
    QLineEdit* addBox(const QString& label, const QString& keys);
    bool run(const std::function<void()>& fn);

    MasterContext ctx_;
    DocumentSession& session_;
    LineEditorBoxes boxes_;
    int row_ = 0;
    bool time_ = false;
    bool leaving_ = false;
    QList<QPair<QString, QLineEdit*>> boxList_;
    QLineEdit* branch_ = nullptr;
    DateBox* workDate_ = nullptr;
    QLineEdit *gh_ = nullptr, *xm_ = nullptr, *basegz_ = nullptr, *dj_ = nullptr, *sl_ = nullptr,
              *jge_ = nullptr, *remark_ = nullptr;
    QLineEdit *overtime_ = nullptr, *spelltime_ = nullptr, *overje_ = nullptr, *latetime_ = nullptr,
              *lateje_ = nullptr;
    QComboBox* id_ = nullptr;
    QComboBox* prowork_ = nullptr;
    QComboBox* multiplier_ = nullptr;
    QComboBox* lateRate_ = nullptr;
    QCheckBox* keep_ = nullptr;
    QList<QPushButton*> buttons_;
    QPushButton* addButton_ = nullptr;
    QString statusText_;
};

} // namespace gz::ui
