/*
 * Shared widgets and helpers for the master-data editors. Key filters, column-length limits and
 * buddy labels set up plain line edits. navigationButtons and moveInList route an editor's arrow
 * buttons to the list's cursor and the grid. finishSave turns a save's outcome into the editor's
 * state, the list's rows and a message. DateBox reads and writes text through the application's
 * date format under an input mask. PictureBox keeps the loaded image and a scaled copy that it
 * rebuilds on paint whenever the copy has been dropped.
 */
#include "ui/master/MasterWidgets.h"

#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/Schema.h"
#include "core/master/Employees.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"
#include "ui/master/MasterListWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

namespace gz::ui {

namespace {

// The input mask of a date box in the application's short date format: optional digits for each
// part, the format's separator between them, blanks shown as spaces.
QString dateMask() {
    const DateFormat& f = appDateFormat();
    const QString year = f.twoDigitYear() ? QStringLiteral("00") : QStringLiteral("0000");
    QString mask;
    QString order;
    // Collects the first y, m and d of the pattern in the order they appear; for example
    // "yyyy-MM-dd" gives "ymd", and with the separator '-' and a four-digit year the mask becomes
    // "0000-00-00; ".
    for (QChar c : f.pattern()) {
        const QChar l = c.toLower();
        if ((l == u'y' || l == u'm' || l == u'd') && !order.contains(l)) order += l;
    }
    // If the pattern lacks one of the three parts, the order falls back to year, month, day.
    if (order.size() != 3) order = QStringLiteral("ymd");
    for (int i = 0; i < 3; ++i) {
        if (i > 0) mask += f.separator();
        mask += order[i] == u'y' ? year : QStringLiteral("00");
    }
    // The character after ';' is the mask's blank, so an empty box shows spaces between the
    // separators.
    return mask + QStringLiteral("; ");
}

// Event filter parented to its box, so it is deleted with the box; returning true swallows the
// event before the box sees it.
class CharacterFilter : public QObject {
public:
    CharacterFilter(QLineEdit* box, QString allowed) : QObject(box), allowed_(std::move(allowed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            const QString t = k->text();
            // Editing and moving keys pass; printable characters only when listed.
            if (!t.isEmpty() && t.at(0).isPrint() && !(k->modifiers() & Qt::ControlModifier)) {
                // A single unlisted character drops the whole key event, not only that character.
                for (QChar c : t)
                    if (!allowed_.contains(c)) return true;
            }
        }
        if (event->type() == QEvent::InputMethod) {
            // Text committed by an input method is filtered the same way.
            auto* im = static_cast<QInputMethodEvent*>(event);
            // An input-method commit with any unlisted character is dropped whole.
            for (QChar c : im->commitString())
                if (!allowed_.contains(c)) return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString allowed_;
};

} // namespace

void acceptOnly(QLineEdit* box, const QString& characters) {
    box->installEventFilter(new CharacterFilter(box, characters));
}

// Looks the column up in the schema; an unknown table or column, a non-text column or a width of 0
// leaves the box's maximum length as it was.
void fitColumn(QLineEdit* box, const char* table, const char* column) {
    if (const TableDef* t = findTable(QString::fromLatin1(table)))
        if (const ColumnDef* c = t->column(QString::fromLatin1(column)))
            if (c->type == ColType::Text && c->width > 0) box->setMaxLength(c->width);
}

Confirm askOkCancel(QWidget* parent) {
    // The parent pointer is captured by value and used each time the question is asked, so the
    // parent must still exist then.
    return [parent](const QString& question) { return prompter().okCancel(parent, question); };
}

QHBoxLayout* navigationButtons(QWidget* parent, QToolButton* (&buttons)[4], std::function<void(int)> move) {
    const char* hints[] = {"首记录", "上一条", "下一条", "末记录"};
    const char* arrows[] = {"|◀", "◀", "▶", "▶|"};
    // -2 and 2 stand for first and last record, -1 and 1 for previous and next, matching the order
    // of hints and arrows.
    const int steps[] = {-2, -1, 1, 2};
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        buttons[i] = new QToolButton(parent);
        buttons[i]->setText(QString::fromUtf8(arrows[i]));
        buttons[i]->setToolTip(QString::fromUtf8(hints[i]));
        buttons[i]->setAccessibleName(QString::fromUtf8(hints[i]));
        const int step = steps[i];
        // Each button captures its own step by value; using parent as the connection's context
        // ends the connection when parent is destroyed.
        QObject::connect(buttons[i], &QToolButton::clicked, parent,
                         [parent, move, step] { guarded(parent, [&] { move(step); }); });
        row->addWidget(buttons[i]);
    }
    row->addStretch();
    return row;
}

bool finishSave(QWidget* editor, const Outcome<QString>& saved, EditorState& state, MasterList& rows,
                MasterListWindow* list) {
    // A failed outcome leaves state, rows and grid untouched.
    if (!saved) {
        if (!saved.isSilent()) prompter().message(editor, saved.message());
        return false;
    }
    // Read before state is replaced, because the new state is always edit mode on the saved key.
    const bool added = state.adding();
    state = EditorState{EditMode::Edit, saved.value()};
    // The rows are updated before the grid reloads, so reloadGrid shows the saved row.
    rows.showSaved(added, saved.value());
    if (list) list->reloadGrid();
    prompter().message(editor, msg::savedMessage());
    return true;
}

bool moveInList(MasterList& rows, MasterListWindow* list, int step) {
    // When the list refuses the move, the grid is not touched; list may be null, and then only the
    // rows move.
    if (!rows.moveCurrent(step)) return false;
    if (list) list->setCurrentRow(rows.rows().current());
    return true;
}

QLabel* labelFor(QWidget* box, const QString& caption, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setBuddy(box);
    // The trimmed caption is used, so padding spaces in a caption are not part of the accessible
    // name.
    box->setAccessibleName(caption.trimmed());
    // The text part of an editable drop-down carries the caption too, whatever it holds.
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(caption.trimmed());
    return l;
}

// ---- DateBox --------------------------------------------------------------------------------

DateBox::DateBox(QWidget* parent) : QLineEdit(parent) {
    setInputMask(dateMask());
    // Wide enough for a ten-character date plus 16 pixels for the frame, whatever the mask's
    // length.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 16);
}

bool DateBox::isBlank() const {
    // Only digits count as content; the mask's spaces and separators never do, so "    -  -  " is
    // blank.
    for (QChar c : text())
        if (c.isDigit()) return false;
    return true;
}

QDate DateBox::date() const {
    if (isBlank()) return {};
    // Text the format cannot read gives an invalid date, the same as a blank box.
    return appDateFormat().read(text()).value_or(QDate());
}

void DateBox::setDate(const QDate& d) {
    // An invalid date clears the text, which the mask shows as blanks.
    setText(d.isValid() ? appDateFormat().format(d) : QString());
}

void DateBox::setDateText(const QString& t) {
    setText(t);
}

void DateBox::pickDate() {
    const QDate start = date().isValid() ? date() : QDate::currentDate();
    // A cancelled picker leaves the box as it was.
    if (const std::optional<QDate> d = prompter().pickDate(this, start)) setDate(*d);
}

void DateBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QLineEdit::mouseDoubleClickEvent(e);
    pickDate();
}

void DateBox::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // checking_ stops a second focus-out, arriving while the message is still open, from showing
    // it again.
    if (checking_ || isBlank() || date().isValid()) return;
    checking_ = true;
    prompter().message(this, msg::invalidDate(text()));
    checking_ = false;
    // The focus is taken back on a zero-delay timer, after the focus change now under way has
    // finished, rather than inside its handler.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

// ---- PictureBox -----------------------------------------------------------------------------

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setMinimumSize(80, 100);
    setAutoFillBackground(false);
}

