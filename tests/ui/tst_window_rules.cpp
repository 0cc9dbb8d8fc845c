// The rules every window follows, under the program's own application object: a box reached by a
// key or opened with its window has its text selected so that typing replaces it (a click places
// the caret), Enter presses the focused button and goes past what cannot be typed into, focused
// buttons show their frame, captions carry nothing of the program's name, windows fit the screen,
// and controls keep their names whatever they hold.

#include "UiFixture.h"
#include "ui/common/Accessibility.h"
#include "ui/common/AppStyle.h"
#include "ui/common/ErrorReporting.h"
#include "ui/dialogs/InputPrompt.h"
#include "ui/master/MasterWidgets.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace gz;
using namespace gz::ui;

namespace {

void typeText(const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}
void press(Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget(), k);
}

// A small editor: 单价 → 数量 (read-only) → 金额 (disabled) → 备注 → 日期 → 单位 → 保存, with the boxes
// holding figures as a window loads them.
struct Form {
    QWidget window;
    QLineEdit* price = new QLineEdit(QStringLiteral("0.00"), &window);
    QLineEdit* shown = new QLineEdit(QStringLiteral("12.00"), &window);
    QLineEdit* disabled = new QLineEdit(QStringLiteral("3.00"), &window);
    QLineEdit* remark = new QLineEdit(QStringLiteral("旧备注"), &window);
    DateBox* date = new DateBox(&window);
    QComboBox* unit = new QComboBox(&window);
    QPushButton* save = new QPushButton(QStringLiteral("保存"), &window);
    int saved = 0;

    Form() {
        window.setWindowTitle(QStringLiteral("测试窗口"));
        auto* lay = new QFormLayout(&window);
        lay->addRow(labelFor(price, QStringLiteral("单价"), &window), price);
        lay->addRow(labelFor(shown, QStringLiteral("数量"), &window), shown);
        lay->addRow(labelFor(disabled, QStringLiteral("金额"), &window), disabled);
        lay->addRow(labelFor(remark, QStringLiteral("备注"), &window), remark);
        lay->addRow(labelFor(date, QStringLiteral("日期"), &window), date);
        unit->setEditable(true);
        unit->addItems({QStringLiteral("件"), QStringLiteral("打")});
        lay->addRow(labelFor(unit, QStringLiteral("单位"), &window), unit);
        lay->addRow(save);
        shown->setReadOnly(true);
        disabled->setEnabled(false);
        date->setDate(QDate(2025, 3, 5));
        refuseNonNumbers(price);
        auto* keys = new KeyFlow(&window);
        keys->setEnterChain({price, shown, disabled, remark, date, unit, save});
        keys->addArrows({price, shown, disabled, remark, date});
        QObject::connect(save, &QPushButton::clicked, [this] { ++saved; });
    }
    void show() {
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window)) qWarning("window not active");
    }
};

} // namespace

