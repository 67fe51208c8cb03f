#pragma once

#include <array>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QScrollBar;
class QWidget;

namespace zorvan {

class Controls;
class PictureBox;

// The channel panel's controls, looked up once by name when the panel is wired.
struct ChannelControls {
    PictureBox* list;       // Picture7
    QScrollBar* listBar;    // VScroll4
    QScrollBar* squelchBar; // VScroll5
    QLineEdit* frequency;   // Text5
    QLineEdit* modeName;    // Text21
    QLineEdit* filterName;  // Text22
    QLineEdit* squelchPercent; // Text24
    QLineEdit* maxTime;     // Text25
    QLineEdit* comment;     // Text36
    QLineEdit* channelNumber; // Text37
    QLineEdit* basePath;    // Text27
    QLineEdit* scanFolder;  // Text4
    QLineEdit* tunedText;   // Text9 (top bar)
    QCheckBox* recordFlag;  // Check1
    std::array<QAbstractButton*, 6> modeButtons;   // Command69..Command74
    std::array<QAbstractButton*, 5> filterButtons; // Command75..Command79
    QAbstractButton* add;      // Command80
    QAbstractButton* remove;   // Command81
    QAbstractButton* clear;    // Command82
    QAbstractButton* clearAll; // Command68
    QAbstractButton* edit;     // Command92
    QAbstractButton* save;     // Command93
    QAbstractButton* sort;     // Command94
    QAbstractButton* saveBase; // Command91
    QAbstractButton* loadBase; // Command85
    QAbstractButton* scanStart;    // Command86
    QAbstractButton* extendedStart; // Command39
    QAbstractButton* scanStop;     // Command87
    QAbstractButton* scanFolderButton; // Command97
    PictureBox* scanDisplay; // Picture2
    QWidget* tabStrip;       // TabStrip1

    // Throws when a name is missing or of another kind.
    static ChannelControls resolve(const Controls& controls);
};

} // namespace zorvan
