#include "ui/window/windowed_main.h"

#include "engine/formats/image_library.h"
#include "startup/command_line.h"
#include "startup/program_start.h"
#include "startup/program_version.h"
#include "ui/logo.h"
#include "ui/window/main_window.h"
#include "ui/common/message_boxes.h"
#include "ui/product_info.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace scalora {

namespace {

constexpr const char* help_text =
    "Usage: scalora [FILE-OR-FOLDER...]\n"
    "       scalora --help | --version\n"
    "\n"
    "Scalora resizes pictures to named sizes, in a window. Pictures or a folder\n"
    "given here (as a file manager's \"Open With\" does) are chosen as if they were\n"
    "dropped on the window: pick a size from the menu bar, then press Ok.\n"
    "\n"
    "  --help      show this text and end\n"
    "  --version   show the version and end\n"
    "\n"
    "To resize from the command line, use scalora2 (scalora2 --help lists its sizes).\n";

constexpr const char* no_desktop_text =
    "scalora needs a graphical desktop and none was found; on the command line, use scalora2\n";

void write_all(int fd, const std::string& text) {
    [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
}

bool is_set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Qt goes to the X server or the Wayland compositor these name, unless it
// is told which platform to use.
bool desktop_named() { return is_set("QT_QPA_PLATFORM") || is_set("DISPLAY") || is_set("WAYLAND_DISPLAY"); }

// While the application starts, Qt's complaints about a display it cannot
// reach are held back: when it gives up, one line of ours says why instead.
struct HeldBack {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};
bool starting = false;
QtMessageHandler earlier_handler = nullptr;
std::vector<HeldBack> held_back;

void pass_on(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (earlier_handler != nullptr) {
        earlier_handler(type, context, text);
    } else {
        write_all(STDERR_FILENO, text.toStdString() + "\n");
    }
}

void starting_message_handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!starting) {
        pass_on(type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        write_all(STDERR_FILENO, no_desktop_text);
        std::_Exit(1);
    }
    held_back.push_back({type, context.file, context.line, context.function, context.category, text});
}

void hold_back_while_starting() {
    earlier_handler = qInstallMessageHandler(starting_message_handler);
    starting = true;
}

void stop_holding_back() {
    starting = false;
    qInstallMessageHandler(earlier_handler);
    for (const HeldBack& message : held_back) {
        pass_on(message.type, QMessageLogContext(message.file, message.line, message.function, message.category),
                message.text);
    }
    held_back.clear();
}

// Every argument names a file or folder that is there: the program was
// asked to open them.
bool all_existing_paths(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    for (const std::string& argument : arguments) {
        std::error_code error;
        if (argument.empty() || !std::filesystem::exists(argument, error)) return false;
    }
    return true;
}

}  // namespace

int windowed_main(int argc, char** argv) {
    const std::vector<std::string> given(argv + 1, argv + argc);
    // Answered before Qt starts, so they work without a display too.
    switch (program_request(given)) {
        case ProgramRequest::usage: write_all(STDOUT_FILENO, help_text); return 0;
        case ProgramRequest::version:
            write_all(STDOUT_FILENO, std::string("scalora ") + program_version + "\n");
            return 0;
        case ProgramRequest::run: break;
    }
    if (!desktop_named()) {
        write_all(STDERR_FILENO, no_desktop_text);
        return 1;
    }

    // QApplication takes away the arguments it knows (-style, -platform...);
    // the role guard must see every argument the program was given.
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);

    hold_back_while_starting();
    QApplication application(argc, argv);
    stop_holding_back();
    QApplication::setApplicationName(QString::fromUtf8(product::name));
    QApplication::setApplicationVersion(QString::fromUtf8(product::version));
    QApplication::setWindowIcon(logo_icon());
    QGuiApplication::setDesktopFileName(QStringLiteral("scalora"));  // matches the installed .desktop entry

    // Files and folders to open are no command line for the console program;
    // anything else is.
    const bool opening = all_existing_paths(given);
    const auto start = start_program(false, opening ? 1 : static_cast<int>(arguments.size()) - 1, arguments.data(),
                                     [](const std::string& text) { show_plain_box(nullptr, text); });
    if (!start) return 2;

    quiet_image_library();
    MainWindow window(*start);
    window.show();
    if (opening) {
        QStringList paths;
        for (const std::string& path : given) paths << QString::fromStdString(path);
        window.open_with(paths);
    }
    return QApplication::exec();
}

}  // namespace scalora
