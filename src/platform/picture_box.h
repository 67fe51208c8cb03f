#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

namespace zorvan {

// A text drawn into a picture box since its last clear; kept so tests and the
// window can read what a display shows.
struct DrawnText {
    double x = 0; // top-left corner of the text, in the box's scale (twips down)
    double y = 0;
    QString text;
    QColor color;
    double size = 0; // points
    bool bold = false;
    QRect pixels;    // where it went in the image: from its left edge, its advance wide, one line high
};

// A drawing surface in twips (origin top-left, y down) over a raster backing
// image that survives covering and uncovering. Colours are RGB.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setBackColor(QColor c);
    QColor backColor() const { return back_; }
    void setForeColor(QColor c) { fore_ = c; }
    QColor foreColor() const { return fore_; }

    // Font state used by printText, as the drawing primitives set it.
    void setFontSize(double points) { fontSize_ = points; }
    double fontSize() const { return fontSize_; }
    void setFontBold(bool bold) { bold_ = bold; }
    bool fontBold() const { return bold_; }

    // Width of the user scale in twips (0 = the box's own width in twips).
    void setScaleWidth(double twips) { scaleWidth_ = twips; }
    double scaleWidth() const;

    // Width and height of the box in twips, kept exactly (the widget's pixel
    // geometry follows them, rounded); resizing keeps the drawn content.
    int widthTwips() const { return widthTwips_; }
    int heightTwips() const { return heightTwips_; }
    void setWidthTwips(int twips);
    void setGeometryTwips(int left, int top, int width, int height);

    void clear();
    void point(double x, double y, QColor c);
    void line(double x1, double y1, double x2, double y2, QColor c);
    void filledBox(double x1, double y1, double x2, double y2, QColor c);
    void printText(double x, double y, const QString& text, QColor c);
    // Shows `next` in place of the texts drawn since the last clear, for a box
    // that holds nothing but those texts: what clear() and printText() of each
    // would draw, pixel for pixel, but only the area around the texts that
    // changed is drawn again (a display whose one number changes redraws that
    // number). The `pixels` of `next` are filled in here. False, with nothing
    // drawn, when the texts are not as many as before.
    bool replaceTexts(std::vector<DrawnText> next);
    // Width of a text in twips at the current font state.
    double textWidth(const QString& text) const;

    // Writes a vertical run of pixels straight into the image: the bulk path
    // for displays that draw thousands of lines per tick. With `repaint`
    // false the caller asks for one repaint (update()) after the whole batch.
    void fastVerticalLine(int xPixel, int y1Pixel, int y2Pixel, QRgb rgb, bool repaint = true);

    // Changes with every drawing on the box (and when its image is remade), so
    // a routine that runs on every tick can tell whether what it drew last is
    // still what the box shows.
    quint64 generation() const { return generation_; }

    const std::vector<DrawnText>& texts() const { return texts_; }
    // All texts since the last clear, in drawing order, joined by newlines.
    QString allText() const;
    const QImage& image() const { return image_; }
    QRgb pixelAtTwips(double x, double y) const;

    // Pixel coordinate of a twips coordinate in this box's scale.
    int toPixelX(double x) const;
    int toPixelY(double y) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    // Widths measured lately (a display measures the same few texts on every
    // tick; a font's metrics are dear to make).
    struct MeasuredWidth {
        QFont font;
        QString text;
        double pixels = 0;
    };
    mutable std::vector<MeasuredWidth> measured_;
    mutable std::size_t nextMeasured_ = 0;
    void ensureImage();
    QFont textFont() const { return fontOf(fontSize_, bold_); }
    QFont fontOf(double size, bool bold) const;
    // Draws a text into the image (no repaint asked); where it went.
    QRect drawText(QPainter& painter, double x, double y, const QString& text, QColor c, double size, bool bold);

    QImage image_;
    QColor back_{Qt::white};
    QColor fore_{Qt::black};
    double fontSize_ = 8.25;
    bool bold_ = false;
    double scaleWidth_ = 0;
    int leftTwips_ = 0;
    int topTwips_ = 0;
    int widthTwips_ = 0;
    int heightTwips_ = 0;
    std::vector<DrawnText> texts_;
    quint64 generation_ = 0;
};

// What a routine last drew on a picture box, described by a key of its own:
// the routine draws again only when the key differs or someone else has drawn
// on the box since. Saves the repaint of an unchanged picture on every tick.
template <class Key> class DrawnContent {
public:
    bool shows(const PictureBox* box, const Key& key) const { return current(box) && key_ == key; }
    // Nobody has drawn on the box since the routine did.
    bool current(const PictureBox* box) const { return drawn_ && box->generation() == generation_; }
    void drew(const PictureBox* box, Key key) {
        drawn_ = true;
        generation_ = box->generation();
        key_ = std::move(key);
    }

private:
    bool drawn_ = false;
    quint64 generation_ = 0;
    Key key_{};
};

} // namespace zorvan
