// The document model's fields, notes, comments, kept groups and parts, to and from Qt's
// formats.

#include "rtf/Objects.h"

#include "rtf/Rtf.h"
#include "rtf/Tokenizer.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include <algorithm>

namespace rtf {

namespace {

QVariantList listOf(const QTextFormat &format, int property)
{
    return format.property(property).toList();
}

} // namespace

// Only what stands outside nested groups counts, so text is taken at depth 0 alone.
QString Field::instructionText() const
{
    // The instruction is written by instructionRtf() and by the reader alike: escaped text,
    // \uN with one fallback character, and groups.
    QString out;
    Tokenizer tokenizer(std::string_view(instruction.constData(), std::size_t(instruction.size())));
    int depth = 0;
    int skip = 0;
    for (Token t = tokenizer.next(); t.type != Token::End; tokenizer.next(t)) {
        switch (t.type) {
        case Token::GroupOpen:
            ++depth;
            break;
        case Token::GroupClose:
            // Held at 0: after a stray closing brace a negative depth would hide the text that
            // follows.
            depth = std::max(0, depth - 1);
            break;
        case Token::Text:
            if (depth == 0) {
                std::string_view text = t.text;
                const std::size_t n = std::min<std::size_t>(std::size_t(skip), text.size());
                text.remove_prefix(n);
                skip -= int(n);
                out += QString::fromLatin1(text.data(), qsizetype(text.size()));
            }
            break;
        case Token::ControlSymbol:
            if (depth == 0 && (t.symbol == '\\' || t.symbol == '{' || t.symbol == '}'))
                out += QLatin1Char(t.symbol);
            break;
        case Token::Hex:
            if (depth == 0 && !t.invalid)
                out += QChar(t.byte);
            break;
        case Token::ControlWord:
            if (depth == 0 && t.name == "u") {
                // The parameter is a signed 16-bit number: -3913 stands for 61623, which is
                // U+F0B7.
                out += QChar(char16_t(t.parameter < 0 ? t.parameter + 65536 : t.parameter));
                skip = 1;
            } else if (depth == 0 && t.name == "tab") {
                out += QLatin1Char('\t');
            }
            break;
        case Token::End:
            break;
        }
    }
    return out;
}

QByteArray instructionRtf(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else if (c >= 0xA0 || (c >= 0x80 && c < 0xA0)) {
            out += "\\u" + QByteArray::number(c > 0x7FFF ? int(c) - 65536 : int(c)) + '?';
        }
    }
    return out;
}

namespace {

// The words of a field instruction: quoted arguments (in which a doubled backslash is one)
// and the rest split at spaces.
QStringList instructionWords(QStringView text)
{
    QStringList words;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i].isSpace())
            ++i;
        if (i >= text.size())
            break;
        QString word;
        if (text[i] == u'"') {
            ++i;
            while (i < text.size() && text[i] != u'"') {
                // Only a backslash before another backslash or a quote is dropped; before anything
                // else it stays as part of the word.
                if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'\\' || text[i + 1] == u'"'))
                    ++i;
                word += text[i++];
            }
            // Steps over the closing quote. Where it is missing, i ends one past the size, which
            // the loop test takes as the end.
            ++i;
            words << word;
            continue;
        }
        // A quote ends a bare word too: \l"top" splits into \l and top.
        while (i < text.size() && !text[i].isSpace() && text[i] != u'"')
            word += text[i++];
        words << word;
    }
    return words;
}

} // namespace

