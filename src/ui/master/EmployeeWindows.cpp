#include "ui/master/EmployeeWindows.h"

#include "core/data/Formats.h"
#include "core/master/Lookup.h"
#include "core/session/RunValues.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/InputMethods.h"
#include "ui/common/Prompter.h"
#include "ui/master/MasterWidgets.h"
#include "ui/master/Pickers.h"
#include "ui/reports/Printing.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace gz::ui {

// ---- 员工资料录入修改 --------------------------------------------------------------------------------

QLineEdit* EmployeeEditor::lineBox(const QString& caption, const char* column) {
    auto* e = new QLineEdit(this);
    fitColumn(e, "employee", column);
    fields_.insert(caption, e);
    return e;
}

QComboBox* EmployeeEditor::comboBox(const QString& caption, const QStringList& items, const char* column) {
    auto* c = new QComboBox(this);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    fitColumn(c->lineEdit(), "employee", column);
    fields_.insert(caption, c);
    return c;
}

EmployeeEditor::EmployeeEditor(EmployeeListWindow* list, EditMode mode)
    : list_(list), rows_(list->employees()), ctx_(list->context()) {
    setWindowTitle(QStringLiteral("员工资料录入修改"));
    auto* title = new QLabel(QStringLiteral("员工档案表"), this);
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.6);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);

    QLineEdit* id = lineBox(QStringLiteral("工号"), "id");
    QLineEdit* name = lineBox(QStringLiteral("姓名"), "name");
    QComboBox* xb = comboBox(QStringLiteral("性别"), sexChoices(), "xb");
    QLineEdit* mz = lineBox(QStringLiteral("民族"), "mz");
    auto* csny = new DateBox(this);
    fields_.insert(QStringLiteral("出生年月"), csny);
    QLineEdit* zkck = lineBox(QStringLiteral("健  康"), "zkck");
    QLineEdit* high = lineBox(QStringLiteral("身高"), "high");
    QLineEdit* zg = lineBox(QStringLiteral("籍贯"), "zg");
    QComboBox* hyzk = comboBox(QStringLiteral("婚姻状况"), maritalChoices(), "hyzk");
    QComboBox* whcd = comboBox(QStringLiteral("文化程度"), educationChoices(), "whcd");
    QLineEdit* school = lineBox(QStringLiteral("毕业院校"), "school");
    QLineEdit* tczy = lineBox(QStringLiteral("特长及专业"), "tczy");
    QLineEdit* addr = lineBox(QStringLiteral("通讯地址"), "addr");
    QLineEdit* scode = lineBox(QStringLiteral("身份证号码"), "scode");
    QLineEdit* addrf = lineBox(QStringLiteral("家庭住址"), "addrf");
    QLineEdit* tel = lineBox(QStringLiteral("联系电话"), "tel");
    QLineEdit* email = lineBox(QStringLiteral("E-mail"), "email");
    QLineEdit* movetel = lineBox(QStringLiteral("手机"), "movetel");
    QLineEdit* dj = lineBox(QStringLiteral("每班单价"), "dj");
    QLineEdit* basegz = lineBox(QStringLiteral("固定工资"), "basegz");
    QLineEdit* szbm = lineBox(QStringLiteral("所在部门"), "szbm");
    QLineEdit* zw = lineBox(QStringLiteral("职务"), "zw");
    auto* rcrq = new DateBox(this);
    fields_.insert(QStringLiteral("进厂日期"), rcrq);
    auto* remark = new QPlainTextEdit(this);
    auto* ygdd = new QPlainTextEdit(this);
    fields_.insert(QStringLiteral("本人简历"), remark);
    fields_.insert(QStringLiteral("调动记录"), ygdd);
    for (QPlainTextEdit* m : {remark, ygdd})
        m->setTabChangesFocus(true);
    szbm->setMaxLength(40); // a longer department name is refused with its own message on save

    pickDepartment_ = new QToolButton(this);
    pickDepartment_->setText(QStringLiteral("…"));
    pickDepartment_->setAccessibleName(QStringLiteral("所在部门"));
    pickDepartment_->setToolTip(QStringLiteral("所在部门"));
    pickDepartment_->setFocusPolicy(Qt::NoFocus);
    connect(pickDepartment_, &QToolButton::clicked, this,
            [this] { guarded(this, [this] { chooseDepartment(); }); });

    // The rows of the form, each a run of labelled boxes.
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(6);
    int col = 0, row = 0;
    auto put = [&](const QString& caption, QWidget* box, int span = 1) {
        form->addWidget(labelFor(box, caption, this), row, col, Qt::AlignRight);
        form->addWidget(box, row, col + 1, 1, span);
        col += 1 + span;
    };
    auto newRow = [&] {
        ++row;
        col = 0;
    };
    put(QStringLiteral("工号"), id);
    put(QStringLiteral("姓名"), name);
    put(QStringLiteral("性别"), xb);
    put(QStringLiteral("民族"), mz);
    put(QStringLiteral("出生年月"), csny);
    newRow();
    put(QStringLiteral("健  康"), zkck);
    {
        auto* withUnit = new QWidget(this);
        auto* h = new QHBoxLayout(withUnit);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(high);
        h->addWidget(new QLabel(QStringLiteral("cm"), withUnit));
        form->addWidget(labelFor(high, QStringLiteral("身高"), this), row, col, Qt::AlignRight);
        form->addWidget(withUnit, row, col + 1);
        col += 2;
    }
    put(QStringLiteral("籍贯"), zg);
    put(QStringLiteral("婚姻状况"), hyzk);
    newRow();
    put(QStringLiteral("文化程度"), whcd);
    put(QStringLiteral("毕业院校"), school, 3);
    put(QStringLiteral("特长及专业"), tczy, 3);
    newRow();
    put(QStringLiteral("通讯地址"), addr, 5);
    put(QStringLiteral("身份证号码"), scode, 3);
    newRow();
    put(QStringLiteral("家庭住址"), addrf, 5);
    put(QStringLiteral("联系电话"), tel, 3);
    newRow();
    put(QStringLiteral("E-mail"), email, 3);
    put(QStringLiteral("手机"), movetel);
    put(QStringLiteral("每班单价"), dj);
    put(QStringLiteral("固定工资"), basegz);
    newRow();
    {
        auto* withButton = new QWidget(this);
        auto* h = new QHBoxLayout(withButton);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(szbm);
        h->addWidget(pickDepartment_);
        form->addWidget(labelFor(szbm, QStringLiteral("所在部门"), this), row, col, Qt::AlignRight);
        form->addWidget(withButton, row, col + 1, 1, 3);
        col += 4;
    }
    put(QStringLiteral("职务"), zw);
    put(QStringLiteral("进厂日期"), rcrq);

    auto* memos = new QHBoxLayout;
    for (QPlainTextEdit* m : {remark, ygdd}) {
        auto* v = new QVBoxLayout;
        const QString caption = m == remark ? QStringLiteral("本人简历") : QStringLiteral("调动记录");
        v->addWidget(labelFor(m, caption, this));
        v->addWidget(m);
        memos->addLayout(v);
    }

    picture_ = new PictureBox(this);
    picture_->setAccessibleName(QStringLiteral("相片"));
    picture_->setFixedSize(150, 190);
    auto* photoButton = new QPushButton(QStringLiteral("相片"), this);
    photoButton->setAutoDefault(true);
    connect(photoButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { choosePhoto(); }); });
    buttons_ << photoButton;
    auto* photo = new QVBoxLayout;
    photo->addWidget(picture_);
    photo->addWidget(photoButton);
    photo->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(photo);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const char* captions[] = {"保存", "添加", "上移", "下移", "返回"};
    for (const char* c : captions) {
        auto* b = new QPushButton(QString::fromUtf8(c), this);
        b->setAutoDefault(true);
        buttons->addWidget(b);
        buttons_ << b;
    }
    connect(button(QStringLiteral("保存")), &QPushButton::clicked, this,
            [this] { guarded(this, [this] { save(); }); });
    connect(button(QStringLiteral("添加")), &QPushButton::clicked, this,
            [this] { guarded(this, [this] { startNew(); }); });
    connect(button(QStringLiteral("上移")), &QPushButton::clicked, this,
            [this] { guarded(this, [this] { move(-1); }); });
    connect(button(QStringLiteral("下移")), &QPushButton::clicked, this,
            [this] { guarded(this, [this] { move(1); }); });
    connect(button(QStringLiteral("返回")), &QPushButton::clicked, this, &QWidget::close);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(top);
    lay->addLayout(memos, 1);
    lay->addLayout(buttons);

    // Keys.
    acceptOnly(high, kDigits);
    for (QLineEdit* e : {dj, basegz})
        acceptOnly(e, kDigits + QStringLiteral(".-"));
    for (QLineEdit* e : {high, dj, basegz})
        refuseNonNumbers(e);
    for (QLineEdit* e : {tel, movetel})
        acceptOnly(e, kDigits + QStringLiteral("-"));
    for (QLineEdit* e : {name, zg, addr})
        useChineseInput(e);
    for (QWidget* w : {static_cast<QWidget*>(id), static_cast<QWidget*>(high), static_cast<QWidget*>(dj),
                       static_cast<QWidget*>(basegz), static_cast<QWidget*>(szbm)})
        w->installEventFilter(this);
    QPushButton* saveButton = button(QStringLiteral("保存"));
    const QList<QWidget*> chain{id,    name,    xb,     mz,   csny, zkck,  high,      zg,
                                hyzk,  whcd,    school, tczy, addr, scode, addrf,     tel,
                                email, movetel, basegz, szbm, zw,   rcrq,  saveButton};
    // Tab passes 每班单价 between 手机 and 固定工资; Enter from it goes on to 固定工资.
    const QList<QWidget*> tabs{id,   name,   xb,   mz,   csny,  zkck,   high, zg,        hyzk,
                               whcd, school, tczy, addr, scode, addrf,  tel,  email,     movetel,
                               dj,   basegz, szbm, zw,   rcrq,  remark, ygdd, saveButton};
    for (int i = 0; i + 1 < tabs.size(); ++i)
        setTabOrder(tabs[i], tabs[i + 1]);
    auto* flow = new KeyFlow(this);
    flow->setEnterChain(chain);
    flow->passEnter(dj, basegz);
    flow->addArrows({id,    name,  mz,  csny,  zkck,    high, zg,     school, tczy, addr,
                     scode, addrf, tel, email, movetel, dj,   basegz, szbm,   zw,   rcrq});
    resize(900, 560);

    if (mode == EditMode::Add)
        guarded(this, [this] { startNew(true); });
    else
        guarded(this, [this] { load(); });
}

