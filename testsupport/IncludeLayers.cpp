// SPDX-License-Identifier: MIT
#include "testsupport/IncludeLayers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

namespace includelayers {

// Reads a layer table out of README text and holds a source tree's quoted includes against it.
// readLayoutTable() turns the table into rows or sets an error, and checkTree() reports that error
// alone instead of looking at files. Otherwise each file found is matched to a folder and layer,
// and so is each include that resolves inside the tree; the pair is then compared. The same pass
// gathers the includes between components into a graph, which is searched for cycles once all
// files have been read.
LayoutTable readLayoutTable(const QString& readme)
{
    LayoutTable table;
    const QStringList lines = readme.split(QLatin1Char('\n'));
    const auto heading = std::find(lines.begin(), lines.end(), QStringLiteral("## Layout"));
    if (heading == lines.end()) {
        table.error = QStringLiteral("no \"## Layout\" section");
        return table;
    }
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    bool inTable = false;
    for (auto line = heading + 1; line != lines.end(); ++line) {
        if (!line->startsWith(QLatin1Char('|'))) {
            // Text between the heading and the table is skipped, but after the first table line
            // any line without a leading bar ends the reading.
            if (inTable)
                break;
            continue;
        }
        inTable = true;
        const QStringList cells = line->split(QLatin1Char('|'));
        // The text before the first bar counts as a cell: "| `a/` | 1 |" splits into four, with
        // the folders in cells[1] and the layer in cells[2].
        if (cells.size() < 4)
            continue;
        bool isNumber = false;
        const int layer = cells[2].trimmed().toInt(&isNumber);
        if (!isNumber)
            continue; // the heading, the rule under it, and rows of folders without C++ code
        Row row;
        row.layer = layer;
        for (auto match = quoted.globalMatch(cells[1]); match.hasNext();)
            row.folders << match.next().captured(1);
        if (row.folders.isEmpty()) {
            table.error = QStringLiteral("a row names no folder: ") + *line;
            return table;
        }
        table.rows << row;
    }
    if (table.rows.isEmpty())
        table.error = QStringLiteral("the layout table gives no layer");
    return table;
}

namespace {

struct Unit {
    QString name; // the folder as the file matched it: "tintwise/marking/", "report/tests/"
    int layer = 0;
};

// Whether `path` lies in `folder` as a row names it, and under which concrete name.
std::optional<QString> matchFolder(const QString& path, const QString& folder)
{
    if (folder.startsWith(QLatin1String("*/"))) {
        const QString inner = folder.mid(1); // "/tests/"
        if (path.startsWith(inner.mid(1)))
            return inner.mid(1);
        const qsizetype at = path.indexOf(inner);
        if (at < 0)
            return std::nullopt;
        return path.left(at + inner.size());
    }
    // `name.*` becomes the prefix "name.", which both name.h and name.cpp start with.
    const QString prefix = folder.endsWith(QLatin1Char('*')) ? folder.chopped(1) : folder;
    if (!path.startsWith(prefix))
        return std::nullopt;
    return prefix;
}

std::optional<Unit> unitOf(const QString& path, const LayoutTable& table)
{
    std::optional<Unit> best;
    bool bestIsWildcard = false;
    for (const Row& row : table.rows)
        for (const QString& folder : row.folders) {
            const std::optional<QString> name = matchFolder(path, folder);
            if (!name)
                continue;
            const bool wildcard = folder.startsWith(QLatin1String("*/"));
            const bool better = !best || (wildcard && !bestIsWildcard)
                                || (wildcard == bestIsWildcard && name->size() > best->name.size());
            if (better) {
                best = Unit{*name, row.layer};
                bestIsWildcard = wildcard;
            }
        }
    return best;
}

QStringList cppFiles(const QString& root)
{
    QStringList files;
    const QDir base(root);
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = base.relativeFilePath(it.next());
        const QString top = path.section(QLatin1Char('/'), 0, 0);
        // Only a top-level name starting with "build" is left out; a build folder deeper in the
        // tree is still checked.
        if (top.startsWith(QLatin1String("build")) || path.startsWith(QLatin1Char('.'))
            || path.contains(QLatin1String("/.")))
            continue;
        files << path;
    }
    // Sorting keeps the order of the report independent of the order in which the file system
    // lists its entries.
    files.sort();
    return files;
}

// The tree's files that `path` includes with quotes, as paths from the root. An include that names
// no file of the tree (a generated header, a moc file) is left out.
QStringList includesOf(const QString& root, const QString& path)
{
    // Without the multiline option ^ would match only at the start of the text, and includes on
    // later lines would be missed.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QFile file(root + QLatin1Char('/') + path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    const QDir base(root);
    const QString folder = QFileInfo(path).path();
    QStringList found;
    for (auto match = include.globalMatch(text); match.hasNext();) {
        const QString name = match.next().captured(1);
        // A name is tried from the root first, then from the including file's own folder.
        // cleanPath() turns "report/tests/../x.h" into "report/x.h", so that one file has one
        // spelling in the graph and in the folder match.
        if (QFileInfo::exists(base.filePath(name)))
            found << QDir::cleanPath(name);
        else if (QFileInfo::exists(base.filePath(folder + QLatin1Char('/') + name)))
            found << QDir::cleanPath(folder + QLatin1Char('/') + name);
    }
    return found;
}

// A header and its source as one: the path without its extension.
QString componentOf(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? path : path.left(dot);
}

// The components that include each other in a cycle, each cycle as its members in order.
QList<QStringList> cyclesOf(const QHash<QString, QSet<QString>>& edges)
{
    // Tarjan's strongly connected components.
    QHash<QString, int> index;
    // The smallest index a node is known to reach among the nodes still on the stack.
    QHash<QString, int> low;
    QSet<QString> onStack;
    QStringList stack;
    QList<QStringList> cycles;
    int next = 0;
    std::function<void(const QString&)> visit = [&](const QString& node) {
        index[node] = low[node] = next++;
        stack << node;
        onStack.insert(node);
        QStringList targets(edges.value(node).begin(), edges.value(node).end());
        targets.sort();
        for (const QString& target : targets) {
            if (!index.contains(target)) {
                visit(target);
                low[node] = std::min(low[node], low[target]);
            } else if (onStack.contains(target)) {
                // A target already visited but off the stack belongs to a finished group, and
                // counting it would wrongly tie this node to that group.
                low[node] = std::min(low[node], index[target]);
            }
        }
        // Only the first visited node of a group keeps low equal to index. With a -> b -> c -> a
        // the indexes are 0, 1, 2 and every low ends at 0, so c and b return here and a takes all
        // three off the stack.
        if (low[node] != index[node])
            return;
        QStringList members;
        QString member;
        do {
            member = stack.takeLast();
            onStack.remove(member);
            members << member;
        } while (member != node);
        if (members.size() > 1) {
            // The members are listed alphabetically, which need not be the order in which they
            // include each other.
            members.sort();
            cycles << members;
        }
    };
    QStringList nodes(edges.keyBegin(), edges.keyEnd());
    nodes.sort();
    for (const QString& node : nodes)
        if (!index.contains(node))
            visit(node);
    return cycles;
}

} // namespace

