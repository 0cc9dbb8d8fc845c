/*
 * Builds the employee record editor and the employee list window. The editor binds each box to a
 * field of EmployeeBoxes through form_, so boxes() and setBoxes() move a whole record at once. It
 * keeps the bank account on a second tab, which is saved together with the record. Like the
 * department editor, it shares the list's rows, so moving up or down moves the list's cursor, and
 * every command runs through guarded. The list colours rows by the departed and marked flags, and
 * a double-click on its search box picks a date when the chosen column is a date.
 */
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
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gz::ui {

// ---- 员工资料录入修改 --------------------------------------------------------------------------------

QLineEdit* EmployeeEditor::lineBox(const char* column) {
    // Each box is sized by fitColumn against the employee table's column given by name.
    auto* e = new QLineEdit(this);
    fitColumn(e, "employee", column);
    return e;
}

QComboBox* EmployeeEditor::comboBox(const QStringList& items, const char* column) {
    auto* c = new QComboBox(this);
    // Editable, so a value outside the list can be typed; NoInsert keeps typed text out of the
    // item list.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    // The fit is applied to the combo's own line edit, where the typing happens.
    fitColumn(c->lineEdit(), "employee", column);
    return c;
}

EmployeeEditor::EmployeeEditor(EmployeeListWindow* list, EditMode mode)
    : list_(list), rows_(list->employees()), ctx_(list->context()) {
    setWindowTitle(QStringLiteral("员工资料录入修改"));
    // The order matters: layOut needs the captions bound in createBoxes, and it creates the
    // buttons, bank boxes, photo box and picker button that setUpKeys and connectCommands then
    // use.
    createBoxes();
    layOut();
    setUpKeys();
    connectCommands();
    resize(900, 560);

    if (mode == EditMode::Add)
        guarded(this, [this] { startNew(true); });
    else
        guarded(this, [this] { load(); });
}

// The boxes and the record field each one shows, in the order of the form.
void EmployeeEditor::createBoxes() {
    number_ = lineBox("id");
    name_ = lineBox("name");
    sex_ = comboBox(sexChoices(), "xb");
    nation_ = lineBox("mz");
    birthDate_ = new DateBox(this);
    health_ = lineBox("zkck");
    height_ = lineBox("high");
    hometown_ = lineBox("zg");
    marital_ = comboBox(maritalChoices(), "hyzk");
    education_ = comboBox(educationChoices(), "whcd");
    school_ = lineBox("school");
    specialty_ = lineBox("tczy");
    address_ = lineBox("addr");
    idCard_ = lineBox("scode");
    homeAddress_ = lineBox("addrf");
    phone_ = lineBox("tel");
    email_ = lineBox("email");
    mobile_ = lineBox("movetel");
    shiftPrice_ = lineBox("dj");
    fixedWage_ = lineBox("basegz");
    department_ = lineBox("szbm");
    post_ = lineBox("zw");
    entryDate_ = new DateBox(this);
    resume_ = new QPlainTextEdit(this);
    transfers_ = new QPlainTextEdit(this);
    for (QPlainTextEdit* m : {resume_, transfers_})
        m->setTabChangesFocus(true);
    department_->setMaxLength(40); // a longer department name is refused with its own message on save

    // Each bind ties a caption, a box and an EmployeeBoxes member; the caption later labels the
    // box in formGrid and layOut and finds it again in field().
    form_.bind(QStringLiteral("工号"), number_, &EmployeeBoxes::id);
    form_.bind(QStringLiteral("姓名"), name_, &EmployeeBoxes::name);
    form_.bind(QStringLiteral("性别"), sex_, &EmployeeBoxes::sex);
    form_.bind(QStringLiteral("民族"), nation_, &EmployeeBoxes::ethnicity);
    form_.bind(QStringLiteral("出生年月"), birthDate_, &EmployeeBoxes::birthDate);
    form_.bind(QStringLiteral("健  康"), health_, &EmployeeBoxes::health);
    form_.bind(QStringLiteral("身高"), height_, &EmployeeBoxes::height);
    form_.bind(QStringLiteral("籍贯"), hometown_, &EmployeeBoxes::nativePlace);
    form_.bind(QStringLiteral("婚姻状况"), marital_, &EmployeeBoxes::maritalStatus);
    form_.bind(QStringLiteral("文化程度"), education_, &EmployeeBoxes::education);
    form_.bind(QStringLiteral("毕业院校"), school_, &EmployeeBoxes::school);
    form_.bind(QStringLiteral("特长及专业"), specialty_, &EmployeeBoxes::specialities);
    form_.bind(QStringLiteral("通讯地址"), address_, &EmployeeBoxes::address);
    form_.bind(QStringLiteral("身份证号码"), idCard_, &EmployeeBoxes::idCardNumber);
    form_.bind(QStringLiteral("家庭住址"), homeAddress_, &EmployeeBoxes::homeAddress);
    form_.bind(QStringLiteral("联系电话"), phone_, &EmployeeBoxes::phone);
    form_.bind(QStringLiteral("E-mail"), email_, &EmployeeBoxes::email);
    form_.bind(QStringLiteral("手机"), mobile_, &EmployeeBoxes::mobile);
    form_.bind(QStringLiteral("每班单价"), shiftPrice_, &EmployeeBoxes::shiftPrice);
    form_.bind(QStringLiteral("固定工资"), fixedWage_, &EmployeeBoxes::fixedWage);
    form_.bind(QStringLiteral("所在部门"), department_, &EmployeeBoxes::department);
    form_.bind(QStringLiteral("职务"), post_, &EmployeeBoxes::position);
    form_.bind(QStringLiteral("进厂日期"), entryDate_, &EmployeeBoxes::entryDate);
    form_.bind(QStringLiteral("本人简历"), resume_, &EmployeeBoxes::remark);
    form_.bind(QStringLiteral("调动记录"), transfers_, &EmployeeBoxes::transfers);
}

// The title, the rows of labelled boxes beside the photo, the two memos and the command buttons.
void EmployeeEditor::layOut() {
    auto* title = new QLabel(QStringLiteral("员工档案表"), this);
    QFont tf = title->font();
    // 1.6 times the default size, e.g. 9 pt becomes 14.4 pt.
    tf.setPointSizeF(tf.pointSizeF() * 1.6);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);

    auto* memos = new QHBoxLayout;
    for (QPlainTextEdit* m : {resume_, transfers_}) {
        auto* v = new QVBoxLayout;
        // The memo's label text comes from its bound caption, 本人简历 or 调动记录.
        v->addWidget(labelFor(m, form_.caption(m), this));
        v->addWidget(m);
        memos->addLayout(v);
    }

    auto* top = new QHBoxLayout;
    // Stretch 1 gives the form the spare width; the photo column keeps its fixed size.
    top->addLayout(formGrid(), 1);
    top->addLayout(photoColumn());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Pointers to the members, so the loop creates each button in place and stores it both in its
    // member and in buttons_, where button() finds it by caption.
    const std::pair<QPushButton**, const char*> commands[] = {
        {&save_, "保存"}, {&add_, "添加"}, {&up_, "上移"}, {&down_, "下移"}, {&back_, "返回"}};
    for (const auto& [b, caption] : commands) {
        *b = new QPushButton(QString::fromUtf8(caption), this);
        (*b)->setAutoDefault(true);
        buttons->addWidget(*b);
        buttons_ << *b;
    }

    // The record on the first page, the bank account on a page of its own; the commands below
    // both save both.
    auto* record = new QWidget(this);
    auto* recordLay = new QVBoxLayout(record);
    recordLay->addLayout(top);
    recordLay->addLayout(memos, 1);
    pages_ = new QTabWidget(this);
    pages_->setAccessibleName(QStringLiteral("员工资料"));
    // Tab index 0 is the record and 1 the bank page; save() relies on these indices to show a
    // refused bank box.
    pages_->addTab(record, QStringLiteral("员工档案"));
    pages_->addTab(bankPage(), QStringLiteral("银行账户"));

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addWidget(pages_, 1);
    lay->addLayout(buttons);
}

