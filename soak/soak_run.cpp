#include "soak/soak_run.h"

#include "activity/activity_file.h"
#include "activity/activity_window.h"
#include "app/main_window.h"
#include "activity/activity_feed.h"
#include "activity/activity_state.h"
#include "app/station_hub.h"
#include "bandscan/result_table.h"
#include "bandscan/sweep_engine.h"
#include "channels/channel_state.h"
#include "channels/channel_table.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "platform/picture_box.h"
#include "platform/virtual_time.h"
#include "recorder/level_meter.h"
#include "recorder/wav_writer.h"
#include "remote/station_rig.h"
#include "sim/audio_synth.h"
#include "sim/receiver_state.h"
#include "soak/fair_receiver.h"
#include "soak/pace_watch.h"
#include "soak/recording_watch.h"
#include "soak/sim_devices.h"
#include "soak/slow_disk.h"
#include "soak/station_files.h"
#include "station/station.h"
#include "support/file_size_limit.h"
#include "support/operator_input.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <deque>
#include <random>
#include <algorithm>
#include <utility>

namespace zorvan::soak {

namespace {

// Two ranges of a plan hear a station the same way.
bool hearAlike(const ScanRange& a, const ScanRange& b) {
    return a.mode == b.mode && a.filter == b.filter && a.squelch == b.squelch && a.antenna == b.antenna;
}

constexpr double kMarkerLevel = kPassMarkerLevel;
// How far back the trace printed with a failure reaches.
constexpr qint64 kTraceTailMs = 3000;
// A stop has settled (the 1 ms ticks after it have run) this long after it.
constexpr qint64 kSettleMs = 300;
// A station on the air this long before a stop was on while the sweep passed it.
constexpr qint64 kSteadyMs = 4000;
// What is heard "now" reaches the station through the receiver, the sound
// server's hand-over and the stretch a level is judged by: a level answer is
// held to the receiver's output within this long before it.
constexpr qint64 kHeardWithinMs = 1500;
// An output at least this loud gives any level reading its top bits.
constexpr double kLoudAmplitude = 3000;
// An automatic recording ends within its hold of the sound going, give or
// take the clock's whole seconds and the way of the sound to the station.
constexpr qint64 kAutoRecordSlackMs = 2500;
constexpr qint64 kTypedHoldSettleMs = 500;
// Hold times are counted in units of 0.864 s.
constexpr double kHoldUnitMs = 864;
// A transmission's record is closed (and on disk) this long after it was last
// heard: the join gap, a tick of the closing timer and the record clock's
// whole seconds on each side.
constexpr qint64 kRecordClosedWithinMs = (kJoinGapSeconds + 1 + 2) * 1000;
// On a full disk no file grows past this: a WAV header (44 bytes) can still be
// rewritten in place, as on a real disk, but nothing can be added.
constexpr rlim_t kFullDiskBytes = 44;

// Band plans the operator keys in: MHz texts as typed, step in kHz.
constexpr const char* kStepTexts[] = {"5", "6.25", "10", "12.5", "25", "100"};
// Combo1 entries of the narrow and wide modes; the filter's half width in kHz.
struct ModeEntry {
    int index;
    const char* name;
    double halfWidthKHz;
};
constexpr ModeEntry kModes[] = {{2, "NFM 50", 25}, {3, "NFM 15", 7.5}, {4, "NFM 6", 3},
                                {5, "AM 50", 25},  {6, "AM 15", 7.5},  {1, "WFM 50", 25}};

// The band of one run: stations in 144..146 MHz, at least 150 kHz apart, each
// steady, intermittent or short.
sim::Band randomBand(std::mt19937& rng) {
    sim::Band band;
    std::uniform_int_distribution<int> count(5, 9);
    const int n = count(rng);
    std::vector<long long> used;
    for (int i = 0; i < n * 10 && int(band.size()) < n; ++i) {
        const long long hz = 144'100'000 + std::uniform_int_distribution<long long>(0, 360)(rng) * 5'000;
        bool clear = true;
        for (long long u : used) clear = clear && std::llabs(u - hz) >= 150'000;
        if (!clear) continue;
        used.push_back(hz);
        sim::BandStation s;
        s.frequencyHz = hz;
        s.mode = "NFM";
        s.strength = std::uniform_int_distribution<int>(110, 250)(rng);
        s.toneHz = 400 + 100 * std::uniform_int_distribution<int>(0, 20)(rng);
        switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
        case 0: break; // always on
        case 1:
            s.onSeconds = std::uniform_int_distribution<int>(3, 20)(rng);
            s.offSeconds = std::uniform_int_distribution<int>(2, 30)(rng);
            break;
        default:
            s.onSeconds = std::uniform_int_distribution<int>(1, 3)(rng) * 0.5;
            s.offSeconds = std::uniform_int_distribution<int>(10, 60)(rng);
        }
        band.push_back(s);
    }
    return band;
}

QString mhzText(double mhz) { return QString::number(mhz, 'f', 6); }

// The ticks of the sweep's step timer a range's end may wait for the sound of
// its last step: the receiver's delay, the 30 ms the step is judged by and the
// sound server's hand-over, and a tick for where the wait began.
int drainAllowanceTicks(const ReceiverTiming& t) {
    constexpr int kStepSoundMs = 30, kTickMs = 30;
    const int waitMs = t.delayMs + t.jitterMs / 2 + kStepSoundMs + kMaxHandOverGapMs + kMaxHandOverLagMs;
    return (waitMs + kTickMs - 1) / kTickMs + 1;
}

} // namespace

// A message box raised by the station's own work waits as for an operator who
// is away: the run goes on inside it (timers tick in its loop) until it is
// answered at a random later moment.
class WaitingDialogs : public Dialogs {
public:
    explicit WaitingDialogs(std::function<void(const QString&)> shown) : shown_(std::move(shown)) {}
    void message(const QString& text, MessageIcon, const QString&) override { shown_(text); }
    // A picker is cancelled, unless the operator means to answer the next one.
    QString pickFolder(const QString&) override { return std::exchange(nextFolder, QString()); }
    QString chooseFile(const QString&, const QString&, const QString&) override {
        return std::exchange(nextFile, QString());
    }
    bool openFolder(const QString&) override { return false; }
    // The type the picker shows first is the one left chosen.
    FileChoice chooseTypedFile(const QString&, const QString&, const QString& types, bool) override {
        const QString path = std::exchange(nextFile, QString());
        return path.isEmpty() ? FileChoice{} : FileChoice{path, types.section(QStringLiteral(";;"), 0, 0)};
    }
    QString nextFolder, nextFile;

private:
    std::function<void(const QString&)> shown_;
};

class Run {
public:
    explicit Run(const SoakOptions& o);
    SoakResult go();

private:
    // The run's record: every line goes into the digest; the last seconds are
    // printed with a failure.
    void trace(const QString& line);
    void fail(const QString& why);
    bool failed() const { return !result_.passed; }

    // Operator.
    void scheduleOperator();
    void act();
    void actNow();
    bool press(const char* name);
    void type(const char* box, const QString& text);
    void choose(const char* combo, int index);
    void showBandScan();
    void showReceiverPanel();
    bool usable(const char* name) const;
    bool reachable(QWidget* w) const;
    bool onBandScan() const;
    bool onReceiverPanel() const;
    void planAndStart();
    void seek();
    void networkClient();
    void autoRecord();
    void scheduleLevelClient();
    void askLevel();

    // The operator's own recording, panel switches, saves and loads.
    bool moreOperatorAction();
    void operatorRecording();
    void switchPanel();
    void saveAndLoadResults();
    void saveAndLoadChannels();

    // Faults.
    void scheduleFault();
    void fault();

    // The station's process and its disk: a kill -9 and a new start on the
    // same files, a full disk; after every fault the files are looked over.
    void startStation();
    void operatorStartsStation();
    void killStation();
    void abandonStation();
    void fillDisk(int lastsMs);
    void slowDisk(int lastsMs);
    // How long a slow disk has held the station in all: a check bounded in
    // time allows what was held within its bound.
    qint64 heldByDisk() const { return heldByDiskMs_ + (slowDisk_ ? slowDisk_->heldMs() : 0); }
    qint64 recordClosedWithinMs();
    void checkFiles(const QString& after, const QHash<QString, qint64>* had = nullptr);
    void noteRecordKept(const ActivityRecord& r);
    // Runs `f` after `ms` unless the station was killed in between.
    void later(qint64 ms, std::function<void()> f);

    // Checks.
    void afterEach();
    void checkNewEntries();
    void checkRest(const QString& what, double stepMHz, bool checkDisplay, double passedUpToMHz = 0);
    bool currentRangeCutsStationBelow(double centreMHz, double restMHz) const;
    void checkAutoStop();
    void checkSeekStop();
    void checkHold();
    void checkRecords();
    void checkRecord(const ActivityRecord& r);
    void checkOpenRecord();
    qint64 monotonicOf(const QDateTime& t) const { return time_.monotonicMs() - t.msecsTo(time_.now()); }
    bool soundFlowing() const;
    bool outputHeardWithin(qint64 ms);
    bool outputLoudThroughout(qint64 ms);
    void checkLevelAnswer(const QString& line, const QString& answer);
    void checkAutoRecord();
    void passMarker(double mhz);
    void checkPass(qint64 endMs);
    bool legitimate(double mhz, const char** why);
    double displayedSweepMHz() const;
    long long receiverHz() const { return fair_.receiver().state().frequencyHz; }
    double stepMHz() const { return st().plan.activeRange.stepMHz; }
    Station& st() const { return window_->station(); }
    bool sweeping() const;
    bool enabled(const char* name) const;
    void toTab(int tab);
    void boxShown(const QString& text);

    // Lockouts and "добавить в каналы" from the activity window.
    bool lockoutAction();
    ActivityWindow* openActivityWindow();
    bool selectRecentRecords(ActivityWindow& w, int count);
    void clickIn(QWidget& window, const char* name);
    double lockedNear(double mhz, long long halfWidthHz) const;
    long long halfWidthOfTuneAt(double mhz) const;
    void checkNotLocked(const QString& what, double mhz, long long halfWidthHz);

    // Channel scans: the operator keys channels in (on stations and where
    // nothing is), marks found ones for the scan, starts, stops and restarts it.
    bool channelScanAction();
    void beginChannelSession();
    void keyInChannel(double mhz, const char* filterButton, int squelch);
    void markForScan(int number);
    void endChannelSession();
    void checkChannelScan();
    void endChannelVisit(bool judge);

    SoakOptions o_;
    SoakResult result_;
    std::mt19937 rng_;
    VirtualTime time_;
    FairReceiver fair_;
    SoakSerialDevice serial_;
    SoakSoundCard card_;
    WaitingDialogs dialogs_;
    QTemporaryDir tmp_;
    QString home_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<test::OperatorInput> op_;
    std::unique_ptr<remote::StationRig> rig_;
    std::deque<std::pair<qint64, QString>> trace_;
    QCryptographicHash digest_{QCryptographicHash::Sha256};
    qint64 endMs_ = 0;

