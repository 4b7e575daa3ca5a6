// SPDX-License-Identifier: MIT
#include "tintwise/platform/FocusFramedScrollBar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

void FocusFramedScrollBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    if (!hasFocus())
        return;
    // Styles draw no focus of their own on a scroll bar. Their focus frame is asked for as after a
    // Tab: the bar is reached only from the keyboard, and the frame must show however the focus
    // came back to it (a window activated again, a dialog closed).
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
    option.backgroundColor = palette().color(backgroundRole());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}
