#include "PhotoOpening.h"

#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

bool askForPhoto(QString& path, QWidget* owner)
{
    path = QFileDialog::getOpenFileName(owner, QString(), QString(),
                                        QStringLiteral("Jpg File (*.jpg)"));
    return !path.isEmpty();
}

LoadedPicture loadPhotoWhileResponsive(const QString& path)
{
    QFutureWatcher<LoadedPicture> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<LoadedPicture>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(LoadPicture, path));
    if (!watcher.isFinished())
        loop.exec();
    return watcher.result();
}

QString describeOpenFailure(const QString& path, const LoadedPicture& loaded)
{
    return QStringLiteral("Cannot open \"%1\".\r\n\r\n%2")
        .arg(QDir::toNativeSeparators(path), loaded.error);
}

QString describeOpenWarning(const QString& path, const LoadedPicture& loaded)
{
    return QStringLiteral("\"%1\" was opened, but it is damaged.\r\n\r\n%2")
        .arg(QDir::toNativeSeparators(path), loaded.warning);
}
