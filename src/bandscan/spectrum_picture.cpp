/*
 * Composes the spectrum, the position strip, the plan list and a caption into one image and saves
 * it as PNG. SaveSpectrumPicture asks for the path and size, lets SpectrumCaption and
 * SpectrumPicture build the image from the pictures the controls already hold, then writes it
 * through QSaveFile. Nothing is redrawn from the results, so a replay that is still running is
 * saved as far as it has come.
 */
#include "bandscan/spectrum_picture.h"

#include "bandscan/bandscan_controls.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "platform/picture_box.h"
#include "station/station.h"
#include "station/view_state.h"

#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>

namespace zorvan {

namespace {

const char* const kPlainType = "PNG (*.png)";
// Also compared with the type the dialog returns, so filter and comparison have to share this
// text.
const char* const kDoubleType = "PNG 2× (*.png)";

} // namespace

QString SpectrumCaption(Station& st) {
    const QDateTime t = st.services.clock->now();
    return t.date().toString(QStringLiteral("dd-MM-yy")) + QLatin1Char(' ') +
           t.time().toString(QStringLiteral("HH-mm-ss")) + QStringLiteral("   ") +
           generalSingle(st.view.viewLeftMHz) + QStringLiteral(" … ") +
           // The right edge is the single left edge plus the span: its double
           // carries the left's rounding ("3299.00999999978"), so it is shown
           // with the left's seven digits.
           generalSingle(float(st.view.viewRightMHz)) + QStringLiteral(" МГц");
}

QImage SpectrumPicture(Station& st, const QString& caption, int scale) {
    const BandScanControls& ui = st.bandscanControls;
    const QImage& spectrum = ui.spectrum->image();
    const QImage& plan = ui.planList->image();
    // The wider of the two pictures sets the width; the white fill shows beside the narrower one.
    const int width = std::max(spectrum.width(), plan.width());
    const int height = spectrum.height() + plan.height() + kPictureCaptionPixels;
    QImage picture(width * scale, height * scale, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    // Whole pixels grow into squares: the waterfall keeps its exact colours.
    p.scale(scale, scale);
    p.drawImage(0, 0, spectrum);
    // Drawn after the spectrum so that the strip lies on top of it.
    p.drawImage(ui.positionStrip->geometry().topLeft(), ui.positionStrip->image());
    p.drawImage(0, spectrum.height(), plan);
    QFont font = ui.spectrum->font();
    // This is 13 pixels; a pixel size grows with the painter's scale, to 26 at twice the size.
    font.setPixelSize(kPictureCaptionPixels * 2 / 3);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(4, spectrum.height() + plan.height(), width - 8, kPictureCaptionPixels),
               Qt::AlignLeft | Qt::AlignVCenter, caption);
    p.end();
    return picture;
}

void SaveSpectrumPicture(Station& st) {
    const FileChoice chosen = st.services.dialogs->chooseTypedFile(
        QStringLiteral("сохранить изображение"), mapFolder(controlText(st.bandscanControls.resultFolderBox)),
        QString::fromUtf8(kPlainType) + QStringLiteral(";;") + QString::fromUtf8(kDoubleType), true);
    if (chosen.path.isEmpty()) return;
    QString path = chosen.path;
    // A name typed with .PNG is kept, one without the ending gets it.
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) path += QStringLiteral(".png");
    const int scale = chosen.type == QString::fromUtf8(kDoubleType) ? 2 : 1;
    const QImage picture = SpectrumPicture(st, SpectrumCaption(st), scale);
    // QSaveFile replaces the target only in commit, so a failed write leaves an existing file as
    // it was.
    QSaveFile f(path);
    QString reason;
    if (!f.open(QIODevice::WriteOnly)) {
        reason = f.errorString();
    } else {
        QImageWriter writer(&f, "png");
        if (!writer.write(picture))
            reason = writer.errorString();
        else if (!f.commit())
            reason = f.errorString();
    }
    if (!reason.isEmpty())
        st.services.dialogs->message(QStringLiteral("Не удалось сохранить изображение\n") + path +
                                         QLatin1Char('\n') + reason,
                                     MessageIcon::Error, st.caption);
}

} // namespace zorvan
