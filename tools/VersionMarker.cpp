// Writes a minimal executable whose version resource holds a given file version: the marker
// that stands in for the host's executable in the build's run folder.
//
// Usage: tarvio_version_marker <output file> <first.second.third.fourth>

#include "tools/pe/PeImageWriter.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>

namespace {

std::optional<tarvio::FileVersion> ParseVersion(std::string_view text)
{
    std::uint16_t numbers[4] = {};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        const auto [next, error] = std::from_chars(at, end, numbers[i]);
        if (error != std::errc() || (i < 3 ? (next == end || *next != '.') : next != end))
            return std::nullopt;
        at = next + (i < 3 ? 1 : 0);
    }
    return tarvio::FileVersion{numbers[0], numbers[1], numbers[2], numbers[3]};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <output file> <first.second.third.fourth>\n", argv[0]);
        return 2;
    }
    const auto version = ParseVersion(argv[2]);
    if (!version) {
        std::fprintf(stderr, "%s: not a version of four numbers 0 to 65535: %s\n", argv[0], argv[2]);
        return 2;
    }
    tarvio::PeImageWriter::Options options;
    options.fileVersion = version;
    const auto image = tarvio::PeImageWriter::Build(options);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
