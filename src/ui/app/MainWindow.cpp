/*
 * Main application window. It keeps a table of named commands, each with a caption, an
 * administrator-only flag, a visibility flag, an optional handler, and the menu actions, tool
 * actions and navigation pictures that trigger it. Having a handler is what enables those
 * triggers. The first show is deferred to startUp, which opens the data file, runs the upgrades,
 * the splash, the reminder and the login, and applies options. Only after that does the window
 * appear with its menus, tool bar, status bar and lazily built navigation panels. Closing shuts
 * the child windows, drops the connection and may offer a backup before emitting applicationEnded.
 */
#include "ui/app/MainWindow.h"

#include "core/data/DataFile.h"
#include "core/data/Database.h"
#include "core/data/Formats.h"
#include "core/data/Upgrade.h"
#include "core/session/RunValues.h"
#include "core/session/Session.h"
#include "ui/app/AreaCommands.h"
#include "ui/app/LoginWindow.h"
#include "ui/app/Navigation.h"
#include "ui/app/OperatorsWindow.h"
#include "ui/app/SmallWindows.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"
#include "ui/common/Windows.h"
#include "ui/maintenance/MaintenanceActions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

namespace gz::ui {

namespace {

// One row of the command table: a Latin-1 id used as the key, a UTF-8 caption, whether runCommand
// demands an administrator, and whether its menu item starts invisible.
struct CommandDef {
    const char* id;
    const char* caption;
    bool adminOnly;
    bool hidden;
};

// Every command of the menus, in menu order.
const CommandDef kCommands[] = {
    {"operators", "操作员管理", false, false},
    {"switchOperator", "更换操作员", false, false},
    {"initialise", "系统初始化", true, false},
    {"options", "系统选项设置", false, false},
    {"operationLog", "操作日志", true, false},
    {"exit", "退出系统", false, false},
    {"departments", "部门车间", false, false},
    {"employees", "员工资料", false, false},
    {"products", "工种资料", false, false},
    {"processes", "工序资料", false, false},
    {"units", "计量单位", false, true},
    {"packaging", "配置包装形式", false, true},
    {"openingBalances", "客户期初帐", false, true},
    {"pieceList", "计件工资录入", false, false},
    {"pointsList", "计分工资录入", false, false},
    {"timeList", "计时工资录入", false, false},
    {"bundles", "扎票录入", false, false},
    {"payroll", "工资报表输出", false, false},
    {"pieceSummary", "计件工资汇总", false, false},
    {"pointsSummary", "计分工资汇总", false, false},
    {"timeSummary", "计时工资汇总", false, false},
    {"compact", "数据索引整理", false, false},
    {"backupRestore", "数据备份恢复", true, false},
    {"yearEnd", "年终数据处理", true, false},
    {"annualBackup", "年度数据备份", true, false},
    {"about", "版权声明", false, false},
    {"help", "使用说明", false, false},
    {"productInfo", "产品推介", false, false},
    {"copyData", "复制数据", true, true},
    {"calculator", "计算器", false, false},
    {"copyPictures", "复制图片", false, true},
    {"calendar", "日历", false, true},
    {"maintenance", "数据处理", false, false}, // its own checks: notice, access code, administrator
    {"showNavigation", "显示导航窗口", false, true},
    {"quickStart", "如何开始", false, false},
};

} // namespace

MainWindow::MainWindow(const ProgramFolder& folder, const QDate& today, QWidget* parent)
    : QMainWindow(parent), folder_(folder), today_(today) {
    setWindowTitle(baseTitle());
    // Resets the shared run values so that no operator number is in place before the login sets
    // one.
    runValues() = RunValues(); // empty operator number
    // The order matters: menus and tool actions look commands up by id, and command() asserts that
    // the id exists, so the table must be filled first.
    buildCommands();
    buildMenus();
    buildToolActions();
    buildCentralArea();
    resize(1100, 720);
}

MainWindow::~MainWindow() {
    // startUp points the error log at the database; clearing it here stops the log from referring
    // to the connection member, which is destroyed after this body.
    setErrorLogDatabase(nullptr);
}

// ---- commands -------------------------------------------------------------------------------

void MainWindow::buildCommands() {
    for (const CommandDef& d : kCommands) {
        Command c;
        c.caption = QString::fromUtf8(d.caption);
        c.adminOnly = d.adminOnly;
        c.hidden = d.hidden;
        const QString id = QString::fromLatin1(d.id);
        // commands_ gives lookup by id, while order_ keeps the table order that commandIds returns
        // and buildMenus refreshes in.
        commands_.insert(id, c);
        order_ << id;
    }
    // A command left without a handler stays disabled; only those set here or by the area
    // installers become usable.
    auto set = [this](const char* id, std::function<void()> fn) {
        command(QString::fromLatin1(id)).handler = std::move(fn);
    };
    set("operators", [this] { openOperators(); });
    set("switchOperator", [this] { switchOperator(); });
    set("exit", [this] { requestExit(); });
    set("processes", [] {}); // the menu item has no function of its own
    set("about", [this] {
        AboutBox box(this);
        execModal(&box);
    });
    set("help", [this] { openChildWindow(this, new HelpWindow, false); });
    set("calculator", [this] {
        // The built-in window is opened only when startDesktopCalculator reports failure.
        if (!startDesktopCalculator()) openChildWindow(this, new CalculatorWindow, false);
    });
    set("quickStart", [this] { showQuickStart(); });
    // The area installers attach their handlers to the table filled above. They run before any
    // menu exists, so refreshCommand has no actions to touch yet.
    installAreaCommands(*this);
}

MainWindow::Command& MainWindow::command(const QString& id) {
    auto it = commands_.find(id);
    // Callers must pass an id from kCommands; the assert catches other ids in debug builds.
    Q_ASSERT(it != commands_.end());
    return *it;
}

QStringList MainWindow::commandIds() const {
    return order_;
}

QList<QAction*> MainWindow::commandActions(const QString& id) const {
    // value() on an unknown id yields a default Command, so this returns an empty list instead of
    // asserting; commandEnabled gives false the same way.
    return commands_.value(id).actions;
}

void MainWindow::setCommandHandler(const QString& id, std::function<void()> handler) {
    command(id).handler = std::move(handler);
    // Enables or disables every action and picture already attached, so a handler may be set
    // before or after the menus are built.
    refreshCommand(id);
}

bool MainWindow::commandEnabled(const QString& id) const {
    return static_cast<bool>(commands_.value(id).handler);
}

void MainWindow::refreshCommand(const QString& id) {
    const Command& c = command(id);
    const bool on = static_cast<bool>(c.handler);
    for (QAction* a : c.actions)
        a->setEnabled(on);
    for (QWidget* w : c.widgets)
        w->setEnabled(on);
}

void MainWindow::runCommand(const QString& id) {
    Command& c = command(id);
    // A command without a handler does nothing and shows no message.
    if (!c.handler) return;
    // The current operator is checked on every run, so switching operator changes the result
    // without rebuilding the menus.
    if (c.adminOnly && !isAdministrator(runValues().operatorNumber)) {
        prompter().message(this, msg::noRight());
        return;
    }
    // Copying keeps the running function alive even if setCommandHandler assigns over c.handler
    // during the call.
    auto handler = c.handler; // the handler may replace itself
    guarded(this, handler);
}

void MainWindow::buildMenus() {
    struct Menu {
        const char* title;
        std::vector<const char*> ids;
    };
    // Each entry lists command ids in menu order, and "-" marks a separator. Every other id must
    // be in kCommands, because command() asserts.
    const Menu menus[] = {
        {"&S系统管理",
         {"operators", "switchOperator", "-", "initialise", "options", "operationLog", "-", "exit"}},
        {"&L 基本资料",
         {"departments", "employees", "products", "processes", "units", "packaging", "openingBalances"}},
        {"&C 查录单据",
         {"pieceList", "pointsList", "timeList", "bundles", "-", "payroll", "-", "pieceSummary",
          "pointsSummary", "timeSummary"}},
        {"&D数据维护", {"compact", "backupRestore", "-", "yearEnd", "annualBackup"}},
        {"&A辅助功能",
         {"about", "help", "productInfo", "copyData", "-", "calculator", "copyPictures", "calendar", "-",
          "maintenance", "showNavigation"}},
    };
    for (const Menu& m : menus) {
        auto* menu = new QMenu(QString::fromUtf8(m.title), this); // into the menu bar when the window appears
        menus_ << menu;
        for (const char* name : m.ids) {
            const QString id = QString::fromLatin1(name);
            if (id == QStringLiteral("-")) {
                menu->addSeparator();
                continue;
            }
            Command& c = command(id);
            QAction* a = menu->addAction(c.caption);
            // A hidden command still gets an action, so commandActions finds it and triggering it
            // still runs the handler.
            a->setVisible(!c.hidden);
            connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
            c.actions << a;
        }
    }
    // Done once after all menus exist, so each action starts enabled only if its command already
    // has a handler.
    for (const QString& id : order_)
        refreshCommand(id);
}

void MainWindow::buildToolActions() {
    struct Button {
        const char* name;
        const char* caption;
        const char* command;
        const char* icon;
        bool hidden;
    };
    // Several buttons share a command: ToolButton13 and ToolButton2 both run products. Each action
    // joins that command's list, so its enabling follows the command.
    const Button buttons[] = {
        {"ToolButton1", "员工资料", "employees", "employees", true},
        {"ToolButton5", "部门车间", "departments", "departments", false},
        {"ToolButton13", "货品资料", "products", "products", false},
        {"ToolButton8", "计件单", "pieceList", "piece", false},
        {"ToolButton4", "计分单", "pointsList", "points", false},
        {"ToolButton9", "计时单", "timeList", "time", false},
        {"ToolButton6", "工资报表", "payroll", "payroll", false},
        {"ToolButton3", "计算器", "calculator", "calculator", false},
        {"ToolButton10", "如何开始", "quickStart", "start", false},
        {"ToolButton15", "退出", "exit", "exit", false},
        {"ToolButton7", "复制数据", "copyData", "options", true},
        {"ToolButton2", "工种", "products", "products", true},
    };
    for (const Button& b : buttons) {
        const QString id = QString::fromLatin1(b.command);
        auto* a = new QAction(QString::fromUtf8(b.caption), this);
        a->setObjectName(QString::fromLatin1(b.name));
        a->setVisible(!b.hidden);
        // Set directly because refreshCommand is not run again after this; later setCommandHandler
        // calls still reach the action through the command's list.
        a->setEnabled(commandEnabled(id));
        connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
        command(id).actions << a;
        // No icon is loaded yet; buildToolBar attaches the icons when the window first appears.
        toolActions_.append({a, QString::fromLatin1(b.icon)});
    }
    navCheck_ = new QCheckBox(QStringLiteral("导航窗口"), this);
    navCheck_->setObjectName(QStringLiteral("CheckBox1"));
    navCheck_->setChecked(true);
    navCheck_->hide(); // until it stands in the tool bar
    // toggled fires only on a real change, and setNavigationVisible changes the box only when it
    // differs, so the two never loop.
    connect(navCheck_, &QCheckBox::toggled, this, &MainWindow::setNavigationVisible);
}

void MainWindow::buildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("工具栏"));
    bar->setMovable(false);
    bar->setIconSize(QSize(26, 26));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const auto& [action, icon] : toolActions_) {
        action->setIcon(iconPicture(icon));
        bar->addAction(action);
        if (QWidget* w = bar->widgetForAction(action)) {
            // The button widget takes the name of its action, so both carry the same object name.
            w->setObjectName(action->objectName());
            w->setMinimumSize(59, 36);
        }
    }
    bar->addWidget(navCheck_)->setVisible(true); // it was kept hidden until now
}

