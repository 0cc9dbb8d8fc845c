#pragma once
// Pieces of the main window's navigation: pictures with a plain and a highlighted face, text
// lines that turn red under the mouse, the panels of the function groups, and the background
// area with its picture.

#include "ui/app/IconFace.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

class QLayout;

namespace gz::ui {

// A face of one of our icons by name ("products"): the pre-rendered PNG, or drawn from the SVG
// when the build did not render that face.
QPixmap iconFace(const QString& icon, int size, Face face = Face::Plain);
QIcon iconPicture(const QString& icon, int size = 32);
// How many faces this process drew from SVG (none while the build renders what the windows use).
int facesDrawnFromSvg();

// A panel filled with one colour, with a frame line all round or along its top only (colours from
// painted panels and palettes: style sheets would make the window several times slower to build).
class PaintedPanel : public QWidget {
public:
    PaintedPanel(QColor fill, QColor line, bool topLineOnly, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor fill_, line_;
    bool topOnly_;
};

// A picture with a caption. Moving the mouse onto it shows the highlighted face with a hand
// cursor; only the highlighted face reacts to a click.
class HoverPicture : public QWidget {
    Q_OBJECT
public:
    HoverPicture(const QString& icon, const QString& caption, int size, QWidget* parent = nullptr);
    bool highlighted() const { return hot_; }
    void setHighlighted(bool on);
    // The tab-style mark of the chosen group selector.
    void setMarked(bool on);
    bool marked() const { return marked_; }
    QString caption() const { return caption_; }
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QString icon_;
    QPixmap plain_, hot_face_; // decoded when first painted
    QString caption_;
    int size_;
    bool hot_ = false;
    bool marked_ = false;
};

// A text line of a group panel's strip: red while the mouse is on it.
class TextLine : public QLabel {
    Q_OBJECT
public:
    explicit TextLine(const QString& text, QWidget* parent = nullptr);
    bool isRed() const { return red_; }
    void setRed(bool on);

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    bool red_ = false;
};

// The function groups of the navigation: name and header icon, the pictures (each running a
// main-window command by id) and the lines of the text strip.
struct NavigationPicture {
    QString icon;
    QString caption;
    QString command;
};
struct NavigationGroup {
    QString name;
    QString icon;
    QList<NavigationPicture> pictures;
    QStringList lines;
};
const QList<NavigationGroup>& navigationGroups();

// The panel of one function group: header, a row of pictures, and the strip of text lines.
class GroupPanel : public QWidget {
    Q_OBJECT
public:
    GroupPanel(const NavigationGroup& group, QWidget* parent = nullptr);
    // In the order of the group's pictures and lines.
    const QList<HoverPicture*>& pictures() const { return pictures_; }
    const QList<TextLine*>& lines() const { return lines_; }

private:
    QLayout* header(const NavigationGroup& group);
    QLayout* pictureRow(const NavigationGroup& group);
    QWidget* textStrip(const NavigationGroup& group);

    QList<HoverPicture*> pictures_;
    QList<TextLine*> lines_;
};

// The right area: the background picture stretched over it (a soft gradient when none is set).
class BackgroundArea : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundArea(QWidget* parent = nullptr);
    // Loads a picture file; false (and the picture unchanged) when it cannot be read.
    bool loadPicture(const QString& file);
    bool hasPicture() const { return !picture_.isNull(); }
    QString pictureFile() const { return file_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap picture_;
    QString file_;
};

} // namespace gz::ui
