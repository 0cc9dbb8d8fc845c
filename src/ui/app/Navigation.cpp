/*
 * Provides the pieces of the main window's navigation. Icon faces come from pre-rendered PNG
 * resources, with SVG rendering as the fallback, and that fallback is counted. HoverPicture and
 * TextLine react to the mouse, and HoverPicture decodes each face only when it is first painted.
 * GroupPanel lays out one entry of the static navigationGroups() table as a header, a row of
 * 72-pixel pictures and a two-column strip of text lines, and keeps the pictures and lines in
 * table order. BackgroundArea paints a loaded picture or a gradient.
 */
#include "ui/app/Navigation.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QVBoxLayout>
#include <algorithm>

namespace gz::ui {

namespace {
// Counts each face that had no pre-rendered PNG and had to be drawn from its SVG;
// facesDrawnFromSvg returns it.
int drawnFromSvg = 0;
} // namespace

// Tries the PNG that faceFileName names for this icon, size and face first, and only a null image
// falls through to rendering the SVG of the same icon name.
QPixmap iconFace(const QString& icon, int size, Face face) {
    QImage img(QStringLiteral(":/faces/") + faceFileName(icon, size, face));
    if (img.isNull()) {
        ++drawnFromSvg;
        img = renderFace(QStringLiteral(":/icons/%1.svg").arg(icon), size, face);
    }
    QPixmap pm = QPixmap::fromImage(img);
    // Setting the ratio makes the pixmap's logical size its pixel size divided by kFaceScale, so
    // painters place it at its logical size.
    pm.setDevicePixelRatio(kFaceScale);
    return pm;
}

// Builds the icon from the plain face only, because iconFace defaults to Face::Plain.
QIcon iconPicture(const QString& icon, int size) {
    return QIcon(iconFace(icon, size));
}

int facesDrawnFromSvg() {
    return drawnFromSvg;
}

PaintedPanel::PaintedPanel(QColor fill, QColor line, bool topLineOnly, QWidget* parent)
    : QWidget(parent), fill_(fill), line_(line), topOnly_(topLineOnly) {}

void PaintedPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), fill_);
    // A default, invalid QColor for the line means a fill with no frame.
    if (!line_.isValid()) return;
    p.setPen(line_);
    if (topOnly_)
        p.drawLine(0, 0, width() - 1, 0);
    else
        p.drawRect(rect().adjusted(0, 0, -1, -1));
}

HoverPicture::HoverPicture(const QString& icon, const QString& caption, int size, QWidget* parent)
    : QWidget(parent), icon_(icon), caption_(caption), size_(size) {
    setAttribute(Qt::WA_Hover);
    setToolTip(caption);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize HoverPicture::sizeHint() const {
    // The width is the larger of icon plus 16 and caption plus 12. For example, size 72 with a
    // 60-pixel caption gives max(88, 72) = 88. The height is icon, text line and 14 pixels of
    // margin.
    const int w = std::max(size_ + 16, fontMetrics().horizontalAdvance(caption_) + 12);
    return {w, size_ + fontMetrics().height() + 14};
}

void HoverPicture::setHighlighted(bool on) {
    // Returning when nothing changes avoids a cursor reset and repaint on repeated enter or leave
    // events.
    if (hot_ == on) return;
    hot_ = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void HoverPicture::setMarked(bool on) {
    marked_ = on;
    update();
}

void HoverPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (marked_) { // tab style: a raised card joined to the right edge
        QPainterPath path;
        // The card runs 8 pixels past the right edge, so its right-hand rounded corners are
        // clipped away and it looks joined to the edge.
        path.addRoundedRect(QRectF(2, 1, width() + 8, height() - 2), 8, 8);
        p.fillPath(path, QColor(255, 255, 255, 230));
        p.setPen(QColor(120, 150, 190));
        p.drawPath(path);
    }
    // A reference into the cached member, so the load below fills the cache and each face is
    // decoded at most once.
    QPixmap& face = hot_ ? hot_face_ : plain_;
    if (face.isNull()) face = iconFace(icon_, size_, hot_ ? Face::Hot : Face::Plain);
    // Centres the icon horizontally. For example, width 88 with size 72 gives x = 8.
    const int x = (width() - size_) / 2;
    p.drawPixmap(x, 4, face);
    p.setPen(hot_ ? QColor(0, 70, 160) : palette().color(QPalette::WindowText));
    p.drawText(QRect(0, size_ + 6, width(), fontMetrics().height() + 4), Qt::AlignHCenter | Qt::AlignTop,
               caption_);
}

void HoverPicture::enterEvent(QEnterEvent* e) {
    setHighlighted(true);
    QWidget::enterEvent(e);
}

void HoverPicture::leaveEvent(QEvent* e) {
    setHighlighted(false);
    QWidget::leaveEvent(e);
}

void HoverPicture::mousePressEvent(QMouseEvent* e) {
    // Only a highlighted picture emits, and highlighting comes from enterEvent, so a click without
    // the mouse having entered does nothing.
    if (e->button() == Qt::LeftButton && hot_) emit clicked();
}

TextLine::TextLine(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAttribute(Qt::WA_Hover);
}

// Turning red off restores the application palette's text colour for this widget rather than a
// colour saved earlier.
void TextLine::setRed(bool on) {
    red_ = on;
    // A palette, not a style sheet: style sheets make every widget they touch slow to create.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText,
                 on ? QColor(Qt::red) : QApplication::palette(this).color(QPalette::WindowText));
    setPalette(pal);
}

