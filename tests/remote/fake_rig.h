#pragma once

#include "remote/rigctl_protocol.h"

#include <string>
#include <vector>

namespace zorvan::remote::test {

// A rig on plain state: answers what it was given, records every setting and
// answers settings with `settingCode`.
struct FakeRig : RigBackend {
    RigReadings readings{.hz = 145520000,
                         .mode = "FM",
                         .passbandHz = 15000,
                         .strengthDb = -40,
                         .rawStrength = 123,
                         .squelch = 0.3,
                         .volume = 0.5,
                         .carrier = true};
    int settingCode = kRigOk;
    std::vector<std::string> settings; // "freq 145500000", "mode FM 15000", "level SQL 0.3"

    RigReadings read() override { return readings; }
    int setFrequency(double hz) override {
        settings.push_back("freq " + std::to_string(hz));
        return settingCode;
    }
    int setMode(RigMode mode, long passbandHz) override {
        settings.push_back(std::string("mode ") + RigModeName(mode) + " " + std::to_string(passbandHz));
        return settingCode;
    }
    int setLevel(RigLevel level, double value) override {
        settings.push_back(std::string("level ") + (level == RigLevel::Squelch ? "SQL " : "AF ") +
                           std::to_string(value));
        return settingCode;
    }
};

} // namespace zorvan::remote::test
