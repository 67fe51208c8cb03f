#include "platform/picture_box.h"

#include "platform/twips.h"

#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace zorvan {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the background of such a widget, so paintEvent has to cover every pixel it
    // is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setBackColor(QColor c) {
    back_ = c;
    clear();
}

double PictureBox::scaleWidth() const { return scaleWidth_ > 0 ? scaleWidth_ : widthTwips_; }

void PictureBox::setWidthTwips(int twips) { setGeometryTwips(leftTwips_, topTwips_, twips, heightTwips_); }

void PictureBox::setGeometryTwips(int left, int top, int width, int height) {
    leftTwips_ = left;
    topTwips_ = top;
    widthTwips_ = std::max(0, width);
    heightTwips_ = std::max(0, height);
    setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(widthTwips_), twipsToPixels(heightTwips_));
}

namespace {
// Coordinates far outside any box (or NaN) are pinned well outside it, so the
// conversion to int never overflows and such drawings simply miss the image.
constexpr double kFarPixels = 1 << 24;

// Floor, not a cast, so a value just left of the origin lands on pixel -1 and misses the image
// instead of being pulled onto column 0.
int floorPixel(double twips) {
    const double p = std::floor(twips / kTwipsPerPixel);
    // Has to precede the clamp: NaN fails both of its comparisons and would reach the int
    // conversion, which is undefined for it.
    if (std::isnan(p)) return -static_cast<int>(kFarPixels);
    return static_cast<int>(std::clamp(p, -kFarPixels, kFarPixels));
}
} // namespace

// Stretches the user scale over the box's real width: in a box 3000 twips wide with a scale of
// 1000, x = 500 becomes 1500 twips before the division into pixels. Without a usable width, x is
// taken as twips.
int PictureBox::toPixelX(double x) const {
    const double scale = scaleWidth();
    return floorPixel((scale > 0 && widthTwips_ > 0) ? x * widthTwips_ / scale : x);
}

int PictureBox::toPixelY(double y) const { return floorPixel(y); }

// Qt holds back resize events of a hidden widget, so drawing cannot rely on resizeEvent having
// run. Old content stays at the top left, new room gets the background colour, and what a smaller
// size cuts off is gone from the image although its texts stay listed.
void PictureBox::ensureImage() {
    // At least 1 x 1, because a QPainter cannot draw on an empty image.
    const QSize want(std::max(1, width()), std::max(1, height()));
    if (image_.size() == want) return;
    QImage next(want, QImage::Format_RGB32);
    next.fill(back_);
    if (!image_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(next);
    ++generation_;
}

void PictureBox::clear() {
    ensureImage();
    ++generation_;
    image_.fill(back_);
    texts_.clear();
    update();
}

void PictureBox::point(double x, double y, QColor c) {
    ensureImage();
    ++generation_;
    const int px = toPixelX(x), py = toPixelY(y);
    if (image_.rect().contains(px, py)) image_.setPixel(px, py, c.rgb());
    update();
}

void PictureBox::line(double x1, double y1, double x2, double y2, QColor c) {
    ensureImage();
    ++generation_;
    QPainter p(&image_);
    p.setPen(QPen(c, 0));
    p.drawLine(QPoint(toPixelX(x1), toPixelY(y1)), QPoint(toPixelX(x2), toPixelY(y2)));
    update();
}

void PictureBox::filledBox(double x1, double y1, double x2, double y2, QColor c) {
    ensureImage();
    ++generation_;
    const int l = std::min(toPixelX(x1), toPixelX(x2)), r = std::max(toPixelX(x1), toPixelX(x2));
    const int t = std::min(toPixelY(y1), toPixelY(y2)), b = std::max(toPixelY(y1), toPixelY(y2));
    QPainter p(&image_);
    // A QRect made from two corner points includes both, so equal corners still fill one pixel.
    p.fillRect(QRect(QPoint(l, t), QPoint(r, b)), c);
    update();
}

QFont PictureBox::fontOf(double size, bool bold) const {
    QFont f = font();
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

QRect PictureBox::drawText(QPainter& p, double x, double y, const QString& text, QColor c, double size, bool bold) {
    const QFont f = fontOf(size, bold);
    const QFontMetrics fm(f);
    const QPoint at(toPixelX(x), toPixelY(y));
    p.setFont(f);
    p.setPen(c);
    // Qt places text by its baseline; adding the ascent makes y the top of the line.
    p.drawText(QPoint(at.x(), at.y() + fm.ascent()), text);
    return QRect(at, QSize(fm.horizontalAdvance(text), fm.height()));
}

void PictureBox::printText(double x, double y, const QString& text, QColor c) {
    ensureImage();
    ++generation_;
    QPainter p(&image_);
    const QRect pixels = drawText(p, x, y, text, c, fontSize_, bold_);
    texts_.push_back(DrawnText{x, y, text, c, fontSize_, bold_, pixels});
    update();
}

namespace {

// Where a text may have put ink: its advance box and a margin for glyphs that
// reach past it (bearings, antialiasing).
QRect inkOf(const QRect& pixels) {
    const int m = pixels.height() / 4 + 2;
    return pixels.adjusted(-m, -2, m, 2);
}

bool sameText(const DrawnText& a, const DrawnText& b) {
    return a.x == b.x && a.y == b.y && a.text == b.text && a.color == b.color && a.size == b.size &&
           a.bold == b.bold;
}

} // namespace

// Works in three steps: collect the old and new places of changed texts, widen that area until no
// untouched text reaches into it, then clear and redraw. With nothing changed it returns before
// the repaint.
bool PictureBox::replaceTexts(std::vector<DrawnText> next) {
    if (next.size() != texts_.size()) return false;
    ensureImage();
    const std::size_t n = next.size();
    std::vector<bool> redraw(n, false);
    QRegion area;
    for (std::size_t i = 0; i < n; ++i) {
        if (sameText(texts_[i], next[i])) continue;
        redraw[i] = true;
        area += inkOf(texts_[i].pixels);
        // Where the new text goes, measured as printText measures it.
        const QFontMetrics fm(fontOf(next[i].size, next[i].bold));
        area += inkOf(QRect(QPoint(toPixelX(next[i].x), toPixelY(next[i].y)),
                            QSize(fm.horizontalAdvance(next[i].text), fm.height())));
    }
    if (area.isEmpty()) return true;
    // A text that reaches into the cleared area is drawn again whole, which
    // may widen the area in turn.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < n; ++i) {
            // Each round that goes on marks at least one more text, so the loop ends.
            if (redraw[i] || !area.intersects(inkOf(texts_[i].pixels))) continue;
            redraw[i] = true;
            area += inkOf(texts_[i].pixels);
            grew = true;
        }
    }
    ++generation_;
    QPainter p(&image_);
    // Filled rectangle by rectangle: the bounding box could also cover unmarked texts, which would
    // be wiped and not redrawn.
    for (const QRect& r : area) p.fillRect(r, back_);
    // Kept in list order, so overlapping texts stack as they would when printed one after another.
    for (std::size_t i = 0; i < n; ++i) {
        DrawnText& t = next[i];
        t.pixels = redraw[i] ? drawText(p, t.x, t.y, t.text, t.color, t.size, t.bold) : texts_[i].pixels;
    }
    texts_ = std::move(next);
    update(area.boundingRect());
    return true;
}

