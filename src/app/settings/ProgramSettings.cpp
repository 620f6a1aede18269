#include "ProgramSettings.h"

#include "app/form/AddedOptions.h"
#include "common/StatusLog.h"
#include "settings/SetupSettings.h"

#include <cctype>

namespace tarvio {

ProgramSettings::ProgramSettings(ProgramPaths paths, ProgramState& state, OptionMenu& menu, SettingsWindow& window,
                                 const PlotControls& controls, settings::SettingsFile::ReadBytes read)
    : paths_(std::move(paths)), state_(state), menu_(menu), window_(window), controls_(controls),
      read_(std::move(read))
{
}

void ProgramSettings::LoadCreatingDefaults()
{
    file_ = settings::SettingsFile::Read(paths_.strIniFile, read_);
    const settings::SetupSettings::Loaded loaded =
        settings::SetupSettings::ReadCreatingDefaults(*file_, window_.Geometry());
    optionsAsRead_ = ReadAddedOptionsCreatingDefaults(*file_, state_.options, paths_.folder);
    if (loaded.readError)
        AppendStatus(*controls_.status,
                     settings::SetupSettings(paths_.strIniFile).LoadFailure(loaded.readError) + "\r\n");

    window_.Place(loaded.left, loaded.top, loaded.minimized);
    menu_.SelectLineThickness(loaded.lineThicknessItem);
    menu_.SelectIgnoreDistance(loaded.ignoreDistanceItem);
    menu_.SetReplot(loaded.replot);
    for (std::size_t i = 0; i < state_.stations.size(); ++i)
        state_.stations[i].strCall = loaded.callSigns[i];
    menu_.Changed(); // the added options were read into the options
}

settings::SettingsFile& ProgramSettings::File()
{
    if (!file_)
        file_ = settings::SettingsFile::Read(paths_.strIniFile, read_);
    return *file_;
}

std::unique_ptr<host::HostFactory> ProgramSettings::MakeHostCreatingDefaults(const HostMaker& makeHost)
{
    settings::SettingsFile& file = File();
    std::unique_ptr<host::HostFactory> host;
    try {
        host = makeHost(file);
        myCall_ = file.Value("HOST", "MyCall", "N0CALL");
        for (char& c : myCall_)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const settings::SectionTexts texts =
            file.ReadCreatingDefaults(df::kDfSection, settings::KeyDefaults(df::DfSettingKeys()));
        df_ = df::ParseDfSettings([&texts](const char* key) { return texts.Text(key); });
    } catch (...) {
        // Every key is created with its default whatever the values: also when the host or a
        // value stops start-up.
        file.WriteCreatedDefaults();
        throw;
    }
    file.WriteCreatedDefaults();
    return host;
}

std::string ProgramSettings::Save()
{
    settings::SetupSettings::WindowState window;
    window.minimized = window_.Minimized();
    window.leftTwips = window_.LeftTwips();
    window.topTwips = window_.TopTwips();
    window.lineThickness = state_.options.intLineThickness;
    for (int index = 1; index <= OptionMenu::kIgnoreDistanceItems; ++index)
        window.ignoreDistanceChecked[static_cast<std::size_t>(index - 1)] = menu_.IgnoreDistanceChecked(index);
    window.replot = state_.options.blnReplot;
    const settings::SetupSettings setup(paths_.strIniFile);
    const std::error_code error = setup.Save(window, window_.Remembered(), state_.stations,
                                             {AddedOptionsSection(state_.options, optionsAsRead_)});
    return error ? setup.SaveFailure(error) : std::string();
}

void ProgramSettings::SaveCommand()
{
    for (std::size_t i = 0; i < state_.stations.size(); ++i)
        state_.stations[i].strCall = controls_.callSigns[i]->Text();
    if (const std::string failure = Save(); !failure.empty())
        AppendStatus(*controls_.status, failure + "\r\n");
}

} // namespace tarvio
