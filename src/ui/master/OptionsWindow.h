#pragma once
// 系统选项: the company profile, the data settings and the other settings, one page each; each
// page's 确定 saves that page only and closes the window.

#include "core/master/Options.h"
#include "ui/master/FormBindings.h"
#include "ui/master/MasterContext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

class QGridLayout;
class QTabWidget;

namespace gz::ui {

class PictureBox;

// The input-method drop-down: opening it lists the installed input methods.
class InputMethodBox : public QComboBox {
    Q_OBJECT
public:
    explicit InputMethodBox(QWidget* parent = nullptr);
    void refill();
    void showPopup() override;
};

class OptionsWindow : public QWidget {
    Q_OBJECT
public:
    explicit OptionsWindow(const MasterContext& ctx);

    QTabWidget* pages() const { return pages_; }
    // Boxes by their caption on the page ("公司中文名称", "金额小数位数：", "你选择设置图片存放的位置是："
    // …), for tests; the year boxes of the date formats are "日期显示格式：" and "日期编辑格式：". An
    // unknown caption throws.
    QLineEdit* box(const QString& caption) const;
    // Choices by their text ("是"/"否" come in pairs: amountThousands(), priceThousands()).
    QRadioButton* choice(const QString& text) const;
    QRadioButton* amountThousands(bool yes) const { return yes ? amountYes_ : amountNo_; }
    QRadioButton* priceThousands(bool yes) const { return yes ? priceYes_ : priceNo_; }
    InputMethodBox* inputMethodBox() const { return ime_; }
    PictureBox* logo() const { return logo_; }
    QPushButton* button(int page, const QString& caption) const;

    void showPage(int page);
    // The pages' commands.
    void saveCompanyPage();
    void importLogo();
    void clearLogo();
    void saveDataPage();
    void saveOtherPage();
    void choosePictureFolder();
    void chooseFrontEndFolder();

private:
    QWidget* buildCompanyPage();
    QWidget* buildDataPage();
    QList<QWidget*> addNumberFormats(QGridLayout* grid, QWidget* page);
    void addYesNo(QGridLayout* grid, QWidget* page, const QString& caption, QRadioButton*& yes,
                  QRadioButton*& no, int row, int col);
    void addDateFormats(QGridLayout* grid, QWidget* page);
    QWidget* buildOtherPage();
    void loadCompanyPage();
    void loadDataPage();
    void loadOtherPage();
    QPushButton* addButton(int page, const QString& caption, QWidget* parent, std::function<void()> fn);

    MasterContext ctx_;
    QTabWidget* pages_;
    FormBindings<CompanyProfile> company_;
    FormBindings<DataSettings> data_;
    FormBindings<OtherSettings> other_;
    QLineEdit *companyName_, *overtime_, *displayYear_, *editYear_, *pictureFolder_, *frontEndFolder_;
    QLineEdit* minimumWage_ = nullptr; // 最低工资标准(月), on 数据设置 beside 加班班价倍数
    QRadioButton *barcodeEntry_, *numberEntry_, *manualCoding_, *autoCoding_;
    QList<QPair<int, QPushButton*>> buttons_;
    QRadioButton *amountYes_, *amountNo_, *priceYes_, *priceNo_;
    InputMethodBox* ime_ = nullptr;
    PictureBox* logo_ = nullptr;
    QByteArray logoData_;
};

} // namespace gz::ui
