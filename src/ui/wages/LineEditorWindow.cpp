/*
 * Binds the current line of a DocumentSession to a form of boxes. load copies that line into
 * boxes_, push writes boxes_ into the widgets, and pull reads the widgets back into boxes_. When
 * the user leaves a watched box, left pulls the boxes, runs the core lookup or arithmetic for that
 * box and pushes the result. save writes boxes_ to the session's lines at row_, add appends a
 * blank line, and previous and next move the dataset's current row and reload. All four emit
 * lineStored after they succeed, so the owner redraws its lines.
 */
#include "ui/wages/LineEditorWindow.h"

#include "core/data/Formats.h"
#include "core/wages/DocumentSession.h"
#include "core/wages/LineArithmetic.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/InputMethods.h"
#include "ui/master/MasterWidgets.h"
#include "ui/wages/WagesCommon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace gz::ui {

namespace {

// Keys the numeric boxes accept: kDigits plus the decimal point.
const QString kNumberKeys = kDigits + QStringLiteral(".");

// Focus-out counts as leaving a box only for Tab, Backtab, mouse, shortcut or OtherFocusReason.
// Popup and window-activation focus loss is ignored, so opening a dropdown or switching windows
// runs no lookup. Programmatic setFocus calls in this file pass OtherFocusReason, so they do run
// the lookup for the box they leave.
bool userMovedFocus(QEvent* e) {
    const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
           r == Qt::OtherFocusReason || r == Qt::ShortcutFocusReason;
}

// A blank combo reads as 0, and text that parseNumber rejects also becomes 0 through value_or. For
// example, "1.5" gives 1.5, while "" or "abc" gives 0.
double comboNumber(const QComboBox* box) {
    return parseNumber(box->currentText().trimmed().isEmpty() ? QStringLiteral("0") : box->currentText())
        .value_or(0);
}

} // namespace

LineEditorWindow::LineEditorWindow(const MasterContext& ctx, DocumentSession& session, QWidget* parent)
    : QWidget(parent), ctx_(ctx), session_(session), time_(session.kind().timeBoxes) {
    setWindowTitle(session.kind().editorCaption);
    // No system menu (closed with 关闭); above the other windows.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    // The boxes must exist before formGrid places them and setUpKeys chains them.
    createBoxes();
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(formGrid());
    keep_ = new QCheckBox(QStringLiteral("添加时保留上一记录内容"), this);
    keep_->setChecked(true);
    outer->addWidget(keep_);
    QPushButton* saveButton = nullptr;
    // buttonRow hands back 保存 so that it can end the Enter chain in setUpKeys.
    outer->addLayout(buttonRow(saveButton));
    if (time_) {
        statusText_ = QStringLiteral("加班工资=加班时间*班单价÷每班时间*加班倍数");
        auto* status = new QStatusBar(this);
        status->setSizeGripEnabled(false);
        status->addWidget(new QLabel(statusText_, status), 1);
        outer->addWidget(status);
    }
    setUpKeys(saveButton);

    resize(time_ ? QSize(488, 349) : QSize(464, 311));
    // Database work goes through run, like every button action. The product lists and default
    // rates are filled before load pushes the current line into the boxes.
    run([this] {
        const ProductDropDowns d = productDropDowns(ctx_.db);
        id_->addItems(d.ids);
        prowork_->addItems(d.names);
        // multiplier_ and lateRate_ exist only on time lines, so they are null otherwise.
        if (multiplier_) multiplier_->setCurrentText(overtimeMultipleBox(ctx_.db));
        if (lateRate_) lateRate_->setCurrentText(QString::number(kDefaultLateRate, 'f', 1));
        load();
    });
    gh_->setFocus(Qt::OtherFocusReason);
}

