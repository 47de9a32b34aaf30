// Writes the program's icon, as drawn by the program itself, into an icon
// theme's layout for the desktop: FOLDER/NxN/apps/scalora.png.
// Usage: make_icon FOLDER

#include "ui/logo.h"

#include <QDir>
#include <QGuiApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon FOLDER\n");
        return 2;
    }
    // Drawing needs no screen; the build machine may have none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int no_arguments = 1;
    QGuiApplication application(no_arguments, argv);

    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString size_folder = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(side);
        if (!QDir().mkpath(size_folder) || !scalora::logo_mark(side).save(size_folder + "/scalora.png", "PNG")) {
            std::fprintf(stderr, "make_icon: cannot write the %dx%d icon in %s\n", side, side, argv[1]);
            return 1;
        }
    }
    return 0;
}
