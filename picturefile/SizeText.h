// SPDX-License-Identifier: MIT
#pragma once
// Picture and data sizes as both programs word them in their messages.
#include <QString>

namespace picturefile {

// The bytes a picture of width x height takes at 4 bytes a pixel; saturates instead of
// overflowing (sides may be anything a header declares).
qint64 PixelBytes(qint64 width, qint64 height);

// A number of bytes in binary units with one decimal, the same in every locale: "7.9 MiB",
// "16.0 GiB"; below 1 KiB, "512 bytes".
QString DataSizeText(qint64 bytes);

} // namespace picturefile