QWidget* EmployeeEditor::field(const QString& caption) const {
    return fields_.value(caption);
}

DateBox* EmployeeEditor::dateBox(const QString& caption) const {
    return qobject_cast<DateBox*>(field(caption));
}

QPushButton* EmployeeEditor::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

EmployeeBoxes EmployeeEditor::boxes() const {
    auto t = [this](const char* c) {
        QWidget* w = field(QString::fromUtf8(c));
        if (auto* d = qobject_cast<DateBox*>(w)) return d->dateText();
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* cb = qobject_cast<QComboBox*>(w)) return cb->currentText();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
        return QString();
    };
    EmployeeBoxes b;
    b.id = t("工号");
    b.name = t("姓名");
    b.sex = t("性别");
    b.ethnicity = t("民族");
    b.birthDate = t("出生年月");
    b.health = t("健  康");
    b.height = t("身高");
    b.nativePlace = t("籍贯");
    b.maritalStatus = t("婚姻状况");
    b.education = t("文化程度");
    b.school = t("毕业院校");
    b.specialities = t("特长及专业");
    b.address = t("通讯地址");
    b.idCardNumber = t("身份证号码");
    b.homeAddress = t("家庭住址");
    b.phone = t("联系电话");
    b.email = t("E-mail");
    b.mobile = t("手机");
    b.shiftPrice = t("每班单价");
    b.fixedWage = t("固定工资");
    b.department = t("所在部门");
    b.position = t("职务");
    b.entryDate = t("进厂日期");
    b.remark = t("本人简历");
    b.transfers = t("调动记录");
    return b;
}