class TestWindowRules : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        QApplication::setActiveWindow(nullptr);
        QCoreApplication::processEvents();
    }

    // The window system is given each caption as it stands: no program name is appended to it
    // (it was "修改工资表 — 工资管理", which cut small message boxes short).
    void captionsHaveNothingAppended() {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("pkvgzgl"));
        // A display name of its own would be appended to every caption by the window system.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    }

    // However the focus comes by the keys or with the window, the whole text is selected and what
    // is typed replaces it.
    void focusByKeySelectsTheText_data() {
        QTest::addColumn<int>("how"); // 0 window opens, 1 Enter, 2 Tab, 3 Down, 4 code after a refusal
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("window opens") << 0 << "100"
                                      << "100";
        QTest::newRow("Enter") << 1 << "新"
                               << "新";
        QTest::newRow("Tab") << 2 << "新"
                             << "新";
        QTest::newRow("Down") << 3 << "新"
                              << "新";
        QTest::newRow("set by the window") << 4 << "新"
                                           << "新";
    }
    void focusByKeySelectsTheText() {
        QFETCH(int, how);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Form f;
        f.price->setFocus();
        f.show();
        QLineEdit* target = how == 0 ? f.price : f.remark;
        switch (how) {
        case 1: // Enter from 单价 goes past the read-only and the disabled box
            press(Qt::Key_Return);
            break;
        case 2:
            f.shown->setFocus(Qt::MouseFocusReason);
            press(Qt::Key_Tab);
            break;
        case 3:
            press(Qt::Key_Down);
            break;
        case 4:
            f.remark->setFocus(Qt::OtherFocusReason);
            break;
        }
        QCOMPARE(QApplication::focusWidget(), target);
        QCOMPARE(target->selectedText(), target->text());
        typeText(typed);
        QCOMPARE(target->text(), expected);
    }

    // The masked date box and the editable drop-down are selected too.
    void maskedBoxAndDropDownSelected() {
        Form f;
        f.remark->setFocus();
        f.show();
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.date));
        QCOMPARE(f.date->selectedText(), f.date->text());
        typeText(QStringLiteral("20250401"));
        QCOMPARE(f.date->date(), QDate(2025, 4, 1));
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.unit));
        QCOMPARE(f.unit->lineEdit()->selectedText(), QStringLiteral("件"));
        typeText(QStringLiteral("箱"));
        QCOMPARE(f.unit->currentText(), QStringLiteral("箱"));
    }

    // A click puts the caret where the mouse is; nothing is selected.
    void clickPlacesTheCaret() {
        Form f;
        f.remark->setFocus();
        f.show();
        QTest::mouseClick(f.price, Qt::LeftButton, {}, QPoint(f.price->width() - 4, f.price->height() / 2));
        QCOMPARE(QApplication::focusWidget(), f.price);
        QVERIFY(!f.price->hasSelectedText());
        typeText(QStringLiteral("5"));
        QCOMPARE(f.price->text(), QStringLiteral("0.005"));
    }

    // Enter and the arrows pass over boxes that cannot be typed into, both ways.
    void movesPassOverWhatCannotBeTyped() {
        Form f;
        f.price->setFocus();
        f.show();
        press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f.remark);
        press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), f.price);
        f.remark->hide();
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.date));
    }

    // Enter on the focused button presses it once, in a plain window and in a dialog, whether or
    // not the button is a dialog's default; Space still does.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("autoDefault");
        QTest::addColumn<bool>("tool");
        QTest::newRow("window") << false << false << false;
        QTest::newRow("dialog, not its default") << true << false << false;
        QTest::newRow("dialog, auto default") << true << true << false;
        QTest::newRow("tool button") << false << false << true;
    }
    void enterPressesTheFocusedButton() {
        QFETCH(bool, dialog);
        QFETCH(bool, autoDefault);
        QFETCH(bool, tool);
        std::unique_ptr<QWidget> window(dialog ? new QDialog : new QWidget);
        auto* lay = new QVBoxLayout(window.get());
        auto* box = new QLineEdit(window.get());
        lay->addWidget(box);
        QAbstractButton* button = nullptr;
        if (tool) {
            auto* t = new QToolButton(window.get());
            t->setText(QStringLiteral("查找"));
            t->setFocusPolicy(Qt::StrongFocus);
            button = t;
        } else {
            auto* p = new QPushButton(QStringLiteral("保存"), window.get());
            p->setAutoDefault(autoDefault);
            button = p;
        }
        lay->addWidget(button);
        int pressed = 0;
        connect(button, &QAbstractButton::clicked, [&pressed] { ++pressed; });
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        button->setFocus(Qt::OtherFocusReason);
        press(Qt::Key_Return);
        QCOMPARE(pressed, 1);
        press(Qt::Key_Space);
        QCOMPARE(pressed, 2);
        // Enter in a box of a window is not a press of its button
        if (!dialog) {
            box->setFocus();
            press(Qt::Key_Return);
            QCOMPARE(pressed, 2);
        }
    }

    // A focused button shows its focus frame however the focus came (the Enter chain moves it by
    // code): drawn focused, it differs from the same button drawn without the focus.
    void focusedButtonShowsItsFrame() {
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        auto* other = new QLineEdit(&w);
        auto* button = new QPushButton(QStringLiteral("确定"), &w);
        lay->addWidget(other);
        lay->addWidget(button);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        other->setFocus(Qt::OtherFocusReason);
        const QImage plain = button->grab().toImage();
        button->setFocus(Qt::OtherFocusReason);
        QVERIFY(button->hasFocus());
        const QImage focused = button->grab().toImage();
        QVERIFY(plain != focused);
    }

    // A number box left with text that is no number: the message names the box, the old value
    // comes back, the focus returns; a number passes.
    void numberBoxRefusesWhatIsNoNumber() {
        test::UiFixture ui;
        Form f;
        f.price->setFocus();
        f.show();
        typeText(QStringLiteral("1..5"));
        press(Qt::Key_Return);
        QCOMPARE(ui.prompter.texts(), QStringList{QStringLiteral("单价不是有效的数字！")});
        QCOMPARE(f.price->text(), QStringLiteral("0.00"));
        QTRY_COMPARE(QApplication::focusWidget(), f.price);
        typeText(QStringLiteral("1.5"));
        press(Qt::Key_Return);
        QCOMPARE(f.price->text(), QStringLiteral("1.5"));
        QCOMPARE(ui.prompter.texts().size(), 1);
    }

    // No window opens larger than the screen's free area or beyond it.
    void windowsFitTheScreen() {
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget big;
        big.resize(free.width() + 300, free.height() + 200);
        big.move(free.left() + 40, free.top() + 40);
        big.show();
        QVERIFY(QTest::qWaitForWindowExposed(&big));
        QVERIFY(big.frameGeometry().width() <= free.width());
        QVERIFY(big.frameGeometry().height() <= free.height());
        QVERIFY2(free.contains(big.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                    .arg(big.frameGeometry().x())
                                                                    .arg(big.frameGeometry().y())
                                                                    .arg(big.frameGeometry().width())
                                                                    .arg(big.frameGeometry().height())));
        QWidget low;
        low.resize(400, 300);
        low.move(free.left() + 10, free.bottom() - 100);
        low.show();
        QVERIFY(QTest::qWaitForWindowExposed(&low));
        QVERIFY(free.contains(low.frameGeometry()));
    }

    // Controls keep their caption as their name whatever they hold; windows of plain widgets are
    // frames; the masked prompt's box is named by its prompt.
    void namesWhateverTheControlsHold() {
        Form f;
        f.show();
        f.unit->setCurrentText(QStringLiteral("打"));
        QAccessibleInterface* unit = QAccessible::queryAccessibleInterface(f.unit);
        QCOMPARE(unit->role(), QAccessible::ComboBox);
        QCOMPARE(unit->text(QAccessible::Name), QStringLiteral("单位"));
        QCOMPARE(unit->text(QAccessible::Value), QStringLiteral("打"));
        QCOMPARE(QAccessible::queryAccessibleInterface(f.unit->lineEdit())->text(QAccessible::Name),
                 QStringLiteral("单位"));
        QCOMPARE(QAccessible::queryAccessibleInterface(f.price)->text(QAccessible::Name),
                 QStringLiteral("单价"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&f.window)->role(), QAccessible::Window);
        InputPrompt prompt(nullptr, QStringLiteral("提示信息"),
                           QStringLiteral("为防止误操作,请输入操作员密码:   "), QString(), true);
        QLineEdit* masked = prompt.findChild<QLineEdit*>();
        QCOMPARE(QAccessible::queryAccessibleInterface(masked)->text(QAccessible::Name),
                 QStringLiteral("为防止误操作,请输入操作员密码:"));
    }

    void captionsWithoutAccelerators_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::newRow("letter after") << "新增行&A"
                                      << "新增行";
        QTest::newRow("in brackets") << "打印(&P)"
                                     << "打印";
        QTest::newRow("letter before") << "&S系统管理"
                                       << "系统管理";
        QTest::newRow("blanks around") << "  新增  "
                                       << "新增";
        QTest::newRow("latin word") << "E&xit"
                                    << "Exit";
        QTest::newRow("ampersand") << "A&&B"
                                   << "A&B";
    }
    void captionsWithoutAccelerators() {
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QCOMPARE(withoutAccelerator(caption), name);
    }
};

// The program's own application object, as the program runs.
int main(int argc, char** argv) {
    gz::ui::Application app(argc, argv);
    TestWindowRules t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_window_rules.moc"
