#pragma once
// The application frame: start-up sequence, menus, tool bar, picture navigation, the run's
// operator, and the close-time backup.

#include "core/data/ProgramFolder.h"

#include "core/data/DataFile.h"

#include <QDate>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <functional>
#include <future>
#include <memory>
#include <utility>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;

namespace gz {
class Database;
}

namespace gz::ui {

class BackgroundArea;
class GroupPanel;
class HoverPicture;
class TextLine;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static QString baseTitle() { return QStringLiteral("朔禾工资管理系统(V2009)"); }

    MainWindow(const ProgramFolder& folder, const QDate& today, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs the start-up sequence. The first show() runs it instead of showing the window, which
    // then appears once the sequence is through the login (and never when the login fails).
    void startUp();
    void setVisible(bool visible) override;
    // The program may start opening the data file while the window is being built (the key
    // derivation of the encrypted file takes a noticeable moment); step 2 then takes the result.
    void setDataFileOpening(std::future<OpenResult> opening) { opening_ = std::move(opening); }
    bool started() const { return started_; }
    // True once the application was ended (failed login, a data file that cannot be opened).
    bool ended() const { return ended_; }
    int exitCode() const { return exitCode_; }

    Database* database() const { return db_.get(); }
    const ProgramFolder& folder() const { return folder_; }
    QDate today() const { return today_; }

    // Commands: every menu item, tool button and navigation picture runs one by its id. A
    // command without a handler (its window is not part of the program yet) is shown disabled.
    void setCommandHandler(const QString& id, std::function<void()> handler);
    bool commandEnabled(const QString& id) const;
    void runCommand(const QString& id);
    QStringList commandIds() const;
    QList<QAction*> commandActions(const QString& id) const;

    // The child-window discipline for function windows: disables this window until `w` closes.
    void openFunctionWindow(QWidget* w);
    bool hasOpenFunctionWindows() const;
    // Whether a function window other than `except`, or the operators window, is open.
    bool hasOtherOpenWindows(const QWidget* except) const;

    // 退出系统 / 退出: asks about open windows, then closes.
    void requestExit();
    void switchOperator();
    void openOperators();
    void showQuickStart();
    void chooseBackground();
    void setNavigationVisible(bool on);
    bool navigationVisible() const;
    void selectGroup(int group);
    int currentGroup() const;
    // What the first activation does (also reached from the window's activation).
    void handleActivation();

    BackgroundArea* background() const { return background_; }
    QCheckBox* navigationBox() const { return navCheck_; }
    // The navigation's pictures and lines (built on first use when the start-up has not yet).
    QList<HoverPicture*> groupSelectors();
    QList<TextLine*> textLines(int group);
    QList<HoverPicture*> groupPictures(int group);
    QString statusText(int panel) const;

signals:
    void applicationEnded(int code);

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    struct Command {
        QString caption;
        bool adminOnly = false;
        bool hidden = false;
        std::function<void()> handler;
        QList<QAction*> actions;
        QList<QWidget*> widgets;
    };
    void buildCommands();
    void buildMenus();
    void buildToolActions();
    void buildToolBar();
    void completeFace();
    void appearAfterStartUp();
    void buildCentralArea();
    void buildStatusBar();
    void showEngine(); // which engine holds the data, in the status bar
    void setStatusText(int panel, const QString& text);
    void showBackgroundMenu(const QPoint& at);
    void ensureNavigation();
    void buildGroupSelectors();
    void buildNavigationArea();
    GroupPanel* groupPanel(int group);
    void refreshCommand(const QString& id);
    Command& command(const QString& id);
    bool login();
    void endApplication(int code);
    void closeConnection();
    void updateTitle();

    ProgramFolder folder_;
    QDate today_;
    std::unique_ptr<Database> db_;
    std::future<OpenResult> opening_;
    bool started_ = false;
    bool showPending_ = false;  // shown before the start-up: appears after the login
    bool faceComplete_ = false; // pictures and navigation in place
    QList<QMenu*> menus_;
    QList<std::pair<QAction*, QString>> toolActions_; // with the name of each one's picture
    bool ended_ = false;
    bool closing_ = false;
    int exitCode_ = 0;
    QMap<QString, Command> commands_;
    QStringList order_;
    QList<QPointer<QWidget>> functionWindows_;
    QPointer<QWidget> operatorsWindow_;

    QWidget* leftColumn_ = nullptr;
    QWidget* navArea_ = nullptr; // with the selectors: built after the login
    QStackedWidget* groups_ = nullptr;
    GroupPanel* panels_[3] = {};
    int currentGroup_ = 0;
    BackgroundArea* background_ = nullptr;
    QMenu* backgroundMenu_ = nullptr;
    QCheckBox* navCheck_ = nullptr;
    QList<HoverPicture*> selectors_;
    QString statusTexts_[3] = {QStringLiteral("欢迎使用朔禾工资管理系统"),
                               QStringLiteral("朔禾软件 — 计件、计分、计时工资管理"), QString()};
    QLabel* status_[3] = {};
    QLabel* engineStatus_ = nullptr; // which engine holds the data, and where
};

} // namespace gz::ui
