/*
 * Keeps the station's lockouts in memory and on disk in step and draws them on the spectrum. Each
 * change is made to the list in memory first, then handed as an edit to a shared helper that
 * applies it to the file, sets the status text, asks for a redraw and tells the listener. A failed
 * write doesn't undo the change in memory. Loading replaces the list with what the file holds.
 */
#include "activity/lockouts.h"

#include "activity/activity_feed.h"
#include "activity/activity_state.h"
#include "platform/dialogs.h"
#include "platform/number_text.h"
#include "platform/picture_box.h"
#include "recorder/recorder_state.h"
#include "station/station.h"
#include "station/view_state.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <functional>

namespace zorvan {

namespace {

constexpr double kAxisTop = 0;
constexpr double kAxisBottom = 200; // the band of the axis labels
const QColor kLockoutGrey(0x90, 0x90, 0x90);

// The lockout file stands in the same folder as the ini file.
QString lockoutPathOf(const Station& st) {
    return QFileInfo(st.recorder.iniPath).dir().filePath(QStringLiteral("lockouts.txt"));
}

// Makes the edit in the file; a failure is said in the status text, the list
// in memory stays as changed.
void saveAndTell(Station& st, const std::function<bool(const QString&, QString&)>& edit, const QString& done) {
    QString error;
    ActivityState& a = st.activity;
    // Lets a change work even when LoadLockouts has not set the path.
    if (a.lockoutPath.isEmpty()) a.lockoutPath = lockoutPathOf(st);
    // The folder must exist before the edit can create a file in it.
    QDir().mkpath(QFileInfo(a.lockoutPath).path());
    if (edit(a.lockoutPath, error))
        a.statusText = done;
    else
        a.statusText = done + QStringLiteral(" (не сохранено: ") + error + QLatin1Char(')');
    st.timer.redraw.setEnabled(true); // the marks
    // Comes last, when the list and the status text are both up to date. The listener may be
    // unset.
    if (a.lockoutsChanged) a.lockoutsChanged();
}

} // namespace

void LoadLockouts(Station& st) {
    ActivityState& a = st.activity;
    a.lockoutPath = lockoutPathOf(st);
    QStringList notes;
    a.lockouts = ReadLockouts(a.lockoutPath, notes);
    // Skipped lines are reported in one message; the readable ones are in the list all the same.
    if (!notes.isEmpty())
        st.services.dialogs->message(QStringLiteral("В файле ") + a.lockoutPath +
                                         QStringLiteral(" пропущены строки без частоты:\n") +
                                         notes.join('\n'),
                                     MessageIcon::Warning, st.caption);
    if (a.lockoutsChanged) a.lockoutsChanged();
}

void AddLockout(Station& st, double f, const QString& comment) {
    ActivityState& a = st.activity;
    // Rounded before the tests, so a value that rounds to 0 is dropped, and the duplicate check,
    // the list and the file work with the same number.
    f = roundToKHz(f);
    if (f <= 0) return;
    const QString shown = generalNumber(f);
    // Width 0 leaves only the half-kHz tolerance: with 145.5 listed, 145.501 can still be added.
    if (LockedOutIn(a.lockouts, f, 0)) {
        a.statusText = QStringLiteral("Частота ") + shown + QStringLiteral(" уже исключена");
        return;
    }
    const Lockout added{f, comment};
    a.lockouts.push_back(added);
    // The window's rows follow this order, and their numbers come back as indexes to
    // RemoveLockout.
    std::sort(a.lockouts.begin(), a.lockouts.end(),
              [](const Lockout& x, const Lockout& y) { return x.frequencyMHz < y.frequencyMHz; });
    // Capturing the local by reference works because the edit runs before saveAndTell returns.
    saveAndTell(
        st, [&added](const QString& path, QString& error) { return AddLockoutLine(path, added, error); },
        QStringLiteral("Частота ") + shown + QStringLiteral(" исключена"));
}

void RemoveLockout(Station& st, int index) {
    auto& list = st.activity.lockouts;
    if (index < 0 || index >= int(list.size())) return;
    // A copy, since the file edit and the message need it after the entry is erased.
    const Lockout removed = list[std::size_t(index)];
    list.erase(list.begin() + index);
    saveAndTell(
        st, [&removed](const QString& path, QString& error) { return RemoveLockoutLine(path, removed, error); },
        QStringLiteral("Частота ") + generalNumber(removed.frequencyMHz) + QStringLiteral(" снова слушается"));
}

void ClearLockouts(Station& st) {
    st.activity.lockouts.clear();
    // Only frequency lines leave the file, so notes written there by hand outlive the clearing.
    saveAndTell(st, RemoveLockoutLines, QStringLiteral("Список исключённых частот очищен"));
}

void DrawLockoutMarks(Station& st, PictureBox& p) {
    const ViewState& v = st.view;
    for (const Lockout& l : st.activity.lockouts) {
        // Lockouts exactly on either edge of the view are still drawn.
        if (l.frequencyMHz < v.viewLeftMHz || l.frequencyMHz > v.viewRightMHz) continue;
        // With a left edge of 145 MHz and a scale of 100 per MHz, a lockout at 145.5 is drawn at x
        // = 50.
        const double x = v.viewScale * (l.frequencyMHz - v.viewLeftMHz);
        p.line(x, kAxisTop, x, kAxisBottom, kLockoutGrey);
    }
}

} // namespace zorvan
