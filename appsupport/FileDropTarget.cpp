// SPDX-License-Identifier: MIT
#include "appsupport/FileDropTarget.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>
#include <QWidget>

namespace appsupport {

namespace {

bool namesThisMachine(const QString& host)
{
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
           || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// Dropping copies, never moves: a source asked to move would delete the file once we took it.
// A source that offers neither copy nor link is refused.
bool chooseCopy(QDropEvent& event)
{
    if (event.possibleActions() & Qt::CopyAction)
        event.setDropAction(Qt::CopyAction);
    else if (event.possibleActions() & Qt::LinkAction)
        event.setDropAction(Qt::LinkAction);
    else
        return false;
    return true;
}

} // namespace

std::optional<QString> DroppedLocalFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1)
        return std::nullopt;
    QUrl url = urls.front();
    if (!url.isLocalFile() || !namesThisMachine(url.host()))
        return std::nullopt;
    url.setHost(QString());
    const QString path = url.toLocalFile();
    if (path.isEmpty() || path.endsWith(u'/') || QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

bool NotBlockedByModal(const QWidget& window)
{
    const QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal == window.window();
}

FileDropTarget::FileDropTarget(QWidget& window, std::function<bool()> ready,
                               std::function<void(const QString& path)> open)
    : QObject(&window), m_window(&window), m_ready(std::move(ready)), m_open(std::move(open))
{
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
        m_dragged = DroppedLocalFile(static_cast<QDropEvent*>(event)->mimeData());
        take(*static_cast<QDropEvent*>(event));
        return true;
    case QEvent::DragMove:
        take(*static_cast<QDropEvent*>(event));
        return true;
    case QEvent::DragLeave:
        m_dragged.reset();
        return true;
    case QEvent::Drop: {
        auto& drop = *static_cast<QDropEvent*>(event);
        // Read afresh: the drop is what counts, whatever the drag carried when it came in.
        m_dragged = DroppedLocalFile(drop.mimeData());
        if (take(drop))
            openLater(*m_dragged);
        m_dragged.reset();
        return true;
    }
    default:
        return false;
    }
}

// Accepts the event (as a copy) when it carries one local file and a file could be opened now;
// otherwise refuses it.
bool FileDropTarget::take(QDropEvent& event)
{
    if (m_dragged && !m_openPending && m_ready() && chooseCopy(event)) {
        event.accept();
        return true;
    }
    event.setDropAction(Qt::IgnoreAction);
    event.ignore();
    return false;
}

void FileDropTarget::openLater(const QString& path)
{
    m_openPending = true;
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            m_openPending = false;
            // Whatever came up since the drop (a search, a message) keeps the file out, as it
            // would keep a click on Open out.
            if (m_ready())
                m_open(path);
        },
        Qt::QueuedConnection);
}

} // namespace appsupport
