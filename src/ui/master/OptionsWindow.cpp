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

enum Page { CompanyPage = 0, DataPage = 1, OtherPage = 2 };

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
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(16);
}

void InputMethodBox::refill() {
    const QString current = currentText();
    clear();
    addItems(inputMethods().installed());
    setEditText(current);
}

void InputMethodBox::showPopup() {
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
            if (page == CompanyPage) box(QStringLiteral("公司中文名称"))->setFocus();
        });
    });
    guarded(this, [this] { loadCompanyPage(); });
    box(QStringLiteral("公司中文名称"))->setFocus();
    resize(660, 600);
}

QLineEdit* OptionsWindow::addBox(const QString& caption, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    boxes_.insert(caption, e);
    return e;
}

QPushButton* OptionsWindow::addButton(int page, const QString& caption, QWidget* parent,
                                      std::function<void()> fn) {
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(true);
    connect(b, &QPushButton::clicked, this, [this, fn] { guarded(this, fn); });
    buttons_.append(qMakePair(page, b));
    return b;
}

QPushButton* OptionsWindow::button(int page, const QString& caption) const {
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
    const char* captions[] = {"公司中文名称", "公司英文名称", "公司中文地址", "公司英文地址",
                              "电话1",        "电话2",        "电话3",        "传真",
                              "邮政编码",     "电子邮箱",     "公司网址"};
    const char* columns[] = {"name", "name1", "addr",     "addr1", "tel1", "tel2",
                             "tel3", "fax",   "postcode", "email", "url"};
    QList<QWidget*> chain;
    for (int i = 0; i < 11; ++i) {
        const QString caption = QString::fromUtf8(captions[i]);
        QLineEdit* e = addBox(caption, page);
        fitColumn(e, "company", columns[i]);
        form->addWidget(labelFor(e, caption, page), i, 0);
        form->addWidget(e, i, 1);
        chain << e;
    }
    useChineseInput(box(QStringLiteral("公司中文名称")));
    useChineseInput(box(QStringLiteral("公司中文地址")));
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
    flow->addArrows(chain);
    chain << ok;
    flow->setEnterChain(chain);
    return page;
}

void OptionsWindow::loadCompanyPage() {
    const CompanyProfile p = loadCompany(ctx_.db);
    const QString values[] = {p.name,   p.englishName, p.address,  p.englishAddress, p.phone1, p.phone2,
                              p.phone3, p.fax,         p.postcode, p.email,          p.url};
    const char* captions[] = {"公司中文名称", "公司英文名称", "公司中文地址", "公司英文地址",
                              "电话1",        "电话2",        "电话3",        "传真",
                              "邮政编码",     "电子邮箱",     "公司网址"};
    for (int i = 0; i < 11; ++i)
        box(QString::fromUtf8(captions[i]))->setText(values[i]);
    logoData_ = p.logo;
    logo_->loadData(logoData_);
}

void OptionsWindow::importLogo() {
    const QString file = prompter().openFile(this, QStringLiteral("导入图片"), QString(),
                                             QStringLiteral("位图 (*.bmp *.BMP);;所有文件 (*)"));
    if (file.isEmpty()) return;
    if (!isBmpName(file)) {
        prompter().message(this, bmpRefusal(file));
        return;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) throw fileError(QStringLiteral("不能打开文件 %1").arg(file));
    logoData_ = f.readAll();
    logo_->loadData(logoData_);
}

void OptionsWindow::clearLogo() {
    clearCompanyLogo(ctx_.db);
    logoData_.clear();
    logo_->clear();
}

void OptionsWindow::saveCompanyPage() {
    CompanyProfile p;
    auto t = [this](const char* c) { return box(QString::fromUtf8(c))->text(); };
    p.name = t("公司中文名称");
    p.englishName = t("公司英文名称");
    p.address = t("公司中文地址");
    p.englishAddress = t("公司英文地址");
    p.phone1 = t("电话1");
    p.phone2 = t("电话2");
    p.phone3 = t("电话3");
    p.fax = t("传真");
    p.postcode = t("邮政编码");
    p.email = t("电子邮箱");
    p.url = t("公司网址");
    p.logo = logoData_;
    saveCompany(ctx_.db, p);
    close();
}

