// drive-sim: the documented drive of a car with a Doppler DF unit past a fox
// (tools/df/DriveSim.h).
//
//   drive-sim [--seed N] FOLDER
//       writes the drive, starting now (gpsd wants a date near its computer's):
//       FOLDER/drive.nmea, the GPS receiver's log for gpsfake (gpsfake -c 0.5 plays it at real
//       speed: two sentences a second), and FOLDER/drive.doppler, the Doppler unit's lines with
//       the time of the fix each follows.
//   drive-sim --study N [--late] [--bias DEGREES]
//       the drives of seeds 1 to N through the DF station's rules and the hunt estimate without
//       I/O (tools/df/DriveStudy.h): how far the estimate lies from the fox.

#include "DriveSim.h"
#include "DriveStudy.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace {

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) {
        std::fprintf(stderr, "drive-sim: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

std::optional<double> Number(const char* text)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (*text == '\0' || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int Usage()
{
    std::fprintf(stderr, "usage: drive-sim [--seed N] FOLDER\n"
                         "       drive-sim --study N [--late] [--bias DEGREES]\n");
    return 2;
}

int Study(int argc, char** argv)
{
    tarvio::drivesim::StudyOptions options;
    const auto seeds = Number(argv[2]);
    if (!seeds || *seeds < 1 || *seeds > 1e6 || *seeds != std::floor(*seeds))
        return Usage();
    options.seeds = static_cast<int>(*seeds);
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--late") == 0) {
            options.late = true;
        } else if (std::strcmp(argv[i], "--bias") == 0 && i + 1 < argc && Number(argv[i + 1])) {
            options.bias = *Number(argv[++i]);
        } else {
            return Usage();
        }
    }
    const tarvio::drivesim::StudyFigures figures = tarvio::drivesim::RunDriveStudy(options);
    const auto& m = figures.metres;
    std::printf("%d drives (seeds 1 to %d)%s, bias %.1f degrees: %.1f observations each\n", options.seeds,
                options.seeds, options.late ? ", each bearing with the next second's fix" : "", options.bias,
                figures.observations);
    if (!m.empty()) {
        const auto at = [&](double share) {
            return m[std::min(m.size() - 1, static_cast<std::size_t>(share * static_cast<double>(m.size())))];
        };
        std::printf("estimate to fox, metres: least %.1f, median %.1f, 90 %% %.1f, 99 %% %.1f, most %.1f\n", m.front(),
                    at(0.5), at(0.9), at(0.99), m.back());
        std::printf("95 %% ellipse's long half-axis, mean: %.0f m\n", figures.semiMajor);
    }
    std::printf("without an estimate: %d; with a bearing rejected: %d\n", figures.noEstimate, figures.withRejected);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tarvio::drivesim;
    if (argc >= 3 && std::strcmp(argv[1], "--study") == 0)
        return Study(argc, argv);
    std::uint64_t seed = kDriveSeed;
    int next = 1;
    if (argc == 4 && std::strcmp(argv[1], "--seed") == 0) {
        char* end = nullptr;
        seed = std::strtoull(argv[2], &end, 10);
        if (*argv[2] == '\0' || *end != '\0')
            return Usage();
        next = 3;
    }
    if (argc != next + 1)
        return Usage();
    const std::string folder = argv[next];
    const Drive drive = SimulateDrive(DocumentedDrive(std::chrono::system_clock::now(), seed));
    if (!WriteFile(folder + "/drive.nmea", drive.NmeaLog()) || !WriteFile(folder + "/drive.doppler", drive.UnitLog()))
        return 1;
    std::printf("%zu s; the fox is %.0f m from the nearest point of the drive\n", drive.seconds.size(),
                drive.nearestFox);
    return 0;
}
