/*
 * Runs a job on a fresh thread while this thread spins a local event loop, so windows keep
 * repainting and a modal dialog polls the job's counters every 100 ms. An exception thrown by the
 * job is carried back and rethrown here. A process-wide trace records each run's text and whether
 * a counted total was ever reported.
 */
#include "ui/maintenance/WorkProgress.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>

namespace gz::ui {

namespace {
ProgressTrace& trace() {
    // Function-local static: one trace for the whole process, overwritten by every run.
    static ProgressTrace t;
    return t;
}
} // namespace

const ProgressTrace& lastProgressTrace() {
    return trace();
}

void runWithProgress(QWidget* parent, const QString& text, const std::function<void(const Progress&)>& work) {
    trace() = ProgressTrace{text, false};
    QPointer<QWidget> window = parent ? parent->window() : nullptr;
    const bool wasEnabled = window && window->isEnabled();
    if (window) window->setEnabled(false);

    QProgressDialog dialog(text, QString(), 0, 0, window);
    dialog.setWindowTitle(QStringLiteral("请稍候"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setCancelButton(nullptr); // a copy half done is not a state to leave the file in
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumWidth(360);
    dialog.setAccessibleName(text);

    // The worker only writes these; the dialog reads them on its timer.
    std::atomic<qint64> done{0}, total{0};
    std::atomic<bool> counted{false};
    std::exception_ptr error;
    // Any call with t > 0 latches counted, so sawTotal stays true even if later calls drop back to
    // no total.
    const Progress progress = [&done, &total, &counted](qint64 d, qint64 t) {
        done.store(d, std::memory_order_relaxed);
        total.store(t, std::memory_order_relaxed);
        if (t > 0) counted.store(true, std::memory_order_relaxed);
    };
    QThread* thread = QThread::create([&] {
        try {
            work(progress);
        } catch (...) {
            error = std::current_exception();
        }
    });
    QEventLoop loop;
    // Queued, because finished is emitted on the worker thread; wait() below then makes sure the
    // thread has fully ended before it is deleted.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, &dialog, [&] {
        const qint64 t = total.load(std::memory_order_relaxed);
        if (t <= 0) {
            if (dialog.maximum() != 0) dialog.setRange(0, 0); // busy
            return;
        }
        // The bar counts in thousandths, so sizes beyond int fit.
        if (dialog.maximum() != 1000) dialog.setRange(0, 1000);
        // Example: total 5,000,000,000 and done 1,250,000,000 give 250; a done above total is held
        // at 1000.
        dialog.setValue(int(std::min<qint64>(1000, done.load(std::memory_order_relaxed) * 1000 / t)));
    });
    dialog.show();
    thread->start();
    tick.start();
    loop.exec();
    thread->wait();
    delete thread;
    tick.stop();
    dialog.hide();
    trace().sawTotal = counted.load();
    if (window && wasEnabled) window->setEnabled(true);
    if (error) std::rethrow_exception(error);
}

} // namespace gz::ui
