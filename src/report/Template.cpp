/*
 * Reads and writes the report template XML. Reader walks one QXmlStreamReader from the root
 * <report> down through <page>, each <band> and its objects. Object attributes go first to
 * readPlace, then to readLook, and any left over go into the object's Extras. Unknown child
 * elements are copied whole as XML text, and writeTemplate replays them through writeExtras and
 * writeExtraElements, so they survive a load and save. Any parse failure throws a conversion error
 * naming the source and the current line. loadTemplate and saveTemplate wrap this in QFile and
 * QSaveFile, and the save only takes the place of the old file after commitWhole has checked every
 * write.
 */
#include "report/Template.h"

#include "core/data/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace gz::report {

namespace {

// A named paper size: portrait width and height in the same units as PageSettings, so A4 gives 210
// by 297.
struct Paper {
    const char* name;
    double w, h;
};
const Paper kPapers[] = {
    {"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"B5", 176, 250}, {"Letter", 215.9, 279.4}};

// The order must match BandKind. readBand turns the matching index into the enum value, and
// bandKindName indexes this array by the enum value.
const char* const kBandNames[] = {"title",       "pageHeader",  "columnHeader", "masterData",
                                  "groupHeader", "groupFooter", "summary",      "pageFooter"};

class Reader {
public:
    Reader(const QByteArray& xml, QString source) : xml_(xml), source_(std::move(source)) {}

    // lineNumber is where the reader currently stands, which is just after the token being
    // checked. An error in an attribute therefore reports the line of its start tag.
    [[noreturn]] void fail(const QString& what) {
        throw conversionError(QStringLiteral("报表模板 %1 第 %2 行: %3")
                                  .arg(QDir::toNativeSeparators(source_))
                                  .arg(xml_.lineNumber())
                                  .arg(what));
    }

    // Surrounding whitespace is trimmed first, so " 12.5 " is accepted. An empty value or one like
    // "12mm" fails.
    double number(const QString& name, const QString& text) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok) fail(QStringLiteral("属性 %1 的值 \"%2\" 不是数字").arg(name, text));
        return v;
    }
    // Only the exact texts "1" and "true" mean true. "TRUE", "yes" or anything else is false and
    // raises no error.
    bool boolean(const QString& text) { return text == QLatin1String("1") || text == QLatin1String("true"); }
    // An empty value gives an invalid QColor, which writeObject reads as "no fill" and leaves out.
    // Any other text QColor cannot parse is an error.
    QColor colour(const QString& name, const QString& text) {
        if (text.isEmpty()) return {};
        QColor c(text);
        if (!c.isValid()) fail(QStringLiteral("属性 %1 的值 \"%2\" 不是颜色").arg(name, text));
        return c;
    }

    // Copies the unknown element the reader stands on, with its children, as XML text.
    QString captureElement() {
        QString out;
        QXmlStreamWriter w(&out);
        // depth counts open elements. Starting on a StartElement sets it to 1, and the matching
        // EndElement brings it back to 0. Text that is only whitespace is dropped, so indentation
        // does not build up over repeated saves. Comments and other token types are not copied.
        int depth = 0;
        do {
            switch (xml_.tokenType()) {
            case QXmlStreamReader::StartElement:
                w.writeStartElement(xml_.name().toString());
                w.writeAttributes(xml_.attributes());
                ++depth;
                break;
            case QXmlStreamReader::EndElement:
                w.writeEndElement();
                --depth;
                break;
            case QXmlStreamReader::Characters:
                if (!xml_.isWhitespace()) w.writeCharacters(xml_.text().toString());
                break;
            default:
                break;
            }
            // The check comes before readNext, so the reader is left on the element's own end tag.
            // The caller's readNextStartElement then moves on to the next sibling.
            if (depth == 0) break;
            xml_.readNext();
        } while (!xml_.atEnd());
        if (xml_.hasError()) fail(xml_.errorString());
        return out;
    }

    // If the document has no element at all, seenRoot stays false. The parser-error check runs
    // first, so malformed XML reports the parser's own message rather than "no report".
    Template read() {
        Template t;
        bool seenRoot = false;
        if (xml_.readNextStartElement()) {
            if (xml_.name() != QLatin1String("report")) fail(QStringLiteral("根元素应为 report"));
            seenRoot = true;
            for (const QXmlStreamAttribute& a : xml_.attributes()) {
                const QString n = a.name().toString(), v = a.value().toString();
                if (n == QLatin1String("version")) {
                    // The number is truncated to an int, so "1.9" becomes 1.
                    t.version = static_cast<int>(number(n, v));
                } else if (n == QLatin1String("title")) {
                    t.title = v;
                } else if (n == QLatin1String("font")) {
                    t.fontFamily = v;
                } else {
                    t.extras.attributes.append({n, v});
                }
            }
            // readNextStartElement returns false at </report>, so only direct children are
            // visited. A second <page> is read into the same settings, and its attributes override
            // the first.
            while (xml_.readNextStartElement()) {
                if (xml_.name() == QLatin1String("page")) {
                    readPage(t.page);
                } else if (xml_.name() == QLatin1String("band")) {
                    // Bands keep their document order, and several bands of one kind are allowed.
                    // Template::band returns only the first.
                    t.bands.push_back(readBand());
                } else {
                    t.extras.elements << captureElement();
                }
            }
        }
        if (xml_.hasError()) fail(xml_.errorString());
        if (!seenRoot) fail(QStringLiteral("文件中没有报表"));
        return t;
    }

    // Attributes apply in document order, so a width or height after paper="A4" overrides the size
    // that paper set. writeTemplate writes paper first, so its explicit width and height win on
    // reload.
    void readPage(PageSettings& p) {
        for (const QXmlStreamAttribute& a : xml_.attributes()) {
            const QString n = a.name().toString(), v = a.value().toString();
            if (n == QLatin1String("paper")) {
                bool known = false;
                for (const Paper& paper : kPapers)
                    if (v.compare(QLatin1String(paper.name), Qt::CaseInsensitive) == 0) {
                        // The match ignores case but stores the table's spelling: "a4" is stored
                        // as "A4" with 210 by 297.
                        p.paper = QString::fromLatin1(paper.name);
                        p.width = paper.w;
                        p.height = paper.h;
                        known = true;
                    }
                if (!known) p.paper = v; // custom: width and height attributes give the size
            } else if (n == QLatin1String("width")) {
                p.width = number(n, v);
            } else if (n == QLatin1String("height")) {
                p.height = number(n, v);
            } else if (n == QLatin1String("orientation")) {
                p.landscape = v == QLatin1String("landscape");
            } else if (n == QLatin1String("left")) {
                p.left = number(n, v);
            } else if (n == QLatin1String("top")) {
                p.top = number(n, v);
            } else if (n == QLatin1String("right")) {
                p.right = number(n, v);
            } else if (n == QLatin1String("bottom")) {
                p.bottom = number(n, v);
            } else {
                p.extras.attributes.append({n, v});
            }
        }
        // The size is checked only after all attributes are read. Zero or negative values fail.
        // Margins are not checked.
        if (p.width <= 0 || p.height <= 0) fail(QStringLiteral("纸张大小无效"));
        // A page has no known children; every child element is kept as extras.
        while (xml_.readNextStartElement())
            p.extras.elements << captureElement();
    }

    Band readBand() {
        Band b;
        bool typed = false;
        for (const QXmlStreamAttribute& a : xml_.attributes()) {
            const QString n = a.name().toString(), v = a.value().toString();
            if (n == QLatin1String("type")) {
                // The match is exact and case-sensitive. The index is cast to BandKind, which
                // relies on kBandNames being in enum order. The count of 8 is the size of both.
                for (int i = 0; i < 8; ++i)
                    if (v == QLatin1String(kBandNames[i])) {
                        b.kind = static_cast<BandKind>(i);
                        typed = true;
                    }
                if (!typed) fail(QStringLiteral("未知的区域类型 \"%1\"").arg(v));
            } else if (n == QLatin1String("height")) {
                b.height = number(n, v);
            } else if (n == QLatin1String("channel")) {
                b.channel = v;
            } else if (n == QLatin1String("groupBy")) {
                b.groupBy = v;
            } else if (n == QLatin1String("newPage")) {
                b.newPage = boolean(v);
            } else {
                b.extras.attributes.append({n, v});
            }
        }
        // This catches a band with no type attribute; an unknown value already failed inside the
        // loop. height keeps Band's default of 10 when absent.
        if (!typed) fail(QStringLiteral("区域缺少 type 属性"));
        if (b.height < 0) fail(QStringLiteral("区域高度不能为负数"));
        while (xml_.readNextStartElement()) {
            const QString n = xml_.name().toString();
            ObjectKind k;
            // <field> is read as a Text. readText turns it into "[expr]", and it is written back
            // as <text>.
            if (n == QLatin1String("text") || n == QLatin1String("field"))
                k = ObjectKind::Text;
            else if (n == QLatin1String("line"))
                k = ObjectKind::Line;
            else if (n == QLatin1String("rect"))
                k = ObjectKind::Rect;
            else if (n == QLatin1String("picture"))
                k = ObjectKind::Picture;
            else if (n == QLatin1String("barcode"))
                k = ObjectKind::Barcode;
            else {
                b.extras.elements << captureElement();
                // The unknown element was consumed whole by captureElement, so readObject is
                // skipped.
                continue;
            }
            b.objects.push_back(readObject(k, n == QLatin1String("field")));
        }
        return b;
    }

    // readPlace is tried before readLook. "type" is always taken as a barcode type, so an unknown
    // value fails even on a text object.
    ReportObject readObject(ObjectKind kind, bool isField) {
        ReportObject o;
        o.kind = kind;
        for (const QXmlStreamAttribute& a : xml_.attributes()) {
            const QString n = a.name().toString(), v = a.value().toString();
            if (!readPlace(o, n, v) && !readLook(o, n, v)) o.extras.attributes.append({n, v});
        }
        if (kind == ObjectKind::Text) {
            readText(o, isField);
        } else {
            // For non-text objects only child elements are kept; character content between them is
            // not stored.
            while (xml_.readNextStartElement())
                o.extras.elements << captureElement();
        }
        // For a line, w and h normally stay 0, so this check passes.
        if (o.w < 0 || o.h < 0) fail(QStringLiteral("对象的宽度和高度不能为负数"));
        return o;
    }

    // Where an object stands and what it shows; false for any other attribute.
    bool readPlace(ReportObject& o, const QString& n, const QString& v) {
        // x1 and y1 are the same fields as x and y, so a line's start point shares storage with
        // every other object's position.
        if (n == QLatin1String("x") || n == QLatin1String("x1"))
            o.x = number(n, v);
        else if (n == QLatin1String("y") || n == QLatin1String("y1"))
            o.y = number(n, v);
        else if (n == QLatin1String("w"))
            o.w = number(n, v);
        else if (n == QLatin1String("h"))
            o.h = number(n, v);
        else if (n == QLatin1String("x2"))
            o.x2 = number(n, v);
        else if (n == QLatin1String("y2"))
            o.y2 = number(n, v);
        else if (n == QLatin1String("name"))
            o.name = v;
        else if (n == QLatin1String("expr"))
            o.expr = v;
        else if (n == QLatin1String("file"))
            o.file = v;
        else if (n == QLatin1String("format"))
            o.format = v;
        else if (n == QLatin1String("type"))
            o.barcode = barcodeType(v);
        else if (n == QLatin1String("keepAspect"))
            o.keepAspect = boolean(v);
        else
            return false;
        return true;
    }

    // How an object looks: font, alignment, frame, line and colours; false for any other attribute.
    bool readLook(ReportObject& o, const QString& n, const QString& v) {
        // Unknown values for align, valign and style fall back to Left, Center and Solid, with no
        // error.
        if (n == QLatin1String("size"))
            o.fontSize = number(n, v);
        else if (n == QLatin1String("bold"))
            o.bold = boolean(v);
        else if (n == QLatin1String("italic"))
            o.italic = boolean(v);
        else if (n == QLatin1String("font"))
            o.fontFamily = v;
        else if (n == QLatin1String("align"))
            o.align = v == QLatin1String("center")  ? HAlign::Center
                      : v == QLatin1String("right") ? HAlign::Right
                                                    : HAlign::Left;
        else if (n == QLatin1String("valign"))
            o.valign = v == QLatin1String("top")      ? VAlign::Top
                       : v == QLatin1String("bottom") ? VAlign::Bottom
                                                      : VAlign::Center;
        else if (n == QLatin1String("wrap"))
            o.wrap = boolean(v);
        else if (n == QLatin1String("frame"))
            o.frame = v;
        else if (n == QLatin1String("lineWidth"))
            o.lineWidth = number(n, v);
        else if (n == QLatin1String("style"))
            o.lineStyle = v == QLatin1String("dot")    ? LineStyle::Dot
                          : v == QLatin1String("dash") ? LineStyle::Dash
                                                       : LineStyle::Solid;
        else if (n == QLatin1String("color"))
            o.color = colour(n, v);
        else if (n == QLatin1String("fill"))
            o.fill = colour(n, v);
        else if (n == QLatin1String("highlight"))
            o.highlight = v;
        else if (n == QLatin1String("highlightColor"))
            o.highlightColor = colour(n, v);
        else
            return false;
        return true;
    }

    // Only "ean13", "qr" and "code128" are accepted, and case matters.
    BarcodeType barcodeType(const QString& v) {
        if (v == QLatin1String("ean13")) return BarcodeType::Ean13;
        if (v == QLatin1String("qr")) return BarcodeType::Qr;
        if (v != QLatin1String("code128")) fail(QStringLiteral("未知的条码类型 \"%1\"").arg(v));
        return BarcodeType::Code128;
    }

    // A text's body: its characters; elements we do not know are kept. <field expr="…"/> is a text
    // made of one expression.
    void readText(ReportObject& o, bool isField) {
        // Reads tokens until this element's end tag. Character pieces are joined without trimming.
        // Child elements are captured into extras, so on save they come after the text instead of
        // inside it.
        QString body;
        while (!xml_.atEnd()) {
            xml_.readNext();
            if (xml_.isCharacters())
                body += xml_.text();
            else if (xml_.isStartElement())
                o.extras.elements << captureElement();
            else if (xml_.isEndElement())
                break;
        }
        if (xml_.hasError()) fail(xml_.errorString());
        // A field with no body text becomes a text holding only its expression; expr "amount"
        // gives "[amount]". If the field does have body text, that text is kept and expr is
        // dropped.
        if (isField && body.isEmpty() && !o.expr.isEmpty())
            body = QLatin1Char('[') + o.expr + QLatin1Char(']');
        o.text = body;
        // The expression now lives in the text, so expr is cleared and writeObject does not emit
        // it again.
        if (isField) o.expr.clear();
    }

private:
    QXmlStreamReader xml_;
    QString source_;
};

// Up to 10 significant digits in 'g' form drop trailing zeros: 0.2 gives "0.2" and 210 gives
// "210".
QString num(double v) {
    return QString::number(v, 'g', 10);
}

// This is kept apart from writeExtraElements because attributes must be written before any child
// or character content of the element.
void writeExtras(QXmlStreamWriter& w, const Extras& e) {
    for (const auto& a : e.attributes)
        w.writeAttribute(a.first, a.second);
}

// Each stored fragment is parsed again and its tokens copied into the output. Start and end
// document tokens are skipped, so no extra XML declaration appears inside the file.
void writeExtraElements(QXmlStreamWriter& w, const Extras& e) {
    for (const QString& xml : e.elements) {
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartDocument() || r.isEndDocument()) continue;
            w.writeCurrentToken(r);
        }
    }
}

