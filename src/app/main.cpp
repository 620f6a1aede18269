#include "MainWindow.h"
#include "ProgramIcon.h"
#include "ProgramPaths.h"
#include "ProgramStartup.h"
#include "SingleInstance.h"
#include "Startup.h"
#include "Title.h"

#include "host/embedded/MakeEmbeddedHost.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdlib>

// The program: the main window beside the embedded host. Start-up runs before the event loop;
// the program ends when the main window has closed and run its shutdown.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvio"));
    QApplication::setWindowIcon(tarvio::ProgramIcon());
    // The host's map window may stay open after the main window has gone; the program ends
    // with the main window all the same.
    QApplication::setQuitOnLastWindowClosed(false);

    const std::string strTitle = tarvio::ProgramTitle();
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    const tarvio::ProgramPaths paths = tarvio::MakeProgramPaths(
        QCoreApplication::applicationDirPath().toStdString(), executable.completeBaseName().toStdString());

    tarvio::SingleInstance instance(tarvio::SingleInstance::SocketNameForUser());
    tarvio::MainWindow window(strTitle, paths,
                              [&paths] { return tarvio::embedded::MakeEmbeddedHost(paths.strIniFile, paths.folder); });
    QObject::connect(&instance, &tarvio::SingleInstance::activationRequested, &window,
                     &tarvio::MainWindow::BringToFront);
    // Queued: the host may close the window while start-up still runs, before the event loop.
    QObject::connect(&window, &tarvio::MainWindow::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    tarvio::ProgramStartup startup(window, instance, strTitle, paths);
    if (!tarvio::RunStartup(startup))
        return EXIT_FAILURE;
    return QApplication::exec();
}
