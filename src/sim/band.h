#pragma once

#include <string>
#include <vector>

namespace zorvan::sim {

// One transmitter of the simulated band.
struct BandStation {
    long long frequencyHz = 0;
    std::string mode;     // as written in the band file ("WFM", "NFM", "AM", …); not used for hearing
    int strength = 0;     // 0..255, on the scale of the squelch level
    double toneHz = 0;    // the audio it carries
    double onSeconds = 0; // transmits this long …
    double offSeconds = 0; // … then pauses this long; 0: always on

    // True when the station transmits at `seconds` since the simulator started.
    bool transmitting(double seconds) const;
};

using Band = std::vector<BandStation>;

// Strength taken off every station while the antenna is switched off.
inline constexpr int kAntennaOffLoss = 80;

// The band text: one station a line, "MHz mode strength toneHz on off" with the
// MHz as a decimal with a point; blank lines and lines starting with "#" are
// skipped. False with `error` naming the line when a line cannot be read.
bool parseBand(const std::string& text, Band& band, std::string& error);
// The same from a file.
bool loadBandFile(const std::string& path, Band& band, std::string& error);

// Something in the broadcast FM band, the air band, the 2 m band and the 70 cm
// band; some always on, some intermittent, one weak station below a mid squelch.
const char* defaultBandText();
Band defaultBand();

// How much of a station's strength passes the filter at `offsetHz` from the
// tuned frequency: all of it at the centre, falling smoothly (cos²) to nothing
// at half the bandwidth, so a station is loudest where it is tuned exactly.
// A filter of no width passes only its own frequency.
double filterShape(long long offsetHz, long long halfBandwidthHz);

// What the receiver hears at a tuning: the strongest transmitting station
// within half the filter's bandwidth, its strength after the antenna and the
// filter's shape; nothing when that strength is 0.
struct Reception {
    const BandStation* station = nullptr;
    int strength = 0;
};
Reception receive(const Band& band, long long tunedHz, long long halfBandwidthHz, bool antennaOn, double seconds);

} // namespace zorvan::sim
