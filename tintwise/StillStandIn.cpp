// SPDX-License-Identifier: MIT
#include "tintwise/StillStandIn.h"

std::unique_ptr<QLabel> showStillOver(QWidget& widget)
{
    auto still = std::make_unique<QLabel>(&widget);
    // A label ignores the pointer, and an ignored event goes on to the widget beneath, which would
    // hand it to the picture boxes it holds: the still keeps every pointer event to itself.
    still->setAttribute(Qt::WA_NoMousePropagation);
    still->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    still->setPixmap(widget.grab());
    still->setGeometry(widget.rect());
    still->show();
    still->raise();
    return still;
}