// ---- 数据设置 -------------------------------------------------------------------------------------

QWidget* OptionsWindow::buildDataPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout;
    // Left column: amounts and quantities; right column: prices and weights.
    const char* left[] = {"金额整数位数：", "金额小数位数：", "数量整数位数：", "数量小数位数："};
    const char* right[] = {"单价整数位数：", "单价小数位数：", "重量整数位数：", "重量小数位数："};
    for (int i = 0; i < 4; ++i) {
        for (int side = 0; side < 2; ++side) {
            const QString caption = QString::fromUtf8(side == 0 ? left[i] : right[i]);
            QLineEdit* e = addBox(caption, page);
            acceptOnly(e, kDigits + QStringLiteral("."));
            e->setMaximumWidth(80);
            grid->addWidget(labelFor(e, caption, page), i, side * 2);
            grid->addWidget(e, i, side * 2 + 1);
        }
    }
    auto yesNo = [&](const QString& caption, QRadioButton*& yes, QRadioButton*& no, int row, int col) {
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
        grid->addWidget(new QLabel(caption, page), row, col);
        grid->addWidget(holder, row, col + 1);
    };
    yesNo(QStringLiteral("金额用千分位符："), amountYes_, amountNo_, 4, 0);
    yesNo(QStringLiteral("单价用千分位符："), priceYes_, priceNo_, 4, 2);
    const char* more[] = {"体积小数位数:", "公司编号前缀字符:", "加班班价倍数:"};
    for (int i = 0; i < 3; ++i) {
        const QString caption = QString::fromUtf8(more[i]);
        QLineEdit* e = addBox(caption, page);
        e->setMaximumWidth(i == 1 ? 120 : 80);
        grid->addWidget(labelFor(e, caption, page), 5 + i, 0);
        grid->addWidget(e, 5 + i, 1);
    }
    acceptOnly(box(QStringLiteral("体积小数位数:")), kDigits + QStringLiteral("."));
    fitColumn(box(QStringLiteral("公司编号前缀字符:")), "config", "prechar");

    // 日期显示格式： [yyyy] 年 [mm] 月 [dd] 日
    QLineEdit* year = addBox(QStringLiteral("日期显示格式："), page);
    year->setToolTip(QStringLiteral("格式为空白时默认为yyyy.mm.dd格式"));
    year->setMaxLength(4);
    year->setMaximumWidth(60);
    acceptOnly(year, QStringLiteral("Yy."));
    auto* display = new QHBoxLayout;
    display->addWidget(year);
    display->addWidget(new QLabel(QStringLiteral("年"), page));
    for (const char* part : {"mm", "dd"}) {
        auto* e = new QLineEdit(QString::fromLatin1(part), page);
        e->setReadOnly(true);
        e->setMaximumWidth(40);
        e->setAccessibleName(QString::fromLatin1(part));
        display->addWidget(e);
        display->addWidget(new QLabel(QString::fromUtf8(part[0] == 'm' ? "月" : "日"), page));
    }
    display->addStretch();
    grid->addWidget(labelFor(year, QStringLiteral("日期显示格式："), page), 8, 0);
    grid->addLayout(display, 8, 1, 1, 3);
    // 日期编辑格式： [0000] - [00] - [00]
    QLineEdit* editYear = addBox(QStringLiteral("日期编辑格式："), page);
    editYear->setMaxLength(4);
    editYear->setMaximumWidth(60);
    acceptOnly(editYear, kDigits);
    auto* edit = new QHBoxLayout;
    edit->addWidget(editYear);
    for (int i = 0; i < 2; ++i) {
        edit->addWidget(new QLabel(QStringLiteral("-"), page));
        auto* e = new QLineEdit(QStringLiteral("00"), page);
        e->setReadOnly(true);
        e->setMaximumWidth(40);
        e->setAccessibleName(QStringLiteral("00"));
        edit->addWidget(e);
    }
    edit->addStretch();
    grid->addWidget(labelFor(editYear, QStringLiteral("日期编辑格式："), page), 9, 0);
    grid->addLayout(edit, 9, 1, 1, 3);

    auto* entry = new QGroupBox(QStringLiteral("选择单据录入方式"), page);
    auto* eh = new QHBoxLayout(entry);
    for (const char* t : {"用条形码", "用公司编号"}) {
        auto* r = new QRadioButton(QString::fromUtf8(t), entry);
        choices_.insert(r->text(), r);
        eh->addWidget(r);
    }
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

    QList<QWidget*> chain;
    for (const char* c : {"金额整数位数：", "金额小数位数：", "数量整数位数：", "数量小数位数：",
                          "单价整数位数：", "单价小数位数：", "重量整数位数：", "重量小数位数：",
                          "体积小数位数:", "公司编号前缀字符:", "日期显示格式：", "日期编辑格式："})
        chain << box(QString::fromUtf8(c));
    auto* flow = new KeyFlow(page);
    flow->addArrows(chain + QList<QWidget*>{box(QStringLiteral("加班班价倍数:"))});
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
    chain << ok;
    flow->setEnterChain(chain);
    flow->passEnter(box(QStringLiteral("加班班价倍数:")), box(QStringLiteral("日期显示格式：")));
    return page;
}

