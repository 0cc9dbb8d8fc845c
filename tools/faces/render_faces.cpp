// Build step: draws the faces listed in a manifest from their SVG icons into PNG files.
//
//   render_faces MANIFEST SVGDIR OUTDIR
//
// Each manifest line reads "icon size face…" (faces: plain, hot); '#' starts a comment.

#include "ui/app/IconFace.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

using gz::ui::Face;

// Reads a manifest line by line and, for each face named on a line, renders that icon's SVG at the
// given pixel size through renderFace and saves the result as a PNG named by faceFileName in the
// output directory. Lines are handled in order, and faces within a line left to right. The first
// malformed line, unknown face or failed render or save stops the run with exit code 1, and PNGs
// already written stay in place. A wrong argument count returns 2, and full success returns 0.
int main(int argc, char** argv) {
    // The offscreen platform lets the tool run without a display; it is set only when the caller
    // has not chosen one, and it must be set before the application object is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_faces MANIFEST SVGDIR OUTDIR\n");
        return 2;
    }
    QFile manifest(QString::fromLocal8Bit(argv[1]));
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "render_faces: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir svgDir(QString::fromLocal8Bit(argv[2]));
    const QDir outDir(QString::fromLocal8Bit(argv[3]));
    QDir().mkpath(outDir.path());
    QTextStream in(&manifest);
    int lineNo = 0;
    while (!in.atEnd()) {
        ++lineNo;
        // Text from the first '#' is dropped and whitespace runs collapse to single spaces, so "
        // pin  16 hot # x" becomes "pin 16 hot" and the split yields no empty tokens.
        const QString line = in.readLine().section(u'#', 0, 0).simplified();
        if (line.isEmpty()) continue;
        const QStringList f = line.split(u' ');
        bool sizeOk = false;
        // A missing second field gives an empty string, so toInt fails and sizeOk stays false.
        const int size = f.value(1).toInt(&sizeOk);
        if (f.size() < 3 || !sizeOk || size <= 0) {
            std::fprintf(stderr, "%s:%d: expected \"icon size face...\"\n", argv[1], lineNo);
            return 1;
        }
        for (const QString& faceName : f.mid(2)) {
            if (faceName != QLatin1String("plain") && faceName != QLatin1String("hot")) {
                std::fprintf(stderr, "%s:%d: unknown face %s\n", argv[1], lineNo, qPrintable(faceName));
                return 1;
            }
            const Face face = faceName == QLatin1String("hot") ? Face::Hot : Face::Plain;
            const QString svg = svgDir.filePath(f[0] + QStringLiteral(".svg"));
            const QImage img = gz::ui::renderFace(svg, size, face);
            const QString out = outDir.filePath(gz::ui::faceFileName(f[0], size, face));
            // A null image from renderFace is reported the same way as a failed save.
            if (img.isNull() || !img.save(out, "PNG")) {
                std::fprintf(stderr, "render_faces: cannot draw %s into %s\n", qPrintable(svg),
                             qPrintable(out));
                return 1;
            }
        }
    }
    return 0;
}
