#include "ui/common/desktop_opener.h"

#include <QProcess>
#include <QUrl>

namespace scalora {

namespace {

// xdg-open answers within this time when it finds no program; a file manager
// or browser it starts may keep it waiting longer.
constexpr int answer_wait_ms = 4000;

}  // namespace

bool open_on_this_desktop(const QUrl& address) {
    // Not owned by a widget: a program that outlasts the wait goes on, and
    // its process object goes once it ends.
    auto* opener = new QProcess;
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({address.isLocalFile() ? address.toLocalFile() : address.toString()});
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) opener->deleteLater();
    });
    opener->start();
    if (!opener->waitForStarted()) return false;
    if (!opener->waitForFinished(answer_wait_ms)) return true;
    return opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
}

}  // namespace scalora
