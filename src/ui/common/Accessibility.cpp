#include "ui/common/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace gz::ui {

namespace {

// A drop-down named by its caption (label buddy or accessible name); what it holds is its value.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QComboBox* box() const { return static_cast<QComboBox*>(object()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        return QAccessibleWidget::text(t);
    }
    // The list, then the text box of an editable one.
    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->object() == box()->view()) return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (box()->isEditable() &&
            box()->lineEdit()->rect().contains(box()->lineEdit()->mapFromGlobal(QPoint(x, y))))
            return child(1);
        return nullptr;
    }
    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (box()->view()->isVisible())
                box()->hidePopup();
            else
                box()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

// The nearest of Qt's own classes among an object's classes (ours live in a namespace).
const QMetaObject* qtClass(const QObject* o) {
    for (const QMetaObject* m = o->metaObject(); m; m = m->superClass())
        if (m->className()[0] == 'Q') return m;
    return nullptr;
}

QAccessibleInterface* programInterface(const QString&, QObject* object) {
    if (auto* combo = qobject_cast<QComboBox*>(object)) return new NamedComboBox(combo);
    // A window made of a plain widget is a frame (Qt would call it a filler); main windows and
    // dialogs have interfaces of their own.
    auto* w = qobject_cast<QWidget*>(object);
    if (w && w->isWindow() && qtClass(w) == &QWidget::staticMetaObject)
        return new QAccessibleWidget(w, QAccessible::Window);
    return nullptr;
}

} // namespace

void useAccessibleNames() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(programInterface);
}

QString withoutAccelerator(const QString& caption) {
    // "&&" is a literal ampersand; "&X" marks the accelerator X. A Chinese caption carries the
    // letter only as its accelerator ("新增行&A", "打印(&P)", "&S系统管理"), so the letter goes too.
    bool chinese = false;
    for (QChar c : caption)
        chinese = chinese || c.unicode() > 0x2e7f;
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c != u'&') {
            out += c;
            continue;
        }
        if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            out += u'&';
            ++i;
            continue;
        }
        if (chinese && i + 1 < caption.size() && caption[i + 1].unicode() < 0x80 &&
            caption[i + 1].isLetterOrNumber()) {
            ++i;
            if (out.endsWith(u'(') && i + 1 < caption.size() && caption[i + 1] == u')') {
                out.chop(1);
                ++i;
            }
        }
    }
    return out.trimmed();
}

} // namespace gz::ui
