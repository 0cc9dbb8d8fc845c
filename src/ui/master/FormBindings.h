#pragma once
// A form's boxes bound to the text fields of the record its window hands to core, built once
// beside the layout: the window reads and fills the record in one place and never looks a box up
// by its caption. The caption stays with each box for its label and for tests.

#include <QList>
#include <QString>
#include <stdexcept>

class QWidget;

namespace gz::ui {

// The text a box holds: a line edit's text (a date box's text, empty when blank), a drop-down's
// current text, a memo's plain text.
QString boxText(const QWidget* box);
void setBoxText(QWidget* box, const QString& text);

template <class Record> class FormBindings {
public:
    struct Binding {
        QString caption;
        QWidget* box;
        QString Record::*field;
    };

    // A missing box or a caption bound twice is a fault of the window: it fails at construction.
    void bind(const QString& caption, QWidget* box, QString Record::*field) {
        if (!box) throw std::logic_error("form binding without a box: " + caption.toStdString());
        if (find(caption)) throw std::logic_error("form caption bound twice: " + caption.toStdString());
        bindings_.append(Binding{caption, box, field});
    }

    void read(Record& r) const {
        for (const Binding& b : bindings_)
            r.*b.field = boxText(b.box);
    }
    void write(const Record& r) const {
        for (const Binding& b : bindings_)
            setBoxText(b.box, r.*b.field);
    }

    // The box of a caption; an unknown caption is a fault of the caller.
    QWidget* box(const QString& caption) const {
        if (const Binding* b = find(caption)) return b->box;
        throw std::logic_error("no form box captioned " + caption.toStdString());
    }
    QString caption(const QWidget* box) const {
        for (const Binding& b : bindings_)
            if (b.box == box) return b.caption;
        throw std::logic_error("form box without a binding");
    }
    bool holds(const QString& caption) const { return find(caption) != nullptr; }
    const QList<Binding>& bindings() const { return bindings_; }

private:
    const Binding* find(const QString& caption) const {
        for (const Binding& b : bindings_)
            if (b.caption == caption) return &b;
        return nullptr;
    }
    QList<Binding> bindings_;
};

} // namespace gz::ui
