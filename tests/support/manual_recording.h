#pragma once

#include "support/window_rig.h"

#include <QDir>
#include <QTest>

namespace zorvan::test {

// The operator's own recording: "хранение аудио файлов" picks `folder` (made
// first), then "запись" is clicked with the mouse. False when "запись"
// stayed disabled.
inline bool recordByHand(WindowRig& rig, const QString& folder) {
    QDir().mkpath(folder);
    rig.dialogs.folderAnswers.push_back(folder);
    QTest::mouseClick(rig.get<QWidget>(QStringLiteral("Command1")), Qt::LeftButton);
    QWidget* record = rig.get<QWidget>(QStringLiteral("Command27"));
    if (!record->isEnabled()) return false;
    QTest::mouseClick(record, Qt::LeftButton);
    return true;
}

} // namespace zorvan::test