void EmployeeEditor::setBoxes(const EmployeeBoxes& b) {
    auto set = [this](const char* c, const QString& v) {
        QWidget* w = field(QString::fromUtf8(c));
        if (auto* d = qobject_cast<DateBox*>(w))
            d->setDateText(v);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(v);
        else if (auto* cb = qobject_cast<QComboBox*>(w))
            cb->setEditText(v);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->setPlainText(v);
    };
    set("工号", b.id);
    set("姓名", b.name);
    set("性别", b.sex);
    set("民族", b.ethnicity);
    set("出生年月", b.birthDate);
    set("健  康", b.health);
    set("身高", b.height);
    set("籍贯", b.nativePlace);
    set("婚姻状况", b.maritalStatus);
    set("文化程度", b.education);
    set("毕业院校", b.school);
    set("特长及专业", b.specialities);
    set("通讯地址", b.address);
    set("身份证号码", b.idCardNumber);
    set("家庭住址", b.homeAddress);
    set("联系电话", b.phone);
    set("E-mail", b.email);
    set("手机", b.mobile);
    set("每班单价", b.shiftPrice);
    set("固定工资", b.fixedWage);
    set("所在部门", b.department);
    set("职务", b.position);
    set("进厂日期", b.entryDate);
    set("本人简历", b.remark);
    set("调动记录", b.transfers);
}

