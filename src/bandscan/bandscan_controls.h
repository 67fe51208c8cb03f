#pragma once

#include <vector>

class QAbstractButton;
class QComboBox;
class QScrollBar;
class QWidget;

namespace zorvan {

class Controls;
class PictureBox;

// The controls the band scan draws into and reads, looked up once at wiring so
// a misspelt name fails at start-up and the timer ticks do no lookups.
struct BandScanControls {
    // Plan editor
    QWidget* startBox = nullptr;     // Text1
    QWidget* endBox = nullptr;       // Text2
    QWidget* stepBox = nullptr;      // Text3
    QComboBox* modeFilter = nullptr; // Combo1
    QComboBox* holdChoice = nullptr; // Combo3
    QScrollBar* squelchBar = nullptr;   // VScroll3
    QScrollBar* thresholdBar = nullptr; // VScroll7
    QWidget* percentBox = nullptr;   // Text15
    PictureBox* planList = nullptr;  // Picture5

    // Sweep read-outs
    PictureBox* frequencyDisplay = nullptr; // Picture8
    PictureBox* signalLogList = nullptr;    // Picture9
    PictureBox* lamp = nullptr;             // Picture10
    QWidget* sweepFrequencyBox = nullptr;   // Text9

    // Spectrum
    PictureBox* spectrum = nullptr;  // Picture1
    PictureBox* positionStrip = nullptr; // Picture6
    PictureBox* legend = nullptr;    // Picture11
    QScrollBar* gainBar = nullptr;   // VScroll6
    QScrollBar* zoomBar = nullptr;   // HScroll1
    QScrollBar* panBar = nullptr;    // HScroll2

    // Sweep control and files
    QAbstractButton* startButton = nullptr; // Command47 "пуск"
    QAbstractButton* stopButton = nullptr;  // Command48 "стоп"
    QWidget* resultFolderBox = nullptr;     // Text20
    QWidget* baseBox = nullptr;             // Text11
    QWidget* closePort = nullptr;           // BTNCloseCom
    QWidget* tabStrip = nullptr;            // TabStrip1
    std::vector<QWidget*> sweepLocked;      // in the order of SweepLockedControls()

    // Recorder settings a hold recording reads
    QWidget* recordFileBox = nullptr;  // txtFile
    QWidget* bitsBox = nullptr;        // cmbBits
    QWidget* rateBox = nullptr;        // cmbFrequency
    QComboBox* outModeBox = nullptr;   // cmbOutMode

    void resolve(const Controls& controls);
};

} // namespace zorvan
