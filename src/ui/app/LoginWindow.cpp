/*
 * Builds the fixed-size login dialog: an editable combo box of operator numbers and a password
 * field of at most six characters. Return in the number box moves the focus to the password.
 * Return in the password, or the OK button, runs confirm, which checks the pair through logIn. A
 * failed check warns and rejects as Refused, and Cancel rejects as Cancelled. Callers therefore
 * read outcome() to tell the two rejections apart.
 */
#include "ui/app/LoginWindow.h"

#include "core/session/Operators.h"
#include "core/session/Session.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

namespace gz::ui {

namespace {
// Password characters shown as "*" whatever the desktop style uses.
class StarPasswordStyle : public QProxyStyle {
public:
    // The style is parented to the given object, so it is deleted together with that object.
    explicit StarPasswordStyle(QObject* owner) : QProxyStyle() { setParent(owner); }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};
} // namespace

LoginWindow::LoginWindow(Database& db, QWidget* parent) : QDialog(parent), db_(db) {
    setWindowTitle(QStringLiteral("登录验证"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(350, 224);

    auto* numberLabel = new QLabel(QStringLiteral("请输入编号："), this);
    auto* passwordLabel = new QLabel(QStringLiteral("请输入密码："), this);
    for (QLabel* l : {numberLabel, passwordLabel}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(pal);
    }
    number_ = new QComboBox(this);
    number_->setGeometry(40, 46, 170, 26); // placed first: an unplaced box measures itself on setEditable
    number_->setEditable(true);
    number_->setInsertPolicy(QComboBox::NoInsert);
    // The list is filled under guarded; the edit text set next is shown whether or not any items
    // were added.
    guarded(this, [this] { number_->addItems(operatorNumbers(db_)); });
    number_->setEditText(QStringLiteral("813"));
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    password_->setStyle(new StarPasswordStyle(password_));
    password_->setMaxLength(6);
    password_->setText(QStringLiteral("813"));
    auto* note = new QLabel(QStringLiteral("预设密码为813"), this);
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);

    numberLabel->setGeometry(40, 22, 200, 22);
    passwordLabel->setGeometry(40, 84, 200, 22);
    password_->setGeometry(40, 108, 170, 26);
    note->setGeometry(40, 146, 200, 22);
    ok_->setGeometry(240, 46, 80, 30);
    cancel_->setGeometry(240, 104, 80, 30);

    // Neither button becomes the default, so the Return key is left to the event filter and never
    // presses a button by itself.
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    number_->installEventFilter(this);
    // Key presses go to the editable box's inner line edit, so the filter is installed there as
    // well as on the box.
    if (number_->lineEdit()) number_->lineEdit()->installEventFilter(this);
    password_->installEventFilter(this);
    connect(ok_, &QPushButton::clicked, this, &LoginWindow::confirm);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        outcome_ = Cancelled;
        reject();
    });
    number_->setFocus();
}

QString LoginWindow::number() const {
    return number_->currentText();
}
QString LoginWindow::password() const {
    return password_->text();
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == password_)
                confirm();
            else
                password_->setFocus();
            // Consuming the key stops the dialog from treating Return as an accept.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoginWindow::confirm() {
    bool ok = false;
    // When guarded reports that the check did not complete, the dialog stays open and outcome_ is
    // unchanged. Only a completed check that fails sets Refused.
    if (!guarded(this, [&] { ok = logIn(db_, number(), password()); })) return;
    if (!ok) {
        prompter().message(this, msg::wrongLogin(), Prompter::Icon::Warning);
        outcome_ = Refused;
        reject();
        return;
    }
    outcome_ = LoggedIn;
    accept();
}

} // namespace gz::ui
