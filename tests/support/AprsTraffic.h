#pragma once

// A realistic mix of APRS traffic for benchmarks and the decoder comparison: uncompressed,
// compressed and Mic-E positions, DF reports, objects, status reports and digipeated repeats,
// from a given number of stations. Deterministic for a seed. Header-only, standard library only.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tarvio::sample {

struct TrafficPacket {
    std::string source;      ///< a valid AX.25 call, "DL1ABC-9"
    std::string destination; ///< "APDR16", or a Mic-E destination
    /// Digipeaters and their H bits (valid AX.25 calls).
    std::vector<std::pair<std::string, bool>> path;
    std::string info;
};

/// The TNC2 line of packet; aprsIs adds the q-construct and igate as APRS-IS shows them.
inline std::string Tnc2Line(const TrafficPacket& packet, bool aprsIs)
{
    std::string line = packet.source + ">" + packet.destination;
    for (const auto& [call, repeated] : packet.path)
        line += "," + call + (repeated ? "*" : "");
    if (aprsIs)
        line += ",qAR,DB0IGT-10";
    return line + ":" + packet.info;
}

class TrafficGenerator {
public:
    /// stations: how many different senders (at most 26 * 26 * 26 * 10 * 16).
    explicit TrafficGenerator(std::size_t stations, std::uint32_t seed = 1) : stations_(stations), random_(seed) {}

    std::vector<TrafficPacket> Generate(std::size_t count)
    {
        std::vector<TrafficPacket> packets;
        packets.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned kind = Uniform(100);
            if (kind < 5 && !packets.empty()) {
                // A digipeated copy of a recent packet.
                TrafficPacket copy = packets[packets.size() - 1 - Uniform(static_cast<unsigned>(std::min<std::size_t>(packets.size(), 20)))];
                copy.path = {{"DB0RPT", true}, {"WIDE2", true}};
                packets.push_back(std::move(copy));
                continue;
            }
            TrafficPacket packet;
            const std::size_t station = Uniform(static_cast<unsigned>(stations_));
            packet.source = Call(station);
            packet.destination = "APDR16";
            packet.path = Uniform(3) == 0 ? std::vector<std::pair<std::string, bool>>{{"WIDE1", true}, {"WIDE2-1", false}}
                                          : std::vector<std::pair<std::string, bool>>{{"WIDE1-1", false}, {"WIDE2-1", false}};
            const double latitude = 30.0 + Real() * 30.0 + (station % 7) * 0.01;
            const double longitude = -120.0 + Real() * 150.0;
            if (kind < 35)
                packet.info = Uncompressed(latitude, longitude);
            else if (kind < 55)
                packet.info = Compressed(latitude, longitude);
            else if (kind < 80)
                MicE(packet, latitude, longitude);
            else if (kind < 90)
                packet.info = Df(latitude, longitude);
            else if (kind < 95)
                packet.info = Object(latitude, longitude);
            else
                packet.info = ">On the air " + std::to_string(Uniform(1000)) + ", 145.500 MHz";
            packets.push_back(std::move(packet));
        }
        return packets;
    }

    /// The call of station number n: "DL1ABC" style with an SSID.
    static std::string Call(std::size_t n)
    {
        std::string call = "D";
        call += static_cast<char>('A' + n % 26);
        n /= 26;
        call += static_cast<char>('0' + n % 10);
        n /= 10;
        for (int i = 0; i < 3; ++i) {
            call += static_cast<char>('A' + n % 26);
            n /= 26;
        }
        const std::size_t ssid = n % 16;
        return ssid == 0 ? call : call + "-" + std::to_string(ssid);
    }