void OptionsWindow::loadDataPage() {
    const DataSettings s = loadDataSettings(ctx_.db);
    auto set = [this](const char* c, const QString& v) { box(QString::fromUtf8(c))->setText(v); };
    set("金额整数位数：", s.amountInteger);
    set("金额小数位数：", s.amountDecimals);
    set("单价整数位数：", s.priceInteger);
    set("单价小数位数：", s.priceDecimals);
    set("数量整数位数：", s.qtyInteger);
    set("数量小数位数：", s.qtyDecimals);
    set("重量整数位数：", s.weightInteger);
    set("重量小数位数：", s.weightDecimals);
    set("体积小数位数:", s.volumeDecimals);
    set("公司编号前缀字符:", s.prefix);
    set("加班班价倍数:", s.overtimeMultiple);
    set("日期显示格式：", s.dateYear);
    set("日期编辑格式：", s.dateEditYear);
    (s.amountThousands ? amountYes_ : amountNo_)->setChecked(true);
    (s.priceThousands ? priceYes_ : priceNo_)->setChecked(true);
    choice(s.barcodeEntry ? QStringLiteral("用条形码") : QStringLiteral("用公司编号"))->setChecked(true);
}

void OptionsWindow::saveDataPage() {
    DataSettings s;
    auto t = [this](const char* c) { return box(QString::fromUtf8(c))->text(); };
    s.amountInteger = t("金额整数位数：");
    s.amountDecimals = t("金额小数位数：");
    s.priceInteger = t("单价整数位数：");
    s.priceDecimals = t("单价小数位数：");
    s.qtyInteger = t("数量整数位数：");
    s.qtyDecimals = t("数量小数位数：");
    s.weightInteger = t("重量整数位数：");
    s.weightDecimals = t("重量小数位数：");
    s.volumeDecimals = t("体积小数位数:");
    s.prefix = t("公司编号前缀字符:");
    s.overtimeMultiple = t("加班班价倍数:");
    s.dateYear = t("日期显示格式：");
    s.dateEditYear = t("日期编辑格式：");
    s.amountThousands = amountYes_->isChecked();
    s.priceThousands = priceYes_->isChecked();
    s.barcodeEntry = choice(QStringLiteral("用条形码"))->isChecked();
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

    QLineEdit* prefix = addBox(QStringLiteral("公司编号前导字符:"), page);
    fitColumn(prefix, "config", "prechar");
    auto* prefixRow = new QHBoxLayout;
    prefixRow->addWidget(labelFor(prefix, QStringLiteral("公司编号前导字符:"), page));
    prefixRow->addWidget(prefix);
    prefixRow->addStretch();

    auto* coding = new QGroupBox(QStringLiteral("公司编号的编码方式"), page);
    auto* cv = new QVBoxLayout(coding);
    for (const char* t : {"编号前导字符+样品顺序号,可手工修改.", "编号前导字符+厂家号+产品货号,自动生成."}) {
        auto* r = new QRadioButton(QString::fromUtf8(t), coding);
        choices_.insert(r->text(), r);
        cv->addWidget(r);
    }

    // The folder boxes: a folder chooser stands where the drive list and the folder tree were.
    auto folderGroup = [&](const QString& chooser, const QString& caption, const QString& explanation,
                           void (OptionsWindow::*choose)()) {
        auto* g = new QGroupBox(page);
        auto* v = new QGridLayout(g);
        QPushButton* pick = addButton(OtherPage, chooser, g, [this, choose] { (this->*choose)(); });
        QLineEdit* e = addBox(caption, g);
        e->setToolTip(QStringLiteral("请用上面的选择框设置图片存放的位置."));
        v->addWidget(pick, 0, 0, 1, 2, Qt::AlignLeft);
        v->addWidget(labelFor(e, caption, g), 1, 0);
        v->addWidget(e, 1, 1);
        v->addWidget(note(explanation, g), 2, 0, 1, 2);
        return g;
    };
    QGroupBox* pictures =
        folderGroup(QStringLiteral("选择图片存放位置"), QStringLiteral("你选择设置图片存放的位置是："),
                    QStringLiteral("员工相片存放在此文件夹下的 photo 文件夹中,每人一个 JPG 文件,以工号命名。"
                                   "例如: /home/gz/picture/ 中的 photo/0007.jpg"),
                    &OptionsWindow::choosePictureFolder);
    QGroupBox* frontEnd = folderGroup(
        QStringLiteral("选择前台数据存放位置"), QStringLiteral("你选择设置前台数据存放的位置是："),
        QStringLiteral("复制数据时从此文件夹取前台的数据文件。"), &OptionsWindow::chooseFrontEndFolder);
    fitColumn(box(QStringLiteral("你选择设置图片存放的位置是：")), "config", "picpath");
    box(QStringLiteral("你选择设置图片存放的位置是："))->setMaxLength(200); // a long one is refused on save
    box(QStringLiteral("你选择设置前台数据存放的位置是："))->setMaxLength(200);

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
    ime_->setEditText(s.imeName);
    box(QStringLiteral("公司编号前导字符:"))->setText(s.prefix);
    box(QStringLiteral("你选择设置图片存放的位置是："))->setText(s.picturePath);
    box(QStringLiteral("你选择设置前台数据存放的位置是："))->setText(s.frontEndPath);
    choice(s.autoCoding ? QStringLiteral("编号前导字符+厂家号+产品货号,自动生成.")
                        : QStringLiteral("编号前导字符+样品顺序号,可手工修改."))
        ->setChecked(true);
}

