// SPDX-License-Identifier: MIT
#include "report/FolderStamp.h"

#include "report/PathText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Turns a FolderStamp into one line of JSON and back. stampText() and parseStamp() share the key
// names, and nameValue() and nameOf() undo each other, so the bytes of a file name survive the
// round trip. What is read is taken as a whole or not at all: one unfit part or name gives no
// stamp.
const QString kBytes = QStringLiteral("bytes");

QJsonValue nameValue(const QByteArray& name)
{
    // A JSON string holds Unicode text, so bytes that are not UTF-8 would come back changed. They
    // go as base64 instead: the single byte 0xFF becomes {"bytes":"/w=="}.
    if (isValidUtf8(name))
        return QString::fromUtf8(name);
    return QJsonObject{{kBytes, QString::fromLatin1(name.toBase64())}};
}

std::optional<QByteArray> nameOf(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().toUtf8();
    const QJsonValue bytes = value.toObject().value(kBytes);
    if (!bytes.isString())
        return std::nullopt;
    // Strict decoding: a stray character fails it instead of being skipped, which would give
    // another name.
    const auto decoded = QByteArray::fromBase64Encoding(bytes.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace

bool isNameBelowFolder(const QByteArray& name)
{
    // A zero byte would end the name early in a system call.
    if (name.isEmpty() || name.startsWith('/') || name.contains('\0'))
        return false;
    // Only whole parts count: "a..b" passes, "a/../b" does not, and "a//b" or "a/" fail through
    // their empty part.
    for (const QByteArray& part : name.split('/'))
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    return true;
}

QByteArray stampText(const FolderStamp& stamp)
{
    QJsonArray names;
    for (const QByteArray& name : stamp.names)
        names.append(nameValue(name));
    const QJsonObject object{
        {QStringLiteral("holds"), QString::fromUtf8(stamp.holds)},
        {QStringLiteral("settings"), QJsonDocument::fromJson(stamp.settings).object()},
        {QStringLiteral("shard"), QString::fromUtf8(stamp.shard)},
        {QStringLiteral("written"), names},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<FolderStamp> parseStamp(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue holds = object.value(QStringLiteral("holds"));
    const QJsonValue settings = object.value(QStringLiteral("settings"));
    const QJsonValue shard = object.value(QStringLiteral("shard"));
    const QJsonValue written = object.value(QStringLiteral("written"));
    if (!holds.isString() || !settings.isObject() || !shard.isString() || !written.isArray())
        return std::nullopt;
    FolderStamp stamp;
    stamp.holds = holds.toString().toUtf8();
    // Written out again in compact form, so spacing in the file read makes no difference.
    stamp.settings = QJsonDocument(settings.toObject()).toJson(QJsonDocument::Compact);
    stamp.shard = shard.toString().toUtf8();
    for (const QJsonValue& value : written.toArray()) {
        const std::optional<QByteArray> name = nameOf(value);
        if (!name || !isNameBelowFolder(*name))
            return std::nullopt;
        stamp.names << *name;
    }
    return stamp;
}
