// SPDX-License-Identifier: MIT
#pragma once
// The canvas control: paints the engine's shown copy of its pixels and reports pointer moves.
//
// A canvas pixel is a device pixel of the screen: the control is laid out in logical units like the
// rest of the panel and grows with the screen's scale factor, and it holds as many pixels as the
// device pixels that its place in the panel file covers, drawn one to one from its top-left device
// pixel. Pointer positions are reported in canvas pixels. Once attached, the widget takes the
// logical rectangle that receives the pointer over every one of its pixels, which at a scale factor
// such as 2 reaches a unit past them; it leaves what lies there to the panel.
#include <QWidget>

#include <functional>

namespace rt {
struct CanvasState;
}

class CanvasControl : public QWidget {
    Q_OBJECT
public:
    explicit CanvasControl(QWidget* parent = nullptr);

    // How many canvas pixels the control holds where it lies now in its panel.
    QSize pixelSize() const;
    // Binds the widget to its pixels (pixelSize() of them) and to the handler of pointer moves (x, y
    // in canvas pixels).
    void attach(rt::CanvasState* state, std::function<void(int x, int y)> onPointerMove);
    // Repaints the given canvas pixels.
    void repaintPixels(const QRect& pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QRect m_pixels; // the canvas pixels, in device pixels of the window
    rt::CanvasState* m_state = nullptr;
    std::function<void(int, int)> m_onPointerMove;
};
