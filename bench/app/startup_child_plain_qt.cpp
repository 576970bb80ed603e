// The reference for the start-up benchmark: a minimal Qt program that shows one empty window
// (with the argument "label", one holding a line of text, so that the fonts are loaded),
// lets the window system show and paint it, and reports "shown" on standard output.
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    const bool withLabel = argc >= 2 && std::strcmp(argv[1], "label") == 0;
    QApplication application(argc, argv);
    QWidget window;
    if (withLabel) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Quillon V 4.4.2")));
    }
    window.resize(760, 820);
    window.show();
    QApplication::processEvents();
    const ssize_t written = write(STDOUT_FILENO, "shown\n", 6);
    static_cast<void>(written);
    return 0;
}