QWidget* EmployeeEditor::bankPage() {
    auto* page = new QWidget(this);
    bank_ = new QLineEdit(page);
    bank_->setMaxLength(40);
    account_ = new QLineEdit(page);
    account_->setMaxLength(kAccountMaxDigits + 8); // room for the blanks a number is grouped by
    holder_ = new QLineEdit(page);
    holder_->setMaxLength(20);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // Each box is at least 380 pixels wide and is labelled by labelFor with its caption.
    for (const auto& [box, caption] :
         {std::pair{bank_, "开户银行"}, std::pair{account_, "银行账号"}, std::pair{holder_, "户名"}}) {
        box->setMinimumWidth(380);
        form->addRow(labelFor(box, QString::fromUtf8(caption), page), box);
    }
    auto* hint = new QLabel(
        QStringLiteral("银行账号为12到30位数字;保存后只显示末四位,重新输入即可更改,清空即删除账户。"
                       "户名不填时为员工姓名。导出银行代发文件时使用。"),
        page);
    hint->setWordWrap(true);
    auto* lay = new QVBoxLayout(page);
    lay->addLayout(form);
    lay->addWidget(hint);
    lay->addStretch();
    return page;
}

// Matches the caption against each bank box's accessible name; nullptr when none matches.
QLineEdit* EmployeeEditor::bankBox(const QString& caption) const {
    for (QLineEdit* e : {bank_, account_, holder_})
        if (e->accessibleName() == caption) return e;
    return nullptr;
}