// The boxes of a line; the time boxes only for the kinds that keep overtime and lateness.
void LineEditorWindow::createBoxes() {
    const DocumentKind& kind = session_.kind();
    branch_ = new QLineEdit(this);
    branch_->setReadOnly(true);
    workDate_ = new DateBox(this);
    workDate_->setToolTip(QStringLiteral("双击选取日期"));
    // addBox appends each box to boxList_ under its label, which is how box() finds it later.
    gh_ = addBox(QStringLiteral("工号"), {});
    xm_ = addBox(QStringLiteral("姓名"), {});
    basegz_ = addBox(QStringLiteral("固定工资"), {});
    // 固定工资 has no key filter but still refuses non-numbers. 每班时间 below is handled the same way.
    refuseNonNumbers(basegz_);
    id_ = new QComboBox(this);
    id_->setEditable(true);
    id_->setInsertPolicy(QComboBox::NoInsert);
    prowork_ = new QComboBox(this);
    prowork_->setEditable(true);
    prowork_->setInsertPolicy(QComboBox::NoInsert);
    // The price and quantity labels come from the kind, so box() must be asked with the kind's own
    // labels.
    dj_ = addBox(kind.priceLabel, kNumberKeys);
    sl_ = addBox(kind.quantityLabel, kNumberKeys);
    jge_ = addBox(QStringLiteral("加工额"), kNumberKeys);
    remark_ = addBox(QStringLiteral("备注"), {});
    useChineseInput(xm_);
    useChineseInput(remark_);
    if (time_) {
        overtime_ = addBox(QStringLiteral("加班时间"), kNumberKeys);
        spelltime_ = addBox(QStringLiteral("每班时间"), {});
        refuseNonNumbers(spelltime_);
        overje_ = addBox(QStringLiteral("加班工资"), kNumberKeys);
        latetime_ = addBox(QStringLiteral("迟到时间"), kNumberKeys);
        lateje_ = addBox(QStringLiteral("迟到扣款"), kNumberKeys);
        multiplier_ = new QComboBox(this);
        multiplier_->setEditable(true);
        // The combo is editable, so any multiplier can be typed. comboNumber reads it when 加班时间 or
        // 每班时间 is left.
        multiplier_->addItems(QStringLiteral("0.1 0.5 1.0 1.2 1.5 2.0 2.5 3.0 3.5 5.0 8.0 10.0").split(u' '));
        lateRate_ = new QComboBox(this);
        lateRate_->setEditable(true);
        lateRate_->addItems(
            QStringLiteral("0.1 0.5 0.2 0.5 0.8 1.0 1.2 1.5 2.0 2.5 3.0 3.5 5.0 8.0 10.0").split(u' '));
    }
    // The first two boxes are prepended last, 加工日期 and then 车间名, so boxList_ starts 车间名, 加工日期, 工号
    // in form order.
    boxList_.prepend({QStringLiteral("加工日期"), workDate_});
    boxList_.prepend({QStringLiteral("车间名"), branch_});
}

// Two labelled boxes to a row; 备注 across the last.
QGridLayout* LineEditorWindow::formGrid() {
    const DocumentKind& kind = session_.kind();
    auto* form = new QGridLayout;
    int r = 0;
    // place puts the label in grid column col*2 and the box in col*2+1 of the current row r. For
    // example, col 1 fills grid columns 2 and 3.
    auto place = [&](QWidget* w, const QString& label, int col) {
        form->addWidget(labelFor(w, label, this), r, col * 2);
        form->addWidget(w, r, col * 2 + 1);
    };
    place(branch_, QStringLiteral("车间名"), 0);
    place(workDate_, QStringLiteral("加工日期"), 1);
    ++r;
    place(gh_, QStringLiteral("工号"), 0);
    place(xm_, QStringLiteral("姓名"), 1);
    ++r;
    place(basegz_, QStringLiteral("固定工资"), 0);
    ++r;
    place(id_, QStringLiteral("货号"), 0);
    place(prowork_, QStringLiteral("品名"), 1);
    ++r;
    place(dj_, kind.priceLabel, 0);
    place(sl_, kind.quantityLabel, 1);
    ++r;
    place(jge_, QStringLiteral("加工额"), 0);
    ++r;
    if (time_) {
        place(overtime_, QStringLiteral("加班时间"), 0);
        place(spelltime_, QStringLiteral("每班时间"), 1);
        ++r;
        place(multiplier_, QStringLiteral("加班班价倍数"), 0);
        place(overje_, QStringLiteral("加班工资"), 1);
        ++r;
        place(latetime_, QStringLiteral("迟到时间"), 0);
        place(lateRate_, QStringLiteral("迟到扣款点率"), 1);
        ++r;
        place(lateje_, QStringLiteral("迟到扣款"), 0);
        ++r;
    }
    form->addWidget(labelFor(remark_, QStringLiteral("备注"), this), r, 0);
    // 备注 spans grid columns 1 to 3, the width of both box columns.
    form->addWidget(remark_, r, 1, 1, 3);
    return form;
}