bool PictureBox::loadFile(const QString& file) {
    QImage img;
    // An empty name or an image that does not load leaves a null image, which clears the box.
    if (!file.isEmpty()) img.load(file);
    setImage(img);
    return hasPicture();
}

bool PictureBox::loadData(const QByteArray& data) {
    QImage img;
    if (!data.isEmpty()) img.loadFromData(data);
    setImage(img);
    return hasPicture();
}

void PictureBox::setImage(const QImage& image) {
    image_ = image;
    // Dropping the scaled copy makes the next paint rescale from the new image.
    scaled_ = QImage();
    update();
}

void PictureBox::clear() {
    setImage(QImage());
}

void PictureBox::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    scaled_ = QImage();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().mid().color());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (image_.isNull()) return;
    // Leaves a 2-pixel margin inside the frame on each side.
    const QSize room = size() - QSize(4, 4);
    // Rescales only when there is no copy or neither side of the copy matches the room. A copy
    // scaled with its aspect kept fills one side exactly; for example, a 400x200 image in a 156x96
    // room becomes 156x78, whose width matches.
    if (scaled_.isNull() || (scaled_.width() != room.width() && scaled_.height() != room.height()))
        scaled_ = image_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Centres the copy, with equal space left on both sides of the shorter dimension.
    p.drawImage(QPoint((width() - scaled_.width()) / 2, (height() - scaled_.height()) / 2), scaled_);
}

} // namespace gz::ui
