// estimate-study: the accuracy study of the best estimate.
//
//   estimate-study [--hunts N] [--seed S] [--classic] [--ignore-km K]
//
// Simulates N hunts (default 10000) for each case below from seed S (default 20240601) and
// prints, per case, the share of hunts with an estimate, the median, 95th percentile and
// maximum of its distance from the transmitter, the share of estimates whose 95 % ellipse
// holds the transmitter (of all, and of those not marked approximate), and the shares flagged
// "bearings disagree" and "approximate".
// With --classic the classic fix (ignore distance K km, default 10) is computed beside it.

#include "estimate-study/Study.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace tarvio::estimate::study;

namespace {

std::vector<HuntCase> Cases()
{
    std::vector<HuntCase> cases;
    const auto add = [&](std::string name, Layout layout, double sigma, bool rounded, double minLat, double maxLat) {
        HuntCase c;
        c.name = std::move(name);
        c.layout = layout;
        c.sigma = sigma;
        c.rounded = rounded;
        c.minLatitude = minLat;
        c.maxLatitude = maxLat;
        cases.push_back(c);
    };
    add("exact, around, 35-67N", Layout::Around, 0, false, 35, 67);
    add("exact, around, 65N", Layout::Around, 0, false, 65, 65);
    add("exact, 60 deg sector, 35-67N", Layout::Sector, 0, false, 35, 67);
    add("exact, 60 deg sector, 65N", Layout::Sector, 0, false, 65, 65);
    add("exact, east-west pair, 35-67N", Layout::EastWestPair, 0, false, 35, 67);
    add("exact, east-west pair, 65N", Layout::EastWestPair, 0, false, 65, 65);
    for (int sigma : {0, 1, 2, 3, 5, 10})
        add("around, sigma " + std::to_string(sigma), Layout::Around, sigma, true, 35, 67);
    add("60 deg sector, sigma 0", Layout::Sector, 0, true, 35, 67);
    add("60 deg sector, sigma 1", Layout::Sector, 1, true, 35, 67);
    add("60 deg sector, sigma 3", Layout::Sector, 3, true, 35, 67);
    add("east-west pair, sigma 0", Layout::EastWestPair, 0, true, 35, 67);
    add("east-west pair, sigma 1", Layout::EastWestPair, 1, true, 35, 67);
    add("east-west pair, sigma 3", Layout::EastWestPair, 3, true, 35, 67);
    return cases;
}

bool Number(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char** argv)
{
    int hunts = 10000;
    std::uint64_t seed = 20240601;
    StudyOptions options;
    for (int i = 1; i < argc; ++i) {
        double value = 0;
        const bool hasValue = i + 1 < argc && Number(argv[i + 1], value);
        if (std::strcmp(argv[i], "--hunts") == 0 && hasValue && value >= 1 && value <= 1e8) {
            hunts = static_cast<int>(value);
            ++i;
        } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue && value >= 0 && value < 1.8e19) {
            seed = static_cast<std::uint64_t>(value);
            ++i;
        } else if (std::strcmp(argv[i], "--ignore-km") == 0 && hasValue && value > 0) {
            options.ignoreDistance = value * 1000;
            ++i;
        } else if (std::strcmp(argv[i], "--classic") == 0) {
            options.classic = true;
        } else {
            std::fprintf(stderr, "usage: %s [--hunts N] [--seed S] [--classic] [--ignore-km K]\n", argv[0]);
            return 2;
        }
    }

    std::printf("%d hunts per case, seed %llu; distances in metres\n\n", hunts,
                static_cast<unsigned long long>(seed));
    std::printf("%-31s %7s %9s %9s %10s %7s %8s %8s %7s", "case", "avail%", "median", "p95", "max", "cover%",
                "sound%", "disagr%", "approx%");
    if (options.classic)
        std::printf(" | %7s %9s %9s | %9s %9s", "cl.av%", "cl.med", "cl.p95", "same.med", "same.p95");
    std::printf("\n");
    for (const HuntCase& huntCase : Cases()) {
        const CaseFigures f = RunCase(huntCase, hunts, seed, options);
        const double estimates = f.estimates > 0 ? f.estimates : 1;
        std::printf("%-31s %7.2f %9.3f %9.3f %10.4g %7.2f %8.2f %8.2f %7.2f", huntCase.name.c_str(),
                    100.0 * f.Availability(), f.estimate.median, f.estimate.p95, f.estimate.max,
                    100.0 * f.Coverage(), 100.0 * f.SoundCoverage(), 100.0 * f.disagree / estimates,
                    100.0 * f.approximate / estimates);
        if (options.classic && f.classicFixes > 0)
            std::printf(" | %7.2f %9.1f %9.1f | %9.1f %9.1f", 100.0 * f.classicFixes / f.hunts, f.classic.median,
                        f.classic.p95, f.estimateWhereClassic.median, f.estimateWhereClassic.p95);
        std::printf("\n");
    }
    return 0;
}
