#pragma once

// The built program in a run folder of its own: the folder with the program, its help page, a
// host version marker and the host's files, and the program started there headless
// (offscreen).

#include "app/version/FileVersion.h"
#include "settings/IniFile.h"
#include "tools/pe/PeImageWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tarvio::test {

constexpr int kTimeout = 15000; ///< milliseconds: generous, for a loaded machine

/// A scenario: three stations with bearing reports, and the events given.
inline std::string Scenario(const std::string& events)
{
    return R"({
  "map": { "pixel_width": 400, "pixel_height": 300,
           "west_lon": 694.5, "south_lat": 2888.7, "lon_span": 1.8, "lat_span": 0.9 },
  "stations": [
    { "call": "NOCALL1", "lat": 2888.90, "lon": 695.21, "info3": "DF %040%010" },
    { "call": "NOCALL2", "lat": 2889.22, "lon": 695.91, "info3": "DF %255%008" },
    { "call": "NOCALL3", "lat": 2889.50, "lon": 695.33, "info3": "DF %160%012" }
  ],
  "events": [)" + events +
           "]\n}\n";
}

/// The host closes once the program has had delayMs milliseconds to start.
inline std::string ClosingAfter(int delayMs)
{
    return R"({ "event": "UIView32IsClosing", "delay_ms": )" + std::to_string(delayMs) + " }";
}

/// A run folder with the program, its help page, a host version marker and the host's files.
class RunFolder {
public:
    /// marker: the file version of uiview32.exe, or nothing for no marker at all.
    explicit RunFolder(std::optional<FileVersion> marker = FileVersion{1, 6, 0, 9})
    {
        const QString run = QStringLiteral(TARVIO_RUN_DIR);
        EXPECT_TRUE(QFile::copy(run + "/tarvio", Path("tarvio")));
        EXPECT_TRUE(QFile::copy(run + "/tarvio.html", Path("tarvio.html")));
        if (marker) {
            PeImageWriter::Options options;
            options.fileVersion = *marker;
            const std::vector<std::uint8_t> bytes = PeImageWriter::Build(options).bytes;
            std::ofstream(Path("uiview32.exe").toStdString(), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        settings::WriteIniValue(Ini(), "HOST", "Scenario", "scenario.json");
        settings::WriteIniValue(Ini(), "HOST", "Transcript", "transcript.jsonl");
        WriteScenario(Scenario(ClosingAfter(0)));
    }

    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    std::string File(const char* name) const { return Path(name).toStdString(); }
    std::string Ini() const { return File("tarvio.INI"); }
    std::string Lst() const { return File("tarvio.LST"); }
    void WriteScenario(const std::string& json) const { std::ofstream(File("scenario.json")) << json; }
    std::string Setup(const char* key) const { return settings::ReadIniValue(Ini(), "SETUP", key, "<missing>"); }
    std::string Host(const char* key) const { return settings::ReadIniValue(Ini(), "HOST", key, "<missing>"); }
    void SetSetup(const char* key, const char* value) const { settings::WriteIniValue(Ini(), "SETUP", key, value); }

    /// The keys of section SETUP in the order of the file.
    std::vector<std::string> SetupKeys() const
    {
        std::vector<std::string> keys;
        std::ifstream file(Ini());
        bool inSetup = false;
        for (std::string line; std::getline(file, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line.front() == '[')
                inSetup = line == "[SETUP]";
            else if (inSetup && line.find('=') != std::string::npos)
                keys.push_back(line.substr(0, line.find('=')));
        }
        return keys;
    }

    std::string Read(const char* name) const
    {
        std::ifstream file(File(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private:
    QTemporaryDir dir_;
};

/// The program started in a run folder. tmp: the folder for temporary files, where the
/// program's single-instance socket lives; instances that share it see each other.
class Program {
public:
    Program(const RunFolder& folder, const QString& tmp)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TMPDIR"), tmp);
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(QDir::tempPath());
        process_.start(folder.Path("tarvio"), {});
        EXPECT_TRUE(process_.waitForStarted(kTimeout));
    }
    ~Program()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kTimeout);
        }
    }

    /// Waits for the program to end by itself; its exit code, or nothing when it did not end.
    std::optional<int> WaitForExit()
    {
        if (!process_.waitForFinished(kTimeout) || process_.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return process_.exitCode();
    }

    /// Waits until the error output holds text; the error output so far.
    std::string WaitForError(const std::string& text)
    {
        QElapsedTimer timer;
        timer.start();
        while (error_.find(text) == std::string::npos && timer.elapsed() < kTimeout &&
               process_.state() == QProcess::Running) {
            process_.waitForReadyRead(100);
            error_ += process_.readAllStandardError().toStdString();
        }
        error_ += process_.readAllStandardError().toStdString();
        return error_;
    }

    bool Running() const { return process_.state() == QProcess::Running; }
    void Kill()
    {
        process_.kill();
        process_.waitForFinished(kTimeout);
    }

private:
    QProcess process_;
    std::string error_;
};

/// Waits until condition holds or the time is up; whether it holds.
template <typename Condition> bool WaitUntil(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > kTimeout)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace tarvio::test
