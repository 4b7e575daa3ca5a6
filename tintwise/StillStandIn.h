// SPDX-License-Identifier: MIT
#pragma once
// A still of a widget, shown over it while what it shows is away: it looks the same, and no
// pointer event gets through it to the widget or to what the widget holds.
#include <QLabel>

#include <memory>

std::unique_ptr<QLabel> showStillOver(QWidget& widget);
