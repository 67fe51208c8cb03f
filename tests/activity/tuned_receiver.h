#pragma once

#include "support/fake_serial_device.h"

#include <functional>

namespace zorvan::test {

// A fake port whose receiver answers a tune command at once: the level the
// test says is on the new frequency is what the next measure reads.
class TunedReceiver : public FakeSerialDevice {
  public:
    std::function<void(double mhz)> tuned;

    qint64 write(const QByteArray& bytes) override {
        const qint64 n = FakeSerialDevice::write(bytes);
        // "K0", ten digits of hertz, the codes, CR LF.
        if (n > 0 && tuned && bytes.startsWith("K0") && bytes.size() >= 12) {
            bool ok = false;
            const long long hz = bytes.mid(2, 10).toLongLong(&ok);
            if (ok) tuned(double(hz) / 1e6);
        }
        return n;
    }
};

} // namespace zorvan::test