QHBoxLayout* LineEditorWindow::buttonRow(QPushButton*& saveButton) {
    auto* row = new QHBoxLayout;
    // Each button calls its member through run. It is kept in buttons_ so button() can find it by
    // caption.
    auto button = [&](const QString& caption, void (LineEditorWindow::*fn)()) {
        auto* b = new QPushButton(caption, this);
        b->setAccessibleName(caption);
        b->setAutoDefault(true);
        connect(b, &QPushButton::clicked, this, [this, fn] { run([this, fn] { (this->*fn)(); }); });
        row->addWidget(b);
        buttons_ << b;
        return b;
    };
    button(QStringLiteral("上一条"), &LineEditorWindow::previous);
    button(QStringLiteral("下一条"), &LineEditorWindow::next);
    saveButton = button(QStringLiteral("保存"), &LineEditorWindow::save);
    // 添加 is kept so that save can move the focus to it.
    addButton_ = button(QStringLiteral("添加"), &LineEditorWindow::add);
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setAccessibleName(QStringLiteral("关闭"));
    closeButton->setAutoDefault(true);
    // 关闭 closes the window directly, not through run.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    row->addWidget(closeButton);
    buttons_ << closeButton;
    return row;
}

// Enter down the boxes to 保存, the arrows between them, and the boxes whose leaving is checked.
void LineEditorWindow::setUpKeys(QPushButton* saveButton) {
    auto* keys = new KeyFlow(this);
    // Enter walks the boxes in this order and ends on 保存. On time lines 每班时间 is not in the Enter
    // chain but does join the arrow keys.
    QList<QWidget*> chain = {branch_, workDate_, gh_, xm_, basegz_, id_, prowork_, dj_, sl_, jge_};
    if (time_) chain << overtime_ << overje_ << latetime_ << lateje_;
    chain << remark_ << saveButton;
    keys->setEnterChain(chain);
    QList<QWidget*> arrows;
    // Arrows skip the two product combos, whose up and down keys pick items, and skip 保存.
    for (QWidget* w : chain)
        if (w != id_ && w != prowork_ && w != saveButton) arrows << w;
    if (time_) arrows << spelltime_;
    keys->addArrows(arrows);
    // Only these boxes trigger a check when left. 加工日期, 备注, the multiplier and the late rate
    // trigger nothing.
    QList<QWidget*> watched = {gh_, xm_, id_, prowork_, basegz_, dj_, sl_, jge_};
    if (time_) watched << overtime_ << spelltime_ << overje_ << latetime_ << lateje_;
    for (QWidget* w : watched)
        w->installEventFilter(this);
}

QLineEdit* LineEditorWindow::addBox(const QString& label, const QString& keys) {
    auto* b = new QLineEdit(this);
    // A non-empty key set restricts typing and refuses non-numbers. An empty set leaves the box
    // free, as for 工号, 姓名 and 备注.
    if (!keys.isEmpty()) {
        acceptOnly(b, keys);
        refuseNonNumbers(b);
    }
    boxList_.append({label, b});
    return b;
}

