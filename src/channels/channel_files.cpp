#include "channels/channel_files.h"

#include "channels/channel_controls.h"
#include "channels/channel_editing.h"
#include "channels/channel_list.h"
#include "channels/channel_table.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "platform/sql_database.h"
#include "recorder/recording_control.h"
#include "station/station.h"

#include <QLineEdit>
#include <array>

namespace zorvan {

namespace {

void showError(Station& st, const char* what, const QString& path, const QString& reason) {
    st.services.dialogs->message(QString::fromUtf8(what) + QLatin1Char('\n') + path + QLatin1Char('\n') + reason,
                                 MessageIcon::Error, st.caption);
}

} // namespace

void SaveChannelBase(Station& st) {
    const ChannelControls& ui = *st.channels.ui;
    const QString folder = BrowseForFolder(st, QStringLiteral("Выбор каталога ..."));
    if (folder.isEmpty()) return;
    const DateTimeTexts at = st.services.clock->dateAndTime();
    const QString path = joinPath(folder, ChannelFileName(at.date, at.time));
    QString error;
    prepareDataFolder(folder);
    const QString written = WriteChannelFile(st.channels.channelTable, st.channels.channelCount, path, error);
    if (written.isEmpty()) {
        showError(st, "Не удалось сохранить базу каналов", path, error);
        return;
    }
    // Only a file that exists is named in the box.
    ui.basePath->setText(written);
}

void LoadChannelBase(Station& st) {
    const ChannelControls& ui = *st.channels.ui;
    const QString path = st.services.dialogs->chooseFile(QStringLiteral("загрузить базу"), QString(),
                                                         QStringLiteral("База каналов (*.mdb);;Все файлы (*)"));
    if (path.isEmpty()) return;
    LoadedChannels loaded;
    QString error;
    if (!ReadChannelFile(path, loaded, error)) {
        showError(st, "Не удалось загрузить базу каналов", path, error);
        return;
    }
    ChannelState& ch = st.channels;
    loaded.rows.resize(kChannelRows);
    ch.channelTable.swap(loaded.rows);
    ch.channelCount = loaded.count;
    ui.basePath->setText(path);
    UpdateListBar(st);
    DrawChannelList(*ui.list, ch.channelTable, 0, ch.channelCount - 1, false);
    RequestSpectrumRedraw(st);
    if (loaded.truncated)
        st.services.dialogs->message(QStringLiteral("В базе больше 3001 канала: загружены первые 3001"),
                                     MessageIcon::Warning, st.caption);
}

} // namespace zorvan
