// resgen: draws every picture of the client's resource store from the art
// table and writes them out.
//
//   resgen --out DIR [--qrc FILE]   the pictures as DIR/<id>.gif, and a Qt
//                                   resource file that embeds them as
//                                   :/gif/<id>.gif
//   resgen --sheet FILE.png         one contact sheet of all pictures
//   resgen --list                   the art table as tab-separated text
#include "art_table.h"
#include "gif_writer.h"
#include "paint_util.h"
#include "painters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QTextStream>
#include <cstdio>
#include <stdexcept>
#include <string>

using namespace resgen;

namespace {

// Soft edges of GIF pictures blend towards the table's felt green.
const QColor kMatte(34, 92, 64);

// Checks the painted frames against the table row, then turns them into the bytes of one store
// entry. A wrong size or frame count throws, naming the picture's id. GIF goes through EncodeGif
// with the felt matte. Raw is the bare pixels of the first frame. PNG is saved as it is. Any other
// format, which is JPEG, is first flattened over the matte.
QByteArray Encode(const Art& art, const std::vector<Frame>& frames)
{
    // Every frame is checked, not only the first, so an animation with one odd-sized frame is
    // caught here rather than in the client.
    for (const Frame& f : frames)
        if (f.image.width() != art.w || f.image.height() != art.h)
            throw std::runtime_error("picture " + std::to_string(art.id) + " has the wrong size");
    // The count must match exactly: a row saying 1 frame whose painter returns 4 is an error, not
    // a silent truncation.
    if (static_cast<int>(frames.size()) != art.frames)
        throw std::runtime_error("picture " + std::to_string(art.id) + " has the wrong number of frames");
    if (art.format == Format::Gif)
        return EncodeGif(frames, kMatte);
    // Raw keeps only the first frame; its bytes carry no header, so the reader of the store must
    // know w and h from the table.
    if (art.format == Format::Raw) {
        // Converting fixes the pixel layout that Format::Raw promises (premultiplied ARGB, 4 bytes
        // a pixel) whatever format the painter returned.
        const QImage image = frames.front().image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QByteArray bytes;
        // Copying width * 4 bytes of each scan line gives rows with no padding, so a 70 x 25
        // picture becomes exactly 7000 bytes.
        for (int y = 0; y < image.height(); ++y)
            bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
        return bytes;
    }
    // PNG and JPEG are written into the same byte array through a QBuffer.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (art.format == Format::Png) {
        frames.front().image.save(&buffer, "PNG");
    } else {
        // JPEG has no alpha channel, so soft and transparent edges are blended onto an opaque
        // felt-green canvas first. The painter is ended before saving so the drawing is complete;
        // 90 is the JPEG quality.
        QImage flat(art.w, art.h, QImage::Format_RGB32);
        flat.fill(kMatte);
        QPainter p(&flat);
        p.drawImage(0, 0, frames.front().image);
        p.end();
        flat.save(&buffer, "JPG", 90);
    }
    return bytes;
}

// A switch without a default: the build warns of a role added without a name.
const char* RoleName(Role r)
{
    switch (r) {
    case Role::MainButton: return "main button";
    case Role::DialogButton: return "dialog button";
    case Role::ToggleCaption: return "toggle caption";
    case Role::Compass: return "compass";
    case Role::ClaimButton: return "claim button";
    case Role::ReportButton: return "report button";
    case Role::DieFace: return "die face";
    case Role::DieTumble: return "tumbling die";
    case Role::SmallDie: return "small die";
    case Role::Avatar: return "avatar";
    case Role::Tile: return "tile";
    case Role::Speech: return "speech bubble";
    case Role::StreakAnimation: return "streak animation";
    case Role::StreakBackdrop: return "streak backdrop";
    case Role::Button: return "button";
    case Role::Tab: return "tab";
    case Role::CaptionTab: return "caption tab";
    case Role::RowBar: return "row bar";
    case Role::CloseMark: return "close mark";
    case Role::Arrow: return "arrow";
    case Role::FoldTab: return "fold tab";
    case Role::Stamp: return "stamp";
    case Role::VipPanel: return "membership panel";
    case Role::VipBadge: return "membership badge";
    case Role::Goods: return "goods";
    case Role::Prize: return "prize";
    case Role::CigaretteIcon: return "cigarette icon";
    case Role::EmoticonButton: return "emoticon button";
    case Role::PhraseButton: return "phrase button";
    case Role::Emoticon: return "emoticon";
    case Role::DigitSheet: return "digit sheet";
    case Role::BannerSheet: return "banner sheet";
    case Role::JadeSheet: return "jade sheet";
    case Role::FrameSheet: return "frame sheet";
    case Role::TableBackground: return "table background";
    case Role::WindowSkin: return "window skin";
    case Role::WindowButton: return "window button";
    case Role::WindowIcon: return "window icon";
    case Role::ResultPanel: return "result panel";
    case Role::Pointer: return "pointer";
    case Role::DialogPanel: return "dialog panel";
    case Role::OptionCaption: return "option caption";
    case Role::MatchPanel: return "match panel";
    case Role::RankingTab: return "ranking button";
    case Role::DesignPicture: return "design picture";
    case Role::Placeholder: return "placeholder";
    }
    // Reached only for a value outside the enumerators, such as an int cast to Role.
    throw std::runtime_error("a role without a name: " + std::to_string(static_cast<int>(r)));
}

