#include "activity/activity_menus.h"

#include "activity/activity_feed.h"
#include "activity/activity_state.h"
#include "activity/activity_window.h"
#include "activity/add_to_channels.h"
#include "activity/lockouts.h"
#include "platform/controls.h"
#include "station/station.h"
#include "station/view_state.h"

namespace zorvan {

namespace {

// The frequency comes from FoundAtMark when the entry is chosen, whereas lockOutAt gets the one
// read when the menu was filled.
void addToChannelsAt(Station& st) {
    AddFoundToChannels(st, {FoundAtMark(st)});
    // The window is null until its first use; then there is no status to refresh.
    if (auto* w = static_cast<ActivityWindow*>(st.activity.window)) w->showStatus();
}

void lockOutAt(Station& st, double f) {
    AddLockout(st, f, QString());
    if (auto* w = static_cast<ActivityWindow*>(st.activity.window)) w->showStatus();
}

} // namespace

std::vector<MenuEntry> ActivityMenuEntries(Station& st, std::optional<double> f) {
    std::vector<MenuEntry> entries{{QStringLiteral("журнал активности…"), [&st] { ShowActivityWindow(st); }}};
    if (!f || *f <= 0) return entries;
    const double mhz = *f;
    entries.push_back({QStringLiteral("добавить в каналы"), [&st] { addToChannelsAt(st); }});
    entries.push_back({QStringLiteral("исключить частоту"), [&st, mhz] { lockOutAt(st, mhz); }});
    return entries;
}

void wireActivity(Station& st) {
    st.timers.setHandler(QStringLiteral("tmrActivityClose"), [&st] { FinishQuietActivity(st); });
    const auto journalOnly = [&st] { return ActivityMenuEntries(st, std::nullopt); };
    ContributeToMenu(st.controls, QStringLiteral("Picture9"), MenuPlace::Activity, journalOnly);
    ContributeToMenu(st.controls, QStringLiteral("Picture3"), MenuPlace::Activity, journalOnly);
    // After the spectrum's own entries (its exports), for the marked frequency.
    ContributeToMenu(st.controls, QStringLiteral("Picture1"), MenuPlace::Activity,
                     [&st] { return ActivityMenuEntries(st, double(st.view.markMHz)); });
}

} // namespace zorvan
