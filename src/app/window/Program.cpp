#include "Program.h"

#include "app/startup/Shutdown.h"
#include "host/LinkedHost.h"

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

Program::Program(std::string strTitle, ProgramPaths paths, SettingsHostMaker makeHost)
    : optionMenu_(state_.options), window_(std::move(strTitle), paths, state_, optionMenu_), placement_(window_),
      settings_(paths, state_, optionMenu_, placement_, window_.Controls()),
      hunt_(scheduler_, [this](const std::string& line) { link_.LogLine(line); }),
      link_([this, makeHost = std::move(makeHost)] { return settings_.MakeHostCreatingDefaults(makeHost); }, state_,
            window_.Controls(), DecimalSeparator(), [this] { window_.close(); }, scheduler_),
      huntWindow_(hunt_, state_.options, scheduler_, paths.strIniFile), shutdown_(window_, settings_, paths)
{
    state_.hunt = &hunt_;
    window_.SetCommands(
        {[this] { link_.Plot(); }, [this] { settings_.SaveCommand(); }, [this] { huntWindow_.Toggle(); }});
    link_.SetHostMade([this](host::HostFactory& factory) { HostMade(factory); });
    QObject::connect(&window_, &MainWindow::optionsChanged, &window_, [this] { hunt_.ApplyOptions(state_.options); });
    QObject::connect(&window_, &MainWindow::shuttingDown, &window_, [this] {
        huntWindow_.Close();
        RunShutdown(shutdown_);
    });
}

void Program::HostMade(host::HostFactory& factory)
{
    hunt_.Connect(factory);
    ownStation_ = std::make_unique<OwnStation>(settings_.Df(), settings_.MyCall(), scheduler_, hunt_,
                                               host::FindLinkedHost(factory),
                                               [this](const std::string& line) { link_.LogLine(line); });
}

Program::Program(std::string strTitle, ProgramPaths paths, HostLink::HostMaker makeHost)
    : Program(std::move(strTitle), std::move(paths),
              SettingsHostMaker([makeHost = std::move(makeHost)](settings::SettingsFile&) { return makeHost(); }))
{
}

} // namespace tarvio
