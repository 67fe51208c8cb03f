#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace zorvan {

enum class MessageIcon { None, Information, Warning, Error };

// A file filter of the old form "Description|*.a;*.b|Other|*.c" as Qt reads
// it: "Description (*.a *.b);;Other (*.c)". A description that already ends
// with its patterns in brackets keeps them once. A filter without "|" is
// taken to be in Qt's form already.
QString QtFileFilter(const QString& filter);

// A file picked in a dialog with a type list, and the entry of the list left
// chosen ("CHIRP CSV (*.csv)"); both empty when cancelled.
struct FileChoice {
    QString path;
    QString type;
};

// Message boxes and the common pickers. The logic never opens a dialog itself.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message box with an OK button.
    virtual void message(const QString& text, MessageIcon icon, const QString& title) = 0;
    // A folder path, or the empty text when cancelled.
    virtual QString pickFolder(const QString& title) = 0;
    // A file path, or the empty text when cancelled. `filter` may be in either
    // form that QtFileFilter takes.
    virtual QString chooseFile(const QString& title, const QString& folder, const QString& filter) = 0;
    // Shows a folder in the desktop's file manager; false when none could.
    virtual bool openFolder(const QString& path) = 0;
    // A file to read (or, with `forWriting`, to write) from a type list
    // "Description (*.ext);;…", with the type the operator left chosen.
    virtual FileChoice chooseTypedFile(const QString& title, const QString& folder, const QString& types,
                                       bool forWriting) = 0;
};

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    void message(const QString& text, MessageIcon icon, const QString& title) override;
    QString pickFolder(const QString& title) override;
    QString chooseFile(const QString& title, const QString& folder, const QString& filter) override;
    bool openFolder(const QString& path) override;
    FileChoice chooseTypedFile(const QString& title, const QString& folder, const QString& types,
                               bool forWriting) override;

private:
    QWidget* owner_;
};

// For the station run from the command line without its window: messages go
// to standard error, pickers answer as cancelled.
class ConsoleDialogs : public Dialogs {
public:
    void message(const QString& text, MessageIcon icon, const QString& title) override;
    QString pickFolder(const QString&) override { return {}; }
    QString chooseFile(const QString&, const QString&, const QString&) override { return {}; }
    bool openFolder(const QString&) override { return false; }
    FileChoice chooseTypedFile(const QString&, const QString&, const QString&, bool) override { return {}; }
};

// Records what was shown and answers from queues (empty queue = cancelled).
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString text;
        MessageIcon icon;
        QString title;
    };
    void message(const QString& text, MessageIcon icon, const QString& title) override {
        shown.push_back({text, icon, title});
        if (whileShown) whileShown();
    }
    QString pickFolder(const QString& title) override { return next(folderAnswers, title); }
    QString chooseFile(const QString& title, const QString&, const QString&) override {
        return next(fileAnswers, title);
    }
    bool openFolder(const QString& path) override {
        openedFolders << path;
        return true;
    }
    // Files come from fileAnswers, the chosen types from typeAnswers (none: no type told).
    FileChoice chooseTypedFile(const QString& title, const QString&, const QString& types, bool) override {
        typeLists << types;
        const QString path = next(fileAnswers, title);
        QString type;
        if (!typeAnswers.empty()) {
            type = typeAnswers.front();
            typeAnswers.pop_front();
        }
        return {path, path.isEmpty() ? QString() : type};
    }
    QStringList messageTexts() const {
        QStringList l;
        for (const auto& s : shown) l << s.text;
        return l;
    }

    std::vector<Shown> shown;
    // Runs while a message is "open", as a modal box's own event loop would
    // let other events run.
    std::function<void()> whileShown;
    std::deque<QString> folderAnswers;
    std::deque<QString> fileAnswers;
    std::deque<QString> typeAnswers;
    QStringList pickerTitles;
    QStringList openedFolders;
    QStringList typeLists; // the type lists offered, in order

private:
    QString next(std::deque<QString>& q, const QString& title) {
        pickerTitles << title;
        if (q.empty()) return {};
        QString a = q.front();
        q.pop_front();
        return a;
    }
};

} // namespace zorvan