// HexRgb drops alpha, so a colour is written as "#cc0000".
QString colourText(const QColor& c) {
    return c.name(QColor::HexRgb);
}

void writeObject(QXmlStreamWriter& w, const ReportObject& o) {
    // This default object is the reference for leaving out values equal to their defaults: font
    // size 9, line width 0.2 and black. On reload, ReportObject's defaults fill them back in.
    static const ReportObject def;
    const char* tag = o.kind == ObjectKind::Text      ? "text"
                      : o.kind == ObjectKind::Line    ? "line"
                      : o.kind == ObjectKind::Rect    ? "rect"
                      : o.kind == ObjectKind::Picture ? "picture"
                                                      : "barcode";
    w.writeStartElement(QLatin1String(tag));
    if (!o.name.isEmpty()) w.writeAttribute(QStringLiteral("name"), o.name);
    // A line writes its two end points and no w or h. Every other kind always writes x, y, w and
    // h, even when they are zero.
    if (o.kind == ObjectKind::Line) {
        w.writeAttribute(QStringLiteral("x1"), num(o.x));
        w.writeAttribute(QStringLiteral("y1"), num(o.y));
        w.writeAttribute(QStringLiteral("x2"), num(o.x2));
        w.writeAttribute(QStringLiteral("y2"), num(o.y2));
    } else {
        w.writeAttribute(QStringLiteral("x"), num(o.x));
        w.writeAttribute(QStringLiteral("y"), num(o.y));
        w.writeAttribute(QStringLiteral("w"), num(o.w));
        w.writeAttribute(QStringLiteral("h"), num(o.h));
    }
    if (!o.expr.isEmpty()) w.writeAttribute(QStringLiteral("expr"), o.expr);
    if (!o.file.isEmpty()) w.writeAttribute(QStringLiteral("file"), o.file);
    if (!o.format.isEmpty()) w.writeAttribute(QStringLiteral("format"), o.format);
    // Font, alignment, wrap and highlight are written only for text. readLook accepts them on any
    // kind, so on another kind they are read but not saved.
    if (o.kind == ObjectKind::Text) {
        if (o.fontSize != def.fontSize) w.writeAttribute(QStringLiteral("size"), num(o.fontSize));
        if (o.bold) w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
        if (o.italic) w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
        if (!o.fontFamily.isEmpty()) w.writeAttribute(QStringLiteral("font"), o.fontFamily);
        if (o.align != HAlign::Left)
            w.writeAttribute(QStringLiteral("align"),
                             o.align == HAlign::Center ? QStringLiteral("center") : QStringLiteral("right"));
        if (o.valign != VAlign::Center)
            w.writeAttribute(QStringLiteral("valign"),
                             o.valign == VAlign::Top ? QStringLiteral("top") : QStringLiteral("bottom"));
        if (o.wrap) w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
        if (!o.highlight.isEmpty()) {
            w.writeAttribute(QStringLiteral("highlight"), o.highlight);
            // highlightColor is written only together with a highlight condition.
            w.writeAttribute(QStringLiteral("highlightColor"), colourText(o.highlightColor));
        }
    }
    if (!o.frame.isEmpty()) w.writeAttribute(QStringLiteral("frame"), o.frame);
    if (o.lineWidth != def.lineWidth) w.writeAttribute(QStringLiteral("lineWidth"), num(o.lineWidth));
    if (o.lineStyle != LineStyle::Solid)
        w.writeAttribute(QStringLiteral("style"),
                         o.lineStyle == LineStyle::Dot ? QStringLiteral("dot") : QStringLiteral("dash"));
    if (o.color != def.color) w.writeAttribute(QStringLiteral("color"), colourText(o.color));
    // An invalid fill means none and is left out.
    if (o.fill.isValid()) w.writeAttribute(QStringLiteral("fill"), colourText(o.fill));
    if (o.kind == ObjectKind::Barcode)
        w.writeAttribute(QStringLiteral("type"), o.barcode == BarcodeType::Ean13 ? QStringLiteral("ean13")
                                                 : o.barcode == BarcodeType::Qr  ? QStringLiteral("qr")
                                                                                 : QStringLiteral("code128"));
    // keepAspect defaults to true, so only false is written, as "0".
    if (o.kind == ObjectKind::Picture && !o.keepAspect)
        w.writeAttribute(QStringLiteral("keepAspect"), QStringLiteral("0"));
    writeExtras(w, o.extras);
    // Text comes after all attributes and before the stored child elements.
    if (o.kind == ObjectKind::Text && !o.text.isEmpty()) w.writeCharacters(o.text);
    writeExtraElements(w, o.extras);
    w.writeEndElement();
}

} // namespace

