// The options window: the company page with its logo, the data page with its formats and their
// round trip, the other page with the folders and the input method, and what applies at once.

#include "MasterFixture.h"
#include "ui/common/InputMethods.h"
#include "ui/master/EmployeeWindows.h"
#include "ui/master/MasterWidgets.h"
#include "ui/master/OptionsWindow.h"

#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace gz;
using namespace gz::ui;
using test::enter;
using test::FakeInputMethods;
using test::MasterFixture;

namespace {

OptionsWindow* openOptions(MasterFixture& f) {
    auto* w = new OptionsWindow(f.ctx);
    test::open(w);
    return w;
}

QString config(MasterFixture& f, const char* column) {
    return f.text(QStringLiteral("SELECT %1 FROM config").arg(QLatin1String(column)));
}

} // namespace

class TestMasterOptions : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        test::closeAll();
        setInputMethodBackend(nullptr);
    }

    // The boxes mix "：" and ":" as the window shows them; a caption it does not have is a fault
    // that fails at once instead of handing back nothing.
    void anUnknownCaptionFailsLoudly() {
        MasterFixture f;
        OptionsWindow* w = openOptions(f);
        QVERIFY(w->box(QStringLiteral("金额小数位数：")));
        QVERIFY(w->box(QStringLiteral("体积小数位数:")));
        QVERIFY(w->box(QStringLiteral("你选择设置前台数据存放的位置是：")));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, w->box(QStringLiteral("金额小数位数:")));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, w->box(QStringLiteral("体积小数位数：")));
    }

    void companyPage() {
        MasterFixture f;
        QTemporaryDir dir;
        QImage logo(60, 30, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        const QString bmp = dir.filePath(QStringLiteral("logo.BMP"));
        QVERIFY(logo.save(bmp, "BMP"));
        OptionsWindow* w = openOptions(f);
        QCOMPARE(w->windowTitle(), QStringLiteral("系统选项"));
        QCOMPARE(w->pages()->currentIndex(), 0);
        QCOMPARE(w->pages()->tabText(0), QStringLiteral("公司资料"));
        QCOMPARE(w->focusWidget(), w->box(QStringLiteral("公司中文名称")));
        test::type(w->box(QStringLiteral("公司中文名称")), QStringLiteral("朔禾玩具厂"));
        enter(w->box(QStringLiteral("公司中文名称")));
        QCOMPARE(w->focusWidget(), w->box(QStringLiteral("公司英文名称")));
        w->box(QStringLiteral("公司英文地址"))->setText(QStringLiteral("Dongguan"));
        // only BMP pictures
        f.ui.prompter.answer(dir.filePath(QStringLiteral("logo.png")));
        w->button(0, QStringLiteral("导入图片"))->click();
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("PNG不是BMP图片"));
        QVERIFY(!w->logo()->hasPicture());
        f.ui.prompter.answer(bmp);
        w->button(0, QStringLiteral("导入图片"))->click();
        QVERIFY(w->logo()->hasPicture());
        test::screenshot(w, QStringLiteral("options-company"));
        QPointer<OptionsWindow> gone(w);
        w->button(0, QStringLiteral("确定"))->click();
        QTRY_VERIFY(!gone);
        QCOMPARE(f.text(QStringLiteral("SELECT name || '|' || addr1 FROM company")),
                 QStringLiteral("朔禾玩具厂|Dongguan"));
        QVERIFY(f.db().scalar(QStringLiteral("SELECT length(pic) FROM company")).toInt() > 100);
        // 清除图片 empties the logo at once; 取消 keeps nothing that was typed
        w = openOptions(f);
        QVERIFY(w->logo()->hasPicture());
        w->button(0, QStringLiteral("清除图片"))->click();
        QVERIFY(f.db().scalar(QStringLiteral("SELECT pic FROM company")).isNull());
        w->box(QStringLiteral("公司中文名称"))->setText(QStringLiteral("改了"));
        w->button(0, QStringLiteral("取消"))->click();
        QCOMPARE(f.text(QStringLiteral("SELECT name FROM company")), QStringLiteral("朔禾玩具厂"));
    }

    void dataPage() {
        MasterFixture f;
        OptionsWindow* w = openOptions(f);
        w->showPage(1);
        QCOMPARE(w->box(QStringLiteral("金额小数位数："))->text(), QStringLiteral("2"));
        QVERIFY(w->amountThousands(false)->isChecked());
        QCOMPARE(w->box(QStringLiteral("日期显示格式："))->text(), QStringLiteral("yyyy"));
        QCOMPARE(w->box(QStringLiteral("日期显示格式："))->toolTip(),
                 QStringLiteral("格式为空白时默认为yyyy.mm.dd格式"));
        QVERIFY(w->choice(QStringLiteral("用公司编号"))->isChecked());
        // the digit boxes take digits and the point only; the year box Y, y and the point
        QLineEdit* amount = w->box(QStringLiteral("金额小数位数："));
        amount->clear();
        QTest::keyClicks(amount, QStringLiteral("3x"));
        QCOMPARE(amount->text(), QStringLiteral("3"));
        w->amountThousands(true)->setChecked(true);
        w->box(QStringLiteral("单价小数位数："))->setText(QStringLiteral("9"));
        QLineEdit* year = w->box(QStringLiteral("日期显示格式："));
        year->clear();
        QTest::keyClicks(year, QStringLiteral("YaY"));
        QCOMPARE(year->text(), QStringLiteral("YY"));
        w->box(QStringLiteral("加班班价倍数:"))->setText(QStringLiteral("1.5"));
        // Enter runs 金额 → 数量 → 单价 → 重量 → …
        enter(amount);
        QCOMPARE(w->focusWidget(), w->box(QStringLiteral("数量整数位数：")));
        test::screenshot(w, QStringLiteral("options-data"));
        QPointer<OptionsWindow> gone(w);
        w->button(1, QStringLiteral("确定"))->click();
        QTRY_VERIFY(!gone);
        QCOMPARE(config(f, "amountformat"), QStringLiteral("0,.000"));
        QCOMPARE(config(f, "priceformat"), QStringLiteral("0.000000"));
        QCOMPARE(config(f, "dateformat"), QStringLiteral("YY-mm-dd"));
        // dates show with a two-digit year at once
        QCOMPARE(appDateFormat().format(QDate(2025, 3, 15)), QStringLiteral("25-03-15"));
        QCOMPARE(runValues().listAmountFormat, QStringLiteral("0,.000"));
        w = openOptions(f);
        w->showPage(1);
        QVERIFY(w->amountThousands(true)->isChecked());
        QCOMPARE(w->box(QStringLiteral("金额小数位数："))->text(), QStringLiteral("3"));
        QCOMPARE(w->box(QStringLiteral("单价小数位数："))->text(), QStringLiteral("6"));
        QCOMPARE(w->box(QStringLiteral("日期显示格式："))->text(), QStringLiteral("yy"));
        // values typed and not saved are gone when the page is shown again
        w->box(QStringLiteral("金额小数位数："))->setText(QStringLiteral("5"));
        w->showPage(0);
        w->showPage(1);
        QCOMPARE(w->box(QStringLiteral("金额小数位数："))->text(), QStringLiteral("3"));
        // a decimals box with a point: the conversion error, nothing saved, the window stays
        w->box(QStringLiteral("金额小数位数："))->setText(QStringLiteral("2.5"));
        w->button(1, QStringLiteral("确定"))->click();
        QCOMPARE(f.ui.errors.size(), 1);
        QCOMPARE(f.ui.errors.first().kind, ErrorKind::Conversion);
        QVERIFY(w->isVisible());
        QCOMPARE(config(f, "amountformat"), QStringLiteral("0,.000"));
    }

    // 最低工资标准(月): shown with two decimals (0.00 when there is none), stored by the page's 确定;
    // a box that holds no amount is refused before anything of the page is written.
    void minimumWageBox() {
        MasterFixture f;
        OptionsWindow* w = openOptions(f);
        w->showPage(1);
        QLineEdit* floor = w->box(QStringLiteral("最低工资标准(月)"));
        QCOMPARE(floor->accessibleName(), QStringLiteral("最低工资标准(月)"));
        QCOMPARE(floor->text(), QStringLiteral("0.00"));
        // After the date edit year on Enter.
        enter(w->box(QStringLiteral("日期编辑格式：")));
        QCOMPARE(w->focusWidget(), floor);
        floor->setText(QStringLiteral("1.2.3"));
        w->box(QStringLiteral("金额小数位数："))->setText(QStringLiteral("4"));
        w->button(1, QStringLiteral("确定"))->click();
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("最低工资标准(月)不是有效的数字！"));
        QVERIFY(w->isVisible());
        QCOMPARE(config(f, "amountformat"), QStringLiteral("0.00"));
        QCOMPARE(minimumWage(f.db()), 0.0);
        floor->clear();
        QTest::keyClicks(floor, QStringLiteral("2100x.5"));
        QCOMPARE(floor->text(), QStringLiteral("2100.5"));
        QPointer<OptionsWindow> gone(w);
        w->button(1, QStringLiteral("确定"))->click();
        QTRY_VERIFY(!gone);
        QCOMPARE(minimumWage(f.db()), 2100.5);
        QCOMPARE(config(f, "amountformat"), QStringLiteral("0.0000"));
        w = openOptions(f);
        w->showPage(1);
        QCOMPARE(w->box(QStringLiteral("最低工资标准(月)"))->text(), QStringLiteral("2100.50"));
    }

    void otherPageAndInputMethod() {
        MasterFixture f;
        FakeInputMethods ime;
        setInputMethodBackend(&ime);
        QTemporaryDir dir;
        OptionsWindow* w = openOptions(f);
        w->showPage(2);
        // opening the drop-down lists the installed input methods
        w->inputMethodBox()->showPopup();
        QCOMPARE(w->inputMethodBox()->count(), 2);
        w->inputMethodBox()->hidePopup();
        w->inputMethodBox()->setCurrentIndex(1);
        f.ui.prompter.answer(dir.path());
        w->button(2, QStringLiteral("选择图片存放位置"))->click();
        QCOMPARE(w->box(QStringLiteral("你选择设置图片存放的位置是："))->text(),
                 dir.path() + QLatin1Char('/'));
        w->box(QStringLiteral("你选择设置前台数据存放的位置是："))->setText(QStringLiteral("D:\\front"));
        w->choice(QStringLiteral("编号前导字符+厂家号+产品货号,自动生成."))->setChecked(true);
        test::screenshot(w, QStringLiteral("options-other"));
        QPointer<OptionsWindow> gone(w);
        w->button(2, QStringLiteral("确定"))->click();
        QTRY_VERIFY(!gone);
        QCOMPARE(config(f, "imename"), QStringLiteral("wubi"));
        QCOMPARE(config(f, "picpath"), dir.path() + QLatin1Char('/'));
        QCOMPARE(config(f, "toppath"), QStringLiteral("D:/front/"));
        QCOMPARE(config(f, "autobj"), QStringLiteral("1"));
        // the employee editor opened afterwards switches to the new input method, no restart
        auto* list = new EmployeeListWindow(f.ctx);
        test::open(list);
        list->action(QStringLiteral("  添加  "))->trigger();
        EmployeeEditor* e = list->editor();
        QVERIFY(QTest::qWaitForWindowActive(e));
        ime.activated.clear();
        e->edit(QStringLiteral("籍贯"))->setFocus();
        QCOMPARE(ime.activated, QStringList{QStringLiteral("wubi")});
        // a folder too long for its column is refused with a message, the window stays
        w = openOptions(f);
        w->showPage(2);
        w->box(QStringLiteral("你选择设置图片存放的位置是："))
            ->setText(QStringLiteral("/") + QString(60, u'x'));
        w->button(2, QStringLiteral("确定"))->click();
        QCOMPARE(f.ui.prompter.texts().last(), QStringLiteral("文件夹名称太长,不能超过50个字符！"));
        QVERIFY(w->isVisible());
    }
};

QTEST_MAIN(TestMasterOptions)
#include "tst_master_options.moc"
