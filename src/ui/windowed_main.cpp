#include "ui/windowed_main.h"

#include "engine/formats/image_library.h"
#include "startup/program_start.h"
#include "ui/logo.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/product_info.h"

#include <QApplication>

#include <vector>

namespace scalora {

int windowed_main(int argc, char** argv) {
    // QApplication takes away the arguments it knows (-style, -platform...);
    // the role guard must see every argument the program was given.
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(product::name));
    QApplication::setApplicationVersion(QString::fromUtf8(product::version));
    QApplication::setWindowIcon(logo_icon());
    QGuiApplication::setDesktopFileName(QStringLiteral("scalora"));  // matches the installed .desktop entry

    const auto start = start_program(false, static_cast<int>(arguments.size()) - 1, arguments.data(),
                                     [](const std::string& text) { show_plain_box(nullptr, text); });
    if (!start) return 2;

    quiet_image_library();
    MainWindow window(*start);
    window.show();
    return QApplication::exec();
}

}  // namespace scalora
