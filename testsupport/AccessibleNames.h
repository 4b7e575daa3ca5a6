// SPDX-License-Identifier: MIT
#pragma once
// What a screen reader is told about a window: the accessible name of a widget, and every object
// of the window's accessible tree that has none, as Qt's accessibility bridge would hand them on.
#include <QAccessible>
#include <QStringList>
#include <QWidget>

namespace accessible_names {

inline QString nameOf(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The objects under `face` (not itself) that have no name, each by its class and object name.
inline void collectNameless(QAccessibleInterface* face, QStringList& nameless)
{
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        if (!child)
            continue;
        if (child->text(QAccessible::Name).isEmpty()) {
            const QObject* object = child->object();
            nameless << (object ? QString::fromLatin1(object->metaObject()->className())
                                      + QLatin1Char(' ') + object->objectName()
                                : QStringLiteral("(no object)"));
        }
        collectNameless(child, nameless);
    }
}

inline QStringList namelessUnder(QWidget* window)
{
    QStringList nameless;
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window))
        collectNameless(face, nameless);
    else
        nameless << QStringLiteral("(the window itself)");
    return nameless;
}

} // namespace accessible_names
