// Departments, employees and units: the editors' numbering, save rules and questions, the lists'
// searches, the leaving rule, photographs, and the choices the pickers hand their callers.

#include "Answers.h"
#include "common/TempHome.h"
#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/master/Departments.h"
#include "core/master/Employees.h"
#include "core/master/Pickers.h"
#include "core/master/Units.h"
#include "core/wages/DocumentKind.h"
#include "core/wages/ProductImport.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace gz;
using test::Answers;

namespace {

// The day handed to the editors as today. firstEmployee expects it in the default birth date and
// in ddrq.
const QDate kToday(2025, 3, 15);

// Inserts a branch with its values bound to :p1, :p2 and :p3 in the order given.
void addBranch(Database& db, const QString& intno, const QString& id, const QString& name) {
    db.exec(QStringLiteral("INSERT INTO branch (intno, id, name) VALUES (:p1, :p2, :p3)"), {intno, id, name});
}

// Reads one column of the branch with the given internal number, converted to text.
QString branchField(Database& db, const QString& intno, const QString& field) {
    // field names come from the test itself
    return db.scalar(QStringLiteral("SELECT %1 FROM branch WHERE intno = :p1").arg(field), {intno})
        .toString();
}

// Runs a single-value query and converts the result to int. It serves the COUNT(*) checks and, in
// leavingRule, reads one gzb.lcbj value.
int count(Database& db, const QString& sql, const Params& p = {}) {
    return db.scalar(sql, p).toInt();
}

// Builds editor boxes with fixed sex, dates, height, shift price and fixed wage, so each test
// varies only number, name and department. The dates are in the yyyy-mm-dd format that init sets.
EmployeeBoxes employee(const QString& id, const QString& name, const QString& dep) {
    EmployeeBoxes b;
    b.id = id;
    b.name = name;
    b.department = dep;
    b.sex = QStringLiteral("男");
    b.birthDate = QStringLiteral("1990-05-01");
    b.entryDate = QStringLiteral("2020-01-02");
    b.height = QStringLiteral("170");
    b.shiftPrice = QStringLiteral("35.5");
    b.fixedWage = QStringLiteral("1200");
    return b;
}

} // namespace

// init runs before every test function, so each one starts from the same date format and with no
// remembered employee search.
class TestMasterData : public QObject {
    Q_OBJECT

private slots:
    // appDateFormat() is a global that editors use to format and read dates, and
    // employeeBoxesOfARow changes it, so it is reset here. forgetRemembered clears the search
    // EmployeeList keeps between list objects, as employeeSearchRemembered shows.
    void init() {
        appDateFormat() = DateFormat(QStringLiteral("yyyy-mm-dd"), QStringLiteral("-"));
        EmployeeList::forgetRemembered();
    }

    // ---- departments ------------------------------------------------------------------------

    void firstDepartment() {
        test::TempHome home;
        Database& db = home.db();
        // With no earlier boxes and copy off, an empty table proposes number 0001.
        const DepartmentBoxes b = newDepartmentBoxes(db, {}, false);
        QCOMPARE(b.id, QStringLiteral("0001"));
        DepartmentBoxes typed = b;
        typed.name = QStringLiteral("一车间");
        Answers a;
        // An empty EditorState saves as an add. The Outcome carries the new branch's internal
        // number.
        const Outcome<QString> r = saveDepartment(db, {}, typed, a.confirm());
        QVERIFY(r);
        QCOMPARE(r.value(), QStringLiteral("0000000001"));
        QCOMPARE(branchField(db, r.value(), QStringLiteral("id")), QStringLiteral("0001"));
        // No question is asked because no other department has this name.
        QVERIFY(a.asked.isEmpty());
        // the next one is proposed from the internal number
        QCOMPARE(newDepartmentBoxes(db, {}, false).id, QStringLiteral("0002"));
    }

