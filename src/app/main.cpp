#include "app/hostsetup/MakeHost.h"
#include "app/hunt/HuntOnMap.h"
#include "app/startup/ProgramPaths.h"
#include "app/startup/SingleInstance.h"
#include "app/startup/Startup.h"
#include "app/startup/Title.h"
#include "app/window/Program.h"
#include "app/window/ProgramIcon.h"
#include "app/window/ProgramStartup.h"
#include "host/HostFactory.h"
#include "huntmap/Executor.h"
#include "mapscene/OverlayScene.h"
#include "mapwindow/MapWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>

#include <cstdlib>

// The program's composition root: the main window and its host link beside the host that the
// settings choose, whose map window is the shared one. Start-up runs before the event loop;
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

    // The map window, once the host has opened it, over the host's scene with the program's
    // overlay laid over it (the hunt): the plot runs' message goes there too. The overlay scene
    // outlives the host's factory, which destroys the window.
    QPointer<tarvio::mapwindow::MapWindow> mapWindow;
    std::unique_ptr<tarvio::mapscene::OverlayScene> overlayScene;
    const tarvio::MapWindowMaker makeMapWindow = [&mapWindow, &overlayScene](
                                                     tarvio::mapscene::MapScene& scene,
                                                     const tarvio::mapscene::MapWindowSettings& settings) {
        overlayScene = std::make_unique<tarvio::mapscene::OverlayScene>(scene);
        auto window = std::make_unique<tarvio::mapwindow::MapWindow>(*overlayScene, settings);
        window->show();
        mapWindow = window.get();
        return overlayScene->Attach(std::move(window));
    };
    tarvio::SingleInstance instance(tarvio::SingleInstance::SocketNameForUser());
    tarvio::Program program(strTitle, paths, [&paths, &makeMapWindow](tarvio::settings::SettingsFile& settings) {
        return tarvio::MakeHost(settings, paths.folder, makeMapWindow);
    });
    program.Link().SetMapMessage([&mapWindow](const std::string& text) {
        if (mapWindow)
            mapWindow->ShowProgramMessage(text);
    });
    tarvio::MainWindow& window = program.Window();
    QObject::connect(&instance, &tarvio::SingleInstance::activationRequested, &window,
                     &tarvio::MainWindow::BringToFront);
    // Queued: the host may close the window while start-up still runs, before the event loop.
    QObject::connect(&window, &tarvio::MainWindow::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    tarvio::ProgramStartup startup(program, instance, strTitle, paths);
    if (!tarvio::RunStartup(startup))
        return EXIT_FAILURE;

    // The hunt on the map window that start-up opened; gone before the program and its host.
    std::unique_ptr<tarvio::HuntOnMap> huntOnMap;
    if (overlayScene) {
        huntOnMap = std::make_unique<tarvio::HuntOnMap>(program.Hunt(), *overlayScene, program.Scheduler(),
                                                        tarvio::huntmap::MakeThreadExecutor());
        const tarvio::Options& options = program.State().options;
        huntOnMap->ShowProbability(options.blnProbabilityMap);
        QObject::connect(&window, &tarvio::MainWindow::optionsChanged, &window,
                         [&huntOnMap, &options] {
                             if (huntOnMap)
                                 huntOnMap->ShowProbability(options.blnProbabilityMap);
                         });
    }
    const int code = QApplication::exec();
    huntOnMap.reset();
    return code;
}
