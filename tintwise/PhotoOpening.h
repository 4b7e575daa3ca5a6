// SPDX-License-Identifier: MIT
#pragma once
// The steps of opening a photo that sit around the window: asking for the file, and the texts that
// tell the user what went wrong.
#include "tintwise/marking/PictureLoading.h"

#include <QString>

class QWidget;

// Shows the open dialog for JPG pictures; false when the user cancels or the dialog fails. A chosen
// path too long for the dialog's buffer is reported to the user.
bool askForPhoto(QString& path, QWidget* owner);

QString describeOpenFailure(const QString& path, const LoadedPicture& loaded);
QString describeOpenWarning(const QString& path, const LoadedPicture& loaded);
QString describePathTooLong();