    // What the checks follow.
    int seenRow_ = 0, seenSlot_ = 0;
    bool autoStopWatch_ = false;
    double autoStopArmedAtMHz_ = 0; // the latest step tuned when "авто стоп" was pressed
    double sweepResumedFromMHz_ = 0; // where the last "пуск" took the sweep on from, until the next pass
    bool holdWatched_ = false;
    // The pass being swept: when it began, its entries, and whether the
    // operator left it alone (a stop, a reset, a new plan or a seek cut it short).
    struct Pass {
        bool open = false;
        bool clean = false;
        qint64 startMs = 0;
        int number = 0; // the sweep's count of it
        std::vector<ResultCell> entries;
        // The sweep's and hold's activity records in the pass: for which station, from when to when (ms).
        struct Record {
            int station;
            qint64 fromMs, untilMs;
            QString modeCode, filterCode; // how the receiver heard it
        };
        std::vector<Record> records;
    } pass_;
    std::size_t seenRecords_ = 0;
    qint64 lastActMs_ = 0;
    qint64 lastFaultMs_ = 0;
    qint64 sweepPausedUntilMs_ = -100000; // when the sweep was last seen paused (sound or line away)
    bool seekWatch_ = false;
    qint64 seekStartedMs_ = 0;
    long long seekStartTunes_ = 0;
    bool seekStartSilent_ = false;
    bool inNetworkCommand_ = false;
    QStringList boxesWaiting_;
    int modeIndex_ = 0;
    bool lineDown_ = false;
    bool soundDown_ = false;
    // The lockout and channel actions draw from a stream of their own, as do
    // the operator's recording, panel switches, saves and loads.
    std::mt19937 lockRng_;
    std::mt19937 moreRng_;
    // The channel scan the operator works with, and the channel it is on.
    struct ChannelVisit {
        bool session = false;
        qint64 sessionEndsMs = 0;
        int index = 0;
        qint64 tuneId = 0;
        double mhz = 0;
        qint64 fromMs = 0;
        bool stopped = false;
        bool judged = false;
        std::string filterCode; // the channel's, as the receiver takes it
    } chan_;
    qint64 lastTuneWrittenMs_ = 0;
    // Since when the receiver has put out nothing while an automatic recording runs (-1: not so).
    qint64 autoRecordSilentSinceMs_ = -1;

    // Kills and the disk.
    QString iniPath_;
    int nested_ = 0;         // operator actions and boxes under way: no kill comes inside them
    int stationsStarted_ = 0; // each start after a kill is a new station
    bool restarting_ = false; // killed, and the operator has not started it again yet
    std::vector<MainWindow*> killed_; // never deleted: a killed process runs no destructor
    std::unique_ptr<test::FileSizeLimit> diskFull_;
    std::unique_ptr<SlowDisk> slowDisk_;
    qint64 heldByDiskMs_ = 0;      // by slow disks that are over
    QDateTime lastHeardSeen_;      // the open transmission's last hearing, and what
    qint64 heldAtLastHeard_ = 0;   // the disk had held by then
    qint64 heldAtAutoRecordSilent_ = 0;
    double autoRecordLoudHoldUnits_ = 0; // the hold typed while the sound was last loud
    qint64 autoRecordHoldTypedMs_ = -1000000;
    // The activity lines the station wrote while the disk took them, counted.
    QHash<QString, int> recordsWritten_;
    // Every recording, from its start to its file read back.
    RecordingWatch recordings_;
    // The sweep's pace while nothing disturbs it.
    PaceWatch pace_;
};

Run::Run(const SoakOptions& o)
    : o_(o), rng_(o.seed), fair_(randomBand(rng_), ReceiverTiming{8, 6, o.receiverFallMs / 2, o.receiverFallMs - o.receiverFallMs / 2}, o.seed),
      serial_(fair_, time_), card_(fair_, time_, o.seed * 7919u + 1),
      dialogs_([this](const QString& text) { boxShown(text); }), lockRng_(o.seed * 2654435761u + 17),
      moreRng_(o.seed * 40503u + 29),
      recordings_(fair_, time_, [this](const QString& line) { trace(line); }, [this](const QString& why) { fail(why); }),
      pace_(time_, drainAllowanceTicks(fair_.timing()), [this](const QString& line) { trace(line); },
            [this](const QString& why) { fail(why); }) {
    home_ = o.folder.isEmpty() ? tmp_.path() : o.folder;
    iniPath_ = home_ + "/.config/zorvan/melvora.ini";
    QDir().mkpath(home_ + "/.config/zorvan");
    qputenv("HOME", home_.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home_ + "/.config").toUtf8());
    // The station knows its receiver, as a measurement with --measure-delay would tell it.
    QFile ini(iniPath_);
    if (ini.open(QIODevice::WriteOnly))
        ini.write(QStringLiteral("[MP3]\r\nReceiver Delay=%1\r\nReceiver Delay Spread=%2\r\nReceiver Fall=%3\r\n")
                      .arg(fair_.timing().delayMs)
                      .arg(fair_.timing().jitterMs + 2)
                      .arg(fair_.timing().delayMs + fair_.timing().jitterMs / 2 + fair_.timing().tailMs +
                           fair_.timing().decayMs)
                      .toUtf8());
    ini.close();
    serial_.onWrite = [this](const QByteArray& b) {
        trace(QStringLiteral("wire %1").arg(QString::fromLatin1(b.trimmed())));
        if (b.startsWith("K0")) {
            ++result_.tunes;
            lastTuneWrittenMs_ = time_.monotonicMs();
            pace_.tuneWritten();
        }
        // A range's squelch and antenna change what is heard: the station
        // takes them as a new tune, whose sound is not in yet.
        if (b.startsWith("J4")) lastTuneWrittenMs_ = time_.monotonicMs();
    };
    for (std::size_t i = 0; i < fair_.band().size(); ++i) {
        const auto& s = fair_.band()[i];
        trace(QStringLiteral("station %1 %2 Hz strength %3 on %4 s off %5 s")
                  .arg(i)
                  .arg(s.frequencyHz)
                  .arg(s.strength)
                  .arg(s.onSeconds)
                  .arg(s.offSeconds));
    }
}

void Run::trace(const QString& line) {
    const qint64 now = time_.monotonicMs();
    // The run's folder is a fresh temporary one: the digest sees it as "~".
    QString stamped = QStringLiteral("%1 %2").arg(double(now) / 1000.0, 0, 'f', 3).arg(line);
    if (!home_.isEmpty()) stamped.replace(home_, QStringLiteral("~"));
    digest_.addData(stamped.toUtf8());
    if (o_.verbose) std::fprintf(stderr, "%s\n", qPrintable(stamped));
    trace_.emplace_back(now, stamped);
    while (!trace_.empty() && trace_.front().first < now - kTraceTailMs) trace_.pop_front();
}

void Run::fail(const QString& why) {
    if (failed()) return;
    result_.passed = false;
    result_.failure = QStringLiteral("at %1 s: %2").arg(double(time_.monotonicMs()) / 1000.0, 0, 'f', 3).arg(why);
    trace(QStringLiteral("FAILED: ") + why);
    for (const auto& [ms, line] : trace_) result_.traceTail << line;
}

void Run::boxShown(const QString& text) {
    ++result_.boxes;
    trace(QStringLiteral("box \"%1\"").arg(text));
    if (inNetworkCommand_) fail(QStringLiteral("a network command waits on the message box \"%1\"").arg(text));
    if (boxesWaiting_.contains(text))
        fail(QStringLiteral("a second box \"%1\" while the first waits").arg(text));
    boxesWaiting_ << text;
    ++nested_;
    pace_.disturbed();
    // The operator is away; the box waits, and the station's timers go on in its loop.
    const qint64 answerAt = time_.monotonicMs() + std::uniform_int_distribution<int>(1000, 60000)(rng_);
    time_.runUntil([this] { return failed(); }, std::min(answerAt, endMs_));
    --nested_;
    boxesWaiting_.removeOne(text);
    trace(QStringLiteral("box answered \"%1\"").arg(text));
}

// A control the operator can click: enabled, shown, and not lying under
// another panel (the frames overlap; the one shown on top takes the click).
bool Run::reachable(QWidget* w) const {
    if (!w->isEnabled() || !w->isVisible()) return false;
    // At every level up to the window, no shown sibling stacked above holds the click's point.
    for (QWidget* c = w; c->parentWidget() && !c->isWindow(); c = c->parentWidget()) {
        QWidget* parent = c->parentWidget();
        const QPoint at = w->mapTo(parent, w->rect().center());
        const QObjectList& kids = parent->children();
        for (qsizetype i = kids.indexOf(c) + 1; i < kids.size(); ++i) {
            auto* above = qobject_cast<QWidget*>(kids[i]);
            if (above && !above->isWindow() && above->isVisible() && above->geometry().contains(at)) return false;
        }
    }
    return true;
}

bool Run::press(const char* name) {
    auto* b = st().controls.get<QAbstractButton>(QString::fromLatin1(name));
    const bool can = reachable(b);
    trace(QStringLiteral("press %1 \"%2\"%3").arg(name, b->text(), can ? QString() : QStringLiteral(" (not there)")));
    if (!can) return false;
    if (std::strcmp(name, "Command47") == 0) sweepResumedFromMHz_ = st().tuning.tuneMHz;
    op_->press(name);
    return true;
}

