// SPDX-License-Identifier: MIT
// Panels: loading them from panel files, showing and discarding them. Panel files are Qt Designer
// .ui XML read by QUiLoader. Only the widget classes listed below may appear; callback names bind
// through the program's registered table and nothing else, so a panel file can never reach code the
// program did not list.
#include "appsupport/FileDropTarget.h"
#include "cindral/engine/CallbackDispatch.h"
#include "cindral/engine/CanvasControl.h"
#include "cindral/engine/EngineFiles.h"
#include "cindral/engine/GuiHandOver.h"
#include "cindral/engine/PanelFileLocation.h"
#include "cindral/engine/PanelTable.h"
#include "cindral/engine/Popups.h"
#include "cindral/engine/RunTimeTesting.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QEvent>
#include <QFileInfo>
#include <QSpinBox>
#include <QUiLoader>

#include <climits>
#include <mutex>
#include <set>
#include <string>

namespace rt {
namespace {

constexpr qint64 kMaxPanelFileBytes = qint64(4) << 20;

struct Registry {
    std::mutex mutex;
    std::vector<std::pair<std::string, CallbackEntry>> entries; // names owned here
};

Registry& Callbacks()
{
    static Registry* registry = new Registry;
    return *registry;
}

bool Lookup(const QString& name, CallbackEntry& out)
{
    const std::string key = name.toStdString();
    Registry& r = Callbacks();
    std::lock_guard lock(r.mutex);
    for (const auto& [n, entry] : r.entries) {
        if (n == key) {
            out = entry;
            return true;
        }
    }
    return false;
}

class Loader : public QUiLoader {
public:
    QStringList refused;

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        QWidget* w = nullptr;
        if (className == QLatin1String("CanvasControl"))
            w = new CanvasControl(parent);
        else if (allowed().contains(className))
            return QUiLoader::createWidget(className, parent, name);
        else
            refused << className;
        if (w)
            w->setObjectName(name);
        return w;
    }

private:
    static const QStringList& allowed()
    {
        static const QStringList classes = {"QWidget", "QFrame",      "QGroupBox", "QLabel",
                                            "Line",    "QPushButton", "QSpinBox"};
        return classes;
    }
};

// The close box sends the close event to the panel callback and leaves the panel open.
class CloseFilter : public QObject {
public:
    CloseFilter(PanelRecord* panel, QObject* parent) : QObject(parent), m_panel(panel) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close || watched != parent())
            return false;
        event->ignore();
        DispatchPanelEvent(*m_panel, kEventClose, 0, 0);
        return true;
    }

private:
    PanelRecord* m_panel;
};

// One local file dropped on the panel presses the button, whose callback's FileSelectPopup then
// answers with that file without showing a dialog. The drop is taken only while a click on the
// button would reach its callback: the button enabled and shown, no modal window up, and the
// engine dispatching (no quit pending, no wait for a pool function). The commit travels as a
// click's does.
void OpenDroppedFileWith(QWidget& top, PanelRecord& panel, ControlRecord& control)
{
    auto clickable = [&top, &panel, &control] {
        const auto* button = qobject_cast<QAbstractButton*>(control.widget.data());
        return button && button->isEnabled() && button->isVisibleTo(&top) && top.isVisible()
               && appsupport::NotBlockedByModal(top) && CanDispatch(panel, control);
    };
    auto open = [&control](const QString& path) {
        const FileSelectAnswer answer(path);
        if (auto* button = qobject_cast<QAbstractButton*>(control.widget.data()))
            button->click();
    };
    new appsupport::FileDropTarget(top, clickable, open);
}

bool IntProperty(const QObject* o, const char* name, int& value)
{
    const QVariant v = o->property(name);
    if (!v.isValid())
        return false;
    bool ok = false;
    value = v.toInt(&ok);
    return ok;
}

