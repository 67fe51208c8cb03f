/*
 * Joins the channel controls to the functions that act on them. The widgets are first looked up by
 * their form names and kept in the station; then their signals, two timers and the spectrum's
 * marks hook are given handlers. Most handlers do no work of their own: they pass the station on,
 * with an index, flag or new value where one is needed. They hold the station by reference, so it
 * must outlive the connections.
 */
#include "channels/channels_wiring.h"

#include "channels/channel_controls.h"
#include "channels/channel_editing.h"
#include "channels/channel_files.h"
#include "channels/channel_list.h"
#include "channels/channel_scan.h"
#include "channels/channel_state.h"
#include "platform/context_menu.h"
#include "platform/controls.h"
#include "platform/picture_box.h"
#include "station/station.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

namespace zorvan {

// Designated initializers must follow the order in which ChannelControls declares its members, so
// a new control goes at the matching place in both. The order inside the two button arrays matters
// as well: a button's position is the number its click handler receives.
ChannelControls ChannelControls::resolve(const Controls& c) {
    auto button = [&c](const char* name) { return c.get<QAbstractButton>(QString::fromLatin1(name)); };
    auto box = [&c](const char* name) { return c.get<QLineEdit>(QString::fromLatin1(name)); };
    return {
        .list = c.get<PictureBox>(QStringLiteral("Picture7")),
        .listBar = c.get<QScrollBar>(QStringLiteral("VScroll4")),
        .squelchBar = c.get<QScrollBar>(QStringLiteral("VScroll5")),
        .frequency = box("Text5"),
        .modeName = box("Text21"),
        .filterName = box("Text22"),
        .squelchPercent = box("Text24"),
        .maxTime = box("Text25"),
        .comment = box("Text36"),
        .channelNumber = box("Text37"),
        .basePath = box("Text27"),
        .scanFolder = box("Text4"),
        .tunedText = box("Text9"),
        .recordFlag = c.get<QCheckBox>(QStringLiteral("Check1")),
        .modeButtons = {button("Command69"), button("Command70"), button("Command71"), button("Command72"),
                        button("Command73"), button("Command74")},
        .filterButtons = {button("Command75"), button("Command76"), button("Command77"), button("Command78"),
                          button("Command79")},
        .add = button("Command80"),
        .remove = button("Command81"),
        .clear = button("Command82"),
        .clearAll = button("Command68"),
        .edit = button("Command92"),
        .save = button("Command93"),
        .sort = button("Command94"),
        .saveBase = button("Command91"),
        .loadBase = button("Command85"),
        .scanStart = button("Command86"),
        .extendedStart = button("Command39"),
        .scanStop = button("Command87"),
        .scanFolderButton = button("Command97"),
        .scanDisplay = c.get<PictureBox>(QStringLiteral("Picture2")),
        .tabStrip = c.get<QWidget>(QStringLiteral("TabStrip1")),
    };
}

void wireChannels(Station& st) {
    // This comes before any connection, because everything below takes its widget pointers from
    // this set. The station shares ownership of it, and `ui` is just a reference into that object.
    st.channels.ui = std::make_shared<const ChannelControls>(ChannelControls::resolve(st.controls));
    const ChannelControls& ui = *st.channels.ui;
    // As the context object of the connections, the window ends them when it is destroyed, so no
    // handler is called through them after that.
    QObject* ctx = st.window;
    // Accepts a plain function or a lambda, as long as it can be called with a Station&. The
    // handler is copied into the connection, and the checked flag that clicked carries is dropped.
    auto onClick = [&st, ctx](QAbstractButton* b, auto handler) {
        QObject::connect(b, &QAbstractButton::clicked, ctx, [&st, handler] { handler(st); });
    };

    // The handler gets the button's position, 0 for Command69 up to 5 for Command74, not a channel
    // mode code. `i` is captured by value because the loop variable is gone by the time of a
    // click.
    for (int i = 0; i < int(ui.modeButtons.size()); ++i)
        QObject::connect(ui.modeButtons[size_t(i)], &QAbstractButton::clicked, ctx,
                         [&st, i] { ChooseEditorMode(st, i); });
    // Positions again, 0 to 4, whereas the filter codes of a channel run from 1 to 5.
    for (int i = 0; i < int(ui.filterButtons.size()); ++i)
        QObject::connect(ui.filterButtons[size_t(i)], &QAbstractButton::clicked, ctx,
                         [&st, i] { ChooseEditorFilter(st, i); });
    onClick(ui.add, AddChannel);
    onClick(ui.remove, DeleteChannel);
    // ClearChannels and StartChannelScan take a flag besides the station, so small lambdas fix it
    // for each button.
    onClick(ui.clear, [](Station& s) { ClearChannels(s, false); });
    onClick(ui.clearAll, [](Station& s) { ClearChannels(s, true); });
    onClick(ui.edit, EditChannel);
    onClick(ui.save, SaveChannel);
    onClick(ui.sort, SortChannels);
    onClick(ui.saveBase, SaveChannelBase);
    onClick(ui.loadBase, LoadChannelBase);
    AttachContextMenu(ui.list, {{QStringLiteral("экспорт…"), [&st] { ExportChannelList(st); }}});
    onClick(ui.scanStart, [](Station& s) { StartChannelScan(s, false); });
    onClick(ui.extendedStart, [](Station& s) { StartChannelScan(s, true); });
    onClick(ui.scanStop, StopChannelScan);

    // valueChanged also fires when code moves the bar, not just the user, so setting the value
    // elsewhere runs this handler too. The new value is not passed on.
    QObject::connect(ui.listBar, &QScrollBar::valueChanged, ctx, [&st] { ShowChannelPage(st, kScrollPage); });
    QObject::connect(ui.squelchBar, &QScrollBar::valueChanged, ctx,
                     [&st](int v) { EditorSquelchChanged(st, v); });
    // textChanged, unlike textEdited, also reports text set by code, so filling either box from
    // the program runs its handler.
    QObject::connect(ui.scanFolder, &QLineEdit::textChanged, ctx, [&st] { ScanFolderChanged(st); });
    QObject::connect(ui.channelNumber, &QLineEdit::textChanged, ctx,
                     [&st](const QString& t) { ChannelNumberChanged(st, t); });

    st.timers.setHandler(QStringLiteral("Timer5"), [&st] { ChannelScanStep(st); });
    st.timers.setHandler(QStringLiteral("Timer11"), [&st] { ChannelScanResume(st); });

    // The channels' marks on the spectrum: every row with a frequency.
    st.hooks.channelMarks = [](const Station& s) {
        // Built afresh on each call from the station passed in, so the marks follow the table as
        // it is at that moment.
        std::vector<ChannelMark> marks;
        const auto& table = s.channels.channelTable;
        // The size is cast before 1 is subtracted: an empty table gives -1 and the loop does not
        // run, where the unsigned size would wrap around.
        const int last = std::min(s.channels.channelCount, int(table.size()) - 1);
        for (int row = 0; row <= last; ++row) {
            const ChannelRecord& c = table[std::size_t(row)];
            // 0 is also what FrequencyValue gives for unreadable or out-of-range text. The second
            // field is true just for a recordSignal of exactly 1.
            if (c.frequencyMHz != 0) marks.push_back({c.frequencyMHz, c.recordSignal == 1});
        }
        return marks;
    };
}

} // namespace zorvan