void Run::type(const char* box, const QString& text) {
    auto* edit = st().controls.get<QWidget>(QString::fromLatin1(box));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void Run::choose(const char* combo, int index) {
    auto* c = st().controls.get<QComboBox>(QString::fromLatin1(combo));
    c->setFocus();
    for (int guard = 0; c->currentIndex() != index && guard < 50; ++guard)
        QTest::keyClick(c, c->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

bool Run::sweeping() const { return st().timers.isEnabled(QStringLiteral("Timer3")); }

bool Run::enabled(const char* name) const { return st().controls.get<QWidget>(QString::fromLatin1(name))->isEnabled(); }

// The two modes of tab 1 each enable the button of the other; from another
// tab both look enabled, so the tab comes first.
void Run::toTab(int tab) {
    if (st().controls.get<TabStrip>(QStringLiteral("TabStrip1"))->selectedTab() != tab) op_->clickTab(tab);
}

// Where the operator is: the band scan shows its "пуск", "стоп" or "сброс"
// usable, the receiver panel its keypad. A click on tab 1 shows neither until
// one of the two panel buttons is pressed; either button is usable only where
// it leads elsewhere.
bool Run::usable(const char* name) const { return reachable(st().controls.get<QWidget>(QString::fromLatin1(name))); }

bool Run::onBandScan() const { return usable("Command47") || usable("Command48") || usable("Command49"); }

bool Run::onReceiverPanel() const { return usable("Command4"); }

void Run::showBandScan() {
    if (onBandScan()) return;
    toTab(1);
    if (onBandScan()) return;
    if (!usable("Command96")) press("Command95");
    press("Command96");
}

void Run::showReceiverPanel() {
    if (onReceiverPanel()) return;
    toTab(1);
    if (onReceiverPanel()) return;
    if (!usable("Command95")) press("Command96");
    press("Command95");
}

void Run::planAndStart() {
    showBandScan();
    if (!st().controls.get<QWidget>(QStringLiteral("Command62"))->isEnabled()) return;
    press("Command62"); // "очистить": a new plan
    // Ranges go up the band, each above the one before, as the plan takes them.
    // Plans of many ranges have narrow ones with small gaps, so that most fit.
    const int ranges = std::uniform_int_distribution<int>(1, 10)(rng_);
    const bool many = ranges > 3;
    double above = 144.0;
    for (int r = 0; r < ranges && above < 145.8; ++r) {
        const double start = above + std::uniform_int_distribution<int>(0, many ? 2 : 8)(rng_) * 0.05;
        const double width = many ? std::uniform_int_distribution<int>(1, 4)(rng_) * 0.05
                                  : std::uniform_int_distribution<int>(2, 8)(rng_) * 0.1;
        const double end = std::min(146.0, start + width);
        above = end;
        const char* step = kStepTexts[std::uniform_int_distribution<int>(0, 5)(rng_)];
        const ModeEntry& mode = kModes[std::uniform_int_distribution<int>(0, int(std::size(kModes)) - 1)(rng_)];
        type("Text1", mhzText(start));
        type("Text2", mhzText(end));
        type("Text3", QString::fromLatin1(step));
        choose("Combo1", mode.index);
        // No hold, or a hold of 10 or 30 s (each records the held station).
        int hold = std::uniform_int_distribution<int>(0, 3)(rng_) == 0
                             ? std::uniform_int_distribution<int>(1, 2)(rng_)
                             : 0;
        if (!o_.holds) hold = 0;
        choose("Combo3", hold);
        op_->scrollTo("VScroll3", -30);
        press("Command100");
        press("Command61");
        trace(QStringLiteral("plan %1..%2 step %3 %4 hold %5")
                  .arg(mhzText(start), mhzText(end), QLatin1String(step), QLatin1String(mode.name))
                  .arg(hold));
    }
    press("Command47"); // "пуск"
}

void Run::seek() {
    if (st().sweep.sweepActive) {
        // A sweep holds the receiver: the operator stops it first.
        showBandScan();
        press("Command48");
        autoStopWatch_ = false;
    }
    showReceiverPanel();
    // Half the seeks start from a frequency keyed in, half from where the last one stopped.
    const bool keyedIn = std::uniform_int_distribution<int>(0, 1)(rng_);
    if (keyedIn) {
        op_->clearKeypad();
        const double from = 144.0 + std::uniform_int_distribution<int>(0, 190)(rng_) * 0.01;
        op_->typeOnKeypad(QString::number(from, 'f', 2));
        // The read-out follows the keys at the seek loop's next tick; the operator reads it, then enters.
        time_.runFor(std::uniform_int_distribution<int>(100, 800)(rng_));
        press("Command15"); // enter
        press("Command18"); // NFM
        press("Command42"); // 15 kHz
        // The operator listens a moment before seeking on.
        time_.runFor(std::uniform_int_distribution<int>(50, 3000)(rng_));
    } else if (fair_.outputAt(time_.monotonicMs()).amplitude != 0 && std::uniform_int_distribution<int>(0, 1)(rng_)) {
        // The operator listens to the station the seek stopped on until it goes
        // quiet, and seeks on soon after: the sound heard before must not hold it.
        for (int waited = 0; waited < 30000 && fair_.outputAt(time_.monotonicMs()).amplitude != 0; waited += 20)
            time_.runFor(20);
        time_.runFor(std::uniform_int_distribution<int>(200, 1500)(rng_));
    }
    const bool up = std::uniform_int_distribution<int>(0, 1)(rng_);
    const char* button = up ? "Command2" : "Command3";
    if (!st().controls.get<QWidget>(QString::fromLatin1(button))->isEnabled()) {
        trace(QStringLiteral("no seek: its buttons are off"));
        return;
    }
    seekWatch_ = true;
    seekStartedMs_ = time_.monotonicMs();
    seekStartTunes_ = result_.tunes;
    // What the receiver put out lately: nothing, and the seek must leave at once.
    seekStartSilent_ = true;
    for (long long ms = seekStartedMs_ - 150; ms <= seekStartedMs_; ++ms)
        seekStartSilent_ = seekStartSilent_ && fair_.outputAt(ms).amplitude == 0;
    const HeardLevels& heard = st().heardLevels;
    const HeardLevels::Tune* latest = heard.tune(heard.latest());
    trace(QStringLiteral("seek %1 from %2 MHz, %3; latest tune %4 MHz at %5 s, sound in until %6 s")
              .arg(up ? "up" : "down", mhzText(receiverHz() / 1e6),
                   seekStartSilent_ ? "nothing heard" : "a signal heard", mhzText(latest ? latest->mhz : 0))
              .arg(latest ? latest->writtenMs / 1000.0 : 0, 0, 'f', 3)
              .arg(heard.capturedUntilMs() / 1000.0, 0, 'f', 3));
    press(button);
}

void Run::networkClient() {
    static const char* const lines[] = {"f", "m", "l STRENGTH", "l RAWSTR", "\\get_dcd", "F 145500000",
                                        "M FM 15000", "l SQL", "t", "v"};
    const char* line = lines[std::uniform_int_distribution<int>(0, int(std::size(lines)) - 1)(rng_)];
    inNetworkCommand_ = true;
    const remote::RigAnswer a = remote::AnswerRigLine(line, *rig_);
    inNetworkCommand_ = false;
    trace(QStringLiteral("client \"%1\" -> \"%2\"").arg(QLatin1String(line), QString::fromStdString(a.text).simplified()));
    checkLevelAnswer(QLatin1String(line), QString::fromStdString(a.text).trimmed());
}

// The operator sets the receiver panel's automatic recording going (a
// threshold and a hold typed in first), or stops it with "стоп".
void Run::autoRecord() {
    pass_.clean = false; // the receiver panel ends the sweep
    showReceiverPanel();
    if (!onReceiverPanel()) return;
    if (st().recorder.autoRecordEnabled == 1 && std::uniform_int_distribution<int>(0, 2)(rng_) == 0) {
        press("Command29"); // "стоп"
        return;
    }
    if (!enabled("Command30")) press("Command1"); // the folder: the default one
    const int threshold = std::uniform_int_distribution<int>(1, 30)(rng_);
    const int hold = std::uniform_int_distribution<int>(1, 8)(rng_);
    type("Text10", QString::number(threshold));
    type("Text7", QString::number(hold));
    autoRecordSilentSinceMs_ = -1; // a running recording's new hold counts from now
    autoRecordHoldTypedMs_ = time_.monotonicMs();
    trace(QStringLiteral("auto record threshold %1 hold %2").arg(threshold).arg(hold));
    press("Command30"); // "авто запись"
}

// A client that watches the receiver's level while the window is minimized.
void Run::scheduleLevelClient() {
    const qint64 at = time_.monotonicMs() + std::uniform_int_distribution<int>(500, 5000)(rng_);
    time_.at(at, [this] {
        if (window_ && window_->isMinimized()) askLevel();
        scheduleLevelClient();
    });
}

void Run::askLevel() {
    static const char* const lines[] = {"l STRENGTH", "l RAWSTR", "\\get_dcd"};
    const char* line = lines[std::uniform_int_distribution<int>(0, int(std::size(lines)) - 1)(rng_)];
    inNetworkCommand_ = true;
    const remote::RigAnswer a = remote::AnswerRigLine(line, *rig_);
    inNetworkCommand_ = false;
    const QString answer = QString::fromStdString(a.text).trimmed();
    trace(QStringLiteral("level client \"%1\" -> \"%2\"").arg(QLatin1String(line), answer));
    checkLevelAnswer(QLatin1String(line), answer);
}

void Run::act() {
    if (!window_ || restarting_) return; // the station was killed and is not started again yet
    // A message box is modal: the window takes no click until it is answered.
    if (!boxesWaiting_.isEmpty()) return;
    ++nested_;
    actNow();
    --nested_;
}

void Run::actNow() {
    ++result_.operatorActions;
    pace_.disturbed();
    lastActMs_ = time_.monotonicMs();
    if (moreOperatorAction()) return;
    if (channelScanAction()) return;
    if (lockoutAction()) return;
    // Whatever the operator does next, a seek still running is no longer watched.
    seekWatch_ = false;
    // A port given up after a lost line ("стоп" ends the retries) is opened again, sooner or later.
    if (enabled("BTNOpenCom") && std::uniform_int_distribution<int>(0, 2)(rng_) == 0) {
        toTab(1);
        press("BTNOpenCom");
    }
    QString panel;
    for (const char* b : {"Command95", "Command96", "Command47", "Command48", "Command49", "Command52", "Command2"})
        panel += QStringLiteral(" %1:%2").arg(QLatin1String(b)).arg(enabled(b) ? "on" : "off");
    trace(QStringLiteral("operator sees%1").arg(panel));
    const int what = std::uniform_int_distribution<int>(0, 99)(rng_);
    // Whatever the operator does but minimize or answer a client cuts the pass short.
    if (what < 72) pass_.clean = false;
    if (what < 25) {
        planAndStart();
    } else if (what < 35) {
        showBandScan();
        // Whatever the operator clicked before, a running sweep can be stopped.
        if (!press("Command48") &&
            (st().sweep.sweepActive || sweeping() || st().timers.isEnabled(QStringLiteral("Timer7"))))
            return fail(QStringLiteral("the sweep runs and its \"стоп\" cannot be reached"));
        autoStopWatch_ = false;
    } else if (what < 45) {
        showBandScan();
        if (sweeping()) {
            press("Command52"); // "авто стоп"
            autoStopWatch_ = true;
            autoStopArmedAtMHz_ = st().tuning.tuneMHz;
        }
    } else if (what < 52) {
        showBandScan();
        press("Command47"); // "пуск"
    } else if (what < 57) {
        showBandScan();
        press("Command49"); // "сброс"
    } else if (what < 72) {
        seek();
    } else if (what < 80) {
        if (window_->isMinimized()) {
            trace(QStringLiteral("restore"));
            window_->showNormal();
        } else {
            trace(QStringLiteral("minimize"));
            window_->showMinimized();
        }
    } else {
        networkClient();
    }
    if (std::uniform_int_distribution<int>(0, 5)(rng_) == 0) autoRecord();
}

// Now and then the operator records with "запись" (and stops it), switches
// panels, or saves the results or the channel table and loads them back.
// True when that was this turn's action.
bool Run::moreOperatorAction() {
    const int what = std::uniform_int_distribution<int>(0, 99)(moreRng_);
    if (what >= 14) return false;
    seekWatch_ = false;
    if (window_->isMinimized()) {
        trace(QStringLiteral("restore"));
        window_->showNormal();
    }
    if (what < 5) operatorRecording();
    else if (what < 11) switchPanel();
    else if (what < 13) saveAndLoadResults();
    else saveAndLoadChannels();
    return true;
}

// "запись" on the receiver panel (the folder chosen first when it waits for
// one), stopped with "стоп" at the operator's next turn or a random while later.
void Run::operatorRecording() {
    pass_.clean = false; // the receiver panel ends the sweep
    autoStopWatch_ = false;
    showReceiverPanel();
    if (!onReceiverPanel()) return;
    if (st().recorder.manualRecording != 0) {
        press("Command29"); // "стоп"
        return;
    }
    if (!enabled("Command27")) press("Command1"); // the folder: the default one
    if (!press("Command27")) return;
    const qint64 stopAt = time_.monotonicMs() + std::uniform_int_distribution<int>(1000, 90000)(moreRng_);
    time_.at(stopAt, [this] {
        if (failed() || !window_ || st().recorder.manualRecording == 0 || !boxesWaiting_.isEmpty()) return;
        ++result_.operatorActions;
        pace_.disturbed();
        lastActMs_ = time_.monotonicMs();
        pass_.clean = false;
        trace(QStringLiteral("the operator ends the recording"));
        if (window_->isMinimized()) window_->showNormal();
        showReceiverPanel();
        press("Command29");
    });
}

// To the receiver panel, the band scan or either tab, whatever runs.
void Run::switchPanel() {
    pass_.clean = false;
    autoStopWatch_ = false;
    const int to = std::uniform_int_distribution<int>(0, 3)(moreRng_);
    trace(QStringLiteral("panel switch to %1").arg(QLatin1String(
        to == 0 ? "tab 1" : to == 1 ? "tab 2" : to == 2 ? "the receiver panel" : "the band scan")));
    if (to == 0) op_->clickTab(1);
    else if (to == 1) op_->clickTab(2);
    else if (to == 2) showReceiverPanel();
    else showBandScan();
}

// " сохранить" saves a stopped sweep's table into the result folder; "..."
// loads that file back as the comparison base: the table then holds what was saved.
void Run::saveAndLoadResults() {
    pass_.clean = false;
    autoStopWatch_ = false;
    showBandScan();
    if (!enabled("Command65")) {
        trace(QStringLiteral("no results to save"));
        return;
    }
    const SweepState& s = st().sweep;
    const int rows = std::clamp(s.resultRow, 0, ResultTable::kRows - 1) + 1;
    const std::vector<ResultCell> saved(s.resultTable.row(0), s.resultTable.row(0) + rows * ResultTable::kLists);
    const QString folder = mapFolder(st().controls.get<QLineEdit>(QStringLiteral("Text20"))->text());
    const QStringList before = QDir(folder).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    const int boxes = result_.boxes;
    press("Command65");
    QStringList added = QDir(folder).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    for (const QString& b : before) added.removeOne(b);
    if (added.size() != 1) {
        if (result_.boxes == boxes)
            fail(QStringLiteral("saving the results left %1 new files in %2 and no message").arg(added.size()).arg(folder));
        return;
    }
    const QString path = QDir(folder).filePath(added.front());
    trace(QStringLiteral("results saved: %1 rows in %2").arg(rows).arg(path));
    dialogs_.nextFile = path;
    press("Command37");
    dialogs_.nextFile.clear();
    if (result_.boxes != boxes) return; // said why it could not (a fault of the disk)
    const ResultTable& t = st().sweep.resultTable;
    for (int i = 0; i < rows * ResultTable::kLists; ++i) {
        const ResultCell& a = saved[std::size_t(i)];
        const ResultCell& b = t.at(i / ResultTable::kLists, i % ResultTable::kLists);
        // The file keeps fifteen significant digits.
        auto same = [](double x, double y) { return std::abs(x - y) <= 1e-13 * std::max(std::abs(x), std::abs(y)); };
        if (!same(a.frequencyMHz, b.frequencyMHz) || !same(a.level, b.level))
            return fail(QStringLiteral("the results loaded from %1 differ from those saved at row %2 list %3: "
                                       "%4|%5 saved, %6|%7 loaded")
                            .arg(path)
                            .arg(i / ResultTable::kLists)
                            .arg(i % ResultTable::kLists + 1)
                            .arg(a.frequencyMHz, 0, 'g', 17)
                            .arg(a.level, 0, 'g', 17)
                            .arg(b.frequencyMHz, 0, 'g', 17)
                            .arg(b.level, 0, 'g', 17));
    }
}

// "сохранить базу" into a folder picked, then "загрузить базу" of that file:
// the channel table then holds what was saved.
void Run::saveAndLoadChannels() {
    if (chan_.session) return;
    toTab(2);
    const ChannelState& ch = st().channels;
    if (!st().controls.get<QWidget>(QStringLiteral("Command91"))->isEnabled()) return;
    const int count = ch.channelCount;
    const std::vector<ChannelRecord> saved(ch.channelTable.begin(), ch.channelTable.begin() + count);
    const int boxes = result_.boxes;
    // A folder picked is one that exists.
    dialogs_.nextFolder = home_ + QStringLiteral("/channel bases");
    QDir().mkpath(dialogs_.nextFolder);
    press("Command91");
    dialogs_.nextFolder.clear();
    const QString path = st().controls.get<QLineEdit>(QStringLiteral("Text27"))->text();
    if (result_.boxes != boxes) return;
    if (!path.startsWith(home_ + QStringLiteral("/channel bases/")) || !QFile::exists(path))
        return fail(QStringLiteral("saving %1 channels named \"%2\", no file there").arg(count).arg(path));
    trace(QStringLiteral("channels saved: %1 in %2").arg(count).arg(path));
    dialogs_.nextFile = path;
    press("Command85");
    dialogs_.nextFile.clear();
    if (result_.boxes != boxes) return;
    // The file keeps the squelch as a percentage to a tenth: one added from a
    // found station (0..255, not on that grid) comes back on it.
    auto same = [](const ChannelRecord& a, const ChannelRecord& b) {
        return std::abs(a.frequencyMHz - b.frequencyMHz) <= 1e-13 * std::abs(a.frequencyMHz) &&
               a.recordSignal == b.recordSignal && a.frequencyText == b.frequencyText && a.mode == b.mode &&
               a.filter == b.filter && SquelchPercent(a.squelch) == SquelchPercent(b.squelch) &&
               a.maxRecordTime == b.maxRecordTime &&
               a.dateStamp == b.dateStamp && a.number == b.number && a.comment == b.comment;
    };
    if (st().channels.channelCount != count)
        return fail(QStringLiteral("%1 channels saved to %2, %3 loaded back").arg(count).arg(path).arg(st().channels.channelCount));
    for (int i = 0; i < count; ++i) {
        const ChannelRecord& a = saved[std::size_t(i)];
        const ChannelRecord& b = st().channels.channelTable[std::size_t(i)];
        if (!same(a, b))
            return fail(QStringLiteral("channel %1 loaded from %2 differs from the one saved: %3 %4 mode %5 filter %6 "
                                       "squelch %7 time \"%8\" date %9 \"%10\" saved, %11 %12 mode %13 filter %14 "
                                       "squelch %15 time \"%16\" date %17 \"%18\" loaded")
                            .arg(i)
                            .arg(path, a.frequencyText)
                            .arg(a.recordSignal)
                            .arg(a.mode)
                            .arg(a.filter)
                            .arg(a.squelch)
                            .arg(a.maxRecordTime, a.dateStamp, a.comment, b.frequencyText)
                            .arg(b.recordSignal)
                            .arg(b.mode)
                            .arg(b.filter)
                            .arg(b.squelch)
                            .arg(b.maxRecordTime, b.dateStamp, b.comment));
    }
}

void Run::scheduleOperator() {
    const qint64 at = time_.monotonicMs() + std::uniform_int_distribution<int>(300, 25000)(rng_);
    time_.at(at, [this] {
        act();
        scheduleOperator();
    });
}

void Run::fault() {
    ++result_.faults;
    pace_.disturbed();
    lastFaultMs_ = time_.monotonicMs();
    const int what = std::uniform_int_distribution<int>(0, 6)(rng_);
    const int lastsMs = std::uniform_int_distribution<int>(500, 15000)(rng_);
    // A lost line or sound pauses the sweep, which closes the record it had
    // open; the pass then holds two records of one transmission.
    if (what <= 3) pass_.clean = false;
    switch (what) {
    case 0:
        if (lineDown_) return;
        trace(QStringLiteral("fault: the line goes for %1 ms").arg(lastsMs));
        lineDown_ = true;
        serial_.setLineDown(true);
        time_.at(time_.monotonicMs() + lastsMs, [this] {
            trace(QStringLiteral("fault over: the line is back"));
            lineDown_ = false;
            serial_.setLineDown(false);
            checkFiles(QStringLiteral("the line was lost"));
        });
        break;
    case 1:
        if (auto* s = card_.stream(2)) {
            trace(QStringLiteral("fault: the monitoring stream fails"));
            card_.failStream(s);
            later(1000, [this] { checkFiles(QStringLiteral("the monitoring stream failed")); });
        }
        break;
    case 2:
        if (soundDown_) return;
        trace(QStringLiteral("fault: the sound server goes for %1 ms").arg(lastsMs));
        soundDown_ = true;
        card_.setUnreachable(true);
        if (auto* s = card_.stream(2)) card_.failStream(s);
        if (auto* s = card_.stream(1)) card_.failStream(s);
        time_.at(time_.monotonicMs() + lastsMs, [this] {
            trace(QStringLiteral("fault over: the sound server is back"));
            soundDown_ = false;
            card_.setUnreachable(false);
            checkFiles(QStringLiteral("the sound server was gone"));
        });
        break;
    case 3:
        if (auto* s = card_.stream(2)) {
            // The stream stops delivering and says nothing.
            trace(QStringLiteral("fault: the monitoring stream stalls for %1 ms").arg(lastsMs));
            card_.stallStream(s, true);
            time_.at(time_.monotonicMs() + lastsMs, [this] {
                trace(QStringLiteral("fault over: the stall ends"));
                if (auto* s = card_.stream(2)) card_.stallStream(s, false);
                checkFiles(QStringLiteral("the capture stalled"));
            });
        }
        break;
    case 4:
        killStation();
        break;
    case 5:
        fillDisk(lastsMs);
        break;
    default:
        slowDisk(lastsMs);
        break;
    }
}

void Run::scheduleFault() {
    const qint64 at = time_.monotonicMs() + std::uniform_int_distribution<int>(20000, 300000)(rng_);
    time_.at(at, [this] {
        fault();
        scheduleFault();
    });
}

// The station as the operator starts it: a new window on the same files and
// folders (a start after a kill finds what the killed one left).
void Run::startStation() {
    ++stationsStarted_;
    window_ = std::make_unique<MainWindow>(Services{&serial_, &card_, &time_, &dialogs_, &time_});
    st().link.commandPauseMs = 0; // the start-up pauses would sleep in real time
    rig_ = std::make_unique<remote::StationRig>(st());
    op_ = std::make_unique<test::OperatorInput>(test::OperatorInput{st().controls});
    window_->show();
}

// The start page covers the window until the operator clicks the first tab;
// then the port and the receiver panel.
void Run::operatorStartsStation() {
    op_->clickTab(1);
    st().controls.get<QLineEdit>(QStringLiteral("txt(0)"))->setText(QStringLiteral("SIM"));
    press("BTNOpenCom");
    press("Command95");
}

void Run::later(qint64 ms, std::function<void()> f) {
    time_.at(time_.monotonicMs() + ms, [this, started = stationsStarted_, f = std::move(f)] {
        if (window_ && stationsStarted_ == started) f();
    });
}

// kill -9: the station stops between two of its handlers and none of its code
// runs again; a while later the operator starts a new one on the same files.
// A kill due while an operator action or a box is under way (station code
// below it on the stack) comes once that is over.
void Run::killStation() {
    if (!window_ || restarting_) return;
    if (nested_ > 0) {
        time_.at(time_.monotonicMs() + 1000, [this] { killStation(); });
        return;
    }
    trace(QStringLiteral("fault: the station is killed"));
    // A transmission last heard long enough ago was closed, so its record is on disk.
    const QDateTime last = st().activity.recorder.lastHeard();
    if (last.isValid() && time_.monotonicMs() - monotonicOf(last) > recordClosedWithinMs())
        return fail(QStringLiteral("killed with the record of a transmission last heard %1 s ago not on disk")
                        .arg(double(time_.monotonicMs() - monotonicOf(last)) / 1000.0, 0, 'f', 1));
    recordings_.stationGone();
    abandonStation();
    checkFiles(QStringLiteral("a kill"));
    restarting_ = true;
    const qint64 restartMs = time_.monotonicMs() + std::uniform_int_distribution<int>(500, 20000)(rng_);
    time_.at(restartMs, [this] {
        trace(QStringLiteral("fault over: the station starts again"));
        startStation();
        time_.at(time_.monotonicMs() + 200, [this] {
            operatorStartsStation();
            restarting_ = false;
        });
    });
}

// What the system does for a process that is gone: its port and sound
// streams are closed, its windows go. Its timers come off the clock; the
// window is hidden and kept, never deleted, so no destructor of it writes.
void Run::abandonStation() {
    window_->timers().stopAll();
    serial_.processGone();
    card_.processGone();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->hide();
    killed_.push_back(window_.release());
    rig_.reset();
    op_.reset();
    // What the checks followed belonged to the station that is gone.
    pass_ = {};
    seenRow_ = seenSlot_ = 0;
    seenRecords_ = 0;
    autoStopWatch_ = holdWatched_ = seekWatch_ = false;
    chan_ = {};
    autoRecordSilentSinceMs_ = -1;
    lastActMs_ = time_.monotonicMs();
}

// A full disk: for a while no file grows. Afterwards no file the station had
// is gone or shorter, and all are valid.
void Run::fillDisk(int lastsMs) {
    if (diskFull_) return;
    trace(QStringLiteral("fault: the disk is full for %1 ms").arg(lastsMs));
    if (slowDisk_) slowDisk_->setPaused(true);
    const QHash<QString, qint64> had = lookAtStationFiles(home_, iniPath_).sizes;
    if (slowDisk_) slowDisk_->setPaused(false);
    diskFull_ = std::make_unique<test::FileSizeLimit>(kFullDiskBytes);
    if (!diskFull_->ok()) fail(QStringLiteral("the file size limit of a full disk could not be set"));
    recordings_.setDiskFault(true);
    time_.at(time_.monotonicMs() + lastsMs, [this, had] {
        diskFull_.reset();
        recordings_.setDiskFault(slowDisk_ != nullptr);
        trace(QStringLiteral("fault over: the disk has room again"));
        checkFiles(QStringLiteral("a full disk"), &had);
    });
}

// A slow disk: each write into a file holds the station's thread a while.
void Run::slowDisk(int lastsMs) {
    if (slowDisk_) return;
    const int msPerWrite = std::uniform_int_distribution<int>(1, 25)(rng_);
    trace(QStringLiteral("fault: the disk takes %1 ms a write for %2 ms").arg(msPerWrite).arg(lastsMs));
    slowDisk_ = std::make_unique<SlowDisk>(time_, msPerWrite);
    recordings_.setDiskFault(true);
    time_.at(time_.monotonicMs() + lastsMs, [this] {
        trace(QStringLiteral("fault over: the disk is fast again; it held %1 writes for %2 ms")
                  .arg(slowDisk_->writes())
                  .arg(slowDisk_->heldMs()));
        heldByDiskMs_ += slowDisk_->heldMs();
        slowDisk_.reset();
        recordings_.setDiskFault(diskFull_ != nullptr);
        checkFiles(QStringLiteral("a slow disk"));
    });
}

// The join gap, a closing tick and the clock's rounding, and whatever a slow
// disk held the station since the transmission was last heard.
qint64 Run::recordClosedWithinMs() {
    const QDateTime last = st().activity.recorder.lastHeard();
    if (last != lastHeardSeen_) {
        lastHeardSeen_ = last;
        heldAtLastHeard_ = heldByDisk();
    }
    return kRecordClosedWithinMs + heldByDisk() - heldAtLastHeard_;
}

// A record the station kept while the disk took writes went into its activity file.
void Run::noteRecordKept(const ActivityRecord& r) {
    if (!diskFull_) ++recordsWritten_[ActivityCsvLine(r)];
}

// After a fault: every file valid and no temporary one left, every activity
// record written is there, and (`had`) no file the station had is gone or
// shorter (a recording that never held sound excepted: it is removed when it ends).
void Run::checkFiles(const QString& after, const QHash<QString, qint64>* had) {
    if (failed()) return;
    if (slowDisk_) slowDisk_->setPaused(true);
    const FileLook look = lookAtStationFiles(home_, iniPath_);
    if (slowDisk_) slowDisk_->setPaused(false);
    if (!look.problem.isEmpty()) return fail(QStringLiteral("after %1: %2").arg(after, look.problem));
    for (auto it = recordsWritten_.cbegin(); it != recordsWritten_.cend(); ++it)
        if (look.activityLines.value(it.key()) < it.value())
            return fail(QStringLiteral("after %1 the activity record \"%2\" is not in its file").arg(after, it.key()));
    if (!had) return;
    for (auto it = had->cbegin(); it != had->cend(); ++it) {
        const bool grows = it.key().endsWith(QLatin1String(".wav")) || it.key().endsWith(QLatin1String(".csv"));
        if (it.key().endsWith(QLatin1String(".wav")) && it.value() <= WavWriter::kHeaderBytes) continue;
        if (!look.sizes.contains(it.key()))
            return fail(QStringLiteral("after %1 the file ~%2 is gone").arg(after, it.key()));
        if (grows && look.sizes.value(it.key()) < it.value())
            return fail(QStringLiteral("after %1 the file ~%2 is shorter: %3 bytes, %4 before")
                            .arg(after, it.key())
                            .arg(look.sizes.value(it.key()))
                            .arg(it.value()));
    }
}

// The audible stations at a tuning, in the state the receiver had then, during
// [fromMs, untilMs): true when one was on the air with its sound open.
// True when a station was on the air and audible at `mhz` during the stretch
// of one of its tunes still in the history (a stop that tunes back stores
// the sound of the tune before).
bool Run::legitimate(double mhz, const char** why) {
    const HeardLevels& h = st().heardLevels;
    const long long hz = std::llround(mhz * 1e6);
    const ReceiverTiming& rt = fair_.timing();
    bool judged = false;
    for (HeardLevels::Id id = h.latest(); id > 0 && h.tune(id); --id) {
        const HeardLevels::Tune* t = h.tune(id);
        if (std::llround(t->mhz * 1e6) != hz) continue;
        judged = true;
        const HeardLevels::Tune* next = h.tune(id + 1);
        const double from = double(t->writtenMs) + rt.delayMs - rt.jitterMs / 2.0 - 1;
        const double until = (next ? double(next->writtenMs) : double(time_.monotonicMs())) + rt.delayMs +
                             rt.jitterMs / 2.0 + 1;
        const sim::ReceiverState& state = fair_.stateAt(from + rt.jitterMs + 2);
        for (const sim::BandStation& s : fair_.band()) {
            if (FairReceiver::strengthAt(s, state, hz) <= state.squelch) continue;
            for (double ms = from; ms <= until; ms += 5)
                if (s.transmitting(ms / 1000.0)) return true;
        }
    }
    *why = judged ? "no station was heard there during that step" : nullptr;
    return !judged;
}

// A pass begins with a marker at the first range's start and ends with one
// where the last range ended.
void Run::passMarker(double mhz) {
    const PlanState& plan = st().plan;
    const bool atFirstStart = plan.planCount > 0 && std::abs(mhz - plan.scanPlan[1].startMHz) < 1e-7;
    if (pass_.open && !atFirstStart) checkPass(time_.monotonicMs());
    if (atFirstStart) pass_ = {true, true, time_.monotonicMs(), st().sweep.passCount, {}, {}};
    if (atFirstStart) sweepResumedFromMHz_ = 0;
    else pass_.open = false;
}

// Every station on the air for the whole of a pass the operator left alone,
// audible at the step nearest to it, has an entry within a step of it.
void Run::checkPass(qint64 endMs) {
    if (!pass_.clean) return;
    const PlanState& plan = st().plan;
    for (int r = 1; r <= plan.planCount; ++r) {
        const ScanRange& range = plan.scanPlan[r];
        sim::ReceiverState state;
        state.filterCode = "0" + std::to_string(int(range.filter));
        state.squelch = range.squelch;
        state.antennaOn = range.antenna == 0;
        for (const sim::BandStation& b : fair_.band()) {
            const double mhz = b.frequencyHz / 1e6;
            if (mhz < range.startMHz || mhz > range.endMHz) continue;
            bool steady = true;
            for (qint64 ms = pass_.startMs; ms <= endMs && steady; ms += 20) steady = b.transmitting(ms / 1000.0);
            if (!steady) continue;
            // The steps the sweep tunes, from a step above the range's start (its
            // marker's place), each rounded to whole kilohertz as it goes.
            double nearest = 1e9;
            for (double f = roundToKHz(range.startMHz + range.stepMHz); f <= range.endMHz + range.stepMHz;
                 f = roundToKHz(f + range.stepMHz)) {
                if (std::abs(f - mhz) < std::abs(nearest - mhz)) nearest = f;
                if (range.stepMHz <= 0) break;
            }
            // A station a lockout may silence on every step that hears it is not looked for.
            if (lockedNear(mhz, 2 * sim::halfBandwidthHz(state.filterCode))) continue;
            const int heard = FairReceiver::strengthAt(b, state, std::llround(nearest * 1e6));
            if (heard < state.squelch + 20) continue; // barely above the squelch: not judged
            bool found = false;
            for (const ResultCell& c : pass_.entries)
                found = found || std::abs(c.frequencyMHz - mhz) <= range.stepMHz + 1e-6;
            if (!found)
                return fail(QStringLiteral("the station on %1 MHz, on the air for the whole pass from %2 s and "
                                           "heard at %3 MHz with strength %4, has no entry in the pass")
                                .arg(mhzText(mhz))
                                .arg(double(pass_.startMs) / 1000.0, 0, 'f', 3)
                                .arg(mhzText(nearest))
                                .arg(heard));
        }
    }
}

void Run::checkNewEntries() {
    const SweepState& s = st().sweep;
    if (s.resultRow < seenRow_ || (s.resultRow == seenRow_ && s.resultSlot < seenSlot_)) {
        // A reset or a load starts the table anew.
        seenRow_ = s.resultRow;
        seenSlot_ = s.resultSlot;
        return;
    }
    while (seenRow_ < s.resultRow || (seenRow_ == s.resultRow && seenSlot_ < s.resultSlot)) {
        const ResultCell& c = s.resultTable.at(seenRow_, seenSlot_);
        if (++seenSlot_ >= ResultTable::kLists) {
            seenSlot_ = 0;
            ++seenRow_;
        }
        trace(QStringLiteral("entry %1 %2").arg(mhzText(c.frequencyMHz)).arg(c.level));
        if (c.level == kMarkerLevel) passMarker(c.frequencyMHz);
        if (c.level == kMarkerLevel || c.level <= 0) continue;
        if (pass_.open) pass_.entries.push_back(c);
        const char* why = nullptr;
        if (!legitimate(c.frequencyMHz, &why))
            fail(QStringLiteral("entry %1 MHz level %2: %3").arg(mhzText(c.frequencyMHz)).arg(c.level).arg(why));
        checkNotLocked(QStringLiteral("an entry"), c.frequencyMHz, halfWidthOfTuneAt(c.frequencyMHz));
    }
}

double Run::displayedSweepMHz() const {
    // Picture8: whole MHz, then kHz, in large digits.
    const auto& texts = st().bandscanControls.frequencyDisplay->texts();
    if (texts.size() < 2) return -1;
    bool ok1 = false, ok2 = false;
    // The digits are in the print form of numbers, with blanks around and between them.
    const double m = texts[0].text.section(QStringLiteral("M"), 0, 0).remove(QLatin1Char(' ')).toDouble(&ok1);
    const double k = texts[1].text.section(QString::fromUtf8("К"), 0, 0).remove(QLatin1Char(' ')).toDouble(&ok2);
    return ok1 && ok2 ? m + k / 1000 : -1;
}

// The range in effect starts above `centreMHz`, `restMHz` lies on its first
// steps, and no range ends at its start that hears alike and holds, which
// would have carried a run from below into it.
bool Run::currentRangeCutsStationBelow(double centreMHz, double restMHz) const {
    const PlanState& plan = st().plan;
    if (plan.currentRange < 1 || plan.currentRange > plan.planCount) return false;
    const ScanRange& r = plan.scanPlan[plan.currentRange];
    if (centreMHz >= r.startMHz || restMHz > r.startMHz + 2 * r.stepMHz + 1e-6) return false;
    for (int i = 1; i <= plan.planCount; ++i) {
        const ScanRange& a = plan.scanPlan[i];
        const bool carries = i != plan.currentRange && std::abs(a.endMHz - r.startMHz) < 1e-6 && hearAlike(a, r) &&
                             a.holdCode > 0 && r.holdCode > 0;
        if (carries) return false;
    }
    return true;
}

// What the receiver rests on a while after a stop: within a step of a station
// it hears there, and what the display shows.
void Run::checkRest(const QString& what, double stepMHz, bool checkDisplay, double passedUpToMHz) {
    if (lineDown_ || soundDown_) return;
    const double rx = receiverHz() / 1e6;
    const sim::ReceiverState& state = fair_.receiver().state();
    // Within a step of the centre of a station heard there; one that came on
    // the air (or went off) while the sweep passed it may have been heard on
    // its skirt only, and is let be.
    bool near = false;
    const qint64 now = time_.monotonicMs();
    for (const sim::BandStation& b : fair_.band()) {
        if (FairReceiver::strengthAt(b, state, receiverHz()) <= state.squelch) continue;
        bool steady = true;
        for (qint64 ms = now - kSteadyMs; ms <= now && steady; ms += 20) steady = b.transmitting(ms / 1000.0);
        // A sweep's run cut by a range's edge ends on the edge's step: the
        // station's centre lies beyond what the plan steps.
        const double centre = b.frequencyHz / 1e6;
        bool stepped = !checkDisplay;
        for (int i = 1; i <= st().plan.planCount && !stepped; ++i) {
            const ScanRange& range = st().plan.scanPlan[i];
            stepped = centre >= range.startMHz + range.stepMHz / 2 && centre <= range.endMHz + range.stepMHz / 2;
        }
        // So does one cut by the seam with a next range that hears it otherwise
        // (or holds nothing): the run cannot go on there.
        for (int i = 1; i < st().plan.planCount && checkDisplay; ++i) {
            const ScanRange& a = st().plan.scanPlan[i];
            const ScanRange& b = st().plan.scanPlan[i + 1];
            // (a range tunes on until a step at or past a step beyond its end)
            const bool atSeam = std::abs(b.startMHz - a.endMHz) < 1e-6 && rx >= a.endMHz - a.stepMHz - 1e-6 &&
                                rx <= a.endMHz + 2 * a.stepMHz + 1e-6 && centre > a.endMHz;
            const bool alike = hearAlike(a, b) && b.holdCode > 0;
            if (atSeam && !alike) stepped = false;
        }
        // And one below the start of the range the rest is in, when no range
        // before it holds alike up to that start: the run began on the
        // range's first steps, on the station's part above its centre.
        if (checkDisplay && currentRangeCutsStationBelow(centre, rx)) stepped = false;
        // So does one below where "пуск" took the sweep on from (the receiver
        // panel had tuned elsewhere meanwhile).
        if (checkDisplay && sweepResumedFromMHz_ > 0 && centre < sweepResumedFromMHz_ + stepMHz / 2 &&
            rx <= sweepResumedFromMHz_ + 2 * stepMHz + 1e-6)
            stepped = false;
        // An auto-stop pressed while the sweep was inside a station acts on
        // the steps after the press: the centre may lie among those before it.
        const double reachMHz = 2 * sim::halfBandwidthHz(state.filterCode) / 1e6;
        const bool passed = centre <= passedUpToMHz + 1e-6 && rx >= centre &&
                            std::abs(rx - passedUpToMHz) <= reachMHz + 1e-6;
        // A lockout silences the steps within its reach: the rest may lie
        // on the part of the station beyond it.
        const bool locked = lockedNear(centre, 2 * sim::halfBandwidthHz(state.filterCode)) != 0;
        near = near || !steady || !stepped || passed || locked || std::abs(centre - rx) <= stepMHz + 1e-6;
    }
    const double shown = displayedSweepMHz();
    trace(QStringLiteral("%1 rests on %2, display %3 (\"%4\")")
              .arg(what, mhzText(rx), mhzText(shown),
                   st().bandscanControls.frequencyDisplay->allText().replace(QLatin1Char('\n'), QLatin1Char('|'))));
    if (checkDisplay && std::abs(shown - rx) > 0.0011)
        return fail(QStringLiteral("after %1 the receiver is on %2 MHz, the display shows %3")
                        .arg(what, mhzText(rx), mhzText(shown)));
    if (!near) fail(QStringLiteral("%1 rests on %2 MHz, not within a step of a station heard there").arg(what, mhzText(rx)));
}

void Run::checkAutoStop() {
    if (!autoStopWatch_) return;
    const Station& s = st();
    if (sweeping() || s.timers.isEnabled(QStringLiteral("Timer9")) || !enabled("Command47")) return;
    autoStopWatch_ = false;
    // The end of the scan (the table full) ends the sweep too; an auto-stop keeps it, to go on at "пуск".
    if (!s.sweep.sweepActive) return;
    // The stop stores the pair it stopped on, with the level heard.
    const SweepState& sw = s.sweep;
    const double stopMHz = s.tuning.tuneMHz;
    double level = -1;
    for (int k = 1, row = sw.resultRow, slot = sw.resultSlot; k <= 64; ++k) {
        if (--slot < 0) {
            slot = ResultTable::kLists - 1;
            if (--row < 0) break;
        }
        const ResultCell& c = sw.resultTable.at(row, slot);
        if (std::abs(c.frequencyMHz - stopMHz) < 1e-7 && c.level != kMarkerLevel) {
            level = c.level;
            break;
        }
    }
    checkNotLocked(QStringLiteral("an auto-stop"), stopMHz, sim::halfBandwidthHz(fair_.receiver().state().filterCode));
    if (level <= 0)
        return fail(QStringLiteral("an auto-stop on %1 MHz stored level %2 for it").arg(mhzText(stopMHz)).arg(level));
    const double step = stepMHz();
    // Judged once it has settled, unless the operator has acted since.
    later(kSettleMs, [this, step, actedMs = lastActMs_] {
        if (lastActMs_ == actedMs && !sweeping() && enabled("Command47"))
            checkRest(QStringLiteral("an auto-stop"), step, true, autoStopArmedAtMHz_);
    });
}

void Run::checkSeekStop() {
    if (!seekWatch_) return;
    const Station& s = st();
    if (s.tuning.seekDirection != 0) return;
    seekWatch_ = false;
    // Without sound the seek cannot judge: it waits, and the caption says why.
    if (lineDown_ || soundDown_ || s.operation.soundLost) return;
    // A port given up after a lost line tunes nothing until it is opened again.
    if (enabled("BTNOpenCom")) return;
    // Nothing lies below the receiver's lowest frequency: a seek down from it stays.
    if (receiverHz() <= 1000) return;
    // A station that comes on after the press, before the first step takes
    // effect, is heard on the start frequency: staying there is right.
    bool cameOn = false;
    for (qint64 ms = seekStartedMs_; ms <= time_.monotonicMs() && !cameOn; ++ms)
        cameOn = fair_.outputAt(ms).amplitude != 0;
    if (seekStartSilent_ && result_.tunes == seekStartTunes_ && !cameOn)
        return fail(QStringLiteral("a seek started on %1 MHz with nothing heard there did not leave")
                        .arg(mhzText(receiverHz() / 1e6)));
    // A seek started on a signal stays where the operator put it, on the
    // station's centre or not.
    if (result_.tunes == seekStartTunes_) return;
    checkNotLocked(QStringLiteral("a seek stop"), s.tuning.tuneMHz,
                   sim::halfBandwidthHz(fair_.receiver().state().filterCode));
    const double step = s.tuning.tuneStepMHz;
    later(kSettleMs, [this, step, actedMs = lastActMs_] {
        if (lastActMs_ == actedMs && st().tuning.seekDirection == 0) checkRest(QStringLiteral("a seek"), step, false);
    });
}


void Run::checkHold() {
    const int hold = st().sweep.holdState;
    if (hold == 0) {
        holdWatched_ = false;
        return;
    }
    if (holdWatched_) return;
    holdWatched_ = true;
    checkNotLocked(QStringLiteral("a hold"), st().tuning.tuneMHz, sim::halfBandwidthHz(fair_.receiver().state().filterCode));
    const double step = stepMHz();
    later(kSettleMs, [this, step, actedMs = lastActMs_] {
        if (lastActMs_ == actedMs && st().sweep.holdState != 0) checkRest(QStringLiteral("a hold"), step, true);
    });
}

// Each new activity record: near a station that was on the air then, and for a
// sweep or a hold, one per station and transmission in a pass.
void Run::checkRecords() {
    const std::deque<ActivityRecord>& recent = st().activity.recent;
    if (recent.size() < seenRecords_) seenRecords_ = 0;
    for (; seenRecords_ < recent.size(); ++seenRecords_) {
        noteRecordKept(recent[seenRecords_]);
        checkRecord(recent[seenRecords_]);
    }
}

void Run::checkRecord(const ActivityRecord& r) {
    trace(QStringLiteral("record %1 %2 %3 s peak %4 pass %5 %6")
              .arg(SourceName(r.source), mhzText(r.frequencyMHz))
              .arg(r.seconds)
              .arg(r.peakLevel)
              .arg(r.pass)
              .arg(r.file));
    if (r.source != ActivitySource::Sweep && r.source != ActivitySource::Hold) return;
    // The clock the records are kept by reads whole seconds.
    const qint64 fromMs = monotonicOf(r.start) - 1000;
    const qint64 untilMs = fromMs + qint64(r.seconds * 1000) + 2000;
    double step = st().plan.activeRange.stepMHz;
    for (int i = 1; i <= st().plan.planCount; ++i) step = std::max(step, st().plan.scanPlan[i].stepMHz);
    int nearest = -1;
    bool steady = false;
    for (std::size_t i = 0; i < fair_.band().size(); ++i) {
        const sim::BandStation& b = fair_.band()[i];
        bool on = false, always = true;
        for (qint64 ms = fromMs - kSteadyMs; ms <= untilMs; ms += 20) {
            const bool t = b.transmitting(double(ms) / 1000.0);
            if (ms >= fromMs) on = on || t;
            always = always && t;
        }
        if (!on) continue;
        if (nearest < 0 || std::abs(b.frequencyHz / 1e6 - r.frequencyMHz) <
                               std::abs(fair_.band()[std::size_t(nearest)].frequencyHz / 1e6 - r.frequencyMHz)) {
            nearest = int(i);
            steady = always;
        }
    }
    if (nearest < 0) return fail(QStringLiteral("a %1 record on %2 MHz: no station was on the air then")
                                     .arg(SourceName(r.source), mhzText(r.frequencyMHz)));
    const sim::BandStation& b = fair_.band()[std::size_t(nearest)];
    // One that came on the air (or went off) while the sweep passed it may have been heard on its skirt
    // only; so may one the sweep was stopped on (the operator, a line or sound lost), or one a range's edge cuts.
    const double centre = b.frequencyHz / 1e6;
    // Whole within a range that hears as the record did: a range of another
    // mode or filter that begins above the centre hears only its skirt.
    const auto asRecorded = [&r](const ScanRange& range) {
        return ModeCodeOfPlan(range.mode) == r.modeCode && FilterCodeOfPlan(range.filter) == r.filterCode;
    };
    const ScanRange* ranges = st().plan.scanPlan.data() + 1;
    const bool anyAsRecorded = std::any_of(ranges, ranges + st().plan.planCount, asRecorded);
    bool whole = false;
    for (int i = 1; i <= st().plan.planCount; ++i) {
        const ScanRange& range = st().plan.scanPlan[i];
        if (anyAsRecorded && !asRecorded(range)) continue;
        const double half = ChannelFilterWidthMHz(int(range.filter) + 1) / 2;
        whole = whole || (centre >= range.startMHz + range.stepMHz + half && centre <= range.endMHz - half);
    }
    const qint64 now = time_.monotonicMs();
    // So may one a lockout silences on the steps nearer its centre.
    const bool locked = lockedNear(centre, 2 * halfWidthOfTuneAt(r.frequencyMHz)) != 0;
    // So may one begun as the sweep went on after a pause (its part below was stepped before it).
    const bool cut = now - lastActMs_ < 1000 || now - lastFaultMs_ < 2500 || now - sweepPausedUntilMs_ < 2500 ||
                     !whole || locked;
    if (steady && !cut && std::abs(b.frequencyHz / 1e6 - r.frequencyMHz) > step + 0.0011)
        return fail(QStringLiteral("a %1 record on %2 MHz is not within a step (%3 MHz) of the station on %4 MHz")
                        .arg(SourceName(r.source), mhzText(r.frequencyMHz), mhzText(step), mhzText(b.frequencyHz / 1e6)));
    // A hold's record may close just after the next pass began.
    if (!pass_.open || !pass_.clean || r.pass != pass_.number) return;
    for (const Pass::Record& other : pass_.records) {
        // A range that hears otherwise (another mode or filter) makes a record of its own.
        if (other.station != nearest || other.modeCode != r.modeCode || other.filterCode != r.filterCode) continue;
        // Two transmissions when the station was off the air between them.
        bool offBetween = false;
        for (qint64 ms = other.untilMs - 2000; ms <= fromMs + 1000 && !offBetween; ms += 20)
            offBetween = !b.transmitting(double(ms) / 1000.0);
        if (!offBetween)
            return fail(QStringLiteral("a second %1 record (%2 MHz) in one pass for the station on %3 MHz")
                            .arg(SourceName(r.source), mhzText(r.frequencyMHz), mhzText(b.frequencyHz / 1e6)));
    }
    pass_.records.push_back({nearest, fromMs, untilMs, r.modeCode, r.filterCode});
}

// A transmission's record is on disk soon after it was last heard: within the
// join gap and a second more (the record clock's whole seconds on each side).
void Run::checkOpenRecord() {
    const qint64 withinMs = recordClosedWithinMs();
    const QDateTime last = st().activity.recorder.lastHeard();
    if (!last.isValid()) return;
    const qint64 quietMs = time_.monotonicMs() - monotonicOf(last);
    if (quietMs > withinMs)
        fail(QStringLiteral("the activity record of a transmission last heard %1 s ago is still open")
                 .arg(double(quietMs) / 1000.0, 0, 'f', 1));
}

// Now and then the operator opens the activity window and locks out a
// station found there, adds found stations to the channel table, or lets a
// locked frequency (or all of them) be heard again. True when that was this
// turn's action.
bool Run::lockoutAction() {
    const int what = std::uniform_int_distribution<int>(0, 99)(lockRng_);
    if (what >= 14) return false;
    pass_.clean = false; // what the pass may find changes
    if (window_->isMinimized()) {
        trace(QStringLiteral("restore"));
        window_->showNormal();
    }
    ActivityWindow* w = openActivityWindow();
    if (!w) return true;
    if (what < 6) {
        if (selectRecentRecords(*w, 1)) clickIn(*w, "cmdActivityLockout");
    } else if (what < 10) {
        if (selectRecentRecords(*w, std::uniform_int_distribution<int>(1, 3)(lockRng_)))
            clickIn(*w, "cmdActivityAddChannels");
    } else if (what < 13) {
        auto* list = w->findChild<QListWidget*>(QStringLiteral("lstLockouts"));
        if (list && list->count() > 0) {
            QListWidgetItem* item = list->item(std::uniform_int_distribution<int>(0, list->count() - 1)(lockRng_));
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            trace(QStringLiteral("lockout chosen \"%1\"").arg(item->text()));
            clickIn(*w, "cmdLockoutRemove");
        }
    } else {
        clickIn(*w, "cmdLockoutClear");
    }
    QStringList locked;
    for (const Lockout& l : st().activity.lockouts) locked << mhzText(l.frequencyMHz);
    trace(QStringLiteral("lockouts now [%1], %2 channels, status \"%3\"")
              .arg(locked.join(QLatin1Char(' ')))
              .arg(st().channels.channelCount)
              .arg(st().activity.statusText));
    return true;
}

// "журнал активности…" from the right-click menu of a log the panel shows.
ActivityWindow* Run::openActivityWindow() {
    if (auto* w = static_cast<ActivityWindow*>(st().activity.window); w && w->isVisible()) return w;
    for (int attempt = 0; attempt < 2 && !st().activity.window; ++attempt) {
        for (const char* name : {"Picture3", "Picture9"}) {
            auto* p = st().controls.get<QWidget>(QString::fromLatin1(name));
            if (!p->isVisible()) continue;
            trace(QStringLiteral("right click %1: журнал активности…").arg(QLatin1String(name)));
            if (test::OperatorInput::chooseFromMenu(p, p->rect().center(), QStringLiteral("журнал активности…")))
                break;
        }
        if (!st().activity.window) showBandScan();
    }
    auto* w = static_cast<ActivityWindow*>(st().activity.window);
    if (w && !w->isVisible()) ShowActivityWindow(st());
    return w;
}

// Clicks one of the newest records, and ctrl-clicks more of them.
bool Run::selectRecentRecords(ActivityWindow& w, int count) {
    QTableView* table = w.table();
    const int rows = table->model()->rowCount();
    if (rows == 0) {
        trace(QStringLiteral("no record to choose"));
        return false;
    }
    std::vector<int> picked;
    for (int i = 0; i < count; ++i) {
        const int row = std::uniform_int_distribution<int>(0, std::min(rows, 8) - 1)(lockRng_);
        const QModelIndex at = table->model()->index(row, 0);
        table->scrollTo(at);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          table->visualRect(at).center());
        QStringList cells;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            cells << table->model()->index(row, c).data().toString();
        trace(QStringLiteral("record %1 \"%2\"").arg(i == 0 ? "chosen" : "also chosen", cells.join(QLatin1Char('|'))));
    }
    return true;
}

void Run::clickIn(QWidget& window, const char* name) {
    auto* b = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    trace(QStringLiteral("press %1 \"%2\"").arg(QLatin1String(name), b->text()));
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
}

// The locked frequency within `halfWidthHz` of `mhz` (0 when none).
double Run::lockedNear(double mhz, long long halfWidthHz) const {
    if (halfWidthHz < 0) return 0;
    const long long hz = std::llround(mhz * 1e6);
    for (const Lockout& l : st().activity.lockouts)
        if (std::llabs(std::llround(l.frequencyMHz * 1e6) - hz) <= halfWidthHz) return l.frequencyMHz;
    return 0;
}

// Half the width of the filter the receiver had on the latest tune to `mhz`
// (the plan's, or what a network client set); the plan's when no tune is kept.
long long Run::halfWidthOfTuneAt(double mhz) const {
    const HeardLevels& h = st().heardLevels;
    const long long hz = std::llround(mhz * 1e6);
    const ReceiverTiming& rt = fair_.timing();
    for (HeardLevels::Id id = h.latest(); id > 0 && h.tune(id); --id)
        if (std::llround(h.tune(id)->mhz * 1e6) == hz)
            return sim::halfBandwidthHz(
                fair_.stateAt(double(h.tune(id)->writtenMs) + rt.delayMs + rt.jitterMs + 2).filterCode);
    const PlanState& plan = st().plan;
    long long half = -1;
    for (int r = 1; r <= plan.planCount; ++r) {
        const ScanRange& range = plan.scanPlan[r];
        if (mhz < range.startMHz - 1e-7 || mhz > range.endMHz + range.stepMHz + 1e-7) continue;
        const long long w = sim::halfBandwidthHz("0" + std::to_string(int(range.filter)));
        half = half < 0 ? w : std::min(half, w);
    }
    return half;
}

// Nothing is entered, held or stopped on within half the filter width in
// effect of a locked frequency.
void Run::checkNotLocked(const QString& what, double mhz, long long halfWidthHz) {
    if (const double locked = lockedNear(mhz, halfWidthHz))
        fail(QStringLiteral("%1 on %2 MHz, within half the %3 kHz filter of the locked %4 MHz")
                 .arg(what, mhzText(mhz))
                 .arg(2 * halfWidthHz / 1000.0)
                 .arg(mhzText(locked)));
}

// While a channel scan runs the operator watches it (now and then locking a
// station out from the activity window) until stopping it or starting it
// again; otherwise, now and then, a channel scan begins. True when that was
// this turn's action.
bool Run::channelScanAction() {
    if (!chan_.session) {
        if (std::uniform_int_distribution<int>(0, 99)(lockRng_) >= 4) return false;
        beginChannelSession();
        return true;
    }
    const int what = std::uniform_int_distribution<int>(0, 99)(lockRng_);
    if (time_.monotonicMs() >= chan_.sessionEndsMs || what < 10) {
        endChannelSession();
    } else if (what < 18) {
        trace(QStringLiteral("channel scan started again"));
        endChannelVisit(false); // cut short: not judged
        toTab(2);               // the operator may have looked elsewhere meanwhile
        press("Command87");
        press("Command86");
    } else if (what < 30 && st().activity.window && static_cast<QWidget*>(st().activity.window)->isVisible()) {
        lockoutAction();
    }
    return true;
}

void Run::beginChannelSession() {
    pass_.clean = false;
    seekWatch_ = false;
    autoStopWatch_ = false;
    if (window_->isMinimized()) {
        trace(QStringLiteral("restore"));
        window_->showNormal();
    }
    // The receiver is the scan's: a sweep is stopped first, a seek ends with the switch.
    if (st().sweep.sweepActive) {
        showBandScan();
        press("Command48");
    }
    toTab(2);
    trace(QStringLiteral("channel panel: %1 channels").arg(st().channels.channelCount));
    if (st().channels.channelCount > 40 || std::uniform_int_distribution<int>(0, 4)(lockRng_) == 0)
        press("Command82"); // "очистить"
    // Channels keyed in: on stations of the band and where nothing is.
    const sim::Band& band = fair_.band();
    static const char* const kNfmFilters[] = {"Command76", "Command77", "Command78"};
    const int keyed = std::uniform_int_distribution<int>(1, 4)(lockRng_);
    for (int i = 0; i < keyed; ++i) {
        double mhz = 0;
        if (std::uniform_int_distribution<int>(0, 2)(lockRng_) > 0) {
            mhz = band[std::size_t(std::uniform_int_distribution<int>(0, int(band.size()) - 1)(lockRng_))].frequencyHz / 1e6;
        } else {
            for (int tries = 0; tries < 50 && mhz == 0; ++tries) {
                const double f = 144.1 + std::uniform_int_distribution<int>(0, 1800)(lockRng_) * 0.001;
                bool clear = true;
                for (const sim::BandStation& b : band) clear = clear && std::abs(b.frequencyHz / 1e6 - f) > 0.13;
                if (clear) mhz = f;
            }
            if (mhz == 0) continue;
        }
        keyInChannel(mhz, kNfmFilters[std::uniform_int_distribution<int>(0, 2)(lockRng_)],
                     std::uniform_int_distribution<int>(10, 60)(lockRng_));
    }
    // Some found ones ("добавить в каналы") are marked for the scan too.
    for (int n = 0; n < st().channels.channelCount; ++n)
        if (st().channels.channelTable[std::size_t(n)].recordSignal == 0 &&
            std::uniform_int_distribution<int>(0, 1)(lockRng_))
            markForScan(n);
    press("Command86"); // "пуск"
    chan_ = {};
    chan_.session = true;
    chan_.sessionEndsMs = time_.monotonicMs() + std::uniform_int_distribution<int>(30000, 240000)(lockRng_);
}

// "добавить", then the new row edited: its number, "редактировать", the
// frequency, NFM, a filter, the squelch, "запись", a short record time, "сохранить".
void Run::keyInChannel(double mhz, const char* filterButton, int squelch) {
    if (!press("Command80")) return;
    const int number = st().channels.channelCount - 1;
    if (number < 0) return;
    type("Text37", QString::number(number));
    press("Command92");
    type("Text5", QString::number(mhz, 'f', 3));
    press("Command69"); // NFM
    press(filterButton);
    op_->scrollTo("VScroll5", 255 - squelch);
    auto* record = st().controls.get<QAbstractButton>(QStringLiteral("Check1"));
    if (!record->isChecked()) press("Check1");
    type("Text25", QString::number(std::uniform_int_distribution<int>(2, 8)(lockRng_)));
    press("Command93");
    const ChannelRecord& c = st().channels.channelTable[std::size_t(number)];
    trace(QStringLiteral("channel %1 keyed in: %2 MHz mode %3 filter %4 squelch %5 record %6 time %7")
              .arg(number)
              .arg(mhzText(c.frequencyMHz))
              .arg(c.mode)
              .arg(c.filter)
              .arg(c.squelch)
              .arg(c.recordSignal)
              .arg(c.maxRecordTime));
}

void Run::markForScan(int number) {
    type("Text37", QString::number(number));
    press("Command92");
    auto* record = st().controls.get<QAbstractButton>(QStringLiteral("Check1"));
    if (!record->isChecked()) press("Check1");
    press("Command93");
    const ChannelRecord& c = st().channels.channelTable[std::size_t(number)];
    trace(QStringLiteral("channel %1 marked: %2 MHz filter %3 squelch %4 record %5")
              .arg(number)
              .arg(mhzText(c.frequencyMHz))
              .arg(c.filter)
              .arg(c.squelch)
              .arg(c.recordSignal));
}

void Run::endChannelSession() {
    endChannelVisit(false); // cut short: not judged
    toTab(2);               // the operator may have looked elsewhere meanwhile
    press("Command87");     // "стоп"
    chan_.session = false;
    toTab(1);
}

// Follows the channel scan from tune to tune; a visit ends when it tunes on.
void Run::checkChannelScan() {
    const ChannelScanState& s = st().channels.scan;
    const bool running = st().timers.isEnabled(QStringLiteral("Timer5")) || st().timers.isEnabled(QStringLiteral("Timer11"));
    if (s.extendedScan != 0 || s.scanListCount == 0) return endChannelVisit(false);
    // A scan paused (line or sound lost) goes on with the same visit, which is then not judged.
    if (!running) {
        chan_.judged = false;
        return;
    }
    if (s.scanIndex != chan_.index || s.tuneId != chan_.tuneId) {
        endChannelVisit(true);
        chan_.index = s.scanIndex;
        chan_.tuneId = s.tuneId;
        chan_.mhz = s.tunedMHz;
        chan_.fromMs = time_.monotonicMs();
        chan_.stopped = false;
        chan_.judged = s.tuneId != 0;
        const int filter = s.scanIndex >= 1 && s.scanIndex <= int(s.scanList.size())
                               ? s.scanList[std::size_t(s.scanIndex - 1)].filter
                               : 0;
        chan_.filterCode = filter >= 1 && filter <= 5 ? "0" + std::to_string(filter - 1) : std::string();
    }
    if (lineDown_ || soundDown_ || s.pausedTimers != 0 || boxesWaiting_.size() > 0) chan_.judged = false;
    if (!chan_.stopped && (s.signalThisTick != 0 || st().recorder.autoRecordActive == 1)) {
        chan_.stopped = true;
        trace(QStringLiteral("channel scan stops on %1 MHz").arg(mhzText(chan_.mhz)));
        checkNotLocked(QStringLiteral("a channel-scan stop"), chan_.mhz,
                       sim::halfBandwidthHz(fair_.receiver().state().filterCode));
    }
}

// A channel with a station steadily on the air, loud at the channel's filter
// and squelch, is stopped on; one where nothing was heard is not.
void Run::endChannelVisit(bool judge) {
    const ChannelVisit v = chan_;
    chan_.index = 0;
    chan_.tuneId = 0;
    chan_.judged = false;
    if (!judge || v.index == 0) return;
    trace(QStringLiteral("channel %1 MHz left%2%3").arg(mhzText(v.mhz), v.stopped ? QStringLiteral(" after a stop") : QString(),
                                                  v.judged ? QString() : QStringLiteral(", not judged")));
    if (!v.judged) return;
    const ReceiverTiming& rt = fair_.timing();
    const qint64 now = time_.monotonicMs();
    const sim::ReceiverState& state = fair_.stateAt(double(v.fromMs) + rt.delayMs + rt.jitterMs + 2);
    const long long hz = std::llround(v.mhz * 1e6);
    if (state.frequencyHz != hz) return; // the tune did not reach the receiver
    if (state.filterCode != v.filterCode) {
        // Judged only at the channel's own filter (a line restored, a client's command).
        trace(QStringLiteral("channel %1 MHz not judged: the receiver's filter %2, the channel's %3")
                  .arg(mhzText(v.mhz), QString::fromStdString(state.filterCode), QString::fromStdString(v.filterCode)));
        return;
    }
    // A capture that stalled brought no sound to judge by: not judged here.
    if (st().heardLevels.capturedUntilMs() + 500 < double(now)) {
        trace(QStringLiteral("channel %1 MHz not judged: no sound came in since %2 s")
                  .arg(mhzText(v.mhz))
                  .arg(st().heardLevels.capturedUntilMs() / 1000.0, 0, 'f', 3));
        return;
    }
    const double gain = st().view.levelGain == 0 ? 1 : st().view.levelGain;
    bool anyHeard = false;
    for (const sim::BandStation& b : fair_.band()) {
        const int strength = FairReceiver::strengthAt(b, state, hz);
        if (strength <= state.squelch) continue;
        bool on = false, steady = true;
        for (qint64 ms = v.fromMs - 1000; ms <= now + rt.delayMs + rt.jitterMs; ms += 5) {
            const bool t = b.transmitting(double(ms) / 1000.0);
            if (ms >= v.fromMs) on = on || t;
            steady = steady && t;
        }
        anyHeard = anyHeard || on;
        const bool loud = strength > state.squelch + 20 && LevelOfPeak(st(), sim::amplitudeOf(strength)) > 2 * 5 / gain;
        if (steady && loud && !v.stopped && !lockedNear(v.mhz, sim::halfBandwidthHz(state.filterCode)))
            return fail(QStringLiteral("the channel scan passed the loud channel %1 MHz (station %2 MHz strength %3 "
                                       "over squelch %4, on the air throughout) in its visit from %5 s")
                            .arg(mhzText(v.mhz), mhzText(b.frequencyHz / 1e6))
                            .arg(strength)
                            .arg(state.squelch)
                            .arg(double(v.fromMs) / 1000.0, 0, 'f', 3));
    }
    if (v.stopped && !anyHeard)
        fail(QStringLiteral("the channel scan stopped on the quiet channel %1 MHz in its visit from %2 s")
                 .arg(mhzText(v.mhz))
                 .arg(double(v.fromMs) / 1000.0, 0, 'f', 3));
}

// The station listens and its sound comes in as it should: the monitoring
// runs (a stopped sweep stops it), no fault of the sound is on and the capture
// has brought sound lately. (A capture that fails or stalls is judged by
// checks of its own.)
bool Run::soundFlowing() const {
    return st().waveIn.monitorRunning() && !soundDown_ && !st().operation.soundLost &&
           time_.monotonicMs() - qint64(st().heardLevels.capturedUntilMs()) < 300;
}

bool Run::outputHeardWithin(qint64 ms) {
    const qint64 now = time_.monotonicMs();
    for (qint64 t = now - ms; t <= now; ++t)
        if (fair_.outputAt(t).amplitude > 0) return true;
    return false;
}

bool Run::outputLoudThroughout(qint64 ms) {
    const qint64 now = time_.monotonicMs();
    for (qint64 t = now - ms; t <= now; ++t)
        if (fair_.outputAt(t).amplitude < kLoudAmplitude) return false;
    return true;
}

// A level answer tells what the receiver puts out now, minimized or not:
// something heard only when there was sound lately, nothing heard only when
// the output was not loud all along.
void Run::checkLevelAnswer(const QString& line, const QString& answer) {
    bool heard = false;
    if (line == QLatin1String("\\get_dcd")) heard = answer == QLatin1String("1");
    else if (line == QLatin1String("l RAWSTR")) heard = answer.toInt() > 0;
    else if (line == QLatin1String("l STRENGTH")) heard = answer.toInt() > -54;
    else return;
    if (!soundFlowing() || lineDown_) return;
    const QString where = window_->isMinimized() ? QStringLiteral(" (minimized)") : QString();
    if (heard && !outputHeardWithin(kHeardWithinMs))
        return fail(QStringLiteral("\"%1\" answered %2%3, but the receiver put out nothing for %4 ms")
                        .arg(line, answer, where)
                        .arg(kHeardWithinMs));
    // Just after a retune the new frequency's sound is not in yet.
    if (!heard && time_.monotonicMs() - lastTuneWrittenMs_ > 300 && outputLoudThroughout(kHeardWithinMs))
        fail(QStringLiteral("\"%1\" answered %2%3, but the receiver put out a loud signal all of the last %4 ms")
                 .arg(line, answer, where)
                 .arg(kHeardWithinMs));
}

// An automatic recording ends within its hold of the receiver's sound going.
void Run::checkAutoRecord() {
    const RecorderState& r = st().recorder;
    // The channel scan records its stops by rules of its own (the channel's time).
    const bool channelScan = st().timers.isEnabled(QStringLiteral("Timer5")) ||
                             st().timers.isEnabled(QStringLiteral("Timer11")) || st().channels.scan.pausedTimers != 0;
    if (r.autoRecordActive != 1 || channelScan || !soundFlowing()) {
        autoRecordSilentSinceMs_ = -1;
        return;
    }
    const qint64 now = time_.monotonicMs();
    const double typedUnits = st().controls.get<QLineEdit>(QStringLiteral("Text7"))->text().toDouble();
    if (fair_.outputAt(now).amplitude > 0) {
        autoRecordSilentSinceMs_ = -1;
        // Just after a hold is typed the station may not hear the sound on
        // its frequency any more (a retune, the capture's lag): the hold
        // typed before may still be the one in effect.
        const bool justTyped = now - autoRecordHoldTypedMs_ < kTypedHoldSettleMs;
        autoRecordLoudHoldUnits_ = justTyped ? std::max(autoRecordLoudHoldUnits_, typedUnits) : typedUnits;
        return;
    }
    if (autoRecordSilentSinceMs_ < 0) {
        autoRecordSilentSinceMs_ = now;
        heldAtAutoRecordSilent_ = heldByDisk();
    }
    // The station sets the end at its loud ticks, with the hold typed then: a
    // hold typed after the sound went applies only from the next loud tick,
    // and one typed as it goes may still meet a tick of the sound before.
    const double units = std::max(typedUnits, autoRecordLoudHoldUnits_);
    const qint64 allowedMs =
        qint64(units * kHoldUnitMs) + kAutoRecordSlackMs + heldByDisk() - heldAtAutoRecordSilent_;
    if (now - autoRecordSilentSinceMs_ > allowedMs)
        fail(QStringLiteral("an automatic recording with a hold of %1 goes on %2 ms after the receiver's sound "
                            "went%3")
                 .arg(units)
                 .arg(now - autoRecordSilentSinceMs_)
                 .arg(window_->isMinimized() ? QStringLiteral(" (minimized)") : QString()));
}

void Run::afterEach() {
    if (failed() || !window_) return;
    // A pass swept with the port closed (given up after a lost line) tunes nothing: not judged.
    if (!st().serialPort.isOpen()) pass_.clean = false;
    if (st().operation.sweep == SweepPhase::Paused) sweepPausedUntilMs_ = time_.monotonicMs();
    checkNewEntries();
    checkHold();
    checkAutoStop();
    checkSeekStop();
    checkRecords();
    checkOpenRecord();
    checkChannelScan();
    checkAutoRecord();
    recordings_.follow(st());
    // A slow or full disk may slow the sweep as it would a real one.
    pace_.follow(st(), !lineDown_ && !soundDown_ && soundFlowing() && boxesWaiting_.empty() && !diskFull_ &&
                           !slowDisk_);
}

SoakResult Run::go() {
    const qint64 startMs = time_.monotonicMs();
    endMs_ = startMs + qint64(o_.hours * 3600 * 1000);
    startStation();
    time_.afterEach = [this] { afterEach(); };
    time_.runFor(200);
    operatorStartsStation();
    time_.runFor(1000);
    scheduleOperator();
    scheduleFault();
    scheduleLevelClient();
    while (!failed() && time_.monotonicMs() < endMs_) time_.runUntil(std::min(endMs_, time_.monotonicMs() + 1000));
    time_.afterEach = nullptr;
    diskFull_.reset();
    slowDisk_.reset();
    if (window_) {
        window_->close();
        // Closing ends a recording that runs.
        if (!failed()) recordings_.follow(st());
        window_.reset();
    }
    if (!failed()) checkFiles(QStringLiteral("the station closed"));
    result_.recordings = recordings_.recordingsChecked();
    result_.paceStretches = pace_.stretchesJudged();
    result_.lowestPace = pace_.lowestShare();
    result_.simulatedHours = double(time_.monotonicMs() - startMs) / 3600000.0;
    // Every file the station wrote goes into the digest: one seed, one set of files.
    QDirIterator files(home_, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (files.hasNext()) paths << files.next();
    paths.sort();
    for (const QString& p : paths) {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly)) continue;
        digest_.addData(p.mid(home_.size()).toUtf8());
        digest_.addData(f.readAll().replace(home_.toUtf8(), "~"));
    }
    result_.digest = digest_.result().toHex();
    return result_;
}

SoakResult runSoak(const SoakOptions& options) {
    Run run(options);
    return run.go();
}

} // namespace zorvan::soak
