/*
 * The system options window: three tabs for company details, data settings and other settings.
 * Each tab's boxes are bound by caption to fields of a settings struct through company_, data_ and
 * other_. The company page loads once at construction; the data and other pages reload from the
 * database each time their tab becomes current, which replaces whatever was typed there before.
 * Each page's 确定 reads its binder into a fresh struct, saves it and closes the window. Every
 * button runs its action through guarded and is recorded with its page, so button() can find it by
 * page and caption.
 */
#include "ui/master/OptionsWindow.h"

#include "core/session/RunValues.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/InputMethods.h"
#include "ui/common/Prompter.h"
#include "ui/master/MasterWidgets.h"

#include <QButtonGroup>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gz::ui {

namespace {

// Tab indices in the order the constructor adds the pages; currentChanged and the page numbers
// given to addButton depend on that order.
enum Page { CompanyPage = 0, DataPage = 1, OtherPage = 2 };

// A word-wrapped explanation label with a fixed blue text colour, used under the groups of the
// other page.
QLabel* note(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0x30, 0x50, 0x90));
    l->setPalette(p);
    return l;
}

} // namespace

// ---- the input-method drop-down ---------------------------------------------------------------

InputMethodBox::InputMethodBox(QWidget* parent) : QComboBox(parent) {
    // A name can be typed as well: where no framework answers, it is stored all the same.
    setEditable(true);
    // Typed text is not added to the list, so the items are only what inputMethods() reports.
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(16);
}

void InputMethodBox::refill() {
    // clear() and addItems can change the edit text, so it is saved first and put back afterwards.
    const QString current = currentText();
    clear();
    addItems(inputMethods().installed());
    setEditText(current);
}

void InputMethodBox::showPopup() {
    // Refilled each time the list opens, so input methods installed after the window opened appear
    // too.
    refill();
    QComboBox::showPopup();
}

// ---- the window ---------------------------------------------------------------------------------

OptionsWindow::OptionsWindow(const MasterContext& ctx) : ctx_(ctx) {
    setWindowTitle(QStringLiteral("系统选项"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    pages_ = new QTabWidget(this);
    pages_->addTab(buildCompanyPage(), QStringLiteral("公司资料"));
    pages_->addTab(buildDataPage(), QStringLiteral("数据设置"));
    pages_->addTab(buildOtherPage(), QStringLiteral("其它设置"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pages_);
    // The data and other pages show the stored row each time they are shown.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        guarded(this, [this, page] {
            if (page == DataPage) loadDataPage();
            if (page == OtherPage) loadOtherPage();
            // The company tab is not reloaded on return; it only takes the focus, so its edits
            // survive switching tabs.
            if (page == CompanyPage) companyName_->setFocus();
        });
    });
    guarded(this, [this] { loadCompanyPage(); });
    companyName_->setFocus();
    resize(660, 600);
}

QLineEdit* OptionsWindow::box(const QString& caption) const {
    // Searches company, then data, then the minimum-wage caption, then other, so a caption held by
    // two binders resolves to the first. 设置输入法 is bound to a combo box, so the cast returns null
    // for it.
    if (company_.holds(caption)) return qobject_cast<QLineEdit*>(company_.box(caption));
    if (data_.holds(caption)) return qobject_cast<QLineEdit*>(data_.box(caption));
    if (caption == minimumWageCaption()) return minimumWage_;
    return qobject_cast<QLineEdit*>(other_.box(caption)); // an unknown caption throws
}

QRadioButton* OptionsWindow::choice(const QString& text) const {
    // Matches only the four radio buttons of entry and coding by their exact text; the thousands
    // yes/no buttons are not searched. Returns null when none matches.
    for (QRadioButton* r : {barcodeEntry_, numberEntry_, manualCoding_, autoCoding_})
        if (r->text() == text) return r;
    return nullptr;
}

QPushButton* OptionsWindow::addButton(int page, const QString& caption, QWidget* parent,
                                      std::function<void()> fn) {
    auto* b = new QPushButton(caption, parent);
    // An auto-default button becomes the default while it has focus, so Enter on it presses it.
    b->setAutoDefault(true);
    // fn is captured by value, so the lambda keeps its own copy after this call returns.
    connect(b, &QPushButton::clicked, this, [this, fn] { guarded(this, fn); });
    buttons_.append(qMakePair(page, b));
    return b;
}

