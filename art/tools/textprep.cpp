// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: renders each of the program's lines from the built-in
// face at every zoom the page is drawn at, exactly as the page renders text
// live, and writes their ink as C++ data for PrerenderedLines.
//
//   textprep OUT.cpp ZOOM...
#include "Page.h"
#include "Texts.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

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
    if (argc < 3) {
        std::fprintf(stderr, "usage: textprep OUT.cpp ZOOM...\n");
        return 2;
    }

    QByteArray data = "// SPDX-License-Identifier: GPL-3.0-or-later\n"
                      "// Written by textprep (cmake --build BUILD --target lines) from the program's lines:\n"
                      "// their ink at every zoom, rendered from PT Sans.\n"
                      "#include \"PrerenderedLines.h\"\n\nnamespace {\n\n";
    QByteArray table = "const PrerenderedLines::TLine PrerenderedLines::All[] = {\n";
    int count = 0;
    for (int arg = 2; arg < argc; ++arg) {
        const int zoom = std::atoi(argv[arg]);
        for (const TTextLine *line : Texts::All) {
            const int pixels = TPage::PixelsFromPoints(line->Points) * zoom;
            const TOwnedTextInk rendered = TPage::RenderInk(line->Text, pixels);
            const TTextInk &ink = rendered.Ink;
            const QByteArray name = "Ink" + QByteArray::number(count++);
            data += "const uchar " + name + "[] = {";
            for (size_t b = 0; b < rendered.Storage.size(); ++b)
                data += (b % 24 ? "" : "\n    ") + QByteArray::number(rendered.Storage[b]) + ',';
            data += "\n};\n\n";
            table += QStringLiteral("    {%1, %2, {QRect(%3, %4, %5, %6), %7, %8}},\n")
                         .arg(QString::fromUtf8(CxxString(line->Text)))
                         .arg(pixels)
                         .arg(ink.Box.x())
                         .arg(ink.Box.y())
                         .arg(ink.Box.width())
                         .arg(ink.Box.height())
                         .arg(ink.BytesPerLine)
                         .arg(QString::fromLatin1(name))
                         .toUtf8();
        }
    }
    data += "} // namespace\n\n" + table + "};\n\nconst int PrerenderedLines::Count = " + QByteArray::number(count)
            + ";\n";

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) {
        std::fprintf(stderr, "textprep: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