void MainWindow::buildStatusBar() {
    for (int i = 0; i < 3; ++i) {
        // Texts given to setStatusText before the bar existed were kept in statusTexts_ and are
        // shown now.
        status_[i] = new QLabel(statusTexts_[i], this);
        status_[i]->setContentsMargins(6, 0, 6, 0);
        // Only the middle panel stretches; panels 0 and 2 keep their natural width.
        statusBar()->addWidget(status_[i], i == 1 ? 1 : 0);
    }
    engineStatus_ = new QLabel(this);
    engineStatus_->setObjectName(QStringLiteral("engineStatus"));
    engineStatus_->setAccessibleName(QStringLiteral("数据库"));
    engineStatus_->setContentsMargins(6, 0, 6, 0);
    statusBar()->addPermanentWidget(engineStatus_);
    showEngine();
}

void MainWindow::showEngine() {
    // Does nothing until both the label and the connection exist. startUp and buildStatusBar each
    // call it, so whichever runs second fills the label in.
    if (engineStatus_ && db_) engineStatus_->setText(QStringLiteral("数据库: ") + db_->describe());
}

void MainWindow::setStatusText(int panel, const QString& text) {
    // Callers use panels 0 to 2. The text is stored even when no label exists yet, so
    // buildStatusBar can show it later.
    statusTexts_[panel] = text;
    if (status_[panel]) status_[panel]->setText(text);
}