// HYPERLINK "a.htm" \l "top" gives a.htm#top, and with the \l part alone the result is #top. An
// empty string means that the field is no link or names no target.
QString linkTarget(QStringView instructionText)
{
    const QStringList words = instructionWords(instructionText);
    if (words.isEmpty() || words.first().compare(u"HYPERLINK", Qt::CaseInsensitive) != 0)
        return QString();
    QString target;
    QString place;
    for (qsizetype k = 1; k < words.size(); ++k) {
        const QString &w = words[k];
        if (w.size() == 2 && w[0] == u'\\') {
            const QChar sw = w[1].toLower();
            // \l names a place, \o a tip and \t a frame; \m and \n take no argument.
            if ((sw == u'l' || sw == u'o' || sw == u't') && k + 1 < words.size()) {
                if (sw == u'l')
                    place = words[k + 1];
                // The argument is used up here, or a tip or frame name would be taken for the
                // target below.
                ++k;
            }
            continue;
        }
        if (target.isEmpty())
            target = w;
    }
    if (!place.isEmpty())
        target += u'#' + place;
    return target;
}

// Lets through http and https with a host, and mailto with something after the colon. A bare place
// such as #top has no scheme and is refused, like every other scheme.
bool isOpenableLink(const QString &target)
{
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QList<Field> fieldsOf(const QTextFormat &format)
{
    QList<Field> fields;
    if (!format.hasProperty(FieldsProperty))
        return fields;
    for (const QVariant &v : listOf(format, FieldsProperty)) {
        const QVariantList f = v.toList();
        // The three values stand in the order setFields() writes them; an entry of another size is
        // passed over.
        if (f.size() == 3)
            fields.append({f[0].toInt(), f[1].toByteArray(), f[2].toByteArray()});
    }
    return fields;
}

void setFields(QTextCharFormat &format, const QList<Field> &fields)
{
    if (fields.isEmpty()) {
        format.clearProperty(FieldsProperty);
    } else {
        QVariantList list;
        // The QVariant around the inner list matters: append() given a plain list would add its
        // three values one by one.
        for (const Field &f : fields)
            list.append(QVariant(QVariantList{f.id, f.instruction, f.flags}));
        format.setProperty(FieldsProperty, list);
    }
    for (const Field &f : fields) {
        const QString target = linkTarget(f.instructionText());
        if (!target.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(target);
            return;
        }
    }
    // The format may come with an anchor from earlier fields, which must not outlive them.
    format.clearProperty(QTextFormat::IsAnchor);
    format.clearProperty(QTextFormat::AnchorHref);
}

std::optional<Note> Note::of(const QTextFormat &format)
{
    if (!format.hasProperty(NoteProperty))
        return std::nullopt;
    const QVariantList v = listOf(format, NoteProperty);
    // The size check guards the indexing below; the order of the values is that of applyTo().
    if (v.size() != 2)
        return std::nullopt;
    return Note{v[0].toBool(), v[1].toByteArray()};
}

void Note::applyTo(QTextCharFormat &format) const
{
    format.setProperty(NoteProperty, QVariantList{endnote, rtf});
}

std::optional<Comment> Comment::of(const QTextFormat &format)
{
    if (!format.hasProperty(CommentProperty))
        return std::nullopt;
    const QVariantList v = listOf(format, CommentProperty);
    if (v.size() != 5)
        return std::nullopt;
    return Comment{v[0].toString(), v[1].toString(), v[2].toByteArray(), v[3].toByteArray(), v[4].toByteArray()};
}

void Comment::applyTo(QTextCharFormat &format) const
{
    // The object type makes Qt look for a handler under CommentObject to measure and draw the
    // character; the property alone would leave it ordinary.
    format.setObjectType(CommentObject);
    format.setProperty(CommentProperty, QVariantList{initials, author, ref, date, rtf});
}

QList<QByteArray> commentRangesOf(const QTextFormat &format)
{
    QList<QByteArray> refs;
    for (const QVariant &v : listOf(format, CommentRangesProperty))
        refs.append(v.toByteArray());
    return refs;
}

void setCommentRanges(QTextCharFormat &format, const QList<QByteArray> &refs)
{
    // No ranges means no property at all, not an empty list: hasAttachments() goes by its
    // presence.
    if (refs.isEmpty()) {
        format.clearProperty(CommentRangesProperty);
        return;
    }
    QVariantList list;
    for (const QByteArray &r : refs)
        list.append(r);
    format.setProperty(CommentRangesProperty, list);
}

// Fonts and colours are flattened, three values a font and two a colour: font 2, Arial, charset 0
// becomes the run 2, Arial, 0. fromVariant() steps through the lists with the same strides, so the
// two must change together.
QVariant KeptGroup::toVariant() const
{
    QVariantList fontList;
    for (const auto &[number, font] : fonts)
        fontList << number << font.name << font.charset;
    QVariantList colorList;
    for (const auto &[number, rgb] : colors)
        colorList << number << uint(rgb);
    return QVariantList{rtf, fontList, colorList};
}

KeptGroup KeptGroup::fromVariant(const QVariant &value)
{
    KeptGroup g;
    const QVariantList v = value.toList();
    if (v.size() != 3)
        return g;
    g.rtf = v[0].toByteArray();
    const QVariantList fontList = v[1].toList();
    // An incomplete run at the end is ignored: with five values only the first font is read.
    for (qsizetype k = 0; k + 2 < fontList.size(); k += 3)
        g.fonts[fontList[k].toInt()] = {fontList[k + 1].toString(), fontList[k + 2].toInt()};
    const QVariantList colorList = v[2].toList();
    for (qsizetype k = 0; k + 1 < colorList.size(); k += 2)
        g.colors[colorList[k].toInt()] = QRgb(colorList[k + 1].toUInt());
    return g;
}

namespace {

std::vector<KeptGroup> groupsOf(const QTextFormat &format, int property)
{
    std::vector<KeptGroup> groups;
    if (!format.hasProperty(property))
        return groups;
    for (const QVariant &v : listOf(format, property))
        groups.push_back(KeptGroup::fromVariant(v));
    return groups;
}

void setGroups(QTextFormat &format, int property, const std::vector<KeptGroup> &groups)
{
    if (groups.empty()) {
        format.clearProperty(property);
        return;
    }
    QVariantList list;
    for (const KeptGroup &g : groups)
        list.append(g.toVariant());
    format.setProperty(property, list);
}

} // namespace

std::vector<KeptGroup> keptBefore(const QTextFormat &format)
{
    return groupsOf(format, KeptBeforeProperty);
}

void setKeptBefore(QTextFormat &format, const std::vector<KeptGroup> &groups)
{
    setGroups(format, KeptBeforeProperty, groups);
}

std::vector<KeptGroup> keptAtEnd(const QTextFormat &blockFormat)
{
    return groupsOf(blockFormat, KeptAtEndProperty);
}

void setKeptAtEnd(QTextFormat &blockFormat, const std::vector<KeptGroup> &groups)
{
    setGroups(blockFormat, KeptAtEndProperty, groups);
}

// Nothing is returned only when the property is missing; a value of the wrong shape gives an empty
// group.
std::optional<KeptGroup> objectOf(const QTextFormat &format)
{
    if (!format.hasProperty(ObjectProperty))
        return std::nullopt;
    return KeptGroup::fromVariant(format.property(ObjectProperty));
}

void setObject(QTextFormat &format, const KeptGroup &object)
{
    format.setProperty(ObjectProperty, object.toVariant());
}

bool isAutoNumber(const QTextFormat &format)
{
    return format.intProperty(AutoNumberProperty) > 0;
}

void setAutoNumber(QTextFormat &format, int serial)
{
    // Raised to at least 1, or isAutoNumber() would not see the mark. Marks with different serials
    // have different formats, so Qt keeps neighbours in separate fragments.
    format.setProperty(AutoNumberProperty, std::max(1, serial));
}

DocumentParts DocumentParts::of(const QTextDocument *document)
{
    DocumentParts d;
    // All three lists sit in one property of the root frame's format, in the order parts,
    // information, kept groups.
    const QTextFrameFormat root = document->rootFrame()->frameFormat();
    const QVariantList all = root.property(DocumentPartsProperty).toList();
    if (all.size() != 3)
        return d;
    for (const QVariant &v : all[0].toList()) {
        const QVariantList p = v.toList();
        if (p.size() == 2)
            d.parts.push_back({p[0].toByteArray(), p[1].toByteArray()});
    }
    for (const QVariant &v : all[1].toList()) {
        const QVariantList e = v.toList();
        if (e.size() == 3)
            d.info.push_back({e[0].toByteArray(), e[1].toString(), e[2].toByteArray()});
    }
    for (const QVariant &v : all[2].toList())
        d.kept.push_back(KeptGroup::fromVariant(v));
    return d;
}

void DocumentParts::applyTo(QTextDocument *document) const
{
    QTextFrameFormat root = document->rootFrame()->frameFormat();
    if (isEmpty()) {
        // With nothing to clear the frame is left alone, as setting its format is a change to the
        // document.
        if (!root.hasProperty(DocumentPartsProperty))
            return;
        root.clearProperty(DocumentPartsProperty);
    } else {
        QVariantList partList;
        for (const Part &p : parts)
            partList.append(QVariant(QVariantList{p.word, p.rtf}));
        QVariantList infoList;
        for (const InfoEntry &e : info)
            infoList.append(QVariant(QVariantList{e.word, e.text, e.words}));
        QVariantList keptList;
        for (const KeptGroup &g : kept)
            keptList.append(g.toVariant());
        root.setProperty(DocumentPartsProperty, QVariantList{partList, infoList, keptList});
    }
    document->rootFrame()->setFrameFormat(root);
}

namespace {

// hasAttachments() and withoutAttachments() both go by this list. A new character property that
// ties text to an object, field or note must be added, or it is neither noticed nor removed.
// KeptAtEndProperty is not here because it belongs to block formats.
constexpr int AttachedProperties[] = {
    PictureDataProperty, PictureKindProperty, PictureSizeProperty, PictureGoalProperty, PictureScaleProperty,
    PictureCropProperty, PictureWordsProperty, FieldsProperty, NoteProperty, AutoNumberProperty, CommentProperty,
    CommentRangesProperty, KeptBeforeProperty, ObjectProperty,
};

} // namespace

bool hasAttachments(const QTextCharFormat &format)
{
    // Images and comments are caught by their object type, links by the anchor, even where none of
    // the listed properties is set.
    if (format.objectType() != QTextFormat::NoObject || format.isAnchor())
        return true;
    for (const int p : AttachedProperties)
        if (format.hasProperty(p))
            return true;
    return false;
}

QTextCharFormat withoutAttachments(const QTextCharFormat &format)
{
    QTextCharFormat plain = format;
    for (const int p : AttachedProperties)
        plain.clearProperty(p);
    // The image and anchor properties are Qt's own and not in the list. Without its object type an
    // image's format is a plain character format again, and hasAttachments() is false for the
    // result.
    plain.clearProperty(QTextFormat::ObjectType);
    plain.clearProperty(QTextFormat::ImageName);
    plain.clearProperty(QTextFormat::ImageWidth);
    plain.clearProperty(QTextFormat::ImageHeight);
    plain.clearProperty(QTextFormat::ImageQuality);
    plain.clearProperty(QTextFormat::IsAnchor);
    plain.clearProperty(QTextFormat::AnchorHref);
    plain.clearProperty(QTextFormat::AnchorName);
    return plain;
}

// Reads into a document of its own and joins the paragraphs with line feeds. RTF that cannot be
// read gives an empty string, the same as RTF without text.
QString plainTextOfRtf(const QByteArray &rtf)
{
    QTextDocument document;
    if (!readRtf(rtf, &document))
        return QString();
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            text += u'\n';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // A note's own number, and objects, are no text of it.
            if (isAutoNumber(f.charFormat()))
                continue;
            QString part = f.text();
            part.remove(QChar::ObjectReplacementCharacter);
            text += part;
        }
    }
    return text.trimmed();
}

} // namespace rtf
