/*
 * Reads a text table of stations and works out which one a tuned receiver hears at a given time.
 * Parsing checks every field first, so the hearing code can rely on the ranges. For each station,
 * receive combines the on/off cycle, the antenna loss and the filter's shape, then keeps the
 * strongest result.
 */
#include "sim/band.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <sstream>

namespace zorvan::sim {

bool BandStation::transmitting(double seconds) const {
    if (offSeconds <= 0) return true;
    const double period = onSeconds + offSeconds;
    // With 4 s on and 6 s off, second 13 falls at 3 in the cycle and is on, second 17 at 7 and is
    // off. Times before zero count as zero.
    return std::fmod(std::max(0.0, seconds), period) < onSeconds;
}

bool parseBand(const std::string& text, Band& band, std::string& error) {
    // Filled aside and moved out at the end, so a refused line leaves the caller's band as it was.
    Band parsed;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        fields.imbue(std::locale::classic()); // the file's decimal point, whatever the locale
        double mhz = 0;
        BandStation s;
        std::string rest;
        // Reading one more word must fail: anything after the sixth field refuses the line. A
        // pause needs a transmitting time above 0.
        if (!(fields >> mhz >> s.mode >> s.strength >> s.toneHz >> s.onSeconds >> s.offSeconds) || (fields >> rest) ||
            !(mhz > 0 && mhz < 10000) || s.strength < 0 || s.strength > 255 || !(s.toneHz > 0 && s.toneHz < 20000) ||
            s.onSeconds < 0 || s.offSeconds < 0 || (s.offSeconds > 0 && s.onSeconds <= 0)) {
            error = "line " + std::to_string(number) + ": expected \"MHz mode strength(0..255) toneHz on off\": " + line;
            return false;
        }
        // Rounded, not cut: a decimal MHz value times 1e6 can land just under the whole hertz.
        s.frequencyHz = std::llround(mhz * 1e6);
        parsed.push_back(s);
    }
    band = std::move(parsed);
    return true;
}

bool loadBandFile(const std::string& path, Band& band, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream all;
    all << f.rdbuf();
    if (!parseBand(all.str(), band, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

const char* defaultBandText() {
    return R"(# MHz      mode  strength  tone_Hz  on_s  off_s   (off 0: always on)
# broadcast FM
101.700    WFM   220       440      0     0
104.300    WFM   150       523      0     0
# air band
118.100    AM    120       880      4     6
127.850    AM    90        660      3     9
# 2 m band
145.500    NFM   180       1000     0     0
145.625    NFM   110       1250     5     5
145.750    NFM   60        750      0     0
# 70 cm band
433.500    NFM   140       1500     0     0
439.100    NFM   100       1750     6     4
)";
}

Band defaultBand() {
    Band band;
    std::string error;
    // The result is not checked, so the built-in text has to keep to parseBand's rules.
    parseBand(defaultBandText(), band, error);
    return band;
}

double filterShape(long long offsetHz, long long halfBandwidthHz) {
    const long long off = std::llabs(offsetHz);
    if (off > halfBandwidthHz) return 0;
    // Only a zero offset gets here with no width; returning now avoids dividing by zero.
    if (halfBandwidthHz <= 0) return 1;
    // Half the width at 3000 of 6000 Hz gives cos² of 45 degrees, so 0.5 of the strength passes.
    const double c = std::cos(M_PI / 2 * double(off) / double(halfBandwidthHz));
    return c * c;
}

Reception receive(const Band& band, long long tunedHz, long long halfBandwidthHz, bool antennaOn, double seconds) {
    Reception r;
    for (const BandStation& s : band) {
        const double shape = filterShape(s.frequencyHz - tunedHz, halfBandwidthHz);
        if (shape <= 0 || !s.transmitting(seconds)) continue;
        // Strength 110 without the antenna is 30, and a shape of 0.5 leaves 15.
        const int atAntenna = antennaOn ? s.strength : std::max(0, s.strength - kAntennaOffLoss);
        const int strength = int(std::lround(atAntenna * shape));
        if (strength <= 0) continue;
        // On equal strength the station listed first stays. The result points into the band, so it
        // holds only while the band is unchanged.
        if (!r.station || strength > r.strength) r = {&s, strength};
    }
    return r;
}

} // namespace zorvan::sim
