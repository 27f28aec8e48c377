#include "app/frame/ShellOpen.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTimer>
#include <QUrl>

namespace kzev {

namespace {

// xdg-open hands the file on at once on the desktops; one that has failed has said so by then.
constexpr int kLauncherWaitMs = 3000;

enum class LauncherEnd { notStarted, failed, succeeded, stillRunning };

/** Runs the launcher on the file and waits for its end, a while at most, with the windows painted and user input held. */
LauncherEnd runLauncher(const QString& program, const QString& file)
{
    // Owned by the application: a launcher that outlives the wait keeps running, and is freed when it ends.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({ file });
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop wait;
    QObject::connect(process, &QProcess::finished, &wait, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted()) {
        process->deleteLater();
        return LauncherEnd::notStarted;
    }
    QTimer::singleShot(kLauncherWaitMs, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->state() != QProcess::NotRunning)
        return LauncherEnd::stillRunning;
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0 ? LauncherEnd::succeeded
                                                                                     : LauncherEnd::failed;
}

} // namespace

ShellOpenFunction& shellOpen()
{
    static ShellOpenFunction opener = [](const std::filesystem::path& file) {
        // A file URL holds an absolute path: a relative one ("file:work/report.htm") opens nothing.
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(file, error);
        const std::filesystem::path& local = error ? file : absolute;
        const QString name = QString::fromStdString(local.lexically_normal().string());
        ShellOpenResult result;
        result.program = desktopLauncher();
        if (result.program.empty()) {
            // The desktop's own services, which may know another way to open it.
            result.opened = desktopUrlOpener()(QUrl::fromLocalFile(name));
        } else {
            const LauncherEnd end = runLauncher(QString::fromStdString(result.program), name);
            result.opened = end == LauncherEnd::succeeded || end == LauncherEnd::stillRunning;
            result.started = end == LauncherEnd::failed;
        }
        if (result.opened)
            result.program.clear();
        return result;
    };
    return opener;
}

DesktopUrlOpener& desktopUrlOpener()
{
    static DesktopUrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

std::string desktopLauncher()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open")).toStdString();
#else
    return {};
#endif
}

} // namespace kzev