// The left column and the background; the navigation in them is built after the login
// (ensureNavigation), so that the login window comes up without waiting for it.
void MainWindow::buildCentralArea() {
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    leftColumn_ = new PaintedPanel(QColor(0xdf, 0xe8, 0xf3), QColor(), false, splitter);
    leftColumn_->setObjectName(QStringLiteral("groupSelector"));
    leftColumn_->setMinimumWidth(96);
    background_ = new BackgroundArea(splitter);
    // The custom policy turns right clicks into customContextMenuRequested, which
    // showBackgroundMenu answers.
    background_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(background_, &QWidget::customContextMenuRequested, this, &MainWindow::showBackgroundMenu);
    splitter->addWidget(leftColumn_);
    splitter->addWidget(background_);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);
}

void MainWindow::showBackgroundMenu(const QPoint& at) {
    // The menu is built on first use and kept afterwards, parented to the background.
    if (!backgroundMenu_) {
        backgroundMenu_ = new QMenu(background_);
        QAction* setPicture = backgroundMenu_->addAction(QStringLiteral("设置背景图片"));
        connect(setPicture, &QAction::triggered, this,
                [this] { guarded(this, [this] { chooseBackground(); }); });
    }
    // The position arrives in background coordinates, and popup needs global ones.
    backgroundMenu_->popup(background_->mapToGlobal(at));
}