private:
    unsigned Uniform(unsigned bound) { return static_cast<unsigned>(random_() % bound); }
    double Real() { return static_cast<double>(random_() % 1000000) / 1000000.0; }

    static std::string Coordinate(double degrees, int digits, char positive, char negative)
    {
        const long long hundredths = std::llround(std::fabs(degrees) * 6000.0);
        char text[32];
        std::snprintf(text, sizeof text, "%0*lld%02lld.%02lld%c", digits, hundredths / 6000, hundredths % 6000 / 100,
                      hundredths % 100, degrees < 0 ? negative : positive);
        return text;
    }

    std::string Comment()
    {
        static const char* const kComments[] = {"", "Home station", "Mobile 145.500", "QRV on 438.875 MHz",
                                                "Greetings from the hill", "PHG test", "http://example.org"};
        return kComments[Uniform(7)];
    }

    std::string Uncompressed(double latitude, double longitude)
    {
        std::string info = Uniform(3) == 0 ? "@" + Time() : std::string(Uniform(2) ? "!" : "=");
        info += Coordinate(latitude, 2, 'N', 'S') + "/" + Coordinate(longitude, 3, 'E', 'W');
        info += ">-_#"[Uniform(4)];
        if (Uniform(2) == 0)
            info += CourseSpeed();
        return info + Comment();
    }

    static void Base91(std::string& out, long value)
    {
        char digits[4];
        for (int i = 3; i >= 0; --i) {
            digits[i] = static_cast<char>('!' + value % 91);
            value /= 91;
        }
        out.append(digits, 4);
    }

    std::string Compressed(double latitude, double longitude)
    {
        std::string info = "=/";
        Base91(info, std::lround(380926.0 * (90.0 - latitude)));
        Base91(info, std::lround(190463.0 * (180.0 + longitude)));
        info += '>';
        info += static_cast<char>('!' + Uniform(90));
        info += static_cast<char>('!' + Uniform(60));
        info += 'G';
        return info + Comment();
    }

    void MicE(TrafficPacket& packet, double latitude, double longitude)
    {
        const long long latHundredths = std::llround(std::fabs(latitude) * 6000.0);
        const int digits[6] = {static_cast<int>(latHundredths / 60000), static_cast<int>(latHundredths / 6000 % 10),
                               static_cast<int>(latHundredths % 6000 / 1000), static_cast<int>(latHundredths % 6000 / 100 % 10),
                               static_cast<int>(latHundredths % 100 / 10), static_cast<int>(latHundredths % 10)};
        const long long lonHundredths = std::llround(std::fabs(longitude) * 6000.0);
        const int lonDegrees = static_cast<int>(lonHundredths / 6000);
        const int lonMinutes = static_cast<int>(lonHundredths % 6000 / 100);
        const int lonRest = static_cast<int>(lonHundredths % 100);
        const bool offset = lonDegrees < 10 || lonDegrees >= 100;
        const bool flags[6] = {true, true, true, latitude >= 0, offset, longitude < 0};
        packet.destination.clear();
        for (int i = 0; i < 6; ++i)
            packet.destination += static_cast<char>((flags[i] ? 'P' : '0') + digits[i]);

        std::string& info = packet.info;
        info = Uniform(2) ? "`" : "'";
        const int degreeByte = lonDegrees < 10 ? lonDegrees + 118 : lonDegrees < 100 ? lonDegrees + 28
                             : lonDegrees < 110 ? lonDegrees + 8 : lonDegrees - 72;
        info += static_cast<char>(degreeByte);
        info += static_cast<char>(lonMinutes < 10 ? lonMinutes + 88 : lonMinutes + 28);
        info += static_cast<char>(lonRest + 28);
        const int speed = static_cast<int>(Uniform(120));
        const int course = static_cast<int>(Uniform(360));
        info += static_cast<char>(speed / 10 + 28);
        info += static_cast<char>(speed % 10 * 10 + course / 100 + 28);
        info += static_cast<char>(course % 100 + 28);
        info += ">k"[Uniform(2)];
        info += '/';
        info += "]>"[Uniform(2)];
        info += Comment();
    }

    std::string Df(double latitude, double longitude)
    {
        char bearing[16];
        std::snprintf(bearing, sizeof bearing, "/%03u/%u%u%u", 1 + Uniform(360), 1 + Uniform(9), Uniform(10), Uniform(10));
        return "!" + Coordinate(latitude, 2, 'N', 'S') + "/" + Coordinate(longitude, 3, 'E', 'W') + "\\" +
               CourseSpeed() + bearing + " Fox hunt";
    }

    std::string Object(double latitude, double longitude)
    {
        std::string name = "OBJ" + std::to_string(Uniform(500));
        name.resize(9, ' ');
        return ";" + name + (Uniform(10) ? "*" : "_") + Time() + Coordinate(latitude, 2, 'N', 'S') + "\\" +
               Coordinate(longitude, 3, 'E', 'W') + "l" + Comment();
    }

    std::string CourseSpeed()
    {
        char text[16];
        std::snprintf(text, sizeof text, "%03u/%03u", 1 + Uniform(360), Uniform(200));
        return text;
    }

    std::string Time()
    {
        char text[16];
        std::snprintf(text, sizeof text, "%02u%02u%02uz", 1 + Uniform(28), Uniform(24), Uniform(60));
        return text;
    }

    std::size_t stations_;
    std::mt19937 random_;
};

/// Two APRS-IS lines for each of count stations (TrafficGenerator::Call(0) on): a DF report at
/// a random place, with a path and a comment, and a status report. Deterministic for a seed.
inline std::vector<std::string> DfStationLines(std::size_t count, std::uint32_t seed = 3)
{
    std::vector<std::string> lines;
    lines.reserve(2 * count);
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string call = TrafficGenerator::Call(i);
        char info[96];
        std::snprintf(info, sizeof info, "!%02u%02u.%02uN/%03u%02u.%02uW\\088/036/%03u/%u%u%uDF station %zu",
                      static_cast<unsigned>(random() % 90), static_cast<unsigned>(random() % 60),
                      static_cast<unsigned>(random() % 100), static_cast<unsigned>(random() % 180),
                      static_cast<unsigned>(random() % 60), static_cast<unsigned>(random() % 100),
                      static_cast<unsigned>(random() % 360), 1 + static_cast<unsigned>(random() % 9),
                      static_cast<unsigned>(random() % 10), 1 + static_cast<unsigned>(random() % 9), i);
        lines.push_back(call + ">APDR16,WIDE1-1,qAR,DB0IGT-10:" + info);
        lines.push_back(call + ">APDR16,TCPIP*,qAC,T2TEST:>Hunting the fox, QRV 145.500");
    }
    return lines;
}

} // namespace tarvio::sample