int32_t LoadBytes(QByteArray bytes, int32_t resourceId)
{
    if (bytes.size() > kMaxPanelFileBytes)
        return kRtErrBadPanelFile;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Loader loader;
    loader.clearPluginPaths();
    std::unique_ptr<QWidget> top(loader.load(&buffer, nullptr));
    if (!top || !loader.refused.isEmpty())
        return kRtErrBadPanelFile;
    int panelId = 0;
    if (!IntProperty(top.get(), "panelId", panelId))
        return kRtErrBadPanelFile;
    if (panelId != resourceId)
        return kRtErrResourceNotFound;

    auto record = std::make_unique<PanelRecord>();
    PanelRecord* panel = record.get();
    if (const QVariant cb = top->property("callback"); cb.isValid() && !cb.toString().isEmpty()) {
        CallbackEntry entry{};
        if (!Lookup(cb.toString(), entry) || !entry.panel)
            return kRtErrUnknownCallback;
        panel->callback = entry.panel;
    }

    std::set<int> ids;
    ControlRecord* dropButton = nullptr; // the button a dropped file presses, if any
    for (QWidget* w : top->findChildren<QWidget*>()) {
        int id = 0;
        if (!w->property("ctrlId").isValid())
            continue;
        if (!IntProperty(w, "ctrlId", id) || id < 1 || id > kMaxControlId || !ids.insert(id).second)
            return kRtErrBadPanelFile;
        auto control = std::make_unique<ControlRecord>();
        control->id = id;
        control->widget = w;
        if (const QVariant cb = w->property("callback"); cb.isValid() && !cb.toString().isEmpty()) {
            CallbackEntry entry{};
            if (!Lookup(cb.toString(), entry) || !entry.control)
                return kRtErrUnknownCallback;
            control->callback = entry.control;
        }
        ControlRecord* c = control.get();
        if (auto* canvas = qobject_cast<CanvasControl*>(w)) {
            if (canvas->size().isEmpty())
                return kRtErrBadPanelFile;
            // One canvas pixel per device pixel of the place the panel file gives the canvas. A
            // canvas holds no more than the largest bitmap the engine loads: a damaged file must
            // not make it allocate gigabytes.
            const QSize size = canvas->pixelSize();
            if (qint64(size.width()) * size.height() * 4 > kMaxPixelBytes)
                return kRtErrBadPanelFile;
            c->kind = ControlKind::Canvas;
            c->canvas = std::make_unique<CanvasState>();
            QImage pixels(size, QImage::Format_RGB32);
            if (pixels.isNull())
                return kRtErrOutOfMemory;
            pixels.fill(kCanvasBackground);
            c->canvas->shown = pixels.copy();
            c->canvas->setPixels(c->canvas->lock(), std::move(pixels));
            canvas->attach(c->canvas.get(), [panel, c](int x, int y) {
                DispatchControlEvent(*panel, *c, kEventPointerMove, y, x);
            });
        } else if (auto* box = qobject_cast<QSpinBox*>(w)) {
            c->kind = ControlKind::Numeric;
            const int shown = box->value();
            box->setRange(INT_MIN, INT_MAX);
            box->setValue(shown);
            box->setReadOnly(true);
            box->setButtonSymbols(QAbstractSpinBox::NoButtons);
            box->setFocusPolicy(Qt::NoFocus);
            c->value.store(shown);
            c->shownValue = shown;
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            c->kind = ControlKind::Button;
            QObject::connect(button, &QAbstractButton::clicked, button,
                             [panel, c] { DispatchControlEvent(*panel, *c, kEventCommit, 0, 0); });
            if (w->property("fileDrop").toBool()) {
                if (dropButton)
                    return kRtErrBadPanelFile; // one button at most opens dropped files
                dropButton = c;
            }
        } else {
            return kRtErrBadPanelFile; // an ID on something that is not a control
        }
        panel->controls.push_back(std::move(control));
    }
    panel->byId.assign(ids.empty() ? 1 : size_t(*ids.rbegin()) + 1, nullptr);
    for (auto& c : panel->controls)
        panel->byId[size_t(c->id)] = c.get();

    top->installEventFilter(new CloseFilter(panel, top.get()));
    if (dropButton)
        OpenDroppedFileWith(*top, *panel, *dropButton);
    panel->widget = top.get();
    const int32_t handle = PublishPanel(std::move(record));
    if (handle < 0)
        return handle;
    top.release(); // owned by the panel record from here on
    return handle;
}

int32_t Load(int32_t parentPanel, const char* fileName, int32_t resourceId)
{
    if (parentPanel != 0 || !fileName || !*fileName)
        return kRtErrBadArgument;
    const QString path = PanelFilePath(QString::fromUtf8(fileName));
    QByteArray bytes;
    QString error; // not shown: the program learns only the status
    if (const int32_t status = ReadEngineFile(path, kMaxPanelFileBytes, bytes, error); status != 0)
        return status == kRtErrTooLarge ? kRtErrBadPanelFile : status;
    return LoadBytes(std::move(bytes), resourceId);
}

} // namespace
} // namespace rt

using namespace rt;

int32_t RegisterCallbacks(const CallbackEntry* entries, size_t count)
{
    if (count > 0 && !entries)
        return kRtErrBadArgument;
    std::vector<std::pair<std::string, CallbackEntry>> table;
    for (size_t i = 0; i < count; ++i) {
        const CallbackEntry& e = entries[i];
        if (!e.name || !*e.name || !e.control == !e.panel)
            return kRtErrBadArgument;
        for (const auto& [n, _] : table)
            if (n == e.name)
                return kRtErrBadArgument;
        table.emplace_back(e.name, e);
    }
    for (auto& [n, e] : table)
        e.name = n.c_str(); // the copy may outlive the caller's strings
    Registry& r = Callbacks();
    std::lock_guard lock(r.mutex);
    r.entries = std::move(table);
    return 0;
}

int32_t LoadPanel(int32_t parentPanel, const char* fileName, int32_t resourceId)
{
    if (!GuiThreadBound())
        return kRtErrNotInitialised;
    int32_t result = kRtErrNotInitialised;
    RunOnGui([&] { result = Load(parentPanel, fileName, resourceId); });
    return result;
}

int32_t LoadPanelFromBytes(const QByteArray& bytes, int32_t resourceId)
{
    if (!GuiThreadBound())
        return kRtErrNotInitialised;
    int32_t result = kRtErrNotInitialised;
    RunOnGui([&] { result = LoadBytes(bytes, resourceId); });
    return result;
}

int32_t DisplayPanel(int32_t panel)
{
    if (!GuiThreadBound())
        return kRtErrNotInitialised;
    if (!FindPanel(panel))
        return kRtErrBadPanel;
    auto show = [panel] {
        PanelRecord* p = FindPanel(panel);
        if (p && p->widget) {
            p->widget->show();
        }
    };
    DoOnGui(show);
    return 0;
}

int32_t DiscardPanel(int32_t panel)
{
    if (!GuiThreadBound())
        return kRtErrNotInitialised;
    PanelRecord* p = FindPanel(panel);
    if (!p || !p->alive.exchange(false))
        return kRtErrBadPanel;
    DoOnGui([p] { DiscardPanelWidgets(*p, InsideCallback()); });
    return 0;
}