void MainWindow::ensureNavigation() {
    // buildNavigationArea sets navArea_, so a non-null navArea_ means the whole navigation is
    // built and later calls return here.
    if (navArea_) return;
    buildGroupSelectors();
    buildNavigationArea();
    // groupPanel calls back into ensureNavigation, which returns at once because navArea_ is
    // already set.
    groupPanel(currentGroup_); // the first panel of the stack is the one it shows
}

void MainWindow::buildGroupSelectors() {
    auto* lay = new QVBoxLayout(leftColumn_);
    lay->setContentsMargins(6, 16, 0, 6);
    lay->setSpacing(18);
    const QList<NavigationGroup>& groups = navigationGroups();
    for (int g = 0; g < groups.size(); ++g) {
        // Selector index g is the index into navigationGroups and the argument that selectGroup
        // receives.
        auto* sel = new HoverPicture(groups[g].icon, groups[g].name, 48, leftColumn_);
        connect(sel, &HoverPicture::clicked, this, [this, g] { selectGroup(g); });
        // Reflects currentGroup_ as it is at build time; selectGroup updates the marks later.
        sel->setMarked(g == currentGroup_);
        lay->addWidget(sel, 0, Qt::AlignHCenter);
        selectors_ << sel;
    }
    lay->addStretch();
}

// The title bar over the panels of the function groups; a group's panel is built when the group
// is first shown.
void MainWindow::buildNavigationArea() {
    navArea_ = new PaintedPanel(QColor(255, 255, 255, 215), QColor(0x9f, 0xb6, 0xd2), false, background_);
    navArea_->setObjectName(QStringLiteral("navArea"));
    navArea_->setMaximumWidth(720);
    if (leftColumn_->isHidden()) navArea_->hide(); // the navigation check box is off
    auto* lay = new QVBoxLayout(navArea_);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* title =
        new QLabel(QStringLiteral("朔禾工资管理→适用各类加工企业、中小型玩具工艺厂等......"), navArea_);
    QPalette pal = title->palette();
    pal.setColor(QPalette::Window, QColor(0x2f, 0x63, 0xa8));
    pal.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(pal);
    title->setAutoFillBackground(true);
    title->setContentsMargins(10, 6, 10, 6);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    lay->addWidget(title);
    groups_ = new QStackedWidget(navArea_);
    lay->addWidget(groups_, 1);

    // The navigation area takes three parts of the width against one part of empty stretch, up to
    // its 720 maximum.
    auto* bgLay = new QHBoxLayout(background_);
    bgLay->setContentsMargins(12, 12, 12, 12);
    bgLay->addWidget(navArea_, 3);
    bgLay->addStretch(1);
}