// Unlike RoleName, an unknown value here yields an empty string instead of throwing; FormatName
// below does the same.
const char* BasisName(Basis b)
{
    switch (b) {
    case Basis::Given: return "given";
    case Basis::Assumed: return "assumed";
    case Basis::Placeholder: return "placeholder";
    }
    return "";
}

const char* FormatName(Format f)
{
    switch (f) {
    case Format::Gif: return "GIF";
    case Format::Jpeg: return "JPEG";
    case Format::Png: return "PNG";
    case Format::Raw: return "raw";
    }
    return "";
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Comparing the written count with the size also turns a short write into an error, not only a
    // failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Lays the pictures out in rows, each with its id underneath; big pictures
// are shrunk to fit a cell.
QImage ContactSheet(const std::vector<Art>& table, const std::vector<QByteArray>& files)
{
    // The sheet is 1800 pixels wide. Pictures are shrunk to at most 200 x 200. Cells are 8 pixels
    // apart, with a 14-pixel band under each for its label.
    const int maxWidth = 1800, maxCell = 200, gap = 8, label = 14;
    struct Item {
        QImage image;
        QString text;
        QPoint at;
    };
    std::vector<Item> items;
    // The first row starts at y 38, below the title line drawn at baseline 22.
    int x = gap, y = gap + 30, rowHeight = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        // The reader only reads through this buffer; files[i] is in the same order as table.
        QBuffer buffer(const_cast<QByteArray*>(&files[i]));
        QImageReader reader(&buffer);
        const bool raw = table[i].format == Format::Raw;
        // Raw bytes have no header a reader could recognise, so they are wrapped as a QImage of
        // the table's size. copy() then gives the image its own pixels instead of pointing into
        // files[i]. Other formats count their frames through the reader.
        const int frames = raw ? 1 : reader.imageCount();
        QImage image = raw ? QImage(reinterpret_cast<const uchar*>(files[i].constData()), table[i].w, table[i].h,
                                    QImage::Format_ARGB32_Premultiplied)
                                 .copy()
                           : reader.read();
        // Keeps the aspect ratio: the 392 x 39 chat bar becomes about 200 x 20.
        if (image.width() > maxCell || image.height() > maxCell)
            image = image.scaled(maxCell, maxCell, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QString text = QString::number(table[i].id);
        if (frames > 1)
            text += QStringLiteral(" ×%1").arg(frames);
        // A cell is at least 34 wide so a label fits. A picture that would pass 1800 starts a new
        // row.
        const int cellWidth = qMax(image.width(), 34);
        if (x + cellWidth > maxWidth) {
            x = gap;
            // The next row starts below the tallest picture of this row, its label band and a gap.
            y += rowHeight + label + gap;
            rowHeight = 0;
        }
        items.push_back({image, text, QPoint(x, y)});
        x += cellWidth + gap;
        rowHeight = qMax(rowHeight, image.height());
    }
    // The height is known only after layout: the last row's top, plus its tallest picture, label
    // and gap.
    QImage sheet(maxWidth, y + rowHeight + label + gap, QImage::Format_RGB32);
    sheet.fill(kMatte);
    QPainter p(&sheet);
    p.setPen(Qt::white);
    p.setFont(HeiFont(16));
    p.drawText(gap, 22, QStringLiteral("Picture store: %1 pictures (×N: frames of an animation)").arg(table.size()));
    p.setFont(HeiFont(10, false));
    for (const Item& item : items) {
        p.drawImage(item.at, item.image);
        p.setPen(QColor(230, 240, 230));
        // The label sits in the band just under the picture, as wide as its cell.
        p.drawText(QRect(item.at.x(), item.at.y() + item.image.height(), qMax(item.image.width(), 34), label),
                   Qt::AlignLeft | Qt::AlignVCenter, item.text);
    }
    return sheet;
}

int Usage()
{
    // Exit code 2 means bad arguments; a failure while drawing or writing returns 1.
    std::fprintf(stderr, "usage: resgen --out DIR [--qrc FILE] | --sheet FILE.png | --list\n");
    return 2;
}

} // namespace

