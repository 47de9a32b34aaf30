// scalora started as a file manager starts it, with pictures as arguments.
// The test copies itself into a fresh folder as "scalora" and starts that
// copy: its main is the program's own start (windowed_main), and a look at
// the window, set up to run once the application exists, writes what the
// window shows to standard output for the first run of the test to check.
#include "profiles/image_formats.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/test_images.h"
#include "ui/window/main_window.h"
#include "ui/panel/resize_panel.h"
#include "ui/ui_test_support.h"
#include "ui/window/windowed_main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;
using scalora::MainWindow;
using scalora::testing::ProgramRun;

bool is_the_copy() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).filename() == "scalora";
}

// In the copy: what the window shows before and after a size is picked.
void report_window() {
    MainWindow* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<MainWindow*>(widget)) window = main;
        // The program turned its arguments away: the first line of its box.
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible()) {
            std::cout << "box: " << box->text().split('\n').front().toStdString() << "\n" << std::flush;
            box->done(0);
            return;
        }
    }
    if (window == nullptr) {
        std::cout << "no window\n";
        QCoreApplication::exit(3);
        return;
    }
    const auto* hint = window->findChild<QLabel*>("lblOpened");
    std::cout << "before: " << (hint != nullptr && hint->isVisible() ? hint->text().toStdString() : "(no hint)")
              << "\n";
    std::cout << "panel before: " << (window->panel().isVisible() ? "shown" : "hidden") << "\n";

    scalora::testing::size_entries(*window).front()->trigger();
    std::cout << "panel after: " << (window->panel().isVisible() ? "shown" : "hidden") << "\n";
    for (const std::string& file : window->panel().selection().selected_files) std::cout << "file: " << file << "\n";
    std::cout << "caption: " << window->findChild<QLabel*>("lblObjects")->text().toStdString() << "\n";
    std::cout << "ok: " << (window->findChild<QPushButton*>("cmdOk")->isVisible() ? "shown" : "hidden") << "\n";
    std::cout << "hint after: " << (hint != nullptr && hint->isVisible() ? "shown" : "hidden") << "\n";
    std::cout.flush();
    window->close();
}

void look_once_started() {
    if (is_the_copy()) QTimer::singleShot(0, report_window);
}
Q_COREAPP_STARTUP_FUNCTION(look_once_started)

int failures = 0;
void expect(bool ok, const std::string& what, const ProgramRun& run) {
    if (ok) return;
    ++failures;
    std::cerr << "FAIL: " << what << "\n  status " << run.exit_status << "\n  output: " << run.output
              << "\n  errors: " << run.errors << "\n";
}

int check_the_copy() {
    scalora::testing::TempFolder root;
    const fs::path app = root / "app";
    const fs::path pics = root / "pics";
    fs::create_directories(app);
    fs::create_directories(pics);
    fs::copy_file("/proc/self/exe", app / "scalora");
    scalora::testing::write_gradient(pics / "a.png", 120, 80);
    scalora::testing::write_gradient(pics / "b.jpg", 80, 120);
    const std::string a = (pics / "a.png").string();
    const std::string b = (pics / "b.jpg").string();

    // Two pictures, one named from the working folder, as file managers do both.
    const ProgramRun opened = scalora::testing::run_program(app / "scalora", {a, "b.jpg"}, pics);
    expect(opened.exit_status == 0, "the window opened with two pictures", opened);
    expect(opened.output == "before: Chosen: " + a +
                                " and 1 more. Pick a size from the menu bar.\n"
                                "panel before: hidden\n"
                                "panel after: shown\n"
                                "file: " +
                                a +
                                "\n"
                                "file: " +
                                b +
                                "\n"
                                "caption:  Image: " +
                                a +
                                " ... +  1 images\n"
                                "ok: shown\n"
                                "hint after: hidden\n",
           "the two pictures wait in the panel for Ok", opened);

    // Any argument that is no file or folder: the arguments belong to scalora2.
    const ProgramRun refused = scalora::testing::run_program(app / "scalora", {a, "missing.jpg"}, pics);
    expect(refused.exit_status == 2 &&
               refused.output == "box: Command line arguments can not be used with the GUI version of Scalora.\n",
           "an argument that names nothing", refused);

    // Without a display: the requests are answered, the window is not tried.
    const auto without_display = [&](std::vector<std::string> words) {
        std::vector<std::string> arguments{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        return scalora::testing::run_program("/usr/bin/env", arguments, pics);
    };
    const ProgramRun help = without_display({(app / "scalora").string(), "--help"});
    expect(help.exit_status == 0 && help.output.rfind("Usage: scalora [FILE-OR-FOLDER...]\n", 0) == 0 &&
               help.errors.empty(),
           "--help without a display", help);
    const ProgramRun version = without_display({(app / "scalora").string(), "--version"});
    expect(version.exit_status == 0 && version.output == std::string("scalora ") + SCALORA_PROJECT_VERSION + "\n" &&
               version.errors.empty(),
           "--version without a display", version);
    const std::string no_desktop =
        "scalora needs a graphical desktop and none was found; on the command line, use scalora2\n";
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{(app / "scalora").string()},
          std::vector<std::string>{"DISPLAY=:47", (app / "scalora").string(), a}}) {
        const ProgramRun plain = without_display(words);
        expect(plain.exit_status == 1 && plain.output.empty() && plain.errors == no_desktop,
               "no display: " + words.front(), plain);
    }
    std::cout << (failures == 0 ? "all checks passed\n" : "") << std::flush;
    return failures == 0 ? 0 : 1;
}

// The types of the MimeType line of a desktop file.
QStringList mime_types_of(const QString& desktop_file) {
    QFile file(desktop_file);
    if (!file.open(QIODevice::ReadOnly)) return {};
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith("MimeType=")) return line.mid(9).split(';', Qt::SkipEmptyParts);
    }
    return {};
}

// The file manager offers Scalora for a file by its type: every ending that
// Scalora reads must have its type in the desktop entry and the service menu.
int check_mime_types() {
    const QMimeDatabase types;
    int missing = 0;
    for (const char* desktop_file : {"scalora.desktop.in", "servicemenus/scalora-resize.desktop.in"}) {
        const QStringList listed = mime_types_of(QString(SCALORA_RESOURCES) + "/" + desktop_file);
        for (const scalora::ImageFormat& format : scalora::image_formats()) {
            for (std::string_view ending : format.endings) {
                if (ending.empty()) continue;
                const QString type = types
                                         .mimeTypeForFile("x" + QString::fromUtf8(ending.data(), ending.size()),
                                                          QMimeDatabase::MatchExtension)
                                         .name();
                // An ending the type database does not know (.jfif here) is
                // typed by the file's content, which the types above cover.
                if (listed.contains(type) || type == "application/octet-stream") continue;
                std::cerr << "FAIL: " << desktop_file << " lacks " << type.toStdString() << " of " << ending << "\n";
                ++missing;
            }
        }
    }
    return missing;
}

}  // namespace

int main(int argc, char** argv) {
    if (is_the_copy()) return scalora::windowed_main(argc, argv);
    const int missing = check_mime_types();
    return check_the_copy() == 0 && missing == 0 ? 0 : 1;
}