    // Each row gives add or edit, the typed number and name, the expected refusal (empty when the
    // save must succeed) and how many questions reach the confirm callback.
    void departmentSave_data() {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("questions");
        // the table holds 0000000001 "00123" 包装部 (first), 0000000002 "0012" 一车间
        QTest::newRow("empty number") << true << ""
                                      << "二车间"
                                      << "编号不能为空!" << 0;
        QTest::newRow("taken") << true << "0012"
                               << "二车间"
                               << "该编号已存在,不能再录入！ " << 0;
        // 012 is part of both existing numbers but equals neither, so the taken check compares
        // whole numbers, not parts.
        QTest::newRow("part of another, first in table") << true << "012"
                                                         << "二车间"
                                                         << "" << 0;
        // The name 一车间 exists already. The save asks once, Answers replies yes with an empty reply
        // list, and the save goes on.
        QTest::newRow("name taken asks") << true << "0099"
                                         << "一车间"
                                         << "" << 1;
        // Editing branch 0000000002 with its own name still asks the name question. Its own number
        // 0012 is not refused, though.
        QTest::newRow("edit keeps own number, asks about own name") << false << "0012"
                                                                    << "一车间"
                                                                    << "" << 1;
        QTest::newRow("edit to another's number") << false << "00123"
                                                  << "一车间"
                                                  << "该编号已存在,不能再录入！ " << 0;
    }
    // Seeds 00123 包装部 and 0012 一车间. In edit mode the target is always internal number 0000000002.
    void departmentSave() {
        QFETCH(bool, adding);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QFETCH(int, questions);
        test::TempHome home;
        Database& db = home.db();
        addBranch(db, QStringLiteral("0000000001"), QStringLiteral("00123"), QStringLiteral("包装部"));
        addBranch(db, QStringLiteral("0000000002"), QStringLiteral("0012"), QStringLiteral("一车间"));
        DepartmentBoxes b;
        b.id = id;
        b.name = name;
        b.phone = QStringLiteral("0755-1234");
        Answers a;
        const EditorState state{adding ? EditMode::Add : EditMode::Edit,
                                adding ? QString() : QStringLiteral("0000000002")};
        const Outcome<QString> r = saveDepartment(db, state, b, a.confirm());
        QCOMPARE(a.asked.size(), questions);
        if (questions) QCOMPARE(a.asked.first(), QStringLiteral("该名称已存在,是否要保存这次修改?"));
        if (!refusal.isEmpty()) {
            QVERIFY(!r);
            QCOMPARE(r.message(), refusal);
            // After a refusal the table is unchanged: still two rows and no tel written.
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM branch")), 2);
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM branch WHERE tel <> ''")), 0);
            return;
        }
        QVERIFY(r);
        // The phone box is stored in the tel column of the saved row.
        QCOMPARE(branchField(db, r.value(), QStringLiteral("tel")), QStringLiteral("0755-1234"));
        // An edit updates in place and an add inserts a third row.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM branch")), adding ? 3 : 2);
    }

    void departmentNameQuestionCancelled() {
        test::TempHome home;
        Database& db = home.db();
        addBranch(db, QStringLiteral("0000000001"), QStringLiteral("0001"), QStringLiteral("一车间"));
        // The boxes in declaration order: number, name, then six empty boxes.
        // copyPreviousDepartment fills those six in the same order.
        DepartmentBoxes b{QStringLiteral("0002"), QStringLiteral("一车间"), {}, {}, {}, {}, {}, {}};
        Answers a;
        // The name question is answered no.
        a.replies = {false};
        const Outcome<QString> r = saveDepartment(db, {}, b, a.confirm());
        // Declining gives a silent Outcome, a failure with no message to show, and writes no row.
        QVERIFY(r.isSilent());
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM branch")), 1);
    }

    void copyPreviousDepartment() {
        test::TempHome home;
        Database& db = home.db();
        // The only branch has internal number 0000000004. The proposed 0005 follows from it, as
        // firstDepartment's comment says.
        addBranch(db, QStringLiteral("0000000004"), QStringLiteral("0004"), QStringLiteral("一车间"));
        const DepartmentBoxes shown{QStringLiteral("0004"), QStringLiteral("一车间"),
                                    QStringLiteral("123"),  QStringLiteral("456"),
                                    QStringLiteral("789"),  QStringLiteral("a@b.cn"),
                                    QStringLiteral("东莞"), QStringLiteral("王经理")};
        DepartmentBoxes copied = shown;
        copied.id = QStringLiteral("0005");
        // With copy on, every box but the number carries over from the shown record. With copy
        // off, only the new number is filled.
        QCOMPARE(newDepartmentBoxes(db, shown, true), copied);
        QCOMPARE(newDepartmentBoxes(db, shown, false),
                 (DepartmentBoxes{QStringLiteral("0005"), {}, {}, {}, {}, {}, {}, {}}));
    }

    void deleteDepartmentAsks() {
        test::TempHome home;
        Database& db = home.db();
        addBranch(db, QStringLiteral("0000000001"), QStringLiteral("0001"), QStringLiteral("一车间"));
        Answers a;
        // The first argument is a user code. With 101 the call is refused for permission before
        // any question is asked; with 813 it goes on to ask.
        Outcome<> r = deleteDepartment(db, QStringLiteral("101"), QStringLiteral("0000000001"), a.confirm());
        QCOMPARE(r.message(), QStringLiteral("该用户无此权限！"));
        QVERIFY(a.asked.isEmpty());
        a.replies = {false};
        // The delete question is answered no: a silent Outcome and the row kept.
        r = deleteDepartment(db, QStringLiteral("813"), QStringLiteral("0000000001"), a.confirm());
        QVERIFY(r.isSilent());
        QCOMPARE(a.asked, QStringList{QStringLiteral("确实要删除当前记录吗?")});
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM branch")), 1);
        // The replies are used up, so Answers says yes and the row is deleted. asked still holds
        // only the earlier question, because the check ran before this call.
        r = deleteDepartment(db, QStringLiteral("813"), QStringLiteral("0000000001"), a.confirm());
        QVERIFY(r);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM branch")), 0);
    }

