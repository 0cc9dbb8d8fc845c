/*
 * Declares the employee list window and the editor it opens. The editor keeps a guarded pointer
 * back to the list and a reference to employee rows, and reads and fills its boxes through a
 * FormBindings table keyed by caption. Most public accessors expose boxes, buttons and pages by
 * caption for tests. save, startNew, load, move, choosePhoto and chooseDepartment are the editor's
 * commands, and add, edit, remove and print are the list's.
 */
#pragma once
// 员工档案资料 (the employee list) and 员工资料录入修改 (its editor).

#include "core/master/BankAccounts.h"
#include "core/master/Employees.h"
#include "ui/master/FormBindings.h"
#include "ui/master/MasterListWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

class QGridLayout;
class QTabWidget;
class QVBoxLayout;

namespace gz::ui {

class DateBox;
class EmployeeListWindow;
class PictureBox;

class EmployeeEditor : public QWidget {
    Q_OBJECT
public:
    EmployeeEditor(EmployeeListWindow* list, EditMode mode);

    const EditorState& state() const { return state_; }
    // The boxes by their caption ("工号", "姓名", … "进厂日期"; "本人简历" and "调动记录" are the
    // memo boxes), for tests; an unknown caption throws.
    QWidget* field(const QString& caption) const;
    const FormBindings<EmployeeBoxes>& form() const { return form_; }
    QLineEdit* edit(const QString& caption) const { return qobject_cast<QLineEdit*>(field(caption)); }
    QComboBox* combo(const QString& caption) const { return qobject_cast<QComboBox*>(field(caption)); }
    DateBox* dateBox(const QString& caption) const;
    QPlainTextEdit* memo(const QString& caption) const {
        return qobject_cast<QPlainTextEdit*>(field(caption));
    }
    QPushButton* button(const QString& caption) const;
    QToolButton* departmentButton() const { return pickDepartment_; }
    PictureBox* picture() const { return picture_; }
    const QString& chosenPhoto() const { return chosenPhoto_; }

    EmployeeBoxes boxes() const;
    void setBoxes(const EmployeeBoxes& b);
    // The 银行账户 page: its boxes by caption ("开户银行", "银行账号", "户名"), what they hold, the
    // pages themselves ("员工档案", "银行账户").
    QLineEdit* bankBox(const QString& caption) const;
    BankAccountBoxes bankBoxes() const;
    void setBankBoxes(const BankAccountBoxes& b);
    QTabWidget* pages() const { return pages_; }
    void save();
    void startNew(bool opening = false);
    void load();
    void move(int step); // -1 上移, 1 下移
    void choosePhoto();
    void chooseDepartment();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createBoxes();
    void layOut();
    QGridLayout* formGrid();
    QVBoxLayout* photoColumn();
    QWidget* bankPage();
    void setUpKeys();
    void connectCommands();
    void showPhoto();
    QLineEdit* lineBox(const char* column);
    QComboBox* comboBox(const QStringList& items, const char* column);

    // A QPointer, so it reads as null once the list window is destroyed while this editor is still
    // open.
    QPointer<EmployeeListWindow> list_;
    // A reference, unlike list_, so whatever it names must stay alive for as long as the editor
    // does.
    EmployeeList& rows_;
    MasterContext ctx_;
    EditorState state_;
    QLineEdit *number_, *name_, *nation_, *health_, *height_, *hometown_, *school_, *specialty_, *address_,
        *idCard_, *homeAddress_, *phone_, *email_, *mobile_, *shiftPrice_, *fixedWage_, *department_, *post_;
    QComboBox *sex_, *marital_, *education_;
    DateBox *birthDate_, *entryDate_;
    QPlainTextEdit *resume_, *transfers_;
    // Maps each caption to its box and an EmployeeBoxes field; FormBindings throws on a null box
    // or a repeated caption, so it can only be filled once the boxes exist.
    FormBindings<EmployeeBoxes> form_;
    QPushButton *save_, *add_, *up_, *down_, *back_, *photoButton_;
    QList<QPushButton*> buttons_;
    QToolButton* pickDepartment_ = nullptr;
    PictureBox* picture_ = nullptr;
    QString chosenPhoto_;
    // These start null, unlike the raw box and button pointers above, which have no initialiser.
    QTabWidget* pages_ = nullptr;
    QLineEdit *bank_ = nullptr, *account_ = nullptr, *holder_ = nullptr;
};

class EmployeeListWindow : public MasterListWindow {
    Q_OBJECT
public:
    using OnChosen = std::function<void(const EmployeeChoice&)>;
    // With the defaults it is the upkeep list that the employees command opens; a picker supplies
    // a mode and an OnChosen callback, kept in onChosen_.
    EmployeeListWindow(const MasterContext& ctx, PickerMode mode = PickerMode::Upkeep,
                       OnChosen onChosen = {});

    EmployeeList& employees() { return employees_; }
    // Null when no editor is open or the open one is not an EmployeeEditor, since qobject_cast
    // returns null in both cases.
    EmployeeEditor* editor() const { return qobject_cast<EmployeeEditor*>(editorWindow()); }
    void add();
    void edit() override;
    void remove();
    void print();
    // A double-click in the search box with a date column chosen.
    void pickSearchDate();

protected:
    // Called by MasterListWindow::choose in picking mode with the current row, just before the
    // window closes.
    void handOver(int row) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EmployeeList employees_;
    OnChosen onChosen_;
};

} // namespace gz::ui
