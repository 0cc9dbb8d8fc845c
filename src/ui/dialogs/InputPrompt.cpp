/*
 * Builds a small fixed-size dialog that asks for one line of text, optionally masked, and returns
 * it. Widgets are placed by hand in dialog units derived from the font, so the layout grows with
 * the font. The prompt label's wrapped height decides where the edit box and the buttons go.
 * askInput shows the dialog centred and modal, and returns the text together with whether OK was
 * pressed.
 */
#include "ui/dialogs/InputPrompt.h"

#include "ui/common/Windows.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace gz::ui {

InputPrompt::InputPrompt(QWidget* parent, const QString& caption, const QString& prompt,
                         const QString& defaultText, bool masked)
    : QDialog(parent) {
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Dialog units: cx the average width of the 52 Latin letters, cy the font height.
    const QFontMetrics fm(font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Example: if the 52 letters measure 364 pixels, cx is 7, so dx(164) is 164*7/4 = 287 pixels;
    // with a 16-pixel font, dy(14) is 14*16/8 = 28.
    const int cx = fm.horizontalAdvance(letters) / 52;
    const int cy = fm.height();
    auto dx = [cx](int v) { return v * cx / 4; };
    auto dy = [cy](int v) { return v * cy / 8; };

    prompt_ = new QLabel(prompt, this);
    prompt_->setWordWrap(true);
    // The width is fixed before adjustSize so the word-wrapped text grows the label downward, and
    // fixed again afterwards so only its height is taken from the text.
    prompt_->setFixedWidth(dx(164));
    prompt_->move(dx(8), dy(8));
    prompt_->adjustSize();
    prompt_->setFixedWidth(dx(164));

    edit_ = new QLineEdit(this);
    // Typing or a default text longer than 255 characters is cut at 255.
    edit_->setMaxLength(255);
    // Named by its prompt, masked or not: a screen reader says what is asked.
    prompt_->setBuddy(edit_);
    edit_->setAccessibleName(prompt.trimmed());
    if (masked) {
        edit_->setEchoMode(QLineEdit::Password);
        // Shown as "*" rather than the style's dot.
        edit_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    }
    edit_->setText(defaultText);
    edit_->selectAll();
    // Each row sits below the real bottom of the row above, so a long prompt pushes the box and
    // the buttons down.
    const int editTop = prompt_->y() + prompt_->height() + 5;
    edit_->setGeometry(dx(8), editTop, dx(164), edit_->sizeHint().height());

    const int buttonTop = edit_->y() + edit_->height() + 15;
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    // Buttons are at least dy(14) tall, or the style's own height if that is larger.
    ok_->setGeometry(dx(38), buttonTop, dx(50), std::max(dy(14), ok_->sizeHint().height()));
    cancel_->setGeometry(dx(92), buttonTop, dx(50), std::max(dy(14), cancel_->sizeHint().height()));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject); // Esc too (QDialog)
    // The width is dx(180), for example 315 pixels with cx of 7, and the height ends 13 pixels
    // below the buttons.
    setFixedSize(dx(180), ok_->y() + ok_->height() + 13);
    edit_->setFocus();
}

QString InputPrompt::text() const {
    return edit_->text();
}

PromptResult askInput(QWidget* parent, const QString& caption, const QString& prompt,
                      const QString& defaultText, bool masked) {
    InputPrompt d(parent, caption, prompt, defaultText, masked);
    centreOver(&d, nullptr);
    const bool ok = execModal(&d) == QDialog::Accepted;
    // On cancel or Esc, the default text comes back unchanged with false, so callers check the
    // flag to tell it from an accepted default.
    return {ok ? d.text() : defaultText, ok};
}

} // namespace gz::ui