QLineEdit* LineEditorWindow::box(const QString& label) const {
    // Linear search by label where the first match wins. Returns null when absent, for example
    // 加班时间 on a kind without time boxes.
    for (const auto& p : boxList_)
        if (p.first == label) return p.second;
    return nullptr;
}

QPushButton* LineEditorWindow::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

bool LineEditorWindow::run(const std::function<void()>& fn) {
    return guarded(this, fn);
}

void LineEditorWindow::pull() {
    LineEditorBoxes& b = boxes_;
    b.workDate = workDate_->dateText();
    b.gh = gh_->text();
    b.xm = xm_->text();
    b.basegz = basegz_->text();
    b.id = id_->currentText();
    b.prowork = prowork_->currentText();
    b.dj = dj_->text();
    b.sl = sl_->text();
    b.jge = jge_->text();
    b.remark = remark_->text();
    // Without time boxes, the time fields of boxes_ are left untouched.
    if (time_) {
        b.overtime = overtime_->text();
        b.spelltime = spelltime_->text();
        b.overje = overje_->text();
        b.latetime = latetime_->text();
        b.lateje = lateje_->text();
    }
}

// push overwrites whatever is typed in the boxes, so it runs only after boxes_ has been loaded,
// checked or recomputed.
void LineEditorWindow::push() {
    const LineEditorBoxes& b = boxes_;
    workDate_->setDateText(b.workDate);
    gh_->setText(b.gh);
    xm_->setText(b.xm);
    basegz_->setText(b.basegz);
    id_->setCurrentText(b.id);
    prowork_->setCurrentText(b.prowork);
    dj_->setText(b.dj);
    sl_->setText(b.sl);
    jge_->setText(b.jge);
    remark_->setText(b.remark);
    if (time_) {
        overtime_->setText(b.overtime);
        spelltime_->setText(b.spelltime);
        overje_->setText(b.overje);
        latetime_->setText(b.latetime);
        lateje_->setText(b.lateje);
    }
}

void LineEditorWindow::load() {
    Dataset& lines = session_.lines();
    // 车间名 comes from the session's header, not the line, so it is refreshed even when there are no
    // lines.
    branch_->setText(session_.boxes().branchName);
    // With closed or empty lines the boxes keep their text and row_ stays unchanged.
    if (!lines.isOpen() || lines.rowCount() == 0) return;
    // The dataset's current row is clamped into range. For example, with 5 rows a current of -1
    // gives 0 and a current of 7 gives 4.
    row_ = std::clamp(lines.current(), 0, lines.rowCount() - 1);
    boxes_ = loadLineEditor(lines, row_);
    push();
}

void LineEditorWindow::recompute() {
    pull();
    // The amount is taken from the freshly pulled boxes. Afterwards a blank 固定工资, price or
    // quantity is shown as 0, and 加工额 is written with three decimals, so 12.5 becomes 12.500.
    const double amount = editorAmount(session_.kind(), boxes_);
    for (QString* number : {&boxes_.basegz, &boxes_.dj, &boxes_.sl})
        if (number->trimmed().isEmpty()) *number = QStringLiteral("0");
    boxes_.jge = QString::number(amount, 'f', 3);
    push();
}

