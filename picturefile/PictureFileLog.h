// SPDX-License-Identifier: MIT
#pragma once
// The picture reader's log: the fallbacks it takes (pages faulted in by the writer alone), and
// what Qt said while a file was read, which never reaches the standard error otherwise.
// Off by default; QT_LOGGING_RULES="picturefile.info=true" shows them.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPictureFile)