// "all" is checked first because, letter by letter, it would only yield l, giving 1. Otherwise
// each letter anywhere in the string sets its bit: "lb" gives 1|8 = 9. Other characters are
// ignored.
int frameSides(const QString& f) {
    if (f == QLatin1String("all")) return 15;
    int bits = 0;
    if (f.contains(u'l')) bits |= 1;
    if (f.contains(u't')) bits |= 2;
    if (f.contains(u'r')) bits |= 4;
    if (f.contains(u'b')) bits |= 8;
    return bits;
}

// Returns the first band of that kind in template order, or nullptr if there is none.
const Band* Template::band(BandKind k) const {
    for (const Band& b : bands)
        if (b.kind == k) return &b;
    return nullptr;
}

QString bandKindName(BandKind k) {
    // k must be one of the eight enumerators, because its value indexes kBandNames directly.
    return QLatin1String(kBandNames[static_cast<int>(k)]);
}

Template parseTemplate(const QByteArray& xml, const QString& source) {
    Reader r(xml, source);
    return r.read();
}

// The root's attributes come first, then the page, then the bands. Unknown root children are
// written last, so on save they move after the bands. The page and the font attribute are written
// in full even when they hold default values.
QByteArray writeTemplate(const Template& t) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QString::number(t.version));
    if (!t.title.isEmpty()) w.writeAttribute(QStringLiteral("title"), t.title);
    w.writeAttribute(QStringLiteral("font"), t.fontFamily);
    writeExtras(w, t.extras);

    const PageSettings& p = t.page;
    w.writeStartElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("paper"), p.paper);
    w.writeAttribute(QStringLiteral("width"), num(p.width));
    w.writeAttribute(QStringLiteral("height"), num(p.height));
    w.writeAttribute(QStringLiteral("orientation"),
                     p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("left"), num(p.left));
    w.writeAttribute(QStringLiteral("top"), num(p.top));
    w.writeAttribute(QStringLiteral("right"), num(p.right));
    w.writeAttribute(QStringLiteral("bottom"), num(p.bottom));
    writeExtras(w, p.extras);
    writeExtraElements(w, p.extras);
    w.writeEndElement();

    for (const Band& b : t.bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("type"), bandKindName(b.kind));
        w.writeAttribute(QStringLiteral("height"), num(b.height));
        if (!b.channel.isEmpty()) w.writeAttribute(QStringLiteral("channel"), b.channel);
        if (!b.groupBy.isEmpty()) w.writeAttribute(QStringLiteral("groupBy"), b.groupBy);
        if (b.newPage) w.writeAttribute(QStringLiteral("newPage"), QStringLiteral("1"));
        writeExtras(w, b.extras);
        for (const ReportObject& o : b.objects)
            writeObject(w, o);
        writeExtraElements(w, b.extras);
        w.writeEndElement();
    }
    writeExtraElements(w, t.extras);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool commitWhole(QSaveFile& f, QString* why) {
    // flush pushes out buffered data, and error() also catches earlier write failures, such as a
    // full disk. Both are checked before the rename.
    if (!f.flush() || f.error() != QFileDevice::NoError) {
        if (why) *why = f.errorString(); // the reason, before cancelling replaces it
        f.cancelWriting();
        return false;
    }
    // commit renames the temporary file over the target. Its own failure reason is reported the
    // same way.
    const bool ok = f.commit();
    if (!ok && why) *why = f.errorString();
    return ok;
}

LoadedTemplate loadTemplate(const QString& path) {
    LoadedTemplate r;
    QFile f(path);
    // A missing file returns a default Template: an A4 page and no bands.
    if (!f.exists()) return r;
    r.existed = true;
    if (!f.open(QIODevice::ReadOnly))
        throw fileError(
            QStringLiteral("报表模板 %1 无法打开: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
    // Parse errors from Reader::fail pass straight through as conversion errors naming this path.
    r.report = parseTemplate(f.readAll(), path);
    return r;
}

void saveTemplate(const Template& t, const QString& path) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw fileError(
            QStringLiteral("报表模板 %1 无法写入: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
    // A failed write leaves an error on the device, which commitWhole checks before renaming. The
    // old file stays in place until then.
    f.write(writeTemplate(t));
    QString why;
    // The reason was taken before cancelling, so the message carries the real cause.
    if (!commitWhole(f, &why))
        throw fileError(QStringLiteral("报表模板 %1 无法写入: %2").arg(QDir::toNativeSeparators(path), why));
}

} // namespace gz::report