void LineEditorWindow::left(QWidget* w) {
    const DocumentKind& kind = session_.kind();
    pull();
    // outcome starts as done, so the 迟到时间 branch, which returns nothing, reports no failure.
    Outcome<> outcome = gz::done();
    if (w == gh_)
        outcome = leaveEmployeeNumber(ctx_.db, kind, boxes_);
    else if (w == xm_)
        outcome = leaveEmployeeName(ctx_.db, kind, boxes_);
    else if (w == id_)
        outcome = leaveProductNumber(ctx_.db, kind, boxes_);
    else if (w == prowork_)
        outcome = leaveProductName(ctx_.db, kind, boxes_);
    else if (w == overtime_ || w == spelltime_)
        outcome = leaveOvertime(boxes_, comboNumber(multiplier_));
    else if (w == latetime_) {
        // A blank rate is shown as 0, which matches the 0 that comboNumber would read.
        if (lateRate_->currentText().trimmed().isEmpty()) lateRate_->setCurrentText(QStringLiteral("0"));
        leaveLateTime(boxes_, comboNumber(lateRate_));
    } else {
        // Boxes without their own check (固定工资, price, quantity, 加工额, 加班工资, 迟到扣款) only recompute.
        // recompute pushes by itself, so this branch skips the second push and the report.
        recompute();
        return;
    }
    push();
    // A number or name not found lets the focus move on: 保存 may create the record.
    carriedOut(this, outcome);
}

bool LineEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    // leaving_ blocks re-entry. A FocusOut raised while left is still running, for example by a
    // message box, is not handled a second time.
    if (event->type() == QEvent::FocusOut && !leaving_ && userMovedFocus(event)) {
        leaving_ = true;
        run([this, watched] { left(static_cast<QWidget*>(watched)); });
        leaving_ = false;
    }
    // The focus event is never consumed here, so the box still loses focus as usual.
    return QWidget::eventFilter(watched, event);
}

void LineEditorWindow::save() {
    // When the session has no lines there is nothing to save.
    if (session_.lineCount() == 0) return;
    pull();
    const QString branchName = session_.boxes().branchName;
    // The line at row_ is written from boxes_ together with the header's 车间名.
    const auto outcome = saveLineEditor(ctx_.db, session_.kind(), session_.lines(), row_, boxes_, branchName);
    if (!carriedOut(this, outcome)) {
        const QString& m = outcome.message();
        // On failure the focus goes to the box the message names. A 姓名 message without 员工号 selects
        // 姓名, any 员工号 message selects 工号, and a 货号 message selects the product number text; other
        // messages leave the focus where it is.
        if (m.contains(QStringLiteral("姓名")) && !m.contains(QStringLiteral("员工号")))
            selectBox(xm_);
        else if (m.contains(QStringLiteral("员工号")))
            selectBox(gh_);
        else if (m.contains(QStringLiteral("货号"))) {
            id_->setFocus(Qt::OtherFocusReason);
            id_->lineEdit()->selectAll();
        }
        return;
    }
    push();
    emit lineStored();
    // The focus moves to 添加, so Enter goes straight on to the next line.
    addButton_->setFocus(Qt::OtherFocusReason);
}

void LineEditorWindow::add() {
    pull();
    // The pulled boxes stay in boxes_. With 添加时保留上一记录内容 checked, the boxes keep the previous
    // line's values; unchecked, clearForNewLine empties them and push shows the result.
    session_.addBlankLine();
    // row_ follows the dataset's current row after the blank line is added.
    row_ = session_.lines().current();
    if (!keep_->isChecked()) {
        clearForNewLine(session_.kind(), boxes_);
        push();
    }
    emit lineStored();
    gh_->setFocus(Qt::OtherFocusReason);
}

void LineEditorWindow::previous() {
    Dataset& lines = session_.lines();
    if (lines.rowCount() == 0) return;
    // The move is counted from row_ and stops at the first row; load then replaces any unsaved
    // text in the boxes.
    lines.setCurrent(std::max(0, row_ - 1));
    load();
    emit lineStored();
}

void LineEditorWindow::next() {
    Dataset& lines = session_.lines();
    if (lines.rowCount() == 0) return;
    // This stops at the last row, so with 5 lines a row_ of 4 stays at 4.
    lines.setCurrent(std::min(lines.rowCount() - 1, row_ + 1));
    load();
    emit lineStored();
}

} // namespace gz::ui
