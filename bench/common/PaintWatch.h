#pragma once
// Counts the paints of a widget, so that a window benchmark stops its clock at the first paint.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace gz::bench {

// Counts the paints of a widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* w) : w_(w) { w->installEventFilter(this); }
    ~PaintWatch() override {
        if (w_) w_->removeEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }

private:
    QPointer<QWidget> w_;
};

inline void waitForPaint(PaintWatch& watch, int before) {
    QElapsedTimer t;
    t.start();
    while (watch.paints == before && t.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace gz::bench
