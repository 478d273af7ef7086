/*
 * Keeps an installed printer apart from one made on demand; the installed one wins while it is
 * set.
 */
#include "platform/base/Printers.h"

namespace orv {

namespace {
TPrinter* g_printer = nullptr;
std::function<std::unique_ptr<TPrinter>()> g_maker;
std::unique_ptr<TPrinter> g_made;
}  // namespace

TPrinter* Printer() {
    if (g_printer) return g_printer;
    // A maker that returned null is asked again at the next call.
    if (!g_made && g_maker) g_made = g_maker();
    return g_made.get();
}

void SetPrinter(TPrinter* printer) { g_printer = printer; }

void SetPrinterMaker(std::function<std::unique_ptr<TPrinter>()> maker) {
    // Pointers obtained earlier from the old maker's printer dangle after this.
    g_made.reset();
    g_maker = std::move(maker);
}

}  // namespace orv