GroupPanel* MainWindow::groupPanel(int group) {
    ensureNavigation();
    // A reference into panels_, so the assignment below records the new panel; a null entry means
    // the panel is not built yet.
    GroupPanel*& panel = panels_[group];
    if (panel) return panel;
    const NavigationGroup& def = navigationGroups()[group];
    panel = new GroupPanel(def, groups_);
    // Pictures are paired with the group definition by index, in the order of def.pictures.
    for (int i = 0; i < def.pictures.size(); ++i) {
        const QString id = def.pictures[i].command;
        HoverPicture* pic = panel->pictures()[i];
        connect(pic, &HoverPicture::clicked, this, [this, id] { runCommand(id); });
        // Registering the picture lets refreshCommand enable or disable it together with the
        // command's actions.
        command(id).widgets << pic;
        pic->setEnabled(commandEnabled(id));
    }
    groups_->addWidget(panel);
    return panel;
}

// ---- navigation -----------------------------------------------------------------------------

void MainWindow::selectGroup(int group) {
    // Out-of-range groups are ignored; a valid group builds its panel on first selection.
    if (group < 0 || group >= int(navigationGroups().size())) return;
    GroupPanel* panel = groupPanel(group);
    currentGroup_ = group;
    groups_->setCurrentWidget(panel);
    for (int i = 0; i < selectors_.size(); ++i)
        selectors_[i]->setMarked(i == group);
}

int MainWindow::currentGroup() const {
    return currentGroup_;
}

void MainWindow::setNavigationVisible(bool on) {
    leftColumn_->setVisible(on);
    if (navArea_) navArea_->setVisible(on);
    // Keeps the tool-bar check box in step when the call comes from elsewhere; when the box itself
    // made the call, the states already match.
    if (navCheck_->isChecked() != on) navCheck_->setChecked(on);
}

bool MainWindow::navigationVisible() const {
    // Uses isHidden rather than isVisible, so the answer holds before the window is shown.
    return !leftColumn_->isHidden();
}

QList<HoverPicture*> MainWindow::groupSelectors() {
    // Builds the navigation on demand, so callers get selectors even before the window appears.
    ensureNavigation();
    return selectors_;
}
QList<TextLine*> MainWindow::textLines(int group) {
    if (group < 0 || group >= int(navigationGroups().size())) return {};
    return groupPanel(group)->lines();
}
QList<HoverPicture*> MainWindow::groupPictures(int group) {
    if (group < 0 || group >= int(navigationGroups().size())) return {};
    return groupPanel(group)->pictures();
}
QString MainWindow::statusText(int panel) const {
    return panel >= 0 && panel < 3 ? statusTexts_[panel] : QString();
}

void MainWindow::chooseBackground() {
    const QString file = prompter().openFile(this, QStringLiteral("设置背景图片"), folder_.root(),
                                             QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.gif *.svg)"));
    if (file.isEmpty()) return;
    // The choice is saved only after the picture loads. With no connection, the picture is shown
    // but not stored.
    if (!background_->loadPicture(file)) {
        prompter().message(this, QStringLiteral("不能打开图片文件:%1").arg(file), Prompter::Icon::Warning);
        return;
    }
    if (db_) setBackgroundPicture(*db_, file);
}

// ---- start-up -------------------------------------------------------------------------------

// The first showing runs the start-up sequence; the window itself appears once the sequence is
// through the login, so that the splash, the reminder and the login come up without waiting for
// the main window to be laid out and painted.
void MainWindow::setVisible(bool visible) {
    // Only the first request to show is intercepted. It marks a show as pending and defers startUp
    // to the event loop, so the caller of show returns first.
    if (visible && !started_) {
        started_ = true;
        showPending_ = true;
        QTimer::singleShot(0, this, &MainWindow::startUp);
        return;
    }
    // Every real show passes through completeFace, which adds the menus, tool bar, status bar and
    // navigation only once.
    if (visible) completeFace();
    QMainWindow::setVisible(visible);
}

// What the window shows beyond its frame: pictures and navigation, left out until it first appears.
void MainWindow::completeFace() {
    // faceComplete_ guards this because setVisible(true) can run again after a hide.
    if (faceComplete_) return;
    faceComplete_ = true;
    setWindowIcon(iconPicture(QStringLiteral("app"), 64));
    for (QMenu* menu : menus_)
        menuBar()->addMenu(menu);
    buildToolBar();
    buildStatusBar();
    ensureNavigation();
}

