// SPDX-License-Identifier: MIT
#pragma once
// Dragging and dropping onto a window in a test, as Qt delivers a drag from another program: a
// drag-enter, a drag-move and a drop at one point, each sent through the application so that it
// reaches the widget that takes drops. And the kinds of drags both programs are tested with.
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace filedrops {

// How far a drag got: whether the window took its enter, move and drop, and the action it chose.
struct DragOutcome {
    bool entered = false;
    bool moved = false;
    bool dropped = false;
    Qt::DropAction action = Qt::IgnoreAction;

    // Taken at enter, move and drop, as a copy or a link: never as a move, after which the dragging
    // program would delete its file.
    bool taken() const
    {
        return entered && moved && dropped
               && (action == Qt::CopyAction || action == Qt::LinkAction);
    }
    // Refused at enter, and so never moved or dropped.
    bool refused() const { return !entered && !moved && !dropped; }
    QByteArray text() const
    {
        return QByteArray("entered ") + (entered ? "yes" : "no") + ", moved "
               + (moved ? "yes" : "no") + ", dropped " + (dropped ? "yes" : "no") + ", action "
               + QByteArray::number(action);
    }
};

// Drags `data` onto `window` at `at` (the window's centre when null) and drops it there. A drag the
// window refused at enter is left there, as a real one would be: no move, no drop.
inline DragOutcome dragAndDrop(QWidget& window, const QMimeData& data,
                               Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction,
                               QPoint at = QPoint())
{
    if (at.isNull())
        at = window.rect().center();
    DragOutcome outcome;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    outcome.entered = enter.isAccepted();
    if (!outcome.entered) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(&window, &leave);
        return outcome;
    }
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    outcome.moved = move.isAccepted();
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    outcome.dropped = drop.isAccepted();
    outcome.action = drop.dropAction();
    return outcome;
}

// Runs what the drop left queued for just after it (the opening of the file).
inline void afterDrop()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

inline std::unique_ptr<QMimeData> urlsOf(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

inline std::unique_ptr<QMimeData> fileOf(const QString& path)
{
    return urlsOf({QUrl::fromLocalFile(path)});
}

// A file manager's drag: a text/uri-list with one percent-encoded file:// URL and CR LF, and the
// path as plain text beside it.
inline std::unique_ptr<QMimeData> fileManagerDragOf(const QString& path)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("text/uri-list"), QUrl::fromLocalFile(path).toEncoded() + "\r\n");
    data->setText(path);
    return data;
}

// The rows of a table of drags. Columns: "data" (a function that makes the drag's data from the
// folder the test's files lie in), "offered" (the actions the source offers, a Qt::DropActions
// value as int) and "taken" (whether the window is to take it). In that folder `picture` names a
// picture the program opens, `other` a second file and `folder` a folder.
using MakeData = std::function<std::unique_ptr<QMimeData>(const QDir& dir)>;

inline void addDragRows(const QString& picture, const QString& other, const QString& folder)
{
    QTest::addColumn<MakeData>("data");
    QTest::addColumn<int>("offered");
    QTest::addColumn<bool>("taken");
    const int copyOrMove = int(Qt::CopyAction | Qt::MoveAction);
    auto file = [](const QString& name) {
        return MakeData([name](const QDir& dir) { return fileOf(dir.filePath(name)); });
    };
    QTest::newRow("one file") << file(picture) << copyOrMove << true;
    QTest::newRow("file manager's uri-list")
        << MakeData([picture](const QDir& dir) { return fileManagerDragOf(dir.filePath(picture)); })
        << copyOrMove << true;
    QTest::newRow("file://localhost/") << MakeData([picture](const QDir& dir) {
        QUrl url = QUrl::fromLocalFile(dir.filePath(picture));
        url.setHost(QStringLiteral("localhost"));
        return urlsOf({url});
    }) << copyOrMove << true;
    QTest::newRow("link offered only") << file(picture) << int(Qt::LinkAction) << true;
    QTest::newRow("move offered only") << file(picture) << int(Qt::MoveAction) << false;
    QTest::newRow("two files") << MakeData([picture, other](const QDir& dir) {
        return urlsOf(
            {QUrl::fromLocalFile(dir.filePath(picture)), QUrl::fromLocalFile(dir.filePath(other))});
    }) << copyOrMove << false;
    QTest::newRow("the same file twice") << MakeData([picture](const QDir& dir) {
        const QUrl url = QUrl::fromLocalFile(dir.filePath(picture));
        return urlsOf({url, url});
    }) << copyOrMove << false;
    QTest::newRow("folder") << file(folder) << copyOrMove << false;
    QTest::newRow("remote URL") << MakeData([picture](const QDir&) {
        return urlsOf({QUrl(QStringLiteral("https://pictures.example.org/") + picture)});
    }) << copyOrMove << false;
    QTest::newRow("file on another host") << MakeData([picture](const QDir& dir) {
        QUrl url = QUrl::fromLocalFile(dir.filePath(picture));
        url.setHost(QStringLiteral("fileserver.example.org"));
        return urlsOf({url});
    }) << copyOrMove << false;
    QTest::newRow("text naming the file") << MakeData([picture](const QDir& dir) {
        auto data = std::make_unique<QMimeData>();
        data->setText(dir.filePath(picture));
        return data;
    }) << copyOrMove << false;
    QTest::newRow("empty list") << MakeData([](const QDir&) { return urlsOf({}); }) << copyOrMove
                                << false;
    QTest::newRow("no data") << MakeData([](const QDir&) { return std::make_unique<QMimeData>(); })
                             << copyOrMove << false;
}

} // namespace filedrops

Q_DECLARE_METATYPE(filedrops::MakeData)
