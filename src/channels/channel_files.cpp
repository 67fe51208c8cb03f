#include "channels/channel_files.h"

#include "channels/channel_controls.h"
#include "channels/channel_editing.h"
#include "channels/channel_formats.h"
#include "channels/channel_list.h"
#include "channels/channel_state.h"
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

// The message has three lines: what failed, the path and the reason.
void showError(Station& st, const char* what, const QString& path, const QString& reason) {
    st.services.dialogs->message(QString::fromUtf8(what) + QLatin1Char('\n') + path + QLatin1Char('\n') + reason,
                                 MessageIcon::Error, st.caption);
}

// Lines named in one message; past these the rest are counted.
constexpr int kRemarksShown = 30;

// What a load left out or changed, in one message: the row limit and the lines.
void showLoadRemarks(Station& st, const QString& path, const LoadedChannels& loaded) {
    QStringList lines;
    if (loaded.truncated) lines << QStringLiteral("В базе больше 3001 канала: загружены первые 3001");
    if (!loaded.remarks.isEmpty()) {
        // An empty line separates the row limit's notice from the remarks, and is left out when
        // there is no such notice.
        if (!lines.isEmpty()) lines << QString();
        lines << QStringLiteral("Пропущено или изменено при чтении:") << path;
        // Of 34 remarks the first 30 are listed and the line after them counts the other 4. With
        // no notice and no remarks no message appears.
        lines << loaded.remarks.mid(0, kRemarksShown);
        if (loaded.remarks.size() > kRemarksShown)
            lines << QStringLiteral("… и ещё %1").arg(loaded.remarks.size() - kRemarksShown);
    }
    if (!lines.isEmpty())
        st.services.dialogs->message(lines.join(QLatin1Char('\n')), MessageIcon::Warning, st.caption);
}

} // namespace

void SaveChannelBase(Station& st) {
    const ChannelControls& ui = *st.channels.ui;
    const QString folder = BrowseForFolder(st, QStringLiteral("Выбор каталога ..."));
    if (folder.isEmpty()) return;
    // Date and time come from one call, so the two halves of the file name belong to the same
    // moment.
    const DateTimeTexts at = st.services.clock->dateAndTime();
    const QString path = joinPath(folder, ChannelFileName(at.date, at.time));
    QString error;
    prepareDataFolder(folder);
    // The path returned can differ from the one asked for, as a taken name gets a suffix such as
    // _2; the box must show the returned one.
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
    const FileChoice chosen = st.services.dialogs->chooseTypedFile(QStringLiteral("загрузить базу"), QString(),
                                                                   ChannelTypeList(true), false);
    const QString& path = chosen.path;
    if (path.isEmpty()) return;
    LoadedChannels loaded;
    loaded.dateText = st.services.clock->dateText();
    QString error;
    if (!ReadChannelList(path, chosen.type, loaded, error)) {
        showError(st, "Не удалось загрузить базу каналов", path, error);
        return;
    }
    ChannelState& ch = st.channels;
    loaded.rows.resize(kChannelRows);
    ch.channelTable.swap(loaded.rows);
    ch.channelCount = loaded.count;
    ui.basePath->setText(path);
    UpdateListBar(st);
    // The loaded list shows from its first row, and the bar stands there too.
    ch.listTop = 0;
    DrawChannelList(*ui.list, ch.channelTable, ch.listTop, ch.channelCount - 1, false);
    PlaceListBarAtTop(st);
    RequestSpectrumRedraw(st);
    showLoadRemarks(st, path, loaded);
}

void ExportChannelList(Station& st) {
    const FileChoice chosen =
        st.services.dialogs->chooseTypedFile(QStringLiteral("экспорт"), QString(), ChannelTypeList(false), true);
    if (chosen.path.isEmpty()) return;
    // The format is settled before the path, since the ending depends on it; from here on the
    // completed path is used, in the error message too. An export leaves the base path box alone.
    const ChannelFormat format = ExportFormat(chosen.path, chosen.type);
    const QString path = WithFormatEnding(chosen.path, format);
    QString error;
    if (WriteChannelList(format, st.channels.channelTable, st.channels.channelCount, path, error).isEmpty())
        showError(st, "Не удалось экспортировать каналы", path, error);
}

} // namespace zorvan
