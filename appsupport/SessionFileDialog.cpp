// SPDX-License-Identifier: MIT
#include "appsupport/SessionFileDialog.h"

#include <QCoreApplication>
#include <QSettings>
#include <QThread>

namespace {

// The folders the dialogs of this run were used in, newest last. GUI thread only.
QStringList& RunHistory()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    static QStringList history;
    return history;
}

} // namespace

appsupport::NoSettingsFile::NoSettingsFile()
{
    // Nothing can be made below /dev/null, so Qt's settings stay empty and every write fails
    // quietly; the programs use no settings of their own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

SessionFileDialog::SessionFileDialog(QWidget* parent, const QString& caption,
                                     const QString& directory)
    : QFileDialog(parent, caption, directory)
{
    setOption(QFileDialog::DontUseNativeDialog);
    if (!RunHistory().isEmpty())
        setHistory(RunHistory());
}

SessionFileDialog::~SessionFileDialog()
{
    RunHistory() = history();
}