void OptionsWindow::choosePictureFolder() {
    QLineEdit* e = box(QStringLiteral("你选择设置图片存放的位置是："));
    const QString dir = prompter().pickFolder(this, QStringLiteral("选择图片存放位置"), e->text());
    if (!dir.isEmpty()) e->setText(storedFolder(dir));
}

void OptionsWindow::chooseFrontEndFolder() {
    QLineEdit* e = box(QStringLiteral("你选择设置前台数据存放的位置是："));
    const QString dir = prompter().pickFolder(this, QStringLiteral("选择前台数据存放位置"), e->text());
    if (!dir.isEmpty()) e->setText(storedFolder(dir));
}

void OptionsWindow::saveOtherPage() {
    OtherSettings s;
    s.imeName = ime_->currentText();
    s.prefix = box(QStringLiteral("公司编号前导字符:"))->text();
    s.autoCoding = choice(QStringLiteral("编号前导字符+厂家号+产品货号,自动生成."))->isChecked();
    s.picturePath = box(QStringLiteral("你选择设置图片存放的位置是："))->text();
    s.frontEndPath = box(QStringLiteral("你选择设置前台数据存放的位置是："))->text();
    if (const Outcome<> r = saveOtherSettings(ctx_.db, s, runValues()); !r) {
        prompter().message(this, r.message());
        return;
    }
    close();
}

} // namespace gz::ui
