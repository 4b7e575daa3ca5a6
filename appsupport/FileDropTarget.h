// SPDX-License-Identifier: MIT
#pragma once
// A window that opens one file dropped on it, as both programs' Open button would.
//
// A drag is taken only when it carries exactly one local file that is not a folder (a file
// manager's text/uri-list with one file:// URL) and only while the window could open it now;
// anything else (several files, a folder, a remote URL, plain text, an empty list) is refused at
// drag-enter and drag-move, so the pointer shows that nothing can be dropped. The drop itself is
// answered at once and the file is opened from a queued call just after it, so the dragging
// program is never kept waiting while Open shows its dialogs and messages.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QDropEvent;
class QMimeData;
class QWidget;

namespace appsupport {

// The path of the one local file the data names; nullopt for no URL, several, a remote one or a
// folder. A file:// URL naming this machine ("localhost" or its host name) is local.
std::optional<QString> DroppedLocalFile(const QMimeData* data);

// Whether no modal window (a message box, a file dialog) keeps input away from `window`.
bool NotBlockedByModal(const QWidget& window);

class FileDropTarget : public QObject {
public:
    // `ready` tells whether a file could be opened now (asked at every drag-enter, drag-move and
    // drop, and again just before `open`); `open` opens the file. Both run on the GUI thread.
    // The target takes drops from now on; it lives as long as `window`.
    FileDropTarget(QWidget& window, std::function<bool()> ready,
                   std::function<void(const QString& path)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool take(QDropEvent& event);
    void openLater(const QString& path);

    QPointer<QWidget> m_window;
    std::function<bool()> m_ready;
    std::function<void(const QString&)> m_open;
    std::optional<QString> m_dragged; // the file of the drag over the window, read at drag-enter
    bool m_openPending = false;       // a dropped file waits for its queued Open
};

} // namespace appsupport
