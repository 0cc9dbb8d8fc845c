#pragma once
// A small plant for the master-data window tests: three workshops, four employees, three
// processed items, Chinese names throughout; the administrator logged in. Also the keyboard and
// screenshot helpers those tests share.

#include "UiFixture.h"
#include "common/TempHome.h"
#include "core/data/Database.h"
#include "core/data/Formats.h"
#include "core/master/Employees.h"
#include "core/session/RunValues.h"
#include "ui/common/InputMethods.h"
#include "ui/master/MasterContext.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace gz::test {

inline const QDate kMasterToday(2025, 3, 15);

struct MasterFixture {
    TempHome home;
    UiFixture ui;
    ui::MasterContext ctx{home.db(), home.folder(), kMasterToday};

    explicit MasterFixture(bool data = true) {
        runValues() = RunValues();
        runValues().operatorNumber = QStringLiteral("813");
        runValues().operatorPassword = QStringLiteral("813");
        appDateFormat() = DateFormat(QStringLiteral("yyyy-mm-dd"), QStringLiteral("-"));
        EmployeeList::forgetRemembered();
        if (data) fill();
    }
    Database& db() { return home.db(); }
    int count(const QString& sql, const Params& p = {}) { return db().scalar(sql, p).toInt(); }
    QString text(const QString& sql, const Params& p = {}) { return db().scalar(sql, p).toString(); }

    void fill() {
        Database& d = db();
        const char* branches[][3] = {{"0000000001", "0001", "一车间"},
                                     {"0000000002", "0002", "包装部"},
                                     {"0000000003", "0003", "绣花车间"}};
        for (auto& b : branches)
            d.exec(
                QStringLiteral("INSERT INTO branch (intno, id, name, tel, persondeal) VALUES (:p1, :p2, :p3, "
                               "'0769-2288123', '王经理')"),
                {QString::fromUtf8(b[0]), QString::fromUtf8(b[1]), QString::fromUtf8(b[2])});
        struct E {
            const char *intno, *id, *name, *dep;
            double basegz, dj;
            int left, mark;
        };
        const E employees[] = {{"000001", "0001", "张三", "一车间", 1200, 35, 0, 0},
                               {"000002", "0002", "李四", "包装部", 1000, 30, 0, 1},
                               {"000003", "0003", "王五", "绣花车间", 900, 28, 1, 0},
                               {"000004", "0004", "赵六", "一车间", 0, 0, 0, 0}};
        for (const E& e : employees)
            d.exec(QStringLiteral(
                       "INSERT INTO employee (intno, id, name, szbm, basegz, dj, lcbj, szbj, xb, mz, "
                       "csny, rcrq, ddrq, whcd, zg, hyzk, zkck, high, addr, tel) VALUES (:p1, :p2, :p3, "
                       ":p4, :p5, :p6, :p7, :p8, '男', '汉族', '1990-05-01', '2020-03-01', "
                       "'2020-03-01', '初中', '湖南', '已婚', '正常', 170, '东莞市常平镇', '13800001111')"),
                   {QString::fromUtf8(e.intno), QString::fromUtf8(e.id), QString::fromUtf8(e.name),
                    QString::fromUtf8(e.dep), e.basegz, e.dj, e.left, e.mark});
        const char* products[][4] = {{"0000000001", "A1", "毛绒熊", "2.5"},
                                     {"0000000002", "B2", "布偶娃娃", "0.8"},
                                     {"0000000003", "C3", "绣花抱枕", "1.25"}};
        for (auto& p : products)
            d.exec(QStringLiteral(
                       "INSERT INTO prowork (intno, id, name, jgj, szbj, remark) VALUES (:p1, :p2, :p3, "
                       ":p4, 0, '外贸订单')"),
                   {QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QString::fromUtf8(p[2]),
                    QString::fromUtf8(p[3]).toDouble()});
    }
};

// An input-method framework that lists two engines and records what it is asked to switch to.
struct FakeInputMethods : ui::InputMethodBackend {
    QStringList activated;
    QStringList installed() override { return {QStringLiteral("pinyin"), QStringLiteral("wubi")}; }
    bool activate(const QString& name) override {
        activated << name;
        return true;
    }
};

// Types text the way an input method commits it (Chinese) or key by key (ASCII).
inline void type(QWidget* w, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Shows a window the way the program does: freed when it closes.
inline void open(QWidget* w) {
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

// Closes whatever a test left open and frees it, so that the next test starts with no list open.
inline void closeAll() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A double-click on a row of a grid, as the mouse makes it (press, release, press, double-click).
inline void doubleClickRow(QAbstractItemView* grid, int row, int column = 1) {
    const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// The modal hook of a main-window test: the login as the administrator, every other dialog rejected.
inline int loginAsAdministrator(QDialog* d) {
    return LoginAs{}(d);
}

inline void enter(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Return);
}

// Saves a picture of the window to $GZ_SCREENSHOT_DIR/name.png when that variable is set.
inline void screenshot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("GZ_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QCoreApplication::processEvents();
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace gz::test
