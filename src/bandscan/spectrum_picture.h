#pragma once

#include <QImage>
#include <QString>

namespace zorvan {

struct Station;

// Height of the caption line under the picture, in on-screen pixels.
inline constexpr int kPictureCaptionPixels = 20;

// The spectrum as drawn now (with its position strip), the plan list under
// it and a caption line, at `scale` times the on-screen size.
QImage SpectrumPicture(Station& station, const QString& caption, int scale);
// The caption: date, time and the visible range ("14-12-24 15-30-05   100 … 200 МГц").
QString SpectrumCaption(Station& station);

// "сохранить изображение…" of the spectrum's menu: a PNG at the on-screen size
// or at 2×, as the type chosen in the dialog says.
void SaveSpectrumPicture(Station& station);

} // namespace zorvan
