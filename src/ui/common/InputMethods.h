#pragma once
// Input methods for Chinese text. On this desktop they are the engines of fcitx5 or IBus: the
// options window lists the installed ones and stores the chosen name; the boxes that take Chinese
// text ask the running framework to switch to it when they get the focus. Without a framework the
// list is empty and nothing switches (the name is stored all the same).

#include <QString>
#include <QStringList>

class QWidget;

namespace gz::ui {

class InputMethodBackend {
public:
    virtual ~InputMethodBackend() = default;
    // The names of the installed input methods (the running framework's engines).
    virtual QStringList installed() = 0;
    // Asks the framework to switch to the named input method; false when it cannot.
    virtual bool activate(const QString& name) = 0;
};

// The program's backend: fcitx5 or IBus when one runs, otherwise one that lists nothing.
InputMethodBackend& inputMethods();
// Installs a backend (not owned; tests); nullptr restores the program's.
void setInputMethodBackend(InputMethodBackend* backend);

// The box switches to the input method of the options (the run's imeName, read at each focus, so
// a change in the options applies to boxes already open) whenever it gets the focus.
void useChineseInput(QWidget* box);

} // namespace gz::ui