QStringList checkTree(const QString& root, const LayoutTable& table)
{
    QStringList problems;
    if (!table.error.isEmpty())
        return {QStringLiteral("README.md: ") + table.error};
    QHash<QString, QSet<QString>> edges;
    for (const QString& path : cppFiles(root)) {
        const std::optional<Unit> from = unitOf(path, table);
        if (!from) {
            problems << QStringLiteral("%1: no row of the layout table holds its folder").arg(path);
            continue;
        }
        edges[componentOf(path)];
        for (const QString& target : includesOf(root, path)) {
            // A source including its own header is no edge. Edges are added before the layer test,
            // since includes that the layers allow, such as those within one folder, can still
            // form a cycle.
            if (componentOf(target) != componentOf(path))
                edges[componentOf(path)].insert(componentOf(target));
            const std::optional<Unit> to = unitOf(target, table);
            if (!to || to->name == from->name || to->layer < from->layer)
                continue;
            problems << QStringLiteral("%1 includes %2: %3 is on layer %4, %5 on layer %6")
                            .arg(path, target, from->name)
                            .arg(from->layer)
                            .arg(to->name)
                            .arg(to->layer);
        }
    }
    for (const QStringList& cycle : cyclesOf(edges))
        problems << QStringLiteral("include cycle: ") + cycle.join(QStringLiteral(" <-> "));
    return problems;
}

} // namespace includelayers