QPushButton* OptionsWindow::button(int page, const QString& caption) const {
    // Returns the first button recorded on that page with that exact caption, or null.
    for (const auto& [p, b] : buttons_)
        if (p == page && b->text() == caption) return b;
    return nullptr;
}

void OptionsWindow::showPage(int page) {
    pages_->setCurrentIndex(page);
}

// ---- 公司资料 -------------------------------------------------------------------------------------

QWidget* OptionsWindow::buildCompanyPage() {
    auto* page = new QWidget(this);
    auto* form = new QGridLayout;
    // Each entry gives the caption the binder keys on, the company-table column that limits the
    // box's length, and the CompanyProfile member the box reads and writes.
    const struct {
        const char* caption;
        const char* column;
        QString CompanyProfile::*field;
    } boxes[] = {{"公司中文名称", "name", &CompanyProfile::name},
                 {"公司英文名称", "name1", &CompanyProfile::englishName},
                 {"公司中文地址", "addr", &CompanyProfile::address},
                 {"公司英文地址", "addr1", &CompanyProfile::englishAddress},
                 {"电话1", "tel1", &CompanyProfile::phone1},
                 {"电话2", "tel2", &CompanyProfile::phone2},
                 {"电话3", "tel3", &CompanyProfile::phone3},
                 {"传真", "fax", &CompanyProfile::fax},
                 {"邮政编码", "postcode", &CompanyProfile::postcode},
                 {"电子邮箱", "email", &CompanyProfile::email},
                 {"公司网址", "url", &CompanyProfile::url}};
    // Holds the boxes in table order; its size also gives the grid row of the next box.
    QList<QWidget*> chain;
    for (const auto& b : boxes) {
        const QString caption = QString::fromUtf8(b.caption);
        auto* e = new QLineEdit(page);
        company_.bind(caption, e, b.field);
        fitColumn(e, "company", b.column);
        form->addWidget(labelFor(e, caption, page), int(chain.size()), 0);
        form->addWidget(e, int(chain.size()), 1);
        chain << e;
    }
    // chain[0] is 公司中文名称 and chain[2] is 公司中文地址, by the table's order; only these two switch to
    // Chinese input.
    companyName_ = qobject_cast<QLineEdit*>(chain[0]);
    useChineseInput(companyName_);
    useChineseInput(qobject_cast<QLineEdit*>(chain[2]));
    logo_ = new PictureBox(page);
    logo_->setAccessibleName(QStringLiteral("公司标志"));
    logo_->setFixedSize(160, 120);
    auto* logoColumn = new QVBoxLayout;
    logoColumn->addWidget(new QLabel(QStringLiteral("公司标志"), page));
    logoColumn->addWidget(logo_);
    logoColumn->addWidget(addButton(CompanyPage, QStringLiteral("导入图片"), page, [this] { importLogo(); }));
    logoColumn->addWidget(addButton(CompanyPage, QStringLiteral("清除图片"), page, [this] { clearLogo(); }));
    logoColumn->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(logoColumn);
    QPushButton* ok = addButton(CompanyPage, QStringLiteral("确定"), page, [this] { saveCompanyPage(); });
    QPushButton* cancel = addButton(CompanyPage, QStringLiteral("取消"), page, [this] { close(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(page);
    lay->addLayout(top);
    lay->addStretch();
    lay->addLayout(buttons);
    auto* flow = new KeyFlow(page);
    // The arrows move through the eleven boxes only. Enter goes through them and then on to 确定,
    // which is appended after the arrows have been set.
    flow->addArrows(chain);
    chain << ok;
    flow->setEnterChain(chain);
    return page;
}

void OptionsWindow::loadCompanyPage() {
    const CompanyProfile p = loadCompany(ctx_.db);
    company_.write(p);
    // The raw bytes are kept apart from the picture box, which holds only the decoded image;
    // saving writes these bytes back.
    logoData_ = p.logo;
    logo_->loadData(logoData_);
}

void OptionsWindow::importLogo() {
    const QString file = prompter().openFile(this, QStringLiteral("导入图片"), QString(),
                                             QStringLiteral("位图 (*.bmp *.BMP);;所有文件 (*)"));
    if (file.isEmpty()) return;
    // A name isBmpName does not accept is refused with a message, and nothing changes.
    if (!isBmpName(file)) {
        prompter().message(this, bmpRefusal(file));
        return;
    }
    QFile f(file);
    // An unreadable file throws out of importLogo into the guarded call of its button.
    if (!f.open(QIODevice::ReadOnly)) throw fileError(QStringLiteral("不能打开文件 %1").arg(file));
    // The bytes are kept even if they do not decode; the box then shows nothing, but a save still
    // writes them.
    logoData_ = f.readAll();
    logo_->loadData(logoData_);
}

void OptionsWindow::clearLogo() {
    // Clears the logo in the database immediately, whether or not 确定 follows; 取消 does not bring it
    // back.
    clearCompanyLogo(ctx_.db);
    logoData_.clear();
    logo_->clear();
}

void OptionsWindow::saveCompanyPage() {
    CompanyProfile p;
    // Box values come from the binder and the logo from logoData_, so a picture imported and then
    // cancelled is never written.
    company_.read(p);
    p.logo = logoData_;
    saveCompany(ctx_.db, p);
    close();
}

// ---- 数据设置 -------------------------------------------------------------------------------------

QWidget* OptionsWindow::buildDataPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout;
    // formats holds the number boxes in Enter order; the two date-year boxes are created into
    // displayYear_ and editYear_ rather than returned.
    const QList<QWidget*> formats = addNumberFormats(grid, page);
    addDateFormats(grid, page);

    auto* entry = new QGroupBox(QStringLiteral("选择单据录入方式"), page);
    auto* eh = new QHBoxLayout(entry);
    barcodeEntry_ = new QRadioButton(QStringLiteral("用条形码"), entry);
    numberEntry_ = new QRadioButton(QStringLiteral("用公司编号"), entry);
    eh->addWidget(barcodeEntry_);
    eh->addWidget(numberEntry_);
    eh->addStretch();

    QPushButton* ok = addButton(DataPage, QStringLiteral("确定"), page, [this] { saveDataPage(); });
    QPushButton* cancel = addButton(DataPage, QStringLiteral("取消"), page, [this] { close(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(page);
    lay->addLayout(grid);
    lay->addWidget(entry);
    lay->addStretch();
    lay->addLayout(buttons);

    // Enter, Tab and the arrows go down the left column, then the right one, then to the date
    // formats; 加班班价倍数 is passed over by Tab and Enter.
    QList<QWidget*> chain = formats;
    // Order: the left column, the right column, 体积小数位数, 公司编号前缀字符, both date years, then the
    // minimum wage box.
    chain << displayYear_ << editYear_ << minimumWage_;
    auto* flow = new KeyFlow(page);
    // overtime_ is added only to the arrow list, at its end.
    flow->addArrows(chain + QList<QWidget*>{overtime_});
    // Tab follows the same order as Enter, box by box, without 加班班价倍数.
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
    chain << ok;
    flow->setEnterChain(chain);
    flow->passEnter(overtime_, displayYear_);
    return page;
}

// The digits of amounts, quantities, prices and weights, the thousands separators and the three
// boxes below them. Returns the boxes in Enter order (加班班价倍数 not among them).
QList<QWidget*> OptionsWindow::addNumberFormats(QGridLayout* grid, QWidget* page) {
    using F = QString DataSettings::*;
    // Left column: amounts and quantities; right column: prices and weights.
    const std::pair<const char*, F> left[] = {{"金额整数位数：", &DataSettings::amountInteger},
                                              {"金额小数位数：", &DataSettings::amountDecimals},
                                              {"数量整数位数：", &DataSettings::qtyInteger},
                                              {"数量小数位数：", &DataSettings::qtyDecimals}};
    const std::pair<const char*, F> right[] = {{"单价整数位数：", &DataSettings::priceInteger},
                                               {"单价小数位数：", &DataSettings::priceDecimals},
                                               {"重量整数位数：", &DataSettings::weightInteger},
                                               {"重量小数位数：", &DataSettings::weightDecimals}};
    QList<QWidget*> columns[2];
    // The grid is filled row by row, left then right, so row i holds left[i] and right[i], while
    // columns keeps each side separately for the Enter order.
    for (int i = 0; i < 4; ++i) {
        for (int side = 0; side < 2; ++side) {
            const auto& [text, field] = side == 0 ? left[i] : right[i];
            const QString caption = QString::fromUtf8(text);
            auto* e = new QLineEdit(page);
            data_.bind(caption, e, field);
            acceptOnly(e, kDigits + QStringLiteral("."));
            e->setMaximumWidth(80);
            grid->addWidget(labelFor(e, caption, page), i, side * 2);
            grid->addWidget(e, i, side * 2 + 1);
            columns[side] << e;
        }
    }
    // Grid row 4, below the four rows of digit boxes; the two thousands-separator choices sit at
    // columns 0 and 2.
    addYesNo(grid, page, QStringLiteral("金额用千分位符："), amountYes_, amountNo_, 4, 0);
    addYesNo(grid, page, QStringLiteral("单价用千分位符："), priceYes_, priceNo_, 4, 2);
    const std::pair<const char*, F> more[] = {{"体积小数位数:", &DataSettings::volumeDecimals},
                                              {"公司编号前缀字符:", &DataSettings::prefix},
                                              {"加班班价倍数:", &DataSettings::overtimeMultiple}};
    QList<QLineEdit*> below;
    for (const auto& [text, field] : more) {
        const QString caption = QString::fromUtf8(text);
        auto* e = new QLineEdit(page);
        data_.bind(caption, e, field);
        // The second box, 公司编号前缀字符, is 120 pixels wide; the other two are 80.
        e->setMaximumWidth(below.size() == 1 ? 120 : 80);
        // These three go in rows 5, 6 and 7 of the left column.
        grid->addWidget(labelFor(e, caption, page), 5 + int(below.size()), 0);
        grid->addWidget(e, 5 + int(below.size()), 1);
        below << e;
    }
    // Only 体积小数位数 is filtered; the prefix is limited by its column's width, and the overtime
    // multiple is not filtered.
    acceptOnly(below[0], kDigits + QStringLiteral("."));
    fitColumn(below[1], "config", "prechar");
    overtime_ = below[2];
    // The legal monthly floor of the payroll, beside the overtime multiple (0: none).
    minimumWage_ = new QLineEdit(page);
    minimumWage_->setMaximumWidth(100);
    acceptOnly(minimumWage_, kDigits + QStringLiteral("."));
    // Row 7, columns 2 and 3: beside 加班班价倍数, which is in the same row.
    grid->addWidget(labelFor(minimumWage_, minimumWageCaption(), page), 7, 2);
    grid->addWidget(minimumWage_, 7, 3);
    // Left four, right four, then volume and prefix. The overtime box is left out, and
    // buildDataPage adds the minimum wage box to the order itself.
    return columns[0] + columns[1] + QList<QWidget*>{below[0], below[1]};
}

// yes and no are written through references into the caller's members. Each pair has its own
// button group, so the two pairs exclude only each other.
void OptionsWindow::addYesNo(QGridLayout* grid, QWidget* page, const QString& caption, QRadioButton*& yes,
                             QRadioButton*& no, int row, int col) {
    auto* holder = new QWidget(page);
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    yes = new QRadioButton(QStringLiteral("是"), holder);
    no = new QRadioButton(QStringLiteral("否"), holder);
    yes->setAccessibleName(caption + QStringLiteral("是"));
    no->setAccessibleName(caption + QStringLiteral("否"));
    auto* g = new QButtonGroup(holder);
    g->addButton(yes);
    g->addButton(no);
    h->addWidget(yes);
    h->addWidget(no);
    h->addStretch();
    // This caption is a plain label without a buddy; the buttons carry it through their accessible
    // names instead.
    grid->addWidget(new QLabel(caption, page), row, col);
    grid->addWidget(holder, row, col + 1);
}

// 日期显示格式： [yyyy] 年 [mm] 月 [dd] 日 and 日期编辑格式： [0000] - [00] - [00]: only the year
// parts can be changed.
void OptionsWindow::addDateFormats(QGridLayout* grid, QWidget* page) {
    auto fixedPart = [page](const QString& text) {
        // Read-only boxes show the parts of each format that cannot be changed.
        auto* e = new QLineEdit(text, page);
        e->setReadOnly(true);
        e->setMaximumWidth(40);
        e->setAccessibleName(text);
        return e;
    };
    const QString displayCaption = QStringLiteral("日期显示格式：");
    auto* year = displayYear_ = new QLineEdit(page);
    data_.bind(displayCaption, year, &DataSettings::dateYear);
    year->setToolTip(QStringLiteral("格式为空白时默认为yyyy.mm.dd格式"));
    year->setMaxLength(4);
    year->setMaximumWidth(60);
    // The display year accepts only Y, y and '.', with up to four characters.
    acceptOnly(year, QStringLiteral("Yy."));
    auto* display = new QHBoxLayout;
    display->addWidget(year);
    display->addWidget(new QLabel(QStringLiteral("年"), page));
    display->addWidget(fixedPart(QStringLiteral("mm")));
    display->addWidget(new QLabel(QStringLiteral("月"), page));
    display->addWidget(fixedPart(QStringLiteral("dd")));
    display->addWidget(new QLabel(QStringLiteral("日"), page));
    display->addStretch();
    grid->addWidget(labelFor(year, displayCaption, page), 8, 0);
    // Rows 8 and 9 hold the two formats, each spanning columns 1 to 3.
    grid->addLayout(display, 8, 1, 1, 3);

    const QString editCaption = QStringLiteral("日期编辑格式：");
    auto* editYear = editYear_ = new QLineEdit(page);
    data_.bind(editCaption, editYear, &DataSettings::dateEditYear);
    editYear->setMaxLength(4);
    editYear->setMaximumWidth(60);
    // The edit year accepts digits only, with up to four of them.
    acceptOnly(editYear, kDigits);
    auto* edit = new QHBoxLayout;
    edit->addWidget(editYear);
    for (int i = 0; i < 2; ++i) {
        edit->addWidget(new QLabel(QStringLiteral("-"), page));
        edit->addWidget(fixedPart(QStringLiteral("00")));
    }
    edit->addStretch();
    grid->addWidget(labelFor(editYear, editCaption, page), 9, 0);
    grid->addLayout(edit, 9, 1, 1, 3);
}

void OptionsWindow::loadDataPage() {
    const DataSettings s = loadDataSettings(ctx_.db);
    data_.write(s);
    (s.amountThousands ? amountYes_ : amountNo_)->setChecked(true);
    (s.priceThousands ? priceYes_ : priceNo_)->setChecked(true);
    (s.barcodeEntry ? barcodeEntry_ : numberEntry_)->setChecked(true);
    // The minimum wage comes from its own store through minimumWage(), not from DataSettings.
    minimumWage_->setText(minimumWageText(minimumWage(ctx_.db)));
}

void OptionsWindow::saveDataPage() {
    DataSettings s;
    data_.read(s);
    // The flags are read from the yes and barcode buttons only; false means the other button of
    // the pair.
    s.amountThousands = amountYes_->isChecked();
    s.priceThousands = priceYes_->isChecked();
    s.barcodeEntry = barcodeEntry_->isChecked();
    // A floor that is no amount is refused before anything of the page is written.
    if (const Outcome<> floor = saveMinimumWage(ctx_.db, minimumWage_->text()); !floor) {
        prompter().message(this, floor.message(), Prompter::Icon::Warning);
        minimumWage_->setFocus();
        return;
    }
    // Runs only after the floor has been stored; the settings are written together with
    // runValues().
    saveDataSettings(ctx_.db, s, runValues());
    close();
}

// ---- 其它设置 -------------------------------------------------------------------------------------

QWidget* OptionsWindow::buildOtherPage() {
    auto* page = new QWidget(this);
    auto* imeGroup = new QGroupBox(QStringLiteral("设置输入法"), page);
    ime_ = new InputMethodBox(imeGroup);
    ime_->setAccessibleName(QStringLiteral("设置输入法"));
    auto* ig = new QVBoxLayout(imeGroup);
    ig->addWidget(ime_);
    ig->addWidget(note(QStringLiteral("使在需要输入汉字时自动切换为设置的输入法."), imeGroup));

    other_.bind(QStringLiteral("设置输入法"), ime_, &OtherSettings::imeName);
    auto* prefix = new QLineEdit(page);
    other_.bind(QStringLiteral("公司编号前导字符:"), prefix, &OtherSettings::prefix);
    // Limited by the same config column as the data page's 公司编号前缀字符 box; each page shows what its
    // own load reads.
    fitColumn(prefix, "config", "prechar");
    auto* prefixRow = new QHBoxLayout;
    prefixRow->addWidget(labelFor(prefix, QStringLiteral("公司编号前导字符:"), page));
    prefixRow->addWidget(prefix);
    prefixRow->addStretch();

    auto* coding = new QGroupBox(QStringLiteral("公司编号的编码方式"), page);
    auto* cv = new QVBoxLayout(coding);
    manualCoding_ = new QRadioButton(QStringLiteral("编号前导字符+样品顺序号,可手工修改."), coding);
    autoCoding_ = new QRadioButton(QStringLiteral("编号前导字符+厂家号+产品货号,自动生成."), coding);
    cv->addWidget(manualCoding_);
    cv->addWidget(autoCoding_);

    // The folder boxes: a folder chooser stands where the drive list and the folder tree were.
    auto folderGroup = [&](QLineEdit*& e, const QString& chooser, const QString& caption,
                           QString OtherSettings::*field, const QString& explanation,
                           void (OptionsWindow::*choose)()) {
        auto* g = new QGroupBox(page);
        auto* v = new QGridLayout(g);
        // choose is a member-function pointer, called on this when the chooser button is pressed.
        QPushButton* pick = addButton(OtherPage, chooser, g, [this, choose] { (this->*choose)(); });
        e = new QLineEdit(g);
        other_.bind(caption, e, field);
        e->setMaxLength(200); // a longer one is refused on save
        e->setToolTip(QStringLiteral("请用上面的选择框设置图片存放的位置."));
        v->addWidget(pick, 0, 0, 1, 2, Qt::AlignLeft);
        v->addWidget(labelFor(e, caption, g), 1, 0);
        v->addWidget(e, 1, 1);
        v->addWidget(note(explanation, g), 2, 0, 1, 2);
        return g;
    };
    QGroupBox* pictures =
        folderGroup(pictureFolder_, QStringLiteral("选择图片存放位置"),
                    QStringLiteral("你选择设置图片存放的位置是："), &OtherSettings::picturePath,
                    QStringLiteral("员工相片存放在此文件夹下的 photo 文件夹中,每人一个 JPG 文件,以工号命名。"
                                   "例如: /home/gz/picture/ 中的 photo/0007.jpg"),
                    &OptionsWindow::choosePictureFolder);
    QGroupBox* frontEnd = folderGroup(
        frontEndFolder_, QStringLiteral("选择前台数据存放位置"),
        QStringLiteral("你选择设置前台数据存放的位置是："), &OtherSettings::frontEndPath,
        QStringLiteral("复制数据时从此文件夹取前台的数据文件。"), &OptionsWindow::chooseFrontEndFolder);

    // This page has only 确定; the window's close button is the way out without saving.
    QPushButton* ok = addButton(OtherPage, QStringLiteral("确定"), page, [this] { saveOtherPage(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(imeGroup);
    lay->addLayout(prefixRow);
    lay->addWidget(coding);
    lay->addWidget(pictures);
    lay->addWidget(frontEnd);
    lay->addStretch();
    lay->addLayout(buttons);
    return page;
}

void OptionsWindow::loadOtherPage() {
    const OtherSettings s = loadOtherSettings(ctx_.db);
    other_.write(s);
    (s.autoCoding ? autoCoding_ : manualCoding_)->setChecked(true);
}

void OptionsWindow::choosePictureFolder() {
    QLineEdit* e = pictureFolder_;
    const QString dir = prompter().pickFolder(this, QStringLiteral("选择图片存放位置"), e->text());
    // An empty answer from the chooser leaves the box as it was; otherwise the folder is written
    // in the form storedFolder gives it.
    if (!dir.isEmpty()) e->setText(storedFolder(dir));
}

void OptionsWindow::chooseFrontEndFolder() {
    QLineEdit* e = frontEndFolder_;
    const QString dir = prompter().pickFolder(this, QStringLiteral("选择前台数据存放位置"), e->text());
    // The same as the picture folder: a cancelled chooser changes nothing.
    if (!dir.isEmpty()) e->setText(storedFolder(dir));
}

void OptionsWindow::saveOtherPage() {
    OtherSettings s;
    other_.read(s);
    s.autoCoding = autoCoding_->isChecked();
    // A refused save shows its message and keeps the window open with what was typed; only a
    // successful save closes it.
    if (const Outcome<> r = saveOtherSettings(ctx_.db, s, runValues()); !r) {
        prompter().message(this, r.message());
        return;
    }
    close();
}

} // namespace gz::ui
