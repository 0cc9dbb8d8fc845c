#pragma once
// Pieces the master-data windows share: the Enter and arrow-key flow of an editor, key filters of
// number boxes, the masked date box, the picture box of photos and logos, and labelled boxes.

#include <QDate>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QWidget>

class QGridLayout;
class QLabel;

namespace gz::ui {

// Enter moves along a fixed chain of controls (the last one is usually the save button); the Up
// and Down arrows move to the previous and next control of the window from the boxes given.
class KeyFlow : public QObject {
    Q_OBJECT
public:
    explicit KeyFlow(QWidget* window);
    void setEnterChain(const QList<QWidget*>& chain);
    // Enter in `from` moves to `to` (a box outside the chain that passes Enter on).
    void passEnter(QWidget* from, QWidget* to);
    void addArrows(const QList<QWidget*>& boxes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* w);
    QWidget* window_;
    QList<QWidget*> chain_;
    QList<QPair<QWidget*, QWidget*>> passes_;
    QList<QWidget*> arrows_;
};

// Moves the focus to the next (or previous) control that takes the focus, in the window's tab order.
void focusNeighbour(QWidget* from, bool next);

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

// A label beside a box: the label is the box's buddy and names it for screen readers.
QLabel* labelFor(QWidget* box, const QString& caption, QWidget* parent);

} // namespace gz::ui
