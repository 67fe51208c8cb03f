/*
 * Shows the records of the run in a filtered, sortable table above the lockout list, and turns
 * button clicks into changes of the station's state. The station owns the data: the actions call
 * functions that edit channels or lockouts and leave a status text, which the window then copies
 * to its label. News comes back through two callbacks in the activity state, one for a new record
 * and one for a changed lockout list. The constructor fills both lists from the state first, and
 * the callbacks are set after that.
 */
#include "activity/activity_window.h"

#include "activity/activity_feed.h"
#include "activity/activity_state.h"
#include "activity/activity_table.h"
#include "activity/add_to_channels.h"
#include "activity/lockouts.h"
#include "channels/channel_table.h"
#include "platform/dialogs.h"
#include "platform/number_text.h"
#include "station/station.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <set>

namespace zorvan {

namespace {

// The order is that of the combo box entries after "все"; applyFilter turns a box index back into
// a source by position.
constexpr ActivitySource kSources[] = {ActivitySource::Sweep, ActivitySource::Hold, ActivitySource::Seek,
                                       ActivitySource::Channel, ActivitySource::Manual};

QPushButton* button(const char* name, const char* text, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// No value means that end of the range stays open, so an unfinished entry that can't be read
// doesn't filter.
std::optional<double> mhzOf(const QLineEdit* box) {
    return ReadNumber(box->text().trimmed());
}

} // namespace

// Qt::Window keeps it a window of its own although it has a parent. The model, the proxy and the
// widgets are children of this window and are deleted with it.
ActivityWindow::ActivityWindow(Station& st, QWidget* parent)
    : QWidget(parent, Qt::Window), st_(st), model_(new ActivityTableModel(kRecentRecords, this)),
      filter_(new ActivityFilter(this)), table_(new QTableView(this)), sourceBox_(new QComboBox(this)),
      fromBox_(new QLineEdit(this)), toBox_(new QLineEdit(this)), lockoutList_(new QListWidget(this)),
      status_(new QLabel(this)) {
    setObjectName(QStringLiteral("frmActivity"));
    setWindowTitle(QStringLiteral("журнал активности"));
    filter_->setSourceModel(model_);
    filter_->setSortRole(ActivityTableModel::kSortRole);
    // Appended records are sorted and filtered into place without a new call to sort.
    filter_->setDynamicSortFilter(true);
    buildLayout();
    model_->setRecords(st.activity.recent);
    showLockouts();
    resize(760, 520);
}

void ActivityWindow::buildLayout() {
    auto* top = new QHBoxLayout;
    sourceBox_->setObjectName(QStringLiteral("cmbActivitySource"));
    sourceBox_->addItem(QStringLiteral("все"));
    // Entry 0 is "все", so each source stands one place further than in kSources.
    for (ActivitySource s : kSources)
        sourceBox_->addItem(SourceName(s));
    fromBox_->setObjectName(QStringLiteral("txtActivityFrom"));
    toBox_->setObjectName(QStringLiteral("txtActivityTo"));
    fromBox_->setPlaceholderText(QStringLiteral("МГц"));
    toBox_->setPlaceholderText(QStringLiteral("МГц"));
    top->addWidget(new QLabel(QStringLiteral("источник"), this));
    top->addWidget(sourceBox_);
    top->addWidget(new QLabel(QStringLiteral("от"), this));
    top->addWidget(fromBox_);
    top->addWidget(new QLabel(QStringLiteral("до"), this));
    top->addWidget(toBox_);
    QPushButton* folder = button("cmdActivityFolder", "открыть папку", this);
    top->addWidget(folder);
    top->addStretch();

    table_->setObjectName(QStringLiteral("tblActivity"));
    table_->setModel(filter_);
    table_->setSortingEnabled(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // Newest first. The proxy must already be the table's model here, as the view passes the
    // sorting on to it.
    table_->sortByColumn(ActivityTableModel::Time, Qt::DescendingOrder);
    // Five widths for six columns: the last, File, takes the remaining space.
    const int widths[] = {130, 80, 70, 50, 70};
    for (int c = 0; c < 5; ++c)
        table_->setColumnWidth(c, widths[c]);

    auto* actions = new QHBoxLayout;
    QPushButton* add = button("cmdActivityAddChannels", "добавить в каналы", this);
    QPushButton* lock = button("cmdActivityLockout", "исключить частоту", this);
    actions->addWidget(add);
    actions->addWidget(lock);
    actions->addStretch();

    auto* lockouts = new QHBoxLayout;
    lockoutList_->setObjectName(QStringLiteral("lstLockouts"));
    lockoutList_->setMaximumHeight(110);
    auto* lockButtons = new QVBoxLayout;
    QPushButton* remove = button("cmdLockoutRemove", "удалить", this);
    QPushButton* clear = button("cmdLockoutClear", "очистить", this);
    lockButtons->addWidget(new QLabel(QStringLiteral("исключённые частоты"), this));
    lockButtons->addWidget(remove);
    lockButtons->addWidget(clear);
    lockButtons->addStretch();
    lockouts->addWidget(lockoutList_);
    lockouts->addLayout(lockButtons);

    status_->setObjectName(QStringLiteral("lblActivityStatus"));
    // Created with the window as parent, it becomes the window's layout; the rows built above are
    // handed over to it.
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(table_, 1);
    all->addLayout(actions);
    all->addLayout(lockouts);
    all->addWidget(status_);

    // Connected after the box is filled, since adding the first item changes the current index and
    // would already run the filter.
    connect(sourceBox_, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    connect(fromBox_, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connect(toBox_, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connect(folder, &QPushButton::clicked, this, [this] {
        if (!st_.services.dialogs->openFolder(ActivityFolder(st_)))
            status_->setText(QStringLiteral("Папку не открыть: ") + ActivityFolder(st_));
    });
    connect(add, &QPushButton::clicked, this, [this] { addSelectedToChannels(); });
    connect(lock, &QPushButton::clicked, this, [this] { lockOutSelected(); });
    // The list row serves as the index in the station's lockouts, which holds because showLockouts
    // adds them in the same order. With no current row this is -1, which RemoveLockout ignores.
    // The list itself is refreshed through the lockoutsChanged callback, so only the status is
    // left to show.
    connect(remove, &QPushButton::clicked, this, [this] {
        RemoveLockout(st_, lockoutList_->currentRow());
        showStatus();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        ClearLockouts(st_);
        showStatus();
    });
}

void ActivityWindow::applyFilter() {
    const int i = sourceBox_->currentIndex();
    // Both 0 ("все") and -1 (no entry) mean no source filter; index 2 picks kSources[1], Hold.
    filter_->setSource(i >= 1 ? std::optional<ActivitySource>(kSources[i - 1]) : std::nullopt);
    filter_->setRange(mhzOf(fromBox_), mhzOf(toBox_));
}

void ActivityWindow::recordAdded(const ActivityRecord& r) {
    model_->append(r);
}

void ActivityWindow::showLockouts() {
    // Clearing the list loses the current row, so it is noted first. After removing the last of
    // three rows, keep is 2 and the count is 2, so row 1 becomes current and repeated removal
    // works. With nothing current before, or an empty list, the result is -1.
    const int keep = lockoutList_->currentRow();
    lockoutList_->clear();
    for (const Lockout& l : st_.activity.lockouts)
        lockoutList_->addItem(QString::number(l.frequencyMHz, 'f', 3) +
                              (l.comment.isEmpty() ? QString() : QStringLiteral("  ") + l.comment));
    lockoutList_->setCurrentRow(std::min(keep, lockoutList_->count() - 1));
}

void ActivityWindow::showStatus() {
    status_->setText(st_.activity.statusText);
}

std::vector<ActivityRecord> ActivityWindow::selectedRecords() const {
    // The selection holds an index for each cell, six to a full row; the set leaves each record
    // once. Indexes belong to the proxy and must be mapped before they fit the model. The result
    // follows the model's order, oldest arrival first, whatever the table is sorted by.
    std::set<int> rows;
    for (const QModelIndex& i : table_->selectionModel()->selectedIndexes())
        rows.insert(filter_->mapToSource(i).row());
    // Copies, so the caller's work doesn't depend on rows that a new record may push out.
    std::vector<ActivityRecord> out;
    for (int r : rows)
        out.push_back(model_->record(r));
    return out;
}

void ActivityWindow::addSelectedToChannels() {
    std::vector<FoundFrequency> found;
    for (const ActivityRecord& r : selectedRecords())
        found.push_back(FoundFromRecord(r));
    // Called for an empty selection too, which then gives the "Нечего добавить" status.
    AddFoundToChannels(st_, found);
    showStatus();
}

void ActivityWindow::lockOutSelected() {
    // Several records of one frequency make one lockout, as AddLockout turns away a frequency
    // already listed. The comment is the source's name, then the start such as "05.03.24 14:20".
    for (const ActivityRecord& r : selectedRecords())
        AddLockout(st_, r.frequencyMHz,
                   SourceName(r.source) + r.start.toString(QStringLiteral(" dd.MM.yy HH:mm")));
    showStatus();
}

ActivityWindow* ShowActivityWindow(Station& st) {
    // A window made earlier is reused, with its filter and sorting as they were left.
    auto* w = static_cast<ActivityWindow*>(st.activity.window);
    if (!w) {
        w = new ActivityWindow(st, st.window);
        st.activity.window = w;
        // The callbacks live in the station and can outlast the window. QPointer turns null when
        // the window is destroyed, and the calls then do nothing.
        QPointer<ActivityWindow> alive(w);
        st.activity.recordAdded = [alive](const ActivityRecord& r) {
            if (alive) alive->recordAdded(r);
        };
        st.activity.lockoutsChanged = [alive] {
            if (alive) alive->showLockouts();
        };
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace zorvan