BankAccountBoxes EmployeeEditor::bankBoxes() const {
    return {bank_->text(), account_->text(), holder_->text()};
}

void EmployeeEditor::setBankBoxes(const BankAccountBoxes& b) {
    bank_->setText(b.bank);
    account_->setText(b.account);
    holder_->setText(b.holder);
}

// The rows of the form, each a run of labelled boxes; 身高 carries its unit and 所在部门 its
// picker button.
QGridLayout* EmployeeEditor::formGrid() {
    // The picker button takes no focus, so Tab, Enter and clicks leave focus in the boxes; it is
    // reached by mouse, or by double-clicking 所在部门.
    pickDepartment_ = new QToolButton(this);
    pickDepartment_->setText(QStringLiteral("…"));
    pickDepartment_->setAccessibleName(QStringLiteral("所在部门"));
    pickDepartment_->setToolTip(QStringLiteral("所在部门"));
    pickDepartment_->setFocusPolicy(Qt::NoFocus);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(6);
    int col = 0, row = 0;
    // put places the label right-aligned at (row, col) and the box or its wrapper at col + 1,
    // spanning span columns, then moves col on by 1 + span.
    auto put = [&](QWidget* box, int span = 1, QWidget* beside = nullptr, int spacing = -1) {
        QWidget* cell = box;
        // A box with a companion is wrapped in a margin-free widget; the label still names the box
        // itself, not the wrapper.
        if (beside) {
            cell = new QWidget(this);
            auto* h = new QHBoxLayout(cell);
            h->setContentsMargins(0, 0, 0, 0);
            if (spacing >= 0) h->setSpacing(spacing);
            h->addWidget(box);
            h->addWidget(beside);
        }
        form->addWidget(labelFor(box, form_.caption(box), this), row, col, Qt::AlignRight);
        form->addWidget(cell, row, col + 1, 1, span);
        col += 1 + span;
    };
    auto newRow = [&] {
        ++row;
        col = 0;
    };
    for (QWidget* b : std::initializer_list<QWidget*>{number_, name_, sex_, nation_, birthDate_})
        put(b);
    newRow();
    put(health_);
    put(height_, 1, new QLabel(QStringLiteral("cm"), this));
    put(hometown_);
    put(marital_);
    newRow();
    put(education_);
    // Trace of this row: 文化程度 label 0, box 1; 毕业院校 label 2, box 3–5; 特长及专业 label 6, box 7–9, ten
    // columns like the first row.
    put(school_, 3);
    put(specialty_, 3);
    newRow();
    // The address boxes span 5, so 身份证号码 and 联系电话 line up at label 6, box 7–9, under 特长及专业.
    put(address_, 5);
    put(idCard_, 3);
    newRow();
    put(homeAddress_, 5);
    put(phone_, 3);
    newRow();
    put(email_, 3);
    put(mobile_);
    put(shiftPrice_);
    put(fixedWage_);
    newRow();
    // 所在部门 spans 3 columns, with its picker button 2 pixels to its right.
    put(department_, 3, pickDepartment_, 2);
    put(post_);
    put(entryDate_);
    return form;
}

QVBoxLayout* EmployeeEditor::photoColumn() {
    picture_ = new PictureBox(this);
    picture_->setAccessibleName(QStringLiteral("相片"));
    picture_->setFixedSize(150, 190);
    photoButton_ = new QPushButton(QStringLiteral("相片"), this);
    photoButton_->setAutoDefault(true);
    // Kept in buttons_ so that button("相片") finds it alongside the commands.
    buttons_ << photoButton_;
    auto* photo = new QVBoxLayout;
    photo->addWidget(picture_);
    photo->addWidget(photoButton_);
    photo->addStretch();
    return photo;
}

