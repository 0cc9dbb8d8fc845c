#pragma once
// The program's widget style: the platform's own, except that tool bars are drawn flat and a
// focused button always shows its focus frame. The default bars are painted with a gradient and
// half-transparent lines, which Qt draws span by span through its thread pool; a window re-enabled
// after its document window closes spent a third of its repaint on its tool bar. The platform style
// frames a focused button only after Tab, while the clerk's Enter chains move the focus by code.

#include <QProxyStyle>

namespace gz::ui {

class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

// Puts the program's look and keys on the running application: the style, the clerk's keys
// (WindowRules.h) and the accessible names (Accessibility.h). The program's Application does it; window
// tests and benchmarks call it to behave and draw as the program does. Calling it again changes
// nothing.
void useProgramStyle();

} // namespace gz::ui
