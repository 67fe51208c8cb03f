#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class QWidget;

namespace zorvan {

enum class MessageIcon { None, Information, Warning, Error };

// Message boxes and the common pickers. The logic never opens a dialog itself.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message box with an OK button.
    virtual void message(const QString& text, MessageIcon icon, const QString& title) = 0;
    // A folder path, or the empty text when cancelled.
    virtual QString pickFolder(const QString& title) = 0;
    // A file path, or the empty text when cancelled.
    virtual QString chooseFile(const QString& title, const QString& folder, const QString& filter) = 0;
    // Shows a folder in the desktop's file manager; false when none could.
    virtual bool openFolder(const QString& path) = 0;
};

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    void message(const QString& text, MessageIcon icon, const QString& title) override;
    QString pickFolder(const QString& title) override;
    QString chooseFile(const QString& title, const QString& folder, const QString& filter) override;
    bool openFolder(const QString& path) override;

private:
    QWidget* owner_;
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
    }
    QString pickFolder(const QString& title) override { return next(folderAnswers, title); }
    QString chooseFile(const QString& title, const QString&, const QString&) override {
        return next(fileAnswers, title);
    }
    bool openFolder(const QString& path) override {
        openedFolders << path;
        return true;
    }
    QStringList messageTexts() const {
        QStringList l;
        for (const auto& s : shown) l << s.text;
        return l;
    }

    std::vector<Shown> shown;
    std::deque<QString> folderAnswers;
    std::deque<QString> fileAnswers;
    QStringList pickerTitles;
    QStringList openedFolders;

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
