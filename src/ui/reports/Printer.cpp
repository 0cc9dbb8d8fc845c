/*
 * Prints a prepared report on a QPrinter page by page, each page in its own orientation and at the
 * printer's own resolution.
 */
#include "ui/reports/Printer.h"

#include "core/data/Errors.h"
#include "report/Output.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace gz::ui {

using report::PreparedPage;
using report::PreparedReport;

void printReport(const PreparedReport& r, QPrinter& printer) {
    printer.setFullPage(true);
    // A value of 0 or less means the printer has no range; with 5 pages and toPage 9, pages 1 to 5
    // print.
    int from = printer.fromPage(), to = printer.toPage();
    if (from <= 0) from = 1;
    if (to <= 0 || to > static_cast<int>(r.pages.size())) to = static_cast<int>(r.pages.size());
    QPainter p;
    bool first = true;
    for (int n = from; n <= to; ++n) {
        const PreparedPage& page = r.pages[static_cast<std::size_t>(n - 1)];
        const bool landscape = page.width > page.height;
        // Orientation is set before begin or newPage so it applies to the page about to start; the
        // painter begins only on the first page, so an empty range never opens the printer.
        printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (first) {
            if (!p.begin(&printer))
                throw fileError(QStringLiteral("打印机 %1 无法打印").arg(printer.printerName()));
            first = false;
        } else {
            printer.newPage();
        }
        const double dpm = printer.resolution() / 25.4;
        report::paintPage(p, page, dpm);
    }
    if (!first) p.end();
}

} // namespace gz::ui
