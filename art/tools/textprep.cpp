// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: renders each of the program's lines from the built-in
// face, exactly as the page renders text live, and writes their ink as C++
// data for PrerenderedLines.
//
//   textprep OUT.cpp
#include "Page.h"
#include "Texts.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <iterator>

namespace {

QByteArray CxxString(const QString &text)
{
    QByteArray out = "u\"";
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += '\\';
        out += QString(c).toUtf8();
    }
    return out + '"';
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: textprep OUT.cpp\n");
        return 2;
    }

    QByteArray data = "// Written by textprep from the program's lines when it was built.\n"
                      "#include \"PrerenderedLines.h\"\n\nnamespace {\n\n";
    QByteArray table = "const PrerenderedLines::TLine PrerenderedLines::All[] = {\n";
    for (int i = 0; i < int(std::size(Texts::All)); ++i) {
        const TTextLine &line = *Texts::All[i];
        const int pixels = TPage::PixelsFromPoints(line.Points);
        const TOwnedTextInk rendered = TPage::RenderInk(line.Text, pixels);
        const TTextInk &ink = rendered.Ink;
        data += "const uchar Ink" + QByteArray::number(i) + "[] = {";
        for (size_t b = 0; b < rendered.Storage.size(); ++b)
            data += (b % 24 ? "" : "\n    ") + QByteArray::number(rendered.Storage[b]) + ',';
        data += "\n};\n\n";
        table += QStringLiteral("    {%1, %2, {QRect(%3, %4, %5, %6), %7, Ink%8}},\n")
                     .arg(QString::fromUtf8(CxxString(line.Text)))
                     .arg(pixels)
                     .arg(ink.Box.x())
                     .arg(ink.Box.y())
                     .arg(ink.Box.width())
                     .arg(ink.Box.height())
                     .arg(ink.BytesPerLine)
                     .arg(i)
                     .toUtf8();
    }
    data += "} // namespace\n\n" + table + "};\n\nconst int PrerenderedLines::Count = "
            + QByteArray::number(qsizetype(std::size(Texts::All))) + ";\n";

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) {
        std::fprintf(stderr, "textprep: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
