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

constexpr int kFields = 9;

QString orNull(const QString& text) { return text.isEmpty() ? QString() : text; }

QString recordText(int recordSignal) {
    if (recordSignal == 1) return QStringLiteral("да");
    if (recordSignal == 0) return QStringLiteral("нет");
    return {};
}

int recordFlag(const QString& text) { return text == QStringLiteral("да") ? 1 : 0; }

// The nine field texts of a row, in field order.
std::array<QString, kFields> fieldTexts(const ChannelRecord& row) {
    return {generalNumber(row.number), FrequencyText(row), ChannelModeName(row.mode), ChannelFilterName(row.filter),
            SquelchPercentNumber(row.squelch), recordText(row.recordSignal), row.maxRecordTime, row.dateStamp,
            row.comment};
}

ChannelRecord rowFrom(const SqlStatement& s, int index) {
    ChannelRecord r;
    r.number = index; // the "№" edit and delete go by is the row index
    r.frequencyText = s.text(1);
    r.frequencyMHz = FrequencyValue(r.frequencyText);
    r.mode = ChannelModeCode(s.text(2));
    r.filter = ChannelFilterCode(s.text(3));
    r.squelch = SquelchFromPercent(ReadNumber(s.text(4)).value_or(0));
    r.recordSignal = recordFlag(s.text(5));
    r.maxRecordTime = s.text(6);
    r.dateStamp = s.text(7);
    r.comment = s.text(8);
    return r;
}

void showError(Station& st, const char* what, const QString& path, const QString& reason) {
    st.services.dialogs->message(QString::fromUtf8(what) + QLatin1Char('\n') + path + QLatin1Char('\n') + reason,
                                 MessageIcon::Error, st.caption);
}

} // namespace

QString ChannelFileName(const QString& dateText, const QString& timeText) {
    return dateText + QStringLiteral("__") + timeText + QStringLiteral("_каналы.mdb");
}

QString WriteChannelFile(const std::vector<ChannelRecord>& table, int count, const QString& path, QString& error) {
    NewDatabaseFile file;
    if (!file.begin(path, error)) return QString();
    SqlDatabase& db = file.db();
    if (!db.exec("CREATE TABLE SCANNER1 (\"канал\" TEXT, \"частота\" TEXT, \"модуляция\" TEXT, \"фильтр\" TEXT, "
                 "\"шумодав\" TEXT, \"запись\" TEXT, \"время\" TEXT, \"ожидание\" TEXT, \"прим\" TEXT)",
                 error))
        return QString();
    auto insert = db.prepare("INSERT INTO SCANNER1 VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)", error);
    if (!insert) return QString();
    for (int k = 0; k < count && k < int(table.size()); ++k) {
        const auto fields = fieldTexts(table[size_t(k)]);
        for (int f = 0; f < kFields; ++f) insert->bind(f + 1, orNull(fields[size_t(f)]));
        if (!insert->run()) {
            error = insert->error();
            return QString();
        }
    }
    return file.commit(error);
}

bool ReadChannelFile(const QString& path, LoadedChannels& out, QString& error) {
    auto db = SqlDatabase::openForReading(path, error);
    if (!db) return false;
    if (db->tableColumns(QStringLiteral("SCANNER1")).size() != kFields) {
        error = QStringLiteral("нет таблицы SCANNER1 из девяти полей");
        return false;
    }
    auto select = db->prepare("SELECT * FROM SCANNER1;", error);
    if (!select) return false;
    LoadedChannels loaded;
    while (select->next()) {
        if (loaded.count == kChannelRows) {
            loaded.truncated = true;
            break;
        }
        loaded.table[size_t(loaded.count)] = rowFrom(*select, loaded.count);
        ++loaded.count;
    }
    if (select->failed()) {
        error = select->error();
        return false;
    }
    out = std::move(loaded);
    return true;
}

void SaveChannelBase(Station& st) {
    const ChannelControls& ui = *st.channels.ui;
    const QString folder = BrowseForFolder(st, QStringLiteral("Выбор каталога ..."));
    if (folder.isEmpty()) return;
    ui.basePath->setText(folder);
    const QString path = joinPath(folder, ChannelFileName(st.services.clock->dateText(), st.services.clock->timeText()));
    ui.basePath->setText(path);
    QString error;
    prepareDataFolder(folder);
    const QString written = WriteChannelFile(st.channels.channelTable, st.channels.channelCount, path, error);
    if (written.isEmpty()) {
        showError(st, "Не удалось сохранить базу каналов", path, error);
        return;
    }
    ui.basePath->setText(written);
}

void LoadChannelBase(Station& st) {
    const ChannelControls& ui = *st.channels.ui;
    const QString path = st.services.dialogs->chooseFile(QStringLiteral("загрузить базу"), QString(),
                                                         QStringLiteral("База каналов (*.mdb);;Все файлы (*)"));
    if (path.isEmpty()) return;
    ui.basePath->setText(path);
    LoadedChannels loaded;
    QString error;
    if (!ReadChannelFile(path, loaded, error)) {
        showError(st, "Не удалось загрузить базу каналов", path, error);
        return;
    }
    ChannelState& ch = st.channels;
    ch.channelTable.swap(loaded.table);
    ch.channelCount = loaded.count;
    UpdateListBar(st);
    DrawChannelList(*ui.list, ch.channelTable, 0, ch.channelCount - 1, false);
    RequestSpectrumRedraw(st);
    if (loaded.truncated)
        st.services.dialogs->message(QStringLiteral("В базе больше 3001 канала: загружены первые 3001"),
                                     MessageIcon::Warning, st.caption);
}

} // namespace zorvan
