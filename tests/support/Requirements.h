// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' own statement of what the program must show, from
// requirements.json beside this file: texts, places, sizes, colours and
// timings as a person reads them off the requirements. Never taken from the
// program's constants.
#pragma once

#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>

#include <stdexcept>
#include <string>
#include <vector>

namespace Req {

inline const QJsonObject &Table()
{
    static const QJsonObject table = [] {
        QFile file(QStringLiteral(ORVENNA_REQUIREMENTS));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " ORVENNA_REQUIREMENTS);
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (document.isNull())
            throw std::runtime_error("requirements.json: " + error.errorString().toStdString());
        return document.object();
    }();
    return table;
}

inline QJsonValue At(const QString &path)
{
    QJsonValue value = Table();
    for (const QString &key : path.split(u'.'))
        value = value.toObject().value(key);
    if (value.isUndefined())
        throw std::runtime_error("requirements.json has no " + path.toStdString());
    return value;
}

// The field key of an entry of the table (a line, a screen); null where the
// table says none. A field the table lacks stops the test with a word why.
inline QJsonValue Field(const QJsonObject &entry, const char *key)
{
    const QJsonValue value = entry.value(QLatin1String(key));
    if (value.isUndefined())
        throw std::runtime_error(std::string("requirements.json has an entry without ") + key);
    return value;
}

inline QPoint Point(const QJsonValue &v)
{
    return {v.toArray().at(0).toInt(), v.toArray().at(1).toInt()};
}

inline QSize Size(const QJsonValue &v)
{
    return {v.toArray().at(0).toInt(), v.toArray().at(1).toInt()};
}

inline QColor Colour(const QString &name)
{
    const QJsonArray rgb = At(QStringLiteral("colours.") + name).toArray();
    return QColor(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt());
}

inline std::vector<int> Ints(const QString &path)
{
    std::vector<int> out;
    for (const QJsonValue &v : At(path).toArray())
        out.push_back(v.toInt());
    return out;
}

inline QStringList Strings(const QString &path)
{
    QStringList out;
    for (const QJsonValue &v : At(path).toArray())
        out << v.toString();
    return out;
}

struct TLine
{
    QString Name;
    QString Text;
    QPoint At;
    int Points;
    int Pixels;
    QColor Colour;
};

inline TLine Line(const QString &name)
{
    for (const QJsonValue &v : At(QStringLiteral("lines")).toArray()) {
        const QJsonObject o = v.toObject();
        if (Field(o, "name").toString() == name)
            return {name,
                    Field(o, "text").toString(),
                    Point(Field(o, "at")),
                    Field(o, "points").toInt(),
                    Field(o, "pixels").toInt(),
                    Colour(Field(o, "colour").toString())};
    }
    throw std::runtime_error("requirements.json has no line " + name.toStdString());
}

inline std::vector<TLine> Lines()
{
    std::vector<TLine> out;
    for (const QJsonValue &v : At(QStringLiteral("lines")).toArray())
        out.push_back(Line(Field(v.toObject(), "name").toString()));
    return out;
}

// A Qt Test row per line, named after it, with the line's name in column "name".
inline void AddLineRows()
{
    QTest::addColumn<QString>("name");
    for (const TLine &line : Lines())
        QTest::addRow("%s", qPrintable(line.Name)) << line.Name;
}

inline QSize ClientSize() { return Size(At(QStringLiteral("window.client"))); }
inline QSize CardSize() { return Size(At(QStringLiteral("cards.size"))); }
inline QPoint Slot(int slot) { return Point(At(QStringLiteral("cards.slots")).toArray().at(slot)); }
inline QPoint FigurePlace() { return Point(At(QStringLiteral("figure.at"))); }
inline QSize FigureSize() { return Size(At(QStringLiteral("figure.size"))); }
inline std::vector<int> Zooms() { return Ints(QStringLiteral("window.zooms")); }
inline int Timing(const char *name) { return At(QStringLiteral("timing.") + QLatin1String(name)).toInt(); }

} // namespace Req
