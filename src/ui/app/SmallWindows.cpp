/*
 * Small stand-alone windows of the application: a frameless splash that closes itself after three
 * seconds unless its click prompt is open, a quick-start dialog that loads bundled HTML and passes
 * each change of its checkbox to a callback, a help browser over the bundled help pages, an about
 * box, and a four-function calculator. The calculator's buttons, and the keys it recognises, all
 * go through press(). An accumulator, a pending operator and a fresh flag together decide whether
 * a digit starts a new entry and when apply() folds the display into the total.
 * startDesktopCalculator tries a list of desktop calculators instead.
 */
#include "ui/app/SmallWindows.h"

#include "ui/app/Navigation.h"

#include "core/data/Formats.h"
#include "ui/common/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace gz::ui {

SplashWindow::SplashWindow(std::function<void()> onNotAgain, QWidget* parent)
    : QDialog(parent), onNotAgain_(std::move(onNotAgain)) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(330, 252);
    setCursor(Qt::PointingHandCursor);
    // The dialog is the timer's context object, so the timeout is dropped if the splash is
    // destroyed first. While the click prompt is open (asking_), the timeout does nothing and
    // pictureClicked() closes the window itself.
    QTimer::singleShot(3000, this, [this] {
        if (!asking_) accept();
    });
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The SVG is stretched over the whole widget rect, so the fixed 330×252 size sets its aspect.
    QSvgRenderer svg(QStringLiteral(":/icons/splash.svg"));
    svg.render(&p, rect());
    // Families are tried in order, so the text falls back to later faces where the earlier ones
    // are not installed.
    QFont f(QStringList{QStringLiteral("LiSu"), QStringLiteral("隶书"), QStringLiteral("AR PL UKai CN"),
                        QStringLiteral("WenQuanYi Micro Hei")});
    f.setPixelSize(64); // 80-pixel cells of the calligraphic face; our fallback face runs wider
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 153, 77));
    // The text is centred in a 150-pixel band starting 20 pixels from the top, which leaves the
    // bottom of the picture uncovered.
    p.drawText(QRect(0, 20, width(), 150), Qt::AlignCenter, QStringLiteral("欢迎使用"));
}

void SplashWindow::mousePressEvent(QMouseEvent*) {
    pictureClicked();
}

void SplashWindow::pictureClicked() {
    // asking_ is raised before the modal prompt because the three-second timer can fire inside the
    // prompt's event loop; it would otherwise accept the splash underneath it.
    asking_ = true;
    const bool again =
        prompter().yesNo(this, QStringLiteral("以后启动时是否要显示此图示?"), QStringLiteral("提示"));
    asking_ = false;
    // Answering no calls the callback, which may be empty, in which case the answer is dropped.
    // Either answer closes the splash.
    if (!again && onNotAgain_) onNotAgain_();
    accept();
}

QuickStartWindow::QuickStartWindow(bool hidden, std::function<void(bool)> onHiddenChanged, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("如何开始?如果您第一次使用本系统，请阅读如下《快速入门》。"));
    setFixedSize(620, 460);
    text_ = new QTextBrowser(this);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFile f(QStringLiteral(":/help/quickstart.html"));
    // If the resource cannot be opened, the browser stays empty and no error is reported.
    if (f.open(QIODevice::ReadOnly)) text_->setHtml(QString::fromUtf8(f.readAll()));
    check_ = new QCheckBox(QStringLiteral("以后启动本系统时不要显示“如何开始”"), this);
    // The checkbox starts from the caller's setting. Each toggle is passed on through a copy of
    // the callback, which is checked for emptiness on every call.
    check_->setChecked(hidden);
    connect(check_, &QCheckBox::toggled, this, [onHiddenChanged](bool on) {
        if (onHiddenChanged) onHiddenChanged(on);
    });
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(check_);
    bottom->addStretch();
    bottom->addWidget(quit);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(text_);
    lay->addLayout(bottom);
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("使用说明"));
    browser_ = new QTextBrowser(this);
    // The search path lets relative links inside the help pages resolve against the :/help
    // resource folder.
    browser_->setSearchPaths({QStringLiteral(":/help")});
    browser_->setSource(QUrl(QStringLiteral("qrc:/help/index.html")));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(browser_);
    resize(720, 560);
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("版权声明"));
    auto* picture = new QLabel(this);
    picture->setPixmap(iconPicture(QStringLiteral("app"), 64).pixmap(64, 64));
    auto* text =
        new QLabel(QStringLiteral("<h3>朔禾工资管理系统(V2009)</h3>"
                                  "<p>计件、计分、计时工资管理<br>适用各类加工企业、中小型玩具工艺厂等</p>"
                                  "<p>Qt %1</p>")
                       .arg(QString::fromLatin1(qVersion())),
                   this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(ok, 0, Qt::AlignRight);
}