void MainWindow::appearAfterStartUp() {
    // Does nothing when no show was requested, when it already ran, or when the application has
    // ended, as after a refused login.
    if (!showPending_ || ended_) return;
    showPending_ = false;
    setVisible(true);
}

void MainWindow::startUp() {
    started_ = true;
    // A second call after the data file is open, or after the exit has begun, does nothing.
    if (db_ || ended_ || closing_) return;
    // 1. today's date in the third status panel
    setStatusText(2, QStringLiteral("当前日期:") + appDateFormat().format(today_));
    setErrorLogFolder(&folder_);
    // 2. connect (a missing file is created fresh). The first text measured loads the fonts, which
    // takes a moment: let that happen while the data file may still be opening beside.
    fontMetrics().height();
    try {
        // When opening_ holds an open started earlier, its result is used; otherwise the file is
        // opened here. A failure of either lands in the catch below.
        db_ = opening_.valid() ? opening_.get().db : openDataFile(folder_, today_).db;
    } catch (const Error& e) {
        logHandledError(std::current_exception(), this); // no data file yet: the log is the console
        prompter().message(this,
                           QStringLiteral("数据文件不能打开:\n%1\n\n%2\n\n程序将退出,数据文件未作任何改动。")
                               .arg(QDir::toNativeSeparators(folder_.dataFile()), e.message()),
                           Prompter::Icon::Error, QStringLiteral("朔禾软件"));
        // Exit code 1. endApplication also closes the window and emits applicationEnded.
        endApplication(1);
        return;
    }
    // From here on, the error log also uses the database.
    setErrorLogDatabase(db_.get());
    showEngine(); // the status bar may not be built yet; then it shows it when it is
    try {
        // 3. upgrade 1
        upgradeConfig(*db_);
        // 4. splash
        if (readStartupOptions(*db_).splash) {
            // The callback lets the splash switch itself off for later starts by writing to the
            // database.
            SplashWindow splash([this] { setSplashShown(*db_, false); }, this);
            centreOver(&splash, this);
            execModal(&splash);
        }
        // 5. the company row stays with the connection; 6. the default date formats
        appDateFormat() = DateFormat(QStringLiteral("yyyy-mm-dd"), QStringLiteral("-"));
        // 7. the year-end reminder
        if (isYearEndReminderDay(today_)) prompter().message(this, yearEndReminderText());
        // 8. login
        if (!login()) return;
        // 9, 10. upgrades 2 and 3
        upgradeEmployee(*db_);
        upgradePayroll(*db_);
        // 11. options
        const StartupOptions options = readStartupOptions(*db_);
        applyStartupOptions(options, runValues());
        setStatusText(2, QStringLiteral("当前日期:") + appDateFormat().format(today_));
        // A saved background picture that no longer exists is skipped without a message.
        if (!options.pictureFile.isEmpty() && QFileInfo::exists(options.pictureFile))
            background_->loadPicture(options.pictureFile);
        // 12. navigation
        selectGroup(0);
        // Arms the one-time quick-start check that handleActivation performs on the first
        // activation.
        runValues().firstActivation = QStringLiteral("T");
        appearAfterStartUp();
        // An already active window may never get another ActivationChange, so the check is queued
        // directly.
        if (isActiveWindow()) QTimer::singleShot(0, this, &MainWindow::handleActivation);
    } catch (...) {
        // Any failure after the connection opened is reported, and the window opens anyway with
        // the connection kept.
        reportError(std::current_exception(), this);
        appearAfterStartUp(); // the window still opens
    }
}

bool MainWindow::login() {
    LoginWindow w(*db_, this);
    centreOver(&w, nullptr);
    execModal(&w);
    if (w.outcome() != LoginWindow::LoggedIn) {
        // Refused maps to exit code 1 and Cancelled to 0. Either one ends the whole application,
        // also when the login comes from switching operator.
        endApplication(w.outcome() == LoginWindow::Refused ? 1 : 0);
        return false;
    }
    // The typed number and password become the session's operator, used for the administrator
    // checks and the title.
    runValues().operatorNumber = w.number();
    runValues().operatorPassword = w.password();
    updateTitle();
    // The login window closes with a reconnect.
    db_->close();
    db_->reopen();
    return true;
}

void MainWindow::updateTitle() {
    setWindowTitle(baseTitle() + QStringLiteral(" 操作员:") + runValues().operatorNumber);
}

void MainWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // Acts only while firstActivation is "T"; handleActivation sets it to "F", so later
    // activations do nothing.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() &&
        runValues().firstActivation == QStringLiteral("T"))
        QTimer::singleShot(0, this, &MainWindow::handleActivation);
}

void MainWindow::handleActivation() {
    // Rechecked here because both startUp and changeEvent may queue this call, and only the first
    // one should act.
    if (runValues().firstActivation != QStringLiteral("T") || !db_) return;
    runValues().firstActivation = QStringLiteral("F");
    guarded(this, [this] {
        if (!readStartupOptions(*db_).quickStartOff) showQuickStart();
    });
}

void MainWindow::showQuickStart() {
    if (!db_) return;
    QuickStartWindow w(
        readStartupOptions(*db_).quickStartOff,
        [this](bool hidden) { guarded(this, [&] { setQuickStartHidden(*db_, hidden); }); }, this);
    centreOver(&w, this);
    execModal(&w);
}

// ---- windows --------------------------------------------------------------------------------

void MainWindow::openFunctionWindow(QWidget* w) {
    // Entries whose windows are gone read as null; they are dropped before the new window is
    // added.
    functionWindows_.removeAll(nullptr);
    functionWindows_ << w;
    openChildWindow(this, w, true);
}

bool MainWindow::hasOtherOpenWindows(const QWidget* except) const {
    // Unlike hasOpenFunctionWindows, this also counts the operators window as open.
    if (operatorsWindow_ && operatorsWindow_ != except) return true;
    for (const auto& w : functionWindows_)
        if (w && w != except) return true;
    return false;
}

bool MainWindow::hasOpenFunctionWindows() const {
    for (const auto& w : functionWindows_)
        if (w) return true;
    return false;
}

void MainWindow::openOperators() {
    if (!db_) return;
    // Only one operators window exists; a second request brings the existing one forward.
    if (operatorsWindow_) {
        operatorsWindow_->raise();
        operatorsWindow_->activateWindow();
        return;
    }
    auto* w = new OperatorsWindow(*db_);
    operatorsWindow_ = w;
    centreOver(w, this);
    // The main window stays usable beside it; it is re-enabled when the window closes all the same.
    openChildWindow(this, w, false);
}

void MainWindow::switchOperator() {
    // Only function windows block the switch; the operators window may stay open.
    if (hasOpenFunctionWindows()) {
        prompter().message(this, QStringLiteral("还有程序未退出,请先退出所有程序后再交换操作员!"));
        return;
    }
    if (!db_) return;
    // A failed switch ends the application, as at start-up. A successful one replaces the operator
    // and the title.
    login();
}

// ---- exit -----------------------------------------------------------------------------------

void MainWindow::requestExit() {
    // Asks only when function windows are open; the close itself goes through closeEvent.
    if (hasOpenFunctionWindows() &&
        !prompter().okCancel(this, QStringLiteral("还有程序未退出,是否退出系统?"), QStringLiteral("提示?")))
        return;
    close();
}

void MainWindow::closeConnection() {
    // The log stops using the database before the connection is destroyed.
    setErrorLogDatabase(nullptr);
    db_.reset();
}

void MainWindow::endApplication(int code) {
    // Setting ended_ first makes the close below skip the backup question and not emit
    // applicationEnded a second time.
    ended_ = true;
    exitCode_ = code;
    if (operatorsWindow_) operatorsWindow_->close();
    closeConnection();
    emit applicationEnded(code);
    close();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Closes coming from endApplication, or a repeated close, pass straight through.
    if (ended_ || closing_) {
        QMainWindow::closeEvent(e);
        return;
    }
    closing_ = true;
    if (operatorsWindow_) operatorsWindow_->close();
    for (const auto& w : functionWindows_)
        if (w) w->close();
    // 1. close the connection
    const bool hadData = db_ != nullptr;
    closeConnection();
    // 2. the weekday backup
    if (hadData && prompter().yesNo(this, QStringLiteral("若系统正常,则选择[是],否则选择[否]"),
                                    QStringLiteral("退出系统时是否备份数据?"))) {
        // The backup runs only after the connection has been closed.
        runCloseTimeBackup(this, folder_, today_);
    }
    // Marks the end so that any later close passes straight through.
    ended_ = true;
    exitCode_ = 0;
    emit applicationEnded(0);
    QMainWindow::closeEvent(e);
}

} // namespace gz::ui
