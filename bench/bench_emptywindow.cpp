// layer: orvinel_platform_ui
// The Qt floor of start-up: a program that shows one empty main window and
// quits as soon as it has shown, printing "shown" and the wall clock in
// nanoseconds. bench/startup_vs_qt.sh times it beside the
// program itself.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.resize(1200, 900);
    w.show();
    QTimer::singleShot(0, &app, [] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("shown %lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
        QApplication::quit();
    });
    return app.exec();
}
