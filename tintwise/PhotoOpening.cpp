// SPDX-License-Identifier: MIT
#include "tintwise/PhotoOpening.h"

#include "tintwise/cCd.h"
#include "tintwise/platform/CommonDialog.h"
#include "tintwise/platform/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(PhotoOpening)
};

// A message of several paragraphs, as message boxes break them.
QString paragraphs(const QStringList& texts)
{
    return texts.join(QStringLiteral("\r\n\r\n"));
}

} // namespace

bool askForPhoto(QString& path, QWidget* owner)
{
    // One dialog component per Open, released when it returns.
    cCd dialog;
    QString Filename;
    //: The Open dialog's file type; it must hold neither "|" nor ":".
    const QString filter = Text::tr("Jpg File (*.jpg)") + QStringLiteral("|*.jpg");
    if (!dialog.VBGetOpenMultFile(Filename, {.Filter = filter,
                                             .FilterIndex = 1,
                                             .Owner = owner ? qintptr(owner->winId()) : -1,
                                             .flags = 0})) {
        // A cancelled dialog says nothing; a path that did not fit the dialog's buffer would
        // otherwise look like a cancel too.
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
            MsgBox(describePathTooLong(), owner);
        return false;
    }
    path = Filename;
    return true;
}

QString describeOpenFailure(const QString& path, const LoadedPicture& loaded)
{
    return paragraphs({Text::tr("Cannot open \u201c%1\u201d.").arg(QDir::toNativeSeparators(path)),
                       loaded.error});
}

QString describeOpenWarning(const QString& path, const LoadedPicture& loaded)
{
    return paragraphs({Text::tr("\u201c%1\u201d was opened, but it is damaged.")
                           .arg(QDir::toNativeSeparators(path)),
                       loaded.warning});
}

QString describePathTooLong()
{
    return paragraphs({Text::tr("The path of the chosen file is too long to open: Tintwise takes "
                                "paths of up to %1 bytes.")
                           .arg(cCd::kMaxFile - 1),
                       Text::tr("Move the picture to a shorter path and open it again.")});
}