void TextLine::enterEvent(QEnterEvent* e) {
    setRed(true);
    QLabel::enterEvent(e);
}

void TextLine::leaveEvent(QEvent* e) {
    setRed(false);
    QLabel::leaveEvent(e);
}

// Built once on the first call. The three groups keep this order, and the third string of each
// picture is the main-window command id it runs.
const QList<NavigationGroup>& navigationGroups() {
    static const QList<NavigationGroup> groups = {
        {QStringLiteral("基本资料"),
         QStringLiteral("group_basic"),
         {{QStringLiteral("products"), QStringLiteral("加工货品"), QStringLiteral("products")},
          {QStringLiteral("employees"), QStringLiteral("员工资料"), QStringLiteral("employees")},
          {QStringLiteral("departments"), QStringLiteral("部门资料"), QStringLiteral("departments")}},
         {QStringLiteral("◎加工货品-提供加工货品资料的录入、修改和查询"),
          QStringLiteral("◎员工资料-提供员工档案资料管理"),
          QStringLiteral("◎部门资料-提供部门车间设置的录入、查询")}},
        {QStringLiteral("工资统计报表"),
         QStringLiteral("group_reports"),
         {{QStringLiteral("piece"), QStringLiteral("计件单"), QStringLiteral("pieceList")},
          {QStringLiteral("points"), QStringLiteral("计分单"), QStringLiteral("pointsList")},
          {QStringLiteral("time"), QStringLiteral("计时单"), QStringLiteral("timeList")},
          {QStringLiteral("payroll"), QStringLiteral("工资单"), QStringLiteral("payroll")}},
         {QStringLiteral("☆计件单-录入员工加工工序的加工额"),
          QStringLiteral("☆工资单-综合统计出员工的工资报表"),
          QStringLiteral("☆计时单-录入各员工月度计时加工额"),
          QStringLiteral("☆计分单-录入各计分车间员工的分数并计算员工加工额")}},
        {QStringLiteral("系统管理"),
         QStringLiteral("group_system"),
         {{QStringLiteral("options"), QStringLiteral("系统设置"), QStringLiteral("options")},
          {QStringLiteral("operators"), QStringLiteral("操作员权限"), QStringLiteral("operators")},
          {QStringLiteral("help"), QStringLiteral("帮助使用"), QStringLiteral("help")}},
         {QStringLiteral("№系统设置-设置系统各种预定数据,以协助各功能的实现和提高效率"),
          QStringLiteral("№操作员权限-提供操作员的新增、删除、修改和权限设置功能"),
          QStringLiteral("№帮助使用-软件的祥细使用说明")}},
    };
    return groups;
}

GroupPanel::GroupPanel(const NavigationGroup& group, QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    // The two stretches centre the picture row between the header at the top and the text strip at
    // the bottom.
    lay->addLayout(header(group));
    lay->addStretch();
    lay->addLayout(pictureRow(group));
    lay->addStretch();
    lay->addWidget(textStrip(group));
}

QLayout* GroupPanel::header(const NavigationGroup& group) {
    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(iconPicture(group.icon, 24).pixmap(24, 24));
    auto* name = new QLabel(group.name, this);
    QFont f = name->font();
    f.setBold(true);
    // Enlarges the name by a fifth. For example, 9 pt becomes 10.8 pt.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    name->setFont(f);
    header->addWidget(icon);
    header->addWidget(name);
    header->addStretch();
    return header;
}

QLayout* GroupPanel::pictureRow(const NavigationGroup& group) {
    auto* row = new QHBoxLayout;
    row->setSpacing(28);
    for (const NavigationPicture& p : group.pictures) {
        // pictures_ keeps the same order as group.pictures, which is the order pictures()
        // promises.
        auto* pic = new HoverPicture(p.icon, p.caption, 72, this);
        row->addWidget(pic);
        pictures_ << pic;
    }
    row->addStretch();
    return row;
}

QWidget* GroupPanel::textStrip(const NavigationGroup& group) {
    // A translucent strip with a frame line along its top only.
    auto* strip = new PaintedPanel(QColor(235, 242, 250, 230), QColor(0xc3, 0xd3, 0xe6), true, this);
    strip->setObjectName(QStringLiteral("textStrip"));
    auto* grid = new QGridLayout(strip);
    for (int i = 0; i < group.lines.size(); ++i) {
        auto* line = new TextLine(group.lines[i], strip);
        grid->addWidget(line, i / 2, i % 2);
        lines_ << line;
    }
    return strip;
}

BackgroundArea::BackgroundArea(QWidget* parent) : QWidget(parent) {
    setToolTip(QStringLiteral("右击设置背景图片"));
}

// An unreadable file returns before any member changes, so the previous picture and file name
// stay.
bool BackgroundArea::loadPicture(const QString& file) {
    QPixmap pm(file);
    if (pm.isNull()) return false;
    picture_ = pm;
    file_ = file;
    update();
    return true;
}

void BackgroundArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!picture_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Stretched to the whole area, without keeping the picture's aspect ratio.
        p.drawPixmap(rect(), picture_);
        return;
    }
    // A diagonal gradient from the top-left corner to the bottom-right corner.
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(225, 236, 248));
    g.setColorAt(1, QColor(196, 216, 238));
    p.fillRect(rect(), g);
}

} // namespace gz::ui
