#pragma once

// The built program, started headless (offscreen) in a run folder of its own beside the embedded
// host with a scenario, a transcript and a settings file. The offscreen screen is 800 x 800
// pixels (12000 x 12000 twips). A program that shows its fatal error box waits for it to be
// closed, which no one can do headless: its error output tells the test what the box says, and
// the test then ends it.
#include "app/version/FileVersion.h"
#include "settings/IniFile.h"
#include "tools/pe/PeImageWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tarvio::test {

inline constexpr int kProgramTimeout = 15000; ///< milliseconds: generous, for a loaded machine

/// The name of the file that a scenario's wait_for_file step waits for before the host closes.
inline constexpr const char* kCloseNow = "close-now";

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
  "events": [)" +
           events + "]\n}\n";
}

/// The host closes at once when the script runs.
inline std::string ClosingAtOnce() { return R"({ "event": "UIView32IsClosing" })"; }

/// The host closes once the file kCloseNow exists beside the scenario (RunFolder::CloseNow).
inline std::string ClosingOnRequest()
{
    return R"({ "wait_for_file": ")" + std::string(kCloseNow) + R"(" }, { "event": "UIView32IsClosing" })";
}

/// A run folder with the program, its help page, a host version marker and the host's files.
class RunFolder {
public:
    /// marker: the file version of uiview32.exe, or nothing for no marker at all. parent: the
    /// folder to make the run folder in; empty: the folder for temporary files.
    explicit RunFolder(std::optional<FileVersion> marker = FileVersion{1, 6, 0, 9}, const QString& parent = {})
        : dir_(parent.isEmpty() ? QTemporaryDir() : QTemporaryDir(parent + QStringLiteral("/run-XXXXXX")))
    {
        const QString run = QStringLiteral(TARVIO_RUN_DIR);
        Copy(run + "/tarvio", "tarvio");
        Copy(run + "/tarvio.html", "tarvio.html");
        if (marker) {
            PeImageWriter::Options options;
            options.fileVersion = *marker;
            const std::vector<std::uint8_t> bytes = PeImageWriter::Build(options).bytes;
            std::ofstream(File("uiview32.exe"), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        settings::WriteIniValue(Ini(), "HOST", "Scenario", "scenario.json");
        settings::WriteIniValue(Ini(), "HOST", "Transcript", "transcript.jsonl");
        WriteScenario(Scenario(ClosingAtOnce()));
    }

    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    std::string File(const char* name) const { return Path(name).toStdString(); }
    std::string Folder() const { return dir_.path().toStdString(); }
    std::string Ini() const { return File("tarvio.INI"); }
    std::string Lst() const { return File("tarvio.LST"); }
    void WriteScenario(const std::string& json) const { std::ofstream(File("scenario.json")) << json; }
    std::string Setup(const char* key) const { return settings::ReadIniValue(Ini(), "SETUP", key, "<missing>"); }
    std::string Host(const char* key) const { return settings::ReadIniValue(Ini(), "HOST", key, "<missing>"); }
    void SetSetup(const char* key, const char* value) const { settings::WriteIniValue(Ini(), "SETUP", key, value); }
    /// Lets a scenario made with ClosingOnRequest go on: the host closes.
    void CloseNow() const { std::ofstream(File(kCloseNow)) << ""; }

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

    std::string Read(const char* name) const { return ReadBytes(File(name)); }

    /// Whether the program and its help page were copied into the folder.
    bool Complete() const { return complete_; }

    /// Lets every user into the folder and read it, and nobody write there (the superuser can
    /// all the same): the folder of a program that runs as another user or cannot be written.
    void Lock() const
    {
        namespace fs = std::filesystem;
        fs::permissions(Folder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }
    /// Makes the folder the test's own again, so that it can be removed.
    void Unlock() const { std::filesystem::permissions(Folder(), std::filesystem::perms::owner_all); }

    /// The names in the run folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string ReadBytes(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private:
    void Copy(const QString& from, const char* name) { complete_ = QFile::copy(from, Path(name)) && complete_; }

    QTemporaryDir dir_;
    bool complete_ = true;
};

/// The program started in a run folder. tmp: the folder for temporary files, where the
/// program's single-instance socket lives; instances that share it see each other.
class Program {
public:
    /// inChild: runs in the child before the program starts (e.g. to become another user or to
    /// limit its file size); nothing: no change. platform: the Qt platform to run on.
    Program(const RunFolder& folder, const QString& tmp, std::function<void()> inChild = {},
            const QString& platform = QStringLiteral("offscreen"))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        environment.insert(QStringLiteral("TMPDIR"), tmp);
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(QDir::tempPath());
        if (inChild)
            process_.setChildProcessModifier(inChild);
        process_.start(folder.Path("tarvio"), {});
        started_ = process_.waitForStarted(kProgramTimeout);
    }
    ~Program()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kProgramTimeout);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return started_; }
    qint64 Pid() const { return process_.processId(); }

    /// Waits for the program to end by itself; its exit code, or nothing when it did not end.
    std::optional<int> WaitForExit()
    {
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(kProgramTimeout))
            return std::nullopt;
        if (process_.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        error_ += process_.readAllStandardError().toStdString();
        return process_.exitCode();
    }

    /// Waits until the error output holds text; the error output so far.
    std::string WaitForError(const std::string& text)
    {
        QElapsedTimer timer;
        timer.start();
        while (error_.find(text) == std::string::npos && timer.elapsed() < kProgramTimeout &&
               process_.state() == QProcess::Running) {
            process_.waitForReadyRead(100);
            error_ += process_.readAllStandardError().toStdString();
        }
        error_ += process_.readAllStandardError().toStdString();
        return error_;
    }

    /// The error output read so far (all of it once WaitForExit has returned).
    const std::string& Error() const { return error_; }

    /// Whether the program has ended, waiting up to waitMs for it (0: only looks).
    bool Ended(int waitMs = 0) { return process_.state() == QProcess::NotRunning || process_.waitForFinished(waitMs); }
    /// Ends the program at once (SIGKILL) and waits until it has ended.
    void Kill()
    {
        process_.kill();
        process_.waitForFinished(kProgramTimeout);
    }

private:
    QProcess process_;
    std::string error_;
    bool started_ = false;
};

/// What the program's process does before the program starts: it becomes a user whom file
/// permissions bind ("nobody" when the test runs as the superuser, else it stays the test's
/// user). Runs between fork and exec: system calls only.
inline std::function<void()> AsUnprivileged()
{
    return [] {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(97);
    };
}

/// What the program's process does before the program starts: it may write no file larger than
/// bytes (writes beyond fail with EFBIG; the signal for them is ignored).
inline std::function<void()> WithFileSizeLimit(rlim_t bytes)
{
    return [bytes] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(97);
    };
}

/// Waits until condition holds or the time is up; whether it holds.
template <typename Condition> bool WaitUntil(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > kProgramTimeout)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace tarvio::test
