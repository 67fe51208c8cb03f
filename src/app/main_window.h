#pragma once

#include "platform/controls.h"
#include "platform/services.h"
#include "platform/timer_table.h"

#include <QWidget>
#include <memory>

namespace zorvan {

struct Station;
class BoxGate;
struct StationHub;

// frmMain: the whole station in one window, built from the control tables.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = "сканер Zorvan   v7,0";

    explicit MainWindow(Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    Station& station();
    Controls& controls() { return controls_; }
    TimerTable& timers() { return timers_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Controls controls_;
    TimerTable timers_;
    // Every box of the station goes through it (a network command opens none).
    std::unique_ptr<BoxGate> boxGate_;
    std::unique_ptr<StationHub> hub_;
    bool shutDownDone_ = false;
};

} // namespace zorvan
