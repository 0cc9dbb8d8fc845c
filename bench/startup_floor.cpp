// The floor of the start-up measurement: a Qt program that shows one window and says so once the
// window has been painted, as the program says so once its login window has been painted. (Said
// from a zero timer after show(), the marker came before the first paint and so before the fonts
// were loaded.)
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>

namespace {
class Window : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override {
        QLabel::paintEvent(e);
        if (said_) return;
        said_ = true;
        std::printf("login-shown\n");
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    bool said_ = false;
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window w(QStringLiteral("登录验证"));
    w.resize(350, 224);
    w.show();
    return app.exec();
}
