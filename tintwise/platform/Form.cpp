// SPDX-License-Identifier: MIT
#include "tintwise/platform/Form.h"

#include "appsupport/DevicePixels.h"
#include "appsupport/FileDropTarget.h"
#include "tintwise/platform/CommonDialog.h"

#include <QAbstractButton>
#include <QPointer>

namespace {

QSize clientPixels(const QWidget& form)
{
    return DevicePixels::fromLogical(form.rect(), form.devicePixelRatioF()).size();
}

} // namespace

float Form::ScaleWidth() const
{
    return float(clientPixels(*this).width());
}
float Form::ScaleHeight() const
{
    return float(clientPixels(*this).height());
}

void Form::OpenDroppedFileWith(QAbstractButton* openButton)
{
    // The pointer turns null when the button is destroyed, so the check below then refuses the
    // drop.
    const QPointer<QAbstractButton> button(openButton);
    auto clickable = [this, button] {
        return button && button->isEnabled() && button->isVisibleTo(this) && isVisible()
               && appsupport::NotBlockedByModal(*this);
    };
    auto open = [button](const QString& path) {
        // The answer must outlive the click: click() runs directly connected slots before it
        // returns, so their GetOpenFileNameA call finds the path. If none takes it, leaving this
        // scope discards it.
        const OpenFileNameAnswer answer(path);
        button->click();
    };
    new appsupport::FileDropTarget(*this, clickable, open);
}
