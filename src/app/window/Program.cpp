#include "Program.h"

#include "app/startup/Shutdown.h"

#include <QLocale>

namespace tarvio {

namespace {

/// The user's decimal separator, for the numbers of the beacon notice.
char DecimalSeparator()
{
    const QString separator = QLocale::system().decimalPoint();
    if (separator.size() == 1 && separator.at(0).unicode() < 0x80)
        return separator.at(0).toLatin1();
    return '.';
}

} // namespace

Program::Program(std::string strTitle, ProgramPaths paths, HostLink::HostMaker makeHost)
    : window_(std::move(strTitle), paths, state_),
      link_(std::move(makeHost), state_, window_.Controls(), DecimalSeparator(), [this] { window_.close(); },
            scheduler_),
      shutdown_(window_, paths)
{
    window_.SetPlotCommand([this] { link_.Plot(); });
    QObject::connect(&window_, &MainWindow::shuttingDown, &window_, [this] { RunShutdown(shutdown_); });
}

} // namespace tarvio
