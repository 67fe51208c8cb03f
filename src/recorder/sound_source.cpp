#include "recorder/sound_source.h"

#include "platform/audio_input.h"
#include "platform/context_menu.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/picture_box.h"
#include "recorder/recorder_state.h"
#include "recorder/settings_file.h"
#include "recorder/sound_recovery.h"
#include "recorder/wave_in.h"
#include "station/station.h"

#include <vector>

namespace zorvan {

namespace {

std::vector<MenuEntry> sourceEntries(Station& st) {
    AudioInput* input = st.services.audio;
    const QString current = st.recorder.mp3Settings.captureSource;
    std::vector<MenuEntry> entries;
    entries.push_back({QString::fromUtf8(kDefaultSourceText), [&st] { ChooseSoundSource(st, {}); }, current.isEmpty()});
    if (!input) return entries;
    QString error;
    bool currentListed = current.isEmpty();
    for (const AudioSource& s : input->sources(error)) {
        const QString name = s.name;
        entries.push_back({s.description, [&st, name] { ChooseSoundSource(st, name); }, name == current});
        currentListed = currentListed || name == current;
    }
    // The chosen source is away (unplugged): shown, so the user sees what the
    // station waits for, and can leave it for another.
    if (!currentListed) entries.push_back({current + QStringLiteral(" (нет)"), {}, true});
    if (!error.isEmpty()) entries.push_back({error, {}});
    return entries;
}

} // namespace

void wireSoundSourceMenu(Station& st) {
    // On the recorder's meter frame (a right click on either bar comes to it
    // too) and on the receiver panel's level bar, the one in sight while
    // tuning: the recorder's meter lies under the start page's settings.
    for (const char* name : {"picPeak", "Picture4"})
        AttachContextMenu(st.controls.get<PictureBox>(QString::fromLatin1(name)), [&st] { return sourceEntries(st); });
}

void ChooseSoundSource(Station& st, const QString& name) {
    RecorderState& r = st.recorder;
    r.mp3Settings.captureSource = name;
    if (st.services.audio) st.services.audio->useSource(name);
    QString error;
    if (!SaveSettings(r, error) && st.services.dialogs)
        st.services.dialogs->message(QStringLiteral("Не удалось сохранить настройки\n%1\n%2").arg(r.iniPath, error),
                                     MessageIcon::Error, st.caption);
    // The monitoring stream moves to the new source; one that cannot be opened
    // there is retried as a lost sound is.
    if (!st.waveIn.monitorOpen()) return;
    st.waveIn.StopMonitoring();
    QString quiet;
    if (!st.waveIn.StartMonitoring(&quiet)) MarkSoundLost(st);
}

} // namespace zorvan