CalculatorWindow::CalculatorWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("计算器"));
    display_ = new QLineEdit(QStringLiteral("0"), this);
    display_->setReadOnly(true);
    display_->setAlignment(Qt::AlignRight);
    QFont f = display_->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    display_->setFont(f);
    auto* grid = new QGridLayout;
    // Keys by grid row and column. The empty last entry leaves the cell beside "=" free, and "="
    // fills it by spanning two columns.
    const char* keys[5][4] = {{"C", "←", "±", "÷"},
                              {"7", "8", "9", "×"},
                              {"4", "5", "6", "-"},
                              {"1", "2", "3", "+"},
                              {"0", ".", "=", ""}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) {
            const QString k = QString::fromUtf8(keys[r][c]);
            if (k.isEmpty()) continue;
            auto* b = new QPushButton(k, this);
            // Buttons take no focus, so typed keys keep reaching this window's keyPressEvent
            // instead of activating a focused button.
            b->setFocusPolicy(Qt::NoFocus);
            b->setMinimumSize(48, 36);
            // Each button captures its own label and sends it to press(), the same entry point the
            // keyboard uses.
            connect(b, &QPushButton::clicked, this, [this, k] { press(k); });
            grid->addWidget(b, r, c, 1, k == QStringLiteral("=") ? 2 : 1);
        }
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(display_);
    lay->addLayout(grid);
}

QString CalculatorWindow::display() const {
    return display_->text();
}

// Folds the displayed number into accumulator_ with the pending operator; with none pending, the
// display simply becomes the accumulator. Example: accumulator 12, pending "÷", display 4 gives 3.
// A display of 0 gives NaN instead, which shows the error text and resets the accumulator to 0.
void CalculatorWindow::apply() {
    const double v = display_->text().toDouble();
    if (pending_.isEmpty())
        accumulator_ = v;
    else if (pending_ == QStringLiteral("+"))
        accumulator_ += v;
    else if (pending_ == QStringLiteral("-"))
        accumulator_ -= v;
    else if (pending_ == QStringLiteral("×"))
        accumulator_ *= v;
    else if (pending_ == QStringLiteral("÷"))
        accumulator_ = v == 0 ? std::nan("") : accumulator_ / v;
    // Fifteen significant digits with 'g' hide binary rounding noise: 0.1 + 0.2 shows as 0.3.
    display_->setText(std::isfinite(accumulator_) ? QString::number(accumulator_, 'g', 15)
                                                  : QStringLiteral("错误"));
    if (!std::isfinite(accumulator_)) accumulator_ = 0;
}

// fresh_ means the next digit starts a new number. It is set by C, = and the operators, and
// cleared once a digit or point is typed.
void CalculatorWindow::press(const QString& k) {
    QString t = display_->text();
    if (k.size() == 1 && (k.at(0).isDigit() || k == QStringLiteral("."))) {
        // Example: after "5 +" the display still reads 5, but fresh_ is set, so typing 3 shows 3
        // rather than 53.
        if (fresh_) t = QStringLiteral("0");
        if (k == QStringLiteral(".") && t.contains(u'.')) return;
        // A leading 0 is replaced by a digit but kept before a point, so pressing "." on 0 gives
        // "0.".
        t = (t == QStringLiteral("0") && k != QStringLiteral(".")) ? k : t + k;
        display_->setText(t);
        fresh_ = false;
    } else if (k == QStringLiteral("C")) {
        accumulator_ = 0;
        pending_.clear();
        display_->setText(QStringLiteral("0"));
        fresh_ = true;
    } else if (k == QStringLiteral("←")) {
        // Backspace leaves fresh_ alone. An empty result or a lone minus sign falls back to 0, so
        // "-7" becomes 0.
        t.chop(1);
        display_->setText(t.isEmpty() || t == QStringLiteral("-") ? QStringLiteral("0") : t);
    } else if (k == QStringLiteral("±")) {
        // Zero is never given a sign; any other text has its leading minus added or removed.
        display_->setText(t.startsWith(u'-') ? t.mid(1) : (t == QStringLiteral("0") ? t : u'-' + t));
    } else if (k == QStringLiteral("=")) {
        // Applies the pending operator once and clears it, so pressing = again only copies the
        // display into the accumulator.
        apply();
        pending_.clear();
        fresh_ = true;
    } else { // an operator
        // An operator typed right after another, with fresh_ set and one already pending, only
        // replaces the pending one. Otherwise the entry is folded in first, left to right and
        // without precedence: 2 + 3 × shows 5 before × is stored.
        if (!fresh_ || pending_.isEmpty()) apply();
        pending_ = k;
        fresh_ = true;
    }
}

// Maps typed keys onto button labels: Return, Enter and = evaluate, Backspace erases, Escape
// clears, and * and / become × and ÷. Unrecognised keys go to the base class.
void CalculatorWindow::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || t == QStringLiteral("="))
        press(QStringLiteral("="));
    else if (e->key() == Qt::Key_Backspace)
        press(QStringLiteral("←"));
    else if (e->key() == Qt::Key_Escape)
        press(QStringLiteral("C"));
    else if (t == QStringLiteral("*"))
        press(QStringLiteral("×"));
    else if (t == QStringLiteral("/"))
        press(QStringLiteral("÷"));
    else if (t.size() == 1 && QStringLiteral("0123456789.+-").contains(t))
        press(t);
    else
        QWidget::keyPressEvent(e);
}

// Tries each name in order and returns true for the first executable found on the path that starts
// detached. Returns false if none is found or every one fails to start.
bool startDesktopCalculator() {
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!exe.isEmpty() && QProcess::startDetached(exe, {})) return true;
    }
    return false;
}

} // namespace gz::ui