// What each box accepts, Chinese input where names are typed, and the Tab, Enter and arrow flow.
void EmployeeEditor::setUpKeys() {
    acceptOnly(height_, kDigits);
    for (QLineEdit* e : {shiftPrice_, fixedWage_})
        acceptOnly(e, kDigits + QStringLiteral(".-"));
    for (QLineEdit* e : {height_, shiftPrice_, fixedWage_})
        refuseNonNumbers(e);
    for (QLineEdit* e : {phone_, mobile_})
        acceptOnly(e, kDigits + QStringLiteral("-"));
    for (QLineEdit* e : {name_, hometown_, address_})
        useChineseInput(e);
    // These boxes are watched by eventFilter: 工号 is padded and the numeric boxes are filled with 0
    // on leaving, and 所在部门 opens the picker on a double-click.
    for (QLineEdit* e : {number_, height_, shiftPrice_, fixedWage_, department_})
        e->installEventFilter(this);
    // The Enter chain also skips the two memos, and it ends at 保存.
    const QList<QWidget*> chain{number_,    name_,       sex_,         nation_,    birthDate_, health_,
                                height_,    hometown_,   marital_,     education_, school_,    specialty_,
                                address_,   idCard_,     homeAddress_, phone_,     email_,     mobile_,
                                fixedWage_, department_, post_,        entryDate_, save_};
    // Tab passes 每班单价 between 手机 and 固定工资; Enter from it goes on to 固定工资.
    const QList<QWidget*> tabs{number_,     name_,      sex_,         nation_,    birthDate_, health_,
                               height_,     hometown_,  marital_,     education_, school_,    specialty_,
                               address_,    idCard_,    homeAddress_, phone_,     email_,     mobile_,
                               shiftPrice_, fixedWage_, department_,  post_,      entryDate_, resume_,
                               transfers_,  save_};
    for (int i = 0; i + 1 < tabs.size(); ++i)
        setTabOrder(tabs[i], tabs[i + 1]);
    auto* flow = new KeyFlow(this);
    flow->setEnterChain(chain);
    flow->passEnter(shiftPrice_, fixedWage_);
    // The three combo boxes and the memos are not in the arrow set.
    flow->addArrows({number_, name_,       nation_,    birthDate_,  health_,      height_,   hometown_,
                     school_, specialty_,  address_,   idCard_,     homeAddress_, phone_,    email_,
                     mobile_, shiftPrice_, fixedWage_, department_, post_,        entryDate_});

    // The bank page: digits (and the blanks they are grouped by) in the number; Enter runs down the
    // page to 保存. A number shown masked is replaced whole when typed over.
    acceptOnly(account_, kDigits + QStringLiteral(" "));
    useChineseInput(bank_);
    useChineseInput(holder_);
    setTabOrder(bank_, account_);
    setTabOrder(account_, holder_);
    auto* bankFlow = new KeyFlow(this);
    bankFlow->setEnterChain({bank_, account_, holder_, save_});
    bankFlow->addArrows({bank_, account_, holder_});
    // Watched for focus-in, where a masked number is selected whole.
    account_->installEventFilter(this);
}

void EmployeeEditor::connectCommands() {
    // Wraps a no-argument member function in guarded; add, up and down take arguments and so get
    // lambdas of their own.
    auto command = [this](QAbstractButton* b, void (EmployeeEditor::*fn)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, fn] { guarded(this, [this, fn] { (this->*fn)(); }); });
    };
    command(pickDepartment_, &EmployeeEditor::chooseDepartment);
    command(photoButton_, &EmployeeEditor::choosePhoto);
    command(save_, &EmployeeEditor::save);
    connect(add_, &QPushButton::clicked, this, [this] { guarded(this, [this] { startNew(); }); });
    connect(up_, &QPushButton::clicked, this, [this] { guarded(this, [this] { move(-1); }); });
    connect(down_, &QPushButton::clicked, this, [this] { guarded(this, [this] { move(1); }); });
    connect(back_, &QPushButton::clicked, this, &QWidget::close);
}

QWidget* EmployeeEditor::field(const QString& caption) const {
    return form_.box(caption);
}

// nullptr when the caption names no box, or names a box that is not a DateBox.
DateBox* EmployeeEditor::dateBox(const QString& caption) const {
    return qobject_cast<DateBox*>(field(caption));
}