// Drops Qt's note about a missing runtime folder, which a batch tool does
// not need; everything else is printed as usual.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Only messages starting with this prefix are dropped; all others go through Qt's normal
    // formatting.
    if (message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int main(int argc, char** argv)
{
    qInstallMessageHandler(QuietHandler);
    // Uses the offscreen platform unless the caller chose one, so the tool runs without a display.
    // The QGuiApplication is still needed for fonts and text drawing.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString outDir, qrcFile, sheetFile;
    bool list = false;
    // An option that takes a value is only accepted when a value follows it. Anything else ends in
    // Usage. A repeated option keeps its last value.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--list")) {
            list = true;
        } else if (i + 1 < args.size() && a == QLatin1String("--out")) {
            outDir = args[++i];
        } else if (i + 1 < args.size() && a == QLatin1String("--qrc")) {
            qrcFile = args[++i];
        } else if (i + 1 < args.size() && a == QLatin1String("--sheet")) {
            sheetFile = args[++i];
        } else {
            return Usage();
        }
    }
    // At least one of --list, --out or --sheet is needed; --qrc alone does nothing.
    if (!list && outDir.isEmpty() && sheetFile.isEmpty())
        return Usage();
    try {
        const std::vector<Art> table = ArtTable();
        if (list) {
            QTextStream out(stdout);
            out << "id\trole\twidth\theight\tframes\tformat\tsize\tcaption\tnote\n";
            for (const Art& a : table)
                out << a.id << '\t' << RoleName(a.role) << '\t' << a.w << '\t' << a.h << '\t' << a.frames << '\t'
                    << FormatName(a.format) << '\t' << BasisName(a.basis) << '\t' << a.caption << '\t' << a.note << '\n';
        }
        // --list by itself finishes here, without painting anything.
        if (outDir.isEmpty() && sheetFile.isEmpty())
            return 0;
        // Each picture is painted and encoded once, in table order, so files[i] belongs to
        // table[i] for both the output folder and the sheet.
        std::vector<QByteArray> files;
        files.reserve(table.size());
        for (const Art& a : table)
            files.push_back(Encode(a, PaintArt(a)));
        if (!outDir.isEmpty()) {
            // Every file is named <id>.gif whatever its format, so resource names stay uniform.
            QDir().mkpath(outDir);
            for (size_t i = 0; i < table.size(); ++i)
                WriteFile(QDir(outDir).filePath(QStringLiteral("%1.gif").arg(table[i].id)), files[i]);
        }
        if (!qrcFile.isEmpty()) {
            const QDir qrcDir = QFileInfo(qrcFile).absoluteDir();
            QByteArray qrc = "<RCC>\n  <qresource prefix=\"/gif\">\n";
            for (const Art& a : table) {
                // rcc resolves file entries relative to the .qrc file, hence the relative path.
                // The alias under prefix /gif yields names like :/gif/12.gif.
                const QString path = qrcDir.relativeFilePath(QDir(outDir).absoluteFilePath(QStringLiteral("%1.gif").arg(a.id)));
                qrc += QStringLiteral("    <file alias=\"%1.gif\">%2</file>\n").arg(a.id).arg(path).toUtf8();
            }
            qrc += "  </qresource>\n</RCC>\n";
            WriteFile(qrcFile, qrc);
        }
        // The sheet is built from the encoded bytes, so it shows what a decoder gets back, GIF
        // matte blending included.
        if (!sheetFile.isEmpty() && !ContactSheet(table, files).save(sheetFile))
            throw std::runtime_error("cannot write " + sheetFile.toStdString());
    } catch (const std::exception& e) {
        // Any failure stops the run; files already written stay on disk.
        std::fprintf(stderr, "resgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
