// SPDX-License-Identifier: MIT
#include "tintwise/platform/Form.h"

#include "appsupport/DevicePixels.h"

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