double PictureBox::textWidth(const QString& text) const {
    constexpr std::size_t kKept = 8;
    const QFont f = textFont();
    double pixels = -1;
    for (const MeasuredWidth& m : measured_)
        if (m.text == text && m.font == f) pixels = m.pixels;
    if (pixels < 0) {
        pixels = QFontMetricsF(f).horizontalAdvance(text);
        if (measured_.size() < kKept)
            measured_.push_back({f, text, pixels});
        else
            measured_[nextMeasured_++ % kKept] = {f, text, pixels};
    }
    const double scale = scaleWidth();
    // Back from pixels to the box's scale, as toPixelX maps the other way.
    return (scale > 0 && widthTwips_ > 0) ? pixels * kTwipsPerPixel * scale / widthTwips_ : pixels * kTwipsPerPixel;
}

void PictureBox::fastVerticalLine(int xPixel, int y1Pixel, int y2Pixel, QRgb rgb, bool repaint) {
    ensureImage();
    ++generation_;
    if (xPixel < 0 || xPixel >= image_.width()) return;
    int top = std::max(0, std::min(y1Pixel, y2Pixel));
    int bottom = std::min(image_.height() - 1, std::max(y1Pixel, y2Pixel));
    if (top > bottom) return;
    // Row length in pixels, four bytes each, taken from the image's real line length.
    const qsizetype stride = image_.bytesPerLine() / 4;
    auto* bits = reinterpret_cast<QRgb*>(image_.bits());
    for (int y = top; y <= bottom; ++y) bits[y * stride + xPixel] = rgb;
    if (repaint) update();
}

QString PictureBox::allText() const {
    QStringList parts;
    for (const auto& t : texts_) parts << t.text;
    return parts.join('\n');
}

QRgb PictureBox::pixelAtTwips(double x, double y) const {
    const int px = toPixelX(x), py = toPixelY(y);
    if (!image_.rect().contains(px, py)) return 0;
    return image_.pixel(px, py) & 0xFFFFFF;
}

void PictureBox::paintEvent(QPaintEvent* e) {
    ensureImage();
    QPainter p(this);
    p.drawImage(e->rect(), image_, e->rect());
}

void PictureBox::resizeEvent(QResizeEvent*) { ensureImage(); }

} // namespace zorvan