void EmployeeEditor::startNew(bool opening) {
    state_ = EditorState{EditMode::Add, QString()};
    setBoxes(newEmployeeBoxes(ctx_.db, ctx_.today));
    chosenPhoto_.clear();
    picture_->clear();
    field(opening ? QStringLiteral("工号") : QStringLiteral("姓名"))->setFocus();
}

void EmployeeEditor::showPhoto() {
    const EmployeeBoxes b = boxes();
    picture_->loadFile(photoFile(photoFolder(ctx_.db, ctx_.folder), b.id));
}

void EmployeeEditor::load() {
    Dataset& ds = rows_.rows();
    if (!ds.isOpen() || ds.eof()) return;
    state_ = EditorState{EditMode::Edit, rows_.currentIntno()};
    setBoxes(employeeBoxes(ds, ds.current()));
    chosenPhoto_.clear();
    showPhoto();
    field(QStringLiteral("工号"))->setFocus();
}

void EmployeeEditor::move(int step) {
    if (moveInList(rows_, list_, step)) load();
}

void EmployeeEditor::choosePhoto() {
    const QString file =
        prompter().openFile(this, QStringLiteral("相片"), QString(),
                            QStringLiteral("图片文件 (*.jpg *.jpeg *.JPG *.bmp *.png);;所有文件 (*)"));
    if (file.isEmpty()) return;
    if (!isJpegName(file)) {
        // Refused files are not copied on 保存 either: the photo folder holds JPEG files only.
        prompter().message(this, msg::notJpeg(file));
        return;
    }
    chosenPhoto_ = file;
    picture_->loadFile(file);
}

void EmployeeEditor::chooseDepartment() {
    QPointer<QLineEdit> box = edit(QStringLiteral("所在部门"));
    pickDepartment(this, ctx_, PickerMode::EmployeeDepartment, [box](const DepartmentChoice& c) {
        if (box) box->setText(c.boxText);
    });
}

void EmployeeEditor::save() {
    const EmployeeBoxes b = boxes();
    const Outcome<QString> r = saveEmployee(ctx_.db, state_, b, askOkCancel(this), ctx_.today);
    if (r && !chosenPhoto_.isEmpty()) {
        // The row is saved either way; a photo that cannot be copied is said before.
        const Outcome<> copied = storePhoto(chosenPhoto_, photoFile(photoFolder(ctx_.db, ctx_.folder), b.id));
        if (!copied) prompter().message(this, copied.message());
    }
    if (finishSave(this, r, state_, rows_, list_)) {
        chosenPhoto_.clear();
        button(QStringLiteral("添加"))->setFocus();
        return;
    }
    QLineEdit* focus = nullptr;
    if (r.message() == msg::employeeNameMissing()) focus = edit(QStringLiteral("姓名"));
    if (r.message() == msg::departmentMissing() || r.message() == msg::departmentNameTooLong())
        focus = edit(QStringLiteral("所在部门"));
    if (r.message() == msg::employeeNumberTaken()) focus = edit(QStringLiteral("工号"));
    if (focus) {
        focus->selectAll();
        focus->setFocus();
    }
}

