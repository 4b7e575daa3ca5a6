// SPDX-License-Identifier: MIT
#pragma once
// A scroll bar that shows when it has the keyboard focus: the style's focus frame drawn over it
// while focused, and exactly the plain scroll bar otherwise.
#include <QScrollBar>

class FocusFramedScrollBar : public QScrollBar {
    Q_OBJECT
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* event) override;
};