QPushButton* EmployeeEditor::button(const QString& caption) const {
    // Matches the exact button text among the commands and 相片; nullptr when none matches.
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

EmployeeBoxes EmployeeEditor::boxes() const {
    EmployeeBoxes b;
    form_.read(b);
    return b;
}

void EmployeeEditor::setBoxes(const EmployeeBoxes& b) {
    form_.write(b);
}

void EmployeeEditor::startNew(bool opening) {
    state_ = EditorState{EditMode::Add, QString()};
    // A new record starts from newEmployeeBoxes with today's date; the bank page, the picked photo
    // and the picture are cleared as well.
    setBoxes(newEmployeeBoxes(ctx_.db, ctx_.today));
    setBankBoxes({});
    chosenPhoto_.clear();
    picture_->clear();
    (opening ? number_ : name_)->setFocus();
}

void EmployeeEditor::showPhoto() {
    const EmployeeBoxes b = boxes();
    // The file is found from the 工号 now in the boxes, so this runs after setBoxes.
    picture_->loadFile(photoFile(photoFolder(ctx_.db, ctx_.folder), b.id));
}

void EmployeeEditor::load() {
    Dataset& ds = rows_.rows();
    if (!ds.isOpen() || ds.eof()) return;
    state_ = EditorState{EditMode::Edit, rows_.currentIntno()};
    setBoxes(employeeBoxes(ds, ds.current()));
    // The account is read back for this row's intno in the form it is shown in.
    setBankBoxes(bankAccountShown(ctx_.db, state_.intno));
    // A photo picked for the previous row is dropped before the stored one is shown.
    chosenPhoto_.clear();
    showPhoto();
    number_->setFocus();
}

void EmployeeEditor::move(int step) {
    if (moveInList(rows_, list_, step)) load();
}

void EmployeeEditor::choosePhoto() {
    const QString file =
        prompter().openFile(this, QStringLiteral("相片"), QString(),
                            QStringLiteral("图片文件 (*.jpg *.jpeg *.JPG *.bmp *.png);;所有文件 (*)"));
    // An empty result leaves the chosen photo and the picture unchanged.
    if (file.isEmpty()) return;
    if (!isJpegName(file)) {
        // Refused files are not copied on 保存 either: the photo folder holds JPEG files only.
        prompter().message(this, msg::notJpeg(file));
        return;
    }
    // The file is only remembered and previewed here; it is copied into the photo folder on a
    // successful 保存.
    chosenPhoto_ = file;
    picture_->loadFile(file);
}

void EmployeeEditor::chooseDepartment() {
    // Guarded pointer: if the box is gone when the picker reports a choice, the choice is dropped.
    QPointer<QLineEdit> box = department_;
    pickDepartment(this, ctx_, PickerMode::EmployeeDepartment, [box](const DepartmentChoice& c) {
        if (box) box->setText(c.boxText);
    });
}

void EmployeeEditor::save() {
    const EmployeeBoxes b = boxes();
    const Outcome<QString> r =
        saveEmployeeWithAccount(ctx_.db, state_, b, bankBoxes(), askOkCancel(this), ctx_.today);
    // Copies only after the record was saved, under the 工号 read before saving.
    if (r && !chosenPhoto_.isEmpty()) {
        // The row is saved either way; a photo that cannot be copied is said before.
        const Outcome<> copied = storePhoto(chosenPhoto_, photoFile(photoFolder(ctx_.db, ctx_.folder), b.id));
        if (!copied) prompter().message(this, copied.message());
    }
    if (finishSave(this, r, state_, rows_, list_)) {
        // The saved number is shown masked from now on.
        setBankBoxes(bankAccountShown(ctx_.db, state_.intno));
        chosenPhoto_.clear();
        add_->setFocus();
        return;
    }
    // Each refusal message points focus at the box to fix; messages not listed here leave focus
    // where it was.
    QLineEdit* focus = nullptr;
    if (r.message() == msg::employeeNameMissing()) focus = name_;
    if (r.message() == msg::departmentMissing() || r.message() == msg::departmentNameTooLong())
        focus = department_;
    if (r.message() == msg::employeeNumberTaken()) focus = number_;
    if (r.message() == msg::accountNotDigits()) focus = account_;
    if (r.message() == msg::bankMissing()) focus = bank_;
    // The bank boxes are on tab 1 and the rest on tab 0; the tab is switched first so that the box
    // can take focus.
    if (focus) pages_->setCurrentIndex(focus == account_ || focus == bank_ ? 1 : 0);
    if (focus) {
        // Selected whole, so typing replaces the refused value.
        focus->selectAll();
        focus->setFocus();
    }
}

bool EmployeeEditor::eventFilter(QObject* watched, QEvent* event) {
    // A masked number is typed over whole, never edited in part.
    if (watched == account_ && event->type() == QEvent::FocusIn && account_->text().contains(u'*'))
        QMetaObject::invokeMethod(account_, &QLineEdit::selectAll, Qt::QueuedConnection);
    if (event->type() == QEvent::FocusOut) {
        auto* e = qobject_cast<QLineEdit*>(watched);
        // The number is rewritten by padEmployeeNumber each time 工号 loses focus.
        if (e && e == number_) e->setText(padEmployeeNumber(e->text()));
        // An emptied height, price or wage becomes 0 rather than staying blank.
        if (e && (e == height_ || e == shiftPrice_ || e == fixedWage_) && e->text().isEmpty())
            e->setText(QStringLiteral("0"));
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == department_) {
        guarded(this, [this] { chooseDepartment(); });
        // Consumed, so the box does not also handle the double-click.
        return true;
    }
    // Focus events are passed on, so the boxes still see their focus changes.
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
    // Up to 12 column names show when the selector opens.
    selector()->setMaxVisibleItems(12);
    addButton(QStringLiteral("查找"), QStringLiteral("按选定列进行模糊查找"), [this] { runSearch(); });
    addButton(QStringLiteral("打印"), {}, [this] { print(); });
    addButton(QStringLiteral("退出"), {}, [this] { close(); });
    auto c = [](const char* field, const char* title, int width) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), width, {}};
    };
    // The 选 column shows szbj as a check box, and setMarkColumn(0) then makes it the mark column.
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
        // Only the text colour changes; backgrounds keep the default.
        if (background) return std::nullopt;
        const Dataset& ds = employees_.rows();
        // Static, so the column names are built once; their indices are still looked up on each
        // call.
        static const QString lcbj = QStringLiteral("lcbj"), szbj = QStringLiteral("szbj");
        // A non-zero lcbj gives red before szbj is looked at; e.g. a marked row of a departed
        // employee is red.
        if (ds.real(row, ds.columnIndex(lcbj)) != 0) return QColor(Qt::red);
        if (ds.real(row, ds.columnIndex(szbj)) != 0) return QColor(Qt::blue);
        return std::nullopt;
    });
    setStatusTexts({QStringLiteral("若要选取员工资料到某单据，单击“选中”或双击某行即可。")});
    // Choosing another column empties the search box (which searches again when it had text).
    connect(selector(), &QComboBox::currentTextChanged, this, [this] { searchBox()->clear(); });
    // Watched for a double-click, which picks a date when the selected column is a date column.
    searchBox()->installEventFilter(this);
    run([this] {
        // openRemembered opens the rows before the grid is rebuilt from them.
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
    // Deletes the list's current row; silent outcomes show no message and others show their text,
    // while success reopens the rows and rebuilds the grid.
    const Outcome<> r = deleteEmployee(ctx_.db, employees_.currentIntno(), askOkCancel(this));
    if (!r) {
        if (!r.isSilent()) prompter().message(this, r.message());
        return;
    }
    employees_.refresh();
    reloadGrid();
}

void EmployeeListWindow::print() {
    // The job is built from sharedRows() and shown in a preview.
    previewJob(this, print::employeeList(ctx_.db, ctx_.folder, employees_.sharedRows()));
}

void EmployeeListWindow::pickSearchDate() {
    const SearchColumn* c = employees_.searchColumn(selector()->currentText());
    // Only a column marked as a date opens the calendar; other columns leave the box alone.
    if (!c || !c->date) return;
    QDate start = QDate::currentDate();
    // The calendar starts at the date already in the box when that text reads in the program's
    // format, and at today otherwise.
    if (auto d = appDateFormat().read(searchBox()->text())) start = *d;
    // A cancelled pick leaves the box as it was.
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
    // Without a callback, choosing does nothing; unlike the department list, no mode goes into the
    // choice.
    if (onChosen_) onChosen_(employeeChoice(employees_.rows(), row));
}

} // namespace gz::ui
