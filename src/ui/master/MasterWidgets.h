#pragma once
// Pieces the master-data windows share (the Enter and arrow-key flow is ui/common/WindowRules.h): key
// filters of number boxes, the masked date box, the picture box of photos and logos, and labelled boxes.

#include "core/Outcome.h"
#include "core/master/MasterList.h"
#include "ui/common/WindowRules.h"

#include <QDate>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace gz::ui {

// Key filters: the characters a box accepts (others are dropped); Backspace and Enter always work.
void acceptOnly(QLineEdit* box, const QString& characters);
inline const QString kDigits = QStringLiteral("0123456789");

// The maximum length of a box from the column it is stored in.
void fitColumn(QLineEdit* box, const char* table, const char* column);

// A date box: masked in the short date format (shows "    -  -  " when empty), a double-click opens
// the date picker preset to its date (today when empty), and leaving it with text that is not a
// date shows "…是无效日期!" and takes the focus back.
class DateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);
    // The text without the mask's blanks and separators is empty.
    bool isBlank() const;
    // The date shown; invalid when blank or not a date.
    QDate date() const;
    void setDate(const QDate& d);
    // What the save reads: the text, or empty when blank.
    QString dateText() const { return isBlank() ? QString() : text(); }
    void setDateText(const QString& text);
    void pickDate();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool checking_ = false;
};

// A picture shown scaled to the box with its aspect kept; empty when there is none.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    // Loads a picture file; a missing or broken file leaves the box empty (returns false).
    bool loadFile(const QString& file);
    bool loadData(const QByteArray& data);
    void setImage(const QImage& image);
    void clear();
    bool hasPicture() const { return !image_.isNull(); }
    const QImage& image() const { return image_; }
    QSize sizeHint() const override { return {160, 200}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QImage image_;
    QImage scaled_;
};

// The OK/Cancel question of a save or delete, asked through the prompter.
Confirm askOkCancel(QWidget* parent);

// The four navigation buttons of an editor (hints 首记录, 上一条, 下一条, 末记录); a click calls
// move with -2, -1, 1 or 2.
QHBoxLayout* navigationButtons(QWidget* parent, QToolButton* (&buttons)[4], std::function<void(int)> move);

class MasterListWindow;

// What an editor does once its save came back: a refusal is shown (a silent one is not); a saved
// row puts the editor in edit mode on it, shows it in the list (every row after an add) and says
// "数据保存完毕！ ". Returns whether it was saved.
bool finishSave(QWidget* editor, const Outcome<QString>& saved, EditorState& state, MasterList& rows,
                MasterListWindow* list);

// Moves the list's cursor for an editor's navigation button and follows it in the grid; false on an
// empty list.
bool moveInList(MasterList& rows, MasterListWindow* list, int step);

// A label beside a box: the label is the box's buddy and names it for screen readers.
QLabel* labelFor(QWidget* box, const QString& caption, QWidget* parent);

} // namespace gz::ui
