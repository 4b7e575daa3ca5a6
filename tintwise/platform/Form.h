// SPDX-License-Identifier: MIT
#pragma once
// A form: the program's top-level window. Its controls are laid out in logical units and grow with
// the screen's scale factor; at run time its client area is measured in pixels of the screen, as
// the picture boxes inside it are.
#include <QWidget>

class QAbstractButton;

class Form : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The client area's width and height in device pixels.
    float ScaleWidth() const;
    float ScaleHeight() const;

    // From now on one picture file dropped on the form is opened by pressing `openButton`, whose
    // command's file dialog then answers with the dropped file without showing itself. The drop is
    // taken only while a click on the button would be (enabled, shown, no modal window up).
    void OpenDroppedFileWith(QAbstractButton* openButton);
};