    // Each row gives a selector caption, the search text and the expected ids in result order.
    void departmentSearch_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        // Empty text shows every row, ordered by number although they were inserted as 0003, 0001,
        // 0002.
        QTest::newRow("all, by number") << "编号"
                                        << "" << QStringList{"0001", "0002", "0003"};
        // The blanks around 02 are trimmed and a part of the number matches.
        QTest::newRow("number part") << "编号"
                                     << " 02 " << QStringList{"0002"};
        // Both names containing 车间 match and come back by number, 0001 before 0003, though 三车间 was
        // inserted first.
        QTest::newRow("name, ordered") << "名称"
                                       << "车间" << QStringList{"0001", "0003"};
        QTest::newRow("contact") << "联系人"
                                 << "李" << QStringList{"0002"};
    }
    void departmentSearch() {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        test::TempHome home;
        Database& db = home.db();
        // Internal numbers and ids run in different orders, so ordering by number can be told
        // apart from table order.
        addBranch(db, QStringLiteral("0000000001"), QStringLiteral("0003"), QStringLiteral("三车间"));
        addBranch(db, QStringLiteral("0000000002"), QStringLiteral("0001"), QStringLiteral("一车间"));
        addBranch(db, QStringLiteral("0000000003"), QStringLiteral("0002"), QStringLiteral("包装部"));
        db.exec(QStringLiteral("UPDATE branch SET persondeal = '李四' WHERE id = '0002'"));
        DepartmentList list(db);
        // search returns true when the caption names a searchable column; the rows are then
        // replaced by the matches.
        QVERIFY(list.search(caption, text));
        QStringList got;
        for (int r = 0; r < list.rows().rowCount(); ++r)
            got << list.rows().text(r, list.rows().columnIndex(QStringLiteral("id")));
        QCOMPARE(got, ids);
        // a selector text that is not a column leaves the rows as they are
        QVERIFY(!list.search(QStringLiteral("地址"), QStringLiteral("x")));
        QCOMPARE(list.rows().rowCount(), ids.size());
    }

    // Steps -2 and 2 jump to the first and last row; -1 and 1 move by one.
    void editorNavigation_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("to");
        QTest::newRow("first") << 2 << -2 << 0;
        QTest::newRow("previous") << 2 << -1 << 1;
        QTest::newRow("previous at the start stays") << 0 << -1 << 0;
        QTest::newRow("next") << 0 << 1 << 1;
        QTest::newRow("next at the end stays") << 2 << 1 << 2;
        QTest::newRow("last") << 0 << 2 << 2;
    }
    void editorNavigation() {
        QFETCH(int, from);
        QFETCH(int, step);
        QFETCH(int, to);
        test::TempHome home;
        Database& db = home.db();
        DepartmentList list(db);
        list.showAll();
        // On an empty list moveCurrent returns false.
        QVERIFY(!list.moveCurrent(step)); // an empty list
        for (int i = 1; i <= 3; ++i)
            addBranch(db, QStringLiteral("000000000%1").arg(i), QStringLiteral("000%1").arg(i), QString());
        // showAll again, because the list does not see rows added after it was loaded.
        list.showAll();
        list.rows().setCurrent(from);
        // At either end the move still returns true while the row stays where it is.
        QVERIFY(list.moveCurrent(step));
        QCOMPARE(list.rows().current(), to);
        // Row index r holds internal number r + 1 here, so currentIntno follows the current row.
        QCOMPARE(list.currentIntno(), QStringLiteral("000000000%1").arg(to + 1));
    }

    // ---- employees --------------------------------------------------------------------------

    void firstEmployee() {
        test::TempHome home;
        Database& db = home.db();
        addBranch(db, QStringLiteral("0000000001"), QStringLiteral("0001"), QStringLiteral("一车间"));
        // The proposed boxes carry default sex, ethnicity, health, marital status and education.
        // birthDate is today in the app format and height is 0.
        const EmployeeBoxes b = newEmployeeBoxes(db, kToday);
        QCOMPARE(b.id, QStringLiteral("0001"));
        QCOMPARE(b.sex, QStringLiteral("男"));
        QCOMPARE(b.ethnicity, QStringLiteral("汉族"));
        QCOMPARE(b.health, QStringLiteral("正常"));
        QCOMPARE(b.maritalStatus, QStringLiteral("未婚"));
        QCOMPARE(b.education, QStringLiteral("初中"));
        QCOMPARE(b.birthDate, QStringLiteral("2025-03-15"));
        QCOMPARE(b.height, QStringLiteral("0"));
        EmployeeBoxes typed = b;
        typed.name = QStringLiteral("张三");
        typed.department = QStringLiteral("一车间");
        Answers a;
        // saveEmployee also takes today. The first employee's internal number is 000001.
        const Outcome<QString> r = saveEmployee(db, {}, typed, a.confirm(), kToday);
        QVERIFY(r);
        QCOMPARE(r.value(), QStringLiteral("000001"));
        // ddrq is set to today on an add, lcbj and szbj to 0, and the default boxes leave basegz
        // at 0.
        Query q(db, QStringLiteral("SELECT id, ddrq, lcbj, szbj, csny, basegz FROM employee"));
        QVERIFY(q.next());
        QCOMPARE(q.text(0), QStringLiteral("0001"));
        QCOMPARE(q.text(1), QStringLiteral("2025-03-15"));
        QCOMPARE(q.real(2), 0.0);
        QCOMPARE(q.real(3), 0.0);
        QCOMPARE(q.text(4), QStringLiteral("2025-03-15"));
        QCOMPARE(q.real(5), 0.0);
    }

    // Each row gives the box to fill, its text and the expected refusal (empty: the save
    // succeeds). The integer part may have at most 12 digits for basegz and 10 for dj and high.
    void employeeFiguresBeyondTheirFormatsRefused_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("fixed wage of 12 digits") << "basegz"
                                                 << "999999999999"
                                                 << "";
        // 1e12 is read as a number with 13 integer digits, one more than 999999999999, so exponent
        // notation is checked by size, not refused as text.
        QTest::newRow("fixed wage of 13 digits") << "basegz"
                                                 << "1e12"
                                                 << "固定工资的数值超出范围(整数部分最多12位)！";
        // 1.7e308 is close to the largest double and still ends in the range refusal.
        QTest::newRow("price per shift 1.7e308") << "dj"
                                                 << "1.7e308"
                                                 << "每班单价的数值超出范围(整数部分最多10位)！";
        QTest::newRow("height of 11 digits") << "high"
                                             << "12345678901"
                                             << "身高的数值超出范围(整数部分最多10位)！";
    }
    void employeeFiguresBeyondTheirFormatsRefused() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        test::TempHome home;
        Database& db = home.db();
        addBranch(db, QStringLiteral("0000000001"), QStringLiteral("0001"), QStringLiteral("一车间"));
        EmployeeBoxes b = newEmployeeBoxes(db, kToday);
        b.name = QStringLiteral("张三");
        b.department = QStringLiteral("一车间");
        (box == QLatin1String("basegz") ? b.fixedWage
         : box == QLatin1String("dj")   ? b.shiftPrice
                                        : b.height) = text;
        Answers a;
        const Outcome<QString> r = saveEmployee(db, {}, b, a.confirm(), kToday);
        // message() is empty on success, so one compare covers the refused rows and the accepted
        // one.
        QCOMPARE(r.message(), refusal);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM employee")).toInt(),
                 refusal.isEmpty() ? 1 : 0);
    }

    void employeeSave_data() {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dep");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("questions");
        // the table holds 000001 "0007" 张三 (一车间) and 000002 "0008" 李四 (包装部)
        QTest::newRow("no name") << true << "0009"
                                 << ""
                                 << "一车间"
                                 << "请输入员工姓名！" << 0;
        QTest::newRow("blank name") << true << "0009"
                                    << "  "
                                    << "一车间"
                                    << "请输入员工姓名！" << 0;
        QTest::newRow("no department") << true << "0009"
                                       << "王五"
                                       << ""
                                       << "所在部门不存在！" << 0;
        // No department is named a车间; A车间 exists. The department check is case-sensitive.
        QTest::newRow("department in other case") << true << "0009"
                                                  << "王五"
                                                  << "a车间"
                                                  << "所在部门不存在！" << 0;
        // A trailing blank in the department is not trimmed, so the name does not match.
        QTest::newRow("department with trailing blank") << true << "0009"
                                                        << "王五"
                                                        << "一车间 "
                                                        << "所在部门不存在！" << 0;
        QTest::newRow("number taken") << true << "0007"
                                      << "王五"
                                      << "一车间"
                                      << "该工号已存在,不能保存该员工资料！" << 0;
        QTest::newRow("new") << true << "0009"
                             << "王五"
                             << "一车间"
                             << "" << 0;
        QTest::newRow("new with a taken name") << true << "0009"
                                               << "张三"
                                               << "一车间"
                                               << "" << 1;
        // Editing 000002 with its own name 李四 still asks the name question.
        QTest::newRow("edit unchanged asks") << false << "0008"
                                             << "李四"
                                             << "包装部"
                                             << "" << 1;
        // In edit mode the number 0007, which 张三 holds, is saved with no refusal and no question,
        // unlike the add row 'number taken'.
        QTest::newRow("edit to another's number") << false << "0007"
                                                  << "赵六"
                                                  << "包装部"
                                                  << "" << 0;
    }
    void employeeSave() {
        QFETCH(bool, adding);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, dep);
        QFETCH(QString, refusal);
        QFETCH(int, questions);
        test::TempHome home;
        Database& db = home.db();
        addBranch(db, QStringLiteral("0000000001"), QStringLiteral("0001"), QStringLiteral("一车间"));
        addBranch(db, QStringLiteral("0000000002"), QStringLiteral("0002"), QStringLiteral("包装部"));
        addBranch(db, QStringLiteral("0000000003"), QStringLiteral("0003"), QStringLiteral("A车间"));
        Answers a;
        // Two employees saved through the editor. Answers says yes to any question they raise.
        QVERIFY(saveEmployee(
            db, {}, employee(QStringLiteral("0007"), QStringLiteral("张三"), QStringLiteral("一车间")),
            a.confirm(), kToday));
        QVERIFY(saveEmployee(
            db, {}, employee(QStringLiteral("0008"), QStringLiteral("李四"), QStringLiteral("包装部")),
            a.confirm(), kToday));
        // Drops the setup's questions so only the save under test is counted.
        a.asked.clear();
        const EditorState state{adding ? EditMode::Add : EditMode::Edit,
                                adding ? QString() : QStringLiteral("000002")};
        const Outcome<QString> r = saveEmployee(db, state, employee(id, name, dep), a.confirm(), kToday);
        QCOMPARE(a.asked.size(), questions);
        if (questions) QCOMPARE(a.asked.first(), QStringLiteral("该姓名已存在,是否要保存这次修改?"));
        if (!refusal.isEmpty()) {
            QCOMPARE(r.message(), refusal);
            // After a refusal, still two employees, and 李四 still holds 0008.
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM employee")), 2);
            QCOMPARE(count(db, QStringLiteral(
                                   "SELECT COUNT(*) FROM employee WHERE id = '0008' AND name = '李四'")),
                     1);
            return;
        }
        QVERIFY(r);
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT name FROM employee WHERE intno = :p1"), {r.value()}).toString(),
            name);
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT dj FROM employee WHERE intno = :p1"), {r.value()}).toDouble(),
            35.5);
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT csny FROM employee WHERE intno = :p1"), {r.value()}).toString(),
            QStringLiteral("1990-05-01"));
    }

    // An empty refusal means saveEmployee is expected to throw a Conversion Error instead of
    // returning an Outcome.
    void employeeConversionsWriteNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal"); // empty: the conversion error
        // An empty birth date and an impossible entry date are thrown as conversion errors, not
        // returned as refusals.
        QTest::newRow("empty birth date") << "csny"
                                          << ""
                                          << "";
        QTest::newRow("bad entry date") << "rcrq"
                                        << "2025-02-30"
                                        << "";
        // A minus inside the text makes the price invalid, and this one is returned as a refused
        // Outcome.
        QTest::newRow("minus inside a price") << "dj"
                                              << "3-5"
                                              << "每班单价不是有效的数字！";
        QTest::newRow("two points in the fixed wage") << "basegz"
                                                      << "1.2.3"
                                                      << "固定工资不是有效的数字！";
    }
    void employeeConversionsWriteNothing() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        test::TempHome home;
        Database& db = home.db();
        addBranch(db, QStringLiteral("0000000001"), QStringLiteral("0001"), QStringLiteral("一车间"));
        EmployeeBoxes b = employee(QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("一车间"));
        if (field == QLatin1String("csny")) b.birthDate = text;
        if (field == QLatin1String("rcrq")) b.entryDate = text;
        if (field == QLatin1String("dj")) b.shiftPrice = text;
        if (field == QLatin1String("basegz")) b.fixedWage = text;
        Answers a;
        // Both ways of failing are accepted here: a refused Outcome with the expected message, or
        // a thrown Conversion error when no message is expected. Either way nothing is written.
        try {
            const Outcome<QString> saved = saveEmployee(db, {}, b, a.confirm(), kToday);
            QVERIFY(!saved);
            QCOMPARE(saved.message(), refusal);
        } catch (const Error& e) {
            QVERIFY2(refusal.isEmpty(), qPrintable(e.message()));
            QCOMPARE(e.kind(), ErrorKind::Conversion);
        }
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM employee")), 0);
    }

    // left and date are written straight onto the stored employee before the edit. The stored
    // columns give lcbj and lcrq after the save. payrollLeft is the expected gzb.lcbj for 0007.
    void leavingRule_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("storedLeft");
        QTest::addColumn<QString>("storedDate");
        QTest::addColumn<int>("payrollLeft"); // -1: untouched
        // Left with a date: both kept, and the payroll row for 0007 gets lcbj 1.
        QTest::newRow("left with a date") << 1 << "2025-02-28" << 1 << "2025-02-28" << 1;
        // Still working: the stored leaving date is cleared and the payroll row gets 0.
        QTest::newRow("working: a stored date is dropped") << 0 << "2025-02-28" << 0 << "" << 0;
        // Left but without a date: the payroll row keeps its marker 7.
        QTest::newRow("left without a date") << 1 << "" << 1 << "" << -1;
    }
    void leavingRule() {
        QFETCH(int, left);
        QFETCH(QString, date);
        QFETCH(int, storedLeft);
        QFETCH(QString, storedDate);
        QFETCH(int, payrollLeft);
        test::TempHome home;
        Database& db = home.db();
        addBranch(db, QStringLiteral("0000000001"), QStringLiteral("0001"), QStringLiteral("一车间"));
        Answers a;
        const QString intno =
            saveEmployee(db, {},
                         employee(QStringLiteral("0007"), QStringLiteral("张三"), QStringLiteral("一车间")),
                         a.confirm(), kToday)
                .value();
        // Sets lcbj and lcrq directly, bypassing the editor. An empty date is stored as NULL.
        db.exec(QStringLiteral("UPDATE employee SET lcbj = :p1, lcrq = :p2"),
                {left, date.isEmpty() ? QVariant() : QVariant(date)});
        // a marker value that neither rule writes (the server's yes/no check would refuse it)
        if (db.isServer()) db.execScript(QStringLiteral("ALTER TABLE gzb DROP CONSTRAINT gzb_lcbj_check"));
        // Payroll rows for 0007 and for another worker 0008, both marked 7. 0008 must keep 7,
        // showing only the edited worker's rows are touched.
        db.exec(QStringLiteral("INSERT INTO gzb (gh, nf, yf, lcbj) VALUES ('0007', '2025', '3', 7)"));
        db.exec(QStringLiteral("INSERT INTO gzb (gh, nf, yf, lcbj) VALUES ('0008', '2025', '3', 7)"));
        // An edit save with unchanged boxes. The leaving rule applies to what is stored, not to
        // the boxes.
        QVERIFY(
            saveEmployee(db, {EditMode::Edit, intno},
                         employee(QStringLiteral("0007"), QStringLiteral("张三"), QStringLiteral("一车间")),
                         a.confirm(), kToday));
        // coalesce turns a NULL lcrq into empty text for the comparison.
        Query q(db, QStringLiteral("SELECT lcbj, coalesce(lcrq, '') FROM employee"));
        QVERIFY(q.next());
        QCOMPARE(int(q.real(0)), storedLeft);
        QCOMPARE(q.text(1), storedDate);
        QCOMPARE(count(db, QStringLiteral("SELECT lcbj FROM gzb WHERE gh = '0007'")),
                 payrollLeft < 0 ? 7 : payrollLeft);
        QCOMPARE(count(db, QStringLiteral("SELECT lcbj FROM gzb WHERE gh = '0008'")), 7);
    }

    void employeeWithoutTransferDateCanBeSaved() {
        // rows made by the wage line editors carry no transfer date; editing one keeps it empty
        test::TempHome home;
        Database& db = home.db();
        addBranch(db, QStringLiteral("0000000001"), QStringLiteral("0001"), QStringLiteral("一车间"));
        // Inserted directly, with ddrq left NULL.
        db.exec(QStringLiteral(
            "INSERT INTO employee (intno, id, name, szbm) VALUES ('000001', '0007', '张三', '一车间')"));
        Answers a;
        QVERIFY(
            saveEmployee(db, {EditMode::Edit, QStringLiteral("000001")},
                         employee(QStringLiteral("0007"), QStringLiteral("张三"), QStringLiteral("一车间")),
                         a.confirm(), kToday));
        // The edit leaves ddrq NULL instead of filling in today.
        QVERIFY(db.scalar(QStringLiteral("SELECT ddrq FROM employee")).isNull());
    }

    void employeeBoxesOfARow() {
        test::TempHome home;
        Database& db = home.db();
        db.exec(QStringLiteral("INSERT INTO employee (intno, id, name, csny, dj, basegz, high) VALUES "
                               "('000001', '0007', '张三', '1990-05-01', 35.5, 1200, 170)"));
        // The format changes after the insert, so the boxes are formatted when read: 1990-05-01
        // shows as 90-05-01.
        appDateFormat() = DateFormat(QStringLiteral("yy-mm-dd"), QStringLiteral("-"));
        EmployeeList list(db);
        list.showAll();
        const EmployeeBoxes b = employeeBoxes(list.rows(), 0);
        QCOMPARE(b.birthDate, QStringLiteral("90-05-01"));
        QCOMPARE(b.entryDate, QString());
        // Money boxes show two decimals, height none, and an empty rcrq an empty box.
        QCOMPARE(b.shiftPrice, QStringLiteral("35.50"));
        QCOMPARE(b.fixedWage, QStringLiteral("1200.00"));
        QCOMPARE(b.height, QStringLiteral("170"));
    }

    void employeeSearchRemembered() {
        test::TempHome home;
        Database& db = home.db();
        db.exec(QStringLiteral(
            "INSERT INTO employee (intno, id, name, rcrq) VALUES ('000001', '0009', '张三', '2024-01-02')"));
        db.exec(QStringLiteral(
            "INSERT INTO employee (intno, id, name, rcrq) VALUES ('000002', '0001', '李四', '2024-01-03')"));
        db.exec(QStringLiteral(
            "INSERT INTO employee (intno, id, name, rcrq) VALUES ('000003', '0005', '张五', '2024-01-02')"));
        // Reads the id column of every shown row, in display order.
        auto ids = [](EmployeeList& l) {
            QStringList out;
            for (int r = 0; r < l.rows().rowCount(); ++r)
                out << l.rows().text(r, l.rows().columnIndex(QStringLiteral("id")));
            return out;
        };
        {
            EmployeeList list(db);
            // init cleared the remembered search, so opening shows every row in table order.
            list.openRemembered();
            QCOMPARE(ids(list), (QStringList{"0009", "0001", "0005"})); // table order
            // Searching 工号 for 0 matches all three and sorts them by number.
            QVERIFY(list.search(QStringLiteral("工号"), QStringLiteral("0")));
            QCOMPARE(ids(list), (QStringList{"0001", "0005", "0009"})); // only 工号 is ordered
            // A name search keeps table order: 0009 before 0005.
            QVERIFY(list.search(QStringLiteral("姓名"), QStringLiteral("张")));
            QCOMPARE(ids(list), (QStringList{"0009", "0005"}));
        }
        // A new list object reopens the last search, so the search is remembered across instances.
        EmployeeList again(db);
        again.openRemembered();
        QCOMPARE(ids(again), (QStringList{"0009", "0005"}));
        QVERIFY(again.search(QStringLiteral("进厂日期"), QStringLiteral("2024-01-03")));
        QCOMPARE(ids(again), QStringList{"0001"});
        try {
            // A partly typed date throws a Conversion error and leaves the previous result shown.
            again.search(QStringLiteral("进厂日期"), QStringLiteral("2024-01-"));
            QFAIL("a partly typed date was read");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), ErrorKind::Conversion);
        }
        QCOMPARE(ids(again), QStringList{"0001"}); // unchanged
        // showAll resets what is remembered, so the third list opens with all three rows.
        again.showAll();                           // what an add in the editor leaves
        EmployeeList third(db);
        third.openRemembered();
        QCOMPARE(third.rows().rowCount(), 3);
    }

    // Each row gives the stored picture path and the expected folder, with HOME standing for the
    // program folder.
    void photoFolders_data() {
        QTest::addColumn<QString>("picpath");
        QTest::addColumn<QString>("folder");
        // Empty or blank text falls back to the program folder plus picture/photo/.
        QTest::newRow("empty: the program folder") << ""
                                                   << "HOME/picture/photo/";
        QTest::newRow("blanks only") << "   "
                                     << "HOME/picture/photo/";
        QTest::newRow("with separator") << "/data/pics/"
                                        << "/data/pics/photo/";
        // The surrounding blanks are trimmed, backslashes become slashes, and photo/ is appended.
        QTest::newRow("old backslashes") << " D:\\pics\\ "
                                         << "D:/pics/photo/";
        // A missing trailing separator is added before photo/.
        QTest::newRow("without separator") << "/data/pics"
                                           << "/data/pics/photo/";
    }
    void photoFolders() {
        QFETCH(QString, picpath);
        QFETCH(QString, folder);
        const ProgramFolder home(QStringLiteral("/opt/gz"));
        QCOMPARE(photoFolder(home, picpath),
                 QString(folder).replace(QStringLiteral("HOME"), QStringLiteral("/opt/gz")));
        // photoFile trims the number and appends .jpg to the folder as given.
        QCOMPARE(photoFile(QStringLiteral("/p/"), QStringLiteral(" 0007 ")), QStringLiteral("/p/0007.jpg"));
    }

    void jpegNames_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("jpeg");
        // Only the .jpg extension counts, in any letter case; .jpeg does not.
        QTest::newRow("jpg") << "a.jpg" << true;
        QTest::newRow("JPG") << "/x/B.JPG" << true;
        QTest::newRow("mixed") << "c.Jpg" << true;
        QTest::newRow("jpeg") << "d.jpeg" << false;
        QTest::newRow("png") << "e.png" << false;
    }
    void jpegNames() {
        QFETCH(QString, file);
        QFETCH(bool, jpeg);
        QCOMPARE(isJpegName(file), jpeg);
    }

    void photoStored() {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("in.jpg"));
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("first");
        f.close();
        // pics/photo/ does not exist yet under the temporary folder.
        const QString target = photoFile(dir.filePath(QStringLiteral("pics/photo/")), QStringLiteral("0007"));
        QVERIFY(storePhoto(source, target)); // the folder is made
        QVERIFY(QFile::exists(target));
        QVERIFY(QFile::remove(source));
        // Reopening the removed source creates it again, now with different content.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("second");
        f.close();
        QVERIFY(storePhoto(source, target)); // replaces
        QFile t(target);
        QVERIFY(t.open(QIODevice::ReadOnly));
        QCOMPARE(t.readAll(), QByteArray("second"));
        t.close();
        // A missing source is refused with this message (it contains a \r) and leaves the target
        // as it was.
        const Outcome<> missing = storePhoto(dir.filePath(QStringLiteral("none.jpg")), target);
        QCOMPARE(missing.message(),
                 QStringLiteral("保存相片失败，请检查选择相片、编号及系统设置中的图片\r保存位置是否正确."));
        QVERIFY(QFile::exists(target)); // the old photo stays
    }

    // ---- units ------------------------------------------------------------------------------

    void unitsAddTwice() {
        test::TempHome home;
        Database& db = home.db();
        // A default EditorState is an add.
        const EditorState adding;
        // Each add takes the next internal number, and an empty name is accepted.
        QCOMPARE(saveUnit(db, adding, QString(), QStringLiteral("件")).value(), QStringLiteral("0000000001"));
        QCOMPARE(saveUnit(db, adding, QString(), QString()).value(), QStringLiteral("0000000002"));
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM units")), 2);
        QCOMPARE(db.scalar(QStringLiteral("SELECT name FROM units WHERE intno = '0000000002'")).toString(),
                 QString());
        // An edit targets its internal number and replaces the name.
        QVERIFY(saveUnit(db, {EditMode::Edit, QStringLiteral("0000000001")}, QStringLiteral("x"),
                         QStringLiteral("打")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT name FROM units WHERE intno = '0000000001'")).toString(),
                 QStringLiteral("打"));
        // edit mode on nothing writes nothing
        QVERIFY(saveUnit(db, {EditMode::Edit, QString()}, QString(), QStringLiteral("y")).isSilent());
        // The silent edit on no record wrote nothing.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM units")), 2);
        // deleteUnit takes the internal number and asks no question.
        deleteUnit(db, QStringLiteral("0000000001"));
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM units")), 1);
    }

    // ---- pickers ----------------------------------------------------------------------------

    void departmentChoiceByMode_data() {
        // The mode is an int cast to PickerMode; box is the text the choice hands back.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("box");
        // Mode 2 hands back the department name, while each mode in the loop hands back the number
        // 0001.
        QTest::newRow("employee editor") << 2 << "一车间";
        for (int m : {6, 7, 8, 12, 13, 14, 15})
            QTest::newRow(qPrintable(QStringLiteral("mode %1").arg(m))) << m << "0001";
    }
    void departmentChoiceByMode() {
        QFETCH(int, mode);
        QFETCH(QString, box);
        test::TempHome home;
        Database& db = home.db();
        addBranch(db, QStringLiteral("0000000001"), QStringLiteral("0001"), QStringLiteral("一车间"));
        DepartmentList list(db);
        list.showAll();
        // Each listed mode is served by the department picker.
        QVERIFY(servesMode(PickerList::Departments, PickerMode(mode)));
        // Whatever the box text, the choice carries the whole department record of row 0.
        const DepartmentChoice c = departmentChoice(list.rows(), 0, PickerMode(mode));
        QCOMPARE(c.boxText, box);
        QCOMPARE(c.department.intno, QStringLiteral("0000000001"));
    }

    // Each row says whether the department, employee and product pickers serve the mode.
    void modesServed_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("departments");
        QTest::addColumn<bool>("employees");
        QTest::addColumn<bool>("products");
        QTest::newRow("2") << 2 << true << false << false;
        QTest::newRow("6") << 6 << true << true << true;
        QTest::newRow("12") << 12 << true << true << false;
        QTest::newRow("14") << 14 << true << true << true;
        QTest::newRow("16") << 16 << false << true << false;
        QTest::newRow("18") << 18 << false << true << false;
    }
    void modesServed() {
        QFETCH(int, mode);
        QFETCH(bool, departments);
        QFETCH(bool, employees);
        QFETCH(bool, products);
        QCOMPARE(servesMode(PickerList::Departments, PickerMode(mode)), departments);
        QCOMPARE(servesMode(PickerList::Employees, PickerMode(mode)), employees);
        QCOMPARE(servesMode(PickerList::Products, PickerMode(mode)), products);
        // The unit picker serves none of these modes.
        QVERIFY(!servesMode(PickerList::Units, PickerMode(mode)));
    }

    void employeeChoiceTrimmed() {
        test::TempHome home;
        Database& db = home.db();
        // The id and name are stored with blanks around them.
        db.exec(QStringLiteral("INSERT INTO employee (intno, id, name, basegz, dj) VALUES ('000001', ' 07 ', "
                               "' 张三 ', 100, 35)"));
        EmployeeList list(db);
        list.showAll();
        const EmployeeChoice c = employeeChoice(list.rows(), 0);
        // The number and name handed to the box are trimmed, while the employee record keeps the
        // raw id.
        QCOMPARE(c.number, QStringLiteral("07"));
        QCOMPARE(c.name, QStringLiteral("张三"));
        QCOMPARE(c.employee.id, QStringLiteral(" 07 "));
        QCOMPARE(c.employee.fixedWage, 100.0);
        QCOMPARE(c.employee.shiftPrice, 35.0);
        // documentKindOf maps TimeLine to the Time kind and gives no kind for PayrollFilter.
        QCOMPARE(documentKindOf(PickerMode::TimeLine), std::optional<KindId>(KindId::Time));
        QCOMPARE(documentKindOf(PickerMode::PayrollFilter), std::optional<KindId>());
    }
};

QTEST_GUILESS_MAIN(TestMasterData)
#include "tst_masterdata.moc"