bool EmployeeEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        auto* e = qobject_cast<QLineEdit*>(watched);
        if (e == edit(QStringLiteral("工号"))) e->setText(padEmployeeNumber(e->text()));
        if ((e == edit(QStringLiteral("身高")) || e == edit(QStringLiteral("每班单价")) ||
             e == edit(QStringLiteral("固定工资"))) &&
            e->text().isEmpty())
            e->setText(QStringLiteral("0"));
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == edit(QStringLiteral("所在部门"))) {
        guarded(this, [this] { chooseDepartment(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- 员工档案资料 -----------------------------------------------------------------------------------

EmployeeListWindow::EmployeeListWindow(const MasterContext& ctx, PickerMode mode, OnChosen onChosen)
    : MasterListWindow(ctx, employees_, PickerList::Employees, mode), employees_(ctx.db),
      onChosen_(std::move(onChosen)) {
    setWindowTitle(QStringLiteral("员工档案资料"));
    addButton(QStringLiteral("  添加  "), QStringLiteral("添加"), [this] { add(); });
    addButton(QStringLiteral("修改"), {}, [this] { edit(); });
    addButton(QStringLiteral("删除"), {}, [this] { remove(); });
    addButton(QStringLiteral("选中"), {}, [this] { choose(); });
    addSpacers(4);
    addSearchControls(employees_.searchCaptions(), QStringLiteral("选定列名"), false);
    selector()->setMaxVisibleItems(12);
    addButton(QStringLiteral("查找"), QStringLiteral("按选定列进行模糊查找"), [this] { runSearch(); });
    addButton(QStringLiteral("打印"), {}, [this] { print(); });
    addButton(QStringLiteral("退出"), {}, [this] { close(); });
    auto c = [](const char* field, const char* title, int width) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), width, {}};
    };
    GridColumn mark = c("szbj", "选", 30);
    mark.check = true;
    setColumns({mark,
                c("id", "编号", 60),
                c("name", "姓名", 80),
                c("xb", "性别", 40),
                c("csny", "出生年月", 90),
                c("whcd", "文化程序", 70),
                c("zg", "籍贯", 80),
                c("scode", "身份证号", 160),
                c("szbm", "所在部门", 90),
                c("rcrq", "入厂时间", 90),
                c("lcrq", "离厂时间", 90),
                c("addr", "通信地址", 160),
                c("tel", "电话", 100),
                c("movetel", "手机", 110),
                c("email", "email", 140),
                c("mz", "民族", 50),
                c("zkck", "健康状况", 70),
                c("high", "身高", 50),
                c("hyzk", "婚姻状况", 70),
                c("school", "毕业院校", 140),
                c("tczy", "特长专业", 100),
                c("addrf", "家庭住址", 160),
                c("zw", "职务", 70),
                c("ddrq", "调动时间", 90)},
               QStringLiteral("双击选择员工名到明细单"));
    setMarkColumn(0);
    // Marked rows in blue, those of employees who have left in red (red wins).
    model()->setColour([this](int row, int, bool background) -> std::optional<QColor> {
        if (background) return std::nullopt;
        const Dataset& ds = employees_.rows();
        static const QString lcbj = QStringLiteral("lcbj"), szbj = QStringLiteral("szbj");
        if (ds.real(row, ds.columnIndex(lcbj)) != 0) return QColor(Qt::red);
        if (ds.real(row, ds.columnIndex(szbj)) != 0) return QColor(Qt::blue);
        return std::nullopt;
    });
    setStatusTexts({QStringLiteral("若要选取员工资料到某单据，单击“选中”或双击某行即可。")});
    // Choosing another column empties the search box (which searches again when it had text).
    connect(selector(), &QComboBox::currentTextChanged, this, [this] { searchBox()->clear(); });
    searchBox()->installEventFilter(this);
    run([this] {
        employees_.openRemembered();
        reloadGrid();
    });
}

void EmployeeListWindow::add() {
    openEditor(new EmployeeEditor(this, EditMode::Add));
}

void EmployeeListWindow::edit() {
    if (rowCount() == 0) return;
    openEditor(new EmployeeEditor(this, EditMode::Edit));
}

void EmployeeListWindow::remove() {
    const Outcome<> r = deleteEmployee(ctx_.db, employees_.currentIntno(), askOkCancel(this));
    if (!r) {
        if (!r.isSilent()) prompter().message(this, r.message());
        return;
    }
    employees_.refresh();
    reloadGrid();
}

void EmployeeListWindow::print() {
    previewJob(this, print::employeeList(ctx_.db, ctx_.folder, employees_.sharedRows()));
}

void EmployeeListWindow::pickSearchDate() {
    const SearchColumn* c = employees_.searchColumn(selector()->currentText());
    if (!c || !c->date) return;
    QDate start = QDate::currentDate();
    if (auto d = appDateFormat().read(searchBox()->text())) start = *d;
    if (const std::optional<QDate> d = prompter().pickDate(this, start))
        searchBox()->setText(appDateFormat().format(*d));
}

bool EmployeeListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchBox() && event->type() == QEvent::MouseButtonDblClick) {
        run([this] { pickSearchDate(); });
        return true;
    }
    return MasterListWindow::eventFilter(watched, event);
}

void EmployeeListWindow::handOver(int row) {
    if (onChosen_) onChosen_(employeeChoice(employees_.rows(), row));
}

} // namespace gz::ui
