// mkpictures: renders the program's pictures from their SVG sources.
//
//   mkpictures <srcdir> <outdir>
//
// Every entry of the table below is rendered from <srcdir>/<base>.svg into
// <outdir>/<file> at the listed size. The welcome and background pictures
// are JPEG on white; the toolbar pictures are opaque 24-bit BMP. Any missing
// source, SVG warning, size mismatch or write failure ends the tool with a
// non-zero exit status, so a broken picture never slips into a build.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <QtGlobal>

#include <cmath>
#include <cstdio>

namespace {

enum class Kind { Photo, Button };

struct Picture {
    const char* base;  // source: <srcdir>/<base>.svg
    const char* file;  // output: <outdir>/<file>
    int width;
    int height;
    Kind kind;
};

// clang-format off
constexpr Picture kPictures[] = {
    {"View1",  "View1.jpg",   640,  420, Kind::Photo},   // welcome screen
    {"view3",  "view3.jpg",  1024,  768, Kind::Photo},   // main window, 1024 x 768 screen
    {"view31", "view31.jpg", 1280, 1024, Kind::Photo},   // main window, other screens
    {"a10",    "a10.bmp",      32,   32, Kind::Button},  // IOC / IOA item validity
    {"a11",    "a11.bmp",      32,   32, Kind::Button},  // test-retest
    {"a12",    "a12.bmp",      32,   32, Kind::Button},  // parallel forms
    {"a13",    "a13.bmp",      32,   32, Kind::Button},  // split-half
    {"a14",    "a14.bmp",      32,   32, Kind::Button},  // KR-21
    {"a15",    "a15.bmp",      32,   32, Kind::Button},  // E1/E2 efficiency
    {"a16",    "a16.bmp",      32,   32, Kind::Button},  // single group, pre/post
    {"a17",    "a17.bmp",      32,   32, Kind::Button},  // control and experimental group
    {"a18",    "a18.bmp",      32,   32, Kind::Button},  // item statistics, dependent
    {"a19",    "a19.bmp",      32,   32, Kind::Button},  // item statistics, independent
    {"a20",    "a20.bmp",      32,   32, Kind::Button},  // two variables, dependent
    {"a21",    "a21.bmp",      32,   32, Kind::Button},  // two variables, independent
    {"cd23",   "cd23.bmp",     32,   32, Kind::Button},  // calculator
    {"cd24",   "cd24.bmp",     32,   32, Kind::Button},  // calendar and diary
    {"cd25",   "cd25.bmp",     32,   32, Kind::Button},  // help
};
// clang-format on

int g_svgWarnings = 0;
QtMessageHandler g_previousHandler = nullptr;

// The SVG renderer reports unsupported elements and bad attributes only as
// warnings and then draws without them; count them so they fail the build.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && context.category && qstrncmp(context.category, "qt.svg", 6) == 0)
        ++g_svgWarnings;
    if (g_previousHandler) g_previousHandler(type, context, message);
}

void fail(const QString& message) { std::fprintf(stderr, "mkpictures: %s\n", qPrintable(message)); }

bool render(const Picture& picture, const QDir& srcDir, const QDir& outDir) {
    const QString source = srcDir.filePath(QString::fromLatin1(picture.base) + QLatin1String(".svg"));
    const QString target = outDir.filePath(QString::fromLatin1(picture.file));

    // A failed picture must not leave an older file behind that the build
    // would take for up to date.
    QFile::remove(target);

    if (!QFileInfo::exists(source)) {
        fail(QStringLiteral("missing source %1").arg(source));
        return false;
    }

    g_svgWarnings = 0;
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        fail(QStringLiteral("cannot read %1").arg(source));
        return false;
    }

    // The source's own drawing area must have the picture's proportions,
    // otherwise the picture would come out stretched.
    const QRectF box = renderer.viewBoxF();
    if (box.isEmpty() ||
        std::abs(box.width() * picture.height - box.height() * picture.width) > 0.01 * box.height() * picture.width) {
        fail(QStringLiteral("%1: view box %2 x %3 does not match %4 x %5")
                 .arg(source)
                 .arg(box.width())
                 .arg(box.height())
                 .arg(picture.width)
                 .arg(picture.height));
        return false;
    }

    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, picture.width, picture.height));
    }
    if (g_svgWarnings > 0) {
        fail(QStringLiteral("%1: the SVG renderer reported %2 problem(s)").arg(source).arg(g_svgWarnings));
        return false;
    }

    {
        QImageWriter writer(target);
        if (picture.kind == Kind::Photo) {
            writer.setFormat("jpg");
            writer.setQuality(90);
            writer.setOptimizedWrite(true);
        } else {
            writer.setFormat("bmp");
            image = image.convertToFormat(QImage::Format_RGB888);
        }
        if (!writer.write(image)) {
            fail(QStringLiteral("cannot write %1: %2").arg(target, writer.errorString()));
            return false;
        }
    }  // the writer closes the file here

    // Read the file back: a missing image plug-in or a short write shows here.
    const QImage check = QImageReader(target).read();
    if (check.size() != QSize(picture.width, picture.height)) {
        fail(QStringLiteral("%1 did not read back as %2 x %3").arg(target).arg(picture.width).arg(picture.height));
        QFile::remove(target);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3) {
        fail(QStringLiteral("usage: mkpictures <srcdir> <outdir>"));
        return 2;
    }
    const QDir srcDir(args.at(1));
    const QDir outDir(args.at(2));
    if (!srcDir.exists()) {
        fail(QStringLiteral("source folder %1 does not exist").arg(srcDir.path()));
        return 1;
    }
    if (!QDir().mkpath(outDir.path())) {
        fail(QStringLiteral("cannot create %1").arg(outDir.path()));
        return 1;
    }

    g_previousHandler = qInstallMessageHandler(messageHandler);

    int failures = 0;
    for (const Picture& picture : kPictures)
        if (!render(picture, srcDir, outDir)) ++failures;
    return failures == 0 ? 0 : 1;
}
