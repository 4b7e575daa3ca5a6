// SPDX-License-Identifier: MIT
#pragma once
// The canvas control: paints the engine's shown copy of its pixels and reports pointer moves.
#include <QWidget>

#include <functional>

namespace rt {
struct CanvasState;
}

class CanvasControl : public QWidget {
    Q_OBJECT
public:
    explicit CanvasControl(QWidget* parent = nullptr);

    // Binds the widget to its pixels and to the handler of pointer moves (x, y in canvas pixels).
    void attach(rt::CanvasState* state, std::function<void(int x, int y)> onPointerMove);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    rt::CanvasState* state_ = nullptr;
    std::function<void(int, int)> onPointerMove_;
};
