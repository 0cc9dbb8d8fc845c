#pragma once
// The program's widget style: the platform's own, except that tool bars are drawn flat. The
// default bars are painted with a gradient and half-transparent lines, which Qt draws span by
// span through its thread pool; a window re-enabled after its document window closes spent a
// third of its repaint on its tool bar.

#include <QProxyStyle>

namespace gz::ui {

class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

// Puts the program's style on the running application (the program's Application does it; window
// benchmarks call it to draw as the program does).
void useProgramStyle();

} // namespace gz::ui
