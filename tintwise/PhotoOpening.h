// SPDX-License-Identifier: MIT
#pragma once
// The steps of opening a photo that sit around the window: asking for the file, loading it without
// freezing the window, and the texts that tell the user what went wrong.
#include "tintwise/marking/PictureLoading.h"

#include <QString>

#include <functional>

class QWidget;
namespace handoff {
class GuiInbox;
}

// Shows the open dialog for JPG pictures; false when the user cancels or the dialog fails. A chosen
// path too long for the dialog's buffer is reported to the user.
bool askForPhoto(QString& path, QWidget* owner);

// Loads a picture on a worker thread and keeps handling the window's events until it is done;
// `inbox` is the window thread's, which the loading may hand calls to meanwhile.
LoadedPicture loadPhotoWhileResponsive(handoff::GuiInbox& inbox,
                                       const std::function<LoadedPicture()>& load);

QString describeOpenFailure(const QString& path, const LoadedPicture& loaded);
QString describeOpenWarning(const QString& path, const LoadedPicture& loaded);
QString describePathTooLong();
