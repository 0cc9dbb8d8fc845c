/*
 * 成批数据转换、删除、合并 window: two combo boxes choose a source and a target table, a text box holds SQL, a
 * button grid runs bulk commands, and a table view shows rows_. rows_ is shared: showTarget fills
 * it with the target table and runQuery with a query result. While rows_ is refilled the model is
 * detached with setDataset(nullptr), and afterwards it is attached again and reloaded. Commands
 * that change the target table finish by calling showTarget, so the grid shows the changed table.
 * Every handler runs inside guarded.
 */
#include "ui/maintenance/ConsoleWindow.h"

#include "core/maintenance/SqlConsole.h"
#include "ui/common/DatasetModel.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace gz::ui {

ConsoleWindow::ConsoleWindow(Database& db, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle(QStringLiteral("成批数据转换、删除、合并"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("Tfrdbcopy"));
    auto* lay = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("Table1为源表,Table2为目标表,若表是服务器SQL-SERVER的表,"
                                           "则要用ODBC与database建立连接。"),
                            this);
    note->setWordWrap(true);
    lay->addWidget(note);

    // Table1 and Table2 are tables of the data file, chosen here.
    auto* tables = new QHBoxLayout;
    // Each box lists consoleTables() and starts with no entry chosen (index -1). This keeps
    // showTarget from loading anything until the user picks a target.
    auto table = [this, tables](const QString& caption) {
        auto* label = new QLabel(caption, this);
        auto* box = new QComboBox(this);
        box->addItems(consoleTables());
        box->setCurrentIndex(-1);
        box->setMinimumWidth(140);
        label->setBuddy(box);
        box->setAccessibleName(caption);
        tables->addWidget(label);
        tables->addWidget(box);
        return box;
    };
    source_ = table(QStringLiteral("Table1(源表):"));
    tables->addSpacing(20);
    target_ = table(QStringLiteral("Table2(目标表):"));
    tables->addStretch();
    lay->addLayout(tables);

    auto* middle = new QHBoxLayout;
    sql_ = new QPlainTextEdit(this);
    sql_->setPlainText(consoleStartingText());
    sql_->setAccessibleName(QStringLiteral("SQL语句"));
    sql_->setMinimumHeight(120);
    middle->addWidget(sql_, 1);
    auto* grid = new QGridLayout;
    // There are fifteen captions, and only the first five (合并 to 查表) get a handler below.
    const char* const captions[] = {"合并", "处理",  "package", "SQlexe",    "查表",
                                    "删除", "转换",  "product", "customer",  "branch",
                                    "bank", "store", "outlist", "outdetail", "cproduct"};
    int i = 0;
    for (const char* c : captions) {
        auto* b = new QPushButton(QString::fromUtf8(c), this);
        b->setAccessibleName(b->text());
        // The buttons after 查表 have no action: they stay in sight, disabled.
        b->setEnabled(i < 5);
        // Eight buttons go in each column: i % 8 is the row and i / 8 the column. So 查表 (i=4) sits
        // at row 4, column 0, and customer (i=8) starts column 1 at row 0.
        grid->addWidget(b, i % 8, i / 8);
        buttons_ << b;
        ++i;
    }
    middle->addLayout(grid);
    lay->addLayout(middle);

    grid_ = new QTableView(this);
    grid_->setAccessibleName(QStringLiteral("数据表"));
    model_ = new DatasetModel(this);
    model_->setDataset(&rows_);
    grid_->setModel(model_);
    lay->addWidget(grid_, 1);

    // The button is looked up by its caption text, so the caption passed here has to match an
    // entry of captions exactly for button() to find it.
    auto on = [this](const char* caption, void (ConsoleWindow::*fn)()) {
        connect(button(QString::fromUtf8(caption)), &QPushButton::clicked, this,
                [this, fn] { guarded(this, [this, fn] { (this->*fn)(); }); });
    };
    on("合并", &ConsoleWindow::merge);
    on("处理", &ConsoleWindow::padNumbers);
    on("package", &ConsoleWindow::clearPackages);
    on("SQlexe", &ConsoleWindow::runStatement);
    on("查表", &ConsoleWindow::runQuery);
    connect(target_, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, [this] { showTarget(); }); });
    resize(900, 640);
}

// A linear search over the buttons that returns the first whose text matches, or nullptr when none
// does.
QPushButton* ConsoleWindow::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

void ConsoleWindow::showTarget() {
    // Returns with no target chosen, as right after construction.
    if (target_->currentIndex() < 0) return;
    // The model is detached while openTableRows refills rows_. It is attached again and reloaded
    // even when opening fails, and the failure only shows as a warning.
    model_->setDataset(nullptr);
    const Outcome<> r = openTableRows(rows_, db_, target_->currentText());
    model_->setDataset(&rows_);
    model_->reload();
    if (!r) prompter().message(this, r.message(), Prompter::Icon::Warning);
}

void ConsoleWindow::merge() {
    // Takes whatever table names the boxes show. On failure the grid is left unreloaded.
    const Outcome<int> r = mergeTables(db_, source_->currentText(), target_->currentText());
    if (!r) {
        prompter().message(this, r.message(), Prompter::Icon::Warning);
        return;
    }
    showTarget();
}

void ConsoleWindow::padNumbers() {
    const Outcome<int> r = padInternalNumbers(db_, target_->currentText());
    if (!r) {
        prompter().message(this, r.message(), Prompter::Icon::Warning);
        return;
    }
    showTarget();
}

void ConsoleWindow::clearPackages() {
    // No outcome is checked here: a failure can only leave as an exception, to guarded.
    clearPackagesAndUnits(db_);
    showTarget();
}

void ConsoleWindow::runStatement() {
    // The whole text box runs as one statement. Success only shows statementDone, and the grid
    // keeps what it showed.
    const Outcome<int> r = runConsoleStatement(db_, sql_->toPlainText());
    if (!r) {
        prompter().message(this, r.message(), Prompter::Icon::Warning);
        return;
    }
    prompter().message(this, msg::statementDone());
}

void ConsoleWindow::runQuery() {
    model_->setDataset(nullptr);
    // done() gives r a success value before the query result replaces it.
    Outcome<> r = done();
    // The catch attaches and reloads the model before rethrowing to guarded, so the view is not
    // left detached from rows_ when openConsoleQuery throws.
    try {
        r = openConsoleQuery(rows_, db_, sql_->toPlainText());
    } catch (...) {
        model_->setDataset(&rows_);
        model_->reload();
        throw;
    }
    model_->setDataset(&rows_);
    model_->reload();
    if (!r) {
        prompter().message(this, r.message(), Prompter::Icon::Warning);
        return;
    }
    prompter().message(this, msg::queryReady());
}

} // namespace gz::ui
